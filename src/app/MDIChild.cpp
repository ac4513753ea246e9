// The document window: creation, files, display and status, keys and mouse, caret
// snapping, and the answers to the speech texts.
#include "app/MDIChild.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QVBoxLayout>

#include "app/BufferDialogs.h"
#include "app/OrlimoMainForm.h"
#include "app/SpeechHandle.h"
#include "app/WaitCursor.h"
#include "app/WindowsColour.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "model/Completion.h"
#include "model/Expressions.h"
#include "speech/SpeakTTS.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {

namespace {

std::filesystem::path PathOf(const QString& fileName) { return std::filesystem::path(fileName.toStdU16String()); }

bool SpeaksItself() { return Settings().SpeechType == 2; }

}  // namespace

TMDIChild::TMDIChild(TOrlimoMainForm& frame) : Frame(frame) {
  setObjectName("MDIChild");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  OrlimoEdit = new TOrlimoEdit(this);
  layout->addWidget(OrlimoEdit);
  setFocusProxy(OrlimoEdit);
  // A screen reader names the editor after the document, as the frame captions the window.
  connect(this, &QWidget::windowTitleChanged, OrlimoEdit, &QWidget::setAccessibleName);
  OrlimoEdit->ApplyFontSettings();

  OrlimoEdit->OnKeyDown = [this](int& key, Qt::KeyboardModifiers modifiers) { OrlimoEditKeyDown(key, modifiers); };
  OrlimoEdit->OnKeyPress = [this](char& key) { OrlimoEditKeyPress(key); };
  OrlimoEdit->OnKeyUp = [this](int& key, Qt::KeyboardModifiers modifiers) { OrlimoEditKeyUp(key, modifiers); };
  OrlimoEdit->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    return OrlimoEditMouseDown(button);
  };
  OrlimoEdit->OnMouseUp = [this](Qt::MouseButton button, Qt::KeyboardModifiers, QPoint) {
    return OrlimoEditMouseUp(button);
  };
  OrlimoEdit->OnSetCaret = [this](TTextPos& target) { OrlimoEditOnSetCaret(target); };
  OrlimoEdit->OnMouseToCaret = [this](TTextPos& pos) { OrlimoEditMouseToCaret(pos); };
  OrlimoEdit->OnUserCommand = [this](int command) { OrlimoEditOnUserCommand(command); };
  OrlimoEdit->OnGetLineAttr = [this](int row, std::string_view text, std::vector<TCharAttr>& attrs) {
    OrlimoEditGetLineAttr(row, text, attrs);
  };
  OrlimoEdit->OnChangeStatus = [this] { UpdateStatusBar(); };
  // A cached title level may belong to text that changed.
  OrlimoEdit->OnChange = [this] { TitleCache.Row = -1; };
  OrlimoEdit->OnProtectChange = [] { QApplication::beep(); };
  Session.InsertMatrix = [this](TEditSession& session) { return InsertMatrixInto(session); };

  // The status bar shows the active window: refreshed when this one becomes active.
  connect(Frame.MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (sub && sub->widget() == this) UpdateStatusBar();
  });
}

// A window that closes leaves no recovery copy: it was saved, or the user chose not to.
TMDIChild::~TMDIChild() { DropRecoveryCopy(); }

// --- Files ------------------------------------------------------------------------------

void TMDIChild::LoadDocument(const QString& fileName) {
  // A file that cannot be read, or only partly, leaves what was read; nothing is reported.
  Session.Load(PathOf(fileName));
  OrlimoEdit->SetText(Doc.GetText(0));
  OrlimoEdit->SetCaret({0, 0});
  TitleCache.Row = -1;
}

bool TMDIChild::SaveDocument(const QString& fileName, bool clearUndo) {
  const TWaitCursor wait;
  if (!Session.Save(PathOf(fileName), clearUndo)) return false;
  DropRecoveryCopy();
  return true;
}

void TMDIChild::Print(QPrinter& printer, const QString& title, const QMargins& margins) {
  OrlimoEdit->Print(printer, title, margins);
}

// --- Caret and display ------------------------------------------------------------------

