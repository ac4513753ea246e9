#include "app/OrlimoMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

#include "config/Profile.h"
#include "errors/Log.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "model/ElementDictionary.h"
#include "platform/ProgramPaths.h"
#include "text/Cp1252.h"

namespace orlimo {

namespace {

// Settings hold file names as program text.
std::filesystem::path PathOf(const std::string& programText) {
  const std::string utf8 = text::AnsiToUtf8(programText);
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string ProgramTextOf(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return text::Utf8ToAnsi(std::string(utf8.begin(), utf8.end()));
}

QString ScreenText(const std::string& programText) {
  return QString::fromStdString(text::AnsiToUtf8(programText));
}

}  // namespace

TOrlimoMainForm::TOrlimoMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("OrlimoMainForm");
  setWindowTitle("Orlimo");
  setAccessibleName("Orlimo");
  LoadSettings();

  Area = new QMdiArea(this);
  Area->setObjectName("MDIArea");
  setCentralWidget(Area);
  statusBar()->setObjectName("StatusBar");
  ProfilePanel = new QLabel(statusBar());
  ProfilePanel->setObjectName("ProfilePanel");
  statusBar()->addPermanentWidget(ProfilePanel);

  RegisterCommands();
  Menu = new TXMLMainMenu(CommandTable, this);
  setMenuBar(Menu);
  LoadMenus();
  Menu->InstallKeyPreview(this);
  resize(900, 640);
}

TOrlimoMainForm::~TOrlimoMainForm() {
  // The message table dies with this window; nobody may read it afterwards.
  if (&Messages() == Texts.get()) InstallMessages(nullptr);
  if (&orlimo::Settings() == Cfg.get()) InstallSettings(nullptr);
}

void TOrlimoMainForm::LoadSettings() {
  Cfg = std::make_unique<TOrlimoConfig>(SettingsFile());
  InstallSettings(Cfg.get());
  Texts = std::make_unique<TOrlimoMsg>(MessagesFile(Cfg->Language));
  InstallMessages(Texts.get());
  Cfg->NormalizeSeparationSpaceNumber();
  LoadElementDictionary(Cfg->Language, Cfg->OrlimoCode);
}

// Only the commands that work so far; menu items naming any other stay disabled.
void TOrlimoMainForm::RegisterCommands() {
  CommandTable.AddCommand("FileExit", [this](QObject*) { close(); });
  CommandTable.AddCommand("LoadProfile", [this](QObject*) { LoadProfile(); });
  CommandTable.AddCondition("Opened", [this] { return Area->activeSubWindow() != nullptr; });
}

void TOrlimoMainForm::LoadMenus() {
  const std::string folder = "LANG\\" + Cfg->Language + "\\";
  LoadMainMenuFile(*Menu, ProgramFile(folder + "STANDARDMENU.XML"));
  TXMLMenuItem* elements = Menu->FindByXMLName("Insert");
  if (!elements && !Menu->Items().isEmpty()) elements = Menu->Items().front();
  if (elements) LoadMenuFile(*elements, ProgramFile(folder + "ORLIMOMENU.XML"), CommandTable);

  const std::filesystem::path profile = PathOf(Cfg->ProfileDir) / PathOf(Cfg->Profile);
  std::error_code error;
  if (!Cfg->Profile.empty() && std::filesystem::is_regular_file(profile, error))
    ApplyUserProfile(*Menu, profile);
  else
    Cfg->Profile.clear();
  ShowProfileName();
}

bool TOrlimoMainForm::LoadProfileFile(const std::filesystem::path& fileName) {
  if (!ApplyUserProfile(*Menu, fileName)) {
    QApplication::beep();
    return false;
  }
  Cfg->ProfileDir = ProgramTextOf(fileName.parent_path());
  Cfg->Profile = ProgramTextOf(fileName.filename());
  ShowProfileName();
  return true;
}

void TOrlimoMainForm::LoadProfile() {
  QFileDialog dialog(this, {}, ScreenText(Cfg->ProfileDir),
                     ScreenText(Texts->Text(TMsgKey::msg_OpenProfileFilter)));
  dialog.setObjectName("OpenDialogCfg");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setDefaultSuffix("ocfg");
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  LoadProfileFile(std::filesystem::path(dialog.selectedFiles().front().toStdU16String()));
}

// The profile's name without its extension, as the status bar shows it.
void TOrlimoMainForm::ShowProfileName() {
  ProfilePanel->setText(ScreenText(ProgramTextOf(PathOf(Cfg->Profile).stem()) + "      "));
}

void TOrlimoMainForm::closeEvent(QCloseEvent* event) {
  if (!Cfg->SaveToIni())
    WriteLog("TOrlimoMainForm", "The settings could not be written to " + Cfg->FileName().string());
  event->accept();
}

}  // namespace orlimo
