"""Writing the XML of the conversions: MathML and XHTML elements, namespaces, text.

    MATHML_NS, XHTML_NS
    node(tag, text=None, attributes=None, children=()) -> Element   (ElementTree element)
    math(children, display="block") -> Element    <math xmlns=MathML display=...>
    to_string(element, declaration=False) -> str  UTF-8 text of the element
    well_formed(text) -> bool                     one well-formed XML text
    local_name(tag) -> str                        a tag without its {namespace}
    strip_namespaces(root)                        every tag of a tree without namespace
"""
if __name__ != "orlimoutilities.xmlmanage":
    import importlib as _importlib
    import sys as _sys
    _sys.modules[__name__] = _importlib.import_module("orlimoutilities.xmlmanage")

import xml.etree.ElementTree as ET

MATHML_NS = "http://www.w3.org/1998/Math/MathML"
XHTML_NS = "http://www.w3.org/1999/xhtml"


def node(tag, text=None, attributes=None, children=()):
    e = ET.Element(tag, dict(attributes or {}))
    if text is not None:
        e.text = text
    for child in children:
        e.append(child)
    return e


def math(children, display="block"):
    """A math element in the MathML namespace (declared as the default namespace)."""
    attributes = {"xmlns": MATHML_NS}
    if display:
        attributes["display"] = display
    return node("math", attributes=attributes, children=children)


def to_string(element, declaration=False):
    text = ET.tostring(element, encoding="unicode")
    if declaration:
        text = '<?xml version="1.0" encoding="UTF-8"?>\n' + text
    return text


def well_formed(text):
    try:
        ET.fromstring(text.encode("utf-8") if isinstance(text, str) else text)
        return True
    except ET.ParseError:
        return False


def local_name(tag):
    if not isinstance(tag, str):
        return ""
    return tag.split("}", 1)[1] if tag.startswith("{") else tag


def strip_namespaces(root):
    for e in root.iter():
        if isinstance(e.tag, str) and e.tag.startswith("{"):
            e.tag = local_name(e.tag)
    return root
