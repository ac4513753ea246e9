"""orlimo-tool dict: the selectors, the JSON form, the defaults taken from the settings file
and the exit codes."""
import json

import pytest

from conftest import ENTRY_KEYS, GROUP_KEYS

FRACTION, FRACTION_CLOSE, FRACTION_SEP = 12, 0x2000C, 0x3000C
COLUMN_SEPARATOR = 313


@pytest.mark.parametrize("args, ids", [
    (["--id", "12"], [FRACTION]),
    (["--id", "0x3000c"], [FRACTION_SEP]),
    (["--id", "0X2000C"], [FRACTION_CLOSE]),
    (["--id", str(COLUMN_SEPARATOR)], [COLUMN_SEPARATOR]),      # found by id, though not indexed
    (["--marker", "#"], [FRACTION]),
    (["--marker", "?"], [FRACTION_SEP]),
    (["--marker", "sin"], [144]),
    (["--name", "fraction"], [FRACTION, FRACTION_CLOSE, FRACTION_SEP]),  # every marker's Name
    (["--name", "end bruch"], [FRACTION_CLOSE]),                          # a display name
    (["--name", "mal"], [55]),
])
def test_selectors_find_their_entries_with_exactly_the_entry_keys(run_in, args, ids):
    result = run_in("dict", *args)
    assert (result.code, result.stderr) == (0, b"")
    assert result.ids == ids
    for obj in result.objects:
        assert list(obj) == ENTRY_KEYS


def test_entry_fields_carry_the_loaded_values(run_in):
    (close,) = run_in("dict", "--id", "0x2000c").objects
    assert close == {
        "Id": FRACTION_CLOSE, "ElementNumber": 6, "StructureType": 2, "StructureIndex": 3,
        "MarkerKind": 2, "Category": 1, "Tags": 0, "Name": "fraction",
        "SepNotRequired": False, "CloseNotRequired": False, "Marker": "&",
        "DisplayName": "end bruch", "PlainName": "", "SpeechText": "end bruch",
        "BriefSpeechText": "end bruch",
    }
    (integral,) = run_in("dict", "--id", "180").objects
    assert integral["SepNotRequired"] is True and integral["StructureType"] == 3


def test_non_ascii_markers_round_trip_between_utf8_and_the_code_page(run_in):
    euro = run_in("dict", "--marker", "€")           # 0x80: a Windows-1252 byte, not Latin-1
    assert euro.ids == [55]
    assert '"Marker":"€"'.encode() in euro.stdout
    assert run_in("dict", "--marker", "÷").ids == [69]
    assert [o["Marker"] for o in run_in("dict", "--name", "text").objects] == ["«", "»"]


def test_a_character_outside_the_code_page_finds_nothing(run_in):
    # Converted carelessly, "π" would become "?" and find the fraction's separator.
    result = run_in("dict", "--marker", "π")
    assert (result.code, result.stdout) == (1, b"")


def test_all_lists_every_entry_in_id_order(run_in):
    ids = run_in("dict", "--all").ids
    assert ids == sorted(ids)
    assert set(ids) == {
        9, 12, 20, 50, 55, 69, 144, 151, 180, 313, 370, 10003,
        FRACTION_CLOSE, 0x20032, 0x200B4, 0x20172, 0x22713, FRACTION_SEP, 0x300B4, 0x400B4,
    }


def test_index_holds_one_entry_per_marker_sorted_by_code_page_bytes(run_in):
    objects = run_in("dict", "--index").objects
    markers = [o["Marker"] for o in objects]
    keys = [m.encode("cp1252") for m in markers]
    assert keys == sorted(keys) and markers[0] == ""
    assert len(set(markers)) == len(markers)
    assert COLUMN_SEPARATOR not in [o["Id"] for o in objects]
    assert run_in("dict", "--marker", "¦").code == 1


def test_writing_lists_the_longer_markers_longest_first(run_in):
    assert [o["Marker"] for o in run_in("dict", "--writing").objects] == ["arcsin", "sin", "§a"]


def test_groups(run_in):
    result = run_in("dict", "--groups")
    assert result.code == 0
    assert [list(o) for o in result.objects] == [GROUP_KEYS] * 3
    assert result.objects == [
        {"Id": 1, "Name": "ops", "DisplayName": "operationen",
         "Elements": [55, 69, 144, 151, 50, 12, 180, 313]},
        {"Id": 2, "Name": "symbols", "DisplayName": "symbole", "Elements": [20, 370, 9]},
        {"Id": 7, "Name": "empty", "DisplayName": "leer", "Elements": []},
    ]


def test_json_escapes_quotes_backslashes_and_control_characters(run_in):
    result = run_in("--lang", "en", "dict", "--id", "9")
    line = result.stdout.decode("utf-8")
    assert r'"Name":"quote \" and back \\"' in line
    assert r'"Marker":"\u0009"' in line
    (obj,) = result.objects
    assert (obj["Name"], obj["Marker"]) == ('quote " and back \\', "\t")


