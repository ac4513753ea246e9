#pragma once
// TEditorControl: the text editor every formula editor of the program stands on. It holds
// lines of 8-bit program text, a caret that may stand beyond a line's end, a selection, and
// draws each character in a fixed-pitch cell, so columns stay columns whatever font and style
// a character is given. Its owner drives it: the document window intercepts every key that
// changes text, changes its document first and then mirrors the change here.
//
// The owner hooks in through the On... handlers below (plain std::function members; an unset
// handler means the control's own behaviour). Keys reach, in this order: OnKeyDown, the key
// map, then, for keys that type characters, OnKeyPress and the control's default typing.
// A handler consumes a key by setting it to 0; a consumed key goes no further.
//
// Assistive technology sees the control through TEditorAccessible (EditorAccessible.h): its
// text, caret and selection, with caret, selection and text-change events.
#include <QAbstractScrollArea>
#include <QColor>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniConfig.h"  // TFontStyle
#include "editor/EditorKeyMap.h"
#include "editor/EditorText.h"

class QPagedPaintDevice;

namespace orlimo {

// How one character of a visual row is drawn.
struct TCharAttr {
  QColor Foreground;
  QColor Background;   // invalid: the control's own background
  unsigned Style = 0;  // TFontStyle bits
  int Font = 0;        // from FontIndex(); 0 is the control's own font
  bool operator==(const TCharAttr&) const = default;
};

class TEditorControl : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // The longest line typing may make while word wrap is off; also the caret's last column.
  static constexpr int MaxLineLength = 1024;

  explicit TEditorControl(QWidget* parent = nullptr);
  ~TEditorControl() override;

  // --- Text. Content() also answers the row conversions and flat offsets.
  const TEditorText& Content() const { return Lines; }
  int LineCount() const { return Lines.LineCount(); }
  const std::string& Line(int line) const { return Lines.Line(line); }
  std::string Text() const { return Lines.Text("\r\n"); }
  // Lines separated by CR LF, LF or CR. Caret to the start, selection and bookmarks dropped.
  void SetText(std::string_view text);
  // Replaces one line's text; caret, selection and bookmarks keep their columns.
  void SetLineText(int line, std::string text);
  // Makes the `count` lines from `first` on read `lines` (at least one of each). Only the
  // characters that differ are removed and inserted: positions after them move with the
  // text, and assistive technology hears one removal and one insertion. Lines whose text
  // stays are painted anew (what they hold may look different). False (nothing changed) for
  // lines outside the text.
  bool ReplaceLines(int first, int count, const std::vector<std::string>& lines);

  // --- Caret, in document line and column.
  TTextPos Caret() const { return CaretPos; }
  // Moves the caret through OnSetCaret; the selection is left alone.
  void SetCaret(TTextPos pos);

  // --- Visual rows (word wrap) and the screen.
  int RowCount() const { return Lines.RowCount(); }
  int RowToLine(int row) const { return Lines.LineOfRow(row); }
  int LineToRow(int line) const { return Lines.FirstRowOfLine(line); }
  // The column inside its line at which a row begins.
  int RowStartColumn(int row) const { return Lines.RowStart(row); }
  TVisualPos VisualOf(TTextPos pos) const { return Lines.VisualOf(pos); }
  TTextPos PosOf(TVisualPos pos) const { return Lines.PosOf(pos); }
  int TopRow() const;
  void SetTopRow(int row);
  // Rows that fit wholly in the window (at least 1).
  int VisibleRows() const;
  int CellWidth() const { return CellW; }
  int RowHeight() const { return RowH; }
  // The cell of a position and the position nearest a point, in viewport coordinates.
  QRect CellRect(TTextPos pos) const;
  TTextPos PosAtPoint(QPoint point) const;
  void EnsureVisible(TTextPos pos);

  // --- Selection. Its ends count at most to their line's end.
  bool HasSelection() const;
  // The ordered ends; the caret for both without a selection.
  TTextPos SelectionStart() const;
  TTextPos SelectionEnd() const;
  // Flat offsets over the text with CR LF line breaks (two characters each).
  long long SelStart() const { return Lines.Offset(SelectionStart(), 2); }
  long long SelLength() const { return Lines.Offset(SelectionEnd(), 2) - SelStart(); }
  std::string SelectedText() const;
  // The end the selection grows from and the end that moves (the caret's, unless persistent
  // blocks let the caret leave the selection); the caret for both without a selection.
  TTextPos SelectionAnchor() const { return HasSelection() ? Clamped(SelAnchor) : CaretPos; }
  TTextPos SelectionActive() const { return HasSelection() ? Clamped(SelActive) : CaretPos; }
  // Selects from `from` to `to` and puts the caret at `to` as given (no OnSetCaret).
  void Select(TTextPos from, TTextPos to);
  void SelectAll();
  void DropSelection();

