"""Reading XML that other programs wrote, without letting the file reach anything but itself.

Files come from anywhere, so parsing never loads a DTD, never fetches or opens another file
and never expands entities by itself.  Named character entities (&alpha;, &InvisibleTimes; and
the rest of the MathML and HTML names) are turned into characters here; entities that the file
declares in its own internal subset are expanded within a fixed budget, so that a chain of
entities that multiply (the "billion laughs") ends in an error instead of filling the memory.

    read(path) -> root element          parse_bytes(data) -> root element
    safe_parser(html=False) -> parser   a parser that loads nothing but the document it is given
    expand_entities(root)               replaces entity nodes left in a tree by their text
    harden_lxml_html()                  makes lxml.html.XHTMLParser load nothing but the document
    local_name(node) -> str             tag without namespace and prefix ("" for comments)
    XmlInputError                       the file is not XML we can read (message says why)
"""
import html.entities
import os
import re

import lxml.etree as etree

# Characters an entity may add to the document in all; far above any real use.
EXPANSION_BUDGET = 200000
MAX_ENTITY_DEPTH = 16

_PREDEFINED = frozenset(["amp", "lt", "gt", "quot", "apos"])
_NAMED = re.compile(rb"&([A-Za-z][A-Za-z0-9.]*);")
_DECLARED = re.compile(rb"<!ENTITY\s+(?!%)([A-Za-z_:][\w.:-]*)")


class XmlInputError(ValueError):
    """The source cannot be read as the XML it should be; the message tells the user why."""


class _RefuseResolver(etree.Resolver):
    """Stands between the parser and every other file or address: nothing else is read."""

    def resolve(self, url, pubid, context):
        raise XmlInputError("the file refers to another file or address (%s), which is not read"
                            % (url or pubid))


def named_character(name):
    """The character(s) of an HTML or MathML entity name, or None."""
    return html.entities.html5.get(name + ";")


def local_name(node):
    tag = node.tag
    if not isinstance(tag, str):
        return ""
    if tag.startswith("{"):
        tag = tag.split("}", 1)[1]
    return tag.split(":")[-1]


def safe_parser(html=False):
    kind = _html_parser_base() if html else etree.XMLParser
    parser = kind(load_dtd=False, no_network=True, resolve_entities=False, huge_tree=False,
                  remove_pis=True, remove_comments=True)
    parser.resolvers.add(_RefuseResolver())
    return parser


def _substitute_named(data):
    """Named entities the file does not declare itself become character references, so that
    MathML written without a DOCTYPE (or with one we do not load) still parses."""
    declared = set(m.group(1) for m in _DECLARED.finditer(data[:200000]))

    def replace(match):
        name = match.group(1).decode("ascii")
        if name in _PREDEFINED or match.group(1) in declared:
            return match.group(0)
        text = named_character(name)
        if text is None:
            return match.group(0)
        return "".join("&#x%X;" % ord(c) for c in text).encode("ascii")
    return _NAMED.sub(replace, data)


_PROLOG = re.compile(rb"^(\s*(<\?xml[^>]*\?>)?(\s|<!--.*?-->|<!DOCTYPE[^>\[]*(\[.*?\])?\s*>)*)",
                     re.S)


def parse_bytes(data, html=False, fragments=False):
    """The root element of an XML text.  With fragments, several top-level elements (as a
    MathML export of several formulas writes them) are read as children of one root."""
    if not data.strip():
        raise XmlInputError("the file is empty")
    data = _substitute_named(data)
    try:
        root = etree.fromstring(data, safe_parser(html))
    except XmlInputError:
        raise
    except etree.XMLSyntaxError as error:
        if not (fragments and "Extra content" in str(error)):
            raise XmlInputError("the file is not well-formed XML: %s" % error)
        prolog = _PROLOG.match(data).group(1)
        return parse_bytes(prolog + b"<fragments>" + data[len(prolog):] + b"</fragments>",
                           html)
    except (ValueError, etree.LxmlError) as error:
        raise XmlInputError("the file cannot be read as XML: %s" % error)
    expand_entities(root)
    return root


def read(path, fragments=False):
    """The root element of the XML file at path; only that file is opened."""
    try:
        with open(path, "rb") as stream:
            data = stream.read()
    except (IOError, OSError) as error:
        raise XmlInputError("the file %s cannot be read: %s" % (path, error.strerror or error))
    return parse_bytes(data, fragments=fragments)


