"""MathML and XHTML written by other programs come in as documents with the program's elements;
hostile files end in an error and read nothing but themselves."""
import io
import os
import subprocess
import sys
import types
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
DATA = Path(os.environ.get("ORLIMO_DATA_DIR") or ROOT / "data")
FIXTURES = Path(os.environ.get("ORLIMO_FIXTURES_DIR") or ROOT / "tests" / "fixtures") / "mathml"

for folder in ("Python/Lib", "MathMl", "MathMl/orlimoutilities", "MathMl/utilities", "XHTML"):
    if str(DATA / folder) not in sys.path:
        sys.path.append(str(DATA / folder))

from orlimoutilities import orlimocode, orlimodoc  # noqa: E402

orlimocode.load(str(DATA) + "//orlimocode.xml")

import mathml2orlimo  # noqa: E402
import safexml  # noqa: E402

# Each file of the corpus and the lines its import must give, as the editor writes them.
CORPUS = {
    "mathjax/absolute.mml": ["|x¦>=0"],
    "mathjax/accents.mml": ['x"-+"vv=f\'(x)'],
    "mathjax/aligned.mml": ["x+y=2", "x-y=0"],
    "mathjax/binomial.mml": ["(a+b)^n=sumk=0ªnº©n®k™a^^n-k`b^k"],
    "mathjax/decimal.mml": ["~p~~3.14"],
    "mathjax/greek.mml": ["~a+~b<=cos~q"],
    "mathjax/integral.mml": ["int0£1¥x^2dx=#1÷3¤"],
    "mathjax/limit.mml": ["limx->0¯#sinx÷x¤=1"],
    "mathjax/log_base.mml": ["logb2§8=3"],
    "mathjax/matrix.mml": ["A=‹1•2•3¶4•5•6›"],
    "mathjax/nested_roots.mml": ["root1+root3¡x¿¿"],
    "mathjax/product.mml": ["prodi=1†n‡i=n!"],
    "mathjax/quadratic.mml": ["x=#-b±rootb^2-4ac¿÷2a¤"],
    "mathjax/sets.mml": ["A$uB$<=C,x$e$R"],
    "mathjax/subsup.mml": ["x_i´^2+y_n+1´"],
    "mathjax/text.mml": ["«if»x>0"],
    "other/content-calculus.mml": ["sumk=1ªnºk=int0£n¥sinxdx"],
    "other/content.mml": ["x=#-b+rootb^2-4ac¿÷2a¤"],
    "other/docbook-inline.xml": ["a<b", "|x¦>=0"],
    "other/mathml2-doctype.mml": ["f(x)=2~ax-root3¡x¿"],
    "other/mathml3-scripts.mml": ["int0£~p¥sintdt+©n®2™+‹1•0¶0•1›+T_i´^j+y\"h"],
    "other/semantics-annotation.mml": ["limn->@8¯(1+#1÷n¤)^n=e"],
    "other/word-prefixed.xml": ["#a+b÷c_1´¤¬=rootx^2+1¿"],
}


def lines_of(path):
    document = orlimodoc.load(str(path))
    return [document.line_text(i) for i in range(len(document.lines))]


def tool_lines(path):
    tool = os.environ.get("ORLIMO_TOOL")
    if not tool:
        return None
    done = subprocess.run([tool, "text", str(path)], capture_output=True, check=True)
    return done.stdout.decode("utf-8").splitlines()


def test_every_corpus_file_has_its_expected_lines():
    files = sorted(str(p.relative_to(FIXTURES)) for p in FIXTURES.glob("*/*")
                   if p.suffix in (".mml", ".xml"))
    assert files == sorted(CORPUS)


@pytest.mark.parametrize("name", sorted(CORPUS))
def test_foreign_mathml_imports_to_the_expected_elements(name, tmp_path):
    target = tmp_path / "imported.orlimo"
    mathml2orlimo.createOrlimo_File(str(FIXTURES / name), str(target))
    assert lines_of(target) == CORPUS[name]
    # The editor reads the written file to the same lines.
    assert tool_lines(target) in (None, CORPUS[name])


