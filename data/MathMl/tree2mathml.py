"""MathML of a line of mathematics.

    presentation(elements) -> Element     an mrow (or a single node) of presentation MathML,
                                          built from the written structure of the elements
    content(elements) -> Element          content MathML, built from the calculator's
                                          analysis (a cerror when the line cannot be analysed)
    math(elements, presentation=True, display="block") -> Element   the <math> element
    block_math(lines, presentation=True) -> Element   a block of several lines as one table

Elements are lists of orlimodoc.Element; the results are xml.etree.ElementTree elements
without namespace inside a <math> that declares the MathML namespace.
"""
from orlimoutilities import orlimotree, orlimocode_interface, xmlmanage

node = xmlmanage.node

APPLY_FUNCTION = "\u2061"
INVISIBLE_TIMES = "\u2062"


def _mapping(element):
    return orlimocode_interface.describe(element)


def _token(tag, text, **attributes):
    return node(tag, text, attributes)


def _row(nodes):
    if len(nodes) == 1:
        return nodes[0]
    return node("mrow", children=nodes)


def _empty():
    return node("mrow")


# ---------------------------------------------------------------------------------------
# Presentation

class _Presenter(orlimotree.RowWalker):
    def row(self, items):
        return _row(self.nodes(items))

    def walk(self, items):
        return _with_invisible_times(orlimotree.RowWalker.walk(self, items))

    nodes = walk

    def _next(self, items, i, unwrap=False):
        """The node of the item after i (an empty row at the end) and the index after it."""
        nodes, after = self.operand_after(items, i, unwrap)
        return (_row(nodes) if nodes else _empty()), after

    def number(self, item, out):
        out.append(_token("mn", "".join(_mapping(e).mml or e.marker for e in item.elements)))

    def text(self, item, out):
        out.append(_token("mtext", item.text))

    def matrix(self, item, out):
        out.append(self.fenced_matrix(item, _mapping(item.element)))

    def _base(self, out):
        return out.pop() if out else _empty()

    def _script(self, out, sub, sup):
        """A script on the last node; on a function's name (sin^2 x) the script goes on the
        name, before the function application."""
        applied = len(out) >= 2 and out[-1].tag == "mo" and out[-1].text == APPLY_FUNCTION
        if applied:
            out.pop()
        out.append(self.attach(self._base(out), sub, sup))
        if applied:
            out.append(_token("mo", APPLY_FUNCTION))

    def item(self, items, i, out):
        """Appends the node(s) of items[i] to out and returns the index of the next item."""
        item = items[i]
        if item.kind == "number":
            out.append(_token("mn", "".join(_mapping(e).mml or e.marker for e in item.elements)))
        elif item.kind == "text":
            out.append(_token("mtext", item.text))
        elif item.kind == "matrix":
            out.append(self.fenced_matrix(item, _mapping(item.element)))
        elif item.kind == "struct":
            self.structure(item, out)
        else:
            return self.atom(items, i, out)
        return i + 1

    def atom(self, items, i, out):
        e = items[i].element
        m = _mapping(e)
        role = m.role
        if role in ("mi", "mn"):
            out.append(_token(role, m.mml))
        elif role == "function":
            out.append(_token("mi", m.mml))
            out.append(_token("mo", APPLY_FUNCTION))
        elif role == "prefix":
            if m.largeop:
                out.append(_token("mo", m.mml, largeop="true"))
            else:
                out.append(_token("mo", m.mml))
        elif role == "postfix":
            out.append(_token("mo", m.mml))
        elif role == "script":
            self._script(out, None, _token("mo", m.mml))
        elif role == "accent":
            out.append(node("mover", attributes={"accent": "true"},
                            children=[self._base(out), _token("mo", m.mml)]))
        elif role in ("vector", "sqrt", "power", "timesten"):
            operand, after = self._next(items, i, unwrap=role in ("vector", "sqrt"))
            if role == "vector":
                out.append(node("mover", attributes={"accent": "true"},
                                children=[operand, _token("mo", m.mml)]))
            elif role == "sqrt":
                out.append(node("msqrt", children=[operand]))
            elif role == "power":
                self._script(out, None, operand)
            else:
                out.append(_token("mo", m.mml))
                out.append(node("msup", children=[_token("mn", "10"), operand]))
            return after
        elif role == "separator":
            out.append(_token("mo", {313: ",", 314: ";", 362: ";"}.get(e.base, e.marker)))
        elif e.marker == "" and e.entry is not None:
            pass    # a marker this code does not write
        else:
            text = m.mml or e.marker
            out.append(_token("mo", text))
        return i + 1

    @staticmethod
    def attach(base, sub, sup):
        """A script on a base; a subscript and a superscript on one base make one msubsup."""
        if sub is not None and sup is None:
            if base.tag == "msup":
                return node("msubsup", children=[base[0], sub, base[1]])
            return node("msub", children=[base, sub])
        if base.tag == "msub":
            return node("msubsup", children=[base[0], base[1], sup])
        return node("msup", children=[base, sup])

    def structure(self, item, out):
        m = _mapping(item.element)
        role = m.role if m is not None else None
        args = [self.row(a) for a in item.args]
        if role == "fence":
            inner = item.args[0] if item.args else []
            if len(inner) == 1 and inner[0].kind == "matrix":
                content = self.table(inner[0])     # the fence is the matrix's own
            else:
                content = args[0] if args else _empty()
            out.append(node("mrow", children=[_token("mo", m.open), content, _token("mo", m.close)]))
        elif role == "fraction":
            out.append(node("mfrac", children=self._two(args)))
        elif role == "root":
            if len(args) >= 2:
                out.append(node("mroot", children=[args[1], args[0]]))
            else:
                out.append(node("msqrt", children=args or [_empty()]))
        elif role == "binomial":
            fraction = node("mfrac", attributes={"linethickness": "0"}, children=self._two(args))
            out.append(node("mrow", children=[_token("mo", "("), fraction, _token("mo", ")")]))
        elif role == "superscript":
            self._script(out, None, args[0] if args else _empty())
        elif role == "subscript":
            self._script(out, args[0] if args else _empty(), None)
        elif role == "logbase":
            out.append(node("msub", children=[_token("mi", m.mml), args[0] if args else _empty()]))
            out.append(_token("mo", APPLY_FUNCTION))
        elif role == "limit":
            out.append(node("munder", children=[_token("mi", m.mml), args[0] if args else _empty()]))
        elif role == "bigop":
            op = _token("mo", m.mml)
            lower = args[0] if args and len(item.args[0]) else None
            upper = args[1] if len(args) > 1 and len(item.args[1]) else None
            under = m.limits == "under"
            if lower is not None and upper is not None:
                out.append(node("munderover" if under else "msubsup", children=[op, lower, upper]))
            elif lower is not None:
                out.append(node("munder" if under else "msub", children=[op, lower]))
            elif upper is not None:
                out.append(node("mover" if under else "msup", children=[op, upper]))
            else:
                out.append(op)
        elif role == "text":
            out.append(_token("mtext", "".join(x.text if x.kind == "text" else "" for a in item.args for x in a)
                              or "".join(e.marker for e in item.markers[1:-1])))
        elif role == "block":
            out.extend(self.nodes([x for a in item.args for x in a]))
        else:
            # A structure without a form of its own: its markers as they are written.
            parts = [_token("mo", item.markers[0].marker)]
            for marker, arg in zip(item.markers[1:], args):
                parts.append(arg)
                parts.append(_token("mo", marker.marker))
            out.append(node("mrow", children=parts))

    @staticmethod
    def _two(args):
        args = list(args[:2])
        while len(args) < 2:
            args.append(_empty())
        return args

    def table(self, item):
        rows = []
        for row in item.args:
            rows.append(node("mtr", children=[node("mtd", children=[self.row(cell)]) for cell in row]))
        return node("mtable", children=rows)

    def fenced_matrix(self, item, m):
        return node("mrow", children=[_token("mo", m.open or "("), self.table(item),
                                      _token("mo", m.close or ")")])