def _internal_entities(tree):
    dtd = tree.docinfo.internalDTD
    found = {}
    if dtd is not None:
        for entity in dtd.iterentities():
            # Only internal text entities: an entity naming a file or address is never read.
            if entity.content is not None and not getattr(entity, "system_url", None):
                found[entity.name] = entity.content
    return found


def _expand_text(name, declared, budget, depth=0):
    if depth > MAX_ENTITY_DEPTH:
        raise XmlInputError("the entities of the file nest too deep (at &%s;)" % name)
    if name in declared:
        pieces = []
        for part in re.split(r"(&#?[A-Za-z0-9]+;)", declared[name]):
            if part.startswith("&#"):
                number = part[3:-1] if part[2:3] in "xX" else part[2:-1]
                try:
                    part = chr(int(number, 16 if part[2:3] in "xX" else 10))
                except (ValueError, OverflowError):
                    part = ""
            elif part.startswith("&") and part.endswith(";"):
                inner = part[1:-1]
                part = {"amp": "&", "lt": "<", "gt": ">", "quot": '"', "apos": "'"}.get(inner)
                if part is None:
                    part = _expand_text(inner, declared, budget, depth + 1)
            budget[0] -= len(part)
            if budget[0] < 0:
                raise XmlInputError("the entities of the file expand beyond any real document "
                                    "(at &%s;)" % name)
            pieces.append(part)
        return "".join(pieces)
    text = named_character(name)
    if text is None:
        raise XmlInputError("the file uses the entity &%s;, which is not defined" % name)
    return text


def expand_entities(root):
    """Replaces each entity node of the tree by its text (see the module's notes)."""
    entities = [n for n in root.iter() if n.tag is etree.Entity]
    if not entities:
        return
    declared = _internal_entities(root.getroottree())
    budget = [EXPANSION_BUDGET]
    for node in entities:
        name = node.text[1:-1] if node.text and node.text.startswith("&") else (node.text or "")
        text = _expand_text(name, declared, budget)
        _replace_with_text(node, text)


def _replace_with_text(node, text):
    parent = node.getparent()
    text = text + (node.tail or "")
    previous = node.getprevious()
    if previous is not None:
        previous.tail = (previous.tail or "") + text
    elif parent is not None:
        parent.text = (parent.text or "") + text
    if parent is not None:
        parent.remove(node)


# -- lxml.html.XHTMLParser ----------------------------------------------------------------
class ConfinedXHTMLParser(etree.XMLParser):
    """lxml.html's XHTML parser (HTML element classes) that loads nothing but its document:
    whatever it is asked (load_dtd, no_network=False, entities), it loads no DTD, fetches
    nothing from the network and leaves entities as nodes, which `expand_entities` turns into
    text within its budget."""

    def __init__(self, *args, **kwargs):
        import lxml.html
        # Comments and processing instructions carry nothing a document keeps.
        kwargs.update(load_dtd=False, no_network=True, resolve_entities=False, huge_tree=False,
                      dtd_validation=False, attribute_defaults=False, remove_comments=True,
                      remove_pis=True)
        etree.XMLParser.__init__(self, *args, **kwargs)
        self.set_element_class_lookup(lxml.html.HtmlElementClassLookup())
        self.resolvers.add(_DocumentResolver())


class _DocumentResolver(etree.Resolver):
    """With no DTD and no entity loaded, the only file such a parser is asked for is the
    document it parses: read here, with its named entities (&nbsp;, &alpha;) made characters,
    so that a page without a DOCTYPE that uses them still reads."""

    def resolve(self, url, pubid, context):
        if pubid or not url:
            return None
        path = url
        if path.startswith("file:"):
            from urllib.parse import unquote, urlparse
            path = unquote(urlparse(path).path)
        if "://" in path or not os.path.isfile(path):
            return None
        with open(path, "rb") as stream:
            data = stream.read()
        return self.resolve_string(_substitute_named(data), context, base_url=url)


def _html_parser_base():
    return ConfinedXHTMLParser


def harden_lxml_html():
    """Makes lxml.html.XHTMLParser the confined parser above.  The XHTML import reads pages
    written by anyone with the parser the program creates there; as lxml makes it, an entity
    of the page could copy any file of the user into the document, or a few lines fill the
    memory."""
    import lxml.html
    lxml.html.XHTMLParser = ConfinedXHTMLParser
