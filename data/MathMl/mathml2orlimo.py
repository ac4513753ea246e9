"""MathML into Orlimo documents.

    createOrlimo_File(source, target)   reads the MathML file source and writes the document
                                         target (written beside, then renamed: never half-written)
    document_of(root) -> Document        the document of a parsed XML tree
    MathConverter().items(math) -> list  one math element as markers (see below)
    write_items(document, items)         appends such markers to a document

Presentation MathML 2 and 3 is read with or without a namespace or prefix, also when `math`
stands inside other XML; `mrow`, `mstyle` and the other wrappers are passed through and
`semantics` gives its first child (or its MathML annotation).  Content MathML is read where the
program has an element for it.  Every `math` element becomes one line.

Structures become the program's elements, not flat text: mfrac the fraction (with zero line
thickness the binomial coefficient), msqrt and mroot the root, msup the power (a single operand)
or the superscript, msub the subscript, sums, products and integrals with their limits, lim with
its condition, log to a base, mtable the matrix (unfenced at the top of a formula: one line per
row), fences the brackets, mtext a text section.

Markers are handed around as a list of items: an int is a dictionary id (opening, closing and
separator ids as the document stores them), ("c", ch) a character typed in mathematics,
("t", text) a text section, and NEWLINE the end of a line.
"""
import logging
import os
import sys
import unicodedata

_here = os.path.dirname(os.path.abspath(__file__))
if _here not in sys.path:
    sys.path.append(_here)

from orlimoutilities import orlimocode, orlimodoc, elementsassociation
from orlimoutilities.orlimocode import make_id, CLOSE, SEP, SEP2
import safexml
from safexml import local_name, XmlInputError

logger = logging.getLogger("orlimo")

NEWLINE = ("n",)

# Element ids with a structural role here (ids are what documents store and never change).
POWER, SUBSCRIPT, SUPERSCRIPT, ROOT, FRACTION, BINOMIAL = 1, 2, 3, 6, 12, 159
SQUARE_ROOT = 13
PARENS, BRACKETS, BRACES, ANGLES, ABSOLUTE = 50, 51, 52, 158, 157
SUM, PRODUCT, INTEGRAL, LIMIT, LOG_BASE, LOG = 181, 183, 180, 182, 155, 153
MATRIX, COLUMN, ROW = 160, 313, 314
MINUS, PLUS, TIMES, EQUALS, COMMA, TIMES_TEN = 54, 53, 55, 57, 76, 312
DECIMAL_POINT, THOUSANDS = 58, 59
VECTOR, BAR, HAT, TILDE, DOT_ACCENT, DDOT_ACCENT = 226, 227, 228, 229, 230, 231
PRIME, DOUBLE_PRIME, TRIPLE_PRIME, DEGREES, STAR, TRANSPOSE = 60, 142, 268, 247, 273, 139
FACTORIAL, PARTIAL = 71, 187

# Characters of other programs' MathML and the elements they stand for, where the character
# is not the element's own marker (markers are found through the dictionary).
CHARACTERS = {
    "\u2212": MINUS, "\u2013": MINUS, "-": MINUS, "+": PLUS, "\u2217": TIMES, "*": TIMES,
    "\u00d7": 80, "\u22c5": 114, "\u00b7": 114, "\u2219": 114, "/": 69, "\u00f7": 69,
    "\u2215": 69, ":": 56, "\u2236": 56, "\u00b1": 113, "\u2213": 115, "\u2295": 272,
    "\u2218": 117, "!": FACTORIAL, "%": 61, "\u2030": 111, ",": COMMA, "=": EQUALS,
    "\u2260": 4, "<": 62, ">": 63, "\u2264": 64, "\u2266": 64, "\u2a7d": 64, "\u2265": 65,
    "\u2267": 65, "\u2a7e": 65, "\u2248": 67, "\u2261": 70, "\u2245": 133, "\u223c": 119,
    "~": 119, "\u221d": 235, "\u2254": 132, "\u226a": 109, "\u226b": 110, "\u2223": 296,
    "\u226e": 200, "\u226f": 201, "\u2270": 202, "\u2271": 203, "\u2249": 204, "\u2262": 206,
    "\u2224": 207, "\u2208": 122, "\u2209": 123, "\u2282": 124, "\u2286": 143, "\u2283": 152,
    "\u2287": 222, "\u2284": 209, "\u2288": 210, "\u2285": 211, "\u2289": 212, "\u222a": 129,
    "\u2229": 130, "\u2216": 208, "\\": 208, "\u2201": 238, "\u00ac": 66, "\u2227": 214,
    "\u2228": 215, "\u21d2": 131, "\u27f9": 131, "\u21d0": 216, "\u27f8": 216, "\u21d4": 134,
    "\u27fa": 134, "\u2200": 205, "\u2203": 217, "\u2204": 218, "\u2192": 297, "\u27f6": 297,
    "\u2190": 219, "\u27f5": 219, "\u2194": 220, "\u27f7": 220, "\u21a6": 221, "\u27fc": 221,
    "\u00b0": DEGREES, "\u2225": 294, "\u2226": 223, "\u22a5": 295, "\u2220": 224,
    "\u25b3": 225, "\u2206": 225, "\u2032": PRIME, "'": PRIME, "\u2033": DOUBLE_PRIME,
    "\u2034": TRIPLE_PRIME, "\u2202": PARTIAL, "\u2207": 188, "\u221e": 192, "\u2205": 193,
    "\u2300": 193, "\u2115": 194, "\u2124": 195, "\u211a": 196, "\u211d": 197, "\u2102": 198,
    "\u2026": 199, "\u22ef": 199, "\u22ee": 199, "\u03c0": 191, "\u222c": 184, "\u222d": 185,
    "\u222e": 186, "\u2211": SUM, "\u220f": PRODUCT, "\u222b": INTEGRAL, "\u221a": ROOT,
    "\u2146": 27, "\u2147": 28, "\u2148": 32, "\u2a2f": 120, "\u22c6": STAR, "\u2605": STAR, ";": 362,
    # Greek letters (the symbol forms as well as the letters).
    "\u03b1": 315, "\u03b2": 316, "\u03b3": 317, "\u03b4": 318, "\u03b5": 319, "\u03f5": 319,
    "\u03b6": 320, "\u03b7": 321, "\u03b8": 322, "\u03d1": 323, "\u03b9": 324, "\u03ba": 325,
    "\u03bb": 326, "\u03bc": 327, "\u00b5": 327, "\u03bd": 328, "\u03be": 329, "\u03bf": 330,
    "\u03c1": 331, "\u03f1": 331, "\u03c3": 332, "\u03c2": 332, "\u03c4": 333, "\u03c5": 334,
    "\u03d5": 335, "\u03c6": 336, "\u03c7": 337, "\u03c8": 338, "\u03c9": 339, "\u0393": 340,
    "\u0394": 341, "\u0398": 342, "\u039b": 343, "\u039e": 344, "\u03a0": 345, "\u03a3": 346,
    "\u03a5": 347, "\u03a6": 348, "\u03a8": 349, "\u03a9": 350,
}
# Double-struck capitals name the number sets.
DOUBLE_STRUCK = {"N": 194, "Z": 195, "Q": 196, "R": 197, "C": 198}
# Characters that only space or join and carry no mark of their own.
INVISIBLE = frozenset("\u2061\u2062\u2063\u2064\u200b\u2009\u200a\u2005\u00a0 \t\r\n")
OPENING_FENCES = {"(": PARENS, "[": BRACKETS, "{": BRACES, "\u27e8": ANGLES, "\u2329": ANGLES,
                  "\u3008": ANGLES}
