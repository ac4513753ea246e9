#include "app/SearchReplace.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "app/ElemListDlg.h"
#include "app/SpeechHandle.h"
#include "app/WindowsColour.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "menus/XMLMenuItem.h"
#include "platform/ProgramPaths.h"
#include "speech/SpeakTTS.h"
#include "text/Cp1252.h"

namespace orlimo {

namespace {

enum : size_t { SearchEditSlot = 0, ReplaceEditSlot = 1 };

// Settings hold file names as program text.
std::filesystem::path PathOf(const std::string& programText) {
  const std::string utf8 = text::AnsiToUtf8(programText);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::unique_ptr<TEditSession> NewExpression(TSearchKind kind) {
  auto session = std::make_unique<TEditSession>(kind == TSearchKind::Text ? TLineMode::TextLine : TLineMode::MathLine);
  // Longer markers are always recognised; a structure is searched marker by marker.
  session->Rules.AutomaticCompletion = true;
  session->Rules.InsertAll = false;
  return session;
}

bool OwnSpeech() { return Settings().SpeechType == 2; }

}  // namespace

TFrm_Search_Replace::TFrm_Search_Replace(TOrlimoConfig& settings, const TOrlimoMsg& messages,
                                         const TXMLMainMenu& mainMenu, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), Config(settings) {
  setObjectName("Frm_Search_Replace");
  const auto text = [&messages](TMsgKey key) { return ScreenText(messages.Text(key)); };

  GB_SearchKind = new QGroupBox(text(TMsgKey::msg_searchKind), this);
  GB_SearchKind->setObjectName("GB_SearchKind");
  RB_Math = new QRadioButton(text(TMsgKey::msg_math), GB_SearchKind);
  RB_Math->setObjectName("RB_Math");
  RB_Text = new QRadioButton(text(TMsgKey::msg_text), GB_SearchKind);
  RB_Text->setObjectName("RB_Text");
  RB_MathText = new QRadioButton(text(TMsgKey::msg_mathText), GB_SearchKind);
  RB_MathText->setObjectName("RB_MathText");
  RB_MathText->setChecked(true);
  auto* kinds = new QVBoxLayout(GB_SearchKind);
  for (QRadioButton* button : {RB_Math, RB_Text, RB_MathText}) kinds->addWidget(button);
  connect(RB_Math, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButtonEnter(TSearchKind::Math); });
  connect(RB_Text, &QRadioButton::toggled, this, [this](bool on) { if (on) RadioButtonEnter(TSearchKind::Text); });
  connect(RB_MathText, &QRadioButton::toggled, this,
          [this](bool on) { if (on) RadioButtonEnter(TSearchKind::MathText); });

  GB_SearchOptions = new QGroupBox(text(TMsgKey::msg_searchOptions), this);
  GB_SearchOptions->setObjectName("GB_SearchOptions");
  CB_Up = new QCheckBox(text(TMsgKey::msg_up), GB_SearchOptions);
  CB_Up->setObjectName("CB_Up");
  CB_Wrap = new QCheckBox(text(TMsgKey::msg_wrap), GB_SearchOptions);
  CB_Wrap->setObjectName("CB_Wrap");
  auto* options = new QVBoxLayout(GB_SearchOptions);
  options->addWidget(CB_Up);
  options->addWidget(CB_Wrap);

  const auto makeEdit = [this](TExpressionEdit& slot, const QString& caption, const char* name, QLabel*& label) {
    label = new QLabel(caption, this);
    slot.Edit = new QLineEdit(this);
    slot.Edit->setObjectName(name);
    slot.Edit->setAccessibleName(caption);
    label->setBuddy(slot.Edit);
    // Everything that reaches the text goes through the expression: no context menu, no
    // dragging, no input method composing characters behind its back.
    slot.Edit->setContextMenuPolicy(Qt::NoContextMenu);
    slot.Edit->setDragEnabled(false);
    slot.Edit->setAcceptDrops(false);
    slot.Edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    slot.Edit->installEventFilter(this);
    slot.Session = NewExpression(Mode);
  };
  makeEdit(Edits[SearchEditSlot], text(TMsgKey::msg_search), "E_SearchExpression", ST_Search);
  ST_Search->setObjectName("ST_Search");
  E_SearchExpression = Edits[SearchEditSlot].Edit;
  makeEdit(Edits[ReplaceEditSlot], text(TMsgKey::msg_replace), "E_ReplaceExpression", ST_Replace);
  ST_Replace->setObjectName("ST_Replace");
  E_ReplaceExpression = Edits[ReplaceEditSlot].Edit;

