#include "editor/EditorText.h"

#include <algorithm>

#include "text/Strings.h"

namespace orlimo {

namespace {

// Prose pasted into text sections carries its blanks as no-break spaces, so both kinds of
// blank are places where a row may break.
bool IsBreakBlank(char c) { return c == ' ' || c == '\xA0'; }

}  // namespace

TEditorText::TEditorText() { SetText({}); }

std::string TEditorText::Text(std::string_view lineBreak) const {
  std::string text;
  text.reserve(static_cast<std::size_t>(CharacterCount(static_cast<int>(lineBreak.size()))));
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (i > 0) text += lineBreak;
    text += Lines[i].Text;
  }
  return text;
}

void TEditorText::SetText(std::string_view text) {
  Lines.clear();
  for (std::string_view piece : text::SplitLines(text)) Lines.push_back({std::string(piece), {}});
  for (int i = 0; i < LineCount(); ++i) Relayout(i);
  FirstRow.assign(Lines.size() + 1, 0);
  FirstChar.assign(Lines.size() + 1, 0);
  RowsValid = CharsValid = 1;
}

void TEditorText::SetLine(int line, std::string text) {
  Lines[line].Text = std::move(text);
  Changed(line, Relayout(line));
}

TTextPos TEditorText::Insert(TTextPos at, std::string_view text) {
  std::string& line = Lines[at.Line].Text;
  if (at.Column > LineLength(at.Line)) line.resize(static_cast<std::size_t>(at.Column), ' ');
  const std::vector<std::string_view> pieces = text::SplitLines(text);
  if (pieces.size() == 1) {
    line.insert(static_cast<std::size_t>(at.Column), text);
    Changed(at.Line, Relayout(at.Line));
    return {at.Line, at.Column + static_cast<int>(text.size())};
  }
  std::string tail = line.substr(static_cast<std::size_t>(at.Column));
  line.resize(static_cast<std::size_t>(at.Column));
  line += pieces.front();
  std::vector<TLine> added;
  for (std::size_t i = 1; i < pieces.size(); ++i) added.push_back({std::string(pieces[i]), {}});
  const TTextPos end{at.Line + static_cast<int>(added.size()), static_cast<int>(pieces.back().size())};
  added.back().Text += tail;
  Lines.insert(Lines.begin() + at.Line + 1, std::make_move_iterator(added.begin()),
               std::make_move_iterator(added.end()));
  for (int i = at.Line; i <= end.Line; ++i) Relayout(i);
  Changed(at.Line, true);
  return end;
}

std::string TEditorText::Range(TTextPos from, TTextPos to) const {
  if (to < from) std::swap(from, to);
  const int fromColumn = std::min(from.Column, LineLength(from.Line));
  const int toColumn = std::min(to.Column, LineLength(to.Line));
  if (from.Line == to.Line)
    return toColumn > fromColumn ? Lines[from.Line].Text.substr(fromColumn, toColumn - fromColumn) : std::string();
  std::string text = Lines[from.Line].Text.substr(fromColumn);
  for (int i = from.Line + 1; i < to.Line; ++i) (text += '\n') += Lines[i].Text;
  (text += '\n') += Lines[to.Line].Text.substr(0, toColumn);
  return text;
}

std::string TEditorText::Remove(TTextPos from, TTextPos to) {
  if (to < from) std::swap(from, to);
  std::string removed = Range(from, to);
  if (removed.empty()) return removed;
  const int fromColumn = std::min(from.Column, LineLength(from.Line));
  const int toColumn = std::min(to.Column, LineLength(to.Line));
  std::string& line = Lines[from.Line].Text;
  if (from.Line == to.Line) {
    line.erase(fromColumn, toColumn - fromColumn);
    Changed(from.Line, Relayout(from.Line));
  } else {
    line.resize(fromColumn);
    line += std::string_view(Lines[to.Line].Text).substr(toColumn);
    Lines.erase(Lines.begin() + from.Line + 1, Lines.begin() + to.Line + 1);
    Relayout(from.Line);
    Changed(from.Line, true);
  }
  return removed;
}

int TEditorText::TrimTrailingBlanks(int line) {
  std::string& text = Lines[line].Text;
  const std::size_t kept = text.find_last_not_of(' ') + 1;  // npos + 1 is 0: all blanks
  const int trimmed = static_cast<int>(text.size() - kept);
  if (trimmed > 0) {
    text.resize(kept);
    Changed(line, Relayout(line));
  }
  return trimmed;
}

void TEditorText::SetWrap(bool on, int width) {
  width = std::max(1, width);
  if (on == Wrapping && width == Width) return;
  Wrapping = on;
  Width = width;
  for (int i = 0; i < LineCount(); ++i) Relayout(i);
  RowsValid = 1;
}

