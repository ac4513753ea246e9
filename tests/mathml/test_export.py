"""Documents exported as presentation and content MathML, XHTML and LaTeX: the structure a
reader expects for real formulas, and output that any XML reader or LaTeX accepts."""
import xml.etree.ElementTree as ET

import pytest

from conftest import MATHML, fixture, maths, shape
from orlimoutilities import orlimocode, orlimodoc, elementsassociation
import orlimo2latex
import orlimo2mathml
import tree2mathml

FORMULAS = str(fixture("export/formulas.orlimo"))
TITLES = str(fixture("export/titles.orlimo"))

# The lines of formulas.orlimo, as presentation MathML.
PRESENTATION = [
    ("quadratic formula", "mrow(mi:x mo:= mfrac(mrow(mo:− mi:b mo:± msqrt(mrow(msup(mi:b mn:2) "
     "mo:− mn:4 mo:\u2062 mi:a mo:⋅ mi:c))) mrow(mn:2 mo:\u2062 mi:a)))"),
    ("binomial theorem", "mrow(msup(mrow(mo:( mrow(mi:a mo:+ mi:b) mo:)) mi:n) mo:= "
     "munderover(mo:∑ mrow(mi:k mo:= mn:0) mi:n) mrow(mo:( mfrac(mi:n mi:k) mo:)) "
     "mo:\u2062 msup(mi:a mrow(mi:n mo:− mi:k)) mo:\u2062 msup(mi:b mi:k))"),
    ("definite integral", "mrow(msubsup(mo:∫ mn:0 mn:1) msup(mi:x mn:2) mo:\u2062 mi:d "
     "mo:\u2062 mi:x mo:= mfrac(mn:1 mn:3))"),
    ("limit", "mrow(munder(mi:lim mrow(mi:x mo:→ mn:0)) mfrac(mrow(mi:sin mo:\u2061 mi:x) mi:x) "
     "mo:= mn:1)"),
    ("2x3 matrix", "mrow(mi:A mo:= mrow(mo:( mtable(mtr(mtd(mn:1) mtd(mn:2) mtd(mn:3)) "
     "mtr(mtd(mn:4) mtd(mn:5) mtd(mn:6))) mo:)))"),
    ("nested roots and fractions", "mrow(mroot(mrow(mn:1 mo:+ msqrt(mrow(mn:1 mo:+ "
     "mfrac(mn:1 mi:x)))) mn:3) mo:= mfrac(mn:1 mrow(mn:1 mo:+ mfrac(mn:1 mi:x))))"),
]

CONTENT = {
    1: "apply(eq apply(power apply(plus ci:a ci:b) ci:n) apply(sum bvar(ci:k) lowlimit(cn:0) "
       "uplimit(ci:n) apply(times apply(csymbol:binomial ci:n ci:k) apply(power ci:a "
       "apply(minus ci:n ci:k)) apply(power ci:b ci:k))))",
    2: "apply(eq apply(int bvar(ci:x) lowlimit(cn:0) uplimit(cn:1) apply(power ci:x cn:2)) "
       "apply(divide cn:1 cn:3))",
    3: "apply(eq apply(limit bvar(ci:x) lowlimit(cn:0) apply(divide apply(sin ci:x) ci:x)) cn:1)",
    4: "apply(eq ci:A matrix(matrixrow(cn:1 cn:2 cn:3) matrixrow(cn:4 cn:5 cn:6)))",
}

LATEX = [
    "x=\\frac{-b\\pm\\sqrt{b^{2}-4a\\cdot c}}{2a}",
    "\\left( a+b \\right)^{n}=\\sum_{k=0}^{n}\\binom{n}{k}a^{n-k}b^{k}",
    "\\int_{0}^{1}x^{2}dx=\\frac{1}{3}",
    "\\lim_{x\\to 0}\\frac{\\sin x}{x}=1",
    "A=\\begin{pmatrix}1 & 2 & 3 \\\\ 4 & 5 & 6\\end{pmatrix}",
    "\\sqrt[3]{1+\\sqrt{1+\\frac{1}{x}}}=\\frac{1}{1+\\frac{1}{x}}",
]


def test_real_formulas_as_presentation_mathml():
    found = maths(orlimo2mathml.createMml(FORMULAS, True))
    assert len(found) == len(PRESENTATION)       # one <math> per expression
    for math, (name, expected) in zip(found, PRESENTATION):
        assert math.tag == MATHML + "math", name
        assert len(math) == 1 and shape(math[0]) == expected, name


def test_real_formulas_as_content_mathml():
    found = maths(orlimo2mathml.createMml(FORMULAS, False))
    assert len(found) == len(PRESENTATION)
    for index, expected in CONTENT.items():
        assert shape(found[index][0]) == expected


def test_real_formulas_as_latex():
    document = orlimodoc.load(FORMULAS)
    assert [orlimo2latex.latex(line) for line in document.lines] == LATEX


