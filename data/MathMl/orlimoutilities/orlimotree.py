"""The structure of a line of mathematics, seen as the editor sees it.

Two views of the same elements (lists of `orlimodoc.Element`):

    parse(elements) -> Node
        the calculator's analysis: the loosest-binding block becomes the operator, the rest
        its operands, level by level (sums and products of several terms are one node; a
        minus among other signs becomes the sum of a negated term; 2x is an invisible
        product).  Raises ParseError(key, element) where the calculator reports a syntax
        error (key: "e_open_tag_missing", "e_close_tag_missing", "e_sep_tag_missing",
        "e_left_side_missing", "e_right_side_missing", "" for an empty part).
        Node: element, children, name, label; tree_text(node) prints it indented.

    items(elements) -> [Item]
        the written row as the reader meets it: numbers, single markers, text runs and
        whole structures, each structure with its arguments (the parts between its markers,
        each again a list of Items; a matrix as rows of cells).  Never fails: a marker
        without partner stays a single item.

    expressions(elements) -> [[Element]]
        a run of mathematics cut into expressions at the expression separator and at runs
        of three or more blanks.

    paragraphs(document) -> [Paragraph]
        a document line by line: title_level and pieces ("text", characters),
        ("math", [Element]) one per expression, ("block", [[Element], ...]) a block of lines.

    RowWalker: the walk of a row of Items that the MathML and LaTeX writers share.

    find_partner(elements, index, backward) -> index or -1
"""
if __name__ != "orlimoutilities.orlimotree":
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.orlimotree")

from orlimoutilities import orlimocode
from orlimoutilities.orlimodoc import Element
from orlimoutilities.orlimocode import OPEN, CLOSE, SEP, SEP2, SYMBOL, MATH, TEXT, SPACE_ID

INVISIBLE_TIMES = 10000
NUMBER = 10001
NULL = 10002
INTPAR = 10003
TEXT_DATA = 10004
PLUS, MINUS = 53, 54
MATRIX, COLUMN_SEP, ROW_SEP = 160, 313, 314
TEN_POWER = 312
EXPRESSION_SEP = 362
BLOCK = 363

_PRIORITIES = (
    (5, (314, 313)),
    (8, (131, 134)),
    (10, (57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110, 222, 143, 123, 122,
          124, 294, 295, 296, 297, 152)),
    (20, (66, 205)),
    (30, (53, 54, 113, 115, 272)),
    (40, (10000, 55, 80, 114, 117, 120, 121)),
    (50, (56, 69)),
    (60, (144, 145, 146, 147, 148, 149, 150, 151, 173, 153, 154, 155, 162, 312)),
    (70, (1, 3, 13, 60, 61, 71, 111, 247, 268, 142, 74, 238, 139, 2, 273)),
)
_PRIORITY = {}
for _priority, _ids in reversed(_PRIORITIES):
    for _id in _ids:
        _PRIORITY[_id] = _priority
RELATIONS = frozenset(_PRIORITIES[2][1])
SIGN_STOPS = frozenset([53, 54, 313, 66, 205, 57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63,
                        64, 109, 110])
LEFT_NULLS = frozenset([53, 57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110])
RIGHT_NULLS = frozenset([57, 65, 67, 70, 119, 132, 133, 235, 4, 62, 63, 64, 109, 110])
UNARY = frozenset([54, 66, 205])
CHAINS = frozenset([57, 53, 55, 80, 205, 10000, 313, 65, 67, 70, 119, 132, 133, 235, 4, 62,
                    63, 64, 109, 110, 129, 130, 113, 114])
BRACKETS = frozenset([50, 51, 52])
MULTIPLICATIONS = frozenset([55, 80, 10000])
NEEDS_LEFT = frozenset([2, 4, 5, 7, 8, 9, 14, 15])
NEEDS_RIGHT = frozenset([1, 2, 5, 8, 10, 11, 13, 15])
MATH_PRIORITY, OPERAND_PRIORITY = 80, 100
QUOTIENT_PRIORITY, SUM_PRIORITY, FUNCTION_PRIORITY, ARGUMENT_PRIORITY = 50, 30, 60, 65


