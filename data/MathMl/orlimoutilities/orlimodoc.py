"""Documents in the program's file format: read and written as the editor reads and writes them.

A document is a list of lines; a line is a list of `Element`s.  An element is a dictionary
marker (`id` > 0, `entry` its dictionary entry), a blank or another character typed in
mathematics without an entry (`SPACE_ID`, `PLAIN_CHAR_ID`, `char` the character) or a character
of prose (`TEXT_CHAR_ID`).  Prose stands between the text-section markers (the dictionary
element named "text"); its opening marker carries `title_level` 0 (prose) or 1..4 (a title).

    load(path) -> Document             loads(data) -> Document  (bytes or str)
    save(document, path)               dumps(document) -> str   ("" for one empty line)

    Document(): lines, add_line(), add_id(id), type_math(chars), add_text_chars(chars),
        open_text(level=0), close_text(), title_level(line, index), set_title_level(...),
        line_text(i), text(), ids(), segments(i), load/loads/save/dumps as methods
    Element: id, char, entry, title_level; marker, name, kind, base, category,
        structure_type, structure_index, element_number, sep_not_required,
        close_not_required, is_text_char, is_text_open, is_text_close, is_text (any of the
        three), is_math

Characters are Unicode strings; the editor keeps them in Windows-1252, so characters outside
that code page do not survive a trip through the editor.
"""
if __name__ != "orlimoutilities.orlimodoc":
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.orlimodoc")

import os
import re
import tempfile

from utilities import ElementTree_
from orlimoutilities import orlimocode
from orlimoutilities.orlimocode import SPACE_ID, PLAIN_CHAR_ID, TEXT_CHAR_ID

MAX_LINE_ELEMENTS = 500
_NBSP = "\u00a0"


class Element(object):
    __slots__ = ("id", "char", "entry", "title_level")

    def __init__(self, id_, char="", entry=None, title_level=0):
        self.id = id_
        self.char = char
        self.entry = entry
        self.title_level = title_level

    @classmethod
    def of_id(cls, id_, dictionary=None):
        """The element of a dictionary id, or None when the dictionary has no such entry."""
        entry = (dictionary or orlimocode.current()).entry(id_)
        return cls(id_, entry=entry) if entry is not None else None

    @classmethod
    def of_char(cls, ch, in_text=False, dictionary=None):
        """A character typed in mathematics (its dictionary entry when it has one) or prose."""
        if not in_text:
            entry = (dictionary or orlimocode.current()).char_entry(ch)
            if entry is not None:
                return cls(entry.id, entry=entry)
            return cls(SPACE_ID if ch == " " else PLAIN_CHAR_ID, ch)
        return cls(TEXT_CHAR_ID, ch)

    @property
    def marker(self):
        return self.entry.marker if self.entry is not None else self.char

    @property
    def name(self):
        return self.entry.name if self.entry is not None else self.char

    @property
    def kind(self):
        return self.entry.kind if self.entry is not None else 0

    @property
    def base(self):
        return self.entry.base if self.entry is not None else 0

    @property
    def category(self):
        if self.entry is not None:
            return self.entry.category
        return orlimocode.TEXT if self.id == TEXT_CHAR_ID else orlimocode.SYMBOL

    @property
    def structure_type(self):
        return self.entry.structure_type if self.entry is not None else 0

    @property
    def structure_index(self):
        return self.entry.structure_index if self.entry is not None else 0

    @property
    def element_number(self):
        return self.entry.element_number if self.entry is not None else 0

    @property
    def sep_not_required(self):
        return self.entry is not None and self.entry.sep_not_required

    @property
    def close_not_required(self):
        return self.entry is not None and self.entry.close_not_required

    @property
    def is_text_char(self):
        return self.id == TEXT_CHAR_ID

    @property
    def is_text_open(self):
        return self.entry is not None and self.entry.name == "text" and self.entry.kind == 1

    @property
    def is_text_close(self):
        return self.entry is not None and self.entry.name == "text" and self.entry.kind == 2

    @property
    def is_text(self):
        return self.is_text_char or (self.entry is not None and self.entry.name == "text")

    @property
    def is_math(self):
        return not self.is_text

    def copy(self):
        return Element(self.id, self.char, self.entry, self.title_level)

    def __repr__(self):
        return "Element(%d %r)" % (self.id, self.marker)