  const auto makeButton = [this](const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
  };
  B_Search = makeButton(text(TMsgKey::msg_find), "B_Search");
  B_Search->setDefault(true);
  B_Replace = makeButton(text(TMsgKey::msg_replace), "B_Replace");
  B_ReplaceAll = makeButton(text(TMsgKey::msg_replaceAll), "B_ReplaceAll");
  B_Exit = makeButton(text(TMsgKey::msg_c_Exit), "B_Exit");
  connect(B_Search, &QPushButton::clicked, this, &TFrm_Search_Replace::B_SearchClick);
  connect(B_Replace, &QPushButton::clicked, this, [this] { done(mrYes); });
  connect(B_ReplaceAll, &QPushButton::clicked, this, [this] { done(mrAll); });
  connect(B_Exit, &QPushButton::clicked, this, &QDialog::reject);

  BuildInsertMenu(mainMenu);

  auto* groups = new QHBoxLayout;
  groups->addWidget(GB_SearchKind);
  groups->addWidget(GB_SearchOptions);
  auto* fields = new QGridLayout;
  fields->addWidget(ST_Search, 0, 0);
  fields->addWidget(E_SearchExpression, 0, 1);
  fields->addWidget(ST_Replace, 1, 0);
  fields->addWidget(E_ReplaceExpression, 1, 1);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {B_Search, B_Replace, B_ReplaceAll, B_Exit}) buttons->addWidget(button);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(InsertMenu);
  layout->addLayout(groups);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  setTabOrder(E_SearchExpression, E_ReplaceExpression);
  RadioButtonEnter(TSearchKind::MathText);

  // The window is made once and kept: the speech texts find its edits by their handles.
  for (const auto& [kind, slot] : {std::pair{TSpeechControlKind::SearchEdit, SearchEditSlot},
                                   std::pair{TSpeechControlKind::ReplaceEdit, ReplaceEditSlot}}) {
    SpeechControls().Install(kind, [window = QPointer<TFrm_Search_Replace>(this), slot]() {
      if (!window) return std::optional<TSpeechControl>();
      const QLineEdit& edit = *window->Edits[slot].Edit;
      return std::optional<TSpeechControl>(TSpeechControl{CurrentHandle(edit), {window.data(), nullptr}, edit.hasFocus()});
    });
  }
}

// The menu's items hold commands of InsertCommands, which goes before the menu would.
TFrm_Search_Replace::~TFrm_Search_Replace() { delete InsertMenu; }

// The element menus of the main menu's Insert menu, with the user's profile, under an item
// captioned as that menu. Writing text has no place in an expression, nor have titles.
void TFrm_Search_Replace::BuildInsertMenu(const TXMLMainMenu& mainMenu) {
  InsertCommands.AddCommand("InsertCommand", [this](QObject* sender) {
    if (const auto* item = qobject_cast<TXMLMenuItem*>(sender)) InsertElement(InsertionTarget(), item->Tag(), {});
  });
  InsertCommands.AddCommand("ElementsList", [this](QObject* sender) {
    if (!ElementsList) ElementsList = new TElemListDlg(this);
    ElementsList->Menu = InsertMenu;
    if (const auto* item = qobject_cast<TXMLMenuItem*>(sender))
      ElementsList->setWindowTitle(ScreenText(StripAccessKeys(CaptionBeforeTab(item->Caption()))));
    TExpressionEdit& target = InsertionTarget();
    if (ElementsList->exec() == QDialog::Accepted) InsertElement(target, ElementsList->SelectedElementId, {});
    target.Edit->setFocus();
  });
  InsertCommands.AddCondition("Opened", [] { return true; });

  InsertMenu = new TXMLMainMenu(InsertCommands, this);
  InsertMenu->setObjectName("InsertMenu");
  auto* insert = new TXMLMenuItem(InsertMenu);
  insert->SetXMLName("Insert");
  insert->setObjectName("Insert");
  const TXMLMenuItem* mainInsert = mainMenu.FindByXMLName("Insert");
  insert->SetCaption(mainInsert ? mainInsert->Caption() : "&Insert");
  PlaceMenuItem(insert);
  const std::string folder = "LANG\\" + Config.Language + "\\";
  LoadMenuFile(*insert, ProgramFile(folder + "ORLIMOMENU.XML"), InsertCommands);
  const std::filesystem::path profile = PathOf(Config.ProfileDir) / PathOf(Config.Profile);
  std::error_code error;
  if (!Config.Profile.empty() && std::filesystem::is_regular_file(profile, error)) ApplyProfile(*insert, profile);
  for (TXMLMenuItem* item : insert->Items()) {
    const std::string& name = item->XMLName();
    if (name == "InsertText" || name.starts_with("InsertTitle")) delete item;
  }
  InsertMenu->InstallKeyPreview(this);
}

