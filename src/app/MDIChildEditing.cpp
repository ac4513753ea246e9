// The document window's edits, buffers, undo, clipboard and selection commands. Each is an
// operation of the editing session; the window hands the session the control's state first
// and mirrors the answer into the control afterwards.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "app/MDIChild.h"
#include "app/WaitCursor.h"
#include "config/OrlimoConfig.h"
#include "editor/QtText.h"
#include "speech/SpeechText.h"

namespace orlimo {

namespace {

// The program's own clipboard format: the clipboard XML of the document format.
constexpr const char* ClipboardFormat = "application/x-orlimo";

}  // namespace

// --- Session and control ----------------------------------------------------------------

void TMDIChild::SyncSession() const {
  const TOrlimoEdit& editor = *OrlimoEdit;
  Session.Overwrite = editor.Overwrite();
  Session.PersistentBlocks = editor.PersistentBlocks();
  const TTextPos caret = editor.Caret();
  if (editor.HasSelection()) {
    Session.Select(editor.SelectionAnchor(), editor.SelectionActive());
    Session.SetCaret(caret, true);  // set apart, the caret may stand anywhere
  } else {
    Session.DropSelection();
    Session.SetCaret(caret);
  }
  Session.SetKeepTrailingBlanks(editor.KeepTrailingBlanks());
  Session.Wrap = editor.WordWrap();
  Session.RightMargin = editor.RightMargin();
  Session.Rules.AutomaticCompletion = Settings().AutomaticCompletion;
  Session.Rules.InsertAll = Settings().InsertAll;
  Session.Rules.AutoIndent = editor.AutoIndent();
}

bool TMDIChild::Mirror(const TEditChange& change) {
  TOrlimoEdit& editor = *OrlimoEdit;
  editor.BeginUpdate();
  if (change.Resync) {
    ShowDocumentAnew();
  } else if (!change.Lines.Empty()) {
    const TLineChange& lines = change.Lines;
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(lines.NewCount));
    for (int i = lines.First; i < lines.First + lines.NewCount; ++i) texts.push_back(Doc.Lines(i)->GetText(0));
    if (!editor.ReplaceLines(lines.First, lines.OldCount, texts) || editor.LineCount() != Doc.Count())
      ShowDocumentAnew();
  }
  if (change.Restyled) {
    // Titles and colours changed without a character changing: every row anew.
    TitleCache.Row = -1;
    editor.viewport()->update();
  }
  if (change.Anchor)
    editor.Select(*change.Anchor, change.Active);
  else if (!editor.PersistentBlocks())
    editor.DropSelection();
  // A persistent selection the session did not set stays as the control moved it with the
  // text; the caret may stand outside it.
  editor.SetCaret(change.Caret);
  editor.EndUpdate();
  if (change.TextChanged() || change.Restyled) NoteChangeForRecovery();
  if (change.Beep) QApplication::beep();
  return change.Done;
}

void TMDIChild::ShowDocumentAnew() {
  const TTextPos caret = OrlimoEdit->Caret();
  OrlimoEdit->SetText(Doc.GetText(0));
  OrlimoEdit->SetCaret(caret);
}

// --- Insertion and deletion -------------------------------------------------------------

bool TMDIChild::InsertAtCaret(int32_t id, std::string_view text) {
  SyncSession();
  const TEditChange change = Session.InsertAtCaret(id, text);
  const bool inserted = Mirror(change);
  if (inserted) Echo(change.Echo);
  return inserted;
}

bool TMDIChild::DeleteForward() {
  SyncSession();
  // What Delete takes away, for the screen reader; nothing for a selection.
  const bool selection = !Session.PersistentBlocks && Session.HasSelection();
  const TTextPos caret = Session.Caret();
  DeletedText = selection ? std::string() : TSpeechText::ElementSpeech(Doc.ElementAt(caret.Line, caret.Column), false);
  return Mirror(Session.DeleteForward());
}

bool TMDIChild::DeleteBackward(TUndoMode mode) {
  SyncSession();
  // What Backspace takes away, for the screen reader: the element before the caret.
  const TTextPos caret = Session.Caret();
  if (Session.PersistentBlocks || !Session.HasSelection())
    DeletedText = TSpeechText::ElementSpeech(caret.Column > 0 ? Doc.ElementAt(caret.Line, caret.Column - 1) : nullptr,
                                             false);
  return Mirror(Session.DeleteBackward(mode));
}

