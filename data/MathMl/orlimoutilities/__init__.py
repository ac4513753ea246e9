"""Reading the element dictionary and documents, the structure of a document line, and the
MathML and LaTeX forms of the elements, for the conversions to and from MathML, XHTML and
LaTeX.

    from orlimoutilities import *
    orlimocode.load(program_folder + "//orlimocode.xml")
"""
from orlimoutilities import orlimocode, orlimodoc, orlimotree, elementsassociation
from orlimoutilities import orlimocode_interface, xmlmanage

__all__ = ["orlimocode", "orlimodoc", "orlimotree", "elementsassociation",
           "orlimocode_interface", "xmlmanage"]
