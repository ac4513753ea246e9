"""Six-dot braille of Orlimo documents: what the braille codes share.

A code module (orlimo2seipt_it, _es, _en) offers a class ToBraille6Points_<code> derived from
ToBraille6Points here:

    translator = orlimo2seipt_it.ToBraille6Points_it()
    translator.transfile(path)          # reads an Orlimo document
    for line in translator.getlines():  # the braille lines, wrapped at the line width
        translator.asciibraille(line)   # one line in North American Braille ASCII

A braille line is a str of Unicode braille patterns (U+2800 to U+283F, six dots only); a blank
cell is U+2800.  asciibraille turns it into Braille ASCII, the form embossers and the six-dot
viewer read; dots(line) writes each cell as its dot numbers ("1246", "0" for a blank cell).

Prose (text sections) goes through liblouis (python3-louis) with the code's table, asked for
dot patterns; every sign of the mathematics comes from the code's element table
(dict_<code>.xml beside this file), walked with the structure the editor sees
(orlimoutilities.orlimotree), so a fraction's or an exponent's extent decides its signs.

The line width is the setting SixDotsLineWidth (default 40 cells) of the program's settings
file, or the width given to the constructor.
"""
import os
import sys
import xml.etree.ElementTree as ET

_HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM_DIR = os.path.dirname(_HERE)
DEFAULT_WIDTH = 40


def _find_no_case(folder, name):
    """The entry of folder named name in any letter case (the program's files are found so)."""
    try:
        for entry in os.listdir(folder):
            if entry.lower() == name.lower():
                return os.path.join(folder, entry)
    except OSError:
        pass
    return os.path.join(folder, name)


def _utilities():
    """The conversion modules' package, with a loaded dictionary.  The program's start-up check
    has put them on the path and loaded the dictionary; a tool or test may not have."""
    try:
        import orlimoutilities  # noqa: F401
    except ImportError:
        mathml = _find_no_case(PROGRAM_DIR, "MathMl")
        for folder in (mathml, os.path.join(mathml, "orlimoutilities")):
            if folder not in sys.path:
                sys.path.append(folder)
    from orlimoutilities import orlimocode
    if len(orlimocode.current()) == 0:
        orlimocode.load(_find_no_case(PROGRAM_DIR, "orlimocode.xml"))
    return orlimocode


orlimocode = _utilities()
from orlimoutilities import orlimodoc, orlimotree  # noqa: E402


# ---------------------------------------------------------------------------------------
# Cells

def cell(dots):
    """A cell from its dot numbers: "1246" -> the Unicode braille pattern; "0" or "" blank."""
    bits = 0
    for d in dots:
        if d != "0":
            bits |= 1 << (int(d) - 1)
    return chr(0x2800 + bits)


def cells(text):
    """Cells from dot numbers separated by blanks: "3456 1" -> two cells."""
    return "".join(cell(d) for d in text.split())


BLANK = cell("0")

# North American Braille ASCII: the character of each six-dot cell.
_ASCII_DOTS = (
    (" ", ""), ("A", "1"), ("B", "12"), ("C", "14"), ("D", "145"), ("E", "15"), ("F", "124"),
    ("G", "1245"), ("H", "125"), ("I", "24"), ("J", "245"), ("K", "13"), ("L", "123"),
    ("M", "134"), ("N", "1345"), ("O", "135"), ("P", "1234"), ("Q", "12345"), ("R", "1235"),
    ("S", "234"), ("T", "2345"), ("U", "136"), ("V", "1236"), ("W", "2456"), ("X", "1346"),
    ("Y", "13456"), ("Z", "1356"), ("!", "2346"), ('"', "5"), ("#", "3456"), ("$", "1246"),
    ("%", "146"), ("&", "12346"), ("'", "3"), ("(", "12356"), (")", "23456"), ("*", "16"),
    ("+", "346"), (",", "6"), ("-", "36"), (".", "46"), ("/", "34"), ("0", "356"), ("1", "2"),
    ("2", "23"), ("3", "25"), ("4", "256"), ("5", "26"), ("6", "235"), ("7", "2356"),
    ("8", "236"), ("9", "35"), (":", "156"), (";", "56"), ("<", "126"), ("=", "123456"),
    (">", "345"), ("?", "1456"), ("@", "4"), ("[", "246"), ("\\", "1256"), ("]", "12456"),
    ("^", "45"), ("_", "456"))