def test_structures_are_elements_not_characters(tmp_path):
    target = tmp_path / "q.orlimo"
    mathml2orlimo.createOrlimo_File(str(FIXTURES / "mathjax/quadratic.mml"), str(target))
    ids = [e.id for e in orlimodoc.load(str(target)).lines[0]]
    fraction, root = [12, 0x3000C, 0x2000C], [6, 0x20006]
    assert [i for i in ids if i & 0xFFFF in (12, 6)] == fraction[:1] + root + fraction[1:]
    assert 113 in ids and 1 in ids          # plus or minus, the power
    assert all(i > 0 for i in ids)          # nothing left as a plain character


@pytest.mark.parametrize("text, message", [
    (b"", "empty"),
    (b"this is not XML at all", "not well-formed"),
    (b"<html><body><p>no formula</p></body></html>", "no MathML"),
    (b"<math><mi>x</mi>", "not well-formed"),
])
def test_a_file_that_is_not_mathml_fails_and_leaves_the_target_alone(text, message, tmp_path):
    source, target = tmp_path / "in.mml", tmp_path / "out.orlimo"
    source.write_bytes(text)
    target.write_text("earlier")
    with pytest.raises(ValueError, match=message):
        mathml2orlimo.createOrlimo_File(str(source), str(target))
    assert target.read_text() == "earlier"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["in.mml", "out.orlimo"]


def test_a_missing_source_fails_clearly(tmp_path):
    with pytest.raises(ValueError, match="cannot be read"):
        mathml2orlimo.createOrlimo_File(str(tmp_path / "none.mml"), str(tmp_path / "out"))


SECRET = "secret-3f9a"
LAUGHS = ('<!DOCTYPE %s [<!ENTITY l0 "ha">' + "".join(
    '<!ENTITY l%d "%s">' % (i, ("&l%d;" % (i - 1)) * 10) for i in range(1, 10)) + "]>")


def hostile(kind, tmp_path, root):
    """A file whose entity points at a secret file beside it, or the billion laughs."""
    secret = tmp_path / "secret.txt"
    secret.write_text(SECRET)
    if kind == "file":
        return ('<!DOCTYPE %s [<!ENTITY x SYSTEM "%s">]>' % (root, secret.as_uri()), "&x;")
    if kind == "dtd":
        return ('<!DOCTYPE %s SYSTEM "%s">' % (root, secret.as_uri()), "x")
    if kind == "parameter":
        return ('<!DOCTYPE %s [<!ENTITY %% p SYSTEM "%s"> %%p;]>' % (root, secret.as_uri()), "x")
    return (LAUGHS % root, "&l9;")


@pytest.mark.parametrize("kind", ["file", "dtd", "parameter", "laughs"])
def test_hostile_mathml_ends_in_an_error_and_reads_nothing_else(kind, tmp_path):
    doctype, body = hostile(kind, tmp_path, "math")
    source, target = tmp_path / "h.mml", tmp_path / "h.orlimo"
    source.write_text('<?xml version="1.0"?>\n%s\n<math><mi>y</mi><mtext>%s</mtext></math>'
                      % (doctype, body))
    try:
        mathml2orlimo.createOrlimo_File(str(source), str(target))
    except ValueError:
        assert not target.exists()
    else:
        assert SECRET not in target.read_text(encoding="utf-8")
        assert kind != "laughs"


