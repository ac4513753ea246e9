"""A line of mathematics analysed as the calculator analyses it (compared with the editor's
own parser through orlimo-tool), and the written structure the MathML is built from."""
import pytest

from orlimoutilities import orlimodoc, orlimotree

LINES = [
    "2+3*4", "a-b*c-d", "a-b", "-x", "x-", "=5", "2x", "2(x+1)", "sin x/2", "sin(x)/2",
    "a=b=c", "2*x*y", "1’000.5", "x+-y", "-a-b+c", "a<=b+c-d=e", "#1÷2¤+2x^^2`",
    "sum i=1ªnº a_i´", "int a£b¥ f(x)dx", "lim x->0¯ f(x)", "logb 2§ 8", "rootx¿",
    "root3¡x¿", "|x-1¦", "(a)(b)", "x!+y'", "~a+~b", "«some text»", "2 3", "#1÷", "#1¤",
    "()", "3+",
]


@pytest.mark.parametrize("text", LINES)
def test_analysis_is_the_editors(tool, typed, text):
    line = orlimodoc.load(str(typed(text))).lines[0]
    editor = tool("tree", "--", text, check=False)
    try:
        mine = orlimotree.tree_text(orlimotree.parse(line)) + "\n"
    except orlimotree.ParseError:
        assert editor.startswith("error"), editor
    else:
        assert mine == editor


def test_written_structure_of_nested_markers(typed):
    line = orlimodoc.load(str(typed("#1+#a÷b¤÷sqrt x¤‹1{id:313}2{id:314}3{id:313}4›x_i´"))).lines[0]
    items = orlimotree.items(line)
    assert [i.kind for i in items] == ["struct", "matrix", "atom", "struct"]
    fraction = items[0]
    assert [[x.kind for x in arg] for arg in fraction.args] == [["number", "atom", "struct"],
                                                                ["atom", "atom"]]
    assert [[len(cell) for cell in row] for row in items[1].args] == [[1, 1], [1, 1]]
    # A closing marker without its opening marker stays a marker of its own.
    stray = orlimodoc.load(str(typed("a÷b¤"))).lines[0]
    assert [i.kind for i in orlimotree.items(stray)] == ["atom", "atom", "atom", "atom"]


def test_expressions_and_paragraphs(tool, typed):
    doc = orlimodoc.load(str(typed("a+b   c;d\n{id:-3}prose{id:-4}x\n\n{id:363}y\nz{id:-2}{end}\nw")))
    assert [[e.marker for e in x] for x in orlimotree.expressions(doc.lines[0])] == [
        ["a", "+", "b"], ["c"], ["d"]]
    paragraphs = orlimotree.paragraphs(doc)
    assert [[kind for kind, _ in p.pieces] for p in paragraphs] == [
        ["math", "math", "math"], ["text", "math"], ["block"], ["math"]]
    block = paragraphs[2].pieces[0][1]
    assert [[e.marker for e in line] for line in block] == [["y"], ["z"]]
