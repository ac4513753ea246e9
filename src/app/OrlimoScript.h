#pragma once
// The script runner: the texts of the scripts listed in the Script menu, and one run at a time
// on a thread of its own while the program's keyboard and mouse input is held back. Escape
// offers to stop the script by force, which costs the interpreter until the next start.
#include <QThread>
#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "python/PythonHost.h"

class QWidget;

namespace orlimo {

// Runs one script text through the host, as the sender "TScriptThread".
class TScriptThread : public QThread {
  Q_OBJECT
 public:
  TScriptThread(TPythonHost& host, std::string text);
  // The interpreter's identity of the thread once it runs, 0 before.
  unsigned long PythonThreadId() const { return ThreadId; }
  // Set on the GUI thread when the thread has ended.
  bool Finished = false;

 protected:
  void run() override;

 private:
  TPythonHost& Host;
  std::string Text;
  std::atomic<unsigned long> ThreadId = 0;
};

class TOrlimoScript {
 public:
  // The owner window owns the question asked on Escape.
  TOrlimoScript(QWidget& owner, TPythonHost& host);

  // Reads a script file; an unreadable file is reported and not added.
  bool AddScript(const std::filesystem::path& file);
  // False for a number outside the list.
  bool RunScript(int index);
  void ClearScripts() { Scripts.clear(); }
  int Count() const { return static_cast<int>(Scripts.size()); }
  // Runs a text and returns when it has ended or was stopped.
  void RunScriptText(const std::string& text);
  // A script runs now.
  bool Running() const { return IsRunning; }

 private:
  QWidget& Owner;
  TPythonHost& Host;
  std::vector<std::string> Scripts;
  bool IsRunning = false;
};

}  // namespace orlimo
