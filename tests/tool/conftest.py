"""Runs orlimo-tool ($ORLIMO_TOOL, set by ctest) as a user would, against the shipped data in
the build folder or a small program folder made from tests/fixtures/tool."""
import json
import os
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pytest

ENTRY_KEYS = [
    "Id", "ElementNumber", "StructureType", "StructureIndex", "MarkerKind", "Category", "Tags",
    "Name", "SepNotRequired", "CloseNotRequired", "Marker", "DisplayName", "PlainName",
    "SpeechText", "BriefSpeechText",
]
GROUP_KEYS = ["Id", "Name", "DisplayName", "Elements"]


@dataclass
class ToolRun:
    code: int
    stdout: bytes
    stderr: bytes

    @property
    def objects(self):
        """The output lines as JSON objects, keys in the order written."""
        return [json.loads(line) for line in self.stdout.decode("utf-8").splitlines()]

    @property
    def ids(self):
        return [o["Id"] for o in self.objects]


@pytest.fixture(scope="session")
def tool_path():
    path = os.environ.get("ORLIMO_TOOL")
    if not path:
        pytest.fail("ORLIMO_TOOL is not set: run these tests through ctest")
    return Path(path)


@pytest.fixture(scope="session")
def run(tool_path):
    def run_tool(*args):
        done = subprocess.run([str(tool_path), *map(str, args)], capture_output=True)
        return ToolRun(done.returncode, done.stdout, done.stderr)
    return run_tool


@pytest.fixture
def program(tmp_path):
    """A program folder holding the fixture dictionary and language xx, whose settings file
    chooses language xx and code yy."""
    folder = tmp_path / "program"
    shutil.copytree(Path(os.environ["ORLIMO_FIXTURES_DIR"]) / "tool", folder)
    (folder / "ORLIMO.CFG").write_text("[Orlimo]\nLanguage=xx\nOrlimoCode=yy\n")
    return folder


@pytest.fixture
def run_in(run, program):
    """The tool on the fixture program folder."""
    def run_tool(*args):
        return run("--program-dir", program, *args)
    return run_tool


@pytest.fixture
def shipped(tmp_path, tool_path):
    """A program folder with the shipped dictionary and English messages laid out by the build,
    and a settings file of the test's own (so no stray settings in the build folder count)."""
    folder = tmp_path / "shipped"
    folder.mkdir()
    shutil.copy(tool_path.parent / "OrlimoCode.xml", folder)
    shutil.copytree(tool_path.parent / "LANG" / "en", folder / "LANG" / "en")
    (folder / "ORLIMO.CFG").write_text("[Orlimo]\nLanguage=en\nOrlimoCode=en\n")
    return folder


@pytest.fixture
def run_shipped(run, shipped):
    """The tool on the shipped data."""
    def run_tool(*args):
        return run("--program-dir", shipped, *args)
    return run_tool


# Element ids the model gives characters without a dictionary entry (32-bit, signed).
SPACE, PLAIN, TEXT = -2**31, -2**31 + 1, -2**31 + 2


def id_lines(stdout):
    """The output of --format ids / the ids command: one list of ids per document line."""
    text = stdout.decode("utf-8")
    assert text.endswith("\n")
    return [[int(i) for i in line.split(" ") if i] for line in text[:-1].split("\n")]
