// The editor control on the offscreen platform, each figure against a baseline measured in the
// same run:
//   - one typed character (the key event, the edit, and the repaint of its row), then a
//     Backspace, in the middle of a 10,000-line text, against the same in a 10-line text;
//     once without and once with word wrap (rows broken at 38 columns);
//   - painting a full window of rows whose every character the owner colours, against
//     painting the same rows plain.
// The same with the program's document window (TMDIChild in the main window, the shipped
// dictionary), where a key goes through the main window's key preview to the document model,
// the control and the repaint of the row:
//   - one typed character that becomes an element, then a Backspace, in the middle line of a
//     10,000-line document of mathematics and text sections, against the same in 10 lines;
//   - painting a full window of the document window's own row colouring, against the same
//     rows plain.
// And the document window's keys with a screen reader listening, against the same keys
// without one (see "With a screen reader" below).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QAccessible>
#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "SampleDocument.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "errors/Log.h"
#include "editor/EditorControl.h"
#include "platform/ProgramPaths.h"

namespace {

using namespace orlimo;
using orlimo::bench::TRatioReporter;

const char* const Sample = "x<=sin(y)+a*2 -> the sum of the first n numbers is n(n+1)/2, ";

std::unique_ptr<TEditorControl> MakeEditor(int lines, bool wrap) {
  auto editor = std::make_unique<TEditorControl>();
  std::string text;
  for (int i = 0; i < lines; ++i) (text += Sample + std::to_string(i)) += '\n';
  editor->SetText(text);
  if (wrap) {
    editor->SetRightMargin(38);
    editor->SetWordWrap(true);
  }
  editor->resize(800, 600);
  editor->show();
  editor->SetCaret({lines / 2, 20});
  QApplication::processEvents();
  return editor;
}

void Press(TEditorControl& editor, Qt::Key key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(&editor, &release);
  QApplication::processEvents();  // paints what the key changed
}

void TypeAndErase(benchmark::State& state, TEditorControl& editor, Qt::Key key = Qt::Key_X,
                  const QString& text = QStringLiteral("x")) {
  for (auto _ : state) {
    Press(editor, key, text);
    Press(editor, Qt::Key_Backspace, QStringLiteral("\b"));
  }
}

// --- The document window ----------------------------------------------------------------

// Typing happens in the sample line "~a+~b=~g; A$uB $i $R" (Greek letters, operators, sets),
// on the first line from the middle on that holds it, before its third element.
constexpr int TypedPattern = 5;
constexpr int TypedElement = 2;
// A digit: one element of its own, which no marker around it completes into another.
constexpr char TypedDigit = '7';

int TypedLine(int lines) {
  const int middle = lines / 2;
  return middle + ((TypedPattern - middle) % bench::TypedLineCount + bench::TypedLineCount) % bench::TypedLineCount;
}

// A document window over a file of `lines` sample lines, the caret before the typed element.
TMDIChild* OpenDocumentWindow(TOrlimoMainForm& frame, const std::filesystem::path& dir, int lines) {
  const std::unique_ptr<TOrlimoFormulaList> pattern = bench::TypeLines(true);
  const std::filesystem::path file = dir / ("lines-" + std::to_string(lines) + ".orlimo");
  if (!bench::Repeat(*pattern, lines)->SaveToFile(file)) return nullptr;
  auto* window = dynamic_cast<TMDIChild*>(frame.CreateDocumentWindow(QString::fromStdString(file.string())));
  if (!window || window->Document().Count() != lines) return nullptr;
  const int line = TypedLine(lines);
  window->SetCaret({line, window->Document().Lines(line)->PosOfIndex(TypedElement)});
  QApplication::processEvents();
  return window;
}

// The window becomes the active one with the keyboard focus, as when the user switches to it.
void Activate(TOrlimoMainForm& frame, TMDIChild& window) {
  frame.FindDocumentWindow(window.FileName());
  window.Editor().setFocus();
  QApplication::processEvents();
}

// The typed digit and the Backspace after it: the digit becomes one more element before the
// caret, and the Backspace leaves the line as it was, in the document and in the control.
bool TypingWorks(TOrlimoMainForm& frame, TMDIChild& window) {
  Activate(frame, window);
  const int line = window.Caret().Line;
  const int column = window.Caret().Column;
  const auto formula = [&] { return window.Document().Lines(line); };
  const std::string before = formula()->GetText(0);
  const int count = formula()->Count();
  Press(window.Editor(), Qt::Key_7, QString(QChar(TypedDigit)));
  const TOrlimoElement* typed = formula()->GetElement(TypedElement);
  const std::string after = formula()->GetText(0);
  const bool inserted = formula()->Count() == count + 1 && typed && typed->Marker == std::string(1, TypedDigit) &&
                        after == before.substr(0, column) + TypedDigit + before.substr(column) &&
                        window.Editor().Line(line) == after;
  Press(window.Editor(), Qt::Key_Backspace, QStringLiteral("\b"));
  return inserted && formula()->Count() == count && formula()->GetText(0) == before &&
         window.Editor().Line(line) == before && window.Caret().Column == column;
}

void TypeAndEraseInWindow(benchmark::State& state, TOrlimoMainForm& frame, TMDIChild& window) {
  Activate(frame, window);
  TypeAndErase(state, window.Editor(), Qt::Key_7, QString(QChar(TypedDigit)));
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

// The main window with the two document windows that are typed into.
struct TDocumentWindows {
  TOrlimoMainForm Frame;
  TMDIChild* Small = nullptr;  // 10 lines
  TMDIChild* Large = nullptr;  // 10,000 lines

  bool Open(const std::filesystem::path& dir) {
    InstallDocumentWindows(Frame);
    Frame.resize(1000, 800);
    Frame.show();
    Small = OpenDocumentWindow(Frame, dir, 10);
    Large = OpenDocumentWindow(Frame, dir, 10000);
    if (!Small || !Large) {
      std::fprintf(stderr, "the document windows did not open their documents with the shipped dictionary\n");
      return false;
    }
    // What is measured must be typing that works.
    if (!TypingWorks(Frame, *Small) || !TypingWorks(Frame, *Large)) {
      std::fprintf(stderr, "typing into the document window did not change its document as typed\n");
      return false;
    }
    return true;
  }
  void RegisterTyping(const std::string& suffix) {
    benchmark::RegisterBenchmark(("WindowType10Lines" + suffix).c_str(), [this](benchmark::State& s) {
      TypeAndEraseInWindow(s, Frame, *Small);
    })->Apply(Configure);
    benchmark::RegisterBenchmark(("WindowType10000Lines" + suffix).c_str(), [this](benchmark::State& s) {
      TypeAndEraseInWindow(s, Frame, *Large);
    })->Apply(Configure);
  }
};

// --- With a screen reader ---------------------------------------------------------------
//
// The editor tells assistive technology about its caret and text only while QAccessible is
// active, and that is the platform's word alone: on Linux the AT-SPI bridge of the X
// platform turns it on once the session has an accessibility bus; QAccessible::setActive,
// an update handler or a root object do not, and the offscreen platform has no bridge. So
// the document window's keys are timed once more by a second run of this program on a
// private X server and D-Bus session. It types first as it is, then has the accessibility
// bus started and registers for the events a screen reader speaks, as a screen reader does
// when it starts, and types again. Its figures join this run's report.

// Set in the second run: the file it writes its figures to.
constexpr char ScreenReaderRun[] = "ORLIMO_BENCH_SCREEN_READER";

// A listener on the session's accessibility bus.
class TScreenReader : public QObject {
  Q_OBJECT
 public:
  // Starts the accessibility bus and registers for the events; false, with the reason
  // written, when that did not work.
  bool Start() {
    QDBusConnection session = QDBusConnection::sessionBus();
    const QDBusMessage reply = session.call(
        QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
    const QString address = reply.arguments().value(0).toString();
    if (reply.type() != QDBusMessage::ReplyMessage || address.isEmpty())
      return Failed("the accessibility bus did not start");
    if (!WaitFor([] { return QAccessible::isActive(); })) return Failed("accessibility did not become active");
    Bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, "orlimo-bench-reader"));
    if (!Bus->isConnected()) return Failed("no connection to the accessibility bus");
    for (const char* name : {"TextChanged", "TextCaretMoved"})
      Bus->connect({}, {}, "org.a11y.atspi.Event.Object", name, this, SLOT(Heard()));
    for (const char* event :
         {"Object:TextChanged", "Object:TextCaretMoved", "Object:TextSelectionChanged", "Object:StateChanged", "Focus:"}) {
      QDBusMessage registration = QDBusMessage::createMethodCall(
          "org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry", "RegisterEvent");
      registration << QString(event) << QStringList() << QString();
      if (Bus->call(registration).type() != QDBusMessage::ReplyMessage)
        return Failed("the accessibility registry refused a listener");
    }
    // The program asks the registry for the listeners when it hears of a new one.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return true;
  }
  ~TScreenReader() override {
    if (Bus) QDBusConnection::disconnectFromBus("orlimo-bench-reader");
  }
  // Whether a text or caret event reached the listener since the last question.
  bool HeardSomething() {
    const bool heard = WaitFor([this] { return Events > 0; });
    Events = 0;
    return heard;
  }

 private slots:
  void Heard() { ++Events; }

 private:
  template <typename T>
  static bool WaitFor(T condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 50);
    return condition();
  }
  static bool Failed(const char* reason) {
    std::fprintf(stderr, "%s\n", reason);
    return false;
  }