# -- the XHTML import as the program runs it -------------------------------------------------
PRELUDE = r'''import os
import lxml.etree
import logging
import StringIO

logger = logging.getLogger("orlimo")
logger.setLevel(logging.INFO)
LOG_HANDLER = logging.StreamHandler(StringIO.StringIO())
LOG_HANDLER.setFormatter(logging.Formatter("%(levelname)s: %(message)s"))
logger.addHandler(LOG_HANDLER)

class DTDResolver(lxml.etree.Resolver):
    def __init__(self, dtd_path):
        lxml.etree.Resolver.__init__(self)
        self.dtd_path = dtd_path
    def resolve(self, url, id_, context):
        if id_:
            local_dtd = os.path.abspath(os.path.join(self.dtd_path, os.path.basename(url)))
            if os.path.isfile(local_dtd):
                return self.resolve_filename(local_dtd, context)
        return None

def clean_xhtml(root):
    stack = [root]
    while stack:
        e = stack.pop(0)
        if isinstance(e.tag, str) and e.tag.startswith("{"):
            e.tag = e.tag.split("}")[1]
        stack.extend(e[:])

import orlimo_
import parser_
'''

IMPORT = '''import lxml.html
xhtml_parser = lxml.html.XHTMLParser(load_dtd=True, no_network=False)
xhtml_parser.resolvers.add(DTDResolver("{dtd}"))
root = lxml.etree.parse("{source}", xhtml_parser).getroot()
clean_xhtml(root)
xhtml_parser = parser_.XHTML_Parser()
elements_block = xhtml_parser.parse(root.find("body"))
elements_block.reorganize()
elements_block.wrap({width})
document = orlimo_.Document(elements_block)
document.collapse()
orlimo_.write(document, "{target}")
'''


@pytest.fixture
def program():
    """Runs texts as the program does: one shared namespace, the conversion and XHTML
    preludes first."""
    try:
        import StringIO  # noqa: F401
    except ImportError:     # the compatibility module is the program's; stand in for it
        sys.modules["StringIO"] = types.SimpleNamespace(StringIO=io.StringIO)
    namespace = {"__name__": "__main__"}
    conversion = 'from orlimoutilities import *\norlimocode.load("%s//orlimocode.xml")\n'
    exec(compile(conversion % str(DATA).replace("\\", "/"), "conversion", "exec"), namespace)
    exec(compile(PRELUDE, "prelude", "exec"), namespace)

    def run(source, target, width=40):
        text = IMPORT.format(dtd=str(DATA / "XHTML" / "dtd" / "mathml2").replace("\\", "/") + "/",
                             source=str(source).replace("\\", "/"),
                             target=str(target).replace("\\", "/"), width=width)
        try:
            exec(compile(text, "import", "exec"), namespace)
        finally:
            log = eval("LOG_HANDLER.stream.getvalue()", namespace)
            exec("stream = LOG_HANDLER.stream\nstream.seek(0)\nstream.truncate(0)\n", namespace)
        return log.splitlines()
    yield run
    namespace["logger"].removeHandler(namespace["LOG_HANDLER"])


def test_xhtml_page_imports_as_titles_prose_and_formulas(program, tmp_path):
    target = tmp_path / "lesson.orlimo"
    log = program(FIXTURES / "xhtml" / "lesson.xhtml", target)
    assert lines_of(target) == [
        "«Circles»",
        "«The area of a circle of radius »r« is »",
        "~pr^2«.»",
        "«Exercise»",
        "«Solve»",
        "#x÷2¤<=3",
    ]
    document = orlimodoc.load(str(target))
    assert [document.title_level(i, 1) for i in range(len(document.lines))] == \
        [1, 0, None, 2, 0, None]
    assert log == ["WARNING: an image without text (alt) is left out: circle.png"]
    assert tool_lines(target) in (None, lines_of(target))


