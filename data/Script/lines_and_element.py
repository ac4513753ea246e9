# Says how many lines the document has and which element stands at the caret.
import orlimo_lib
import orlimo_const

NAMES = {}
for constant, code in vars(orlimo_const).items():
    if constant.isupper() and isinstance(code, int) and not constant.startswith(("KIND_", "NO_")):
        NAMES.setdefault(code, constant)
# The codes GetElement answers for what is no element of the dictionary.
NAMES[orlimo_const.SPACE] = "SPACE"
NAMES[orlimo_const.CHARACTER] = "CHARACTER"
NAMES[orlimo_const.TEXT_CHARACTER] = "TEXT_CHARACTER"


def spoken(constant):
    return constant.replace("DIGIT_", "").replace("_", " ").lower()


rows = orlimo_lib.GetRows()
code = orlimo_lib.GetElement()
if code == orlimo_const.NO_ELEMENT:
    at_caret = "the end of the line"
else:
    at_caret = spoken(NAMES.get(code, "element %d" % code))
lines = "1 line" if rows == 1 else "%d lines" % rows
orlimo_lib.MessBox("%s. At the caret: %s." % (lines, at_caret), "Lines and element")
