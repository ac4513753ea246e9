// The editor control on the offscreen platform, each figure against a baseline measured in the
// same run:
//   - one typed character (the key event, the edit, and the repaint of its row), then a
//     Backspace, in the middle of a 10,000-line text, against the same in a 10-line text;
//     once without and once with word wrap (rows broken at 38 columns);
//   - painting a full window of rows whose every character the owner colours, against
//     painting the same rows plain.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <cstdio>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "platform/EditorControl.h"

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

void TypeAndErase(benchmark::State& state, TEditorControl& editor) {
  for (auto _ : state) {
    Press(editor, Qt::Key_X, QStringLiteral("x"));
    Press(editor, Qt::Key_Backspace, QStringLiteral("\b"));
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->MinTime(0.2)->Repetitions(7)->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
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
  benchmark::Shutdown();
  return 0;
}
