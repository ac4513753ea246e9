"""The dictionary and the document format as the conversions read them must be what the
editor reads: compared with orlimo-tool on the shipped dictionary and on documents."""
import json
import shutil

import pytest

from conftest import DATA, FIXTURES, fixture
from orlimoutilities import orlimocode, orlimodoc, elementsassociation


def test_every_dictionary_entry_matches_the_editor(tool):
    editor = [json.loads(line) for line in tool("dict", "--all").splitlines()]
    mine = {e.id: e for e in orlimocode.entries()}
    assert len(mine) == len(editor)
    for entry in editor:
        e = mine[entry["Id"]]
        assert (e.element_number, e.structure_type, e.structure_index, e.kind, e.category,
                e.tags, e.name, e.marker, e.display_name, e.speech) == (
            entry["ElementNumber"], entry["StructureType"], entry["StructureIndex"],
            entry["MarkerKind"], entry["Category"], entry["Tags"], entry["Name"],
            entry["Marker"], entry["DisplayName"], entry["SpeechText"]), entry


def test_the_dictionary_is_found_in_any_letter_case(tmp_path):
    shutil.copy(DATA / "OrlimoCode.xml", tmp_path / "OrlimoCode.xml")
    found = orlimocode.Dictionary().load(str(tmp_path) + "//orlimocode.xml")
    assert len(found) == len(orlimocode.current())
    assert orlimocode.Dictionary().load(str(tmp_path / "missing.xml")).entries() == []


def test_every_element_of_the_dictionary_has_a_mapping():
    association = elementsassociation.current()
    assert association.missing(orlimocode.current()) == []
    for e in orlimocode.elements():
        m = association.of(e.id)
        assert m.name == e.name, e.id
        assert m.latex is not None or m.role == "fence", e.name
        if m.role in ("mi", "mn", "mo", "function", "prefix", "postfix", "script", "accent"):
            assert m.mml, e.name
        if m.role == "fence":
            assert m.open and m.close and m.latex_open and m.latex_close, e.name
        if m.role != "separator":
            assert m.content, e.name


@pytest.mark.parametrize("name", ["format/sample.orlimo", "export/titles.orlimo",
                                  "export/formulas.orlimo"])
def test_written_documents_are_byte_for_byte_what_the_editor_writes(tool, tmp_path, name):
    editor = tmp_path / "editor.orlimo"
    tool("roundtrip", fixture(name), editor)
    mine = orlimodoc.load(str(fixture(name))).dumps()
    assert mine == editor.read_text(encoding="utf-8")


# Documents the editor reads in its own way: the lines as the tool prints them.
READ_CASES = [
    ("legacy", b'<OrlimoFile><Formula><Element id="24"/></Formula><Formula/>'
               b'<Formula><Element id="abc" char="x1"/></Formula></OrlimoFile>'),
    ("wrapper", b'<?xml version="1.0" encoding="iso-8859-1"?><Orlimo> <Text>a\xa0&#60;b'
                b'&#8218;\xe9<br/>c</Text></Orlimo>'),
    ("nbsp", '<?xml version="1.0" encoding="UTF-8"?><orlimo><TEXT>a&amp;#160;b\u00a0c</TEXT>'
             '<Math><Element ID="47"/><element char=" "/><NEWLINE/><element char="  "/></Math>'
             '</orlimo>'.encode("utf-8")),
    ("titles", '<?xml version="1.0" encoding="UTF-8"?><orlimo><text><h2>One</h2><br/>two'
               '<h3>Three</h3></text><math><element id="12"/></math></orlimo>'.encode("utf-8")),
    ("cut", b'<?xml version="1.0" encoding="UTF-8"?><orlimo><math><element id="24"/>'
            b'<element id="25"/><newline/><element id="2'),
    ("empty", b""),
    ("foreign", b"<html><body>x</body></html>"),
]


@pytest.mark.parametrize("name,data", READ_CASES, ids=[c[0] for c in READ_CASES])
def test_documents_read_as_the_editor_reads_them(tool, tmp_path, name, data):
    path = tmp_path / (name + ".orlimo")
    path.write_bytes(data)
    mine = orlimodoc.load(str(path))
    editor = tool("ids", path, check=False)
    assert [[e.id for e in line] for line in mine.lines] == (
        [[int(i) for i in line.split()] for line in editor.splitlines()] or [[]])
    if name == "foreign":
        return
    written = tmp_path / "mine.orlimo"
    mine.save(str(written))
    assert tool("text", written) == tool("text", path)


def test_a_document_built_by_the_api_reads_back_in_the_editor(tool, tmp_path):
    doc = orlimodoc.Document()
    doc.open_text(1)
    doc.add_text_chars("Title & <more>")
    doc.close_text()
    doc.add_line()
    doc.add_id(12)
    doc.type_math("x+1")
    doc.add_id(orlimocode.make_id(12, orlimocode.SEP))
    doc.type_math("2 ")
    doc.add_id(orlimocode.make_id(12, orlimocode.CLOSE))
    path = tmp_path / "built.orlimo"
    doc.save(str(path))
    assert tool("text", path) == "«Title & <more>»\n#x+1÷2 ¤\n"
    assert orlimodoc.load(str(path)).title_level(0, 3) == 1