@pytest.mark.parametrize("width", [12, 20, 150])
def test_wrap_breaks_prose_at_blanks_and_never_a_formula(program, tmp_path, width):
    source, target = tmp_path / "w.xhtml", tmp_path / "w.orlimo"
    words = "one two three four five six seven eight nine ten"
    source.write_text('<html xmlns="http://www.w3.org/1999/xhtml"><body><p>%s '
                      '<math xmlns="http://www.w3.org/1998/Math/MathML"><mfrac><mi>a</mi>'
                      '<mi>b</mi></mfrac><mo>+</mo><mn>12345</mn></math> end</p></body></html>'
                      % words)
    program(source, target, width)
    lines = lines_of(target)
    assert "".join(lines).replace("«", "").replace("»", "").replace(" ", "") == \
        (words + "#a÷b¤+12345end").replace(" ", "")
    assert all(len(line) <= width for line in lines)
    assert sum("#a÷b¤+12345" in line for line in lines) == 1
    assert len(lines) == 1 if width == 150 else len(lines) > 2


@pytest.mark.parametrize("kind", ["file", "dtd", "parameter", "laughs"])
def test_hostile_xhtml_ends_in_an_error_and_reads_nothing_else(program, kind, tmp_path):
    doctype, body = hostile(kind, tmp_path, "html")
    source, target = tmp_path / "h.xhtml", tmp_path / "h.orlimo"
    source.write_text('<?xml version="1.0"?>\n%s\n<html xmlns="http://www.w3.org/1999/xhtml">'
                      '<body><p>%s</p></body></html>' % (doctype, body))
    try:
        log = program(source, target)
    except Exception:
        assert not target.exists()
    else:
        assert kind in ("dtd", "parameter")    # the DOCTYPE is not followed: nothing to read
        assert SECRET not in target.read_text(encoding="utf-8") and SECRET not in "".join(log)


def test_a_file_that_is_not_xhtml_fails_before_writing(program, tmp_path):
    target = tmp_path / "out.orlimo"
    with pytest.raises(ValueError, match="no body"):
        program(FIXTURES / "mathjax" / "quadratic.mml", target)
    assert not target.exists()


# -- round trips through the export -------------------------------------------------------
ROUND_TRIPS = [
    "x=#-b±rootb^2-4ac¿÷2a¤",
    "(a+b)^n=sumk=0ªnº©n®k™a^^n-k`b^k",
    "int0£1¥x^2dx=#1÷3¤",
    "limx->0¯#sinx÷x¤=1",
    "root1+#1÷root3¡x¿¤¿",
    "logb2§8=3",
    "x_i´^2+~a~~3.14",
]


def typed(text, tmp_path):
    tool = os.environ.get("ORLIMO_TOOL")
    if not tool:
        pytest.skip("needs orlimo-tool (run through ctest)")
    path = tmp_path / "typed.orlimo"
    done = subprocess.run([tool, "type", "--format", "xml", text],
                          capture_output=True, check=True)
    path.write_bytes(done.stdout)
    return path


@pytest.mark.parametrize("text", ROUND_TRIPS)
def test_document_to_presentation_mathml_and_back(text, tmp_path):
    orlimo2mathml = pytest.importorskip("orlimo2mathml")
    source = typed(text, tmp_path)
    mml = tmp_path / "x.mml"
    mml.write_text(orlimo2mathml.createMml(str(source), True), encoding="utf-8")
    back = tmp_path / "back.orlimo"
    mathml2orlimo.createOrlimo_File(str(mml), str(back))
    assert [[e.id for e in line] for line in orlimodoc.load(str(back)).lines] == \
        [[e.id for e in line] for line in orlimodoc.load(str(source)).lines]


def test_matrix_round_trip(tmp_path):
    orlimo2mathml = pytest.importorskip("orlimo2mathml")
    document = orlimodoc.Document()
    mathml2orlimo.write_items(document, [160, 11, 313, 15, 313, 16, 314, 17, 313, 18, 313, 19,
                                         0x200A0])
    source, mml, back = tmp_path / "m.orlimo", tmp_path / "m.mml", tmp_path / "b.orlimo"
    document.save(str(source))
    mml.write_text(orlimo2mathml.createMml(str(source), True), encoding="utf-8")
    mathml2orlimo.createOrlimo_File(str(mml), str(back))
    assert lines_of(back) == ["‹1•2•3¶4•5•6›"]


