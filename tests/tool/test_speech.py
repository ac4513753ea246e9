"""orlimo-tool speech: the words the program says for a document, full and brief."""
import pytest

from test_documents import typed_file, write  # noqa: F401 (a fixture)

# Line 0 "x<=y", line 1 "A^2 «hi»": elements whose full and brief words differ, a blank,
# and a text section, whose markers are not read and whose characters are read as written.
TYPED = "x<=y\\nA^2 «hi{right}"


@pytest.fixture
def typed(run_shipped, write):
    return typed_file(run_shipped, write, TYPED)


@pytest.mark.parametrize("options, said", [
    ([], [" x is less than or equal to y ", " capital A to the power 2 space hi "]),
    (["--brief"], [" x less or equal y ", " cap A power 2 space hi "]),
    (["--line", "1"], [" capital A to the power 2 space hi "]),
    (["--brief", "--line", "0"], [" x less or equal y "]),
    (["--line", "1", "--column", "1"], [" to the power "]),
    (["--brief", "--line", "1", "--column", "1"], [" power "]),
    (["--line", "0", "--column", "2"], [" is less than or equal to "]),  # inside a two-character marker
    (["--line", "1", "--column", "4"], [" text "]),                      # the marker alone is named
    (["--line", "1", "--column", "5"], ["h"]),                           # prose as written
    (["--line", "1", "--column", "99"], [" space "]),                    # the caret past the end
    (["--brief", "--line", "0", "--column", "4"], [" space "]),
])
def test_speech(run_shipped, typed, options, said):
    result = run_shipped("speech", *options, typed)
    assert (result.code, result.stderr) == (0, b"")
    assert result.stdout.decode("utf-8") == "".join(s + "\n" for s in said)


def test_the_option_alone_chooses_brief_words(run_shipped, shipped, typed):
    with open(shipped / "ORLIMO.CFG", "a") as cfg:
        cfg.write("SpeechLevel=1\n")
    assert run_shipped("speech", "--line", "0", typed).stdout == b" x is less than or equal to y \n"


def test_the_text_markers_are_read_when_the_settings_say_so(run_shipped, shipped, typed):
    with open(shipped / "ORLIMO.CFG", "a") as cfg:
        cfg.write("ReadTextMarker=1\n")
    assert run_shipped("speech", "--line", "1", typed).stdout == b" capital A to the power 2 space text hi end text \n"


def test_every_line_of_an_empty_document(run_shipped, write):
    assert run_shipped("speech", write("empty.orlimo", b"")).stdout == b"\n"


@pytest.mark.parametrize("options, code, message", [
    (["--line", "2"], 1, b"the document has no line 2 (lines 0 to 1)"),
    (["--column", "0"], 2, b"--column needs --line"),
    (["--line", "0", "--column", "-1"], 2, b"--column needs a number"),
    (["--line", "x"], 2, b"--line needs a number"),
])
def test_unusable_lines_and_columns(run_shipped, typed, options, code, message):
    result = run_shipped("speech", *options, typed)
    assert (result.code, result.stdout) == (code, b"")
    assert message in result.stderr


def test_a_missing_file_is_unusable(run_shipped, tmp_path):
    result = run_shipped("speech", tmp_path / "missing.orlimo")
    assert (result.code, result.stdout) == (1, b"")
    assert b"does not exist" in result.stderr
