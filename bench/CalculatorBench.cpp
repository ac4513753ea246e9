// The calculator on one long line with the shipped dictionary: parsing and evaluating a sum
// of 1,000 products of functions, against loading the same line from its document XML (the
// work a line costs anyway before anyone calculates it). Both figures are per line, so their
// ratio is also the ratio per element. Aim: evaluation no slower than loading.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "calc/CalculatorEngine.h"
#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"

namespace {

using namespace orlimo;
using orlimo::bench::TRatioReporter;

constexpr int Products = 1000;

// Element ids, so the line does not depend on how the code writes them.
constexpr int32_t Plus = 53, Times = 55, Round = 50, Sine = 144, Cosine = 145, Logarithm = 154;
constexpr int32_t CloseMarker = -2;

void AddNumber(TOrlimoFormula& line, const std::string& digits) {
  for (const char c : digits) line.AddChar(c, false);
}

// sin(12.5)·cos(3)·ln(7) + sin(13.5)·cos(4)·ln(8) + ...
std::unique_ptr<TOrlimoFormula> LongLine() {
  auto line = std::make_unique<TOrlimoFormula>();
  for (int i = 0; i < Products; ++i) {
    if (i > 0) line->AddElement(Plus);
    const int32_t functions[] = {Sine, Cosine, Logarithm};
    const std::string arguments[] = {std::to_string(12 + i % 50) + ".5", std::to_string(3 + i % 7),
                                     std::to_string(7 + i % 11)};
    for (int f = 0; f < 3; ++f) {
      if (f > 0) line->AddElement(Times);
      line->AddElement(functions[f]);
      line->AddElement(Round);
      AddNumber(*line, arguments[f]);
      line->AddElement(CloseMarker);
    }
  }
  return line;
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)
      ->MinTime(0.2)
      ->Repetitions(9)
      ->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::InitializeInterleaved(argc, argv)) return 1;

  const std::filesystem::path dictionary = ProgramFile("OrlimoCode.xml");
  LoadElementDictionaryFile(dictionary, "en", "en");
  if (ElementDictionary.IndexOfId(Sine) < 0 || ElementDictionary.IndexOfId(Round) < 0) {
    std::fprintf(stderr, "the shipped dictionary %s did not load\n", dictionary.string().c_str());
    return 1;
  }

  const std::unique_ptr<TOrlimoFormula> line = LongLine();
  TOrlimoFormulaList document;
  document.AddLine()->CopyFrom(*line, 0, TCopyMode::Copy);
  const std::string xml = document.SaveToString();

  // What is measured must be a calculation that works.
  TCalculatorEngine engine(TAngleKind::AK_Radians);
  {
    TOrlimoFormula copy;
    copy.CopyFrom(*line, 0, TCopyMode::Share);
    if (!engine.Calculate(&copy)) {
      std::fprintf(stderr, "the long line did not calculate\n");
      return 1;
    }
  }
  std::printf("Line: %d elements, %zu bytes of document XML, value %.6Lf\n", line->Count(), xml.size(),
              engine.Result());

  benchmark::RegisterBenchmark("LoadLine", [&](benchmark::State& state) {
    for (auto _ : state) {
      TOrlimoFormulaList loaded;
      loaded.LoadFromString(xml);
      benchmark::DoNotOptimize(loaded.Count());
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("ParseAndEvaluate", [&](benchmark::State& state) {
    for (auto _ : state) {
      TOrlimoFormula copy;
      copy.CopyFrom(*line, 0, TCopyMode::Share);
      benchmark::DoNotOptimize(engine.Calculate(&copy));
    }
  })->Apply(Configure);

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatio("parse and evaluate / load the line (aim: at most 1)", "ParseAndEvaluate", "LoadLine");
  benchmark::Shutdown();
  return 0;
}
