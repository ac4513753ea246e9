"""Italian mathematical braille (Codice Braille Italiano) of Orlimo documents.

    translator = ToBraille6Points_it()
    translator.transfile(path); translator.getlines(); translator.asciibraille(line)

The signs come from dict_it.xml; the rules here are those the code ties to a structure's
extent: a fraction of two whole numbers is the number sign, the numerator in lowered digits
and the denominator in normal digits; an exponent follows its base and is closed by 16, and
opened by 34 too when it is compound or signed; a square root has no index nor separator.
Prose goes through liblouis' Italian table.
"""
from orlimo2seipt import ToBraille6Points, is_plain_number, is_simple, lowered, number_text


class ToBraille6Points_it(ToBraille6Points):
    CODE = "it"
    LOUIS_TABLE = "it.tbl"

    def fraction(self, writer, numerator, denominator):
        if is_plain_number(numerator) and is_plain_number(denominator):
            return (self.table.sign("fraction-number")
                    + lowered(self.digits(number_text(numerator[0].elements)))
                    + self.digits(number_text(denominator[0].elements)))
        return ToBraille6Points.fraction(self, writer, numerator, denominator)

    def power(self, writer, exponent, signed):
        text = self.part(writer, exponent)
        if signed or not is_simple(exponent):
            text = self.table.sign("exponent-open") + text
        return text + self.table.sign("exponent-close")