_OPENING_FENCES = frozenset("([{|\u27e8")
_SCRIPTS = frozenset(["msup", "msub", "msubsup", "mover"])


def _is_fence(n):
    return n.tag == "mrow" and len(n) >= 2 and n[0].tag == "mo" and n[0].text in _OPENING_FENCES


def _ends_operand(n):
    if n.tag == "mi":
        return len(n.text or "") == 1        # sin, lim, log are names, not factors
    if n.tag in ("mn", "mfrac", "msqrt", "mroot"):
        return True
    if n.tag in _SCRIPTS:
        return _ends_operand(n[0]) or _is_fence(n[0])
    return _is_fence(n)


def _starts_operand(n):
    if n.tag in ("mi", "mn", "mfrac", "msqrt", "mroot"):
        return True
    if n.tag in _SCRIPTS or n.tag in ("munder", "munderover"):
        return n[0].tag in ("mi", "mn") or _is_fence(n[0]) or (n[0].tag == "mo" and n.tag != "mover")
    return False


def _with_invisible_times(nodes):
    """Marks the products written without a sign (2a, 3 sin x, (a+b)(a-b)) with the invisible
    times, as MathML asks, so that a reader hears a product. A bracket after a letter may be a
    function's argument, f(x), and is left unmarked."""
    out = []
    for n in nodes:
        if out:
            before = out[-1]
            if _ends_operand(before) and (_starts_operand(n) or (_is_fence(n) and (
                    before.tag == "mn" or _is_fence(before)))):
                out.append(_token("mo", INVISIBLE_TIMES))
        out.append(n)
    return out


