"""What a document element means for the conversions: its mapping, also for characters that
have no dictionary entry, and the way back from a MathML token to dictionary elements.

    describe(element) -> Mapping        (orlimodoc.Element; a plain letter is an identifier,
                                         a digit a number, any other character an operator)
    role(element) -> str
    entries_for_token(text, role=None) -> [orlimocode.Entry]
                                        dictionary elements written as this MathML token
    entry_for_char(ch) -> orlimocode.Entry or None
                                        what one character typed in mathematics becomes
"""
if __name__ != "orlimoutilities.orlimocode_interface":
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.orlimocode_interface")

from orlimoutilities import orlimocode, elementsassociation
from orlimoutilities.elementsassociation import Mapping


def _plain(ch):
    if ch.isdigit():
        role = "mn"
    elif ch.isalpha():
        role = "mi"
    else:
        role = "mo"
    latex = ch if ch.isalnum() else {"{": "\\{", "}": "\\}", "#": "\\#", "$": "\\$", "%": "\\%",
                                     "&": "\\&", "_": "\\_", "\\": "\\backslash ",
                                     "^": "\\hat{}", "~": "\\sim "}.get(ch, ch)
    return Mapping({"id": 0, "name": ch, "role": role, "mml": ch,
                    "content": "cn" if role == "mn" else "ci", "latex": latex})


def describe(element):
    """The mapping of a document element (never None for a character)."""
    if element.entry is not None:
        mapping = elementsassociation.of(element.id)
        if mapping is not None:
            return mapping
        return _plain(element.marker or "?") if len(element.marker) == 1 else Mapping(
            {"id": element.base, "name": element.name, "role": "mi",
             "mml": element.marker or element.name, "content": "ci", "latex": element.marker})
    return _plain(element.char or "?")


def role(element):
    return describe(element).role


def entries_for_token(text, role=None):
    """Opening entries of the dictionary whose presentation form is the token text, lowest
    id first; role narrows to one role (mi, mn, mo, function, ...)."""
    found = []
    for m in elementsassociation.current().by_presentation(text):
        if role is not None and m.role != role:
            continue
        e = orlimocode.entry(m.id)
        if e is not None:
            found.append(e)
    return sorted(found, key=lambda e: e.id)


def entry_for_char(ch):
    return orlimocode.char_entry(ch)
