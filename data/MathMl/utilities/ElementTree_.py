"""Reading XML that other programs wrote, without trusting it: nothing outside the given text
is read (no DTD, no external entity, no network), entities are not expanded, and a very deep
or very large tree is refused by the parser's own limits.

    parse(path) -> root element (lxml)            raises XMLError
    fromstring(text) -> root element (lxml)       raises XMLError
    salvage(data) -> root element or None         what stood before a fault of a broken or
                                                  cut text (bytes), as a forgiving reader
                                                  keeps it
    local(tag) -> str                             a tag without namespace or prefix
    children(node, name) -> [element]             child elements of that local name
    iter_local(root, name) -> iterator            descendants of that local name
    text_of(node) -> str                          all character data below node, trimmed
"""
import lxml.etree


class XMLError(Exception):
    pass


_OPTIONS = dict(resolve_entities=False, no_network=True, load_dtd=False, huge_tree=False,
                remove_comments=True, remove_pis=True)


def _parser():
    return lxml.etree.XMLParser(dtd_validation=False, **_OPTIONS)


def salvage(data):
    try:
        return lxml.etree.fromstring(data, _parser())
    except (lxml.etree.XMLSyntaxError, ValueError):
        pass
    # Broken: read again step by step, keeping every element begun before the fault.
    parser = lxml.etree.XMLPullParser(events=("start",), **_OPTIONS)
    try:
        parser.feed(data)
        parser.close()
    except (lxml.etree.XMLSyntaxError, ValueError):
        pass
    root = None
    try:
        for _, element in parser.read_events():
            root = element if root is None else root
    except (lxml.etree.XMLSyntaxError, ValueError):
        pass
    return root


def fromstring(text):
    if isinstance(text, str):
        text = text.encode("utf-8")
        if text.lstrip().startswith(b"<?xml"):
            # The text is already decoded: a declared encoding no longer applies.
            end = text.find(b"?>")
            text = text[end + 2:]
    try:
        return lxml.etree.fromstring(text, _parser())
    except (lxml.etree.XMLSyntaxError, ValueError) as error:
        raise XMLError(str(error))


def parse(path):
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except (IOError, OSError) as error:
        raise XMLError(str(error))
    return fromstring(data)


def local(tag):
    if not isinstance(tag, str):
        return ""
    if tag.startswith("{"):
        tag = tag.split("}", 1)[1]
    return tag.split(":", 1)[-1]


def children(node, name):
    return [c for c in node if local(c.tag) == name]


def iter_local(root, name):
    for e in root.iter():
        if local(e.tag) == name:
            yield e


def text_of(node):
    return "".join(node.itertext()).strip()