  std::unique_ptr<QDBusConnection> Bus;
  int Events = 0;
};

// The second run's work: the document window's keys without and then with the screen reader.
int TypeWithScreenReader(TDocumentWindows& windows, const QString& figures) {
  TRatioReporter reporter;
  windows.RegisterTyping("OnX");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::ClearRegisteredBenchmarks();

  TScreenReader reader;
  if (!reader.Start()) return 1;
  // What is measured must be typing that the screen reader hears.
  if (!TypingWorks(windows.Frame, *windows.Small) || !TypingWorks(windows.Frame, *windows.Large) ||
      !reader.HeardSomething()) {
    std::fprintf(stderr, "typing with a screen reader listening did not work or was not heard\n");
    return 1;
  }
  windows.RegisterTyping("ScreenReader");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::ofstream out(figures.toStdString());
  for (const auto& [name, times] : reporter.Fastest) out << name << ' ' << times.Cpu << ' ' << times.Real << '\n';
  return out ? 0 : 1;
}

// A program that serves the second run, ended with it.
class THelper {
 public:
  ~THelper() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(5000)) {
      Process.kill();
      Process.waitForFinished();
    }
  }
  // Starts it and answers the first line it writes; empty when none came.
  QString Start(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment) {
    Process.setProcessEnvironment(environment);
    Process.setStandardErrorFile(QProcess::nullDevice());
    Process.start(program, arguments);
    if (!Process.waitForStarted(10000)) return {};
    while (!Process.canReadLine())
      if (!Process.waitForReadyRead(10000)) return {};
    return QString::fromLocal8Bit(Process.readLine()).trimmed();
  }

 private:
  QProcess Process;
};