TTextPos TMDIChild::Caret() const {
  const TTextPos caret = OrlimoEdit->Caret();
  return {caret.Line, caret.Column};
}

void TMDIChild::SetCaret(TTextPos pos) { OrlimoEdit->SetCaret({pos.Line, pos.Column}); }

void TMDIChild::MoveCaretTo(TTextPos pos) {
  OrlimoEdit->BeginUpdate();
  OrlimoEdit->SetCaret(pos);
  OrlimoEdit->EndUpdate();
}

void TMDIChild::SetWrap(bool wrap) {
  if (wrap != OrlimoEdit->WordWrap()) {
    const TTextPos caret = OrlimoEdit->Caret();
    OrlimoEdit->SetWordWrap(wrap);  // from now on the control keeps trailing blanks
    OrlimoEdit->SetCaret(caret);
    TitleCache.Row = -1;
  }
  UpdateStatusBar();
}

void TMDIChild::SetMargin(int margin, bool visible) {
  OrlimoEdit->BeginUpdate();
  OrlimoEdit->SetRightMargin(margin);
  OrlimoEdit->SetRightMarginVisible(visible);
  OrlimoEdit->EndUpdate();
  TitleCache.Row = -1;
}

void TMDIChild::SetPersistentBlocks(bool persistent) {
  OrlimoEdit->SetPersistentBlocks(persistent);
  UpdateStatusBar();
}

void TMDIChild::SetEditorFontSize(int size) { OrlimoEdit->SetFontSize(size); }

void TMDIChild::UpdateStatusBar() {
  // The panels belong to the active window.
  const TDocumentWindowBase* active = Frame.ActiveDocumentWindow();
  if (active && active != this) return;
  const TTextPos caret = OrlimoEdit->Caret();
  Frame.SetStatusText(0, QString("%1:%2;").arg(caret.Line + 1).arg(caret.Column + 1));

  std::string element;
  if (const TOrlimoFormula* line = Doc.Lines(caret.Line)) {
    const int index = CaretIndex(*line, caret.Column);
    if (const TOrlimoElement* e = line->GetElement(index)) {
      if (IsTextChar(e))
        element = Messages().Text(TMsgKey::msg_text);
      else if (!e->DisplayName.empty())
        element = e->DisplayName + ";";
      if (const int level = Doc.GetTitleLevel(caret.Line, index).value_or(0); level > 0)
        element += " (" + Messages().Text(TMsgKey::msg_title) + " " + std::to_string(level) + ")";
    }
  }
  Frame.SetStatusText(1, ScreenText(element));
  Frame.SetStatusText(2, ScreenText(Messages().Text(OrlimoEdit->WordWrap() ? TMsgKey::msg_wrap_on : TMsgKey::msg_wrap_off)));
  Frame.SetStatusText(
      3, ScreenText(Messages().Text(OrlimoEdit->PersistentBlocks() ? TMsgKey::msg_pblocks_on : TMsgKey::msg_pblocks_off)));
  Frame.SetStatusText(4, ScreenText(Messages().Text(OrlimoEdit->Overwrite() ? TMsgKey::msg_ovr : TMsgKey::msg_ins)));
  Frame.UpdateStatus();
}

