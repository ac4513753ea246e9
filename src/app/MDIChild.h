#pragma once
// TMDIChild: a document window. It shows one document in its editor control and keeps the
// two in step: every key that changes text is taken here, applied to the document first
// and then mirrored in the control as plain characters. The control never changes its text
// on its own.
//
// Every edit is an operation of the window's editing session (TEditSession), which holds the
// document, its undo history and the rules; the window hands it the control's caret,
// selection and modes, and mirrors what the operation answers into the control.
//
// The window's work is split by concern: MDIChild.cpp (creation, files, display, status,
// keys and mouse, caret snapping, speech answers), MDIChildEditing.cpp (the edits, buffers,
// undo, clipboard and selection commands, and the mirroring), MDIChildStructure.cpp (the
// structure window and the header viewer).
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "app/DocumentWindow.h"
#include "app/OrlimoEdit.h"
#include "model/OrlimoFormula.h"
#include "speech/SpeechText.h"
#include "edit/EditSession.h"

class QTimer;

namespace orlimo {

class TOrlimoMainForm;

class TMDIChild : public QWidget, public TDocumentWindowBase, public TSpeechForm {
  Q_OBJECT
 public:
  // The control's user commands.
  enum : int {
    ucBufferCut = 0x8001,
    ucBufferCopy = 0x8002,
    ucBufferPaste = 0x8003,
    ucBufferAppend = 0x8004,
    ucWidenSelection = 0x8008,
    ucNarrowSelection = 0x8009,
    ucDropSelection = 0x800A,
  };

  explicit TMDIChild(TOrlimoMainForm& frame);
  ~TMDIChild() override;

  TOrlimoEdit& Editor() const { return *OrlimoEdit; }

  // --- What the frame asks of a document window.
  QWidget* Widget() override { return this; }
  QString FileName() const override { return Name; }
  void SetFileName(const QString& fileName) override { Name = fileName; }
  bool Modified() const override { return Session.Modified(); }
  void LoadDocument(const QString& fileName) override;
  bool SaveDocument(const QString& fileName, bool clearUndo) override;
  const TOrlimoFormulaList& Document() const override { return Doc; }
  TTextPos Caret() const override;
  void SetCaret(TTextPos pos) override;
  std::optional<TTextRange> Selection() const override { return SelectionBounds(); }
  bool Wrap() const override { return OrlimoEdit->WordWrap(); }
  void SetWrap(bool wrap) override;
  int RightMargin() const override { return OrlimoEdit->RightMargin(); }
  bool RightMarginVisible() const override { return OrlimoEdit->RightMarginVisible(); }
  void SetMargin(int margin, bool visible) override;
  void SetPersistentBlocks(bool persistent) override;
  void SetEditorFontSize(int size) override;
  bool InsertAtCaret(int32_t id, std::string_view text) override;
  void ToggleTitle(int level) override;
  void CompleteAllLines() override;
  void Print(QPrinter& printer, const QString& title, const QMargins& margins) override;

  // --- Editing.
  bool DeleteForward();
  bool DeleteBackward(TUndoMode mode);
  bool DeleteSelectedRange(TUndoMode mode);
  // Moves a position inside an element to an element boundary; true when it moved.
  bool SnapCaret(int& column, int& line, bool backward) const;
  // Whether the position (the caret for line -1) lies inside a text section.
  bool InTextSection(int line = -1, int column = -1) const;

  // --- Buffers and undo.
  bool CopySelectionToBuffer(int slot, bool append);
  bool CutSelectionToBuffer(int slot, bool append);
  // Inserts a buffer at the caret, replacing the selection unless blocks are persistent.
  void PasteBuffer(TUndoMode mode, int slot, bool adjust);
  void UndoLast();
  void RedoLast();
  // A buffer command (ucBufferCut .. ucBufferAppend): asks for a buffer number with the
  // buffer prompt and cuts, copies, pastes or appends; cut, copy and append need a selection
  // and beep without one.
  void BufferCommand(int command);

  // --- Display and status.
  void UpdateStatusBar();
  // Removes the line's one-blank elements and shows the line anew.
  void RefreshLine(int line);

  // --- Clipboard and selection.
  void CopyToClipboard(bool cut);
  // lineLength > 0 breaks plain-text lines longer than that (special paste).
  void PasteFromClipboard(int lineLength);
  void DropSelection();
  void WidenSelection();
  void NarrowSelection();
  // The selection in document positions; none without one.
  std::optional<TTextRange> SelectionBounds() const;
  // A one-line selection as a new line; nullptr for none or several lines.
  std::unique_ptr<TOrlimoFormula> SelectedFormula() const;
  // The selection flattened into one line; nullptr without a selection.
  std::unique_ptr<TOrlimoFormula> SelectionAsFormula() const;
  void SelectElements(int line, int first, bool caretAtStart, int count);
  void CollapseSelection(bool atStart);
  void ReplaceSelection(const TOrlimoFormula& formula, bool caretAtStart);
  // Runs an operation of the editing session on the document (a search, a replacement) and
  // shows what it changed; answers the operation's answer.
  bool Edit(const std::function<TEditChange(TEditSession&)>& operation);
  void DuplicateLine();
  void DeleteStructureMarkers();
  // The block at the caret for export; nullptr when there is none.
  std::unique_ptr<TOrlimoFormulaList> ExportBlock(bool trim) const;

