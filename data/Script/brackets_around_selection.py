# Puts the selection in round brackets. The selection passes through formula buffer 9, which
# holds it afterwards.
import orlimo_lib
from orlimo_const import PARENTHESES, OPENING

BUFFER = 9

if not orlimo_lib.BufferCut(BUFFER):
    orlimo_lib.MessBox("Select the part to put in brackets first.", "Brackets around the selection")
else:
    row, column = orlimo_lib.GetRC()
    orlimo_lib.InsertElement(PARENTHESES)
    # The caret stays before the opening bracket: the selection goes in after it.
    inside = column + len(orlimo_lib.TextFromElement(PARENTHESES, OPENING))
    orlimo_lib.BufferPaste(BUFFER, row, inside)