// Markers in the colours of their kind, text characters in the text font. The walk starts
// at the element under the row's first column, which may begin on the row before.
void TMDIChild::OrlimoEditGetLineAttr(int row, std::string_view text, std::vector<TCharAttr>& attrs) {
  const int line = OrlimoEdit->RowToLine(row);
  const int rowStart = OrlimoEdit->RowStartColumn(row);
  const TOrlimoFormula* f = Doc.Lines(line);
  if (!f) return;
  int index = f->IndexAtPos(rowStart);
  if (index < 0 || index >= f->Count()) return;
  // A title level found on a row serves that row and the one after it, and so on down a
  // section painted row after row. Every change of text, rows or titles forgets it.
  if (TitleCache.Row != row - 1) TitleCache.Row = -1;
  const TOrlimoConfig& settings = Settings();
  const int textFont = TextFont();
  const int length = static_cast<int>(std::min(text.size(), attrs.size()));
  for (int column = f->PosOfIndex(index) - rowStart; index < f->Count() && column < length; ++index) {
    const TOrlimoElement* e = (*f)[index];
    const int width = static_cast<int>(e->Marker.size());
    if (IsTextChar(e)) {
      if (TitleCache.Row < 0)
        TitleCache = {row, Doc.GetTitleLevel(line, index).value_or(0)};
      else
        TitleCache.Row = row;
      if (column >= 0) {
        TCharAttr& attr = attrs[static_cast<size_t>(column)];
        attr.Font = textFont;
        attr.Foreground = ColourOf(settings.TextColour);
        attr.Style = TitleCache.Level > 0 ? fsBold : settings.TextStyle;
      }
    } else {
      TitleCache.Row = -1;
      if (e->Category == catMath) {
        const bool paired = e->IsStructureMarker() || e->Id == ids::MatrixColumnSep || e->Id == ids::MatrixRowSep;
        const QColor colour = ColourOf(paired ? settings.OpenCloseColour : settings.OperatorColour);
        for (int c = std::max(column, 0); c < std::min(column + width, length); ++c)
          attrs[static_cast<size_t>(c)].Foreground = colour;
      }
    }
    column += width;
  }
}

// The text font command changes the setting while windows are open: they follow it. A text
// font that is not installed gives way to the fixed-pitch face, as the editor's own does.
int TMDIChild::TextFont() {
  const std::string& name = Settings().TextFont;
  if (TextFontIndex == 0 || name != TextFontName) {
    TextFontName = name;
    TextFontIndex = OrlimoEdit->FontIndex(InstalledOrFixedFont(ScreenText(name)).family());
  }
  return TextFontIndex;
}

// --- Keys and mouse ---------------------------------------------------------------------

void TMDIChild::OrlimoEditKeyDown(int& key, Qt::KeyboardModifiers modifiers) {
  const bool ctrl = modifiers & Qt::ControlModifier;
  const bool alt = modifiers & Qt::AltModifier;
  if (SpeaksItself()) {
    if (key == vk::Back)
      Speak(SpeechTextProvider.PreviousElementSpeech(SpokenHandle()));
    else if (key == vk::Control)
      Speak({});
    else if (key >= vk::Prior && key <= vk::Down)
      SelectionSpeech = SelectedSpeech();
  }
  // In a matrix Ctrl alone with the arrows and page keys walks its cells.
  if ((modifiers & ~Qt::KeypadModifier) == Qt::ControlModifier &&
      (key == vk::Left || key == vk::Right || key == vk::Prior || key == vk::Next) && MoveToMatrixCell(key)) {
    key = 0;
    return;
  }
  switch (key) {
    case vk::Back:
      key = 0;
      DeleteBackward(umRecord);
      return;
    case vk::Tab:
      if (!ctrl && !alt) key = 0;
      return;
    case vk::Left:
    case vk::Right: {
      const bool onlyAlt = modifiers == Qt::AltModifier;
      if (!onlyAlt && !ctrl) return;
      const bool left = key == vk::Left;
      key = 0;
      const TTextPos caret = OrlimoEdit->Caret();
      const TCaretStop stop = onlyAlt ? (left ? PrevMarkerPos(Doc, caret.Line, caret.Column)
                                              : NextMarkerPos(Doc, caret.Line, caret.Column))
                                      : (left ? PrevExpressionPos(Doc, caret.Line, caret.Column)
                                              : NextExpressionPos(Doc, caret.Line, caret.Column));
      if (!stop.Moved) return;
      // A move by element is a caret move like any other: it leaves no selection behind.
      if (!OrlimoEdit->PersistentBlocks()) OrlimoEdit->DropSelection();
      MoveCaretTo({stop.Line, stop.Column});
      return;
    }
    case vk::Delete:
      key = 0;
      if (modifiers == Qt::AltModifier) {
        if (OrlimoEdit->PersistentBlocks() && OrlimoEdit->HasSelection()) DeleteSelectedRange(umRecord);
      } else if (modifiers == Qt::NoModifier) {
        DeleteForward();
      }
      return;
    default:
      return;
  }
}

