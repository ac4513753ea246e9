// How long the voice lists take with as many voices as the system speech service offers with
// eSpeak NG behind it (13,000 in 130 languages, then eSpeak NG's own 130): opening the speech
// dialog (the whole list read, the stored voice shown with its language) and making the Voice
// menu (a submenu per language) and opening one language, against reading every voice's name
// and language from the speech front end alone. The aim is under 100 ms for each, so that the
// window never seems to stop.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMenu>
#include <cstdio>
#include <string>

#include "RatioReporter.h"
#include "app/FormSpeech.h"
#include "app/SpeakersMenu.h"
#include "config/OrlimoConfig.h"
#include "menus/XMLMenuItem.h"
#include "support/FakeEngines.h"

namespace {

using namespace orlimo;

constexpr double AimMilliseconds = 100;

void ReadVoices(benchmark::State& state) {
  for (auto _ : state) {
    size_t characters = 0;
    for (int n = 1;; ++n) {
      const std::string name = SpeakTTS().VoiceName(n);
      if (name.empty()) break;
      characters += name.size() + SpeakTTS().VoiceLanguage(n).size();
    }
    benchmark::DoNotOptimize(characters);
  }
}

// A new dialog each time: an open dialog reads the list only once.
void OpenDialog(benchmark::State& state) {
  TOrlimoConfig settings;
  settings.SpeechType = 2;
  settings.SpeechVoice = 6500;
  for (auto _ : state) {
    TFormSpeech dialog(settings);
    dialog.show();
    if (dialog.VoiceCount() == 0) state.SkipWithError("the dialog shows no voices");
    state.PauseTiming();
    dialog.hide();
    state.ResumeTiming();
  }
}

void MakeMenu(benchmark::State& state) {
  QMenu bar;
  for (auto _ : state) {
    auto* item = new TXMLMenuItem(&bar);
    PlaceMenuItem(item);
    auto* speakers = new TSpeakersMenu(*item, [](QObject*) {});
    speakers->Load();
    const QList<TXMLMenuItem*> languages = item->Items();
    if (languages.size() < 2) state.SkipWithError("the menu has no languages");
    emit languages.back()->menu()->aboutToShow();
    state.PauseTiming();
    delete item;
    QApplication::processEvents();
    state.ResumeTiming();
  }
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(5);
  b->ComputeStatistics("min", bench::Minimum)->DisplayAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (!bench::InitializeInterleaved(argc, argv)) return 1;
  test::TProgramEngines engines(13000, 130);
  for (int i = 0; i < 13000; ++i) engines.First->Languages.push_back("language " + std::to_string(i / 100));
  for (int i = 0; i < 130; ++i) engines.Second->Languages.push_back("code " + std::to_string(i));

  benchmark::RegisterBenchmark("ReadVoices", ReadVoices)->Apply(Configure);
  benchmark::RegisterBenchmark("OpenDialog", OpenDialog)->Apply(Configure);
  benchmark::RegisterBenchmark("MakeMenu", MakeMenu)->Apply(Configure);
  bench::TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("speech dialog opened / voices read", "OpenDialog", "ReadVoices");
  reporter.PrintRatio("voice menu made and one language opened / voices read", "MakeMenu", "ReadVoices");
  for (const char* name : {"OpenDialog", "MakeMenu"})
    if (const bench::TTimes* times = reporter.Find(name))
      std::printf("%s = %.1f ms (aim: under %.0f ms)%s\n", name, times->Real, AimMilliseconds,
                  times->Real < AimMilliseconds ? "" : "  MISSED");
  benchmark::Shutdown();
  return 0;
}