class ParseError(Exception):
    def __init__(self, key, element=None):
        Exception.__init__(self, key)
        self.key = key
        self.element = element


def internal(id_, marker="", name=None):
    """An element the analysis makes: invisible times, a number, a missing operand, the
    invisible bracket or a run of text."""
    fields = {
        INVISIBLE_TIMES: ("invisible time", MATH, 0, 2),
        NUMBER: (marker, SYMBOL, 0, 0),
        NULL: ("null", SYMBOL, 0, 0),
        INTPAR: ("intPar", MATH, 1, 3),
        TEXT_DATA: ("txtData", TEXT, 0, 0),
    }[id_]
    entry = orlimocode.Entry(id=id_, base=id_, name=name if name is not None else fields[0],
                             category=fields[1], structure_type=fields[2],
                             structure_index=fields[3], marker=marker,
                             kind=OPEN if fields[2] else 0,
                             element_number=0xFFFF if fields[2] else 0)
    return Element(id_, entry=entry)


def _wanted(p, backward):
    t = p.structure_type
    k = p.kind
    if k == OPEN:
        return -1 if backward else (CLOSE if t == 1 else SEP if t in (2, 3) else -1)
    if k == CLOSE:
        return -1 if not backward else {1: OPEN, 2: SEP, 3: SEP2}.get(t, -1)
    if k == SEP:
        if t == 2:
            return OPEN if backward else CLOSE
        if t == 3:
            return OPEN if backward else SEP2
        return -1
    if k == SEP2:
        return (SEP if backward else CLOSE) if t == 3 else -1
    return -1


def _is_text_marker(e):
    return e.entry is not None and e.entry.name == "text"


def find_partner(items, index, backward=False):
    """The index of the marker that pairs with the structure marker at index, or -1."""
    if index < 0 or index >= len(items):
        return -1
    p = items[index]
    if p.category != MATH or p.kind == 0:
        return -1
    wanted = _wanted(p, backward)
    if wanted < 0:
        return -1
    d = p.element_number
    step = -1 if backward else 1
    i = index + step
    depth = 0
    while 0 <= i < len(items):
        m = items[i]
        i += step
        if m.category != MATH:
            continue
        if m.element_number != d:
            if _is_text_marker(m):
                return -1
            continue
        k = m.kind
        if backward:
            if depth == 0 and (k == wanted or (k == OPEN and m.sep_not_required)):
                return i - step
            if k == OPEN:
                depth -= 1
            elif k == CLOSE:
                depth += 1
        elif k == OPEN:
            depth += 1
        else:
            if depth == 0 and (k == wanted or m.sep_not_required or k == CLOSE):
                return i - step
            if k == CLOSE:
                depth -= 1
    return -1


def structure_end(items, index):
    """The closing marker's index of the structure opened at index, after checking the
    separators its element needs. Raises ParseError."""
    open_ = items[index]
    if open_.kind != OPEN:
        raise ParseError("e_open_tag_missing", open_)
    required = open_.structure_type != 1 and not open_.sep_not_required
    at, found = index, 0
    while True:
        partner = find_partner(items, at, False)
        if partner < 0:
            raise ParseError("e_close_tag_missing", open_)
        kind = items[partner].kind
        missing = (found == 0 and kind != SEP) or (open_.structure_type == 3 and found == 1
                                                     and kind != SEP2)
        if required and missing:
            raise ParseError("e_sep_tag_missing", open_)
        if kind == CLOSE:
            return partner
        at = partner
        found += 1


def _starts_text(e):
    return e.category == TEXT or _is_text_marker(e)


def _priority(e):
    p = _PRIORITY.get(e.id)
    if p is not None:
        return p
    return MATH_PRIORITY if e.category == MATH else OPERAND_PRIORITY


