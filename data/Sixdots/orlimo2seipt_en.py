"""Unified English Braille (technical material, grade 1) of Orlimo documents.

    translator = ToBraille6Points_en()
    translator.transfile(path); translator.getlines(); translator.asciibraille(line)

The signs come from dict_en.xml; the rules here are those tied to a structure's extent: a
fraction of two whole numbers is a number, the simple fraction line 34 and the denominator's
digits; any other is the general fraction 12356 ... 46 34 ... 23456; superscript 35 and
subscript 26 take the next item or a group 126 ... 345; a square root is 146 ... 346, a root
with an index 146, 35 and the index before the radicand.  A letter a-j after a number takes
the grade 1 indicator 56.  Prose goes through liblouis' UEB grade 1 table.
"""
from orlimo2seipt import ToBraille6Points, is_plain_number, number_text


class ToBraille6Points_en(ToBraille6Points):
    CODE = "en"
    LOUIS_TABLE = "en-ueb-g1.ctb"

    def fraction(self, writer, numerator, denominator):
        if is_plain_number(numerator) and is_plain_number(denominator):
            return (self.table.sign("number") + self.digits(number_text(numerator[0].elements))
                    + self.table.sign("numeric-fraction-line")
                    + self.digits(number_text(denominator[0].elements)))
        return ToBraille6Points.fraction(self, writer, numerator, denominator)

    def root(self, writer, index, radicand):
        form = self.table.form(6)
        if index:
            return form.open + self.part(writer, index) + self.part(writer, radicand) + form.close
        return self.table.form(13).dots + self.part(writer, radicand) + form.close