@pytest.mark.parametrize("settings, args, name, marker", [
    ("[Orlimo]\nLanguage=xx\nOrlimoCode=yy\n", [], "mal", "€"),
    ("[Orlimo]\nLanguage=xx\nOrlimoCode=yy\n", ["--lang", "en", "--code", "en"], "times", "*"),
    ("[Orlimo]\nLanguage=xx\nOrlimoCode=yy\n", ["--code", "en"], "mal", "*"),
    ("[Orlimo]\nLanguage=xx\n", [], "mal", "*"),
    (None, [], "times", "*"),
])
def test_language_and_code_default_to_the_settings_file(run, program, settings, args, name, marker):
    cfg = program / "ORLIMO.CFG"
    if settings is None:
        cfg.unlink()
    else:
        cfg.write_text(settings)
    (times,) = run("--program-dir", program, *args, "dict", "--id", "55").objects
    assert (times["DisplayName"], times["Marker"]) == (name, marker)


@pytest.mark.parametrize("args, code", [
    (["dict", "--id", "12"], 0),
    (["dict", "--groups"], 0),
    (["--help"], 0),
    (["dict", "--help"], 0),
    (["dict", "--id", "4242"], 1),
    (["dict", "--id", "0x80000001"], 1),           # 32 bits, negative as an id
    (["dict", "--marker", "zz"], 1),
    (["dict", "--marker", ""], 1),
    (["dict", "--name", "nobody"], 1),
    ([], 2),
    (["bogus"], 2),
    (["--bogus", "dict", "--all"], 2),
    (["--lang"], 2),
    (["dict"], 2),
    (["dict", "--id"], 2),
    (["dict", "--id", "12x"], 2),
    (["dict", "--id", "0x"], 2),
    (["dict", "--id", "0x123456789"], 2),
    (["dict", "--id", "99999999999"], 2),
    (["dict", "--id", "1", "--all"], 2),
    (["dict", "--id", "1", "--id", "2"], 2),
    (["dict", "--all", "extra"], 2),
    (["dict", "--frobnicate"], 2),
    (["dict", "--lang", "en", "--all"], 2),          # global options go before the command
    (["dict", "--id", "1\n2"], 2),                   # the message still takes one line
])
def test_exit_codes(run_in, args, code):
    result = run_in(*args)
    assert result.code == code
    if code == 1:
        assert result.stdout == b""
    if code == 2:
        assert result.stdout == b""
        assert len(result.stderr.decode().splitlines()) == 1


def test_a_missing_program_folder_is_a_usage_error(run, tmp_path):
    result = run("--program-dir", tmp_path / "missing", "dict", "--all")
    assert result.code == 2 and len(result.stderr.splitlines()) == 1


def test_a_program_folder_without_dictionary_finds_nothing_and_says_why(run, tmp_path):
    result = run("--program-dir", tmp_path, "dict", "--all")
    assert (result.code, result.stdout) == (1, b"")
    assert b"OrlimoCode.xml" in result.stderr


def test_help_names_every_command_and_global_option(run):
    text = run("--help").stdout.decode()
    for word in ["dict", "--program-dir", "--lang", "--code"]:
        assert word in text


class TestShippedData:
    """The dictionary and messages laid out beside the tool by the build."""

    def dict(self, run, *args):
        result = run("--lang", "en", "--code", "en", "dict", *args)
        assert result.code == 0, result.stderr
        return result.objects

    def test_typed_operators_show_as_typed(self, run):
        assert [o["Id"] for o in self.dict(run, "--marker", "*")] == [55]
        assert [o["Id"] for o in self.dict(run, "--marker", "/")] == [69]
        assert [o["Id"] for o in self.dict(run, "--marker", "-")] == [54]  # a value may start with "-"

    def test_text_sections_and_matrix(self, run):
        text = self.dict(run, "--name", "text")
        assert [(o["MarkerKind"], o["StructureType"]) for o in text] == [(1, 1), (2, 1)]
        assert [o["Id"] for o in self.dict(run, "--marker", text[0]["Marker"])] == [text[0]["Id"]]
        assert [o["Id"] for o in self.dict(run, "--name", "matrix")] == [160, 0x200A0]

    def test_every_entry_and_group_has_its_keys(self, run):
        entries = self.dict(run, "--all")
        assert len(entries) > 100
        assert all(list(o) == ENTRY_KEYS for o in entries)
        groups = self.dict(run, "--groups")
        assert all(list(g) == GROUP_KEYS and g["Elements"] for g in groups)

    def test_matrix_separators_are_not_typed(self, run):
        index_ids = {o["Id"] for o in self.dict(run, "--index")}
        assert not index_ids & {312, 313, 314}