// --- Searching ----------------------------------------------------------------------------

TSearchKind TFrm_Search_Replace::Kind() const { return Mode; }

TSearchOptions TFrm_Search_Replace::Options() const { return {Mode, CB_Up->isChecked(), CB_Wrap->isChecked()}; }

const TOrlimoFormula& TFrm_Search_Replace::SearchFormula() const {
  return *Edits[SearchEditSlot].Session->Document().Lines(0);
}

const TOrlimoFormula& TFrm_Search_Replace::ReplaceFormula() const {
  return *Edits[ReplaceEditSlot].Session->Document().Lines(0);
}

std::string TFrm_Search_Replace::SearchText() const { return SearchFormula().GetText(0); }

void TFrm_Search_Replace::PrepareSearch(const TOrlimoFormulaList* document, int line, int index,
                                        const TOrlimoFormula* selection) {
  CB_Up->setChecked(Config.SearchUp);
  CB_Wrap->setChecked(Config.SearchWrap);
  SelectMode(SearchKindOfMode(Config.SearchMode));
  SearchDocument = document;
  FoundLine = line;
  FoundIndex = index;
  FoundCount = 0;
  if (selection && !selection->Empty()) {
    const int kind = selection->ClassifyRange(0, selection->Count());
    SelectMode(kind == 0 ? TSearchKind::Math : kind == 2 ? TSearchKind::Text : TSearchKind::MathText);
    TEditSession& search = *Edits[SearchEditSlot].Session;
    TOrlimoFormulaList lines;
    lines.AddLine()->CopyFrom(*selection, 0, TCopyMode::Copy);
    search.Assign(lines);
  }
  Show(Edits[SearchEditSlot], Edits[SearchEditSlot].Session->Document().Lines(0)->TextLength());
}

bool TFrm_Search_Replace::FindNextMatch() {
  if (!SearchDocument || SearchFormula().Empty()) return false;
  const std::optional<TSearchMatch> match = FindMatch(*SearchDocument, SearchFormula(), Options(), FoundLine, FoundIndex);
  if (!match) {
    QApplication::beep();
    return false;
  }
  FoundLine = match->Line;
  FoundIndex = match->Index;
  FoundCount = match->Count;
  return true;
}

void TFrm_Search_Replace::B_SearchClick() {
  if (SearchFormula().Empty()) return;
  if (FindNextMatch()) accept();  // no match: the window stays open
}

void TFrm_Search_Replace::ArrangeFields(bool searchOnly) {
  for (QWidget* widget : std::initializer_list<QWidget*>{ST_Replace, E_ReplaceExpression, B_Replace, B_ReplaceAll})
    widget->setVisible(!searchOnly);
}

void TFrm_Search_Replace::SelectMode(TSearchKind kind) {
  QRadioButton* button = kind == TSearchKind::Math ? RB_Math : kind == TSearchKind::Text ? RB_Text : RB_MathText;
  button->setChecked(true);  // a different button calls RadioButtonEnter
}

// A different kind: the edits' font, the Insert menu for the mathematics kinds only, and
// both expressions begin anew.
void TFrm_Search_Replace::RadioButtonEnter(TSearchKind kind) {
  const bool changed = kind != Mode;
  Mode = kind;
  const bool math = kind != TSearchKind::Text;
  const QString mathFont = ScreenText(Config.Font);
  const QString textFont = ScreenText(Config.TextFont);
  QFont font = InstalledOrFixedFont(textFont);
  QColor colour = Qt::black;
  if (FontInstalled(mathFont) && FontInstalled(textFont)) {
    font = InstalledOrFixedFont(math ? mathFont : textFont);
    if (!math) colour = ColourOf(Config.TextColour);
  }
  if (Config.FontSize > 0) font.setPointSize(Config.FontSize);
  for (TExpressionEdit& edit : Edits) {
    edit.Edit->setFont(font);
    QPalette palette = edit.Edit->palette();
    palette.setColor(QPalette::Text, colour);
    edit.Edit->setPalette(palette);
  }
  if (TXMLMenuItem* insert = InsertMenu->FindByXMLName("Insert")) insert->SetEnabled(math);
  if (changed) ClearExpressions();
}