class Node(object):
    """One node of the analysis: its operator (or operand) element and its children."""
    __slots__ = ("element", "children", "formula")

    def __init__(self, element, children=None, formula=None):
        self.element = element
        self.children = children or []
        self.formula = formula

    @property
    def id(self):
        return self.element.id

    @property
    def name(self):
        return self.element.name

    @property
    def label(self):
        return self.element.name

    def __repr__(self):
        return "Node(%r, %d children)" % (self.name, len(self.children))


def tree_text(node):
    """The tree as the tool prints it: one node per line, two blanks per level."""
    out = []
    pending = [(node, 0)]
    while pending:
        n, depth = pending.pop()
        out.append("  " * depth + n.label)
        for child in reversed(n.children):
            pending.append((child, depth + 1))
    return "\n".join(out)


class _Blocks(object):
    """The analysis of one formula into blocks, operator and operands."""

    def __init__(self, elements):
        self.expr = list(elements)
        self.blocks = []          # [first, last, priority]
        self.operator = None
        self.operands = []

    def part(self, block):
        return self.expr[block[0]:block[1] + 1]

    def first(self, block):
        return self.expr[block[0]]

    def _rebuild(self, parts):
        """parts: list of (elements, new_block) pieces."""
        expr, blocks = [], []
        for elements, new_block in parts:
            if new_block or not blocks:
                blocks.append([len(expr), len(expr) + len(elements) - 1, -1])
            else:
                blocks[-1][1] += len(elements)
            expr.extend(elements)
        self.expr, self.blocks = expr, blocks

    def analyze(self):
        if not self.expr:
            raise ParseError("")
        self.split_into_blocks()
        self.resolve_negations()
        self.check_sides()
        self.insert_invisible_times()
        for b in self.blocks:
            b[2] = _priority(self.first(b))
        self.adjust_function_priorities()
        chosen = 0
        for i in range(1, len(self.blocks)):
            if self.blocks[i][2] < self.blocks[chosen][2]:
                chosen = i
        self.build_operator(chosen)
        self.split_operands(chosen)

    def split_into_blocks(self):
        self.blocks = []
        count = len(self.expr)
        text_run = False
        first = 0
        while first < count:
            head = self.expr[first]
            last = first
            if _starts_text(head):
                while last + 1 < count and _starts_text(self.expr[last + 1]):
                    last += 1
                text_run = True
            elif orlimocode.is_number_part(head.entry):
                while last + 1 < count and orlimocode.is_number_part(self.expr[last + 1].entry):
                    last += 1
            elif head.structure_type != 0:
                last = structure_end(self.expr, first)
            self.blocks.append([first, last, -1])
            first = last + 1
        if text_run:
            parts = []
            for b in self.blocks:
                elements = self.part(b)
                if not _starts_text(elements[0]):
                    parts.append((elements, True))
                    continue
                chars = "".join(e.marker for e in elements if e.category == TEXT)
                parts.append(([internal(TEXT_DATA, chars)], True))
            self._rebuild(parts)

    def _sign_ranges(self):
        ranges = []
        count = len(self.blocks)
        start = count_from = minus = plus = 0
        for i in range(count):
            id_ = self.first(self.blocks[i]).id
            if id_ in RELATIONS:
                ranges.append((start, i - 1, minus >= 2 or (minus >= 1 and plus >= 1)))
                minus = plus = 0
                start, count_from = i + 1, i + 2
            elif i >= count_from:
                if id_ == MINUS:
                    minus += 1
                if id_ == PLUS:
                    plus += 1
        if start < count:
            ranges.append((start, count - 1, minus >= 2 or (minus >= 1 and plus >= 1)))
        return ranges

    def resolve_negations(self):
        if not any(self.first(b).id == MINUS for b in self.blocks):
            return
        ranges = self._sign_ranges()
        if not any(r[2] for r in ranges):
            return
        if orlimocode.entry(PLUS) is None or orlimocode.entry(INTPAR) is None:
            return
        parts = []
        block = lambda i: self.part(self.blocks[i])
        nxt = 0
        for first, last, mixed in ranges:
            while nxt < first:
                parts.append((block(nxt), True))
                nxt += 1
            i = first
            while i <= last:
                if not mixed or self.first(self.blocks[i]).id != MINUS:
                    parts.append((block(i), True))
                    i += 1
                    continue
                stop = i + 1
                while stop <= last and self.first(self.blocks[stop]).id not in SIGN_STOPS:
                    stop += 1
                parts.append(([Element.of_id(PLUS)], True))
                parts.append(([Element.of_id(INTPAR)], True))
                parts.append((block(i), False))
                parts.append(([Element.of_id(INTPAR)], False))
                for j in range(i + 1, stop):
                    parts.append((block(j), False))
                close = orlimocode.make_id(INTPAR, CLOSE)
                parts.append(([Element.of_id(close), Element.of_id(close)], False))
                i = stop
            nxt = last + 1
        while nxt < len(self.blocks):
            parts.append((block(nxt), True))
            nxt += 1
        self._rebuild(parts)

    def _unwrap(self, bracket, prefix):
        if bracket[1] - bracket[0] + 1 <= 2:
            raise ParseError("")
        expression = list(self.part(prefix)) if prefix is not None else []
        expression.extend(self.expr[bracket[0] + 1:bracket[1]])
        self.expr = expression
        self.split_into_blocks()

    def check_sides(self):
        is_bracket = lambda i: self.first(self.blocks[i]).id == INTPAR
        changed = False
        if len(self.blocks) >= 2 and self.first(self.blocks[0]).id == PLUS and is_bracket(1):
            del self.blocks[0]
            changed = True
        if len(self.blocks) == 1 and is_bracket(0):
            self._unwrap(self.blocks[0], None)
        if (len(self.blocks) == 3 and self.first(self.blocks[0]).category == SYMBOL
                and self.first(self.blocks[1]).id == PLUS and is_bracket(2)):
            self._unwrap(self.blocks[2], self.blocks[0])
        null_before = null_after = None
        head = self.first(self.blocks[0])
        if head.structure_index in NEEDS_LEFT:
            if head.id in LEFT_NULLS:
                null_before = internal(NULL)
            elif head.id not in UNARY:
                raise ParseError("e_left_side_missing", head)
        tail = self.first(self.blocks[-1])
        if tail.structure_index in NEEDS_RIGHT:
            if tail.id not in RIGHT_NULLS and tail.id not in UNARY:
                raise ParseError("e_right_side_missing", tail)
            null_after = internal(NULL)
        if not changed and null_before is None and null_after is None:
            return
        parts = []
        if null_before is not None:
            parts.append(([null_before], True))
        parts.extend((self.part(b), True) for b in self.blocks)
        if null_after is not None:
            parts.append(([null_after], True))
        self._rebuild(parts)

    def insert_invisible_times(self):
        def needed(i):
            left, right = self.first(self.blocks[i - 1]), self.first(self.blocks[i])
            return (left.id != COLUMN_SEP and right.id != COLUMN_SEP
                    and right.structure_index not in NEEDS_LEFT
                    and left.structure_index not in NEEDS_RIGHT)
        if not any(needed(i) for i in range(1, len(self.blocks))):
            return
        parts = []
        for i, b in enumerate(self.blocks):
            if i >= 1 and needed(i):
                parts.append(([internal(INVISIBLE_TIMES)], True))
            parts.append((self.part(b), True))
        self._rebuild(parts)

    def adjust_function_priorities(self):
        count = len(self.blocks)
        first_function = -1
        for i in range(count - 2):
            b = self.blocks
            if b[i][2] != FUNCTION_PRIORITY or self.first(b[i + 1]).id in BRACKETS:
                continue
            if first_function < 0:
                first_function = i
            if self.first(b[i]).id == TEN_POWER and b[i + 1][2] == SUM_PRIORITY:
                b[i + 1][2] = ARGUMENT_PRIORITY
        if first_function < 0:
            return
        for j in range(first_function + 1, count - 1):
            if (self.blocks[j][2] == QUOTIENT_PRIORITY
                    and self.first(self.blocks[j + 1]).category != MATH):
                self.blocks[j][2] = ARGUMENT_PRIORITY

    def build_operator(self, chosen):
        parts = self.part(self.blocks[chosen])
        head = parts[0]
        if not orlimocode.is_number_part(head.entry) or len(parts) == 1:
            self.operator = head
            return
        marker = "".join(p.marker for p in parts)
        name = "".join(p.marker for p in parts if p.name != "comma marking thousands")
        self.operator = internal(NUMBER, marker, name)

    def _operand(self, first, last):
        if last < first:
            raise ParseError("")
        self.operands.append(self.expr[self.blocks[first][0]:self.blocks[last][1] + 1])

    def _arguments(self, block):
        structure = self.part(block)
        count = len(structure)
        def add(first, last):
            if last < first:
                raise ParseError("")
            self.operands.append(structure[first:last + 1])
        if self.operator.id == MATRIX:
            first = 1
            for i in range(1, count - 1):
                if structure[i].id == ROW_SEP:
                    add(first, i - 1)
                    first = i + 1
            add(first, count - 2)
            return
        at = 0
        while True:
            partner = find_partner(structure, at, False)
            if partner < 0:
                raise ParseError("")
            add(at + 1, partner - 1)
            if structure[partner].kind == CLOSE:
                return
            at = partner

    def split_operands(self, chosen):
        count = len(self.blocks)
        a = chosen
        if a > 0:
            self._operand(0, a - 1)
        if self.operator.structure_type != 0:
            self._arguments(self.blocks[a])
        if self.operator.id in CHAINS:
            priority = self.blocks[a][2]
            chain = self.operator.id
            for i in range(a + 1, count):
                e = self.first(self.blocks[i])
                if e.category == SYMBOL:
                    continue
                same = e.id == chain and self.blocks[i][2] == priority
                if same or (chain in MULTIPLICATIONS and e.id in MULTIPLICATIONS):
                    self._operand(a + 1, i - 1)
                    a = i
                    chain = e.id
                elif self.blocks[i][2] < priority:
                    break
        if a != count - 1:
            self._operand(a + 1, count - 1)


