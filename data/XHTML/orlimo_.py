"""The lines of an imported XHTML page, and writing them as an Orlimo document.

    Document(elements_block)   the lines of the page's paragraphs, each line a list of runs
    document.collapse()        white space between formulas, empty lines and neighbouring
                               prose of one line folded together
    write(document, path)      writes the document file (beside, then renamed: never half
                               written)
    document.orlimo() -> orlimodoc.Document

Prose becomes text sections: a paragraph's text section runs on over its wrapped lines and
closes before a formula and at the paragraph's end; a title's section carries its level.
Formulas are the markers mathml2orlimo made; two formulas on one line are kept apart by a blank,
which separates expressions.
"""
import logging
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_mathml = os.path.join(os.path.dirname(_here), "MathMl")
for _folder in (_mathml, os.path.join(_mathml, "orlimoutilities")):
    if os.path.isdir(_folder) and _folder not in sys.path:
        sys.path.append(_folder)

from orlimoutilities import orlimodoc
import mathml2orlimo

logger = logging.getLogger("orlimo")


class Line(object):
    def __init__(self, level, runs, continues=False):
        self.level = level
        self.runs = runs
        self.continues = continues   # the paragraph's prose goes on from the line above

    def __repr__(self):
        return "Line(%d, %r)" % (self.level, self.runs)


class Document(object):
    def __init__(self, block):
        self.dictionary = block.dictionary
        self.lines = []
        for paragraph in block.paragraphs:
            for position, runs in enumerate(paragraph.lines):
                self.lines.append(Line(paragraph.level, list(runs), continues=position > 0))

    def collapse(self):
        """Folds what the page spread out: blank prose between formulas becomes the blank
        between expressions, prose runs side by side become one, empty lines go."""
        kept = []
        for line in self.lines:
            runs = []
            for kind, value in line.runs:
                if kind == "text" and not value.strip():
                    continue
                if kind == "text" and runs and runs[-1][0] == "text":
                    runs[-1] = ("text", runs[-1][1] + value)
                    continue
                if kind == "math" and runs and runs[-1][0] == "math":
                    runs.append(("gap", " "))
                runs.append((kind, value))
            if runs:
                line.runs = runs
                kept.append(line)
        for position, line in enumerate(kept):
            if position and line.continues and kept[position - 1].level != line.level:
                line.continues = False
        self.lines = kept
        return self

    def orlimo(self):
        """The lines as an Orlimo document."""
        document = orlimodoc.Document(self.dictionary)
        in_text = False
        for position, line in enumerate(self.lines):
            if position:
                document.add_line()
            for index, (kind, value) in enumerate(line.runs):
                if kind == "text":
                    if not in_text:
                        document.open_text(line.level)
                        in_text = True
                    document.add_text_chars(value)
                    continue
                if in_text:
                    document.close_text()
                    in_text = False
                if kind == "gap":
                    document.type_math(" ")
                else:
                    mathml2orlimo.write_items(document, value)
            following = self.lines[position + 1] if position + 1 < len(self.lines) else None
            keep_open = (in_text and following is not None and following.continues
                         and following.runs and following.runs[0][0] == "text"
                         and following.level == line.level)
            if in_text and not keep_open:
                document.close_text()
                in_text = False
        document.finish()
        return document


def write(document, path):
    """Writes the imported page as an Orlimo document file."""
    document.orlimo().save(path)
    return True
