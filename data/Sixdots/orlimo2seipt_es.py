"""Spanish mathematical braille (Codigo Matematico Unificado) of Orlimo documents.

    translator = ToBraille6Points_es()
    translator.transfile(path); translator.getlines(); translator.asciibraille(line)

The signs come from dict_es.xml; the rules here are those the code ties to a structure's
extent: a fraction of two whole numbers is one number with its denominator in lowered digits,
any other is numerator, fraction line 256, denominator, each in the auxiliary grouping signs
26 ... 35 unless it is one number or letter; a superscript 16 and a subscript 34 take the next
item or a group; a root is 1246, its index, 156 and the radicand (grouped when compound); a
limit's condition and a sum's or integral's limits follow the code's signs; a letter a-j after
a number takes dot 5.  Prose goes through liblouis' Spanish table.
"""
from orlimo2seipt import (ToBraille6Points, Sign, is_plain_number, lowered, number_text)


class ToBraille6Points_es(ToBraille6Points):
    CODE = "es"
    LOUIS_TABLE = "es.tbl"

    def fraction(self, writer, numerator, denominator):
        if is_plain_number(numerator) and is_plain_number(denominator):
            return (self.table.sign("number") + self.digits(number_text(numerator[0].elements))
                    + lowered(self.digits(number_text(denominator[0].elements))))
        return (self.grouped(writer, numerator) + self.table.sign("fraction-line")
                + self.grouped(writer, denominator))

    def root(self, writer, index, radicand):
        form = self.table.form(6)
        text = form.open
        if index:
            text += self.part(writer, index)
        return text + self.table.sign("root-index-end") + self.grouped(writer, radicand)

    def structure(self, writer, item, out):
        # A limit's condition and a logarithm's base are lowered parts: grouped when compound.
        if item.base in (182, 155) and item.args:
            form = self.table.form(item.id)
            out.append(Sign(form.open + self.grouped(writer, item.args[0]) + (form.close or "")))
            return
        ToBraille6Points.structure(self, writer, item, out)