CLOSING_FENCES = {")": PARENS, "]": BRACKETS, "}": BRACES, "\u27e9": ANGLES, "\u232a": ANGLES,
                  "\u3009": ANGLES}
TOGGLING_FENCES = {"|": ABSOLUTE, "\u2223": ABSOLUTE, "\u2016": ABSOLUTE}
# Accents over (or after) an operand: the element is written after it, except the vector.
OVER_ACCENTS = {"\u00af": BAR, "\u203e": BAR, "\u0304": BAR, "_": BAR, "\u2015": BAR,
                "^": HAT, "\u02c6": HAT, "\u0302": HAT, "~": TILDE, "\u02dc": TILDE,
                "\u0303": TILDE, "\u02d9": DOT_ACCENT, "\u0307": DOT_ACCENT, ".": DOT_ACCENT,
                "\u00a8": DDOT_ACCENT, "\u0308": DDOT_ACCENT, "\u2192": VECTOR,
                "\u20d7": VECTOR, "\u21c0": VECTOR}
SCRIPT_MARKS = {"\u2032": PRIME, "'": PRIME, "\u2033": DOUBLE_PRIME, "\u2034": TRIPLE_PRIME,
                "\u2218": DEGREES, "\u00b0": DEGREES, "*": STAR, "\u2217": STAR, "\u22c6": STAR}
BIG_OPERATORS = {SUM, PRODUCT, INTEGRAL}
WRAPPERS = frozenset(["math", "mrow", "mstyle", "mpadded", "merror", "mscarries", "mstack",
                      "msrow", "mlongdiv", "menclose", "mtd", "none", "maligngroup"])
SKIPPED = frozenset(["annotation", "annotation-xml", "mphantom", "mspace", "malignmark",
                     "mprescripts", "mglyph"])


_TOKEN_ROLES = ("mi", "mo", "function", "prefix", "postfix")
_tables = {}


def _association_tables():
    """What the element mapping (elements.json, the same data the export writes with) says
    about tokens, so that what Orlimo exports comes back as the same elements:
    (tokens: text -> id, scripts: text -> id, accents: text -> id)."""
    if not _tables:
        tokens, scripts, accents = {}, {}, {}
        try:
            association = elementsassociation.current()
            mappings = [association.of(i) for i in association.ids()]
        except (IOError, OSError, ValueError) as error:
            logger.warning("MathML: the element mapping cannot be read: %s", error)
            mappings = []
        for m in mappings:
            if not m.mml:
                continue
            if m.role in _TOKEN_ROLES:
                tokens.setdefault(m.mml, m.id)
            elif m.role == "script":
                scripts.setdefault(m.mml, m.id)
            elif m.role in ("accent", "vector"):
                accents.setdefault(m.mml, m.id)
        _tables.update(tokens=tokens, scripts=scripts, accents=accents)
    return _tables["tokens"], _tables["scripts"], _tables["accents"]


def _math_roots(root):
    """The outermost math elements of a tree, in document order."""
    if local_name(root) == "math":
        return [root]
    found = []
    for node in root.iter():
        if local_name(node) == "math":
            parent, nested = node.getparent(), False
            while parent is not None:
                if local_name(parent) == "math":
                    nested = True
                    break
                parent = parent.getparent()
            if not nested:
                found.append(node)
    return found


def _text(node):
    return "".join(node.itertext()) if node is not None else ""


def _children(node):
    return [c for c in node if isinstance(c.tag, str)]


