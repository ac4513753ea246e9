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
}

void TOrlimoMainForm::LoadSettings() {
  Settings = std::make_unique<TOrlimoConfig>(SettingsFile());
  Texts = std::make_unique<TOrlimoMsg>(MessagesFile(Settings->Language));
  InstallMessages(Texts.get());
  Settings->NormalizeSeparationSpaceNumber();
  LoadElementDictionary(Settings->Language, Settings->OrlimoCode);
}

void TOrlimoMainForm::closeEvent(QCloseEvent* event) {
  if (!Settings->SaveToIni())
    WriteLog("TOrlimoMainForm", "The settings could not be written to " + Settings->FileName().string());
  event->accept();
}

}  // namespace orlimo