// Runs the second run under a private X server and session bus and adds its figures to the
// report; false, with the reason written, when it could not.
bool RunWithScreenReader(int argc, char** argv, const std::filesystem::path& dir, TRatioReporter& reporter) {
  const QString xvfb = QStandardPaths::findExecutable("Xvfb");
  const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
  if (xvfb.isEmpty() || daemon.isEmpty()) {
    std::fprintf(stderr, "no Xvfb or dbus-daemon: no figures with a screen reader\n");
    return false;
  }
  // The session bus and the accessibility bus it starts keep their sockets here, apart from
  // any session of the user.
  const std::filesystem::path runtime = dir / "runtime";
  std::error_code ec;
  std::filesystem::create_directories(runtime, ec);
  std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, ec);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("AT_SPI_BUS_ADDRESS");
  environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.string()));
  THelper display, session;
  const QString number =
      display.Start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"}, environment);
  if (number.isEmpty()) {
    std::fprintf(stderr, "Xvfb did not start: no figures with a screen reader\n");
    return false;
  }
  environment.insert("DISPLAY", ":" + number);
  const QString address = session.Start(daemon, {"--session", "--nofork", "--print-address=1"}, environment);
  if (address.isEmpty()) {
    std::fprintf(stderr, "dbus-daemon did not start: no figures with a screen reader\n");
    return false;
  }
  environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
  environment.insert("QT_QPA_PLATFORM", "xcb");
  // Qt asks whether a screen reader is on only when the accessibility bus appears; this
  // answers yes for the screen reader that is about to register.
  environment.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
  const std::filesystem::path figures = dir / "screen-reader-figures";
  environment.insert(ScreenReaderRun, QString::fromStdString(figures.string()));

  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    if (!QByteArray(argv[i]).startsWith("--benchmark_out")) arguments << QString::fromLocal8Bit(argv[i]);
  QProcess run;
  run.setProcessEnvironment(environment);
  run.setProcessChannelMode(QProcess::ForwardedChannels);
  std::printf("\n== the document window's keys on an X server, without and with a screen reader\n");
  std::fflush(stdout);
  run.start(QCoreApplication::applicationFilePath(), arguments);
  if (!run.waitForFinished(-1) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
    std::fprintf(stderr, "the run with a screen reader failed\n");
    return false;
  }
  std::ifstream in(figures);
  std::string name;
  bench::TTimes times;
  while (in >> name >> times.Cpu >> times.Real) reporter.Fastest[name] = times;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::TProgramFolder folder("editor");
  if (!folder.Make()) {
    std::fprintf(stderr, "cannot make a program folder from %s\n", ProgramDir().string().c_str());
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Dir.string()));
  QApplication app(argc, argv);
  if (!bench::InitializeInterleaved(argc, argv)) return 1;
  const QString screenReaderFigures = qEnvironmentVariable(ScreenReaderRun);
  if (!screenReaderFigures.isEmpty()) {
    TDocumentWindows windows;
    const int result = windows.Open(folder.Dir) ? TypeWithScreenReader(windows, screenReaderFigures) : 1;
    benchmark::Shutdown();
    return result;
  }

  const auto small = MakeEditor(10, false);
  const auto large = MakeEditor(10000, false);
  const auto smallWrapped = MakeEditor(10, true);
  const auto largeWrapped = MakeEditor(10000, true);
  {
    // What is measured must be typing that works.
    const std::string before = large->Line(5000);
    Press(*large, Qt::Key_X, QStringLiteral("x"));
    const bool typed = large->Line(5000) == before.substr(0, 20) + "x" + before.substr(20);
    Press(*large, Qt::Key_Backspace, QStringLiteral("\b"));
    if (!typed || large->Line(5000) != before) {
      std::fprintf(stderr, "typing into the control did not change its text as typed\n");
      return 1;
    }
  }
  benchmark::RegisterBenchmark("Type10Lines", [&](benchmark::State& s) { TypeAndErase(s, *small); })->Apply(Configure);
  benchmark::RegisterBenchmark("Type10000Lines", [&](benchmark::State& s) {
    TypeAndErase(s, *large);
  })->Apply(Configure);
  benchmark::RegisterBenchmark("Type10WrappedLines", [&](benchmark::State& s) {
    TypeAndErase(s, *smallWrapped);
  })->Apply(Configure);
  benchmark::RegisterBenchmark("Type10000WrappedLines", [&](benchmark::State& s) {
    TypeAndErase(s, *largeWrapped);
  })->Apply(Configure);

  const auto painted = MakeEditor(10000, false);
  benchmark::RegisterBenchmark("PaintPlain", [&](benchmark::State& state) {
    painted->OnGetLineAttr = nullptr;
    for (auto _ : state) painted->viewport()->repaint();
  })->Apply(Configure);
  benchmark::RegisterBenchmark("PaintColoured", [&](benchmark::State& state) {
    const int textFont = painted->FontIndex(QStringLiteral("DejaVu Sans"));
    painted->OnGetLineAttr = [&](int, std::string_view, std::vector<TCharAttr>& attrs) {
      for (std::size_t i = 0; i < attrs.size(); ++i) {
        // Runs of one to three characters, as marker colouring gives them.
        attrs[i].Foreground = (i / 3) % 2 ? QColor(Qt::darkBlue) : QColor(Qt::darkRed);
        attrs[i].Style = i % 7 == 0 ? fsBold : 0u;
        if (i % 11 == 0) attrs[i].Font = textFont;
      }
    };
    for (auto _ : state) painted->viewport()->repaint();
    painted->OnGetLineAttr = nullptr;
  })->Apply(Configure);

  TDocumentWindows windows;
  if (!windows.Open(folder.Dir)) return 1;
  windows.RegisterTyping({});
  const auto paintWindow = [&](benchmark::State& state, bool coloured) {
    Activate(windows.Frame, *windows.Large);
    TOrlimoEdit& editor = windows.Large->Editor();
    const auto colouring = editor.OnGetLineAttr;
    if (!coloured) editor.OnGetLineAttr = nullptr;
    for (auto _ : state) editor.viewport()->repaint();
    editor.OnGetLineAttr = colouring;
  };
  benchmark::RegisterBenchmark("WindowPaintPlain", [&](benchmark::State& s) { paintWindow(s, false); })
      ->Apply(Configure);
  benchmark::RegisterBenchmark("WindowPaintColoured", [&](benchmark::State& s) { paintWindow(s, true); })
      ->Apply(Configure);

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nFastest repetitions; the machine is shared, so CPU time is the steadier figure.\n");
  reporter.PrintRatio("a key in 10,000 lines / in 10 lines (aim: within 1.5)", "Type10000Lines", "Type10Lines");
  reporter.PrintRatio("the same with word wrap (aim: within 1.5)", "Type10000WrappedLines", "Type10WrappedLines");
  reporter.PrintRatio("painting coloured rows / plain rows", "PaintColoured", "PaintPlain");
  if (const bench::TTimes* typing = reporter.Find("Type10000Lines"))
    std::printf("one key in 10,000 lines = %.1f us (CPU time; real time %.1f us; aim: well under 16,000)\n",
                typing->Cpu / 2, typing->Real / 2);
  if (const bench::TTimes* paint = reporter.Find("PaintColoured"))
    std::printf("a full window of coloured rows = %.1f us (CPU time; real time %.1f us)\n", paint->Cpu, paint->Real);
  reporter.PrintRatio("document window: a key in 10,000 lines / in 10 lines (aim: within 1.5)", "WindowType10000Lines",
                      "WindowType10Lines");
  reporter.PrintRatio("document window: painting its coloured rows / plain rows", "WindowPaintColoured",
                      "WindowPaintPlain");
  if (const bench::TTimes* typing = reporter.Find("WindowType10000Lines"))
    std::printf(
        "document window: one key in 10,000 lines = %.1f us (CPU time; real time %.1f us; aim: well under 16,000, "
        "ideally under 1,000)\n",
        typing->Cpu / 2, typing->Real / 2);
  if (const bench::TTimes* paint = reporter.Find("WindowPaintColoured"))
    std::printf("document window: a full window of its coloured rows = %.1f us (CPU time; real time %.1f us)\n",
                paint->Cpu, paint->Real);

  // The run with a screen reader goes with the document window's keys.
  const bool keysRan = reporter.Find("WindowType10Lines") || reporter.Find("WindowType10000Lines");
  if (keysRan && RunWithScreenReader(argc, argv, folder.Dir, reporter)) {
    std::printf("\nOn an X server, without and with a screen reader listening:\n");
    reporter.PrintRatio("document window: a key in 10,000 lines / in 10 lines, without (aim: within 1.5)",
                        "WindowType10000LinesOnX", "WindowType10LinesOnX");
    reporter.PrintRatio("document window: a key in 10,000 lines / in 10 lines, with (aim: within 1.5)",
                        "WindowType10000LinesScreenReader", "WindowType10LinesScreenReader");
    reporter.PrintRatio("document window: a key in 10,000 lines with a screen reader / without",
                        "WindowType10000LinesScreenReader", "WindowType10000LinesOnX");
    for (const auto& [name, reader] : {std::pair{"WindowType10000LinesOnX", "without"},
                                       std::pair{"WindowType10000LinesScreenReader", "with"}})
      if (const bench::TTimes* typing = reporter.Find(name))
        std::printf("document window: one key in 10,000 lines, %s = %.1f us (CPU time; real time %.1f us; aim: "
                    "under 1,000)\n",
                    reader, typing->Cpu / 2, typing->Real / 2);
  }
  benchmark::Shutdown();
  return 0;
}

#include "EditorBench.moc"
