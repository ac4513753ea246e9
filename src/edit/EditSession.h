#pragma once
// TEditSession: one edited document or formula with its caret, selection, modes and undo
// history. Every edit goes through it, whoever makes it: a key in a document window, the
// tool's typing, search and replace, the matrix editor's cells, a script. Each operation
// answers what it changed (TEditChange); a window only mirrors that into its editor control,
// speaks and paints.
//
// Operations work on the caret and selection the session holds. A window whose control
// moves the caret itself (arrow keys, mouse) hands the control's caret, selection and modes
// to the session before each operation (SetCaret, Select, the flags).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "edit/FormulaBuffers.h"
#include "edit/Undo.h"
#include "model/OrlimoFormula.h"
#include "text/TextPos.h"

namespace orlimo {

// What an operation did.
struct TEditChange {
  bool Done = false;  // the operation's answer: something was inserted, deleted, pasted ...
  bool Beep = false;  // refused in a way the user should hear
  TLineChange Lines;  // the document's lines that changed (none: the text is as it was)
  bool Resync = false;  // every line may have changed: show the whole document anew
  // Caret and selection after the operation: the selection runs from Anchor to Active,
  // where the caret stands unless persistent blocks let it leave the selection.
  TTextPos Caret;
  std::optional<TTextPos> Anchor;
  TTextPos Active;
  // The element inserted last, to echo; it lives in the document until the next edit.
  const TOrlimoElement* Echo = nullptr;
  // Titles or the kinds of elements changed where no character did: every shown row's
  // colours and styles may differ.
  bool Restyled = false;

  bool TextChanged() const { return Resync || !Lines.Empty(); }
};

// Settings the insertion follows; their owner refreshes them (a window from the settings).
struct TEditRules {
  bool AutomaticCompletion = true;  // typed characters merge into longer markers
  bool InsertAll = false;           // an opening marker brings its separators and closing marker
  bool AutoIndent = true;           // a line break indents the new line as the broken one
};

// How lines are edited: a document, or the one line of a search or replacement expression
// (no line breaks, no undo), whose characters become elements (math) or text characters.
enum class TLineMode { Document, MathLine, TextLine };

// What the clipboard receives from a copy: the clipboard XML and the plain text.
struct TClipboardContent {
  std::string Xml;
  std::string PlainText;
};

class TEditSession {
 public:
  // The longest line typing may make while word wrap is off.
  static constexpr int MaxLineLength = 1024;

  // A new session holds one empty line.
  explicit TEditSession(TLineMode mode = TLineMode::Document);
  TEditSession(const TEditSession&) = delete;
  TEditSession& operator=(const TEditSession&) = delete;

  TOrlimoFormulaList& Document() { return Doc; }
  const TOrlimoFormulaList& Document() const { return Doc; }
  TEditHistory& History() { return Edits; }
  TLineMode Mode() const { return LineMode; }

  // --- State. Positions are kept as given; the operations snap them where needed.
  TTextPos Caret() const { return CaretPos; }
  // Moves the caret; the selection goes unless persistent blocks (or keepSelection) keep it,
  // wherever the caret then is.
  void SetCaret(TTextPos pos, bool keepSelection = false);
  // Selects from `anchor` to `active`; the caret ends at `active`.
  void Select(TTextPos anchor, TTextPos active);
  void DropSelection() { AnchorPos.reset(); }
  // The selection's ordered ends, each at most at its line's end; none when they meet.
  std::optional<TTextRange> Selection() const;
  bool HasSelection() const { return Selection().has_value(); }

  bool Modified() const { return IsModified; }
  void SetModified(bool modified) { IsModified = modified; }

  // --- Modes, as the editor showing the session has them.
  bool PersistentBlocks = false;
  bool Overwrite = false;
  // Without it, deletions and line breaks drop the blanks at a line's end and a blank typed
  // at the end only moves the caret. Whoever shows the session keeps it as its control does.
  void SetKeepTrailingBlanks(bool keep);
  bool KeepTrailingBlanks() const { return Edits.KeepTrailingBlanks; }
  // With word wrap, lines may grow beyond MaxLineLength and break at the right margin;
  // plain text pasted with lines as long as the limit shows them as "...".
  bool Wrap = false;
  int RightMargin = 80;
  int LineLengthLimit() const { return Wrap ? RightMargin : MaxLineLength; }
  TEditRules Rules;
  // Inserts a matrix at the caret (element 160): asks its dimensions and writes it through
  // this session. Answers whether the document changed. Without it a matrix is refused.
  std::function<bool(TEditSession&)> InsertMatrix;

  // --- Files. Loading replaces the document (a file that cannot be read, or only partly,
  // leaves what was read, and at least one line); both clear the undo history as they say.
  void Load(const std::filesystem::path& fileName);
  bool Save(const std::filesystem::path& fileName, bool clearUndo);
  // Replaces the document's lines by a copy of `lines` (one empty line for none).
  void Assign(const TOrlimoFormulaList& lines);

