#include "editor/EditorControl.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "editor/EditorAccessible.h"
#include "editor/Keys.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "text/Strings.h"

namespace orlimo {

namespace {

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// Holds back the end-of-change work (scrolling, handlers, events) until the outermost
// change is done, so one user action reports once.
class TEditorControl::TUpdate {
 public:
  explicit TUpdate(TEditorControl& editor) : Editor(editor) { Editor.BeginUpdate(); }
  ~TUpdate() { Editor.EndUpdate(); }
  TUpdate(const TUpdate&) = delete;
  TUpdate& operator=(const TUpdate&) = delete;

 private:
  TEditorControl& Editor;
};

TEditorControl::TEditorControl(QWidget* parent) : QAbstractScrollArea(parent) {
  InstallEditorAccessibility();
  QFont cellFont = InstalledOrFixedFont(QStringLiteral("Courier New"));
  cellFont.setPixelSize(13);
  setFont(cellFont);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setCursor(Qt::IBeamCursor);
  UpdateMetrics();
  UpdateScrollBars();
}

TEditorControl::~TEditorControl() = default;

// --- Text -------------------------------------------------------------------------------

void TEditorControl::SetText(std::string_view text) {
  TUpdate update(*this);
  const bool accessible = QAccessible::isActive();
  const QString before = accessible ? ScreenText(Lines.Text("\n")) : QString();
  Lines.SetText(text);
  CaretPos = {};
  Selected = false;
  Bookmarks.fill(std::nullopt);
  Widest = 0;
  for (int i = 0; i < LineCount(); ++i) Widest = std::max(Widest, Lines.LineLength(i));
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  if (accessible) {
    QAccessibleTextUpdateEvent event(this, 0, before, ScreenText(Lines.Text("\n")));
    QAccessible::updateAccessibility(&event);
  }
  Notify(pText | pCaret | pSelection);
}

void TEditorControl::SetLineText(int line, std::string text) {
  if (line < 0 || line >= LineCount()) return;
  TUpdate update(*this);
  const int rowsBefore = Lines.RowsOfLine(line);
  const bool accessible = QAccessible::isActive();
  const QString before = accessible ? ScreenText(Line(line)) : QString();
  Lines.SetLine(line, std::move(text));
  Widest = std::max(Widest, Lines.LineLength(line));
  if (accessible) {
    QAccessibleTextUpdateEvent event(this, static_cast<int>(Lines.Offset({line, 0}, 1)), before,
                                     ScreenText(Line(line)));
    QAccessible::updateAccessibility(&event);
  }
  TextChanged(line, rowsBefore, false);
}

bool TEditorControl::ReplaceLines(int first, int count, const std::vector<std::string>& lines) {
  if (first < 0 || count < 1 || lines.empty() || first + count > LineCount()) return false;
  std::string before = Line(first);
  for (int i = first + 1; i < first + count; ++i) (before += '\n') += Line(i);
  std::string after = lines.front();
  for (size_t i = 1; i < lines.size(); ++i) (after += '\n') += lines[i];
  if (before == after) {
    UpdateRows(LineToRow(first), LineToRow(first + count - 1) + Lines.RowsOfLine(first + count - 1) - 1);
    return true;
  }
  // The common head and tail stay; what lies between them is the change.
  const size_t shorter = std::min(before.size(), after.size());
  size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  size_t tail = 0;
  while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
  const auto position = [&before, first](size_t offset) {
    const size_t lineStart = before.rfind('\n', offset == 0 ? std::string::npos : offset - 1);
    const int line = first + static_cast<int>(std::count(before.begin(), before.begin() + static_cast<long>(offset), '\n'));
    const size_t column = lineStart == std::string::npos || offset == 0 ? offset : offset - lineStart - 1;
    return TTextPos{line, static_cast<int>(column)};
  };
  TUpdate update(*this);
  const TTextPos from = position(head);
  const TTextPos to = position(before.size() - tail);
  if (from != to) RemoveText(from, to);
  if (after.size() - tail > head) InsertText(from, std::string_view(after).substr(head, after.size() - tail - head));
  return true;
}

// --- Caret and screen -------------------------------------------------------------------

void TEditorControl::SetCaret(TTextPos pos) { MoveCaret(pos, false, true); }

int TEditorControl::TopRow() const { return verticalScrollBar()->value(); }

void TEditorControl::SetTopRow(int row) {
  UpdateScrollBars();
  verticalScrollBar()->setValue(row);
}

int TEditorControl::VisibleRows() const { return std::max(1, viewport()->height() / RowH); }

QRect TEditorControl::CellRect(TTextPos pos) const {
  const TVisualPos v = VisualOf(pos);
  return {(v.Column - horizontalScrollBar()->value()) * CellW, (v.Row - TopRow()) * RowH, CellW, RowH};
}

TTextPos TEditorControl::PosAtPoint(QPoint point) const {
  const int row = TopRow() + (point.y() >= 0 ? point.y() / RowH : -1);
  const int column = horizontalScrollBar()->value() + std::max(0, (point.x() + CellW / 2) / CellW);
  return ClampCaret(PosOf({row, column}));
}

void TEditorControl::EnsureVisible(TTextPos pos) {
  UpdateScrollBars();
  const TVisualPos v = VisualOf(pos);
  const int rows = VisibleRows();
  if (v.Row < TopRow())
    verticalScrollBar()->setValue(v.Row);
  else if (v.Row >= TopRow() + rows)
    verticalScrollBar()->setValue(v.Row - rows + 1);
  QScrollBar* bar = horizontalScrollBar();
  const int columns = std::max(1, viewport()->width() / CellW);
  if (v.Column < bar->value())
    bar->setValue(v.Column);
  else if (v.Column >= bar->value() + columns)
    bar->setValue(v.Column - columns + 1);
}

// --- Selection --------------------------------------------------------------------------

TTextPos TEditorControl::Clamped(TTextPos pos) const {
  pos.Line = std::clamp(pos.Line, 0, LineCount() - 1);
  pos.Column = std::clamp(pos.Column, 0, Lines.LineLength(pos.Line));
  return pos;
}

bool TEditorControl::HasSelection() const { return Selected && Clamped(SelAnchor) != Clamped(SelActive); }

TTextPos TEditorControl::SelectionStart() const {
  return HasSelection() ? std::min(Clamped(SelAnchor), Clamped(SelActive)) : CaretPos;
}

TTextPos TEditorControl::SelectionEnd() const {
  return HasSelection() ? std::max(Clamped(SelAnchor), Clamped(SelActive)) : CaretPos;
}

std::string TEditorControl::SelectedText() const {
  return HasSelection() ? WithCrLf(Lines.Range(SelectionStart(), SelectionEnd())) : std::string();
}

void TEditorControl::Select(TTextPos from, TTextPos to) {
  TUpdate update(*this);
  SelAnchor = ClampCaret(from);
  SelActive = ClampCaret(to);
  Selected = true;
  viewport()->update();
  Notify(pSelection);
  PlaceCaret(SelActive);
}

void TEditorControl::SelectAll() {
  const int last = LineCount() - 1;
  Select({0, 0}, {last, Lines.LineLength(last)});
}

void TEditorControl::DropSelection() {
  if (!Selected) return;
  const bool shown = HasSelection();
  Selected = false;
  if (!shown) return;
  viewport()->update();
  Notify(pSelection);
}

void TEditorControl::ExtendSelection(TTextPos to) {
  if (!HasSelection() || CaretPos != SelActive) SelAnchor = CaretPos;
  SelActive = to;
  Selected = true;
  viewport()->update();
  Notify(pSelection);
}

// --- Caret moves ------------------------------------------------------------------------

TTextPos TEditorControl::ClampCaret(TTextPos pos) const {
  pos.Line = std::clamp(pos.Line, 0, LineCount() - 1);
  pos.Column = std::max(0, pos.Column);
  const int length = Lines.LineLength(pos.Line);
  if (!WordWrap()) return {pos.Line, std::min(pos.Column, std::max(MaxLineLength, length))};
  // Beyond its end, a wrapped line's last row reaches as far as the margin.
  const int lastRowStart = RowStartColumn(LineToRow(pos.Line) + Lines.RowsOfLine(pos.Line) - 1);
  return {pos.Line, std::min(pos.Column, lastRowStart + std::max(Margin, length - lastRowStart))};
}

void TEditorControl::PlaceCaret(TTextPos pos) {
  if (pos == CaretPos) return;
  const int oldRow = VisualOf(CaretPos).Row;
  CaretPos = pos;
  const int newRow = VisualOf(CaretPos).Row;
  UpdateRows(oldRow, oldRow);
  UpdateRows(newRow, newRow);
  Notify(pCaret);
}

void TEditorControl::MoveCaret(TTextPos target, bool extend, bool keepSelection) {
  TUpdate update(*this);
  target = ClampCaret(target);
  if (target != CaretPos && OnSetCaret) {
    OnSetCaret(target);
    target = ClampCaret(target);
  }
  if (extend)
    ExtendSelection(target);
  else if (!Persistent && !keepSelection)
    DropSelection();
  PlaceCaret(target);
}

TTextPos TEditorControl::RowMove(int rows) const {
  TVisualPos v = VisualOf(CaretPos);
  v.Row = std::clamp(v.Row + rows, 0, RowCount() - 1);
  return PosOf(v);
}

void TEditorControl::PageMove(int direction, bool extend) {
  TUpdate update(*this);
  const int rows = VisibleRows();
  const TTextPos target = RowMove(direction * rows);
  SetTopRow(TopRow() + direction * rows);
  MoveCaret(target, extend);
}

void TEditorControl::ScrollLine(int direction) {
  TUpdate update(*this);
  SetTopRow(TopRow() + direction);
  const TVisualPos v = VisualOf(CaretPos);
  const int top = TopRow();
  const int bottom = std::min(top + VisibleRows() - 1, RowCount() - 1);
  if (v.Row < top)
    MoveCaret(PosOf({top, v.Column}), false);
  else if (v.Row > bottom)
    MoveCaret(PosOf({bottom, v.Column}), false);
}

void TEditorControl::ExecuteCommand(int command) {
  if (command >= ecUser) {
    if (OnUserCommand) OnUserCommand(command);
    return;
  }
  if (command >= ecSetBookmark0 && command < ecSetBookmark0 + 10) return SetBookmark(command - ecSetBookmark0);
  if (command >= ecGotoBookmark0 && command < ecGotoBookmark0 + 10) {
    GotoBookmark(command - ecGotoBookmark0);
    return;
  }
  const TTextPos caret = CaretPos;
  const int last = LineCount() - 1;
  const bool select = command == ecSelLeft || command == ecSelRight || command == ecSelUp || command == ecSelDown ||
                      command == ecSelLineStart || command == ecSelLineEnd || command == ecSelDocStart ||
                      command == ecSelDocEnd || command == ecSelPageUp || command == ecSelPageDown;
  switch (command) {
    case ecLeft:
    case ecSelLeft:
      // From a line's start the caret goes on to the end of the line before.
      if (caret.Column > 0)
        MoveCaret({caret.Line, caret.Column - 1}, select);
      else if (caret.Line > 0)
        MoveCaret({caret.Line - 1, Lines.LineLength(caret.Line - 1)}, select);
      break;
    case ecRight:
    case ecSelRight:
      MoveCaret({caret.Line, caret.Column + 1}, select);
      break;
    case ecUp:
    case ecSelUp:
      MoveCaret(RowMove(-1), select);
      break;
    case ecDown:
    case ecSelDown:
      MoveCaret(RowMove(1), select);
      break;
    case ecLineStart:
    case ecSelLineStart:
      MoveCaret({caret.Line, 0}, select);
      break;
    case ecLineEnd:
    case ecSelLineEnd:
      MoveCaret({caret.Line, Lines.LineLength(caret.Line)}, select);
      break;
    case ecDocStart:
    case ecSelDocStart:
      MoveCaret({0, 0}, select);
      break;
    case ecDocEnd:
    case ecSelDocEnd:
      MoveCaret({last, Lines.LineLength(last)}, select);
      break;
    case ecPageUp:
    case ecSelPageUp:
      PageMove(-1, select);
      break;
    case ecPageDown:
    case ecSelPageDown:
      PageMove(1, select);
      break;
    case ecWindowTop:
      MoveCaret(PosOf({TopRow(), VisualOf(caret).Column}), false);
      break;
    case ecWindowBottom:
      MoveCaret(PosOf({std::min(TopRow() + VisibleRows() - 1, RowCount() - 1), VisualOf(caret).Column}), false);
      break;
    case ecScrollLineUp:
      ScrollLine(-1);
      break;
    case ecScrollLineDown:
      ScrollLine(1);
      break;
    case ecSelectAll:
      SelectAll();
      break;
    case ecToggleInsert:
      SetOverwrite(!OverwriteMode);
      break;
    case ecDropSelection:
      DropSelection();
      break;
    case ecInsertLineBreak:
      InsertLineBreak();
      break;
    case ecDeleteChar:
      DeleteChars(1);
      break;
    case ecBackspace:
      Backspace();
      break;
    case ecDeleteSelection:
      DeleteSelection();
      break;
    default:
      break;
  }
}

// --- Edits ------------------------------------------------------------------------------

bool TEditorControl::CanEdit() {
  if (!ReadOnlyMode) return true;
  if (OnProtectChange) OnProtectChange();
  return false;
}

bool TEditorControl::FitsLineLimit(TTextPos at, std::string_view text) const {
  if (WordWrap()) return true;
  const int tail = std::max(0, Lines.LineLength(at.Line) - at.Column);
  const std::vector<std::string_view> pieces = text::SplitLines(text);
  // The first piece joins the head of the line, the last its tail.
  int head = at.Column;
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
    if (head + static_cast<int>(pieces[i].size()) > MaxLineLength) return false;
    head = 0;
  }
  return head + static_cast<int>(pieces.back().size()) + tail <= MaxLineLength;
}

void TEditorControl::MovePositions(const std::function<void(TTextPos&)>& move) {
  move(SelAnchor);
  move(SelActive);
  for (auto& mark : Bookmarks)
    if (mark) move(*mark);
  TTextPos caret = CaretPos;
  move(caret);
  PlaceCaret(caret);
}

void TEditorControl::TextChanged(int line, int rowsBefore, bool linesChanged) {
  const int first = LineToRow(line);
  if (!linesChanged && Lines.RowsOfLine(line) == rowsBefore)
    UpdateRows(first, first + rowsBefore - 1);
  else
    UpdateRows(first, INT_MAX);
  Notify(pText | pView);
}

TTextPos TEditorControl::InsertText(TTextPos at, std::string_view text) {
  const int rowsBefore = Lines.RowsOfLine(at.Line);
  const TTextPos from = Clamped(at);  // blanks up to `at` come first
  const TTextPos end = Lines.Insert(at, text);
  for (int i = at.Line; i <= end.Line; ++i) Widest = std::max(Widest, Lines.LineLength(i));
  if (QAccessible::isActive()) {
    QAccessibleTextInsertEvent event(this, static_cast<int>(Lines.Offset(from, 1)),
                                     ScreenText(Lines.Range(from, end)));
    QAccessible::updateAccessibility(&event);
  }
  MovePositions([&](TTextPos& p) {
    if (p.Line == at.Line && p.Column >= at.Column)
      p = {end.Line, end.Column + p.Column - at.Column};
    else if (p.Line > at.Line)
      p.Line += end.Line - at.Line;
  });
  TextChanged(at.Line, rowsBefore, end.Line != at.Line);
  return end;
}

void TEditorControl::RemoveText(TTextPos from, TTextPos to, bool keepPositions) {
  from = Clamped(from);
  to = Clamped(to);
  if (to < from) std::swap(from, to);
  if (from == to) return;
  const int rowsBefore = Lines.RowsOfLine(from.Line);
  const int offset = static_cast<int>(Lines.Offset(from, 1));
  const std::string removed = Lines.Remove(from, to);
  if (QAccessible::isActive()) {
    QAccessibleTextRemoveEvent event(this, offset, ScreenText(removed));
    QAccessible::updateAccessibility(&event);
  }
  if (!keepPositions) {
    MovePositions([&](TTextPos& p) {
      if (p <= from) return;
      if (p <= to)
        p = from;
      else if (p.Line == to.Line)
        p = {from.Line, from.Column + p.Column - to.Column};
      else
        p.Line -= to.Line - from.Line;
    });
  }
  TextChanged(from.Line, rowsBefore, to.Line != from.Line);
}

void TEditorControl::TrimLine(int line) {
  if (KeepBlanks) return;
  const std::string& text = Line(line);
  const int kept = static_cast<int>(text.find_last_not_of(' ') + 1);  // npos + 1 is 0
  // Places beyond the kept text stay where they are, as virtual blanks.
  if (kept < static_cast<int>(text.size())) RemoveText({line, kept}, {line, static_cast<int>(text.size())}, true);
}

bool TEditorControl::InsertAtCaret(std::string_view text) {
  if (text.empty() || !CanEdit() || !FitsLineLimit(CaretPos, text)) return false;
  TUpdate update(*this);
  PlaceCaret(InsertText(CaretPos, text));
  return true;
}

bool TEditorControl::InsertLineBreak() {
  if (!CanEdit()) return false;
  TUpdate update(*this);
  const int line = CaretPos.Line;
  const std::string& text = Line(line);
  const int column = std::min(CaretPos.Column, static_cast<int>(text.size()));
  int indent = 0;
  if (Indent) {
    const std::size_t leading = text.find_first_not_of(' ');
    indent = std::min(column, leading == std::string::npos ? static_cast<int>(text.size()) : static_cast<int>(leading));
  }
  InsertText({line, column}, "\n");
  TrimLine(line);
  // The new line takes the indentation as blanks when it has text, as virtual blanks when not.
  if (indent > 0 && Lines.LineLength(line + 1) > 0) InsertText({line + 1, 0}, std::string(indent, ' '));
  PlaceCaret({line + 1, indent});
  return true;
}

bool TEditorControl::DeleteChars(int count) {
  if (count <= 0 || !CanEdit()) return false;
  TUpdate update(*this);
  const TTextPos caret = CaretPos;
  const int length = Lines.LineLength(caret.Line);
  if (caret.Column < length) {
    RemoveText(caret, {caret.Line, std::min(length, caret.Column + count)});
    TrimLine(caret.Line);
    return true;
  }
  if (caret.Line + 1 >= LineCount()) return false;
  if (caret.Column > length) InsertText(caret, {});  // fills the gap with blanks
  RemoveText(caret, {caret.Line + 1, 0});
  PlaceCaret(caret);
  return true;
}

bool TEditorControl::Backspace() {
  if (!CanEdit()) return false;
  TUpdate update(*this);
  const TTextPos caret = CaretPos;
  const int length = Lines.LineLength(caret.Line);
  if (caret.Column > length) {
    PlaceCaret({caret.Line, caret.Column - 1});
  } else if (caret.Column > 0) {
    RemoveText({caret.Line, caret.Column - 1}, caret);
    TrimLine(caret.Line);
  } else if (caret.Line > 0) {
    RemoveText({caret.Line - 1, Lines.LineLength(caret.Line - 1)}, caret);
  } else {
    return false;
  }
  return true;
}

bool TEditorControl::DeleteSelection() {
  if (!HasSelection() || !CanEdit()) return false;
  TUpdate update(*this);
  const TTextPos from = SelectionStart();
  const TTextPos to = SelectionEnd();
  DropSelection();
  RemoveText(from, to);
  PlaceCaret(from);
  TrimLine(from.Line);
  return true;
}

void TEditorControl::TypeChar(char key) {
  const auto code = static_cast<unsigned char>(key);
  if (code != 8 && code != 13 && (code < 32 || code == 127)) return;
  if (!CanEdit()) return;
  TUpdate update(*this);
  const bool replace = HasSelection() && !Persistent;
  if (code == 8) {
    if (replace)
      DeleteSelection();
    else
      Backspace();
    return;
  }
  if (replace) DeleteSelection();
  if (code == 13) {
    InsertLineBreak();
    return;
  }
  const TTextPos caret = CaretPos;
  if (OverwriteMode && caret.Column < Lines.LineLength(caret.Line)) RemoveText(caret, {caret.Line, caret.Column + 1});
  InsertAtCaret(std::string_view(&key, 1));
}

// --- Modes ------------------------------------------------------------------------------

void TEditorControl::SetOverwrite(bool on) {
  if (on == OverwriteMode) return;
  OverwriteMode = on;
  const int row = VisualOf(CaretPos).Row;
  UpdateRows(row, row);
  Notify(pStatus);
}

void TEditorControl::SetPersistentBlocks(bool on) {
  if (on == Persistent) return;
  Persistent = on;
  Notify(pStatus);
}

void TEditorControl::SetWordWrap(bool on) {
  if (on == WordWrap()) return;
  WrapSwitched = true;
  KeepBlanks = true;
  Lines.SetWrap(on, Margin);
  viewport()->update();
  Notify(pView | pStatus);
}

void TEditorControl::SetRightMargin(int columns) {
  columns = std::max(1, columns);
  if (columns == Margin) return;
  Margin = columns;
  if (WordWrap()) Lines.SetWrap(true, Margin);
  viewport()->update();
  Notify(pView);
}

void TEditorControl::SetRightMarginVisible(bool on) {
  MarginVisible = on;
  viewport()->update();
}

void TEditorControl::SetRightMarginColor(const QColor& color) {
  MarginColor = color;
  viewport()->update();
}

void TEditorControl::SetReadOnly(bool on) {
  if (on == ReadOnlyMode) return;
  ReadOnlyMode = on;
  Notify(pStatus);
}

// --- Bookmarks and fonts ----------------------------------------------------------------

void TEditorControl::SetBookmark(int n, TTextPos pos) {
  if (n >= 0 && n < static_cast<int>(Bookmarks.size())) Bookmarks[n] = ClampCaret(pos);
}

void TEditorControl::ClearBookmark(int n) {
  if (n >= 0 && n < static_cast<int>(Bookmarks.size())) Bookmarks[n].reset();
}

std::optional<TTextPos> TEditorControl::Bookmark(int n) const {
  return n >= 0 && n < static_cast<int>(Bookmarks.size()) ? Bookmarks[n] : std::nullopt;
}

bool TEditorControl::GotoBookmark(int n) {
  const std::optional<TTextPos> mark = Bookmark(n);
  if (!mark) return false;
  MoveCaret(*mark, false);
  return true;
}

int TEditorControl::FontIndex(const QString& family) {
  const auto it = std::find(FontFamilies.begin() + 1, FontFamilies.end(), family);
  if (it != FontFamilies.end()) return static_cast<int>(it - FontFamilies.begin());
  FontFamilies.push_back(family);
  return static_cast<int>(FontFamilies.size()) - 1;
}

QString TEditorControl::FontFamily(int index) const {
  if (index > 0 && index < static_cast<int>(FontFamilies.size())) return FontFamilies[static_cast<size_t>(index)];
  return font().family();
}

// --- Update suspension and notifications ------------------------------------------------

void TEditorControl::EndUpdate() {
  if (UpdateLevel > 0 && --UpdateLevel == 0) Flush();
}

void TEditorControl::Notify(unsigned pending) {
  Pending |= pending;
  if (UpdateLevel == 0) Flush();
}

void TEditorControl::Flush() {
  const unsigned pending = std::exchange(Pending, 0u);
  if (pending == 0) return;
  if (pending & (pView | pCaret)) EnsureVisible(CaretPos);
  if (pending & pCaret) {
    updateMicroFocus();
    EmitCaretEvent();
  }
  if (pending & pSelection) EmitSelectionEvent();
  if ((pending & pText) && OnChange) OnChange();
  if ((pending & (pCaret | pSelection | pStatus | pText)) && OnChangeStatus) OnChangeStatus();
}

void TEditorControl::EmitCaretEvent() {
  if (!QAccessible::isActive()) return;
  QAccessibleTextCursorEvent event(this, static_cast<int>(Lines.Offset(CaretPos, 1)));
  QAccessible::updateAccessibility(&event);
}

void TEditorControl::EmitSelectionEvent() {
  if (!QAccessible::isActive()) return;
  const bool selected = HasSelection();
  QAccessibleTextSelectionEvent event(this, selected ? static_cast<int>(Lines.Offset(SelectionStart(), 1)) : -1,
                                      selected ? static_cast<int>(Lines.Offset(SelectionEnd(), 1)) : -1);
  event.setCursorPosition(static_cast<int>(Lines.Offset(CaretPos, 1)));
  QAccessible::updateAccessibility(&event);
}

void TEditorControl::UpdateMetrics() {
  const QFontMetrics metrics(font());
  CellW = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  RowH = std::max(1, metrics.height());
  Ascent = metrics.ascent();
  CellFonts.clear();
}

void TEditorControl::UpdateScrollBars() {
  const int rows = VisibleRows();
  verticalScrollBar()->setRange(0, std::max(0, RowCount() - rows));
  verticalScrollBar()->setPageStep(rows);
  const int columns = std::max(1, viewport()->width() / CellW);
  const int widest = WordWrap() ? Margin + 1 : std::max(Widest, CaretPos.Column) + 1;
  horizontalScrollBar()->setRange(0, std::max(0, widest - columns));
  horizontalScrollBar()->setPageStep(columns);
}

void TEditorControl::UpdateRows(int firstRow, int lastRow) {
  const int top = TopRow();
  const int first = std::max(firstRow, top);
  const int last = std::min(lastRow, top + VisibleRows());
  if (first > last) return;
  viewport()->update(0, (first - top) * RowH, viewport()->width(), (last - first + 1) * RowH);
}

// --- Input ------------------------------------------------------------------------------

bool TEditorControl::PressKey(int key, Qt::KeyboardModifiers modifiers) {
  if (key != 0 && OnKeyDown) {
    OnKeyDown(key, modifiers);
    if (key == 0) return true;
  }
  if (key == 0 || (modifiers & Qt::MetaModifier)) return false;
  const auto stroke = static_cast<TKeyStroke>(key | (modifiers & Qt::ShiftModifier ? scShift : 0) |
                                              (modifiers & Qt::ControlModifier ? scCtrl : 0) |
                                              (modifiers & Qt::AltModifier ? scAlt : 0));
  const int command = Keys.CommandOf(stroke);
  if (command == ecNone) return false;
  ExecuteCommand(command);
  return true;
}

void TEditorControl::TypeChars(const QString& text) {
  for (const QChar c : text) {
    const std::optional<char> typed = ProgramChar(c);
    if (!typed || *typed == '\x7F') continue;
    char key = *typed;
    if (OnKeyPress) OnKeyPress(key);
    if (key != 0) TypeChar(key);
  }
}

bool TEditorControl::event(QEvent* event) {
  // Tab goes to the handlers first; only an unconsumed Tab moves the focus on.
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
        !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(key);
      if (!key->isAccepted()) focusNextPrevChild(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier));
      return true;
    }
  }
  return QAbstractScrollArea::event(event);
}