void TMDIChild::OrlimoEditKeyPress(char& key) {
  const auto code = static_cast<unsigned char>(key);
  // Every character is taken here, so the control never types by itself.
  key = 0;
  if (code >= 32 || code == 13) InsertAtCaret(0, std::string(1, static_cast<char>(code)));
}

void TMDIChild::OrlimoEditKeyUp(int& key, Qt::KeyboardModifiers modifiers) {
  UpdateStatusBar();
  if (!SpeaksItself()) return;
  const TWindowHandle handle = SpokenHandle();
  if (OrlimoEdit->HasSelection()) {
    if (key >= vk::Prior && key <= vk::Down) Speak(SpeechTextProvider.SelectionChangeSpeech(handle, SelectionSpeech));
    return;
  }
  switch (key) {
    case vk::Prior:
    case vk::Next:
    case vk::End:
    case vk::Home:
    case vk::Delete:
      Speak(SpeechTextProvider.CharSpeech(handle));
      break;
    case vk::Left:
    case vk::Right:
      Speak(modifiers & Qt::ControlModifier ? SpeechTextProvider.WordAtCaretSpeech(handle)
                                            : SpeechTextProvider.CharSpeech(handle));
      break;
    case vk::Up:
    case vk::Down:
      Speak(SpeechTextProvider.LineSpeech(handle));
      break;
    default:
      break;
  }
}

bool TMDIChild::OrlimoEditMouseDown(Qt::MouseButton button) {
  // Only the window's own speech uses the selection's text.
  if (button == Qt::LeftButton && SpeaksItself()) SelectionSpeech = SelectedSpeech();
  return false;
}

bool TMDIChild::OrlimoEditMouseUp(Qt::MouseButton button) {
  if (button == Qt::LeftButton && OrlimoEdit->HasSelection() && SpeaksItself())
    Speak(SpeechTextProvider.SelectionChangeSpeech(SpokenHandle(), SelectionSpeech));
  return false;
}

bool TMDIChild::SnapCaret(int& column, int& line, bool backward) const {
  const int before = column;
  column = Session.Snap({line, column}, backward).Column;
  return column != before;
}

// Forward only for a move to the right on the same row; every other move snaps backward.
void TMDIChild::OrlimoEditOnSetCaret(TTextPos& target) {
  const TTextPos caret = OrlimoEdit->Caret();
  const bool forward = target.Line == caret.Line && target.Column > caret.Column &&
                       OrlimoEdit->VisualOf(target).Row == OrlimoEdit->VisualOf(caret).Row;
  SnapCaret(target.Column, target.Line, !forward);
}

void TMDIChild::OrlimoEditMouseToCaret(TTextPos& pos) { SnapCaret(pos.Column, pos.Line, true); }

void TMDIChild::OrlimoEditOnUserCommand(int command) {
  switch (command) {
    case ucBufferCut:
    case ucBufferCopy:
    case ucBufferPaste:
    case ucBufferAppend:
      BufferCommand(command);
      break;
    case ucWidenSelection:
      WidenSelection();
      break;
    case ucNarrowSelection:
      NarrowSelection();
      break;
    case ucDropSelection:
      DropSelection();
      break;
    default:
      break;
  }
}

void TMDIChild::BufferCommand(int command) {
  if (command != ucBufferPaste && !OrlimoEdit->HasSelection()) {
    QApplication::beep();
    return;
  }
  const TMsgKey caption = command == ucBufferCut    ? TMsgKey::msg_buffer_cut
                          : command == ucBufferCopy ? TMsgKey::msg_buffer_copy
                          : command == ucBufferPaste ? TMsgKey::msg_buffer_paste
                                                     : TMsgKey::msg_buffer_add;
  TGDlg& prompt = Frame.BufferPrompt();
  prompt.SetTexts(ScreenText(Frame.Msg().Text(caption)), ScreenText(Frame.Msg().Text(TMsgKey::msg_buffer_select)));
  prompt.AcceptedKeys.reset();
  prompt.AcceptedKeys.set(TGDlg::KeyEscape);
  for (int digit = '1'; digit <= '9'; ++digit) prompt.AcceptedKeys.set(static_cast<size_t>(digit));
  prompt.move(Frame.geometry().center() - prompt.rect().center());
  const int answer = prompt.exec();
  OrlimoEdit->setFocus();
  if (answer != QDialog::Accepted || prompt.PressedKey < '1' || prompt.PressedKey > '9') return;
  const int slot = UserBufferSlot(prompt.PressedKey - '0');
  switch (command) {
    case ucBufferCut:
      CutSelectionToBuffer(slot, false);
      break;
    case ucBufferCopy:
      CopySelectionToBuffer(slot, false);
      break;
    case ucBufferPaste:
      PasteBuffer(umRecord, slot, true);
      break;
    default:
      CopySelectionToBuffer(slot, true);
      break;
  }
}

