"""Documents to LaTeX, from the same written structure as the MathML.

    createLatex(path) -> str       a whole LaTeX document (article): titles as \\section ..
                                   \\paragraph, prose as paragraphs, mathematics in \\( \\)
                                   within prose and \\[ \\] on a line of its own, a block of
                                   several lines as an align* environment
    latexOf(path) -> str           for copying: the LaTeX of one expression alone without
                                   delimiters; anything more as the body of the document
    latex(elements) -> str         the LaTeX of a row of elements (math mode)
"""
import re

from orlimoutilities import orlimodoc, orlimotree, orlimocode_interface

_SECTIONS = {1: "section", 2: "subsection", 3: "subsubsection", 4: "paragraph"}
_MATRIX_ENVIRONMENTS = {50: "pmatrix", 51: "bmatrix", 52: "Bmatrix", 157: "vmatrix"}
_TEXT_ESCAPES = {"\\": "\\textbackslash{}", "{": "\\{", "}": "\\}", "$": "\\$", "&": "\\&",
                 "#": "\\#", "^": "\\^{}", "_": "\\_", "%": "\\%", "~": "\\~{}",
                 "<": "\\textless{}", ">": "\\textgreater{}", "\u00a0": "~"}
_CONTROL_WORD_END = re.compile(r"\\[A-Za-z]+$")


def escape_text(text):
    return "".join(_TEXT_ESCAPES.get(ch, ch) for ch in text)


def _mapping(element):
    return orlimocode_interface.describe(element)


def _join(pieces):
    out = ""
    for piece in pieces:
        if out and piece and _CONTROL_WORD_END.search(out) and (piece[0].isalnum()):
            out += " "
        out += piece
    return out


class _Piece(object):
    """A written part of a row and the scripts already on it."""
    __slots__ = ("text", "sup", "sub")

    def __init__(self, text):
        self.text, self.sup, self.sub = text, False, False