TO_ASCII = dict((cell(d), a) for a, d in _ASCII_DOTS)
FROM_ASCII = dict((a, cell(d)) for a, d in _ASCII_DOTS)


def asciibraille(line):
    """A line of cells in Braille ASCII (dots 7 and 8 are dropped)."""
    return "".join(TO_ASCII[chr(0x2800 + ((ord(c) - 0x2800) & 0x3F))] if 0x2800 <= ord(c) <= 0x28FF
                   else c for c in line)


def dots(line):
    """A line of cells as dot numbers separated by blanks, "0" for a blank cell."""
    out = []
    for c in line:
        bits = (ord(c) - 0x2800) & 0x3F
        out.append("".join(str(i + 1) for i in range(6) if bits & (1 << i)) or "0")
    return " ".join(out)


def lowered(digit_cells):
    """Digits a-j moved down one row (a -> dots 2, b -> 23 ...)."""
    out = []
    for c in digit_cells:
        bits = ord(c) - 0x2800
        out.append(chr(0x2800 + ((bits & 0x1B) << 1)))
    return "".join(out)


# ---------------------------------------------------------------------------------------
# Signs and line assembly

class Sign(object):
    """Cells that stay together on a line; `brk` marks a place where a line may end before it
    (the codes allow a break before a relation or an operation sign)."""
    __slots__ = ("cells", "brk")

    def __init__(self, text, brk=False):
        self.cells = text
        self.brk = brk

    def __repr__(self):
        return "Sign(%s%s)" % (dots(self.cells), ", brk" if self.brk else "")


def wrap(signs, width):
    """Signs laid out in lines of at most width cells.  A line ends at a blank or before a sign
    that allows it, never inside a sign; the blanks at a break are dropped.  Only a sign wider
    than a whole line is cut."""
    lines, line = [], []

    def length(part):
        return sum(len(s.cells) for s in part)

    def flush(part):
        while part and part[-1].cells == BLANK:
            part.pop()
        lines.append("".join(s.cells for s in part))

    for sign in signs:
        if not line and sign.cells == BLANK:
            continue
        if length(line) + len(sign.cells) <= width:
            line.append(sign)
            continue
        if sign.cells == BLANK:
            flush(line)
            line = []
            continue
        # The last place in the line where it may end.
        cut = -1
        for i in range(len(line) - 1, 0, -1):
            if line[i].cells == BLANK or line[i].brk:
                cut = i
                break
        if cut > 0:
            rest = line[cut:]
            flush(line[:cut])
            while rest and rest[0].cells == BLANK:
                rest.pop(0)
            line = rest
        elif line:
            flush(line)
            line = []
        while len(sign.cells) > width:
            if line:
                flush(line)
                line = []
            lines.append(sign.cells[:width])
            sign = Sign(sign.cells[width:])
        if length(line) + len(sign.cells) > width:
            flush(line)
            line = []
        line.append(sign)
    if line:
        flush(line)
    return lines


# ---------------------------------------------------------------------------------------
# The element table of a code

class Form(object):
    """The braille of one element: `dots` for a single marker; open, sep, sep2, close for a
    structure (cells), and where the form comes from."""
    __slots__ = ("id", "name", "dots", "open", "sep", "sep2", "close", "source")

    def __init__(self, node):
        self.id = int(node.get("id"))
        self.name = node.get("name", "")
        for field in ("dots", "open", "sep", "sep2", "close"):
            value = node.get(field)
            setattr(self, field, cells(value) if value is not None else None)
        self.source = node.get("source", "")


class Table(object):
    """dict_<code>.xml: the code's signs (number sign, capital sign, ...) by name and the
    forms of the dictionary's elements by id."""

    def __init__(self, path):
        root = ET.parse(path).getroot()
        self.code = root.get("code", "")
        self.signs = {}
        self.forms = {}
        self.sources = {}
        for node in root.iter("source"):
            self.sources[node.get("id")] = (node.text or "").strip()
        for node in root.iter("sign"):
            self.signs[node.get("name")] = cells(node.get("dots"))
        for node in root.iter("element"):
            form = Form(node)
            self.forms[form.id] = form

    def sign(self, name):
        return self.signs[name]

    def form(self, id_):
        return self.forms.get(orlimocode.base_of(id_))