  // --- Edits of the control's own text. Each answers whether it changed anything; a
  // read-only control changes nothing and calls OnProtectChange instead.
  // Inserts at the caret (CR LF, LF or CR break lines; a caret beyond the line's end is
  // reached with blanks first); the caret ends after the text. Without word wrap, text that
  // would make a line longer than MaxLineLength is refused whole.
  bool InsertAtCaret(std::string_view text);
  // Deletes `count` characters at the caret within its line; at or beyond the line's end,
  // joins the next line instead, after filling the gap up to the caret with blanks.
  bool DeleteChars(int count = 1);
  // A built-in command (TEditorCommand), a bookmark command, or a user command from ecUser
  // on, which goes to OnUserCommand.
  void ExecuteCommand(int command);

  // --- Input as the keyboard gives it, for assistive technology and tests: a key (a
  // virtual-key code) through OnKeyDown and the key map, characters through OnKeyPress and
  // the default typing. PressKey answers whether the key was consumed.
  bool PressKey(int key, Qt::KeyboardModifiers modifiers = {});
  void TypeChars(const QString& text);

  // --- Modes.
  bool Overwrite() const { return OverwriteMode; }
  void SetOverwrite(bool on);
  // With persistent blocks the selection survives caret moves.
  bool PersistentBlocks() const { return Persistent; }
  void SetPersistentBlocks(bool on);
  // Without it, the built-in deletions inside a line and the first half of a line break lose
  // their trailing blanks (joins and insertions never trim). A new control does not keep
  // them; any switch of word wrap turns keeping on for good.
  bool KeepTrailingBlanks() const { return KeepBlanks; }
  void SetKeepTrailingBlanks(bool on) { KeepBlanks = on || WrapSwitched; }
  bool WordWrap() const { return Lines.Wrap(); }
  void SetWordWrap(bool on);
  // With word wrap, rows break at the right margin.
  int RightMargin() const { return Margin; }
  void SetRightMargin(int columns);
  bool RightMarginVisible() const { return MarginVisible; }
  void SetRightMarginVisible(bool on);
  QColor RightMarginColor() const { return MarginColor; }
  void SetRightMarginColor(const QColor& color);
  // The longest line the control lays out as one row: the right margin with word wrap,
  // MaxLineLength without.
  int LineLengthLimit() const { return WordWrap() ? Margin : MaxLineLength; }
  bool ReadOnly() const { return ReadOnlyMode; }
  void SetReadOnly(bool on);
  // A line break indents the new line as far as the broken line is indented.
  bool AutoIndent() const { return Indent; }
  void SetAutoIndent(bool on) { Indent = on; }

  TEditorKeyMap& KeyMap() { return Keys; }

  // --- Update suspension: until the last EndUpdate, scrolling to the caret, the handlers
  // OnChange and OnChangeStatus and the caret and selection events for assistive technology
  // wait, and then come once.
  void BeginUpdate() { ++UpdateLevel; }
  void EndUpdate();
  bool Updating() const { return UpdateLevel > 0; }

  // --- Ten bookmarks, 0 to 9; they move with the text.
  void SetBookmark(int n) { SetBookmark(n, CaretPos); }
  void SetBookmark(int n, TTextPos pos);
  void ClearBookmark(int n);
  std::optional<TTextPos> Bookmark(int n) const;
  // Moves the caret there (through OnSetCaret); false for an unset bookmark.
  bool GotoBookmark(int n);

  // --- Fonts for the per-character attributes: the index of a font family, added on first
  // use. 0 is the control's own font (QWidget::font()).
  int FontIndex(const QString& family);
  // The family of an index; the control's own for 0 or an unknown index.
  QString FontFamily(int index) const;

  // Prints the text with the control's font on pages of `device`: the title at the top of
  // every page, lines broken as word wrap breaks them where the page is too narrow. The
  // margins, in device pixels, are taken from the edges of the device's paintable area.
  // Answers the number of pages printed (0 when the device cannot be painted on).
  int Print(QPagedPaintDevice& device, const QString& title, const QMargins& margins) const;

