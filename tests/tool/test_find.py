"""orlimo-tool find: matches by whole elements of a kind, printed as LINE:COLUMN, and
replacing, which prints the new document and leaves the file alone. Documents are typed with
the type command on the shipped dictionary."""
import pytest


@pytest.fixture
def doc(run_shipped, tmp_path):
    """A document file typed with the type command's keys."""
    def make(keys):
        typed = run_shipped("type", "--format", "xml", "--", keys)
        assert typed.code == 0, typed.stderr
        path = tmp_path / "doc.orlimo"
        path.write_bytes(typed.stdout)
        return path
    return make


def find(run_shipped, path, *args):
    done = run_shipped("find", *args[:-1], "--", args[-1], path)
    return done.code, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


# Line 0: x + « x » then a math x (columns 0 1 2 3 4 5); line 1: sin x+1 (x at column 4).
MIXED = "x+«x{right}x\\nsin x+1"


@pytest.mark.parametrize("options, pattern, matches", [
    (["--kind", "math"], "x", ["0:0", "0:5", "1:4"]),
    (["--kind", "text"], "x", ["0:3"]),                  # only the prose x
    ([], "x", ["0:0", "0:3", "0:5", "1:4"]),              # both, the default
    ([], "x+", ["0:0", "1:4"]),                           # a run of elements
    ([], "sin", ["1:0"]),
    ([], "in", []),                                       # inside the marker "sin"
    (["--kind", "math"], "{id:47}", ["0:0", "0:5", "1:4"]),  # the letter x by its id
])
def test_matches_are_whole_elements_of_the_kind(run_shipped, doc, options, pattern, matches):
    code, out, err = find(run_shipped, doc(MIXED), *options, pattern)
    assert (code, err) == ((0, "") if matches else (1, ""))
    assert out.splitlines() == matches


@pytest.mark.parametrize("options, document", [
    ([], "y+x+1|x"),
    (["--all"], "y+y+1|y"),
    (["--all", "--kind", "text"], "x+x+1|x"),            # no prose x: nothing replaced
])
def test_replace_prints_the_new_document_and_never_writes_the_file(run_shipped, doc, options, document):
    path = doc("x+x+1\\nx")
    before = path.read_bytes()
    code, out, err = find(run_shipped, path, "--replace", "y", *options, "x")
    assert (code, err) == (0 if document != "x+x+1|x" else 1, "")
    assert out == document.replace("|", "\n") + "\n"
    assert path.read_bytes() == before


def test_replacing_with_nothing_deletes_and_text_kind_types_text(run_shipped, doc):
    path = doc("«ab{right}a")
    assert find(run_shipped, path, "--replace", "", "--all", "a")[1] == "«b»\n"
    # In text kind both expressions are prose: only the prose a becomes a prose c.
    assert find(run_shipped, path, "--kind", "text", "--replace", "c", "a")[1] == "«cb»a\n"


@pytest.mark.parametrize("args", [
    ["--all", "x"],                      # --all replaces
    [""],                                # nothing to search for
    ["x\\ny"],                           # one line only
    ["--kind", "words", "x"],
])
def test_usage_errors(run_shipped, doc, args):
    code, out, err = find(run_shipped, doc("x"), *args)
    assert code == 2 and out == "" and "find" in err


def test_a_missing_file_is_said(run_shipped, tmp_path):
    done = run_shipped("find", "x", tmp_path / "none.orlimo")
    assert done.code == 1 and done.stdout == b"" and b"none.orlimo" in done.stderr


def test_help_names_find(run):
    assert "find [--kind math|text|both]" in run("--help").stdout.decode()
    assert "LINE:COLUMN" in run("find", "--help").stdout.decode()
