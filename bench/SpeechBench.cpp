// How soon a user hears a key: from the key reaching the document window to the first block of
// audio samples eSpeak NG renders for the window's echo of the inserted element ("plus"), in a
// 10-line and a 10,000-line document, against the same key with the echo turned off (the key
// alone). eSpeak NG renders into memory here, block by block as it would feed the sound card,
// so the figure is the program's and the synthesiser's share of the delay, without the sound
// device's buffer. The aim is under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>

#include "ProgramFolder.h"
#include "RatioReporter.h"
#include "SampleDocument.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "speech/EspeakTTS.h"

namespace {

using namespace orlimo;
using Clock = std::chrono::steady_clock;

constexpr double AimMilliseconds = 50;

void Send(QWidget& target, QEvent::Type type, Qt::Key key, const QString& text) {
  QKeyEvent event(type, key, Qt::NoModifier, text);
  QApplication::sendEvent(&target, &event);
}

// Times one key each iteration, by hand: from the key press to the first rendered block when
// the window speaks, else to the key's return. A Backspace after it, not timed, leaves the
// document as it was.
class TKeyTimer {
 public:
  explicit TKeyTimer(TEspeakTTS& engine) : Engine(engine) {
    Engine.SetSampleSink([this](const short*, int) {
      if (FirstSample) return;
      FirstSample = Clock::now();
      Engine.Speak("", 0);  // the rest of the text is not timed
    });
  }
  ~TKeyTimer() { Engine.SetSampleSink({}); }

  void Run(benchmark::State& state, TOrlimoMainForm& frame, TMDIChild& window, bool echo) {
    frame.Config().SpeechEchoElement = echo;
    window.Editor().setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
      FirstSample.reset();
      const Clock::time_point start = Clock::now();
      Send(window.Editor(), QEvent::KeyPress, Qt::Key_Plus, QStringLiteral("+"));
      const Clock::time_point end = FirstSample.value_or(Clock::now());
      state.SetIterationTime(std::chrono::duration<double>(end - start).count());
      if (echo && !FirstSample) state.SkipWithError("the window said nothing");
      Send(window.Editor(), QEvent::KeyRelease, Qt::Key_Plus, QStringLiteral("+"));
      Send(window.Editor(), QEvent::KeyPress, Qt::Key_Backspace, QStringLiteral("\b"));
      Send(window.Editor(), QEvent::KeyRelease, Qt::Key_Backspace, QStringLiteral("\b"));
      QApplication::processEvents();
    }
  }

 private:
  TEspeakTTS& Engine;
  std::optional<Clock::time_point> FirstSample;
};

TMDIChild* OpenDocument(TOrlimoMainForm& frame, const std::filesystem::path& dir, int lines) {
  const std::filesystem::path file = dir / ("lines-" + std::to_string(lines) + ".orlimo");
  if (!bench::Repeat(*bench::TypeLines(true), lines)->SaveToFile(file)) return nullptr;
  auto* window = dynamic_cast<TMDIChild*>(frame.CreateDocumentWindow(QString::fromStdString(file.string())));
  if (!window || window->Document().Count() != lines) return nullptr;
  window->SetCaret({lines / 2, 0});
  QApplication::processEvents();
  return window;
}

void Configure(benchmark::internal::Benchmark* b) {
  b->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);
  b->ComputeStatistics("min", bench::Minimum)->DisplayAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bench::TProgramFolder folder("speech");
  if (!folder.Make()) {
    std::fprintf(stderr, "cannot make a program folder from %s\n", ProgramDir().string().c_str());
    return 1;
  }
  std::ofstream(folder.Dir / "ORLIMO.CFG") << "[Orlimo]\nSpeechType=2\nSpeechLevel=0\nSpeechEchoElement=1\n";
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder.Dir.string()));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);

  TEspeakTTS engine(TEspeakTTS::TOutput::Memory);
  if (!engine.IsReady()) {
    std::fprintf(stderr, "eSpeak NG did not start\n");
    return 1;
  }
  SpeakTTS().ActiveEngine = &engine;
  int result = 1;
  {
    TOrlimoMainForm frame;
    InstallDocumentWindows(frame);
    frame.resize(1000, 800);
    frame.show();
    TMDIChild* small = OpenDocument(frame, folder.Dir, 10);
    TMDIChild* large = OpenDocument(frame, folder.Dir, 10000);
    if (small && large) {
      TKeyTimer timer(engine);
      for (const auto& [name, window] : {std::pair{"10Lines", small}, std::pair{"10000Lines", large}}) {
        TMDIChild* w = window;
        benchmark::RegisterBenchmark((std::string("KeyAlone") + name).c_str(), [&, w](benchmark::State& s) {
          frame.FindDocumentWindow(w->FileName());
          timer.Run(s, frame, *w, false);
        })->Apply(Configure);
        benchmark::RegisterBenchmark((std::string("KeyToFirstSample") + name).c_str(), [&, w](benchmark::State& s) {
          frame.FindDocumentWindow(w->FileName());
          timer.Run(s, frame, *w, true);
        })->Apply(Configure);
      }
      bench::TRatioReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      reporter.PrintRatio("key to first sample / key alone, 10 lines", "KeyToFirstSample10Lines", "KeyAlone10Lines");
      reporter.PrintRatio("key to first sample / key alone, 10,000 lines", "KeyToFirstSample10000Lines",
                          "KeyAlone10000Lines");
      for (const char* name : {"KeyToFirstSample10Lines", "KeyToFirstSample10000Lines"})
        if (const bench::TTimes* times = reporter.Find(name))
          std::printf("%s = %.1f ms (aim: under %.0f ms)%s\n", name, times->Real, AimMilliseconds,
                      times->Real < AimMilliseconds ? "" : "  MISSED");
      result = 0;
    } else {
      std::fprintf(stderr, "the document windows did not open their documents with the shipped dictionary\n");
    }
  }
  SpeakTTS().ActiveEngine = nullptr;
  benchmark::Shutdown();
  return result;
}