def presentation(elements):
    return _Presenter().row(orlimotree.items(elements))


# ---------------------------------------------------------------------------------------
# Content

def _content_symbol(form):
    """The operator node of a mapping's content: an empty element, or csymbol:NAME."""
    if form.startswith("csymbol:"):
        return node("csymbol", form[8:], {"cd": "orlimo"})
    return node(form)


def _apply(form, arguments):
    if form.startswith("not:"):
        return node("apply", children=[node("not"), _apply(form[4:], arguments)])
    return node("apply", children=[_content_symbol(form)] + list(arguments))


def _operator_of(n):
    """The operator name of an apply node (None for anything else)."""
    if n.tag == "apply" and len(n):
        head = n[0]
        return head.text if head.tag == "csymbol" else head.tag
    return None


# Binding of the infix operators, loosest first; juxtaposition is a product.
_COMMA, _IMPLICATION, _LOGIC, _RELATION, _SUM, _PRODUCT, _QUOTIENT = 2, 8, 9, 10, 30, 40, 50
_INFIX = {76: _COMMA, 313: _COMMA, 314: _COMMA, 131: _IMPLICATION, 134: _IMPLICATION,
          216: _IMPLICATION, 214: _LOGIC, 215: _LOGIC, 129: _SUM, 208: _SUM, 130: _PRODUCT}
for _id in orlimotree.RELATIONS | frozenset([219, 220, 221, 223, 200, 201, 202, 203, 204, 206,
                                             207, 209, 210, 211, 212]):
    _INFIX[_id] = _RELATION
for _id in (53, 54, 113, 115, 272):
    _INFIX[_id] = _SUM
for _id in (55, 80, 114, 117, 120, 121):
    _INFIX[_id] = _PRODUCT
for _id in (56, 69):
    _INFIX[_id] = _QUOTIENT
_SIGNS = frozenset([53, 54, 113, 115])
_NARY = frozenset(["plus", "times", "eq", "and", "or", "union", "intersect"])


