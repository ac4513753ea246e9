#pragma once
// The script configuration: which scripts of the Script folder appear in the Script menu, under
// which caption and with which shortcut. It owns the script runner and defines the script
// module in the interpreter when it is made, once, at start-up.
#include <QDialog>
#include <memory>
#include <vector>

#include "app/ScriptMenuFile.h"
#include "config/OrlimoShortcut.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orlimo {

class TOrlimoMainForm;
class TOrlimoScript;
class TPythonHost;
class TScriptApi;

class TFormConfScript : public QDialog {
  Q_OBJECT
 public:
  TFormConfScript(TOrlimoMainForm& frame, TPythonHost& host);
  ~TFormConfScript() override;

  TOrlimoScript& Runner() { return *Script; }
  const std::vector<TScriptEntry>& Entries() const { return ScriptNames; }

  // The dialog of a main window, none before Python's start.
  static TFormConfScript* Of(const QObject& frame);

  // Shows the dialog modally; true when it was closed with OK.
  bool Configure();

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Activate();
  void ShowDetails();
  void StoreDetails();
  void Accept();
  // Rebuilds the Script menu from the file and loads the runner with the selected scripts.
  void ApplyChoice();
  bool ShortCutKey(QKeyEvent& event);
  void FinishRecording();
  void ShowShortCut();
  int Current() const;

  TOrlimoMainForm& Frame;
  std::unique_ptr<TScriptApi> Api;
  std::unique_ptr<TOrlimoScript> Script;
  TOrlimoShortcut Recorder;
  std::vector<TScriptEntry> ScriptNames;
  TKeyRecording Pending;
  std::vector<int> HeldKeys;
  int Shown = -1;  // the entry whose details the fields show

  QLabel* ST_ScriptList = nullptr;
  QListWidget* LB_ScriptList = nullptr;
  QGroupBox* GroupBox = nullptr;
  QCheckBox* CB_ScriptSelected = nullptr;
  QLabel* ST_Name = nullptr;
  QLineEdit* E_Name = nullptr;
  QLabel* ST_FileName = nullptr;
  QLineEdit* E_FileName = nullptr;
  QLabel* ST_ShortCut = nullptr;
  QLineEdit* E_ShortCut = nullptr;
  QPushButton* B_Ok = nullptr;
  QPushButton* B_Cancel = nullptr;
};

}  // namespace orlimo
