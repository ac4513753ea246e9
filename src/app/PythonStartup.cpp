#include "app/PythonStartup.h"

#include <QMessageBox>
#include <QMetaObject>
#include <QThread>
#include <filesystem>
#include <system_error>

#include "app/FormConfScript.h"
#include "app/FrmPython.h"
#include "app/OrlimoMainForm.h"
#include "errors/ErrorReport.h"
#include "menus/XMLMainMenu.h"
#include "menus/XMLMenuItem.h"
#include "platform/ProgramPaths.h"
#include "python/Conversions.h"
#include "text/Cp1252.h"

namespace orlimo {

namespace {

constexpr const char* MainFormSender = "TOrlimoMainForm";

const std::vector<std::string_view> ConversionCommands = {
    "ImportMathMl", "ImportXHTML", "ExportMathmlPresentation", "ExportMathmlContent", "ExportXHTML",
    "CopyAsLaTeX",  "ExportLaTeX"};
const std::vector<std::string_view> ScriptCommands = {"Script"};
const std::vector<std::string_view> SixDotsCommands = {"SixDots", "ExportSixDots"};
const std::vector<std::string_view> XhtmlCommands = {"ImportXHTML"};

// One section of the check: its folders and files below the program folder.
struct TSection {
  std::string LogName;     // "Graphic", "Script", "Sixdots"
  std::string FolderName;  // "graphic", "script", "sixdots"
  std::vector<std::string_view> Dirs;
  std::vector<std::string_view> Files;
  const std::vector<std::string_view>* Commands;
};

bool Exists(const std::filesystem::path& path, bool dir) {
  std::error_code error;
  return dir ? std::filesystem::is_directory(path, error) : std::filesystem::is_regular_file(path, error);
}

// The program-folder path of a relative name as the log shows it; a folder ends in a separator.
std::string Shown(std::string_view relative, bool dir) {
  std::string shown = ProgramFile(relative).string();
  if (dir && !shown.empty() && shown.back() != '/' && shown.back() != '\\') shown += '/';
  return shown;
}

std::string FirstMissing(const std::vector<std::string_view>& names, bool dirs) {
  for (std::string_view name : names)
    if (!Exists(ProgramFile(name), dirs)) return Shown(name, dirs);
  return {};
}

std::vector<std::filesystem::path> Paths(const std::vector<std::string_view>& names) {
  std::vector<std::filesystem::path> paths;
  for (std::string_view name : names) paths.push_back(ProgramFile(name));
  return paths;
}

void Log(std::string_view text) { ReportError(MainFormSender, erLog, ecSystem, std::string(text)); }

void DisableAll(TOrlimoMainForm& frame, const std::vector<std::string_view>& commands) {
  for (std::string_view name : commands) DisableMenuCommand(frame, name);
}

// Checks a section; true when it passed and its folders joined the search path.
bool CheckSection(TOrlimoMainForm& frame, TPythonHost& host, const TSection& section) {
  if (host.NotInitialized()) {
    Log(section.LogName + ": Python not initialized");
    DisableAll(frame, *section.Commands);
    return false;
  }
  const std::string dir = FirstMissing(section.Dirs, true);
  const std::string file = FirstMissing(section.Files, false);
  if (!dir.empty() || !file.empty()) {
    Log("Python " + section.FolderName + " filesystem not found: dirs = " + dir + "; files = " + file);
    DisableAll(frame, *section.Commands);
    return false;
  }
  host.AddSearchPaths(Paths(section.Dirs));
  return true;
}

// Runs a section's start-up text; an error in it is logged and disables the section.
void RunPrelude(TOrlimoMainForm& frame, TPythonHost& host, const std::string& logName, std::string_view text,
                const std::vector<std::string_view>& commands) {
  try {
    host.ExecCode(MainFormSender, text);
  } catch (const EPythonError& e) {
    Log(logName + ": the start-up text failed: " + text::Utf8ToAnsi(e.Error.Message));
    DisableAll(frame, commands);
  }
}

// Runs on the GUI thread and waits there when called from another thread.
template <typename F>
void OnGuiThread(QObject& context, F&& work) {
  if (QThread::currentThread() == context.thread()) work();
  else QMetaObject::invokeMethod(&context, std::forward<F>(work), Qt::BlockingQueuedConnection);
}

}  // namespace

// The start-up texts are shared with orlimo-tool.
void CheckPythonFiles(TOrlimoMainForm& frame, TPythonHost& host) {
  const TSection conversion{"Graphic",
                            "graphic",
                            {"MathMl\\", "MathMl\\orlimoutilities\\", "MathMl\\utilities\\"},
                            {"MathMl\\orlimo2mathml.pyc", "MathMl\\mathml2orlimo.pyc", "MathMl\\tree2mathml.pyc",
                             "MathMl\\orlimoutilities\\__init__.pyc", "MathMl\\orlimoutilities\\orlimocode.pyc",
                             "MathMl\\orlimoutilities\\orlimodoc.pyc", "MathMl\\orlimoutilities\\orlimotree.pyc",
                             "MathMl\\orlimoutilities\\elementsassociation.pyc",
                             "MathMl\\orlimoutilities\\orlimocode_interface.pyc",
                             "MathMl\\orlimoutilities\\xmlmanage.pyc", "MathMl\\utilities\\__init__.pyc",
                             "MathMl\\utilities\\ElementTree_.pyc"},
                            &ConversionCommands};
  if (CheckSection(frame, host, conversion)) {
    // The dictionary's path as a Python string; the module finds the file whatever its case.
    RunPrelude(frame, host, conversion.LogName, ConversionStartupText(ProgramDir() / "orlimocode.xml"),
               ConversionCommands);
  }
  CheckSection(frame, host, {"Script", "script", {"Script\\", "Script\\Lib\\"}, {"Script\\Lib\\orlimo_const.py"}, &ScriptCommands});
  CheckSection(frame, host,
               {"Sixdots", "sixdots", {"Sixdots\\"}, {"Sixdots\\orlimo2seipt.pyc", "Sixdots\\dict_it.xml", "Sixdots\\dict_es.xml"},
                &SixDotsCommands});
  if (host.NotInitialized()) {
    Log("XHTML: Python not initialized");
    return;
  }
  host.AddSearchPaths({ProgramFile("XHTML\\")});
  std::string prelude;
  for (const std::string& line : XhtmlStartupLines()) prelude += line + "\r\n";
  RunPrelude(frame, host, "XHTML", prelude, XhtmlCommands);
}

void HandlePythonError(TOrlimoMainForm& frame, std::string_view sender, const TPythonError& error) {
  const std::string senderName(sender);
  OnGuiThread(frame, [&frame, senderName, error] {
    if (!error.PythonFamily) {
      ReportException(senderName, erShow, text::Utf8ToAnsi(error.Message));
    } else if (senderName != "TScriptThread") {
      ReportException(senderName, erLog, text::Utf8ToAnsi(error.Message));
    } else {
      QMessageBox box(QMessageBox::NoIcon, "Python check error", QString::fromStdString(error.Message),
                      QMessageBox::Ok, &frame);
      box.exec();
    }
  });
}

void DisableMenuCommand(TOrlimoMainForm& frame, std::string_view name) {
  if (!frame.MainMenu()) return;
  TXMLMenuItem* item = frame.MainMenu()->FindByXMLName(name);
  if (!item) return;
  item->SetEnabled(false);
  // The menus recompute their items' enabling as the caret moves: this one stays off.
  item->SetEnabledCondition(item->EnabledConditionName(), [] { return false; });
}

void DisablePythonCommands(TOrlimoMainForm& frame) {
  for (std::string_view name : {"Graphic", "CloseGraphic", "GraphicInBrowser", "Script", "SixDots", "ExportSixDots",
                                "ImportMathMl", "ImportXHTML", "ExportMathmlPresentation", "ExportMathmlContent",
                                "ExportXHTML", "CopyAsLaTeX", "ExportLaTeX"})
    DisableMenuCommand(frame, name);
}

void StartPython(TOrlimoMainForm& frame) {
  auto* python = new Tfrm_python(&frame);
  // The script configuration defines the script module before the check runs.
  new TFormConfScript(frame, python->Host());
  TPythonHost& host = python->Host();
  CheckPythonFiles(frame, host);
  host.SetOnPythonError([&frame](std::string_view sender, const TPythonError& error) {
    HandlePythonError(frame, sender, error);
  });
  host.SetOnPythonUnloaded([&frame] { DisablePythonCommands(frame); });
}

}  // namespace orlimo
