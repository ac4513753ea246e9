#include "app/OrlimoScript.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <fstream>
#include <sstream>

#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "errors/ErrorReport.h"

namespace orlimo {

namespace {

// Holds back the user's keyboard and mouse input to the program while a script runs, noticing
// Escape. A box the script itself opens (a message, an error) still gets its input.
class TInputBlocker : public QObject {
 public:
  explicit TInputBlocker(QEventLoop& loop) : Loop(loop), ModalAtStart(QApplication::activeModalWidget()) {
    qApp->installEventFilter(this);
  }
  ~TInputBlocker() override { qApp->removeEventFilter(this); }

  std::atomic<bool> StopRequested = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!IsInput(event->type())) return false;
    if (InBoxOfTheScript(watched)) return false;
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      StopRequested = true;
      Loop.quit();
    }
    return true;
  }

 private:
  static bool IsInput(QEvent::Type type) {
    switch (type) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::InputMethod:
        return true;
      default:
        return false;
    }
  }

  bool InBoxOfTheScript(QObject* watched) const {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == ModalAtStart) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget && watched && watched->isWindowType()) return true;  // the box's own window
    return widget && (widget == modal || modal->isAncestorOf(widget));
  }

  QEventLoop& Loop;
  QPointer<QWidget> ModalAtStart;
};

// How long a stopped script may take to notice the stop before its thread is abandoned.
constexpr int StopGraceMs = 2000;

}  // namespace

TScriptThread::TScriptThread(TPythonHost& host, std::string text) : Host(host), Text(std::move(text)) {}

void TScriptThread::run() {
  ThreadId = Host.CurrentThreadId();
  Host.ExecCode("TScriptThread", Text);
}

TOrlimoScript::TOrlimoScript(QWidget& owner, TPythonHost& host) : Owner(owner), Host(host) {}

bool TOrlimoScript::AddScript(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ReportError("TOrlimoScript", erLog | erShow, ecInvalidFileName, {}, file.string());
    return false;
  }
  // The lines joined with CR LF, as the interpreter gets every text.
  std::string text, line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    text += line + "\r\n";
  }
  Scripts.push_back(std::move(text));
  return true;
}

bool TOrlimoScript::RunScript(int index) {
  if (index < 0 || index >= Count()) return false;
  RunScriptText(Scripts[static_cast<size_t>(index)]);
  return true;
}

void TOrlimoScript::RunScriptText(const std::string& text) {
  if (IsRunning) return;
  IsRunning = true;
  auto* thread = new TScriptThread(Host, text);
  QEventLoop loop;
  QObject::connect(thread, &QThread::finished, &loop, [thread, &loop] {
    thread->Finished = true;
    loop.quit();
  });
  bool forced = false;
  {
    auto blocker = std::make_unique<TInputBlocker>(loop);
    thread->start();
    for (;;) {
      if (!thread->Finished && !blocker->StopRequested) loop.exec();
      if (thread->Finished || !blocker->StopRequested) break;
      blocker.reset();
      const auto answer = QMessageBox::warning(&Owner, ScreenText(Messages().Text("s_warning")),
                                               ScreenText(Messages().Text("s_forceScriptEnd")),
                                               QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
      if (answer == QMessageBox::Yes && !thread->Finished) {
        forced = true;
        break;
      }
      blocker = std::make_unique<TInputBlocker>(loop);
    }
  }
  if (forced) {
    // The interpreter is given up first, so the stopped run reports nothing; then the thread is
    // stopped at its next Python instruction. A thread that does not end in time is abandoned
    // where it stands, with the interpreter it holds.
    Host.UnloadInterpreter();
    Host.InterruptThread(thread->PythonThreadId());
    for (int waited = 0; waited < StopGraceMs && !thread->isFinished(); waited += 10) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      thread->wait(10);
    }
    if (!thread->isFinished()) {
      IsRunning = false;
      return;  // left running, never freed
    }
  }
  thread->wait();
  delete thread;
  IsRunning = false;
}

}  // namespace orlimo