class _Writer(orlimotree.RowWalker):
    def row(self, items):
        return _join(p.text for p in self.walk(items))

    def pieces(self, items):
        return self.walk(items)

    def _script(self, out, mark, argument):
        """Puts ^{..} or _{..} on the last piece; a second script of the same kind goes on
        the whole (braced) so that LaTeX never sees a double script."""
        if not out:
            out.append(_Piece("{}"))
        last = out[-1]
        if (mark == "^" and last.sup) or (mark == "_" and last.sub):
            last.text, last.sup, last.sub = "{" + last.text + "}", False, False
        last.text += mark + "{" + argument + "}"
        if mark == "^":
            last.sup = True
        else:
            last.sub = True

    def _next(self, items, i):
        pieces, after = self.operand_after(items, i, unwrap=True)
        return _join(p.text for p in pieces), after

    def number(self, item, out):
        out.append(_Piece("".join(_mapping(e).latex or e.marker for e in item.elements)))

    def text(self, item, out):
        out.append(_Piece("\\text{" + escape_text(item.text) + "}"))

    def matrix(self, item, out):
        out.append(_Piece(self.environment(item, "pmatrix")))

    def atom(self, items, i, out):
        e = items[i].element
        m = _mapping(e)
        role = m.role
        latex = m.latex if m.latex is not None else e.marker
        if role in ("script", "postfix") and latex.startswith("^"):
            braced = latex.startswith("^{") and latex.endswith("}")
            self._script(out, "^", latex[2:-1] if braced else latex[1:])
        elif role == "script":
            if out:
                out[-1].text += latex
            else:
                out.append(_Piece("{}" + latex))
        elif role == "accent":
            base = out.pop().text if out else ""
            out.append(_Piece(latex + "{" + base + "}"))
        elif role in ("vector", "sqrt"):
            operand, after = self._next(items, i)
            out.append(_Piece(latex + "{" + operand + "}"))
            return after
        elif role == "power":
            operand, after = self._next(items, i)
            self._script(out, "^", operand)
            return after
        elif role == "timesten":
            operand, after = self._next(items, i)
            out.append(_Piece("\\times 10^{" + operand + "}"))
            return after
        elif role == "separator":
            out.append(_Piece({313: ",", 314: ";", 362: ";"}.get(e.base, latex)))
        elif e.entry is not None and e.marker == "" and not latex:
            pass
        else:
            out.append(_Piece(latex))
        return i + 1

    def structure(self, item, out):
        m = _mapping(item.element)
        role = m.role
        args = [self.row(a) for a in item.args]
        first = args[0] if args else ""
        second = args[1] if len(args) > 1 else ""
        if role == "fence":
            inner = item.args[0] if item.args else []
            environment = _MATRIX_ENVIRONMENTS.get(item.element.base)
            if len(inner) == 1 and inner[0].kind == "matrix" and environment:
                out.append(_Piece(self.environment(inner[0], environment)))
            else:
                out.append(_Piece(m.latex_open + " " + first + " " + m.latex_close))
        elif role == "fraction":
            out.append(_Piece("\\frac{" + first + "}{" + second + "}"))
        elif role == "root":
            if len(args) >= 2:
                out.append(_Piece("\\sqrt[" + first + "]{" + second + "}"))
            else:
                out.append(_Piece("\\sqrt{" + first + "}"))
        elif role == "binomial":
            out.append(_Piece("\\binom{" + first + "}{" + second + "}"))
        elif role == "superscript":
            self._script(out, "^", first)
        elif role == "subscript":
            self._script(out, "_", first)
        elif role == "logbase":
            out.append(_Piece("\\log_{" + first + "}"))
        elif role == "limit":
            out.append(_Piece("\\lim_{" + first + "}"))
        elif role == "bigop":
            text = m.latex
            if first:
                text += "_{" + first + "}"
            if second:
                text += "^{" + second + "}"
            out.append(_Piece(text))
        elif role == "text":
            out.append(_Piece("\\text{" + escape_text(
                "".join(x.text for a in item.args for x in a if x.kind == "text")) + "}"))
        elif role == "block":
            out.extend(self.pieces([x for a in item.args for x in a]))
        else:
            parts = [item.markers[0].marker]
            for marker, arg in zip(item.markers[1:], args):
                parts += [arg, marker.marker]
            out.append(_Piece(" ".join(parts)))

    def environment(self, item, environment):
        rows = [" & ".join(self.row(cell) for cell in row) for row in item.args]
        return "\\begin{%s}%s\\end{%s}" % (environment, " \\\\ ".join(rows), environment)


def latex(elements):
    return _Writer().row(orlimotree.items(elements))


def _block(lines):
    rows = [latex(line) for line in lines if line]
    return "\\begin{align*}\n" + " \\\\\n".join("&" + r for r in rows) + "\n\\end{align*}"


def _paragraph(paragraph):
    level = paragraph.title_level
    math_only = all(kind != "text" or not value.strip() for kind, value in paragraph.pieces)
    parts = []
    for kind, value in paragraph.pieces:
        if parts and kind != "text" and parts[-1].endswith("\\)"):
            parts.append(" ")    # two expressions side by side stay apart
        if kind == "text":
            parts.append(escape_text(value))
        elif kind == "block":
            parts.append("\n" + _block(value) + "\n")
        elif math_only and not level:
            parts.append("\\[ " + latex(value) + " \\]")
        else:
            parts.append("\\( " + latex(value) + " \\)")
    body = (" " if math_only else "").join(parts).strip()
    if 1 <= level <= 4:
        return "\\%s{%s}" % (_SECTIONS[level], body)
    return body


def body_of(document):
    return "\n\n".join(_paragraph(p) for p in orlimotree.paragraphs(document)) + "\n"


def latex_of_document(document):
    return ("\\documentclass{article}\n\\usepackage[utf8]{inputenc}\n"
            "\\usepackage{amsmath,amssymb}\n\\begin{document}\n\n"
            + body_of(document) + "\n\\end{document}\n")


def createLatex(path):
    return latex_of_document(orlimodoc.load(path))


def latexOf(path):
    document = orlimodoc.load(path)
    paragraphs = orlimotree.paragraphs(document)
    if len(paragraphs) == 1 and len(paragraphs[0].pieces) == 1 \
            and paragraphs[0].pieces[0][0] == "math" and not paragraphs[0].title_level:
        return latex(paragraphs[0].pieces[0][1])
    return body_of(document)