void TFrm_Search_Replace::ClearExpressions() {
  for (TExpressionEdit& edit : Edits) {
    edit.Session = NewExpression(Mode);
    Show(edit, 0);
  }
}

// --- Showing and closing ------------------------------------------------------------------

void TFrm_Search_Replace::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (OwnSpeech()) SpeakNow({});
  E_SearchExpression->setFocus();
  LastFocused = &Edits[SearchEditSlot];
}

void TFrm_Search_Replace::done(int result) {
  Config.SearchUp = CB_Up->isChecked();
  Config.SearchWrap = CB_Wrap->isChecked();
  Config.SearchMode = static_cast<int>(Mode);
  SearchDocument = nullptr;
  QDialog::done(result);
}

// --- The edits ----------------------------------------------------------------------------

TFrm_Search_Replace::TExpressionEdit* TFrm_Search_Replace::EditOf(const QObject* object) {
  for (TExpressionEdit& edit : Edits)
    if (edit.Edit == object) return &edit;
  return nullptr;
}

TFrm_Search_Replace::TExpressionEdit* TFrm_Search_Replace::EditOfHandle(TWindowHandle control) {
  for (TExpressionEdit& edit : Edits)
    if (IsOwnControl(control, CurrentHandle(*edit.Edit))) return &edit;
  return nullptr;
}

TFrm_Search_Replace::TExpressionEdit& TFrm_Search_Replace::InsertionTarget() {
  if (E_SearchExpression->hasFocus()) return Edits[SearchEditSlot];
  if (E_ReplaceExpression->hasFocus() || LastFocused == &Edits[ReplaceEditSlot]) return Edits[ReplaceEditSlot];
  return Edits[SearchEditSlot];
}

void TFrm_Search_Replace::Show(TExpressionEdit& edit, int column) {
  const TOrlimoFormula& line = *edit.Session->Document().Lines(0);
  edit.Session->SetCaret({0, std::clamp(column, 0, line.TextLength())});
  // Only the characters that changed are replaced, so that a screen reader hears what was
  // typed or deleted rather than the whole text anew.
  const QString shown = ScreenText(line.GetText(0));
  const QString old = edit.Edit->text();
  qsizetype same = 0;
  while (same < old.size() && same < shown.size() && old[same] == shown[same]) ++same;
  qsizetype tail = 0;
  while (tail < old.size() - same && tail < shown.size() - same &&
         old[old.size() - 1 - tail] == shown[shown.size() - 1 - tail])
    ++tail;
  if (const qsizetype removed = old.size() - same - tail; removed > 0) {
    edit.Edit->setSelection(static_cast<int>(same), static_cast<int>(removed));
    edit.Edit->del();
  }
  if (const QString added = shown.mid(same, shown.size() - same - tail); !added.isEmpty()) {
    edit.Edit->setCursorPosition(static_cast<int>(same));
    edit.Edit->insert(added);
  }
  edit.Edit->setCursorPosition(edit.Session->Caret().Column);
}

void TFrm_Search_Replace::InsertElement(TExpressionEdit& edit, int32_t id, std::string_view text) {
  TEditSession& session = *edit.Session;
  session.SetCaret({0, edit.Edit->cursorPosition()});
  const TEditChange change = session.InsertAtCaret(id, text);
  Show(edit, change.Caret.Column);
  if (!change.Done) {
    if (change.Beep) QApplication::beep();
    return;
  }
  const std::string echo = TSpeechText::ElementSpeech(change.Echo, false);
  if (OwnSpeech())
    SpeakNow(echo);
  else
    PendingInsertEcho = echo;
}

void TFrm_Search_Replace::DeleteElement(TExpressionEdit& edit, bool backward) {
  TEditSession& session = *edit.Session;
  const TOrlimoFormula& line = *session.Document().Lines(0);
  const int column = edit.Edit->cursorPosition();
  session.SetCaret({0, column});
  const int index = ElementIndexAt(line, column);
  const TOrlimoElement* deleted = backward ? line.GetElement(column > 0 ? ElementIndexAt(line, column - 1) : -1)
                                           : line.GetElement(index);
  if (!deleted) return;
  const std::string speech = TSpeechText::ElementSpeech(deleted, false);
  if (OwnSpeech())
    SpeakNow(backward ? SpeechTextProvider.PreviousElementSpeech(SpeakingHandle(*edit.Edit)) : speech);
  PendingDeleteEcho = speech;
  const TEditChange change = backward ? session.DeleteBackward() : session.DeleteForward();
  Show(edit, change.Caret.Column);
}

void TFrm_Search_Replace::MoveCaret(TExpressionEdit& edit, int column) {
  Show(edit, column);
  edit.Edit->deselect();
}

