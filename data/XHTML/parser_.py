"""Reading the body of an XHTML page into paragraphs of prose and formulas.

    XHTML_Parser().parse(body) -> ElementsBlock
    ElementsBlock: paragraphs; reorganize(); wrap(width)
    Paragraph: level (0 prose, 1..4 a title), lines (each a list of runs)
    run: ("text", str) or ("math", items of mathml2orlimo)

Headings h1 to h4 become titles of that level (h5 and h6 level 4); p, div, li, pre, blockquote,
table rows and the other blocks become paragraphs; br breaks a line; `math` (with or without
namespace or prefix) becomes a formula through mathml2orlimo.  What cannot be kept (an image
without text, a formula that cannot be read, a script) is reported through the "orlimo" logger
as a warning, which the program shows after the import.

Importing this module also confines lxml.html.XHTMLParser (see safexml.harden_lxml_html): the
page comes from anywhere, and the parser the program creates must not read other files.
"""
import logging
import os
import sys

_here = os.path.dirname(os.path.abspath(__file__))
_mathml = os.path.join(os.path.dirname(_here), "MathMl")
for _folder in (_mathml, os.path.join(_mathml, "orlimoutilities")):
    if os.path.isdir(_folder) and _folder not in sys.path:
        sys.path.append(_folder)

import safexml
from safexml import local_name, XmlInputError
import mathml2orlimo

safexml.harden_lxml_html()

logger = logging.getLogger("orlimo")

TITLES = {"h1": 1, "h2": 2, "h3": 3, "h4": 4, "h5": 4, "h6": 4}
BLOCKS = frozenset(["p", "div", "li", "dt", "dd", "blockquote", "pre", "address", "section",
                    "article", "header", "footer", "nav", "aside", "figure", "figcaption",
                    "caption", "tr", "center", "main", "details", "summary", "fieldset",
                    "legend", "form", "dl", "ul", "ol", "table", "thead", "tbody", "tfoot"])
SKIPPED = frozenset(["script", "style", "head", "title", "meta", "link", "noscript",
                     "template", "iframe", "object", "embed", "canvas", "video", "audio",
                     "svg", "button", "select", "textarea", "input"])
CELLS = frozenset(["td", "th"])


class Paragraph(object):
    def __init__(self, level=0, preformatted=False):
        self.level = level
        self.preformatted = preformatted
        self.lines = [[]]

    def add_text(self, text):
        if text:
            self.lines[-1].append(("text", text))

    def add_math(self, items):
        if items:
            self.lines[-1].append(("math", items))

    def break_line(self):
        self.lines.append([])

    @property
    def empty(self):
        return not any(self.lines)

    def __repr__(self):
        return "Paragraph(%d, %r)" % (self.level, self.lines)


def _width(run, dictionary):
    if run[0] == "text":
        return len(run[1])
    width = 0
    for item in run[1]:
        if isinstance(item, int):
            entry = dictionary.entry(item)
            width += len(entry.marker) if entry is not None else 0
        elif item[0] == "c":
            width += len(item[1])
        elif item[0] == "t":
            width += len(item[1]) + 2
    return width


def _split_text(text, room, width):
    """The longest head of text that fits in room columns, broken after a blank when it can
    be (the blank stays with the head), otherwise hard; the rest starts the next line."""
    if len(text) <= room:
        return text, ""
    cut = text.rfind(" ", 0, room)
    if cut >= 0:
        return text[:cut + 1], text[cut + 1:]
    if room < width:
        return "", text     # a fresh line may hold the word whole
    return text[:room], text[room:]


