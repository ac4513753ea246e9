# Removes every blank from the mathematics of the document; text sections keep their spaces.
# Each blank removed is one step of Undo.
import orlimo_lib
from orlimo_const import SPACE

removed = 0
orlimo_lib.BeginUpdate()
try:
    for row in range(1, orlimo_lib.GetRows() + 1):
        # From the end of the line, so that the columns still to visit do not move.
        for column in range(orlimo_lib.GetRowLength(row), 0, -1):
            if orlimo_lib.GetElement(row, column) == SPACE and orlimo_lib.DeleteElement(row, column) != -2:
                removed += 1
finally:
    orlimo_lib.EndUpdate()

if removed == 0:
    orlimo_lib.MessBox("The mathematics has no blanks.", "Remove blanks")
else:
    orlimo_lib.MessBox("%d blanks removed." % removed, "Remove blanks")
