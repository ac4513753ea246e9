"""orlimo-tool matrix: the matrices of a document line as grids, on the shipped dictionary
(matrix markers ‹ ›, column separator •, row separator ¶)."""
import pytest

OPEN, CLOSE, COLUMN, ROW = 160, 0x200A0, 313, 314


def math(*items):
    """A math run: ints are element ids, strings characters typed as math, None a new line."""
    nodes = []
    for item in items:
        if item is None:
            nodes.append("<newline/>")
        elif isinstance(item, int):
            nodes.append(f'<element id="{item}"/>')
        else:
            nodes.extend(f'<element char="{c}"/>' for c in item)
    return '<?xml version="1.0" encoding="UTF-8"?>\n<orlimo><math>' + "".join(nodes) + "</math></orlimo>"


# Line 0: 1+ [x 2 / 3] = [y]; line 1: a matrix whose second cell holds a matrix; line 2: none.
DOCUMENT = math(
    "1+", OPEN, "x", COLUMN, "2", ROW, "3", CLOSE, "=", OPEN, "y", CLOSE, None,
    OPEN, "a", COLUMN, OPEN, "b", ROW, "c", CLOSE, CLOSE, None,
    "x+1",
)


@pytest.fixture
def doc(tmp_path):
    path = tmp_path / "doc.orlimo"
    path.write_text(DOCUMENT, encoding="utf-8")
    return path


@pytest.mark.parametrize("line, output", [
    # The short row's missing cell is empty; each matrix ends with an empty line.
    (0, "x\t2\n3\t\n\ny\n\n"),
    (1, "a\t‹b¶c›\n\n"),
])
def test_each_matrix_of_the_line_as_a_grid(run_shipped, doc, line, output):
    done = run_shipped("matrix", "--line", line, doc)
    assert (done.code, done.stderr) == (0, b"")
    assert done.stdout.decode("utf-8") == output


@pytest.mark.parametrize("args, code, message", [
    (["--line", "2"], 1, ""),                                  # no matrix on the line
    (["--line", "3"], 1, "the document has no line 3 (lines 0 to 2)"),
    (["--line", "-1"], 2, "--line"),
    ([], 2, "--line"),
])
def test_lines_without_matrices_and_wrong_lines(run_shipped, doc, args, code, message):
    done = run_shipped("matrix", *args, doc)
    assert done.code == code
    assert done.stdout == b""
    assert message in done.stderr.decode("utf-8")


def test_help_names_the_command(run_shipped):
    done = run_shipped("matrix", "--help")
    assert done.code == 0
    assert "matrix --line N FILE" in done.stdout.decode("utf-8")