def _prepare(elements):
    """Blanks between the parts of a line of mathematics go; two symbols apart are refused."""
    elements = list(elements)
    if not elements:
        raise ParseError("")
    if any(_starts_text(e) for e in elements):
        return elements
    right = -1
    i = len(elements) - 1
    while i >= 0:
        e = elements[i]
        if e.marker == " ":
            i -= 1
            continue
        if right >= 0 and right > i + 1:
            if e.category == SYMBOL and elements[right].category == SYMBOL:
                raise ParseError("")
            del elements[i + 1:right]
        right = i
        i -= 1
    return elements


def parse(elements):
    """The analysis tree of a formula (a list of elements). Raises ParseError."""
    root = Node(None)
    pending = [(root, _prepare(elements))]
    level = 0
    while pending:
        following = []
        for node, part in pending:
            blocks = _Blocks(part)
            blocks.analyze()
            node.element = blocks.operator
            for operand in blocks.operands:
                child = Node(None)
                node.children.append(child)
                following.append((child, operand))
            if level > 0 and not blocks.operands:
                node.formula = part
        pending = following
        level += 1
    return root


def parse_or_none(elements):
    try:
        return parse(elements)
    except ParseError:
        return None


# ---------------------------------------------------------------------------------------
# The written row

class Item(object):
    """One part of a written row.

    kind "atom": one marker (element); "number": a run of digits (elements);
    "text": prose inside mathematics (text); "struct": a structure (element is its opening
    marker, args the lists of Items between its markers, markers the marker elements in
    order); "matrix": rows, each a list of cells, each a list of Items."""
    __slots__ = ("kind", "element", "elements", "args", "markers", "text")

    def __init__(self, kind, element=None, elements=None, args=None, markers=None, text=""):
        self.kind = kind
        self.element = element
        self.elements = elements or []
        self.args = args or []
        self.markers = markers or []
        self.text = text

    @property
    def id(self):
        return self.element.id if self.element is not None else 0

    @property
    def base(self):
        return self.element.base if self.element is not None else 0

    def __repr__(self):
        if self.kind == "number":
            return "Number(%s)" % "".join(e.marker for e in self.elements)
        if self.kind == "text":
            return "Text(%r)" % self.text
        if self.kind == "atom":
            return "Atom(%r)" % self.element.marker
        return "%s(%s, %r)" % (self.kind.title(), self.element.name, self.args)


