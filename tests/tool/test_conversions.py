"""orlimo-tool mathml, xhtml, latex and import: the editor's conversions through the Python
modules of the program folder, as a user runs them on files."""
import shutil
from pathlib import Path

import pytest
from lxml import etree

MATHML_NS = "http://www.w3.org/1998/Math/MathML"
FRACTION = "<math xmlns='%s'><mfrac><mi>a</mi><mi>b</mi></mfrac></math>" % MATHML_NS
LONG_TEXT = " ".join("word%03d" % i for i in range(60))
PAGE = ("<?xml version='1.0' encoding='UTF-8'?>\n<html xmlns='http://www.w3.org/1999/xhtml'>"
        "<head><title>t</title></head><body><h1>Title</h1><p>%s</p>"
        "<p><math xmlns='%s'><msqrt><mi>x</mi></msqrt></math></p></body></html>" % (LONG_TEXT, MATHML_NS))


@pytest.fixture
def folder(shipped, tool_path):
    """The shipped program folder with the Python folders the build laid out and compiled."""
    for name in ("MathMl", "XHTML", "Python"):
        shutil.copytree(tool_path.parent / name, shipped / name)
    return shipped


@pytest.fixture
def tool(run, folder):
    def run_tool(*args):
        return run("--program-dir", folder, *args)
    return run_tool


def write(path, text):
    path.write_text(text, encoding="utf-8")
    return path


def lines_of(tool, document):
    done = tool("text", document)
    assert done.code == 0, done.stderr
    return done.stdout.decode("utf-8").splitlines()


def test_an_imported_formula_converts_to_every_form(tool, tmp_path):
    document = tmp_path / "fraction.orlimo"
    done = tool("import", write(tmp_path / "fraction.mml", FRACTION), document)
    assert done.code == 0, done.stderr
    assert len(lines_of(tool, document)) == 1

    presentation = tool("mathml", document)
    assert presentation.code == 0, presentation.stderr
    math = etree.fromstring(presentation.stdout.decode("utf-8").strip().encode("utf-8"))
    assert math.tag == "{%s}math" % MATHML_NS
    assert [e.text for e in math.iter("{%s}mi" % MATHML_NS)] == ["a", "b"]
    assert math.find(".//{%s}mfrac" % MATHML_NS) is not None

    content = tool("mathml", "--content", document)
    assert content.code == 0 and b"<divide" in content.stdout

    latex = tool("latex", document)
    assert latex.code == 0 and b"\\begin{document}" in latex.stdout and b"\\frac{a}{b}" in latex.stdout

    page = tool("xhtml", document)
    assert page.code == 0
    root = etree.fromstring(page.stdout)
    assert root.find(".//{%s}math" % MATHML_NS) is not None


def test_an_xhtml_page_imports_wrapped_at_the_width_given(tool, tmp_path):
    source = write(tmp_path / "page.xhtml", PAGE)
    widths = {}
    for width in ("20", "150"):
        document = tmp_path / ("page%s.orlimo" % width)
        done = tool("import", "--width", width, source, document)
        assert done.code == 0, done.stderr
        widths[width] = max(len(line) for line in lines_of(tool, document))
    assert widths["20"] <= 20 < widths["150"] <= 150
    # The default width is the setting's.
    done = tool("import", source, tmp_path / "default.orlimo")
    assert done.code == 0
    assert max(len(line) for line in lines_of(tool, tmp_path / "default.orlimo")) <= 40


@pytest.mark.parametrize("name, text", [
    ("broken.mml", "<math><mfrac><mi>a</mi>"),
    ("prose.mml", "just some words"),
    ("broken.xhtml", "<html><body><p>unclosed</body>"),
])
def test_a_file_that_does_not_convert_leaves_no_document(tool, tmp_path, name, text):
    document = tmp_path / "out.orlimo"
    done = tool("import", write(tmp_path / name, text), document)
    assert done.code == 1
    assert b"conversion failed" in done.stderr
    assert not document.exists()
    assert list(tmp_path.glob("*.part")) == []


@pytest.mark.parametrize("args", [
    ("import", "a.txt", "b.orlimo"),
    ("import", "--width", "151", "a.mml", "b.orlimo"),
    ("import", "a.mml"),
    ("mathml", "--presentation", "a.orlimo"),
])
def test_wrong_command_lines_are_usage_errors(tool, tmp_path, args):
    write(tmp_path / "a.mml", FRACTION)
    done = tool(*[str(tmp_path / a) if a.startswith("a.") else a for a in args])
    assert done.code == 2


def test_a_document_without_mathematics_has_no_mathml(tool, tmp_path):
    page = write(tmp_path / "prose.xhtml", PAGE.replace("<p><math", "<!--").replace("</math></p>", "-->"))
    document = tmp_path / "prose.orlimo"
    assert tool("import", page, document).code == 0
    done = tool("mathml", document)
    assert done.code == 1 and done.stdout == b""


def test_a_missing_file_is_said(tool, tmp_path):
    done = tool("mathml", tmp_path / "none.orlimo")
    assert done.code == 1 and b"none.orlimo" in done.stderr


def test_without_the_python_folders_the_tool_says_what_is_missing(run, shipped, tmp_path):
    document = tmp_path / "a.orlimo"
    write(document, "<orlimo/>")
    done = run("--program-dir", shipped, "mathml", document)
    assert done.code == 3 and b"Python" in done.stderr
