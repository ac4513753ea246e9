#include <QMessageBox>

#include "app/FeatureCommands.h"
#include "app/OrlimoMainForm.h"
#include "automation/OrcaScript.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "menus/CommandTable.h"

namespace orlimo {

namespace {

// The message's text with its "%s" replaced by detail (file names, which are UTF-8).
QString WithDetail(const std::string& message, const std::string& detail) {
  QString text = ScreenText(message);
  if (const qsizetype at = text.indexOf(QLatin1String("%s")); at >= 0)
    text.replace(at, 2, QString::fromStdString(detail));
  return text;
}

}  // namespace

void RegisterScreenReaderCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  // Copies the program's Orca script into the user's Orca folder and says where, or why not.
  table.AddCommand("InstallOrcaScript", [&frame](QObject*) {
    const TOrcaScriptInstall done = InstallOrcaScript();
    if (done.Installed)
      QMessageBox::information(&frame, frame.windowTitle(),
                               WithDetail(frame.Msg().Text(TMsgKey::msg_orca_installed), done.Target.string()));
    else
      QMessageBox::warning(&frame, ScreenText(frame.Msg().Text(TMsgKey::msg_e_title)),
                           WithDetail(frame.Msg().Text(TMsgKey::msg_e_orca_install), done.Failure));
  });
}

}  // namespace orlimo