def test_exported_xhtml_imports_to_the_same_lines(program, tmp_path):
    orlimo2mathml = pytest.importorskip("orlimo2mathml")
    document = orlimodoc.Document()
    document.open_text(1)
    document.add_text_chars("Circles")
    document.close_text()
    document.add_line()
    document.open_text()
    document.add_text_chars("The area is ")
    document.close_text()
    mathml2orlimo.write_items(document, [191, 41, 1, 15])
    document.open_text()
    document.add_text_chars(".")
    document.close_text()
    document.add_line()
    mathml2orlimo.write_items(document, [12, 47, 0x3000C, 15, 0x2000C, 64, 16])
    source, page, back = tmp_path / "s.orlimo", tmp_path / "p.xhtml", tmp_path / "b.orlimo"
    document.save(str(source))
    page.write_text(orlimo2mathml.createXhtml(str(source)), encoding="utf-8")
    assert program(page, back, 150) == []
    assert lines_of(back) == ["«Circles»", "«The area is »~pr^2«.»", "#x÷2¤<=3"]
    assert orlimodoc.load(str(back)).title_level(0, 1) == 1


def element_in_context(entry, role):
    """A short formula in which the element stands as it is used, or None."""
    i, x, y = entry.id, 47, 48
    close, sep = orlimocode.make_id(i, 2), orlimocode.make_id(i, 3)
    return {
        "mi": [i], "mn": [x, 53, i], "mo": [x, i, y], "function": [i, x], "prefix": [i, x],
        "vector": [i, x], "postfix": [x, i], "script": [x, i], "accent": [x, i],
        "fence": [i, x, close], "fraction": [i, x, sep, y, close],
        "binomial": [i, x, sep, y, close], "root": [i, 16, sep, x, close], "sqrt": [i, x],
        "power": [x, i, 15], "superscript": [x, i, 37, 53, 11, close],
        "subscript": [x, i, 37, 53, 11, close], "bigop": [i, 24, sep, 25, close, x],
        "limit": [i, x, 297, 10, close, x], "logbase": [i, 15, close, 21],
        "timesten": [11, i, 18], "matrix": [i, 11, 313, 15, 314, 16, 313, 17, close],
    }.get(role)


def test_every_element_comes_back_from_its_presentation_mathml(tmp_path):
    orlimo2mathml = pytest.importorskip("orlimo2mathml")
    from orlimoutilities import elementsassociation
    association = elementsassociation.current()
    written = {}
    for m in (association.of(i) for i in association.ids()):
        if m.mml:
            written.setdefault(m.mml, set()).add(m.id)
    # One line per element, exported and imported at once: one formula per line each way.
    cases, document = [], orlimodoc.Document()
    for entry in orlimocode.elements():
        mapping = association.of(entry.id)
        items = element_in_context(entry, mapping.role) if mapping else None
        if items is None:
            continue    # separators, text and block: in the tests above
        if cases:
            document.add_line()
        mathml2orlimo.write_items(document, items)
        cases.append((entry, mapping, items))
    source, mml, back = tmp_path / "e.orlimo", tmp_path / "e.mml", tmp_path / "b.orlimo"
    document.save(str(source))
    mml.write_text(orlimo2mathml.createMml(str(source), True), encoding="utf-8")
    mathml2orlimo.createOrlimo_File(str(mml), str(back))
    lines = orlimodoc.load(str(back)).lines
    assert len(lines) == len(cases)
    wrong = []
    for (entry, mapping, items), line in zip(cases, lines):
        ids = [e.id for e in line]
        # Elements the export writes alike can only come back as one of them.
        alike = written.get(mapping.mml, {entry.id})
        if not any(ids == [j if k == entry.id else k for k in items] for j in alike):
            wrong.append((entry.id, entry.name, ids))
    assert wrong == []


