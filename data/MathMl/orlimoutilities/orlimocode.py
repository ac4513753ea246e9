"""The element dictionary (OrlimoCode.xml) as the conversions see it.

Every marker of every element is one entry, keyed by its full id; the markers of one element
share `base`, `element_number` and `name`.  Loading follows the program's own loader: the same
ids, marker kinds, categories, structure types, names and marker characters (markers are
Unicode strings here; the file's character codes are Windows-1252 bytes).

    load(path, language="en", code="en") -> Dictionary   also becomes the current dictionary
    current() -> Dictionary                              the dictionary last loaded
    entry(id) / by_id(id) -> Entry or None
    by_marker(text) -> Entry or None                     the marker index (as typing finds it)
    by_name(name) -> Entry or None                       internal or localised name
    char_entry(ch) -> Entry or None                      what a character typed in math becomes
    elements() -> [Entry]                                opening (or only) entries, in file order
    entries() -> [Entry]                                 all entries sorted by id
    markers_of(id) -> (open, sep, sep2, close)           the entries of one element (None if absent)
    text_open_id(), text_close_id()
    make_id(base, kind), kind_of(id), base_of(id), is_number_part(entry)

Entry fields: id, base, kind (0 only, 1 open, 2 close, 3 sep, 4 sep2), element_number,
structure (number from the file), structure_type (0..3), structure_index, category (0 symbol,
1 math marker, 2 text), tags (bits: 1 not, 2 grk, 4 set, 8 gen, 16 sta, 32 textual),
sep_not_required, close_not_required, name, marker, display_name, plain_name, speech,
brief_speech, group.
"""
if __name__ != "orlimoutilities.orlimocode":
    # Reached as a top-level module: share the package's copy, which holds the dictionary.
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.orlimocode")

import os
import xml.etree.ElementTree as _ET

SPACE_ID = -0x80000000
PLAIN_CHAR_ID = -0x7FFFFFFF
TEXT_CHAR_ID = -0x7FFFFFFE

ONLY, OPEN, CLOSE, SEP, SEP2 = 0, 1, 2, 3, 4
SYMBOL, MATH, TEXT = 0, 1, 2

TAG_NOT, TAG_GRK, TAG_SET, TAG_GEN, TAG_STA, TAG_TEXTUAL = 1, 2, 4, 8, 16, 32
_TAG_BITS = {"not": TAG_NOT, "grk": TAG_GRK, "set": TAG_SET, "gen": TAG_GEN, "sta": TAG_STA}

# Ids with fixed roles.
MATRIX_ID = 160
COLUMN_SEP_ID = 313
ROW_SEP_ID = 314
TIMES_TEN_ID = 312
EXPRESSION_SEP_ID = 362
BLOCK_ID = 363
INTPAR_ID = 10003
_UNINDEXED = (312, 313, 314)

_NUMBER_NAMES = frozenset(["0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
                           "comma marking thousands", "decimal point"])

# Windows-1252: bytes 128..159; the five undefined bytes keep their own code point.
_CP1252_HIGH = (
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178)


def ansi_char(code):
    """The character of a Windows-1252 byte value (taken modulo 256)."""
    code %= 256
    if 128 <= code < 160:
        return chr(_CP1252_HIGH[code - 128])
    return chr(code)


def make_id(base, kind):
    base &= 0xFFFF
    return base if kind in (0, 1) else (kind << 16) | base


def kind_of(id_):
    return (id_ >> 16) if id_ > 0 else 0


def base_of(id_):
    return id_ & 0xFFFF


def is_number_part(entry):
    return entry is not None and (entry.id == 10001 or entry.name in _NUMBER_NAMES)


