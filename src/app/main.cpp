#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "app/DocumentRecovery.h"
#include "app/ErrorBox.h"
#include "app/FormShowFormula.h"
#include "app/MDIChild.h"
#include "app/OrlimoApplication.h"
#include "app/OrlimoMainForm.h"
#include "app/PythonStartup.h"
#include "automation/AutomationSwitches.h"
#include "automation/OrcaScript.h"
#include "automation/ServiceFile.h"
#include "platform/Administrator.h"
#include "platform/SingleInstance.h"
#include "speech/SpeechEngines.h"

// The steps of the start, in their order.
int main(int argc, char** argv) {
  // The automation service's registration ("/r", REGSERVER, UNREGSERVER) ends the program;
  // an installer gives it without a display, so before any window system is needed.
  QStringList given;
  for (int i = 1; i < argc; ++i) given.append(QString::fromLocal8Bit(argv[i]));
  if (const std::optional<int> done = orlimo::RunAutomationSwitches(given, orlimo::IsAdministrator())) return *done;
  // Installing the screen reader's script is the same kind of set-up step: no window, no
  // running copy asked, and the program ends.
  if (given.contains(QStringLiteral("--install-orca-script"))) return orlimo::RunInstallOrcaScript();
  orlimo::TOrlimoApplication app(argc, argv);
  if (!orlimo::AutomationInstalled()) {
    QMessageBox::critical(nullptr, "Orlimo initialization error", "Orlimo is not properly installed, please reinstall");
    return 1;
  }
  QStringList arguments = orlimo::WithoutAutomationSwitches(app.arguments().mid(1));
  // The running instance has another working folder: a file is handed over with its full path.
  for (QString& argument : arguments) argument = QFileInfo(argument).absoluteFilePath();

  orlimo::TSingleInstance instance;
  if (!instance.Start()) {
    if (arguments.size() == 1) instance.Send(arguments.front());
    return 0;
  }

  orlimo::InstallErrorBox();
  // The copies of this run's unsaved documents; it outlives the windows, whose closing
  // removes them.
  orlimo::TDocumentRecovery recovery(orlimo::RecoveryFolder());
  // Before the main window, which chooses the stored voice; the engines end before the
  // application object.
  const orlimo::TSpeechEngines speechEngines;
  orlimo::TOrlimoMainForm mainForm;
  orlimo::InstallDocumentWindows(mainForm);
  // The Python host and the script configuration, then the check of the Python folders and
  // the callbacks that route Python's errors. The other long-lived windows are made by the main
  // window or when first used.
  orlimo::StartPython(mainForm);
  QObject::connect(&instance, &orlimo::TSingleInstance::FileNameReceived, &mainForm,
                   &orlimo::TOrlimoMainForm::OpenFromOtherInstance);
  mainForm.show();
  mainForm.OpenStartDocuments(arguments);
  if (mainForm.Config().FormShowVisible) orlimo::ShowGraphic(mainForm, true);
  // What a run that did not end cleanly left is offered once the windows are up.
  QTimer::singleShot(0, &mainForm, [&mainForm, &recovery] { orlimo::OfferRecoveredDocuments(mainForm, recovery); });
  // Exceptions that reach the event loop are reported by the application object.
  return app.exec();
}