class ElementsBlock(object):
    """The paragraphs of a page, in order."""

    def __init__(self, dictionary=None):
        self.paragraphs = []
        self.dictionary = dictionary or mathml2orlimo.orlimocode.current()

    def reorganize(self):
        """Joins neighbouring prose, folds white space as a browser does, splits formulas
        written as rows of equations into their lines, and drops empty paragraphs."""
        kept = []
        for paragraph in self.paragraphs:
            lines = []
            for line in paragraph.lines:
                current = []
                for kind, value in line:
                    if kind == "math":
                        parts = [[]]
                        for item in value:
                            if item == mathml2orlimo.NEWLINE:
                                parts.append([])
                            else:
                                parts[-1].append(item)
                        for position, part in enumerate(parts):
                            if position:
                                lines.append(current)
                                current = []
                            if part:
                                current.append(("math", part))
                        continue
                    if not paragraph.preformatted:
                        value = self._folded(value)
                    if not value:
                        continue
                    if current and current[-1][0] == "text":
                        current[-1] = ("text", current[-1][1] + value)
                    else:
                        current.append(("text", value))
                lines.append(current)
            for line in lines:
                self._trim(line, paragraph.preformatted)
            if paragraph.preformatted:
                while lines and not lines[-1]:
                    lines.pop()
            else:
                lines = [line for line in lines if line]
            if lines:
                paragraph.lines = lines
                kept.append(paragraph)
        self.paragraphs = kept
        return self

    @staticmethod
    def _folded(text):
        """White space folded as a browser folds it: one blank kept at either end."""
        words = " ".join(text.replace("\u00a0", " ").split())
        if not words:
            return " " if text else ""
        return ((" " if text[:1].isspace() else "") + words
                + (" " if text[-1:].isspace() else ""))

    @staticmethod
    def _trim(line, preformatted):
        if preformatted:
            return
        while line and line[0][0] == "text" and not line[0][1].strip():
            line.pop(0)
        while line and line[-1][0] == "text" and not line[-1][1].strip():
            line.pop()
        if line and line[0][0] == "text":
            line[0] = ("text", line[0][1].lstrip())
        if line and line[-1][0] == "text":
            line[-1] = ("text", line[-1][1].rstrip())

    def wrap(self, width):
        """Breaks lines longer than width columns: prose at its blanks (or hard, for a word
        longer than a line), formulas never; a formula that does not fit where it stands
        starts the next line."""
        try:
            width = int(width)
        except (TypeError, ValueError):
            width = 0
        if width <= 0:
            return self
        for paragraph in self.paragraphs:
            wrapped = []
            for line in paragraph.lines:
                current, used = [], 0
                for run in line:
                    if run[0] == "math":
                        w = _width(run, self.dictionary)
                        if used and used + w > width:
                            wrapped.append(current)
                            current, used = [], 0
                        current.append(run)
                        used += w
                        continue
                    text = run[1]
                    used += 2   # the text section's markers
                    while text:
                        head, text = _split_text(text, max(width - used, 0), width - 2)
                        if head:
                            current.append(("text", head))
                            used += len(head)
                        if text:
                            wrapped.append(current)
                            current, used = [], 2
                            if not paragraph.preformatted:
                                text = text.lstrip(" ")
                wrapped.append(current)
            paragraph.lines = [self._stripped(line) for line in wrapped if line]
        return self

    @staticmethod
    def _stripped(line):
        if line and line[-1][0] == "text" and len(line) > 1 and not line[-1][1].strip():
            line.pop()
        return line

    def __repr__(self):
        return "ElementsBlock(%r)" % self.paragraphs


class XHTML_Parser(object):
    def __init__(self, dictionary=None):
        self.dictionary = dictionary
        self.converter = None
        self.block = None
        self.current = None

    def parse(self, body):
        if body is None or not isinstance(body.tag, str) or local_name(body) != "body":
            raise XmlInputError("the file is not an XHTML page: it has no body")
        safexml.expand_entities(body.getroottree().getroot())
        self.block = ElementsBlock(self.dictionary)
        self.converter = mathml2orlimo.MathConverter(self.block.dictionary)
        self.current = None
        self._walk(body)
        self.block.paragraphs = [p for p in self.block.paragraphs if not p.empty]
        return self.block

    def _paragraph(self, level=0, preformatted=False):
        self.current = Paragraph(level, preformatted)
        self.block.paragraphs.append(self.current)
        return self.current

    def _target(self):
        return self.current if self.current is not None else self._paragraph()

    def _text(self, text):
        if not text:
            return
        target = self._target()
        if not target.preformatted:
            target.add_text(text)
            return
        for position, part in enumerate(text.replace("\r\n", "\n").split("\n")):
            if position:
                target.break_line()
            target.add_text(part)

    def _walk(self, node):
        self._text(node.text)
        for child in node:
            self._element(child)
            self._text(child.tail)

    def _element(self, node):
        if not isinstance(node.tag, str):
            return
        name = local_name(node).lower()
        if name == "math":
            self._math(node)
        elif name in SKIPPED:
            if name not in ("head", "title", "meta", "link", "style", "script", "noscript"):
                logger.warning("the %s element of the page is left out", name)
        elif name in TITLES:
            self._block(node, TITLES[name])
        elif name == "br":
            self._target().break_line()
        elif name == "hr":
            self.current = None
        elif name == "img":
            alt = (node.get("alt") or "").strip()
            if alt:
                self._text(alt)
            else:
                logger.warning("an image without text (alt) is left out: %s",
                               node.get("src") or "no source")
        elif name == "li":
            self._block(node, 0, prefix=self._bullet(node))
        elif name == "pre":
            self._block(node, 0, preformatted=True)
        elif name in CELLS:
            if node.getprevious() is not None:
                self._text(" | ")
            self._walk(node)
        elif name in BLOCKS:
            self._block(node, 0)
        else:
            self._walk(node)

    def _bullet(self, node):
        parent = node.getparent()
        if parent is not None and local_name(parent).lower() == "ol":
            number = 1 + sum(1 for s in node.itersiblings(preceding=True)
                             if isinstance(s.tag, str) and local_name(s).lower() == "li")
            return "%d. " % number
        return "- "

    def _block(self, node, level, preformatted=False, prefix=""):
        outer = self.current
        self._paragraph(level, preformatted or (outer is not None and outer.preformatted))
        self._text(prefix)
        self._walk(node)
        # What follows the block belongs to a paragraph of its own.
        self.current = None

    def _math(self, node):
        try:
            items = self.converter.items(node)
        except Exception as error:  # one unreadable formula must not lose the page
            logger.warning("a formula could not be read and is left out: %s", error)
            return
        if (node.get("display") or "").lower() == "block" or (node.get("mode") or "") == "display":
            self.current = None
            self._target().add_math(items)
            self.current = None
        else:
            self._target().add_math(items)