  // --- Insertion and deletion.
  // A typed character (id 0 and one character; "\r" is Enter), or element id (-1 next
  // separator, -2 closing marker, -3/-4 text markers). Done when something was inserted.
  TEditChange InsertAtCaret(int32_t id, std::string_view text = {});
  TEditChange DeleteForward();                      // Delete
  TEditChange DeleteBackward(TUndoMode mode = umRecord);  // Backspace
  TEditChange DeleteSelectedRange(TUndoMode mode = umRecord);

  // --- Buffers and undo.
  bool CopySelectionToBuffer(int slot, bool append) const;
  TEditChange CutSelectionToBuffer(int slot, bool append);
  TEditChange PasteBuffer(TUndoMode mode, int slot, bool adjust);
  TEditChange Undo();
  TEditChange Redo();

  // --- Clipboard text. A copy fills formula buffer 1 and answers what the clipboard gets
  // (nothing for an empty selection or a refused copy); a cut deletes the selection too.
  std::optional<TClipboardContent> CopyToClipboard(bool cut, TEditChange* change = nullptr);
  // Pastes clipboard XML, or plain text (lines longer than lineLength broken when it is
  // above 0) as a text section, through buffer 1 with adjustment, recorded.
  TEditChange PasteXml(std::string_view xml);
  TEditChange PastePlainText(std::string_view text, int lineLength);

  // --- Caret moves as the keys make them, snapped to element boundaries.
  TEditChange MoveCaret(TTextPos target, bool extend);
  TEditChange MoveLeft(bool extend = false);
  TEditChange MoveRight(bool extend = false);
  TEditChange MoveUp(bool extend = false);
  TEditChange MoveDown(bool extend = false);
  TEditChange MoveHome(bool extend = false);
  TEditChange MoveEnd(bool extend = false);
  // A position inside an element moved to its start (backward) or to the next element's
  // start (forward); positions at or beyond the line's end stay.
  TTextPos Snap(TTextPos pos, bool backward) const;

  // --- Selection commands.
  TEditChange SelectElements(int line, int first, bool caretAtStart, int count);
  TEditChange CollapseSelection(bool atStart);
  TEditChange WidenSelection();
  TEditChange NarrowSelection();
  TEditChange ReplaceSelection(const TOrlimoFormula& formula, bool caretAtStart);
  // A one-line selection as a new line (none for nothing or several lines), and any
  // selection flattened into one line.
  std::unique_ptr<TOrlimoFormula> SelectedFormula() const;
  std::unique_ptr<TOrlimoFormula> SelectionAsFormula() const;

  // --- Lines, titles and structures.
  TEditChange ToggleTitle(int level);
  TEditChange DuplicateLine();
  TEditChange DeleteStructureMarkers();
  TEditChange RefreshLine(int line);
  // Merges multi-character markers in every line; the undo history no longer fits them.
  TEditChange CompleteAllLines();
  // The block at the caret for export; nullptr when there is none.
  std::unique_ptr<TOrlimoFormulaList> ExportBlock(bool trim) const;

  // Whether a position (the caret without one) lies in a text section.
  bool InTextSection(std::optional<TTextPos> at = {}) const;

 private:
  class TOperation;
  friend class TOperation;

  // The steps, inside an operation.
  bool InsertTyped(int32_t id, std::string_view text);
  bool InsertLineBreak(TTextPos at);
  bool InsertElements(int32_t id, std::string_view text, TTextPos at);
  bool InsertIntoLine(int32_t id, std::string_view text);
  bool DeleteAtCaret();
  bool DeleteSelection(TUndoMode mode);
  bool Paste(TUndoMode mode, int slot, bool adjust);
  void Apply(const TEditResult& result);
  void Restart();
  void Touched(const TLineChange& lines);
  void Refuse();
  bool TooLong(const TOrlimoFormula& line) const;
  void Trim(TOrlimoFormula& line) const;
  // NarrowSelection by the structure levels around the caret's element.
  void NarrowByLevels();

  TOrlimoFormulaList Doc;
  TEditHistory Edits{Doc};
  TLineMode LineMode;
  TTextPos CaretPos;
  std::optional<TTextPos> AnchorPos;  // none: no selection
  TTextPos ActivePos;                 // the selection's moving end
  bool IsModified = false;

  // What the operation under way changed; Depth counts nested operations.
  TEditChange Change;
  int Depth = 0;

  // Each widening, so that narrowing right after it goes back the same way.
  struct TWidening {
    TTextPos Caret;  // before
    std::optional<TTextPos> Anchor;
    TTextPos Active;
    TTextRange After;
  };
  std::vector<TWidening> Widenings;
};

}  // namespace orlimo