std::vector<int> TEditorText::BreakLine(std::string_view text, int width) {
  std::vector<int> breaks;
  const int length = static_cast<int>(text.size());
  int start = 0;
  while (length - start > width) {
    const int cut = start + width;
    int blank = cut - 1;
    while (blank >= start && !IsBreakBlank(text[blank])) --blank;
    start = blank >= start ? blank + 1 : cut;
    breaks.push_back(start);
  }
  return breaks;
}

bool TEditorText::Relayout(int line) {
  TLine& l = Lines[line];
  const std::size_t rows = l.Breaks.size();
  if (Wrapping)
    l.Breaks = BreakLine(l.Text, Width);
  else
    l.Breaks.clear();
  return l.Breaks.size() != rows;
}

void TEditorText::Changed(int line, bool rowsChanged) {
  FirstRow.resize(Lines.size() + 1);
  FirstChar.resize(Lines.size() + 1);
  if (rowsChanged) RowsValid = std::min(RowsValid, line + 1);
  CharsValid = std::min(CharsValid, line + 1);
}

void TEditorText::UpdateRowPrefix(int upToLine) const {
  for (; RowsValid <= upToLine; ++RowsValid) FirstRow[RowsValid] = FirstRow[RowsValid - 1] + RowsOfLine(RowsValid - 1);
}

void TEditorText::UpdateCharPrefix(int upToLine) const {
  for (; CharsValid <= upToLine; ++CharsValid)
    FirstChar[CharsValid] = FirstChar[CharsValid - 1] + LineLength(CharsValid - 1);
}

int TEditorText::RowCount() const { return FirstRowOfLine(LineCount()); }

int TEditorText::FirstRowOfLine(int line) const {
  if (!Wrapping) return line;
  UpdateRowPrefix(line);
  return FirstRow[line];
}

int TEditorText::LineOfRow(int row) const {
  if (!Wrapping) return std::clamp(row, 0, LineCount() - 1);
  UpdateRowPrefix(LineCount());
  const auto it = std::upper_bound(FirstRow.begin(), FirstRow.begin() + LineCount(), row);
  return std::max(0, static_cast<int>(it - FirstRow.begin()) - 1);
}

TEditorText::TRowSpan TEditorText::SpanOfRow(int row) const {
  row = std::clamp(row, 0, RowCount() - 1);
  const int line = LineOfRow(row);
  const std::size_t index = static_cast<std::size_t>(row - FirstRowOfLine(line));
  const std::vector<int>& breaks = Lines[line].Breaks;
  return {line, index == 0 ? 0 : breaks[index - 1], index < breaks.size() ? breaks[index] : LineLength(line),
          index == breaks.size()};
}

int TEditorText::RowStart(int row) const { return SpanOfRow(row).Start; }

std::string_view TEditorText::RowText(int row) const {
  const TRowSpan span = SpanOfRow(row);
  return std::string_view(Line(span.Line)).substr(span.Start, span.End - span.Start);
}

TVisualPos TEditorText::VisualOf(TTextPos pos) const {
  const int line = std::clamp(pos.Line, 0, LineCount() - 1);
  if (!Wrapping) return {line, pos.Column};
  const std::vector<int>& breaks = Lines[line].Breaks;
  const int index = static_cast<int>(std::upper_bound(breaks.begin(), breaks.end(), pos.Column) - breaks.begin());
  return {FirstRowOfLine(line) + index, pos.Column - (index == 0 ? 0 : breaks[index - 1])};
}

TTextPos TEditorText::PosOf(TVisualPos pos) const {
  const TRowSpan span = SpanOfRow(pos.Row);
  const int column = span.Start + std::max(0, pos.Column);
  return {span.Line, span.LastOfLine ? column : std::min(column, span.End - 1)};
}

long long TEditorText::Offset(TTextPos pos, int breakLength) const {
  const int line = std::clamp(pos.Line, 0, LineCount() - 1);
  UpdateCharPrefix(line);
  return FirstChar[line] + static_cast<long long>(line) * breakLength + std::clamp(pos.Column, 0, LineLength(line));
}

TTextPos TEditorText::PosOfOffset(long long offset, int breakLength) const {
  UpdateCharPrefix(LineCount());
  // The last line whose start is at or before the offset.
  int low = 0, high = LineCount() - 1;
  while (low < high) {
    const int mid = (low + high + 1) / 2;
    if (FirstChar[mid] + static_cast<long long>(mid) * breakLength <= offset)
      low = mid;
    else
      high = mid - 1;
  }
  const long long start = FirstChar[low] + static_cast<long long>(low) * breakLength;
  return {low, static_cast<int>(std::clamp<long long>(offset - start, 0, LineLength(low)))};
}

long long TEditorText::CharacterCount(int breakLength) const {
  UpdateCharPrefix(LineCount());
  return FirstChar[LineCount()] + static_cast<long long>(LineCount() - 1) * breakLength;
}

}  // namespace orlimo