class Entry(object):
    """One marker of the dictionary."""
    __slots__ = ("id", "base", "kind", "element_number", "structure", "structure_type",
                 "structure_index", "category", "tags", "sep_not_required",
                 "close_not_required", "name", "marker", "display_name", "plain_name",
                 "speech", "brief_speech", "group")

    def __init__(self, **fields):
        self.id = 0
        self.base = 0
        self.kind = 0
        self.element_number = 0
        self.structure = 0
        self.structure_type = 0
        self.structure_index = 0
        self.category = 0
        self.tags = 0
        self.sep_not_required = False
        self.close_not_required = False
        self.name = ""
        self.marker = ""
        self.display_name = ""
        self.plain_name = ""
        self.speech = ""
        self.brief_speech = ""
        self.group = 0
        for key, value in fields.items():
            setattr(self, key, value)

    def copy(self, **changes):
        fields = dict((k, getattr(self, k)) for k in self.__slots__)
        fields.update(changes)
        return Entry(**fields)

    @property
    def is_structured(self):
        return self.structure_type != 0

    @property
    def textual(self):
        return bool(self.tags & TAG_TEXTUAL)

    def __repr__(self):
        return "Entry(%d %r kind %d marker %r)" % (self.id, self.name, self.kind, self.marker)


class Group(object):
    __slots__ = ("id", "name", "display_name", "elements")

    def __init__(self, id_, name):
        self.id = id_
        self.name = name
        self.display_name = ""
        self.elements = []


def _int(text, default=None):
    try:
        return int((text or "").strip())
    except ValueError:
        return default


def find_file(path):
    """The path as given, or the file of that name in any letter case; None when absent.
    Doubled slashes (as the program writes them) are harmless."""
    path = os.path.normpath(path.replace("\\", "/")) if path else path
    if not path:
        return None
    if os.path.isfile(path):
        return path
    folder, name = os.path.split(path)
    folder = folder or "."
    try:
        names = os.listdir(folder)
    except OSError:
        return None
    for candidate in names:
        if candidate.lower() == name.lower() and os.path.isfile(os.path.join(folder, candidate)):
            return os.path.join(folder, candidate)
    return None


def _message_words(dictionary_path, language):
    """The words "open", "close" and "sep" of the language's message table, when found."""
    words = {}
    folder = os.path.dirname(dictionary_path)
    messages = find_file(os.path.join(folder, "LANG", language, "MESSAGES.DAT"))
    if not messages:
        return words
    try:
        with open(messages, "rb") as stream:
            for raw in stream:
                line = raw.decode("cp1252", "replace").strip()
                key, sep, value = line.partition("=")
                if sep and key.strip() in ("open", "close", "sep"):
                    words[key.strip()] = value.strip()
    except (IOError, OSError):
        pass
    return words