class Document(object):
    def __init__(self, dictionary=None):
        self.dictionary = dictionary or orlimocode.current()
        self.lines = [[]]

    # -- building ----------------------------------------------------------------------
    def clear(self):
        self.lines = [[]]

    def add_line(self):
        """Ends the last line (a trailing math blank is dropped) and starts a new one."""
        self._end_line()
        self.lines.append([])

    def _end_line(self):
        last = self.lines[-1]
        while last and last[-1].id == SPACE_ID:
            last.pop()

    def _room(self):
        if len(self.lines[-1]) >= MAX_LINE_ELEMENTS:
            self.add_line()
        return self.lines[-1]

    def add_id(self, id_):
        """Appends the dictionary marker id (nothing for an unknown id or a text marker)."""
        e = Element.of_id(id_, self.dictionary)
        if e is not None and not e.is_text:
            self._room().append(e)
        return e

    def add_element(self, element):
        self._room().append(element)

    def type_math(self, chars):
        """Types characters as mathematics: each becomes its dictionary marker or stays a plain
        character (a blank without entry is a math blank)."""
        for ch in chars:
            if ord(ch) < 32:
                continue
            e = Element.of_char(ch, False, self.dictionary)
            if not e.is_text:
                self._room().append(e)

    def add_text_chars(self, chars):
        for ch in chars:
            if ord(ch) < 32:
                continue
            self._room().append(Element(TEXT_CHAR_ID, " " if ch == _NBSP else ch))

    def _text_marker(self, open_):
        id_ = self.dictionary.text_open_id() if open_ else self.dictionary.text_close_id()
        entry = self.dictionary.entry(id_) if id_ > 0 else None
        if entry is None:
            return None
        e = Element(id_, entry=entry)
        self._room().append(e)
        return e

    def open_text(self, level=0):
        """Appends a text opening marker; level 1..4 makes the section a title."""
        e = self._text_marker(True)
        if e is not None:
            e.title_level = level
        return e

    def close_text(self):
        return self._text_marker(False)

    def finish(self):
        """Drops trailing math blanks of every line, as loading does."""
        for line in self.lines:
            while line and line[-1].id == SPACE_ID:
                line.pop()

    # -- titles ------------------------------------------------------------------------
    def _title_marker(self, line, index):
        if line < 0 or line >= len(self.lines):
            return None
        f = self.lines[line]
        if index < 0 or index > len(f) or not f:
            index = len(f)
        e = f[index] if index < len(f) else None
        if e is not None and e.is_text_open:
            return e
        if e is not None:
            if not (e.is_text_char or e.is_text_close):
                return None
        else:
            inside = False
            for l in range(line, -1, -1):
                if self.lines[l]:
                    last = self.lines[l][-1]
                    inside = last.is_text_char or last.is_text_open
                    break
            if not inside:
                return None
        i = index if index < len(f) else len(f) - 1
        for l in range(line, -1, -1):
            row = self.lines[l]
            if l != line:
                i = len(row) - 1
            while i >= 0:
                e = row[i]
                if e.is_text_open:
                    return e
                if not (e.is_text_char or e.is_text_close):
                    return None
                i -= 1
        return None

    def title_level(self, line, index):
        """The title level of the section holding the element (None outside prose)."""
        e = self._title_marker(line, index)
        return None if e is None else e.title_level

    def set_title_level(self, line, index, level):
        e = self._title_marker(line, index)
        if e is not None and 0 <= level <= 4:
            e.title_level = level

    def _start_title(self, level):
        last = len(self.lines) - 1
        above = None
        if last >= 1 and self.lines[last - 1] and not self.lines[last - 1][-1].is_text_close:
            above = self.title_level(last - 1, len(self.lines[last - 1]) - 1)
        current = self.lines[-1]
        just_opened = bool(current) and current[-1].is_text_open
        if not just_opened and above != level:
            self.close_text()
            self.open_text()
        self.set_title_level(len(self.lines) - 1, len(self.lines[-1]) - 1, level)

    # -- reading -----------------------------------------------------------------------
    def load(self, path):
        with open(path, "rb") as stream:
            return self.loads(stream.read())

    def loads(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8") if _declared_encoding(data.encode("utf-8", "replace")) == "UTF-8" \
                else data.encode("latin-1", "replace")
        if not data:
            self.clear()
            return self
        utf8 = _declared_encoding(data) == "UTF-8"
        root = _parse(data)
        if root is None:
            return self
        tag = _local(root.tag)
        if tag == "OrlimoFile":
            self.lines = []
            for formula in root:
                if _local(formula.tag) != "Formula":
                    continue
                self.lines.append([])
                for e in formula:
                    if _local(e.tag) != "Element":
                        continue
                    id_ = _int(e.get("id"))
                    if id_ is not None and id_ > 0:
                        self.add_id(id_)
                    else:
                        self.type_math(_decode(e.get("char") or "", utf8))
            if not self.lines:
                self.lines = [[]]
            self.finish()
            return self
        if tag.lower() != "orlimo":
            return self
        self.clear()
        for child in root:
            name = _local(child.tag).lower() if isinstance(child.tag, str) else ""
            if name == "math":
                self._read_math(child, utf8)
            elif name == "text":
                self._read_text(child, utf8)
        self.finish()
        return self

    def _read_math(self, node, utf8):
        entries = self.dictionary._by_id
        text_name = "text"
        for e in node:
            tag = e.tag
            if tag != "element" and tag != "newline":
                tag = _local(tag).lower() if isinstance(tag, str) else ""
            if tag == "element":
                raw = e.get("id")
                if raw is None:
                    raw = _attr(e, "id")
                id_ = (int(raw) if raw.isdigit() else (_int(raw) or 0)) if raw else 0
                if id_ > 0:
                    entry = entries.get(id_)
                    if entry is not None and entry.name != text_name:
                        line = self.lines[-1]
                        if len(line) >= MAX_LINE_ELEMENTS:
                            self.add_line()
                            line = self.lines[-1]
                        line.append(Element(id_, "", entry))
                else:
                    chars = e.get("char")
                    if chars is None:
                        chars = _attr(e, "char") or ""
                    self.type_math(_decode(chars, utf8))
            elif tag == "newline":
                self.add_line()

    def _read_text(self, node, utf8):
        self.open_text()
        if node.text:
            self.add_text_chars(_decode(node.text, utf8))
        self._read_children(node, utf8)
        self.close_text()

    def _read_children(self, node, utf8):
        stack = [(node, iter(node))]
        while stack:
            parent, children = stack[-1]
            child = next(children, None)
            if child is None:
                stack.pop()
                if len(stack) and parent.tail:
                    self.add_text_chars(_decode(parent.tail, utf8))
                continue
            if isinstance(child.tag, str):
                name = _local(child.tag).lower()
                if name == "br":
                    self.add_line()
                elif len(name) == 2 and name[0] == "h" and name[1] in "1234":
                    self._start_title(int(name[1]))
                if child.text:
                    self.add_text_chars(_decode(child.text, utf8))
                stack.append((child, iter(child)))
            elif child.tail:
                self.add_text_chars(_decode(child.tail, utf8))

    # -- writing -----------------------------------------------------------------------
    def dumps(self):
        """The document as the editor writes it ("" when it holds no container at all)."""
        root = _Node("orlimo")
        current = None
        char_data = None   # the node receiving the rest of the line's prose

        def start(text):
            node = _Node("text" if text else "math")
            root.children.append(node)
            return node
        for i, line in enumerate(self.lines):
            if i > 0:
                if current is None:
                    current = start(False)
                current.children.append(_Node("br" if current.name == "text" else "newline"))
                char_data = None
            for e in line:
                if current is None:
                    current = start(e.is_text_char or e.is_text_close)
                if e.is_text_open:
                    current = start(True)
                    char_data = None
                    if 1 <= e.title_level <= 4:
                        title = _Node("h%d" % e.title_level)
                        current.children.append(title)
                        char_data = title.children
                        title.children.append("")
                elif e.is_text_close:
                    current = start(False)
                    char_data = None
                elif e.is_text_char:
                    if current.name != "text":
                        current = start(True)
                        char_data = None
                    if char_data is None:
                        current.children.append("")
                        char_data = current.children
                    if ord(e.char[:1] or " ") >= 32:
                        char_data[-1] += _NBSP if e.char == " " else e.char
                else:
                    if current.name == "text":
                        current = start(False)
                        char_data = None
                    node = _element_node(e)
                    if node is not None:
                        current.children.append(node)
        if not root.children:
            return ""
        out = ['<?xml version="1.0" encoding="UTF-8"?>\n']
        root.write(out, 0)
        return "".join(out)

    def save(self, path):
        """Writes the file whole: never half-written (written beside, then renamed)."""
        data = self.dumps().encode("utf-8")
        folder = os.path.dirname(os.path.abspath(path))
        fd, temporary = tempfile.mkstemp(dir=folder, prefix=".orlimo-", suffix=".tmp")
        try:
            with os.fdopen(fd, "wb") as stream:
                stream.write(data)
            os.replace(temporary, path)
        except BaseException:
            try:
                os.unlink(temporary)
            except OSError:
                pass
            raise

    # -- reading the lines -------------------------------------------------------------
    def line_text(self, i):
        return "".join(e.marker for e in self.lines[i])

    def text(self):
        return "\n".join(self.line_text(i) for i in range(len(self.lines)))

    def ids(self):
        return [[e.id for e in line] for line in self.lines]

    def segments(self, i):
        """Line i as runs: ("math", [elements]) and ("text", characters, title level); a run
        of prose ends at the section's closing marker or the line's end."""
        out = []
        in_text = self._in_text_at_start(i)
        level = self.title_level(i - 1, len(self.lines[i - 1]) - 1) if in_text and i > 0 else 0
        for e in self.lines[i]:
            if e.is_text_open:
                in_text, level = True, e.title_level
                out.append(("text", "", level))
            elif e.is_text_close:
                in_text = False
            elif e.is_text_char or in_text and e.id in (SPACE_ID, PLAIN_CHAR_ID):
                if not out or out[-1][0] != "text":
                    out.append(("text", "", level or 0))
                out[-1] = ("text", out[-1][1] + e.char, out[-1][2])
            else:
                if not out or out[-1][0] != "math":
                    out.append(("math", []))
                out[-1][1].append(e)
        return out

    def _in_text_at_start(self, i):
        for l in range(i - 1, -1, -1):
            if self.lines[l]:
                last = self.lines[l][-1]
                return last.is_text_char or last.is_text_open
        return False


class _Node(object):
    __slots__ = ("name", "attributes", "children")

    def __init__(self, name, attributes=None):
        self.name = name
        self.attributes = attributes or []
        self.children = []

    def write(self, out, depth):
        indent = "\t" * depth
        attributes = "".join(' %s="%s"' % (k, _escape(v, True)) for k, v in self.attributes)
        children = [c for c in self.children if not (isinstance(c, str) and c == "")]
        if not children:
            out.append("%s<%s%s />\n" % (indent, self.name, attributes))
            return
        if any(isinstance(c, str) for c in children):
            # Prose is written in place: indentation inside it would become part of it.
            out.append("%s<%s%s>" % (indent, self.name, attributes))
            self._write_inline(out)
            out.append("</%s>\n" % self.name)
            return
        out.append("%s<%s%s>\n" % (indent, self.name, attributes))
        for c in children:
            c.write(out, depth + 1)
        out.append("%s</%s>\n" % (indent, self.name))

    def _write_inline(self, out):
        for c in self.children:
            if isinstance(c, str):
                out.append(_escape(c, False))
            elif any(not (isinstance(g, str) and g == "") for g in c.children):
                out.append("<%s>" % c.name)
                c._write_inline(out)
                out.append("</%s>" % c.name)
            else:
                out.append("<%s />" % c.name)


def _element_node(e):
    if e.id <= 0:
        chars = "".join(ch for ch in e.char if ord(ch) >= 32)
        return _Node("element", [("char", chars)]) if chars else None
    attributes = [("id", str(e.id))]
    if e.kind == 2:
        attributes.append(("close", str(e.id)))
    elif e.kind in (3, 4):
        attributes.append(("sep", str(e.id)))
    return _Node("element", attributes)


def _escape(text, attribute):
    text = text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
    if attribute:
        text = text.replace('"', "&quot;")
    return text


_DECLARATION = re.compile(br'^\s*<\?xml[^>]*?encoding\s*=\s*["\']([^"\']*)["\']')


def _declared_encoding(data):
    m = _DECLARATION.match(data[:200])
    return m.group(1).decode("ascii", "replace") if m else ""


def _parse(data):
    """The root of the XML, or None. A broken or cut file gives what stood before the fault,
    as the editor reads it. Nothing outside the file is read: no DTD, no external entity, no
    network."""
    if _declared_encoding(data) != "UTF-8":
        # The editor takes the bytes of any other file as they are (Windows-1252).
        if not _DECLARATION.match(data[:200]):
            data = re.sub(br"^\s*<\?xml[^>]*\?>", b"", data, 1)
            data = b'<?xml version="1.0" encoding="iso-8859-1"?>' + data
        data = re.sub(br'^(\s*<\?xml[^>]*?encoding\s*=\s*["\'])[^"\']*', br"\1iso-8859-1", data, 1)
    return ElementTree_.salvage(data)


def _local(tag):
    if not isinstance(tag, str):
        return ""
    return tag.split("}", 1)[1] if tag.startswith("{") else tag


def _attr(node, name):
    for key, value in node.attrib.items():
        if _local(key).lower() == name:
            return value
    return None


def _int(text):
    try:
        return int((text or "").strip())
    except ValueError:
        return None


def _decode(text, utf8):
    """Character data as the editor holds it: a file not declared UTF-8 is Windows-1252."""
    if not utf8:
        text = "".join(orlimocode.ansi_char(ord(c)) if ord(c) < 256 else c for c in text)
    return text


def load(path, dictionary=None):
    return Document(dictionary).load(path)


def loads(data, dictionary=None):
    return Document(dictionary).loads(data)


def dumps(document):
    return document.dumps()


def save(document, path):
    document.save(path)
