#include "app/OrlimoMainForm.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QStatusBar>

#include "errors/Log.h"
#include "model/ElementDictionary.h"

namespace orlimo {

TOrlimoMainForm::TOrlimoMainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("OrlimoMainForm");
  setWindowTitle("Orlimo");
  setAccessibleName("Orlimo");
  LoadSettings();

  Area = new QMdiArea(this);
  Area->setObjectName("MDIArea");
  setCentralWidget(Area);
  statusBar()->setObjectName("StatusBar");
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

void TOrlimoMainForm::closeEvent(QCloseEvent* event) {
  if (!Cfg->SaveToIni())
    WriteLog("TOrlimoMainForm", "The settings could not be written to " + Cfg->FileName().string());
  event->accept();
}

}  // namespace orlimo