class MathConverter(object):
    """Turns one math element (presentation or content MathML) into items."""

    def __init__(self, dictionary=None):
        self.dictionary = dictionary or orlimocode.current()
        self._fences = []
        self.tokens, self.script_marks, self.accents = _association_tables()

    # -- helpers -------------------------------------------------------------------------
    def known(self, id_):
        return self.dictionary.entry(id_) is not None

    def close(self, id_):
        return make_id(id_, CLOSE)

    def sep(self, id_, second=False):
        return make_id(id_, SEP2 if second else SEP)

    def char_items(self, ch):
        """What one character of a formula becomes."""
        if ch in INVISIBLE:
            return []
        id_ = self.tokens.get(ch, CHARACTERS.get(ch))
        if id_ is not None and self.known(id_):
            return self.whole(id_)
        entry = self.dictionary.char_entry(ch)
        if entry is not None:
            return self.whole(entry.id)
        return self.unknown(ch)

    def whole(self, id_):
        """An element met as a single token: a structure (a sum without limits, lim alone)
        is closed at once, so that the line stays balanced; brackets pair up elsewhere."""
        entry = self.dictionary.entry(id_)
        if (entry is not None and entry.kind == 1 and entry.structure_type != 0
                and entry.base not in (PARENS, BRACKETS, BRACES, ANGLES, ABSOLUTE)):
            return [id_, self.close(id_)]
        return [id_]

    def unknown(self, ch):
        """A character without element: typed as it is when the editor's code page has it,
        otherwise named in a short text section so that nothing is silently lost."""
        try:
            ch.encode("cp1252")
            return [("c", ch)]
        except UnicodeEncodeError:
            name = unicodedata.name(ch, "U+%04X" % ord(ch)).lower()
            logger.warning("MathML: no element for the character %s (U+%04X)", name, ord(ch))
            return [("t", name)]

    def word_items(self, word):
        """A run of characters: the dictionary element whose marker is the whole run (sin,
        log, lim, mod, <=), else character by character."""
        word = word.strip()
        if not word:
            return []
        if len(word) > 1:
            id_ = self.tokens.get(word)
            if id_ is not None and self.known(id_):
                return self.whole(id_)
            entry = self.dictionary.by_marker(word)
            if entry is not None and entry.kind in (0, 1):
                return self.whole(entry.id)
        items = []
        for ch in word:
            items.extend(self.char_items(ch))
        return items

    def is_operand(self, items):
        """True when items are one operand: one element, one number, or one structure."""
        if not items:
            return False
        if len(items) == 1:
            return True
        entries = [self.dictionary.entry(i) if isinstance(i, int) else None for i in items]
        if all(orlimocode.is_number_part(e) for e in entries):
            return True
        first = entries[0]
        if first is None or first.kind != 1:
            return False
        depth = 0
        for position, e in enumerate(entries):
            if e is None or e.base != first.base:
                continue
            if e.kind == 1:
                depth += 1
            elif e.kind == CLOSE:
                depth -= 1
                if depth == 0:
                    return position == len(items) - 1
        return False

    def grouped(self, items):
        """Items as one operand: bracketed when they are several."""
        if self.is_operand(items) or not items:
            return items
        return [PARENS] + items + [self.close(PARENS)]

    # -- presentation ----------------------------------------------------------------------
    def items(self, math):
        """The items of one math element, fences paired and the spare ones dropped."""
        self._fences = []
        if self._is_content(math):
            return ContentConverter(self).node_items(math)
        children = _children(math)
        meaningful = [c for c in children if local_name(c) not in SKIPPED]
        if len(meaningful) == 1 and local_name(meaningful[0]) in ("mrow", "mstyle"):
            # A formula that is one wrapper: look inside for a table of aligned rows.
            inner = [c for c in _children(meaningful[0]) if local_name(c) not in SKIPPED]
            if len(inner) == 1 and local_name(inner[0]) == "mtable":
                meaningful = inner
        if len(meaningful) == 1 and local_name(meaningful[0]) == "mtable":
            return self.table_lines(meaningful[0])
        return self.tidy(self.node(math))

    def tidy(self, items):
        """Drops the brackets drawn around a binomial coefficient, which has its own."""
        out = list(items)
        position = 0
        while position + 1 < len(out):
            if out[position] == PARENS and out[position + 1] == BINOMIAL:
                depth, end = 0, None
                for j in range(position + 1, len(out)):
                    if out[j] == BINOMIAL:
                        depth += 1
                    elif out[j] == self.close(BINOMIAL):
                        depth -= 1
                        if depth == 0:
                            end = j
                            break
                if end is not None and end + 1 < len(out) and out[end + 1] == self.close(PARENS):
                    del out[end + 1]
                    del out[position]
                    continue
            position += 1
        return out

    def _is_content(self, math):
        names = set(local_name(n) for n in math.iter() if n is not math)
        presentation = names & set(["mi", "mo", "mn", "mrow", "mfrac", "msup", "msub", "mtext",
                                    "msqrt", "mroot", "munderover", "mtable", "mfenced"])
        content = names & set(["apply", "ci", "cn", "csymbol", "bind", "matrix", "set",
                               "vector", "list", "interval", "lambda"])
        return bool(content) and not presentation

    def node(self, n):
        name = local_name(n)
        if not name or name in SKIPPED:
            return []
        handler = getattr(self, "p_" + name.replace("-", "_"), None)
        if handler is not None:
            return handler(n)
        if name in WRAPPERS:
            return self.sequence(_children(n))
        if name in ("apply", "ci", "cn", "csymbol", "matrix", "set", "vector", "list",
                    "interval", "bind", "piecewise"):
            return ContentConverter(self).node_items(n)
        # Unknown markup: what it holds still counts.
        return self.sequence(_children(n)) if _children(n) else self.word_items(_text(n))

    def sequence(self, nodes):
        nodes = [n for n in nodes if local_name(n) not in SKIPPED]
        items = []
        position = 0
        while position < len(nodes):
            # (matrix) and [matrix]: the matrix element carries its own brackets.
            if (position + 2 < len(nodes) and local_name(nodes[position + 1]) == "mtable"
                    and self._base_word(nodes[position]) in ("(", "[")
                    and self._base_word(nodes[position + 2]) in (")", "]")):
                items.extend(self.matrix(nodes[position + 1]))
                position += 3
                continue
            # 1.5 × 10^-3: the times-ten-to-the-power element
            if (position + 1 < len(nodes) and items
                    and self._base_word(nodes[position]) in ("\u00d7", "\u22c5", "\u00b7")
                    and local_name(nodes[position + 1]) == "msup"
                    and len(_children(nodes[position + 1])) == 2
                    and self._base_word(_children(nodes[position + 1])[0]) == "10"
                    and orlimocode.is_number_part(self.dictionary.entry(items[-1])
                                                  if isinstance(items[-1], int) else None)):
                items += [TIMES_TEN] + self.node(_children(nodes[position + 1])[1])
                position += 2
                continue
            items.extend(self.node(nodes[position]))
            position += 1
        return items

    def p_semantics(self, n):
        children = _children(n)
        if children and local_name(children[0]) not in ("annotation", "annotation-xml"):
            return self.node(children[0])
        for c in children:
            if local_name(c) == "annotation-xml" and "mathml" in (c.get("encoding") or "").lower():
                return self.sequence(_children(c))
        return []

    def p_maction(self, n):
        children = _children(n)
        try:
            chosen = int(n.get("selection", "1")) - 1
        except ValueError:
            chosen = 0
        return self.node(children[chosen]) if 0 <= chosen < len(children) else []

    def p_mi(self, n):
        text = _text(n).strip()
        if not text:
            return []
        variant = n.get("mathvariant") or ""
        if variant == "double-struck" and text in DOUBLE_STRUCK:
            return [DOUBLE_STRUCK[text]]
        if len(text) > 1:
            return self.word_items(text)
        return self.char_items(text)

    def p_mn(self, n):
        text = _text(n).strip()
        items = []
        for position, ch in enumerate(text):
            if ch in ",\u2019":
                # 1,000 marks thousands; 3,14 is a decimal comma
                rest = text[position + 1:]
                digits = len(rest) - len(rest.lstrip("0123456789"))
                items.append(THOUSANDS if digits in (0, 3) else DECIMAL_POINT)
                continue
            if ch == ".":
                items.append(DECIMAL_POINT)
                continue
            items.extend(self.char_items(ch))
        return items

    def p_mo(self, n):
        text = _text(n).strip()
        if not text or all(ch in INVISIBLE for ch in text):
            return []
        if text in OPENING_FENCES:
            self._fences.append(text)
            return [OPENING_FENCES[text]]
        if text in CLOSING_FENCES:
            if self._fences:
                self._fences.pop()
            return [self.close(CLOSING_FENCES[text])]
        if text in TOGGLING_FENCES:
            id_ = TOGGLING_FENCES[text]
            if self._fences and self._fences[-1] == text and n.get("form") != "prefix":
                self._fences.pop()
                return [self.close(id_)]
            if n.get("form") == "infix" or (text == "\u2223" and not self._starts_group(n)):
                return self.char_items(text)
            self._fences.append(text)
            return [id_]
        id_ = self.tokens.get(text, CHARACTERS.get(text))
        if id_ is not None and self.known(id_):
            return self.whole(id_)
        return self.word_items(text)

    def _starts_group(self, n):
        return n.getprevious() is None or n.get("fence") == "true"

    def p_mtext(self, n):
        text = " ".join(_text(n).replace("\u00a0", " ").split())
        return [("t", text)] if text else []

    p_ms = p_mtext

    def p_mfrac(self, n):
        parts = _children(n)
        if len(parts) != 2:
            return self.sequence(parts)
        thickness = (n.get("linethickness") or "").strip().lower()
        kind = BINOMIAL if thickness in ("0", "0pt", "0em", "0px", "0.0", "0ex") else FRACTION
        return ([kind] + self.node(parts[0]) + [self.sep(kind)] + self.node(parts[1])
                + [self.close(kind)])

    def p_msqrt(self, n):
        radicand = self.sequence(_children(n))
        # sqrt before one operand, the root with its extent marked around anything longer
        if self.is_operand(radicand) and self.known(SQUARE_ROOT):
            return [SQUARE_ROOT] + radicand
        return [ROOT] + radicand + [self.close(ROOT)]

    def p_mroot(self, n):
        parts = _children(n)
        if len(parts) != 2:
            return self.p_msqrt(n)
        return ([ROOT] + self.node(parts[1]) + [self.sep(ROOT)] + self.node(parts[0])
                + [self.close(ROOT)])

    def _base_word(self, base):
        if local_name(base) in ("mi", "mo", "mn") and not _children(base):
            return _text(base).strip()
        children = [c for c in _children(base) if local_name(c) not in SKIPPED]
        if local_name(base) in ("mrow", "mstyle") and len(children) == 1:
            return self._base_word(children[0])
        return None

    def base_items(self, base):
        items = self.node(base)
        if len(items) > 1 and not self.is_operand(items):
            # A closing fence carried by the script (MathJax writes (a+b)^2 that way) or a
            # run of several operands, which the script must take as one.
            if not (isinstance(items[-1], int) and orlimocode.kind_of(items[-1]) == CLOSE
                    and not self.is_operand(items[:1])):
                return self.grouped(items)
        return items

    def superscript(self, exponent):
        """The raised part after its base: a mark (prime, degree), the power for one operand,
        otherwise the superscript structure."""
        word = self._base_word(exponent)
        mark = self.script_marks.get(word, SCRIPT_MARKS.get(word))
        # A raised T is the transpose when written as an operator, a power of T otherwise.
        if mark is not None and (word != "T" or self._token_name(exponent) == "mo"):
            return [mark]
        if word and all(ch in "\u2032'" for ch in word):
            return [PRIME] * len(word)
        items = self.node(exponent)
        if self.is_operand(items) and not self._is_structure(items):
            return [POWER] + items
        return [SUPERSCRIPT] + items + [self.close(SUPERSCRIPT)]

    def _token_name(self, node):
        while local_name(node) in ("mrow", "mstyle") and len(_children(node)) == 1:
            node = _children(node)[0]
        return local_name(node)

    def _is_structure(self, items):
        first = items[0] if items else None
        entry = self.dictionary.entry(first) if isinstance(first, int) else None
        return entry is not None and entry.kind == 1 and len(items) > 1

    def subscript(self, items):
        return [SUBSCRIPT] + items + [self.close(SUBSCRIPT)]

    def limits(self, operator, lower, upper):
        """A sum, product or integral with its limits, or lim with its condition."""
        if operator == LIMIT:
            items = [LIMIT] + (lower or [])
            if upper:
                items += [SUPERSCRIPT] + upper + [self.close(SUPERSCRIPT)]
            return items + [self.close(LIMIT)]
        items = [operator] + (lower or [])
        if upper is not None:
            items += [self.sep(operator)] + upper
        return items + [self.close(operator)]

    def _operator_of(self, base):
        word = self._base_word(base)
        if word is None:
            return None
        id_ = CHARACTERS.get(word)
        if id_ in BIG_OPERATORS:
            return id_
        entry = self.dictionary.by_marker(word)
        if entry is not None and entry.id in (SUM, PRODUCT, INTEGRAL, LIMIT, LOG):
            return entry.id
        return None

    def scripts(self, base, lower, upper):
        """msub, msup, msubsup, munder, mover and munderover alike."""
        operator = self._operator_of(base)
        if operator in BIG_OPERATORS or operator == LIMIT:
            return self.limits(operator,
                               self.node(lower) if lower is not None else None,
                               self.node(upper) if upper is not None else None)
        if operator == LOG and lower is not None:
            items = [LOG_BASE] + self.node(lower) + [self.close(LOG_BASE)]
            return items + (self.superscript(upper) if upper is not None else [])
        items = self.base_items(base)
        if lower is not None:
            items += self.subscript(self.node(lower))
        if upper is not None:
            items += self.superscript(upper)
        return items

    def p_msup(self, n):
        parts = _children(n)
        return self.scripts(parts[0], None, parts[1]) if len(parts) == 2 else self.sequence(parts)

    def p_msub(self, n):
        parts = _children(n)
        return self.scripts(parts[0], parts[1], None) if len(parts) == 2 else self.sequence(parts)

    def p_msubsup(self, n):
        parts = _children(n)
        return self.scripts(*parts) if len(parts) == 3 else self.sequence(parts)

    def p_munder(self, n):
        parts = _children(n)
        if len(parts) != 2:
            return self.sequence(parts)
        return self.scripts(parts[0], parts[1], None)

    def p_mover(self, n):
        parts = _children(n)
        if len(parts) != 2:
            return self.sequence(parts)
        accent = self._base_word(parts[1])
        id_ = self.accents.get(accent, OVER_ACCENTS.get(accent))
        if id_ is not None and self._operator_of(parts[0]) is None:
            operand = self.grouped(self.node(parts[0]))
            return [id_] + operand if id_ == VECTOR else operand + [id_]
        return self.scripts(parts[0], None, parts[1])

    def p_munderover(self, n):
        parts = _children(n)
        return self.scripts(*parts) if len(parts) == 3 else self.sequence(parts)

    def p_mmultiscripts(self, n):
        parts = _children(n)
        if not parts:
            return []
        items = self.base_items(parts[0])
        scripts = []
        for p in parts[1:]:
            if local_name(p) == "mprescripts":
                break
            scripts.append(p)
        for position in range(0, len(scripts) - 1, 2):
            lower, upper = scripts[position], scripts[position + 1]
            if local_name(lower) != "none":
                items += self.subscript(self.node(lower))
            if local_name(upper) != "none":
                items += self.superscript(upper)
        return items

    def p_mfenced(self, n):
        opening = n.get("open", "(")
        closing = n.get("close", ")")
        separators = "".join((n.get("separators") if n.get("separators") is not None
                              else ",").split())
        children = _children(n)
        if len(children) == 1 and local_name(children[0]) == "mtable" and opening in "([":
            return self.matrix(children[0])
        items = self.fence(opening, True)
        for position, child in enumerate(children):
            if position and separators:
                items += self.word_items(separators[min(position - 1, len(separators) - 1)])
            items += self.node(child)
        return items + self.fence(closing, False)

    def fence(self, text, opening):
        text = text.strip()
        if not text:
            return []
        if opening and text in OPENING_FENCES:
            return [OPENING_FENCES[text]]
        if not opening and text in CLOSING_FENCES:
            return [self.close(CLOSING_FENCES[text])]
        if text in TOGGLING_FENCES:
            id_ = TOGGLING_FENCES[text]
            return [id_] if opening else [self.close(id_)]
        return self.word_items(text)

    def _cells(self, table):
        rows = []
        for row in _children(table):
            name = local_name(row)
            if name not in ("mtr", "mlabeledtr"):
                continue
            cells = [c for c in _children(row) if local_name(c) == "mtd"]
            if name == "mlabeledtr" and cells:
                cells = cells[1:]
            rows.append(cells)
        return rows

    def matrix(self, table):
        items = [MATRIX]
        for r, row in enumerate(self._cells(table)):
            if r:
                items.append(ROW)
            for c, cell in enumerate(row):
                if c:
                    items.append(COLUMN)
                items += self.node(cell)
        return items + [self.close(MATRIX)]

    p_mtable = matrix

    def table_lines(self, table):
        """A table that is the whole formula lays out rows of equations: one line per row."""
        items = []
        for r, row in enumerate(self._cells(table)):
            if r:
                items.append(NEWLINE)
            for cell in row:
                items += self.node(cell)
        return items


