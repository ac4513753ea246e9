# Moves the caret to the next fraction of the document, after the caret; says so when there
# is none.
import orlimo_lib
from orlimo_const import FRACTION, OPENING


def next_fraction():
    row, column = orlimo_lib.GetRC()
    if orlimo_lib.GetElement(row, column) == FRACTION:
        column += len(orlimo_lib.TextFromElement(FRACTION, OPENING))
    while row <= orlimo_lib.GetRows():
        if orlimo_lib.GetRowLength(row) > 0 and column <= orlimo_lib.GetRowLength(row):
            found = orlimo_lib.FindElement(FRACTION, OPENING, False, row, column)
            if found != (-1, -1):
                return found
        row, column = row + 1, 1
    return None


found = next_fraction()
if found is None:
    orlimo_lib.MessBox("There is no fraction after the caret.", "Next fraction")
else:
    orlimo_lib.GoToRC(*found)