def _split(row, id_):
    parts, current = [], []
    for item in row:
        if item.kind == "atom" and item.id == id_:
            parts.append(current)
            current = []
        else:
            current.append(item)
    parts.append(current)
    return parts


def items(elements):
    """The written row of elements as Items (blanks of mathematics are left out)."""
    elements = list(elements)
    out = []
    i, count = 0, len(elements)
    while i < count:
        e = elements[i]
        if _starts_text(e):
            j = i
            while j < count and _starts_text(elements[j]):
                j += 1
            text = "".join(x.marker for x in elements[i:j] if x.category == TEXT)
            out.append(Item("text", text=text, elements=elements[i:j]))
            i = j
            continue
        if orlimocode.is_number_part(e.entry):
            j = i
            while j < count and orlimocode.is_number_part(elements[j].entry):
                j += 1
            out.append(Item("number", elements=elements[i:j]))
            i = j
            continue
        if e.id == SPACE_ID or (e.entry is None and e.char == " "):
            i += 1
            continue
        if e.structure_type != 0 and e.kind == OPEN:
            markers = [i]
            at = i
            while True:
                partner = find_partner(elements, at, False)
                if partner < 0 or partner >= count:
                    markers = None
                    break
                markers.append(partner)
                if elements[partner].kind == CLOSE:
                    break
                at = partner
            if markers is not None:
                args = [items(elements[a + 1:b]) for a, b in zip(markers, markers[1:])]
                if e.id == MATRIX:
                    rows = _split([x for arg in args for x in arg], ROW_SEP)
                    out.append(Item("matrix", e, args=[_split(r, COLUMN_SEP) for r in rows],
                                    markers=[elements[m] for m in markers]))
                else:
                    out.append(Item("struct", e, args=args,
                                    markers=[elements[m] for m in markers]))
                i = markers[-1] + 1
                continue
        out.append(Item("atom", e))
        i += 1
    return out