class _ContentParser(object):
    """Content MathML of a written row: conventional binding (relations, sums, products,
    quotients; a function takes the product or quotient after it, a sum or integral the
    product after it, signs and scripts their neighbours)."""

    def __init__(self, items):
        self.items = items
        self.at = 0

    def peek(self):
        return self.items[self.at] if self.at < len(self.items) else None

    def take(self):
        item = self.items[self.at]
        self.at += 1
        return item

    def parse(self):
        if not self.items:
            return node("csymbol", "missing", {"cd": "orlimo"})
        result = self.expression(0)
        rest = []
        while self.at < len(self.items):
            # An operator without its operands: the rest is kept as a sequence.
            item = self.take()
            rest.append(self.leaf(item) if item.kind == "atom" else self.primary_of(item))
        if rest:
            return node("apply", children=[node("csymbol", "sequence", {"cd": "orlimo"}), result] + rest)
        return result

    def _infix(self, item):
        if item is None or item.kind != "atom":
            return None
        return _INFIX.get(item.element.base if item.element.entry is not None else -1)

    def _starts_operand(self, item):
        if item is None:
            return False
        if item.kind != "atom":
            return _mapping(item.element).role not in ("superscript", "subscript") \
                if item.kind == "struct" else True
        role = _mapping(item.element).role
        return role in ("mi", "mn", "function", "prefix", "sqrt", "vector")

    def expression(self, minimum):
        left = self.unary()
        while True:
            item = self.peek()
            binding = self._infix(item)
            if binding is not None and binding >= minimum:
                self.take()
                form = _mapping(item.element).content or "csymbol:" + item.element.name
                if self.peek() is None:
                    right = node("csymbol", "missing", {"cd": "orlimo"})
                else:
                    right = self.expression(binding + 1)
                left = self.combine(form, left, right)
            elif binding is None and _PRODUCT >= minimum and self._starts_operand(item):
                right = self.expression(_PRODUCT + 1)
                left = self.combine("times", left, right)
            else:
                return left

    @staticmethod
    def combine(form, left, right):
        if form == "csymbol:list":
            form = "list"
        if form in _NARY or form == "list":
            if _operator_of(left) == form or (form == "list" and left.tag == "list"):
                left.append(right)
                return left
            if form == "list":
                return node("list", children=[left, right])
        if form == "minus" or form == "divide" or form not in _NARY:
            return _apply(form, [left, right])
        return _apply(form, [left, right])

    def unary(self):
        item = self.peek()
        if item is None:
            return node("csymbol", "missing", {"cd": "orlimo"})
        if item.kind == "atom":
            e = item.element
            m = _mapping(e)
            if e.entry is not None and e.base in _SIGNS:
                self.take()
                operand = self.expression(_PRODUCT)
                if e.base == 53:
                    return operand
                return _apply(m.content, [operand])
            if m.role == "prefix":
                self.take()
                return _apply(m.content, [self.postfix()])
            if m.role in ("sqrt", "vector"):
                self.take()
                return _apply(m.content, [self.postfix(unwrap=True)])
            if m.role == "function":
                self.take()
                return self.function(_content_symbol(m.content), [])
        elif item.kind == "struct":
            m = _mapping(item.element)
            if m.role in ("bigop", "limit", "logbase"):
                self.take()
                return self.big_operator(item, m)
        return self.postfix()

    def function(self, head, qualifiers):
        nxt = self.peek()
        if nxt is not None and nxt.kind == "struct" and _mapping(nxt.element).role == "superscript":
            # sin^2 x: the power of the function's value.
            self.take()
            power = _ContentParser(nxt.args[0]).parse()
            return _apply("power", [self.function(head, qualifiers), power])
        if nxt is not None and nxt.kind == "struct" and nxt.element.base in (50, 51):
            self.take()
            argument = _ContentParser(nxt.args[0]).parse()
            result = node("apply", children=[head] + qualifiers + [argument])
            return self.scripts(result)
        argument = self.expression(_QUOTIENT)
        return node("apply", children=[head] + qualifiers + [argument])

    def big_operator(self, item, m):
        args = [_ContentParser(a).parse() if a else None for a in item.args]
        if m.role == "logbase":
            base = args[0] if args and args[0] is not None else node("cn", "10")
            return self.function(node("log"), [node("logbase", children=[base])])
        operand = self.expression(_PRODUCT) if self.peek() is not None else node("cn", "1")
        if m.role == "limit":
            condition = args[0] if args else None
            parts = [node("limit")]
            if condition is not None and _operator_of(condition) == "tendsto" and len(condition) == 3:
                parts += [node("bvar", children=[condition[1]]), node("lowlimit", children=[condition[2]])]
            elif condition is not None:
                parts.append(node("condition", children=[condition]))
            return node("apply", children=parts + [operand])
        lower = args[0] if args else None
        upper = args[1] if len(args) > 1 else None
        parts = [node(m.content)]
        if lower is not None and _operator_of(lower) == "eq" and len(lower) == 3 and lower[1].tag == "ci":
            parts.append(node("bvar", children=[lower[1]]))
            lower = lower[2]
        elif m.content == "int":
            operand, variable = self.differential(operand)
            if variable is not None:
                parts.append(node("bvar", children=[variable]))
        if lower is not None:
            parts.append(node("lowlimit", children=[lower]))
        if upper is not None:
            parts.append(node("uplimit", children=[upper]))
        return node("apply", children=parts + [operand])

    @staticmethod
    def differential(operand):
        """An integrand ending in d and a variable: (the rest, the variable)."""
        if _operator_of(operand) == "times" and len(operand) >= 3:
            d, variable = operand[-2], operand[-1]
            if d.tag == "ci" and d.text == "d" and variable.tag == "ci":
                rest = list(operand)[1:-2]
                if not rest:
                    return node("cn", "1"), variable
                if len(rest) == 1:
                    return rest[0], variable
                return _apply("times", rest), variable
        return operand, None

    def postfix(self, unwrap=False):
        item = self.take()
        if unwrap and item.kind == "struct" and item.element.base == 50:
            result = _ContentParser(item.args[0]).parse()
        else:
            result = self.primary_of(item)
        return self.scripts(result)

    def scripts(self, result):
        while True:
            item = self.peek()
            if item is None:
                return result
            m = _mapping(item.element) if item.element is not None else None
            role = m.role if m is not None else None
            if item.kind == "struct" and role in ("superscript", "subscript"):
                self.take()
                argument = _ContentParser(item.args[0]).parse()
                result = _apply(m.content, [result, argument])
            elif item.kind == "atom" and role in ("postfix", "script", "accent"):
                self.take()
                result = _apply(m.content, [result])
            elif item.kind == "atom" and role == "power":
                self.take()
                result = _apply("power", [result, self.postfix_operand()])
            elif item.kind == "atom" and role == "timesten":
                self.take()
                power = _apply("power", [node("cn", "10"), self.postfix_operand()])
                result = _apply("times", [result, power])
            else:
                return result

    def postfix_operand(self):
        item = self.peek()
        if item is None:
            return node("csymbol", "missing", {"cd": "orlimo"})
        if item.kind == "atom" and item.element.entry is not None and item.element.base in _SIGNS:
            self.take()
            operand = self.postfix_operand()
            return operand if item.element.base == 53 else _apply("minus", [operand])
        return self.primary_of(self.take())

    def primary_of(self, item):
        if item.kind == "number":
            return node("cn", "".join(e.marker for e in item.elements if e.name != "comma marking thousands"))
        if item.kind == "text":
            return node("cs", item.text)
        if item.kind == "matrix":
            return self.matrix(item)
        if item.kind == "struct":
            return self.structure(item)
        return self.leaf(item)

    def leaf(self, item):
        m = _mapping(item.element)
        form = m.content or "ci"
        if form in ("ci", "cn"):
            return node(form, m.mml or item.element.marker)
        if form.startswith("not:"):
            return node("apply", children=[node("not"), _content_symbol(form[4:])])
        return _content_symbol(form)

    def matrix(self, item):
        rows = [node("matrixrow", children=[_ContentParser(cell).parse() for cell in row])
                for row in item.args]
        return node("matrix", children=rows)

    def structure(self, item):
        m = _mapping(item.element)
        role = m.role
        args = [_ContentParser(a).parse() for a in item.args]
        if role == "fence":
            inner = item.args[0] if item.args else []
            if len(inner) == 1 and inner[0].kind == "matrix":
                matrix = self.matrix(inner[0])
                return _apply("determinant", [matrix]) if m.content == "abs" else matrix
            content = args[0] if args else node("csymbol", "missing", {"cd": "orlimo"})
            if m.content == "group":
                return content
            if m.content == "set":
                members = list(content) if content.tag == "list" else [content]
                return node("set", children=members)
            return _apply(m.content, [content])
        if role == "fraction":
            return _apply("divide", (args + [node("cn", "1")] * 2)[:2])
        if role == "root":
            if len(args) >= 2:
                return node("apply", children=[node("root"), node("degree", children=[args[0]]), args[1]])
            return _apply("root", args[:1])
        if role == "text":
            return node("cs", "".join(x.text for a in item.args for x in a if x.kind == "text"))
        if role == "block":
            return args[0] if len(args) == 1 else node("list", children=args)
        if role in ("bigop", "limit", "logbase"):
            return self.big_operator(item, m)
        return _apply(m.content or "csymbol:" + item.element.name, args)


def content(elements):
    return _ContentParser(orlimotree.items(elements)).parse()


def math(elements, presentation_form=True, display="block"):
    body = presentation(elements) if presentation_form else content(elements)
    return xmlmanage.math([body], display)


def block_math(lines, presentation_form=True, display="block"):
    """A block of several lines: one table row per line in presentation MathML, a list of
    the lines in content MathML."""
    if presentation_form:
        rows = [node("mtr", children=[node("mtd", children=[presentation(line)])])
                for line in lines if line]
        table = node("mtable", attributes={"columnalign": "left"}, children=rows)
        return xmlmanage.math([table], display)
    parts = [content(line) for line in lines if line]
    return xmlmanage.math([node("list", children=parts)], display)