bool TFrm_Search_Replace::ExpressionKeyDown(TExpressionEdit& edit, const QKeyEvent& key) {
  const Qt::KeyboardModifiers held = key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return false;  // the window's: the next control, the default button
    case Qt::Key_Escape:
      reject();
      return true;
    default:
      break;
  }
  // A typed character, also with Shift; Ctrl and Alt make none.
  const QString typed = key.text();
  if (!(held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && typed.size() == 1 && typed[0] >= ' ') {
    if (const std::optional<char> c = ProgramChar(typed[0]); c && *c != 0x7F) {
      InsertElement(edit, 0, std::string_view(&*c, 1));
      return true;
    }
  }
  if (held != Qt::NoModifier) return true;  // withheld from the edit
  const TOrlimoFormula& line = *edit.Session->Document().Lines(0);
  const int column = edit.Edit->cursorPosition();
  const int index = ElementIndexAt(line, column);
  switch (key.key()) {
    case Qt::Key_Backspace:
      DeleteElement(edit, true);
      break;
    case Qt::Key_Delete:
      DeleteElement(edit, false);
      break;
    case Qt::Key_Left:
      MoveCaret(edit, column > 0 ? line.PosOfIndex(ElementIndexAt(line, column - 1)) : 0);
      break;
    case Qt::Key_Right:
      MoveCaret(edit, index < line.Count() ? line.PosOfIndex(index) + static_cast<int>(line[index]->Marker.size())
                                           : line.TextLength());
      break;
    case Qt::Key_Home:
      MoveCaret(edit, 0);
      break;
    case Qt::Key_End:
      MoveCaret(edit, line.TextLength());
      break;
    default:
      break;  // Up, Down and the rest do nothing here
  }
  return true;
}

void TFrm_Search_Replace::ExpressionKeyUp(TExpressionEdit& edit, const QKeyEvent& key) {
  if (OwnSpeech() && key.modifiers() == Qt::NoModifier) SpeakCaretKey(key.key(), *edit.Edit);
}

bool TFrm_Search_Replace::eventFilter(QObject* watched, QEvent* event) {
  TExpressionEdit* edit = EditOf(watched);
  if (!edit) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress:
      return ExpressionKeyDown(*edit, static_cast<const QKeyEvent&>(*event));
    case QEvent::KeyRelease:
      ExpressionKeyUp(*edit, static_cast<const QKeyEvent&>(*event));
      return false;
    case QEvent::FocusIn:
      LastFocused = edit;
      return false;
    case QEvent::MouseButtonPress: {
      // The caret goes to the start of the element under the mouse; nothing is selected.
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      if (mouse.button() == Qt::LeftButton) {
        const TOrlimoFormula& line = *edit->Session->Document().Lines(0);
        const int column = edit->Edit->cursorPositionAt(mouse.position().toPoint());
        edit->Edit->setFocus(Qt::MouseFocusReason);
        MoveCaret(*edit, column < line.TextLength() ? line.PosOfIndex(ElementIndexAt(line, column)) : column);
      }
      return true;
    }
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      return true;
    default:
      return false;
  }
}

// --- Speech ---------------------------------------------------------------------------------

std::optional<TFormulaAt> TFrm_Search_Replace::GetCaretFormula(TWindowHandle control) {
  TExpressionEdit* edit = EditOfHandle(control);
  if (!edit) return std::nullopt;
  return FormulaAtColumn(edit->Session->Document(), 0, edit->Edit->cursorPosition());
}

std::optional<TFormulaAt> TFrm_Search_Replace::GetFormulaAt(TWindowHandle control, int position, int column) {
  TExpressionEdit* edit = EditOfHandle(control);
  if (!edit) return std::nullopt;
  return FormulaAtColumn(edit->Session->Document(), position, column);
}

std::unique_ptr<TOrlimoFormulaList> TFrm_Search_Replace::GetAllFormulas(TWindowHandle control) {
  TExpressionEdit* edit = EditOfHandle(control);
  return edit ? CopyOfLines(edit->Session->Document()) : nullptr;
}

std::string TFrm_Search_Replace::TakeInsertedEcho(TWindowHandle control) {
  if (!EditOfHandle(control)) return {};
  return std::exchange(PendingInsertEcho, {});
}

std::string TFrm_Search_Replace::TakeDeletedEcho(TWindowHandle control) {
  if (!EditOfHandle(control)) return {};
  return std::exchange(PendingDeleteEcho, {});
}

}  // namespace orlimo
