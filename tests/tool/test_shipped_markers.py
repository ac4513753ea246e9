"""The shipped dictionary can be written from the keyboard: every marker of several characters,
typed one character at a time with completion on, becomes that element and nothing else."""
from conftest import id_lines


def escaped(marker):
    """The marker as orlimo-tool type reads it: a backslash and a brace are escaped."""
    return marker.replace("\\", "\\\\").replace("{", "\\{")


def test_every_longer_marker_types_as_its_element_alone(run_shipped):
    writing = run_shipped("dict", "--writing")
    assert writing.code == 0, writing.stderr
    entries = [(o["Marker"], o["Id"]) for o in writing.objects]
    assert len(entries) > 100

    # One marker per line: completion works within a line, so each starts afresh.
    typed = run_shipped("type", "--format", "ids", "--",
                        "\\n".join(escaped(marker) for marker, _ in entries))
    assert (typed.code, typed.stderr) == (0, b"")
    lines = id_lines(typed.stdout)
    assert len(lines) == len(entries)
    wrong = [(marker, element, got) for (marker, element), got in zip(entries, lines)
             if got != [element]]
    assert wrong == []
