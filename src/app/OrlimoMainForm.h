#pragma once
// The frame window. It owns the settings and the message table: it reads them, and the
// element dictionary, when it is created, and writes the settings when it closes.
#include <QMainWindow>
#include <filesystem>
#include <memory>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "menus/CommandTable.h"

class QLabel;
class QMdiArea;

namespace orlimo {

class TXMLMainMenu;

class TOrlimoMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TOrlimoMainForm(QWidget* parent = nullptr);
  ~TOrlimoMainForm() override;

  TOrlimoConfig& Config() { return *Cfg; }
  const TOrlimoMsg& Msg() const { return *Texts; }
  QMdiArea* MdiArea() const { return Area; }
  TXMLMainMenu* MainMenu() const { return Menu; }
  const TCommandTable& Commands() const { return CommandTable; }

  // Applies a profile to the menus, reads it into the profile table and keeps its place in
  // the settings; a file that is no profile is answered with a beep.
  bool LoadProfileFile(const std::filesystem::path& fileName);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void LoadSettings();
  void RegisterCommands();
  void LoadMenus();
  void LoadProfile();
  void ShowProfileName();

  std::unique_ptr<TOrlimoConfig> Cfg;
  std::unique_ptr<TOrlimoMsg> Texts;
  TCommandTable CommandTable;
  QMdiArea* Area = nullptr;
  TXMLMainMenu* Menu = nullptr;
  QLabel* ProfilePanel = nullptr;
};

}  // namespace orlimo
