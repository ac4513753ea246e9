"""orlimo-tool text, ids, expressions and roundtrip on document files, and their exit codes."""
import os

import pytest

from conftest import PLAIN, TEXT, id_lines

LETTER_X = 47

# Line 0 "1+2«hi you»=3", line 1 "x" (a character the dictionary has: the letter); prose
# blanks are written as no-break spaces.
DOCUMENT = (
    '<?xml version="1.0" encoding="UTF-8"?>\n<orlimo><math><element id="11"/><element id="53"/>'
    '<element id="15"/></math><text>hi\u00a0you</text><math><element id="57"/><element id="16"/>'
    '<newline/><element char="x"/></math></orlimo>'
)
DOCUMENT_IDS = [[11, 53, 15, 370] + [TEXT] * 6 + [0x20172, 57, 16], [LETTER_X]]
# The old flat format: a line per Formula, characters typed as math ("?" has no entry).
LEGACY = ('<OrlimoFile><Formula><Element id="11"/><Element char="?&lt;="/></Formula>'
          '<Formula/><Formula><Element id="0x20"/><Element id="12"/></Formula></OrlimoFile>')
TITLE = ('<?xml version="1.0" encoding="UTF-8"?>\n<orlimo><text><h2>Sums</h2><br/>'
         'and more</text><math><element id="181"/></math></orlimo>')


@pytest.fixture
def write(tmp_path):
    def write_file(name, content):
        path = tmp_path / name
        path.write_bytes(content.encode("utf-8") if isinstance(content, str) else content)
        return path
    return write_file


@pytest.fixture
def document(write):
    return write("doc.orlimo", DOCUMENT)


@pytest.mark.parametrize("options, output", [
    ([], "1+2«hi you»=3\nx\n"),
    (["--blank-mode", "0"], "1+2«hi you»=3\nx\n"),
    (["--blank-mode", "1"], "1+2 hi you =3\nx\n"),       # text markers hidden
    (["--blank-mode", "2"], "1+2        =3\nx\n"),       # whole sections hidden
])
def test_text(run_shipped, document, options, output):
    result = run_shipped("text", *options, document)
    assert (result.code, result.stderr) == (0, b"")
    assert result.stdout == output.encode("utf-8")


def test_ids(run_shipped, document):
    result = run_shipped("ids", document)
    assert (result.code, result.stderr) == (0, b"")
    assert id_lines(result.stdout) == DOCUMENT_IDS


def test_the_old_format_is_read(run_shipped, write):
    legacy = write("old.orlimo", LEGACY)
    assert run_shipped("text", legacy).stdout == b"1?<=\n\n#\n"
    assert id_lines(run_shipped("ids", legacy).stdout) == [[11, PLAIN, 62, 57], [], [12]]


def test_an_empty_file_is_one_empty_line(run_shipped, write):
    result = run_shipped("ids", write("empty.orlimo", b""))
    assert (result.code, result.stdout) == (0, b"\n")


def test_a_cut_short_document_gives_what_could_be_read(run_shipped, write):
    cut = write("cut.orlimo", DOCUMENT[:DOCUMENT.index("<text>")])
    result = run_shipped("ids", cut)
    assert result.code == 0
    assert id_lines(result.stdout) == [[11, 53, 15]]


def typed_file(run, write, text):
    result = run("type", "--", text)
    assert result.code == 0
    return write("typed.orlimo", result.stdout)


@pytest.mark.parametrize("separation, text, expressions", [
    (None, "1+2«hi{right}=3", ["1+2", "«hi»", "=3"]),   # a text section stands apart
    (None, "1;2", ["1;", "2"]),                          # the separator ends its expression
    (None, "123    4", ["123    4"]),                    # blanks separate nothing by default
    (3, "123    4", ["123   ", "4"]),                    # keeps N blanks, drops the rest
    (3, "12  4", ["12  4"]),
    (2, "123    4", ["123    4"]),                       # below 3 counts as 0
    (None, "", [""]),
])
def test_expressions(run_shipped, shipped, write, separation, text, expressions):
    if separation is not None:
        with open(shipped / "ORLIMO.CFG", "a") as cfg:
            cfg.write(f"SeparationSpaceNumber={separation}\n")
    result = run_shipped("expressions", "--line", "0", typed_file(run_shipped, write, text))
    assert (result.code, result.stderr) == (0, b"")
    assert result.stdout.decode("utf-8") == "".join(e + "\n" for e in expressions)


def test_expressions_of_a_later_line(run_shipped, document):
    assert run_shipped("expressions", "--line", "1", document).stdout == b"x\n"