class ContentConverter(object):
    """Content MathML: operators applied to arguments, written in the program's linear code."""

    # Precedence of what an operator makes; an argument of lower precedence gets brackets.
    RELATION, LOGIC, SUM_, PRODUCT_, UNARY, POWER_, ATOM = 1, 2, 3, 4, 5, 6, 9

    RELATIONS = {"eq": EQUALS, "neq": 4, "lt": 62, "gt": 63, "leq": 64, "geq": 65,
                 "approx": 67, "equivalent": 70, "in": 122, "notin": 123, "subset": 143,
                 "prsubset": 124, "notsubset": 210, "notprsubset": 209, "implies": 131,
                 "factorof": 296, "tendsto": 297}
    LOGIC_OPERATORS = {"and": 214, "or": 215, "union": 129, "intersect": 130, "setdiff": 208,
             "compose": 117}
    FUNCTIONS = {"sin": 144, "cos": 145, "tan": 146, "cot": 147, "sec": 149, "csc": 148,
                 "arcsin": 151, "arccos": 150, "arctan": 269, "arccot": 173, "arcsec": 289,
                 "arccsc": 290, "sinh": 298, "cosh": 300, "tanh": 302, "sech": 304,
                 "csch": 306, "coth": 308, "arcsinh": 299, "arccosh": 301, "arctanh": 303,
                 "arcsech": 305, "arccsch": 307, "arccoth": 309, "log": LOG, "ln": 154,
                 "exp": 162, "floor": 156, "ceiling": 161, "max": 164, "min": 165, "gcd": 168,
                 "lcm": 169, "arg": 177, "real": 178, "imaginary": 179, "not": 66,
                 "forall": 205, "exists": 217}
    CONSTANTS = {"pi": 191, "infinity": 192, "emptyset": 193, "naturalnumbers": 194,
                 "integers": 195, "rationals": 196, "reals": 197, "complexes": 198}
    QUALIFIERS = frozenset(["bvar", "lowlimit", "uplimit", "interval", "condition", "degree",
                            "logbase", "domainofapplication", "momentabout"])

    def __init__(self, presentation):
        self.p = presentation

    def node_items(self, n):
        return self.expr(n)[0]

    def expr(self, n):
        """(items, precedence) of one content node."""
        name = local_name(n)
        if name in ("math", "semantics"):
            children = [c for c in _children(n) if local_name(c) not in
                        ("annotation", "annotation-xml")]
            parts = [self.expr(c)[0] for c in children]
            items = []
            for position, part in enumerate(parts):
                items += ([NEWLINE] if position else []) + part
            return items, self.ATOM
        if name == "cn":
            return self.number(n)
        if name == "csymbol":
            mapping = self.mapped("csymbol:" + _text(n).strip())
            if mapping is not None and mapping.role in ("mi", "mo", "mn"):
                return [mapping.id], self.ATOM
        if name in ("ci", "csymbol"):
            return self.p.p_mi(n), self.ATOM
        if name in self.CONSTANTS:
            return [self.CONSTANTS[name]], self.ATOM
        if name == "exponentiale":
            return self.p.char_items("e"), self.ATOM
        if name == "imaginaryi":
            return self.p.char_items("i"), self.ATOM
        if name in ("true", "false"):
            return [("t", name)], self.ATOM
        if name in ("apply", "bind"):
            return self.apply(n)
        if name in ("matrix",):
            return self.matrix(n), self.ATOM
        if name in ("vector", "list", "set"):
            fence = {"vector": PARENS, "list": BRACKETS, "set": BRACES}[name]
            return self.fenced(fence, [self.expr(c)[0] for c in _children(n)]), self.ATOM
        if name == "interval":
            closure = n.get("closure", "closed")
            ends = [self.expr(c)[0] for c in _children(n)]
            opening = [BRACKETS] if closure in ("closed", "closed-open") else [PARENS]
            closing = ([self.p.close(BRACKETS)] if closure in ("closed", "open-closed")
                       else [self.p.close(PARENS)])
            return opening + self.joined(ends, COMMA) + closing, self.ATOM
        if name == "piecewise":
            items = [BRACES]
            for position, piece in enumerate(_children(n)):
                parts = [self.expr(c)[0] for c in _children(piece)]
                items += ([362] if position else []) + (parts[0] if parts else [])
                if len(parts) > 1:
                    items += [COMMA] + parts[1]
            return items, self.ATOM
        return self.p.node(n), self.ATOM

    def number(self, n):
        kind = n.get("type", "real")
        parts = [n.text or ""] + [s.tail or "" for s in n if local_name(s) == "sep"]
        digits = [self.digits(p) for p in parts]
        if kind == "rational" and len(digits) == 2:
            return [FRACTION] + digits[0] + [self.p.sep(FRACTION)] + digits[1] + \
                [self.p.close(FRACTION)], self.ATOM
        if kind == "e-notation" and len(digits) == 2:
            return digits[0] + [TIMES_TEN] + digits[1], self.PRODUCT_
        if kind == "complex-cartesian" and len(digits) == 2:
            return digits[0] + [PLUS] + digits[1] + self.p.char_items("i"), self.SUM_
        items = digits[0]
        return items, (self.UNARY if items[:1] == [MINUS] else self.ATOM)

    def digits(self, text):
        text = text.strip()
        items = []
        if text.startswith("-"):
            items.append(MINUS)
            text = text[1:]
        for ch in text:
            items += [DECIMAL_POINT] if ch == "." else self.p.char_items(ch)
        return items

    def starts_operand(self, items):
        """True when items start with a letter or a bracketing structure, which follow a
        factor without a sign (2x, ab^2, 3(x+1)); a number or a function needs the sign."""
        entry = self.p.dictionary.entry(items[0]) if items and isinstance(items[0], int) \
            else None
        if entry is None:
            return False
        if entry.category == 0:
            return not orlimocode.is_number_part(entry)
        return entry.kind == 1 and entry.base in (PARENS, BRACKETS, ABSOLUTE, FRACTION,
                                                  BINOMIAL, ROOT)

    def wrap(self, part, need):
        items, precedence = part
        if precedence < need:
            return [PARENS] + items + [self.p.close(PARENS)]
        return items

    def joined(self, parts, separator):
        items = []
        for position, part in enumerate(parts):
            items += ([separator] if position else []) + part
        return items

    def fenced(self, fence, parts):
        return [fence] + self.joined(parts, COMMA) + [self.p.close(fence)]

    def matrix(self, n):
        items = [MATRIX]
        for r, row in enumerate(c for c in _children(n) if local_name(c) == "matrixrow"):
            if r:
                items.append(ROW)
            for c, cell in enumerate(_children(row)):
                items += ([COLUMN] if c else []) + self.expr(cell)[0]
        return items + [self.p.close(MATRIX)]

    def qualifier(self, n, name):
        for c in _children(n):
            if local_name(c) == name:
                inner = _children(c)
                return inner[0] if inner else None
        return None

    def apply(self, n):
        children = _children(n)
        if not children:
            return [], self.ATOM
        head, rest = children[0], children[1:]
        op = local_name(head)
        args = [c for c in rest if local_name(c) not in self.QUALIFIERS]
        parts = [self.expr(a) for a in args]
        if op == "plus":
            items = []
            for position, part in enumerate(parts):
                if position and part[0][:1] == [MINUS] and part[1] >= self.UNARY:
                    items += part[0]
                else:
                    items += ([PLUS] if position else []) + self.wrap(part, self.SUM_)
            return items, self.SUM_
        if op == "minus":
            if len(parts) == 1:
                return [MINUS] + self.wrap(parts[0], self.POWER_), self.UNARY
            return (self.wrap(parts[0], self.SUM_) + [MINUS] + self.wrap(parts[1], self.PRODUCT_),
                    self.SUM_)
        if op == "times":
            items = []
            for position, part in enumerate(parts):
                # 4ac, not 4*a*c: a letter after a number or a letter is multiplied unwritten
                implicit = position and parts[position - 1][1] >= self.POWER_ and \
                    self.starts_operand(part[0])
                items += ([] if not position or implicit else [TIMES]) + \
                    self.wrap(part, self.PRODUCT_)
            return items, self.PRODUCT_
        if op == "divide" and len(parts) == 2:
            return [FRACTION] + parts[0][0] + [self.p.sep(FRACTION)] + parts[1][0] + \
                [self.p.close(FRACTION)], self.ATOM
        if op == "power" and len(parts) == 2:
            exponent = parts[1][0]
            base = self.wrap(parts[0], self.POWER_ + 1)
            if self.p.is_operand(exponent) and not self.p._is_structure(exponent):
                return base + [POWER] + exponent, self.POWER_
            return base + [SUPERSCRIPT] + exponent + [self.p.close(SUPERSCRIPT)], self.POWER_
        if op == "root" and parts:
            degree = self.qualifier(n, "degree")
            items = [ROOT]
            if degree is not None:
                items += self.expr(degree)[0] + [self.p.sep(ROOT)]
            return items + parts[0][0] + [self.p.close(ROOT)], self.ATOM
        if op == "abs" and parts:
            return [ABSOLUTE] + parts[0][0] + [self.p.close(ABSOLUTE)], self.ATOM
        if op == "factorial" and parts:
            return self.wrap(parts[0], self.ATOM) + [FACTORIAL], self.POWER_
        if op == "transpose" and parts:
            return self.wrap(parts[0], self.ATOM) + [TRANSPOSE], self.POWER_
        if op == "conjugate" and parts:
            return self.wrap(parts[0], self.ATOM) + [STAR], self.POWER_
        if op in self.RELATIONS:
            return self.joined([self.wrap(p, self.LOGIC) for p in parts],
                               self.RELATIONS[op]), self.RELATION
        if op in self.LOGIC_OPERATORS:
            return self.joined([self.wrap(p, self.SUM_) for p in parts],
                               self.LOGIC_OPERATORS[op]), self.LOGIC
        if op in ("sum", "product", "int"):
            return self.big(n, {"sum": SUM, "product": PRODUCT, "int": INTEGRAL}[op], parts)
        if op == "limit":
            bvar = self.qualifier(n, "bvar")
            low = self.qualifier(n, "lowlimit")
            condition = self.qualifier(n, "condition")
            if condition is not None:
                below = self.expr(condition)[0]
            elif bvar is not None and low is not None:
                below = self.expr(bvar)[0] + [297] + self.expr(low)[0]
            else:
                below = []
            body = self.wrap(parts[0], self.PRODUCT_) if parts else []
            return [LIMIT] + below + [self.p.close(LIMIT)] + body, self.PRODUCT_
        if op in ("diff", "partialdiff"):
            d = self.p.char_items("d") if op == "diff" else [PARTIAL]
            bvars = [c for c in rest if local_name(c) == "bvar"]
            below = []
            for b in bvars:
                inner = [c for c in _children(b) if local_name(c) != "degree"]
                below += d + (self.expr(inner[0])[0] if inner else [])
            body = self.wrap(parts[0], self.ATOM) if parts else []
            return [FRACTION] + d + [self.p.sep(FRACTION)] + below + \
                [self.p.close(FRACTION)] + body, self.PRODUCT_
        if op == "log" and self.qualifier(n, "logbase") is not None:
            base = self.expr(self.qualifier(n, "logbase"))[0]
            body = self.wrap(parts[0], self.ATOM) if parts else []
            return [LOG_BASE] + base + [self.p.close(LOG_BASE)] + body, self.PRODUCT_
        if op in self.FUNCTIONS:
            function = [self.FUNCTIONS[op]]
            if len(parts) == 1 and parts[0][1] == self.ATOM and op not in ("floor", "ceiling"):
                return function + parts[0][0], self.PRODUCT_
            return function + self.fenced(PARENS, [p[0] for p in parts]), self.PRODUCT_
        mapping = self.mapped("csymbol:" + _text(head).strip() if op == "csymbol" else op)
        if mapping is not None and parts:
            written = self.by_role(mapping, parts)
            if written is not None:
                return written
        # A function of the document's own (ci or csymbol) or an operator we have no
        # element for: its name, then its arguments in brackets.
        name_items = self.expr(head)[0] if op in ("ci", "csymbol", "apply") else \
            self.p.word_items(op)
        return name_items + self.fenced(PARENS, [p[0] for p in parts]), self.ATOM

    def mapped(self, content):
        """The element the mapping writes as this content operator or symbol (csymbol:NAME
        for the program's own), or None."""
        try:
            found = elementsassociation.current().by_content(content)
        except (IOError, OSError, ValueError):
            return None
        found = [m for m in found if self.p.known(m.id)]
        return min(found, key=lambda m: m.id) if found else None

    def by_role(self, mapping, parts):
        """An applied operator written as its element is written (None: not by its role)."""
        i, role, close = mapping.id, mapping.role, self.p.close(mapping.id)
        if role == "mo" and len(parts) >= 2:
            return self.joined([self.wrap(p, self.PRODUCT_) for p in parts], i), self.SUM_
        if role in ("fraction", "binomial") and len(parts) == 2:
            return [i] + parts[0][0] + [self.p.sep(i)] + parts[1][0] + [close], self.ATOM
        if role in ("subscript", "superscript") and len(parts) == 2:
            return self.wrap(parts[0], self.ATOM) + [i] + parts[1][0] + [close], self.ATOM
        if role in ("postfix", "script", "accent") and len(parts) == 1:
            return self.wrap(parts[0], self.ATOM) + [i], self.POWER_
        if role in ("prefix", "function", "vector") and len(parts) == 1:
            return [i] + self.wrap(parts[0], self.ATOM), self.PRODUCT_
        if role == "fence":
            return [i] + self.joined([p[0] for p in parts], COMMA) + [close], self.ATOM
        return None

    def big(self, n, operator, parts):
        bvar = self.qualifier(n, "bvar")
        low = self.qualifier(n, "lowlimit")
        up = self.qualifier(n, "uplimit")
        interval = self.qualifier(n, "interval")
        for c in _children(n):
            if local_name(c) == "interval":
                bounds = [self.expr(b)[0] for b in _children(c)]
                if len(bounds) == 2:
                    low_items, up_items = bounds
                    break
        else:
            low_items = self.expr(low)[0] if low is not None else None
            up_items = self.expr(up)[0] if up is not None else None
        condition = self.qualifier(n, "condition")
        variable = self.expr(bvar)[0] if bvar is not None else []
        if operator != INTEGRAL and variable and low_items is not None:
            low_items = variable + [EQUALS] + low_items
        if condition is not None and low_items is None:
            low_items = self.expr(condition)[0]
        items = self.p.limits(operator, low_items or [], up_items)
        body = self.wrap(parts[0], self.PRODUCT_) if parts else []
        items += body
        if operator == INTEGRAL and variable:
            items += self.p.char_items("d") + variable
        return items, self.SUM_