bool TMDIChild::DeleteSelectedRange(TUndoMode mode) {
  SyncSession();
  return Mirror(Session.DeleteSelectedRange(mode));
}

// --- Buffers and undo -------------------------------------------------------------------

bool TMDIChild::CopySelectionToBuffer(int slot, bool append) {
  SyncSession();
  return Session.CopySelectionToBuffer(slot, append);
}

bool TMDIChild::CutSelectionToBuffer(int slot, bool append) {
  SyncSession();
  return Mirror(Session.CutSelectionToBuffer(slot, append));
}

void TMDIChild::PasteBuffer(TUndoMode mode, int slot, bool adjust) {
  SyncSession();
  Mirror(Session.PasteBuffer(mode, slot, adjust));
}

void TMDIChild::UndoLast() {
  SyncSession();
  Mirror(Session.Undo());
}

void TMDIChild::RedoLast() {
  SyncSession();
  Mirror(Session.Redo());
}

// --- Clipboard --------------------------------------------------------------------------

void TMDIChild::CopyToClipboard(bool cut) {
  SyncSession();
  TEditChange change;
  const std::optional<TClipboardContent> content = Session.CopyToClipboard(cut, &change);
  Mirror(change);
  if (!content) return;
  auto* data = new QMimeData;
  data->setData(ClipboardFormat, QByteArray::fromStdString(content->Xml));
  data->setText(ScreenText(content->PlainText));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TMDIChild::PasteFromClipboard(int lineLength) {
  const TWaitCursor wait;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  SyncSession();
  if (data->hasFormat(ClipboardFormat)) {
    const QByteArray bytes = data->data(ClipboardFormat);
    std::string xml(bytes.constData(), static_cast<size_t>(bytes.size()));
    xml.resize(std::min(xml.size(), xml.find('\0')));  // up to a terminating zero
    Mirror(Session.PasteXml(xml));
  } else if (data->hasText() && !data->text().isEmpty()) {
    Mirror(Session.PastePlainText(ProgramText(data->text()), lineLength));
  }
}

// --- Selection --------------------------------------------------------------------------

std::optional<TTextRange> TMDIChild::SelectionBounds() const {
  SyncSession();
  return Session.Selection();
}

std::unique_ptr<TOrlimoFormula> TMDIChild::SelectedFormula() const {
  SyncSession();
  return Session.SelectedFormula();
}

std::unique_ptr<TOrlimoFormula> TMDIChild::SelectionAsFormula() const {
  SyncSession();
  return Session.SelectionAsFormula();
}

std::unique_ptr<TOrlimoFormulaList> TMDIChild::ExportBlock(bool trim) const {
  SyncSession();
  return Session.ExportBlock(trim);
}

void TMDIChild::DropSelection() { OrlimoEdit->DropSelection(); }

void TMDIChild::SelectElements(int line, int first, bool caretAtStart, int count) {
  SyncSession();
  Mirror(Session.SelectElements(line, first, caretAtStart, count));
}

void TMDIChild::CollapseSelection(bool atStart) {
  SyncSession();
  Mirror(Session.CollapseSelection(atStart));
}

void TMDIChild::WidenSelection() {
  SyncSession();
  Mirror(Session.WidenSelection());
}

void TMDIChild::NarrowSelection() {
  SyncSession();
  Mirror(Session.NarrowSelection());
}

void TMDIChild::ReplaceSelection(const TOrlimoFormula& formula, bool caretAtStart) {
  SyncSession();
  Mirror(Session.ReplaceSelection(formula, caretAtStart));
}

bool TMDIChild::Edit(const std::function<TEditChange(TEditSession&)>& operation) {
  SyncSession();
  return Mirror(operation(Session));
}

// --- Titles, lines and markers ----------------------------------------------------------

void TMDIChild::ToggleTitle(int level) {
  SyncSession();
  Mirror(Session.ToggleTitle(level));
  UpdateStatusBar();
}

void TMDIChild::RefreshLine(int line) {
  SyncSession();
  Mirror(Session.RefreshLine(line));
}

void TMDIChild::DuplicateLine() {
  SyncSession();
  Mirror(Session.DuplicateLine());
}

void TMDIChild::DeleteStructureMarkers() {
  SyncSession();
  Mirror(Session.DeleteStructureMarkers());
}

void TMDIChild::CompleteAllLines() {
  SyncSession();
  Mirror(Session.CompleteAllLines());
}

}  // namespace orlimo
