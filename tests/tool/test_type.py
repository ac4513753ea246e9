"""orlimo-tool type: typed characters become the dictionary's elements, longer markers are
completed, text sections pair their markers, the escapes move and edit, and the three forms of
output. Mostly against the shipped dictionary (code en); see data/OrlimoCode.xml."""
import xml.etree.ElementTree as ET

import pytest

from conftest import PLAIN, SPACE, TEXT, id_lines

ONE, TWO, THREE = 11, 15, 16
LETTER_X, ALPHA = 47, 315
PLUS, MINUS, EQUALS, LESS, LESS_EQUAL, IFF = 53, 54, 57, 62, 64, 134
FRACTION, FRACTION_SEP, FRACTION_CLOSE = 12, 0x3000C, 0x2000C
PAREN, PAREN_CLOSE, BRACE, BRACE_CLOSE = 50, 0x20032, 52, 0x20034
TEXT_OPEN, TEXT_CLOSE = 370, 0x20172
SIN, SINH, ARCSIN, LIMIT = 144, 298, 151, 182
RIGHT_ARROW = 297
BLOCK, BLOCK_CLOSE = 363, 0x2016B


def typed(run, text, *options, form="ids"):
    # "--" so that a text starting with "-" is typed, not taken for an option.
    result = run("type", "--format", form, *options, "--", text)
    assert (result.code, result.stderr) == (0, b""), result.stderr
    return id_lines(result.stdout) if form == "ids" else result.stdout.decode("utf-8")


@pytest.mark.parametrize("text, ids", [
    ("1+2", [ONE, PLUS, TWO]),
    ("x<=1", [LETTER_X, LESS_EQUAL, ONE]),            # a two-character marker
    ("<=>", [IFF]),                                   # grows from the two-character one
    ("sinh", [SINH]),                                 # ... and from a three-character one
    ("arcsin", [ARCSIN]),                             # "sin" inside it does not win
    ("sin x", [SIN, SPACE, LETTER_X]),
    ("lim", [LIMIT]),                                 # a longer opening marker
    ("in{left}{left}s", [SIN]),                       # typed before its other characters
    ("<(=", [LESS, PAREN, EQUALS]),                   # never across a structure marker
    ("<{left}{right}=", [LESS_EQUAL]),
    ("<{right}=", [LESS, SPACE, EQUALS]),             # beyond the end: blanks fill the gap
    ("#1÷2¤", [FRACTION, ONE, FRACTION_SEP, TWO, FRACTION_CLOSE]),
    ("x<-1", [LETTER_X, LESS, MINUS, ONE]),          # less than minus one, no arrow
    ("x=~a", [LETTER_X, EQUALS, ALPHA]),              # no marker takes "=" and "~" together
])
def test_typed_characters_become_elements_and_longer_markers_complete(run_shipped, text, ids):
    assert typed(run_shipped, text) == [ids]


@pytest.mark.parametrize("text, ids", [
    ("x<=1", [LETTER_X, LESS, EQUALS, ONE]),
    ("<=>", [LESS, EQUALS, 63]),
    ("sin", [42, 32, 37]),                            # the letters s, i, n
    ("«ab", [TEXT_OPEN, TEXT, TEXT, TEXT_CLOSE]),     # pairing is no completion
])
def test_without_completion_the_characters_stay_apart(run_shipped, text, ids):
    assert typed(run_shipped, text, "--no-completion") == [ids]


@pytest.mark.parametrize("text, ids, shown", [
    # The opening marker brings its closing marker; the caret stays between them.
    ("«", [TEXT_OPEN, TEXT_CLOSE], "«»"),
    ("«ab", [TEXT_OPEN, TEXT, TEXT, TEXT_CLOSE], "«ab»"),
    ("«ab{right}+1", [TEXT_OPEN, TEXT, TEXT, TEXT_CLOSE, PLUS, ONE], "«ab»+1"),
    # Prose is never completed, nor are markers recognised in it.
    ("«using x<=1", [TEXT_OPEN] + [TEXT] * 10 + [TEXT_CLOSE], "«using x<=1»"),
    ("«a»#", [TEXT_OPEN, TEXT, TEXT, TEXT, TEXT_CLOSE], "«a»#»"),
    # A closing marker asked for inside prose opens a new section after it: math between.
    ("«a{id:-4}1", [TEXT_OPEN, TEXT, TEXT_CLOSE, ONE, TEXT_OPEN, TEXT_CLOSE], "«a»1«»"),
    ("{id:-3}", [TEXT_OPEN, TEXT_CLOSE], "«»"),
    ("1{left}«", [TEXT_OPEN, TEXT_CLOSE, ONE], "«»1"),
])
def test_text_sections(run_shipped, text, ids, shown):
    assert typed(run_shipped, text) == [ids]
    assert typed(run_shipped, text, form="text") == shown + "\n"