class TestRoundtrip:

    @pytest.mark.parametrize("content", [DOCUMENT, LEGACY, TITLE, b""], ids=["doc", "old", "title", "empty"])
    def test_the_saved_file_means_the_same(self, run_shipped, write, tmp_path, content):
        source = write("in.orlimo", content)
        saved = tmp_path / "out.orlimo"
        result = run_shipped("roundtrip", source, saved)
        assert (result.code, result.stdout, result.stderr) == (0, b"", b"")
        for command in (["ids"], ["text", "--blank-mode", "0"]):
            assert run_shipped(*command, saved).stdout == run_shipped(*command, source).stdout
        # Saving what was saved changes nothing more.
        again = tmp_path / "again.orlimo"
        assert run_shipped("roundtrip", saved, again).code == 0
        assert again.read_bytes() == saved.read_bytes()
        assert sorted(os.listdir(tmp_path)) == sorted(["in.orlimo", "out.orlimo", "again.orlimo", "shipped"])

    def test_a_title_stays_a_title(self, run_shipped, write, tmp_path):
        saved = tmp_path / "out.orlimo"
        run_shipped("roundtrip", write("in.orlimo", TITLE), saved)
        assert "<h2>Sums</h2>" in saved.read_text("utf-8")

    def test_an_empty_document_saves_an_empty_file(self, run_shipped, write, tmp_path):
        saved = tmp_path / "out.orlimo"
        saved.write_text("old content")
        assert run_shipped("roundtrip", write("in.orlimo", b""), saved).code == 0
        assert saved.read_bytes() == b""

    def test_a_file_replaces_itself(self, run_shipped, write):
        source = write("in.orlimo", LEGACY)
        before = run_shipped("ids", source).stdout
        assert run_shipped("roundtrip", source, source).code == 0
        assert source.read_text("utf-8").lstrip().startswith("<?xml")
        assert run_shipped("ids", source).stdout == before

    def test_nothing_is_written_when_the_input_is_unusable(self, run_shipped, write, tmp_path):
        saved = tmp_path / "out.orlimo"
        for source in (tmp_path / "missing.orlimo", write("foo.xml", "<foo/>")):
            result = run_shipped("roundtrip", source, saved)
            assert result.code == 1
            assert not saved.exists()

    def test_only_a_regular_file_is_written(self, run_shipped, document, tmp_path):
        target = tmp_path / "target.txt"
        target.write_text("keep me")
        link = tmp_path / "link.orlimo"
        link.symlink_to(target)
        for out in (link, tmp_path, tmp_path / "no" / "such" / "folder.orlimo"):
            result = run_shipped("roundtrip", document, out)
            assert (result.code, result.stdout) == (1, b"")
            assert len(result.stderr.splitlines()) == 1
        assert target.read_text() == "keep me"
        assert link.is_symlink()


@pytest.mark.parametrize("make, args", [
    (None, ["text", "{missing}"]),
    (None, ["ids", "{missing}"]),
    (None, ["text", "{folder}"]),
    (None, ["text", "/dev/null"]),                 # no device or pipe is read
    ("<foo/>", ["text", "{file}"]),                # not a document
    (b"\x00\x01garbage", ["ids", "{file}"]),
    (DOCUMENT, ["expressions", "--line", "2", "{file}"]),
    (DOCUMENT, ["expressions", "--line", "2147483647", "{file}"]),
])
def test_unusable_input_exits_1(run_shipped, write, tmp_path, make, args):
    file = write("input.orlimo", make) if make is not None else None
    words = [str(file) if a == "{file}" else str(tmp_path / "missing") if a == "{missing}"
             else str(tmp_path) if a == "{folder}" else a for a in args]
    result = run_shipped(*words)
    assert (result.code, result.stdout) == (1, b"")
    assert len(result.stderr.decode().splitlines()) == 1


@pytest.mark.parametrize("args", [
    ["text"],
    ["text", "a.orlimo", "b.orlimo"],
    ["text", "--blank-mode", "3", "{file}"],
    ["text", "--blank-mode", "-1", "{file}"],
    ["text", "--blank-mode", "x", "{file}"],
    ["ids"],
    ["ids", "--blank-mode", "1", "{file}"],
    ["expressions", "{file}"],                     # --line is needed
    ["expressions", "--line", "-1", "{file}"],
    ["expressions", "--line", "one", "{file}"],
    ["roundtrip", "{file}"],
    ["roundtrip", "{file}", "a", "b"],
])
def test_usage_errors_exit_2_before_any_file_is_touched(run_shipped, document, args):
    result = run_shipped(*[str(document) if a == "{file}" else a for a in args])
    assert (result.code, result.stdout) == (2, b"")
    assert len(result.stderr.decode().splitlines()) == 1


def test_help_names_the_document_commands(run):
    text = run("--help").stdout.decode()
    for word in ["type", "text", "ids", "expressions", "roundtrip", "{id:N}"]:
        assert word in text