def _width(text):
    try:
        width = int(text.strip())
    except ValueError:
        return DEFAULT_WIDTH
    return width if 10 <= width <= 1000 else DEFAULT_WIDTH


def read_line_width(program_dir=PROGRAM_DIR):
    """The braille line width: ORLIMO_SIXDOTS_WIDTH when set (orlimo-tool braille --width),
    else SixDotsLineWidth from the program's settings file (where the editor keeps it: the
    program folder when it is a writable portable copy, else the user's configuration
    folder); the default when it is absent or not a sensible number."""
    if os.environ.get("ORLIMO_SIXDOTS_WIDTH"):
        return _width(os.environ["ORLIMO_SIXDOTS_WIDTH"])
    candidates = [_find_no_case(program_dir, "ORLIMO.CFG")]
    config = os.environ.get("XDG_CONFIG_HOME") or os.path.join(os.path.expanduser("~"), ".config")
    candidates.append(_find_no_case(os.path.join(config, "orlimo"), "ORLIMO.CFG"))
    installed = (os.path.basename(program_dir) == "orlimo"
                 and os.path.basename(os.path.dirname(program_dir)) == "lib")
    if installed or not os.access(program_dir, os.W_OK):
        candidates.pop(0)
    for path in candidates:
        if not os.path.isfile(path):
            continue
        section = ""
        with open(path, "rb") as f:
            for raw in f.read().decode("cp1252", "replace").splitlines():
                line = raw.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = line[1:-1]
                elif section.lower() == "orlimo" and "=" in line:
                    key, value = line.split("=", 1)
                    if key.strip().lower() == "sixdotslinewidth":
                        return _width(value)
        return DEFAULT_WIDTH
    return DEFAULT_WIDTH


# ---------------------------------------------------------------------------------------
# Prose

def louis_cells(table, text):
    """Prose in cells through liblouis: asked for dot patterns, so that each table's own
    display characters do not matter; dots 7 and 8 are dropped."""
    if not text:
        return ""
    import louis
    out = louis.translateString([table], text, mode=louis.dotsIO | louis.ucBrl)
    return "".join(chr(0x2800 + ((ord(c) - 0x2800) & 0x3F)) if 0x2800 <= ord(c) <= 0x28FF
                   else BLANK for c in out)


def word_signs(text_cells):
    """Cells of prose as signs: each word one sign, a blank between."""
    out = []
    for i, word in enumerate(text_cells.split(BLANK)):
        if i:
            out.append(Sign(BLANK))
        if word:
            out.append(Sign(word))
    return out


# ---------------------------------------------------------------------------------------
# Mathematics

BREAK_BEFORE = orlimotree.RELATIONS | frozenset([53, 54, 113, 115, 131, 134, 216, 297, 219, 220])
DIGITS = "1234567890"


class MathWriter(orlimotree.RowWalker):
    """Writes a row of Items as signs, with the translator's rules.  The hooks of a code are
    the translator's methods number, letter, structure, matrix and atom_form."""

    def __init__(self, translator, level=0):
        self.t = translator
        self.level = level

    def nested(self):
        return MathWriter(self.t, self.level + 1)

    def atom(self, items, i, out):
        return self.t.atom(self, items, i, out)

    def number(self, item, out):
        out.append(Sign(self.t.number(item.elements)))

    def text(self, item, out):
        out.extend(word_signs(self.t.prose(item.text.strip())))

    def matrix(self, item, out):
        self.t.matrix(self, item, out)

    def structure(self, item, out):
        self.t.structure(self, item, out)


def number_text(elements):
    """The characters of a number: digits, "." for the decimal point, "," for the thousands
    comma."""
    out = []
    for e in elements:
        if e.name == "decimal point":
            out.append(".")
        elif e.name == "comma marking thousands":
            out.append(",")
        else:
            out.append(e.name)
    return "".join(out)


def is_plain_number(item_list):
    """A part made of one whole number (digits only)."""
    return (len(item_list) == 1 and item_list[0].kind == "number"
            and number_text(item_list[0].elements).isdigit())


def is_simple(item_list):
    """A part of one number, one letter or one symbol: written without grouping signs."""
    if len(item_list) != 1:
        return False
    item = item_list[0]
    return item.kind == "number" or (item.kind == "atom" and item.element.structure_type == 0
                                     and item.element.entry is not None
                                     and item.element.entry.group in (2, 3, 4))


