#include "app/FormConfScript.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "app/OrlimoMainForm.h"
#include "app/OrlimoScript.h"
#include "app/ScriptApi.h"
#include "editor/Keys.h"
#include "editor/QtText.h"
#include "errors/ErrorReport.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "menus/XMLMenuItem.h"
#include "python/PythonHost.h"
#include "speech/SpeakTTS.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo {

namespace {

// Keys a script's shortcut may not use: keys without a stable use, navigation and editing keys,
// and the Windows and Applications keys.
const std::vector<std::uint16_t> RefusedScriptKeys = {246, 247, 248, 249, 250, 251, 253, 254, 43, 47, 41, 44,
                                                      3,   19,  144, 145, 37,  38,  39,  40,  33, 34, 35, 36,
                                                      45,  46,  9,   20,  8,   13,  91,  92,  93, 33};

QString Text(const TOrlimoMainForm& frame, const char* key) { return ScreenText(frame.Msg().Text(key)); }

// Where a shortcut is held in the main menu, for the conflict check.
std::optional<TMenuShortCutOwner> MenuOwner(const TOrlimoMainForm& frame, TShortCutEx value) {
  if (!frame.MainMenu()) return std::nullopt;
  TXMLMenuItem* item = frame.MainMenu()->FindByShortCut(value, TShortCutMatch::ShortCut);
  if (!item) return std::nullopt;
  TMenuShortCutOwner owner;
  for (TXMLMenuItem* at = item; at; at = at->ParentItem()) {
    owner.Captions.insert(owner.Captions.begin(), at->Caption());
    if (at->XMLName() == "Script") owner.InScriptMenu = true;
  }
  return owner;
}

}  // namespace

TFormConfScript::TFormConfScript(TOrlimoMainForm& frame, TPythonHost& host)
    : QDialog(&frame, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      Frame(frame) {
  setObjectName("FormConfScript");
  setWindowTitle("Script");
  Recorder.AllowedStrokes = 3;
  Recorder.AllowedForms = 6;
  Recorder.ExcludedKeys = RefusedScriptKeys;

  // The script module: each call is carried out by the GUI thread while the script waits.
  Api = std::make_unique<TScriptApi>(frame);
  std::vector<std::string> names;
  for (std::string_view name : TScriptApi::FunctionNames()) names.emplace_back(name);
  QPointer<TFormConfScript> self(this);
  host.DefineModule("orlimo_lib", names, [self](std::size_t function, const std::vector<std::string>& args) {
    TModuleValue result;
    std::string failure;
    bool failed = false;
    const auto work = [&] {
      if (!self) {
        failed = true;
        failure = "the program's window is closed";
        return;
      }
      try {
        result = self->Api->Call(function, args);
      } catch (const std::exception& e) {
        failed = true;
        failure = text::AnsiToUtf8(e.what());
      }
    };
    if (self && QThread::currentThread() != self->thread())
      QMetaObject::invokeMethod(self.data(), work, Qt::BlockingQueuedConnection);
    else
      work();
    if (failed) throw std::runtime_error(failure);
    return result;
  });
  Script = std::make_unique<TOrlimoScript>(frame, host);

  ST_ScriptList = new QLabel(Text(frame, "s_List"), this);
  LB_ScriptList = new QListWidget(this);
  LB_ScriptList->setObjectName("LB_ScriptList");
  ST_ScriptList->setBuddy(LB_ScriptList);
  LB_ScriptList->setAccessibleName(ST_ScriptList->text());
  GroupBox = new QGroupBox(this);
  CB_ScriptSelected = new QCheckBox(Text(frame, "s_Checked"), GroupBox);
  CB_ScriptSelected->setObjectName("CB_ScriptSelected");
  ST_Name = new QLabel(Text(frame, "s_Name"), GroupBox);
  E_Name = new QLineEdit(GroupBox);
  E_Name->setObjectName("E_Name");
  ST_FileName = new QLabel(Text(frame, "s_FileName"), GroupBox);
  E_FileName = new QLineEdit(GroupBox);
  E_FileName->setObjectName("E_FileName");
  E_FileName->setReadOnly(true);
  ST_ShortCut = new QLabel(Text(frame, "s_ShortCut"), GroupBox);
  E_ShortCut = new QLineEdit(GroupBox);
  E_ShortCut->setObjectName("E_ShortCut");
  E_ShortCut->setReadOnly(true);
  for (auto [label, edit] : {std::pair{ST_Name, E_Name}, {ST_FileName, E_FileName}, {ST_ShortCut, E_ShortCut}}) {
    label->setBuddy(edit);
    edit->setAccessibleName(label->text());
  }
  B_Ok = new QPushButton(Text(frame, "ok"), this);
  B_Ok->setObjectName("B_Ok");
  B_Ok->setDefault(true);
  B_Cancel = new QPushButton(Text(frame, "cancel"), this);
  B_Cancel->setObjectName("B_Cancel");

  auto* details = new QGridLayout(GroupBox);
  details->addWidget(CB_ScriptSelected, 0, 0, 1, 2);
  details->addWidget(ST_Name, 1, 0);
  details->addWidget(E_Name, 1, 1);
  details->addWidget(ST_FileName, 2, 0);
  details->addWidget(E_FileName, 2, 1);
  details->addWidget(ST_ShortCut, 3, 0);
  details->addWidget(E_ShortCut, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(B_Ok);
  buttons->addWidget(B_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ST_ScriptList);
  layout->addWidget(LB_ScriptList);
  layout->addWidget(GroupBox);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(LB_ScriptList, &QListWidget::currentRowChanged, this, [this] { ShowDetails(); });
  connect(CB_ScriptSelected, &QCheckBox::toggled, this, [this] { StoreDetails(); });
  connect(E_Name, &QLineEdit::textEdited, this, [this] { StoreDetails(); });
  connect(B_Ok, &QPushButton::clicked, this, &TFormConfScript::Accept);
  connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);
  E_ShortCut->installEventFilter(this);

  // The scripts of the last choice are in the menu from the start. A choice naming scripts
  // that are gone is written again without them.
  const std::filesystem::path file = ScriptMenuFileToRead();
  if (std::filesystem::exists(file)) {
    ScriptNames = ReadScriptMenu(file);
    if (file == ScriptMenuFileToWrite()) WriteScriptMenu(file, ScriptNames);
    ApplyChoice();
  }
}

TFormConfScript::~TFormConfScript() = default;

TFormConfScript* TFormConfScript::Of(const QObject& frame) {
  return frame.findChild<TFormConfScript*>("FormConfScript", Qt::FindDirectChildrenOnly);
}

bool TFormConfScript::Configure() { return exec() == QDialog::Accepted; }

void TFormConfScript::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  Activate();
}

