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
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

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

// A program folder of its own for the main window: the shipped dictionary and language files
// copied from the benchmark's program folder, and the settings store beside them, so that
// nothing the window reads or writes is the user's.
struct TProgramFolder {
  std::filesystem::path Dir;
  bool Make() {
    const std::filesystem::path shipped = ProgramDir();
    Dir = std::filesystem::temp_directory_path() / ("orlimo-bench-editor-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(Dir, ec);
    std::filesystem::copy(ProgramFile("OrlimoCode.xml"), Dir / "OrlimoCode.xml", ec);
    if (ec) return false;
    std::filesystem::copy(shipped / "LANG", Dir / "LANG", std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    SetProgramDir(Dir);
    ResetAppLog(Dir / "Orlimo.Log");
    return true;
  }
  ~TProgramFolder() {
    ResetAppLog();
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
};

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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TProgramFolder folder;
  if (!folder.Make()) {
    std::fprintf(stderr, "cannot make a program folder from %s\n", ProgramDir().string().c_str());
    return 1;
  }
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Dir.string()));
  QApplication app(argc, argv);
  if (!bench::InitializeInterleaved(argc, argv)) return 1;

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

  TOrlimoMainForm frame;
  InstallDocumentWindows(frame);
  frame.resize(1000, 800);
  frame.show();
  TMDIChild* const smallWindow = OpenDocumentWindow(frame, folder.Dir, 10);
  TMDIChild* const largeWindow = OpenDocumentWindow(frame, folder.Dir, 10000);
  if (!smallWindow || !largeWindow) {
    std::fprintf(stderr, "the document windows did not open their documents with the shipped dictionary\n");
    return 1;
  }
  // What is measured must be typing that works.
  if (!TypingWorks(frame, *smallWindow) || !TypingWorks(frame, *largeWindow)) {
    std::fprintf(stderr, "typing into the document window did not change its document as typed\n");
    return 1;
  }
  benchmark::RegisterBenchmark("WindowType10Lines", [&](benchmark::State& s) {
    TypeAndEraseInWindow(s, frame, *smallWindow);
  })->Apply(Configure);
  benchmark::RegisterBenchmark("WindowType10000Lines", [&](benchmark::State& s) {
    TypeAndEraseInWindow(s, frame, *largeWindow);
  })->Apply(Configure);
  const auto paintWindow = [&](benchmark::State& state, bool coloured) {
    Activate(frame, *largeWindow);
    TOrlimoEdit& editor = largeWindow->Editor();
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
  benchmark::Shutdown();
  return 0;
}