  // --- Handlers.
  // Each visual row as it is painted: its row number, its characters and one attribute per
  // character, preset with the control's own font and colours.
  std::function<void(int row, std::string_view text, std::vector<TCharAttr>& attrs)> OnGetLineAttr;
  // A key going down, as a virtual-key code (0 consumes it).
  std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
  // A typed character (Windows-1252; 8 Backspace, 13 Enter, 27 Escape); 0 consumes it.
  std::function<void(char& key)> OnKeyPress;
  std::function<void(int& key, Qt::KeyboardModifiers modifiers)> OnKeyUp;
  // Mouse buttons, with the position in viewport coordinates; answer true to keep the control
  // from handling the press or release itself.
  std::function<bool(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)> OnMouseDown;
  std::function<bool(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos)> OnMouseUp;
  // Before the caret moves to a new position by a command, SetCaret or a bookmark; the
  // handler may change the target. Caret() still answers the old position. Edits place the
  // caret without asking.
  std::function<void(TTextPos& target)> OnSetCaret;
  // The position a mouse click or drag puts the caret on; the handler may change it.
  std::function<void(TTextPos& pos)> OnMouseToCaret;
  std::function<void(int command)> OnUserCommand;
  // Caret, selection, text or a mode changed.
  std::function<void()> OnChangeStatus;
  // The text changed.
  std::function<void()> OnChange;
  // An edit was refused because the control is read-only.
  std::function<void()> OnProtectChange;

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  // What waits for the end of an update.
  enum TPending : unsigned { pView = 1, pCaret = 2, pSelection = 4, pStatus = 8, pText = 16 };
  class TUpdate;

  bool CanEdit();
  bool FitsLineLimit(TTextPos at, std::string_view text) const;
  TTextPos InsertText(TTextPos at, std::string_view text);
  // Removes text; positions after it move back unless `keepPositions` (trailing blanks).
  void RemoveText(TTextPos from, TTextPos to, bool keepPositions = false);
  void TrimLine(int line);
  void TextChanged(int line, int rowsBefore, bool linesChanged);
  bool InsertLineBreak();
  bool Backspace();
  bool DeleteSelection();
  void TypeChar(char key);

  // A caret move that asks OnSetCaret; a plain move drops a selection that is not persistent.
  void MoveCaret(TTextPos target, bool extend, bool keepSelection = false);
  void PlaceCaret(TTextPos pos);
  void ExtendSelection(TTextPos to);
  TTextPos ClampCaret(TTextPos pos) const;
  TTextPos Clamped(TTextPos pos) const;
  TTextPos RowMove(int rows) const;
  void PageMove(int direction, bool extend);
  void ScrollLine(int direction);
  void MovePositions(const std::function<void(TTextPos&)>& move);

  void Notify(unsigned pending);
  void Flush();
  void UpdateMetrics();
  void UpdateScrollBars();
  void UpdateRows(int firstRow, int lastRow);
  void EmitCaretEvent();
  void EmitSelectionEvent();

  void DrawRow(QPainter& painter, int row, int y, int firstColumn, int columns);
  QFont CellFont(const TCharAttr& attr, bool& fitsCells);

  TEditorText Lines;
  TTextPos CaretPos;
  TTextPos SelAnchor, SelActive;
  bool Selected = false;
  bool OverwriteMode = false;
  bool Persistent = false;
  bool KeepBlanks = false;
  bool WrapSwitched = false;
  bool ReadOnlyMode = false;
  bool Indent = true;
  int Margin = 512;
  bool MarginVisible = true;
  QColor MarginColor{192, 192, 192};
  TEditorKeyMap Keys = TEditorKeyMap::Default();
  std::array<std::optional<TTextPos>, 10> Bookmarks;
  std::vector<QString> FontFamilies{QString()};
  struct TCellFont {
    int Index;
    unsigned Style;
    QFont Font;
    bool Fits;  // every character advances exactly one cell, so runs can be drawn whole
  };
  std::vector<TCellFont> CellFonts;  // cleared when the control's font changes
  std::vector<TCharAttr> RowAttrs;   // reused for every painted row

  int UpdateLevel = 0;
  unsigned Pending = 0;
  bool Dragging = false;
  int CellW = 8;
  int RowH = 13;
  int Ascent = 10;
  int Widest = 0;  // widest line seen since SetText, for the horizontal scroll range
};

}  // namespace orlimo