void TFormConfScript::Activate() {
  const std::vector<TScriptEntry> chosen = ReadScriptMenu(ScriptMenuFileToRead());
  QStringList files = QDir(QString::fromStdString(ScriptFolder().string()))
                          .entryList({"*.py"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
  files.removeIf([](const QString& name) { return name.startsWith('_'); });
  std::vector<std::string> names;
  for (const QString& file : files) names.push_back(ProgramText(file.chopped(3)));
  std::sort(names.begin(), names.end());
  if (!names.empty()) {
    ScriptNames.clear();
    for (const std::string& name : names) {
      const auto kept = std::find_if(chosen.begin(), chosen.end(),
                                     [&name](const TScriptEntry& entry) { return entry.FileName == name; });
      if (kept != chosen.end()) ScriptNames.push_back(*kept);
      else ScriptNames.push_back({false, name, name, name, 0, 0});
    }
  } else {
    ScriptNames = chosen;
  }
  Shown = -1;
  LB_ScriptList->clear();
  for (const TScriptEntry& entry : ScriptNames) LB_ScriptList->addItem(ScreenText(entry.Name));
  if (!ScriptNames.empty()) LB_ScriptList->setCurrentRow(0);
  ShowDetails();
  LB_ScriptList->setFocus();
  if (Frame.Config().SpeechType == 2) SpeakNow({});
}

int TFormConfScript::Current() const {
  const int row = LB_ScriptList->currentRow();
  return row >= 0 && row < static_cast<int>(ScriptNames.size()) ? row : -1;
}

void TFormConfScript::ShowDetails() {
  Shown = -1;
  const int row = Current();
  GroupBox->setEnabled(row >= 0);
  if (row < 0) {
    CB_ScriptSelected->setChecked(false);
    E_Name->clear();
    E_FileName->clear();
    E_ShortCut->clear();
    return;
  }
  const TScriptEntry& entry = ScriptNames[static_cast<size_t>(row)];
  CB_ScriptSelected->setChecked(entry.Selected);
  E_FileName->setText(ScreenText(entry.FileName + ".py"));
  E_Name->setText(ScreenText(entry.Caption));
  Pending.clear();
  HeldKeys.clear();
  Shown = row;
  ShowShortCut();
}

void TFormConfScript::ShowShortCut() {
  if (Shown < 0) return;
  E_ShortCut->setText(ScreenText(ShortCutExToText(ScriptNames[static_cast<size_t>(Shown)].ShortCut, TShortCutForm::Display)));
}

void TFormConfScript::StoreDetails() {
  if (Shown < 0) return;
  TScriptEntry& entry = ScriptNames[static_cast<size_t>(Shown)];
  entry.Selected = CB_ScriptSelected->isChecked();
  entry.Caption = ProgramText(E_Name->text());
}

bool TFormConfScript::eventFilter(QObject* watched, QEvent* event) {
  if (watched == E_ShortCut && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
    return ShortCutKey(*static_cast<QKeyEvent*>(event));
  return QDialog::eventFilter(watched, event);
}

bool TFormConfScript::ShortCutKey(QKeyEvent& event) {
  if (Shown < 0) return false;
  const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
  // Tab and Shift+Tab still move on: the field must not trap a keyboard user.
  if ((event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab) && !(modifiers & Qt::ControlModifier))
    return false;
  if (event.isAutoRepeat()) return true;
  TScriptEntry& entry = ScriptNames[static_cast<size_t>(Shown)];
  const bool down = event.type() == QEvent::KeyPress;
  if (down && modifiers == Qt::NoModifier && Pending.empty()) {
    if (event.key() == Qt::Key_Escape) {
      entry.ShortCut = entry.PreviousShortCut;
      ShowShortCut();
      return true;
    }
    if (event.key() == Qt::Key_Delete) {
      entry.PreviousShortCut = entry.ShortCut;
      entry.ShortCut = 0;
      E_ShortCut->clear();
      return true;
    }
  }
  const int key = VirtualKeyOfQtKey(event.key(), event.modifiers());
  if (key == 0) return true;
  const auto code = static_cast<std::uint16_t>(key);
  if (down) {
    if (Pending.empty() || Pending.back().Key != code || !Pending.back().Down) Pending.push_back({code, true});
    if (std::find(HeldKeys.begin(), HeldKeys.end(), key) == HeldKeys.end()) HeldKeys.push_back(key);
    return true;
  }
  if (Pending.empty()) return true;
  Pending.push_back({code, false});
  HeldKeys.erase(std::remove(HeldKeys.begin(), HeldKeys.end(), key), HeldKeys.end());
  if (HeldKeys.empty()) FinishRecording();
  return true;
}

void TFormConfScript::FinishRecording() {
  const std::string text = Recorder.RecordingToText(Pending);
  Pending.clear();
  if (text.empty()) {
    ShowShortCut();
    return;
  }
  E_ShortCut->setText(ScreenText(text));
  Recorder.AssignedShortCuts.clear();
  for (size_t i = 0; i < ScriptNames.size(); ++i)
    Recorder.AssignedShortCuts.push_back(static_cast<int>(i) == Shown ? 0 : ScriptNames[i].ShortCut);
  const TShortCutCheck check =
      Recorder.CheckShortCut(text, [this](TShortCutEx value) { return MenuOwner(Frame, value); });
  TScriptEntry& entry = ScriptNames[static_cast<size_t>(Shown)];
  if (check.Result == 2) {
    entry.PreviousShortCut = entry.ShortCut != 0 ? entry.ShortCut : check.Value;
    entry.ShortCut = check.Value;
    ShowShortCut();
    return;
  }
  if (check.Result == 0) {
    std::string detail = check.Message;
    if (const auto index = text::ParseInt(check.Message); index && *index >= 0 && *index < static_cast<int>(ScriptNames.size()))
      detail = "Script " + ScriptNames[static_cast<size_t>(*index)].Caption;
    ReportError("TFormConfScript", erShow, ecScriptExists, {}, detail);
  } else {
    ReportError("TFormConfScript", erShow, ecScriptInvalid, {}, check.Message);
  }
  ShowShortCut();
  E_ShortCut->setFocus();
}

void TFormConfScript::Accept() {
  StoreDetails();
  WriteScriptMenu(ScriptMenuFileToWrite(), ScriptNames);
  ApplyChoice();
  accept();
}

void TFormConfScript::ApplyChoice() {
  if (TXMLMainMenu* menu = Frame.MainMenu()) {
    if (TXMLMenuItem* scripts = menu->FindByXMLName("Script")) {
      const QList<TXMLMenuItem*> items = scripts->Items();
      for (qsizetype i = 2; i < items.size(); ++i) delete items[i];
      menu->ItemsChanged();
      LoadMenuFile(*scripts, ScriptMenuFileToRead(), Frame.Commands());
    }
  }
  Script->ClearScripts();
  for (const TScriptEntry& entry : ScriptNames)
    if (entry.Selected) Script->AddScript(ScriptFolder() / (entry.FileName + ".py"));
}

}  // namespace orlimo