@pytest.mark.parametrize("text, back", [(t, t) for t in ROUND_TRIPS] + [
    ("2x+3y-z=0", "2x+3y-z=0"),
    ("|x-1¦<=2", "|x-1¦<=2"),
    ("n!>=2^n", "n!>=2^n"),
    # a product of two functions keeps its sign: without it the first would take the rest
    ("sin(x+y)=sinxcosy+cosxsiny", "sin(x+y)=sinx*cosy+cosx*siny"),
])
def test_document_to_content_mathml_and_back(text, back, tmp_path):
    orlimo2mathml = pytest.importorskip("orlimo2mathml")
    source = typed(text, tmp_path)
    mml, target = tmp_path / "c.mml", tmp_path / "c.orlimo"
    mml.write_text(orlimo2mathml.createMml(str(source), False), encoding="utf-8")
    mathml2orlimo.createOrlimo_File(str(mml), str(target))
    assert lines_of(target) == [back]


def test_hand_written_page_with_entities_and_no_doctype(program, tmp_path):
    target = tmp_path / "notes.orlimo"
    assert program(FIXTURES / "xhtml" / "notes.xhtml", target) == []
    assert lines_of(target) == [
        "«Rules of powers»",
        "«1. Multiply: »a^m*a^n",
        "«2. Divide & conquer»",
        "«angle | »~q",
        "x$e$N",
    ]
    assert orlimodoc.load(str(target)).title_level(0, 1) == 3


@pytest.mark.parametrize("mathml, line", [
    ("<mo>∑</mo><mi>a</mi>", "sumºa"),                         # no limits: still closed
    ("<mi>lim</mi><mi>f</mi>", "lim¯f"),
    ("<mover><mo>∫</mo><mi>b</mi></mover><mi>f</mi>", "int£b¥f"),
    ("<mo>[</mo><mn>0</mn><mo>,</mo><mn>1</mn><mo>)</mo>", "[0,1)"),
    ("<mn>1,000.5</mn><mo>+</mo><mn>3,14</mn>", "1’000.5+3.14"),
    ("<mn>2.5</mn><mo>×</mo><msup><mn>10</mn><mrow><mo>−</mo><mn>3</mn></mrow></msup>",
     "2.5€-3"),
    ("<mi>x</mi><mo>⊗</mo><mi>y</mi>", "x«circled times»y"),  # named, not lost
    ("<msup><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mn>2</mn></msup>", "(a+b)^2"),
    ("<msup><mi>A</mi><mo>T</mo></msup><mo>+</mo><msup><mi>T</mi><mi>T</mi></msup>",
     "A@T+T^T"),
])
def test_odd_formulas(mathml, line, tmp_path):
    source, target = tmp_path / "o.mml", tmp_path / "o.orlimo"
    source.write_text('<math xmlns="http://www.w3.org/1998/Math/MathML">%s</math>' % mathml,
                      encoding="utf-8")
    mathml2orlimo.createOrlimo_File(str(source), str(target))
    assert lines_of(target) == [line]


def test_page_layout_becomes_lines(program, tmp_path):
    source, target = tmp_path / "l.xhtml", tmp_path / "l.orlimo"
    math = '<math xmlns="http://www.w3.org/1998/Math/MathML"%s><mi>%s</mi></math>'
    source.write_text(
        '<html xmlns="http://www.w3.org/1999/xhtml"><body>'
        '<p>Before %s after.<br/>Next <b>bold</b></p>'
        '<pre>  keep\n    this</pre>'
        '<ol><li>one</li><li>two</li></ol>'
        '<p>%s %s</p><p>  </p></body></html>'
        % (math % (' display="block"', "a"), math % ("", "x"), math % ("", "y")),
        encoding="utf-8")
    program(source, target)
    assert lines_of(target) == [
        "«Before»", "a", "«after.", "Next bold»",      # a display formula has its own line
        "«  keep", "    this»",
        "«1. one»", "«2. two»",
        "x y",                                          # two formulas: two expressions
    ]