bool TMDIChild::InTextSection(int line, int column) const {
  if (line < 0) {
    const TTextPos caret = OrlimoEdit->Caret();
    line = caret.Line;
    column = caret.Column;
  }
  return Doc.IsInText(line, column, false);
}

// --- Speech -----------------------------------------------------------------------------

void TMDIChild::Speak(const std::string& text) { SpeakTTS().Speak(text); }

TWindowHandle TMDIChild::SpokenHandle() const { return SpeakingHandle(*OrlimoEdit); }

std::string TMDIChild::SelectedSpeech() const { return SpeechTextProvider.SelectedSpeech(SpokenHandle()); }

void TMDIChild::Echo(const TOrlimoElement* element) {
  if (!element || !Settings().SpeechEchoElement) return;
  if (IsTextChar(element))
    EchoText = element->Marker;
  else
    EchoText = Settings().SpeechLevel != 0 ? element->BriefSpeechText : element->SpeechText;
  if (SpeaksItself()) Speak(std::exchange(EchoText, {}));
}

TWindowHandle TMDIChild::EditorHandle() const { return CurrentHandle(*OrlimoEdit); }

std::optional<TFormulaAt> TMDIChild::GetCaretFormula(TWindowHandle control) {
  if (!IsOwnControl(control, EditorHandle())) return std::nullopt;
  const TTextPos caret = OrlimoEdit->Caret();
  return FormulaAtColumn(Doc, caret.Line, caret.Column);
}

std::optional<TFormulaAt> TMDIChild::GetFormulaAt(TWindowHandle control, int position, int column) {
  if (!IsOwnControl(control, EditorHandle())) return std::nullopt;
  const TTextPos pos = OrlimoEdit->PosOf({position, column});
  return FormulaAtColumn(Doc, pos.Line, pos.Column);
}

std::unique_ptr<TOrlimoFormulaList> TMDIChild::GetAllFormulas(TWindowHandle control) {
  if (!IsOwnControl(control, EditorHandle())) return nullptr;
  return CopyOfLines(Doc);
}

std::unique_ptr<TOrlimoFormula> TMDIChild::GetSelectedFormula(TWindowHandle control) {
  if (!IsOwnControl(control, EditorHandle())) return nullptr;
  return SelectionAsFormula();
}

std::string TMDIChild::TakeInsertedEcho(TWindowHandle control) {
  if (!IsOwnControl(control, EditorHandle())) return {};
  return std::exchange(EchoText, {});
}

std::string TMDIChild::TakeDeletedEcho(TWindowHandle control) {
  if (!IsOwnControl(control, EditorHandle())) return {};
  return std::exchange(DeletedText, {});
}

// --- Installation -----------------------------------------------------------------------

void InstallDocumentWindows(TOrlimoMainForm& frame) {
  frame.SetDocumentWindowFactory([](TOrlimoMainForm& owner) { return new TMDIChild(owner); });
  SpeechControls().Install(TSpeechControlKind::DocumentEditor, [frame = QPointer<TOrlimoMainForm>(&frame)] {
    auto* window = frame ? dynamic_cast<TMDIChild*>(frame->ActiveDocumentWindow()) : nullptr;
    if (!window) return std::optional<TSpeechControl>();
    return std::optional<TSpeechControl>(
        TSpeechControl{window->EditorHandle(), {window, nullptr}, window->Editor().hasFocus()});
  });
}

}  // namespace orlimo