POWER, SUPERSCRIPT, SUBSCRIPT, FRACTION, SQUARE_ROOT, ROOT = 1, 3, 2, 12, 13, 6
BIG_OPERATORS = frozenset([180, 181, 183])


def operand_after(items, i, signs=True):
    """The items a power or square root at i applies to, the index after them, and whether the
    operand is signed.  A parenthesis there is print's grouping: its content is the operand."""
    if i + 1 >= len(items):
        return [], i + 1, False
    following = items[i + 1]
    if following.kind == "struct" and following.base == 50:
        return following.args[0] if following.args else [], i + 2, False
    if (signs and following.kind == "atom" and following.base in (53, 54)
            and i + 2 < len(items)):
        return [following, items[i + 2]], i + 3, True
    return [following], i + 2, False


def unwrapped(part):
    """A part that is one parenthesis as its content: print's grouping of a numerator or a
    denominator, which the braille fraction signs already give."""
    if len(part) == 1 and part[0].kind == "struct" and part[0].base == 50 and part[0].args:
        return part[0].args[0]
    return part


class ToBraille6Points(object):
    """The conversion shared by the codes.  A code sets CODE and LOUIS_TABLE, and overrides the
    rules its code writes differently (numbers, letters, structures)."""
    CODE = ""
    LOUIS_TABLE = ""

    def __init__(self, width=None):
        # The table beside the code's own module.
        module = sys.modules.get(type(self).__module__)
        folder = os.path.dirname(os.path.abspath(module.__file__)) if module is not None else _HERE
        self.table = Table(os.path.join(folder, "dict_%s.xml" % self.CODE))
        self.width = width or read_line_width()
        self.document = None
        self._lines = []

    # -- the interface the editor calls ----------------------------------------------------
    def transfile(self, path):
        """Reads the document at path and translates it."""
        self.document = orlimodoc.load(path)
        self._lines = self.translate_document(self.document)

    def getlines(self):
        return list(self._lines)

    def asciibraille(self, line):
        return asciibraille(line)

    # -- whole documents -------------------------------------------------------------------
    def translate_document(self, document):
        out = []
        last = -1
        for paragraph in orlimotree.paragraphs(document):
            if out and paragraph.line > last + 1:
                out.append("")
            last = paragraph.line
            signs = []
            for kind, content in paragraph.pieces:
                if kind == "block":
                    if signs:
                        out.extend(wrap(signs, self.width))
                        signs = []
                    for row in content:
                        out.extend(wrap(self.math_signs(row), self.width) or [""])
                    continue
                if signs:
                    signs.append(Sign(BLANK))
                if kind == "text":
                    signs.extend(word_signs(self.prose(content.strip())))
                else:
                    signs.extend(self.math_signs(content))
            if signs:
                out.extend(wrap(signs, self.width))
        return out

    def translate_math(self, elements):
        """One expression as a single line of cells (no wrapping), for tests and tools."""
        return "".join(s.cells for s in self.math_signs(elements))

    def math_signs(self, elements):
        return MathWriter(self).walk(orlimotree.items(elements))

    def prose(self, text):
        return louis_cells(self.LOUIS_TABLE, text)

    # -- the rules, each a hook a code may change ------------------------------------------
    def digits(self, text):
        """Digits as letters a-j; the decimal point and thousands comma as the table says."""
        letters = {"1": "1", "2": "12", "3": "14", "4": "145", "5": "15", "6": "124",
                   "7": "1245", "8": "125", "9": "24", "0": "245"}
        out = []
        for ch in text:
            if ch == ".":
                out.append(self.table.sign("decimal"))
            elif ch == ",":
                out.append(self.table.sign("thousands"))
            else:
                out.append(cell(letters[ch]))
        return "".join(out)

    def number(self, elements):
        return self.table.sign("number") + self.digits(number_text(elements))

    def atom(self, writer, items, i, out):
        """A single marker: the power and the square root with the operand after them, a letter
        with its capital and letter signs, any other sign from the table; a character without
        element stays as liblouis writes it."""
        e = items[i].element
        if e.entry is not None and orlimocode.kind_of(e.id) == orlimocode.ONLY:
            if e.base == POWER:
                operand, after, signed = operand_after(items, i)
                out.append(Sign(self.power(writer, operand, signed)))
                return after
            if e.base == SQUARE_ROOT:
                operand, after, _ = operand_after(items, i, signs=False)
                out.append(Sign(self.root(writer, None, operand)))
                return after
        text = self.atom_form(writer, items, i)
        out.append(Sign(text, brk=writer.level == 0 and e.base in BREAK_BEFORE))
        return i + 1

    def atom_form(self, writer, items, i):
        e = items[i].element
        if e.entry is None:
            return self.prose(e.char) if e.char.strip() else BLANK
        kind = orlimocode.kind_of(e.id)
        field = {orlimocode.OPEN: "open", orlimocode.CLOSE: "close", orlimocode.SEP: "sep",
                 orlimocode.SEP2: "sep2"}.get(kind, "dots")
        form = self.table.form(e.id)
        if form is None:
            return self.prose(e.marker)
        text = getattr(form, field) or form.dots or form.open or ""
        if e.entry.group == 3 and kind == orlimocode.ONLY:
            return self.letter(text, e.name, items, i)
        return text

    def letter(self, text, name, items, i):
        """A Latin letter: the capital sign before a capital; a letter a-j right after a number
        takes the code's letter sign."""
        if name.isupper():
            text = self.table.sign("capital") + text
        elif (name in "abcdefghij" and i > 0 and items[i - 1].kind == "number"
              and "letter" in self.table.signs):
            text = self.table.sign("letter") + text
        return text

    def part(self, writer, item_list):
        """A structure's part as cells."""
        return "".join(s.cells for s in writer.nested().walk(item_list))

    def grouped(self, writer, item_list):
        """A part in the code's grouping signs unless it is simple."""
        inner = self.part(writer, item_list)
        if is_simple(item_list):
            return inner
        return self.table.sign("group-open") + inner + self.table.sign("group-close")

    def structure(self, writer, item, out):
        """A structure: fractions, scripts and roots by the code's rules, any other from the
        table's open, separators and close with its parts between."""
        args = item.args
        if item.base == FRACTION and len(args) == 2:
            out.append(Sign(self.fraction(writer, unwrapped(args[0]), unwrapped(args[1]))))
            return
        if item.base == SUPERSCRIPT and args:
            signed = bool(args[0]) and args[0][0].kind == "atom" and args[0][0].base in (53, 54)
            out.append(Sign(self.power(writer, args[0], signed)))
            return
        if item.base == SUBSCRIPT and args:
            out.append(Sign(self.subscript(writer, args[0])))
            return
        if item.base == ROOT and args:
            index, radicand = (args[0], args[1]) if len(args) > 1 else (None, args[0])
            out.append(Sign(self.root(writer, index, radicand)))
            return
        form = self.table.form(item.id)
        parts = [self.part(writer, arg) for arg in item.args]
        text = self.structure_text(form, item, parts)
        out.append(Sign(text))

    def fraction(self, writer, numerator, denominator):
        form = self.table.form(FRACTION)
        return ((form.open or "") + self.part(writer, numerator) + (form.sep or "")
                + self.part(writer, denominator) + (form.close or ""))

    def power(self, writer, exponent, signed):
        return self.table.form(POWER).dots + self.grouped(writer, exponent)

    def subscript(self, writer, part):
        form = self.table.form(SUBSCRIPT)
        return (form.open or "") + self.grouped(writer, part) + (form.close or "")

    def root(self, writer, index, radicand):
        form = self.table.form(ROOT)
        text = form.open or ""
        if index:
            text += self.part(writer, index) + (form.sep or "")
        return text + self.part(writer, radicand) + (form.close or "")

    def structure_text(self, form, item, parts):
        if form is None:
            return "".join(parts)
        if item.base in BIG_OPERATORS and not any(parts):
            return form.open or ""
        seps = [form.sep or "", form.sep2 or form.sep or ""]
        text = form.open or form.dots or ""
        for n, part in enumerate(parts):
            if n:
                text += seps[min(n - 1, 1)]
            text += part
        return text + (form.close or "")

    def matrix(self, writer, item, out):
        """A matrix: its opening sign, the rows each ended by the row separator's sign, the
        cells separated by the column separator's sign, its closing sign."""
        form = self.table.form(item.id)
        col = self.table.form(orlimocode.COLUMN_SEP_ID).dots
        row = self.table.form(orlimocode.ROW_SEP_ID).dots
        rows = []
        for r in item.args:
            rows.append(col.join(self.part(writer, c) for c in r))
        out.append(Sign((form.open or "") + row.join(rows) + (form.close or "")))