void TEditorControl::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (PressKey(VirtualKeyOfQtKey(event->key(), event->modifiers()), modifiers)) {
    event->accept();
    return;
  }
  // Characters come without Ctrl and Alt, or with both (AltGr on Windows).
  const Qt::KeyboardModifiers chord = modifiers & (Qt::ControlModifier | Qt::AltModifier);
  const bool typing =
      !(modifiers & Qt::MetaModifier) && (chord == Qt::NoModifier || chord == (Qt::ControlModifier | Qt::AltModifier));
  if (typing && !event->text().isEmpty() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
    TypeChars(event->text());
    event->accept();
    return;
  }
  event->ignore();
}

void TEditorControl::keyReleaseEvent(QKeyEvent* event) {
  if (event->isAutoRepeat() || !OnKeyUp) return;
  int key = VirtualKeyOfQtKey(event->key(), event->modifiers());
  if (key != 0) OnKeyUp(key, event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void TEditorControl::inputMethodEvent(QInputMethodEvent* event) {
  if (!event->commitString().isEmpty()) TypeChars(event->commitString());
  event->accept();
}

QVariant TEditorControl::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImEnabled:
      return true;
    case Qt::ImCursorRectangle:
      return CellRect(CaretPos).translated(viewport()->pos());
    case Qt::ImCursorPosition:
    case Qt::ImAnchorPosition:
      return Clamped(CaretPos).Column;
    case Qt::ImSurroundingText:
      return ScreenText(Line(CaretPos.Line));
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TEditorControl::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (OnMouseDown && OnMouseDown(event->button(), event->modifiers(), point)) return;
  if (event->button() != Qt::LeftButton) return;
  TTextPos pos = PosAtPoint(point);
  if (OnMouseToCaret) OnMouseToCaret(pos);
  TUpdate update(*this);
  pos = ClampCaret(pos);
  if (event->modifiers() & Qt::ShiftModifier)
    ExtendSelection(pos);
  else if (!Persistent)
    DropSelection();
  PlaceCaret(pos);
  Dragging = true;
}

void TEditorControl::mouseMoveEvent(QMouseEvent* event) {
  if (!Dragging || !(event->buttons() & Qt::LeftButton)) return;
  TTextPos pos = PosAtPoint(event->position().toPoint());
  if (OnMouseToCaret) OnMouseToCaret(pos);
  TUpdate update(*this);
  pos = ClampCaret(pos);
  if (pos == CaretPos) return;
  ExtendSelection(pos);
  PlaceCaret(pos);
}

void TEditorControl::mouseReleaseEvent(QMouseEvent* event) {
  Dragging = false;
  if (OnMouseUp) OnMouseUp(event->button(), event->modifiers(), event->position().toPoint());
}

void TEditorControl::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

void TEditorControl::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    UpdateMetrics();
    UpdateScrollBars();
    viewport()->update();
  }
}

void TEditorControl::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  const int row = VisualOf(CaretPos).Row;
  UpdateRows(row, row);
}

void TEditorControl::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  const int row = VisualOf(CaretPos).Row;
  UpdateRows(row, row);
}

void TEditorControl::scrollContentsBy(int, int) { viewport()->update(); }

}  // namespace orlimo