def expressions(elements, blanks=3):
    """A run of mathematics cut at the expression separator and at runs of `blanks` or more
    blanks; empty expressions are left out."""
    out, current, run = [], [], 0
    for e in elements:
        if e.id == SPACE_ID or (e.entry is None and e.char == " "):
            run += 1
            current.append(e)
            continue
        if run >= blanks:
            del current[len(current) - run:]
            out.append(current)
            current = []
        run = 0
        if e.id == EXPRESSION_SEP:
            out.append(current)
            current = []
            continue
        current.append(e)
    out.append(current)
    return [x for x in out if any(e.id != SPACE_ID and e.marker != " " for e in x)]


# ---------------------------------------------------------------------------------------
# A document as paragraphs

BLOCK_CLOSE = orlimocode.make_id(BLOCK, CLOSE)


class Paragraph(object):
    """One line of a document (with the lines a block opened on it spans): title_level (0 for
    a line that is no title) and pieces, each ("text", characters), ("math", [Element]) for
    one expression, or ("block", [[Element], ...]) for a block, one list per line."""
    __slots__ = ("title_level", "pieces", "line")

    def __init__(self, line):
        self.line = line
        self.title_level = 0
        self.pieces = []

    @property
    def empty(self):
        return not any(kind != "text" or text.strip() for kind, text in self.pieces)

    def __repr__(self):
        return "Paragraph(%d, %r)" % (self.title_level, self.pieces)


