"""How each element of the dictionary is written in presentation MathML, content MathML and
LaTeX: the data of elements.json beside this module, keyed by the element's id.

    load(path=None) -> Association       (also made current; the default file is elements.json)
    current() -> Association
    of(id) -> Mapping or None            by any marker id of the element
    Association: of(id), ids(), missing(dictionary), by_presentation(text), by_content(name),
                 by_latex(command), by_fences(open, close)
    Mapping fields: id, name, role, mml, content, latex, and for some roles open, close,
                    latex_open, latex_close, limits ("under" or "side"), largeop
"""
if __name__ != "orlimoutilities.elementsassociation":
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.elementsassociation")

import json
import os

DEFAULT_PATH = os.path.join(os.path.dirname(os.path.abspath(__file__)), "elements.json")

ROLES = ("mi", "mn", "mo", "function", "prefix", "postfix", "script", "accent", "vector",
         "power", "superscript", "subscript", "fence", "fraction", "sqrt", "root", "binomial",
         "timesten", "logbase", "limit", "bigop", "matrix", "separator", "text", "block")


class Mapping(object):
    __slots__ = ("id", "name", "role", "mml", "content", "latex", "open", "close",
                 "latex_open", "latex_close", "limits", "largeop")

    def __init__(self, fields):
        for key in self.__slots__:
            setattr(self, key, fields.get(key))
        self.largeop = bool(self.largeop)

    def get(self, key, default=None):
        value = getattr(self, key, None)
        return default if value is None else value

    def __repr__(self):
        return "Mapping(%s %s %r)" % (self.id, self.role, self.mml)


class Association(object):
    def __init__(self, path=None):
        self.path = path or DEFAULT_PATH
        with open(self.path, "rb") as stream:
            data = json.loads(stream.read().decode("utf-8"))
        self._by_id = {}
        for fields in data["elements"]:
            mapping = Mapping(fields)
            if mapping.role not in ROLES:
                raise ValueError("element %s: unknown role %r" % (mapping.id, mapping.role))
            self._by_id[mapping.id] = mapping

    def of(self, id_):
        """The mapping of an element, found by any of its marker ids."""
        if id_ is None or id_ <= 0:
            return None
        return self._by_id.get(id_ & 0xFFFF)

    def ids(self):
        return sorted(self._by_id)

    def missing(self, dictionary):
        """Ids of the dictionary's elements that have no mapping."""
        return [e.id for e in dictionary.elements() if e.id not in self._by_id]

    def by_presentation(self, text):
        """Mappings whose presentation character or name is text (token content)."""
        return [m for m in self._by_id.values()
                if m.mml == text or (m.role == "fence" and text in (m.open, m.close))]

    def by_content(self, name):
        return [m for m in self._by_id.values() if m.content == name]

    def by_latex(self, command):
        return [m for m in self._by_id.values() if m.latex == command]

    def by_fences(self, open_, close):
        return [m for m in self._by_id.values()
                if m.role == "fence" and m.open == open_ and m.close == close]


_current = None


def load(path=None):
    global _current
    _current = Association(path)
    return _current


def current():
    return _current if _current is not None else load()


def of(id_):
    return current().of(id_)