  // --- Overviews (MDIChildStructure.cpp). The structure window on the expression at the
  // caret (blank: the blank view, else the reduced view); the caret then goes to the
  // element the window's caret was on. The header viewer; the caret goes after the chosen
  // title's opening marker.
  void ShowStructure(bool blank);
  void ShowTitles();

  // --- Matrices (MDIChildMatrix.cpp). A new matrix of the dimensions asked for, in place of
  // the selection or at the caret; the matrix around the caret resized, its cells kept; the
  // caret moved to the next cell by a virtual key (Left, Right: by column; Prior, Next: by
  // row), answering whether the caret was in a matrix (the key is then taken).
  bool InsertMatrix();
  void ResizeMatrix();
  bool MoveToMatrixCell(int key);

  // --- Recovery copies (MDIChildRecovery.cpp). A document recovered after a crash shown in
  // place of this window's, unsaved, with the caret where it was; the recovery copy written
  // now (or removed when nothing is unsaved), as the timer after a change does.
  void RestoreRecovered(const std::string& documentXml, TTextPos caret);
  void UpdateRecoveryCopy();

  // --- Answers to the speech texts, for the editor control only. The editor's handle is 0
  // until the window first speaks itself (or something else asks for the native window).
  TWindowHandle EditorHandle() const;
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle control) override;
  std::string TakeInsertedEcho(TWindowHandle control) override;
  std::string TakeDeletedEcho(TWindowHandle control) override;

 private:
  // Control handlers.
  void OrlimoEditKeyDown(int& key, Qt::KeyboardModifiers modifiers);
  void OrlimoEditKeyPress(char& key);
  void OrlimoEditKeyUp(int& key, Qt::KeyboardModifiers modifiers);
  bool OrlimoEditMouseDown(Qt::MouseButton button);
  bool OrlimoEditMouseUp(Qt::MouseButton button);
  void OrlimoEditOnSetCaret(TTextPos& target);
  void OrlimoEditMouseToCaret(TTextPos& pos);
  void OrlimoEditOnUserCommand(int command);
  void OrlimoEditGetLineAttr(int row, std::string_view text, std::vector<TCharAttr>& attrs);
  int TextFont();

  void Echo(const TOrlimoElement* element);
  // The session's way to a new matrix (element 160 inserted by id).
  bool InsertMatrixInto(TEditSession& session);
  // Sets the caret with repainting suspended.
  void MoveCaretTo(TTextPos pos);

  // The control's caret, selection and modes, and the settings' rules, handed to the session
  // before it works: the control moves its caret by itself (keys, mouse, bookmarks).
  void SyncSession() const;
  // An operation's change shown in the control: the changed lines, then caret and
  // selection; a refusal beeps. Answers the operation's answer.
  bool Mirror(const TEditChange& change);
  // The control's text anew from the document, the caret kept: the last resort.
  void ShowDocumentAnew();

  // The recovery copy: its timer restarted by a change, and removed on saving and closing.
  void NoteChangeForRecovery();
  void DropRecoveryCopy();

  // Speech with the speech engine (SpeechType 2), about the editor found by SpokenHandle.
  void Speak(const std::string& text);
  TWindowHandle SpokenHandle() const;
  std::string SelectedSpeech() const;

  TOrlimoMainForm& Frame;
  TOrlimoEdit* OrlimoEdit = nullptr;
  // Kept up to date from the control by SyncSession, also by the const queries.
  mutable TEditSession Session;
  TOrlimoFormulaList& Doc = Session.Document();
  QString Name;
  std::string EchoText;
  std::string DeletedText;
  std::string SelectionSpeech;
  // Row colouring: the title level of the text section of a row's first text character.
  struct TTitleCache {
    int Row = -1;
    int Level = 0;
  } TitleCache;
  // The control's index of the text font, looked up again when the settings name another.
  std::string TextFontName;
  int TextFontIndex = 0;
  // The recovery copy's timer (made with the first change), its number in the store, and
  // since when a change waits to be copied.
  QTimer* RecoveryTimer = nullptr;
  int RecoverySlot = 0;
  bool HasRecoveryCopy = false;
  QElapsedTimer RecoveryPending;
};

// Makes the frame's document windows TMDIChild windows, and the active one the editor the
// speech texts read.
void InstallDocumentWindows(TOrlimoMainForm& frame);

}  // namespace orlimo