def paragraphs(document, blanks=3):
    """The document as paragraphs, one per line that holds something; text sections keep the
    title level of their opening marker, mathematics is cut into expressions and a block is
    one piece, however many lines it spans."""
    out = []
    in_text, level = False, 0
    block, depth = None, 0
    paragraph = None
    math = []

    def flush_math():
        if math:
            for expression in expressions(math, blanks):
                paragraph.pieces.append(("math", expression))
            del math[:]

    def add_text(ch):
        if paragraph.pieces and paragraph.pieces[-1][0] == "text":
            paragraph.pieces[-1] = ("text", paragraph.pieces[-1][1] + ch)
        else:
            paragraph.pieces.append(("text", ch))

    for number, line in enumerate(document.lines):
        if block is not None:
            block.append([])
        else:
            paragraph = Paragraph(number)
            if in_text and level:
                paragraph.title_level = level
        for e in line:
            if block is not None:
                if e.id == BLOCK:
                    depth += 1
                elif e.id == BLOCK_CLOSE:
                    depth -= 1
                    if depth == 0:
                        paragraph.pieces.append(("block", [_trimmed(l) for l in block]))
                        block = None
                        continue
                block[-1].append(e)
                continue
            if e.is_text_open:
                flush_math()
                in_text, level = True, e.title_level
                if level:
                    paragraph.title_level = level
            elif e.is_text_close:
                in_text = False
            elif in_text and (e.is_text_char or e.entry is None):
                add_text(e.char)
            elif e.id == BLOCK:
                flush_math()
                block, depth = [[]], 1
            elif e.is_text_char:
                flush_math()
                add_text(e.char)
            else:
                math.append(e)
        if block is None:
            flush_math()
            if not paragraph.empty:
                out.append(paragraph)
    if block is not None:
        # A block never closed ends with the document.
        paragraph.pieces.append(("block", [_trimmed(l) for l in block]))
        out.append(paragraph)
    return out


def _trimmed(line):
    """A line of a block without the blanks around it."""
    blank = lambda e: e.id == SPACE_ID or (e.entry is None and e.char == " ")
    first, last = 0, len(line)
    while first < last and blank(line[first]):
        first += 1
    while last > first and blank(line[last - 1]):
        last -= 1
    return line[first:last]


class RowWalker(object):
    """Writes a row of Items from left to right into a list. A writer says what each kind of
    item becomes: number, text, matrix and structure take their item; atom takes the row and
    the index, may use the items after it, and returns the index of the next item."""

    def walk(self, items):
        out = []
        i = 0
        while i < len(items):
            i = self.item(items, i, out)
        return out

    def item(self, items, i, out):
        item = items[i]
        if item.kind == "atom":
            return self.atom(items, i, out)
        handler = {"number": self.number, "text": self.text, "matrix": self.matrix,
                   "struct": self.structure}[item.kind]
        handler(item, out)
        return i + 1

    def operand_after(self, items, i, unwrap=False):
        """What the item after i writes, and the index after it. With unwrap, a parenthesis
        there gives its content (sqrt(x+1) is the root of x+1)."""
        if i + 1 >= len(items):
            return [], i + 1
        following = items[i + 1]
        if unwrap and following.kind == "struct" and following.base == 50 and following.args:
            return self.walk(following.args[0]), i + 2
        out = []
        return out, self.item(items, i + 1, out)

    def atom(self, items, i, out):
        raise NotImplementedError

    def number(self, item, out):
        raise NotImplementedError

    def text(self, item, out):
        raise NotImplementedError

    def matrix(self, item, out):
        raise NotImplementedError

    def structure(self, item, out):
        raise NotImplementedError