def write_items(document, items):
    """Appends items to a document (a line for each NEWLINE)."""
    for item in items:
        if item is NEWLINE or item == NEWLINE:
            document.add_line()
        elif isinstance(item, int):
            if document.add_id(item) is None:
                entry = document.dictionary.entry(item)
                logger.warning("MathML: the dictionary has no element %d%s", item,
                               " (%s)" % entry.name if entry else "")
        elif item[0] == "c":
            document.type_math(item[1])
        elif item[0] == "t":
            document.open_text()
            document.add_text_chars(item[1])
            document.close_text()


def document_of(root, dictionary=None):
    """The document of the math elements in a parsed tree, one line each."""
    maths = _math_roots(root)
    if not maths:
        raise XmlInputError("the file holds no MathML (no math element)")
    document = orlimodoc.Document(dictionary)
    converter = MathConverter(document.dictionary)
    for position, math in enumerate(maths):
        if position:
            document.add_line()
        write_items(document, converter.items(math))
    document.finish()
    return document


def createOrlimo_File(source, target):
    """Reads the MathML file source and writes its document to target.  Raises XmlInputError
    (a ValueError) when source is not MathML; target is then left as it was."""
    root = safexml.read(source, fragments=True)
    document = document_of(root)
    document.save(target)
    return True