@pytest.mark.parametrize("text, lines", [
    ("a\\nb", ["a", "b"]),
    ("\\na", ["", "a"]),                              # a break before anything typed
    ("a\nb", ["a", "b"]),                             # a real line break is Enter too
    ("a\r\nb\rc", ["a", "b", "c"]),
    ("a{left}\\n", ["", "a"]),                        # at column 0 the line moves down
    ("ab{left}\\n", ["a", "b"]),
    ("\\\\", ["\\"]),
    ("\\{del}", ["{del}"]),                           # \{ types the brace itself
    ("{ids}{", ["{ids}{"]),                           # a brace that starts no escape
    ("{id:12}1", ["#1"]),                             # the caret goes after the element
    ("{id:0x2000C}", ["¤"]),
    ("#1{id:-1}2{id:-2}", ["#1÷2¤"]),                # next separator, closing marker
    ("(1{id:-2}", ["(1)"]),
    ("{id:-2}", [""]),                                # nothing to close: refused
    ("{id:-1}1", ["1"]),
    ("{id:99999}", [""]),                             # no such element
    ("{id:-5}", [""]),
    ("12{left}{del}", ["1"]),
    ("12{left}{left}3", ["312"]),
    ("sin{left}{del}", [""]),                         # left goes to a marker's start
    ("sin{left}12", ["12sin"]),
    ("x sin{left}{left}1", ["x1 sin"]),
    ("ab{left}{left}{left}c", ["cab"]),               # the document's start stops it
    ("a{right}b", ["a b"]),                           # beyond the end the caret goes on
    ("a\\nb{left}{left}{right}c", ["a c", "b"]),      # left crosses the line break, right not
    ("a\\nb{left}{left}{del}", ["ab"]),               # Delete at a line's end joins
    ("a\\n\\n{left}{del}b", ["a", "b"]),
    ("{del}{left}{right}", [""]),                     # nothing to do anywhere
    ("12{bs}3", ["13"]),                              # Backspace
    ("a\\nb{home}{bs}", ["ab"]),                      # ... joins at a line's start
    ("«a{right}{bs}{bs}", ["«a»"]),                   # ... never takes a text marker
    ("12{home}3{end}4", ["3124"]),
    ("1\\n2{up}3{down}4", ["13", "2 4"]),           # the column stays, beyond the end too
    ("123{shift-left}{shift-left}x", ["1x"]),         # typing replaces the selection
    ("12{home}{shift-right}{del}", ["2"]),
    ("12{undo}", ["1"]),
    ("12{undo}{undo}{redo}", ["1"]),
    ("123{shift-left}{shift-left}x{undo}", ["123"]),  # one step: the selection comes back
])
def test_escapes(run_shipped, text, lines):
    assert typed(run_shipped, text, form="text") == "".join(line + "\n" for line in lines)


def test_the_element_asked_for_by_id_is_not_completed(run_shipped):
    # "<" then element 57 ("="): only typed characters complete.
    assert typed(run_shipped, "<{id:57}") == [[LESS, EQUALS]]


def test_a_block_marker_brings_its_closing_marker_after_a_blank(run_shipped):
    assert typed(run_shipped, "“") == [[BLOCK, SPACE, BLOCK_CLOSE]]


def test_xml_is_the_saved_document(run_shipped):
    xml = typed(run_shipped, "«Hi{right}x<=1\\n2", form="xml")
    root = ET.fromstring(xml.encode("utf-8"))
    assert root.tag == "orlimo"
    assert [c.tag for c in root] == ["math", "text", "math"]
    assert root[1].text == "Hi"
    assert [(e.tag, e.attrib) for e in root[2]] == [
        ("element", {"id": str(LETTER_X)}), ("element", {"id": str(LESS_EQUAL)}),
        ("element", {"id": str(ONE)}), ("newline", {}), ("element", {"id": str(TWO)})]


@pytest.mark.parametrize("form, output", [("xml", b""), ("text", b"\n"), ("ids", b"\n")])
def test_nothing_typed_is_one_empty_line(run_shipped, form, output):
    result = run_shipped("type", "--format", form, "")
    assert (result.code, result.stdout) == (0, output)


def test_xml_is_the_default_form(run_shipped):
    assert run_shipped("type", "1").stdout == run_shipped("type", "--format", "xml", "1").stdout


def test_code_page_characters_in_and_out(run_shipped):
    # "€" is a Windows-1252 byte outside Latin-1; the shipped code never types it as a marker.
    assert typed(run_shipped, "«é€{right}€") == [[TEXT_OPEN, TEXT, TEXT, TEXT_CLOSE, PLAIN]]
    assert typed(run_shipped, "«é€{right}€", form="text").encode() == "«é€»€\n".encode("utf-8")


class TestFixtureDictionary:
    """Code yy of the small fixture dictionary: markers other than the typed characters."""

    @pytest.mark.parametrize("text, ids, shown", [
        ("*", [55], "€"),          # "*" is always element 55, written with its own marker
        ("/", [69], "÷"),
        ("€", [55], "€"),
        ("arcsin", [151], "arcsin"),
        ("#1?2&", [12, PLAIN, 0x3000C, PLAIN, 0x2000C], "#1?2&"),
        ("«a", [370, TEXT, 0x20172], "«a»"),
    ])
    def test_typed(self, run_in, text, ids, shown):
        assert typed(run_in, text) == [ids]
        assert typed(run_in, text, form="text") == shown + "\n"


@pytest.mark.parametrize("args", [
    ["type"],
    ["type", "1", "2"],
    ["type", "--format", "json", "1"],
    ["type", "1", "--format"],
    ["type", "--no-completion", "--no-completion", "1"],
    ["type", "->"],                    # an option to the parser; "--" first types it
    ["type", "π"],                     # not in Windows-1252
    ["type", "a\udcffb"],              # the byte 0xFF: not UTF-8 (and not echoed)
    ["type", "a\\"],
    ["type", "\\q"],
    ["type", "{id:x}"],
    ["type", "{id:}"],
    ["type", "{id:12"],
    ["type", "{id:99999999999}"],
    ["type", "a\tb"],                  # no typed character
])
def test_usage_errors(run_shipped, args):
    result = run_shipped(*args)
    assert (result.code, result.stdout) == (2, b"")
    assert len(result.stderr.decode().splitlines()) == 1


def test_a_dash_text_after_double_dash_is_typed(run_shipped):
    assert typed(run_shipped, "->") == [[RIGHT_ARROW]]
