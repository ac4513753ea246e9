"""The six-dot braille modules as the program runs them: the program's search path (the
conversion modules, then Sixdots) and the dictionary loaded by the start-up check's text.
ORLIMO_DATA_DIR (set by ctest) is the folder holding the modules and OrlimoCode.xml."""
import os
import sys
from pathlib import Path

import pytest

HERE = Path(__file__).resolve().parent
DATA = Path(os.environ.get("ORLIMO_DATA_DIR") or HERE.parent.parent / "data")

for folder in ("Python/Lib", "MathMl", "MathMl/orlimoutilities", "Sixdots"):
    sys.path.insert(0, str(DATA / folder))

namespace = {}
exec("from orlimoutilities import *\norlimocode.load(\"%s//orlimocode.xml\")\n"
     % str(DATA).replace("\\", "//"), namespace)

import orlimo2seipt  # noqa: E402
from orlimoutilities import orlimocode, orlimodoc  # noqa: E402

CODES = ("it", "es", "en")


def translator(code, width=40):
    module = __import__("orlimo2seipt_" + code)
    return getattr(module, "ToBraille6Points_" + code)(width=width)


def math_elements(text):
    """Mathematics typed as the editor completes it: the longest marker at each place."""
    markers = sorted((e.marker for e in orlimocode.entries() if e.marker), key=len, reverse=True)
    out, i = [], 0
    while i < len(text):
        for m in markers:
            if text.startswith(m, i) and orlimocode.by_marker(m) is not None:
                entry = orlimocode.by_marker(m)
                out.append(orlimodoc.Element(entry.id, entry=entry))
                i += len(m)
                break
        else:
            out.append(orlimodoc.Element.of_char(text[i]))
            i += 1
    return out


def braille_dots(code, text):
    """One expression in dot numbers, cells separated by one blank."""
    return orlimo2seipt.dots(translator(code).translate_math(math_elements(text)))


@pytest.fixture
def document(tmp_path):
    """A document file from lines, each a list of ("text", prose) and ("math", typed) pieces."""
    def make(lines, name="doc.orlimo"):
        doc = orlimodoc.Document()
        for n, pieces in enumerate(lines):
            if n:
                doc.add_line()
            for kind, content in pieces:
                if kind == "text":
                    doc.open_text()
                    doc.add_text_chars(content)
                    doc.close_text()
                else:
                    for e in math_elements(content):
                        doc.add_element(e)
        doc.finish()
        path = tmp_path / name
        orlimodoc.save(doc, str(path))
        return path
    return make
