"""The conversion modules as the program runs them: the program's search path, then the
dictionary loaded by the start-up check's text. ORLIMO_DATA_DIR (set by ctest) is the folder
holding the modules and OrlimoCode.xml; ORLIMO_TOOL is the command-line tool, which reads
and writes documents as the editor does."""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
DATA = Path(os.environ.get("ORLIMO_DATA_DIR") or HERE.parent.parent / "data")
FIXTURES = Path(os.environ.get("ORLIMO_FIXTURES_DIR") or HERE.parent / "fixtures")

for folder in ("Python/Lib", "MathMl", "MathMl/orlimoutilities", "MathMl/utilities", "XHTML"):
    sys.path.insert(0, str(DATA / folder))

# What the start-up check runs, with the program folder's path written as it writes it.
namespace = {}
exec("from orlimoutilities import *\r\norlimocode.load(\"%s//orlimocode.xml\")\r\n"
     .replace("\r", "") % str(DATA).replace("\\", "//"), namespace)

MATHML = "{http://www.w3.org/1998/Math/MathML}"


@pytest.fixture(scope="session")
def tool():
    path = os.environ.get("ORLIMO_TOOL")
    if not path:
        pytest.skip("ORLIMO_TOOL is not set: run these tests through ctest")

    def run(*args, check=True):
        # The tool's own folder is the program folder the build laid out: nothing it writes
        # (its log) lands in the source tree.
        done = subprocess.run([path, *map(str, args)],
                              capture_output=True)
        if check and done.returncode != 0:
            raise AssertionError("orlimo-tool %s: %s" % (args, done.stderr.decode()))
        return done.stdout.decode("utf-8")
    return run


@pytest.fixture
def typed(tool, tmp_path):
    """A document file made by typing text into the editor's model (orlimo-tool type)."""
    def make(text, name="typed.orlimo"):
        path = tmp_path / name
        path.write_text(tool("type", "--format", "xml", "--", text), encoding="utf-8")
        return path
    return make


def fixture(name):
    return FIXTURES / name


def shape(element):
    """A compact picture of a MathML tree: tag(children) for layout, tag:text for tokens,
    namespaces left out; attributes are not shown."""
    tag = element.tag.split("}")[-1]
    children = list(element)
    if not children:
        text = (element.text or "").strip()
        return "%s:%s" % (tag, text) if text else tag
    return "%s(%s)" % (tag, " ".join(shape(c) for c in children))


def maths(text):
    """The <math> elements of a text of several, each checked to be well-formed alone."""
    out = []
    for chunk in text.split("\n"):
        if chunk.strip():
            out.append(ET.fromstring(chunk))
    return out