class Dictionary(object):
    """All entries of one load."""

    def __init__(self):
        self.path = None
        self.language = ""
        self.code = ""
        self.groups = []
        self._by_id = {}
        self._order = []        # opening entries in file order
        self._index = {}        # marker text -> entry (the marker index)
        self._by_name = {}

    # -- loading -----------------------------------------------------------------------
    def load(self, path, language="en", code="en"):
        self.__init__()
        self.language, self.code = language, code
        found = find_file(path)
        if not found:
            return self
        self.path = found
        try:
            root = _ET.parse(found).getroot()
        except (_ET.ParseError, IOError, OSError):
            return self
        if root.tag != "orlimocode":
            return self
        try:
            self._load(root, language, code)
        except _LoadEnd:
            pass
        self._build_index()
        return self

    def _load(self, root, language, code):
        groups = root.find("groups")
        if groups is None:
            raise _LoadEnd()
        for g in groups:
            if g.tag == "group":
                self.groups.append(Group(_int(g.get("id"), 0), (g.get("name") or "").strip()))
        structures = root.find("structures")
        if structures is None:
            raise _LoadEnd()
        types = {}
        for s in structures:
            n = _int(s.get("id"))
            if n is not None and n >= 0:
                types[n] = _int(s.get("type"), 1) - 1
        tags = root.find("tags")
        if tags is None:
            raise _LoadEnd()
        tag_names = {}
        for t in tags:
            n = _int(t.get("id"))
            if n is not None and n >= 0:
                tag_names[n] = t.get("name") or ""
        elements = root.find("elements")
        if elements is None:
            raise _LoadEnd()
        for position, node in enumerate(list(elements)):
            id_ = _int(node.get("id", "0")) if node.tag == "element" else None
            if id_ is None or id_ < 0:
                continue
            structure_node, group_node = node.find("structure"), node.find("group")
            if structure_node is None or group_node is None:
                raise _LoadEnd()
            s = _int(structure_node.text, 1)
            bits = 0
            for t in node.findall("tag"):
                bits |= _TAG_BITS.get(tag_names.get(_int(t.text, -1), ""), 0)
            if node.find("textual") is not None:
                bits |= TAG_TEXTUAL
            g = _int(group_node.text, 1)
            stype = types.get(s, 0)
            if stype != 0:
                kind, category = OPEN, MATH
            else:
                kind = ONLY
                category = MATH if (s > 1 or g < 2 or g > 4) else SYMBOL
            opening = Entry(id=id_, base=id_ & 0xFFFF, kind=kind, element_number=position,
                            structure=s, structure_type=stype, structure_index=(s - 1) & 0xFF,
                            category=category, tags=bits, name=(node.get("name") or "").strip(),
                            sep_not_required=node.find("sepnr") is not None,
                            close_not_required=node.find("closenr") is not None, group=g)
            self._by_id[id_] = opening
            self._order.append(opening)
            for group in self.groups:
                if group.id == g:
                    group.elements.append(id_)
                    break
            if stype != 0:
                kinds = [CLOSE] + ([SEP] if stype != 1 else []) + ([SEP2] if stype == 3 else [])
                for k in kinds:
                    mid = make_id(id_, k)
                    self._by_id[mid] = opening.copy(id=mid, kind=k, category=MATH, tags=0)
        for k, mid in ((OPEN, INTPAR_ID), (CLOSE, make_id(INTPAR_ID, CLOSE))):
            self._by_id[mid] = Entry(id=mid, base=INTPAR_ID, kind=k, element_number=0xFFFF,
                                     structure=4, structure_type=1, structure_index=3,
                                     category=MATH, name="intPar")
        words = _message_words(self.path, language)
        for child in root:
            if child.tag == "lang" and child.get("id") == language:
                self._language_pass(child, words)
            elif child.tag == "code" and child.get("id") == code:
                self._code_pass(child, tag_names)

    def _language_pass(self, node, words):
        for g in node.findall("groups/group"):
            for group in self.groups:
                if group.id == _int(g.get("id")):
                    group.display_name = (g.get("name") or "").strip()
        for e in node.findall("elements/element"):
            opening = self._by_id.get(_int(e.get("id"), -1))
            if opening is None or opening.kind == CLOSE:
                continue
            n = (e.get("name") or "").strip()

            def word(key):
                return (words[key] + " " + n) if key in words else n
            opening.display_name = opening.plain_name = n
            opening.speech = e.get("open") or n
            opening.brief_speech = e.get("openb") or opening.speech
            if opening.structure_type == 0:
                continue
            if not opening.close_not_required:
                opening.display_name = word("open")
            base = opening.id
            for kind, attr in ((CLOSE, "close"), (SEP, "sep"), (SEP2, "sep2")):
                marker = self._by_id.get(make_id(base, kind))
                if marker is None:
                    break
                marker.display_name = word("close" if kind == CLOSE else "sep")
                marker.speech = e.get(attr) or marker.display_name
                marker.brief_speech = e.get(attr + "b") or marker.speech

    def _code_pass(self, node, tag_names):
        prefix_chars = {}
        for t in node.findall("tags/*"):
            name = tag_names.get(_int(t.get("id"), -1))
            if name:
                value = _int(t.get("value", "32"))
                if value is None:
                    raise _LoadEnd()
                prefix_chars[name] = ansi_char(value)

        def chars(text):
            out = ""
            for part in (text or "").split(","):
                if part.strip():
                    value = _int(part)
                    if value is None:
                        raise _LoadEnd()
                    out += ansi_char(value)
            return out
        for e in node.findall("elements/*"):
            opening = self._by_id.get(_int(e.get("id"), -1))
            if opening is None or opening.kind == CLOSE:
                continue
            prefix = ""
            for name in ("not", "sta", "grk", "set", "gen"):
                if opening.tags & _TAG_BITS[name]:
                    prefix += prefix_chars.get(name, "\x00")
            prefix = prefix.replace("\x00", "")
            if opening.textual:
                prefix += e.get("text") or ""
            opening.marker = prefix + chars(e.get("open"))
            if opening.structure_type == 0:
                continue
            base = opening.id
            for kind, attr in ((CLOSE, "close"), (SEP, "sep"), (SEP2, "sep2")):
                marker = self._by_id.get(make_id(base, kind))
                if marker is None:
                    break
                marker.marker = chars(e.get(attr))

    def _build_index(self):
        for id_ in sorted(self._by_id):
            e = self._by_id[id_]
            if e.name and e.name not in self._by_name and e.kind in (ONLY, OPEN):
                self._by_name[e.name] = e
            if e.display_name and e.display_name not in self._by_name:
                self._by_name[e.display_name] = e
            if id_ in _UNINDEXED:
                continue
            kept = self._index.get(e.marker)
            if kept is None or not (kept.structure_type >= e.structure_type
                                    and kept.structure_index >= e.structure_index):
                self._index[e.marker] = e
        self._writing = sorted((e for e in self._by_id.values() if len(e.marker) > 1),
                               key=lambda e: (-len(e.marker), -e.id))

    # -- lookups -----------------------------------------------------------------------
    def entry(self, id_):
        return self._by_id.get(id_)

    by_id = entry

    def by_marker(self, text):
        return self._index.get(text) if text else None

    def by_name(self, name):
        return self._by_name.get(name)

    def char_entry(self, ch):
        """The entry a character typed in mathematics becomes ("*" and "/" are fixed), or
        None for a character without one (it stays a plain character)."""
        fixed = {"*": 55, "/": 69}.get(ch)
        if fixed is not None and fixed in self._by_id:
            return self._by_id[fixed]
        return self.by_marker(ch)

    def elements(self):
        return list(self._order)

    def entries(self):
        return [self._by_id[k] for k in sorted(self._by_id)]

    def writing_markers(self):
        """Entries whose marker has several characters, longest first."""
        return list(self._writing)

    def markers_of(self, id_):
        base = base_of(id_)
        opening = self._by_id.get(base)
        return (opening, self._by_id.get(make_id(base, SEP)), self._by_id.get(make_id(base, SEP2)),
                self._by_id.get(make_id(base, CLOSE)) if opening and opening.structure_type else None)

    def text_open_id(self):
        e = self.by_name("text")
        return e.id if e is not None else -1

    def text_close_id(self):
        t = self.text_open_id()
        return make_id(t, CLOSE) if t > 0 else t

    def __len__(self):
        return len(self._by_id)


class _LoadEnd(Exception):
    """A broken part of the file: what was read before stays."""


_current = Dictionary()


def load(path, language="en", code="en"):
    """Loads the dictionary file at path (its name in any letter case) and makes it current."""
    global _current
    _current = Dictionary().load(path, language, code)
    return _current


def current():
    return _current


def entry(id_):
    return _current.entry(id_)


by_id = entry


def by_marker(text):
    return _current.by_marker(text)


def by_name(name):
    return _current.by_name(name)


def char_entry(ch):
    return _current.char_entry(ch)


def elements():
    return _current.elements()


def entries():
    return _current.entries()


def markers_of(id_):
    return _current.markers_of(id_)


def text_open_id():
    return _current.text_open_id()


def text_close_id():
    return _current.text_close_id()
