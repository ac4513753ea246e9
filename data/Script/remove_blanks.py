# Removes every blank from the mathematics of the document, line by line; text sections keep
# their spaces. Each line changed is one step of Undo.
import orlimo_lib

removed = 0
orlimo_lib.BeginUpdate()
try:
    for row in range(1, orlimo_lib.GetRows() + 1):
        count = orlimo_lib.ClearSpaces(row)
        if count > 0:
            removed += count
finally:
    orlimo_lib.EndUpdate()

if removed == 0:
    orlimo_lib.MessBox("The mathematics has no blanks.", "Remove blanks")
else:
    orlimo_lib.MessBox("%d blanks removed." % removed, "Remove blanks")
