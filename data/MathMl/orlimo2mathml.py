"""Documents to MathML and XHTML.

    createMml(path, presentation=True) -> str
        presentation (True) or content (False) MathML of the document stored at path (the
        program's own format): one <math> element per expression, one per line of text;
        a block of several lines is one <math>.  "" when the document holds no mathematics.
    createXhtml(path, title=None) -> str
        an XHTML page of the document: each line a paragraph (a title line an h1..h4), its
        prose as text and its mathematics as presentation MathML in the MathML namespace.
    mathml_of(document, presentation=True) -> [Element]
    xhtml_of(document, title=None) -> str
"""
from orlimoutilities import orlimodoc, orlimotree, xmlmanage
import tree2mathml

node = xmlmanage.node

XHTML_DOCTYPE = ('<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1 plus MathML 2.0//EN" '
                 '"http://www.w3.org/Math/DTD/mathml2/xhtml-math11-f.dtd">')


def _math(kind, value, presentation, display):
    if kind == "block":
        return tree2mathml.block_math(value, presentation, display)
    return tree2mathml.math(value, presentation, display)


def mathml_of(document, presentation=True):
    out = []
    for paragraph in orlimotree.paragraphs(document):
        for kind, value in paragraph.pieces:
            if kind != "text":
                out.append(_math(kind, value, presentation, "block"))
    return out


def createMml(path, presentation=True):
    document = orlimodoc.load(path)
    return "\n".join(xmlmanage.to_string(m) for m in mathml_of(document, presentation))


def xhtml_of(document, title=None):
    body = node("body", "\n")
    for paragraph in orlimotree.paragraphs(document):
        level = paragraph.title_level
        container = node("h%d" % level if 1 <= level <= 4 else "p")
        only_math = all(kind != "text" or not value.strip() for kind, value in paragraph.pieces)
        display = "block" if only_math else "inline"
        for kind, value in paragraph.pieces:
            if kind == "text":
                if len(container):
                    container[-1].tail = (container[-1].tail or "") + value
                else:
                    container.text = (container.text or "") + value
            else:
                if len(container) and not (container[-1].tail or "").strip():
                    container[-1].tail = " "    # two expressions side by side stay apart
                container.append(_math(kind, value, True, display))
        container.tail = "\n"
        body.append(container)
    if title is None:
        title = ""
        for element in body:
            if element.tag[0] == "h":
                title = "".join(element.itertext()).strip()
                break
    head = node("head", children=[
        node("meta", attributes={"http-equiv": "Content-Type",
                                 "content": "application/xhtml+xml; charset=UTF-8"}),
        node("title", title or "Orlimo")])
    html = node("html", attributes={"xmlns": xmlmanage.XHTML_NS, "xml:lang": "en"},
                children=[head, body])
    return ('<?xml version="1.0" encoding="UTF-8"?>\n' + XHTML_DOCTYPE + "\n"
            + xmlmanage.to_string(html) + "\n")


def createXhtml(path, title=None):
    return xhtml_of(orlimodoc.load(path), title)