def test_scripts_functions_and_signs(typed):
    cases = [
        ("sin^^2`x", "mrow(msup(mi:sin mn:2) mo:\u2061 mi:x)", "\\sin^{2}x",
         "apply(power apply(sin ci:x) cn:2)"),
        ("x_i´^^2`", "msubsup(mi:x mi:i mn:2)", "x_{i}^{2}", None),
        ("x^^2`^^3`", "msup(msup(mi:x mn:2) mn:3)", "{x^{2}}^{3}", None),
        ("-b±c", None, None, "apply(csymbol:plusminus apply(minus ci:b) ci:c)"),
        ("a-b-c", None, None, "apply(minus apply(minus ci:a ci:b) ci:c)"),
        ("sin x/2", None, None, "apply(sin apply(divide ci:x cn:2))"),
        ("f''", "msup(mi:f mo:″)", "f''", None),
        # Products written without a sign are marked; a bracket after a letter is not.
        ("2(x)3sin x", "mrow(mn:2 mo:\u2062 mrow(mo:( mi:x mo:)) mo:\u2062 mn:3 mo:\u2062 "
         "mi:sin mo:\u2061 mi:x)", None, None),
        ("f(x)", "mrow(mi:f mrow(mo:( mi:x mo:)))", None, None),
        ("logb 2§ 8", "mrow(msub(mi:log mn:2) mo:\u2061 mn:8)", "\\log_{2}8",
         "apply(log logbase(cn:2) cn:8)"),
        ("|‹1{id:313}2{id:314}3{id:313}4›¦", None,
         "\\begin{vmatrix}1 & 2 \\\\ 3 & 4\\end{vmatrix}", None),
    ]
    for text, presentation, latex, content in cases:
        line = orlimodoc.load(str(typed(text))).lines[0]
        if presentation:
            assert shape(tree2mathml.presentation(line)) == presentation, text
        if latex:
            assert orlimo2latex.latex(line) == latex, text
        if content:
            assert shape(tree2mathml.content(line)) == content, text


def test_a_block_of_lines_is_one_table_and_prose_gives_no_mathml(typed):
    path = typed("{id:363}x+1\ny=2{id:-2}{end}")
    found = maths(orlimo2mathml.createMml(str(path), True))
    assert [shape(m[0]) for m in found] == [
        "mtable(mtr(mtd(mrow(mi:x mo:+ mn:1))) mtr(mtd(mrow(mi:y mo:= mn:2))))"]
    assert orlimo2mathml.createMml(str(typed("{id:-3}only words{id:-4}")), True) == ""


def test_xhtml_page_holds_titles_paragraphs_and_plain_mathml():
    page = orlimo2mathml.createXhtml(TITLES)
    assert "script" not in page.lower() and "mathjax" not in page.lower()
    root = ET.fromstring(page.encode("utf-8"))
    h = "{http://www.w3.org/1999/xhtml}"
    body = root.find(h + "body")
    assert root.find(h + "head/" + h + "title").text == "Quadratic equations"
    assert [c.tag[len(h):] for c in body] == ["h1", "p", "p", "h2", "p"]
    h1, prose, formula, h2, two = list(body)
    assert h1.text == "Quadratic equations" and h2.text == "Limits & <angles>"
    assert prose.text == "The equation " and prose[0].tail == " has the roots"
    assert [m.get("display") for m in prose] == ["inline"]
    assert [m.get("display") for m in formula] == ["block"]
    assert shape(formula[0][0]) == PRESENTATION[0][1]
    # Two expressions of one line: two formulas, apart.
    assert two.text == "Two expressions:" and len(two) == 2 and two[0].tail == " "
    assert all(m.tag == MATHML + "math" for p in body for m in p)


def test_latex_document_has_sections_paragraphs_and_math_modes(typed):
    text = orlimo2latex.createLatex(TITLES)
    assert text.startswith("\\documentclass{article}") and text.endswith("\\end{document}\n")
    body = text[text.index("\\begin{document}"):]
    assert "\\section{Quadratic equations}" in body
    assert "\\subsection{Limits \\& \\textless{}angles\\textgreater{}}" in body
    assert "The equation \\( ax^{2}+bx+c=0 \\) has the roots" in body
    assert "\\[ " + LATEX[0] + " \\]" in body
    assert "\\( e^{0}=1 \\)" in body
    # Copying one expression gives its LaTeX alone; more, the body of a document.
    assert orlimo2latex.latexOf(str(typed("#1÷2¤"))) == "\\frac{1}{2}"
    assert orlimo2latex.latexOf(FORMULAS).startswith("\\[ " + LATEX[0] + " \\]\n\n\\[ ")


def _sample_line(entry):
    """A short line using every marker of the element between simple operands."""
    doc = orlimodoc.Document()
    markers = [m for m in orlimocode.markers_of(entry.id) if m is not None]
    doc.type_math("x")
    for index, marker in enumerate(markers):
        if index:
            doc.type_math("y" if index == 1 else "z")
        doc.add_element(orlimodoc.Element(marker.id, entry=marker))
    doc.type_math("2")
    return doc.lines[0]


@pytest.mark.parametrize("entry", orlimocode.elements(), ids=lambda e: e.name)
def test_every_element_exports_well_formed_mathml_and_latex(entry):
    line = _sample_line(entry)
    mapping = elementsassociation.of(entry.id)
    for form in (True, False):
        text = ET.tostring(tree2mathml.math(line, form), encoding="unicode")
        ET.fromstring(text)
        if form and mapping.mml and mapping.role not in ("mn",):
            assert mapping.mml in text, entry.name
    latex = orlimo2latex.latex(line)
    assert latex and _braces_balance(latex), (entry.name, latex)


def _braces_balance(latex):
    depth = 0
    for token in latex.replace("\\\\", "").replace("\\{", "").replace("\\}", ""):
        depth += {"{": 1, "}": -1}.get(token, 0)
        if depth < 0:
            return False
    return depth == 0
