"""Reading the element dictionary and documents, and the structure of a document line, for the
conversions to and from MathML, XHTML and LaTeX.

    from orlimoutilities import *
    orlimocode.load(program_folder + "//orlimocode.xml")
"""
from orlimoutilities import orlimocode, orlimodoc

__all__ = ["orlimocode", "orlimodoc"]
