#pragma once
// The editor control's text: lines of 8-bit program text, the visual rows they break into
// when word wrap is on, and flat character offsets. No Qt here, so the layout rules can be
// read (and tested) apart from the widget.
//
// Edits touch one line's layout; the first row and first character of every later line are
// prefix sums that are brought up to date lazily, from the first changed line on, when a
// query needs them. With wrap off a row is a line and nothing is laid out at all.
#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "text/TextPos.h"

namespace orlimo {

// A place on the screen grid: visual row and the column inside that row, both from 0.
struct TVisualPos {
  int Row = 0;
  int Column = 0;
  auto operator<=>(const TVisualPos&) const = default;
};

class TEditorText {
 public:
  TEditorText();

  int LineCount() const { return static_cast<int>(Lines.size()); }
  // `line` must exist.
  const std::string& Line(int line) const { return Lines[line].Text; }
  int LineLength(int line) const { return static_cast<int>(Lines[line].Text.size()); }
  // The lines joined by `lineBreak`, none after the last.
  std::string Text(std::string_view lineBreak = "\r\n") const;
  // Splits at CR LF, LF or CR; an empty text is one empty line.
  void SetText(std::string_view text);
  void SetLine(int line, std::string text);

  // Inserts `text` (line breaks as in SetText) at `at`; a column beyond the line's end is
  // first reached with blanks. Answers the position just after the inserted text.
  TTextPos Insert(TTextPos at, std::string_view text);
  // Removes the characters between two positions (in either order; columns beyond a line's
  // end count as its end) and answers them, lines joined by "\n".
  std::string Remove(TTextPos from, TTextPos to);
  // The characters between two positions, as Remove would take them.
  std::string Range(TTextPos from, TTextPos to) const;
  // Removes the blanks at the end of a line; answers how many.
  int TrimTrailingBlanks(int line);

  // Word wrap: rows of at most `width` characters, broken after the last blank that fits.
  void SetWrap(bool on, int width);
  bool Wrap() const { return Wrapping; }
  int WrapWidth() const { return Width; }

  int RowCount() const;
  int FirstRowOfLine(int line) const;
  int RowsOfLine(int line) const { return static_cast<int>(Lines[line].Breaks.size()) + 1; }
  int LineOfRow(int row) const;
  // The column of the row's first character inside its line.
  int RowStart(int row) const;
  std::string_view RowText(int row) const;
  // A position shows on the last row of its line that starts at or before its column.
  TVisualPos VisualOf(TTextPos pos) const;
  // The document place of a screen place; rows outside the text are clamped to it. A column
  // past the end of a row that is followed by another row of the same line is taken back to
  // the row's last character, so the place stays on the row.
  TTextPos PosOf(TVisualPos pos) const;

  // Flat offsets: every character counts one, every line break `breakLength` (2 for CR LF).
  // Columns beyond a line's end count as its end.
  long long Offset(TTextPos pos, int breakLength) const;
  TTextPos PosOfOffset(long long offset, int breakLength) const;
  long long CharacterCount(int breakLength) const;

  // The columns at which the rows after the first start, for a line of this text.
  static std::vector<int> BreakLine(std::string_view text, int width);

 private:
  struct TLine {
    std::string Text;
    std::vector<int> Breaks;  // empty without wrap
  };

  struct TRowSpan {
    int Line, Start, End;
    bool LastOfLine;
  };
  TRowSpan SpanOfRow(int row) const;
  // Answers whether the line's row count changed.
  bool Relayout(int line);
  // The line changed: character prefix sums after it are stale, and row prefix sums too when
  // its row count (or the line count) changed.
  void Changed(int line, bool rowsChanged);
  void UpdateRowPrefix(int upToLine) const;
  void UpdateCharPrefix(int upToLine) const;

  std::vector<TLine> Lines;
  bool Wrapping = false;
  int Width = 512;
  // FirstRow[i] / FirstChar[i] hold for i < ...Valid; entry LineCount() is the total.
  mutable std::vector<int> FirstRow;
  mutable int RowsValid = 0;
  mutable std::vector<long long> FirstChar;
  mutable int CharsValid = 0;
};

}  // namespace orlimo
