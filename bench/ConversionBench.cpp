// The conversion to presentation MathML of a 10,000-line document (the lines the benchmarks
// type: mathematics, structures and prose), run by the program's Python modules through the
// embedded interpreter as the editor runs it, against the bare load of the same document
// file by those modules (what every conversion reads first) and by the editor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "RatioReporter.h"
#include "SampleDocument.h"
#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"
#include "python/Conversions.h"

namespace {

using namespace orlimo;

constexpr int DocumentLines = 10000;
constexpr const char* Sender = "bench";

// A few seconds a round: single-iteration rounds.
void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

bool StartConversions(TPythonHost& host) {
  host.LoadInterpreter(ProgramFile("Python\\Dll\\python.marker"));
  if (host.NotInitialized()) return false;
  if (!host.AddSearchPaths({ProgramFile("MathMl\\"), ProgramFile("MathMl\\orlimoutilities\\"),
                            ProgramFile("MathMl\\utilities\\")}))
    return false;
  return host.ExecCode(Sender, ConversionStartupText(ProgramDir() / "orlimocode.xml")) && !host.LastCallFailed() &&
         host.ExecCode(Sender, "import orlimo2mathml") && !host.LastCallFailed();
}

}  // namespace

int main(int argc, char** argv) {
  if (!bench::InitializeInterleaved(argc, argv)) return 1;
  LoadElementDictionaryFile(ProgramFile("OrlimoCode.xml"), "en", "en");
  TPythonHost host;
  host.SetOnPythonError([](std::string_view, const TPythonError& error) {
    std::fprintf(stderr, "python: %s: %s\n", error.TypeName.c_str(), error.Message.c_str());
  });
  if (!StartConversions(host)) {
    std::fprintf(stderr, "the conversion modules of %s did not start\n", ProgramDir().string().c_str());
    return 1;
  }

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("orlimo-bench-conversion-" + std::to_string(::getpid()) + ".orlimo");
  if (!bench::Repeat(*bench::TypeLines(true), DocumentLines)->SaveToFile(file)) {
    std::fprintf(stderr, "cannot write %s\n", file.string().c_str());
    return 1;
  }
  TConversionRunner runner(host, Sender);
  const std::optional<std::string> sample = runner.Mathml(file, true);
  if (!sample || sample->empty()) {
    std::fprintf(stderr, "the document gave no MathML\n");
    return 1;
  }
  std::printf("Document: %d lines, %ju KB; its presentation MathML: %zu KB\n", DocumentLines,
              static_cast<uintmax_t>(std::filesystem::file_size(file) / 1024), sample->size() / 1024);

  const std::string literal = "\"" + PythonPathText(file) + "\"";
  benchmark::RegisterBenchmark("PresentationMathml", [&](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(runner.Mathml(file, true));
  })->Apply(Configure);
  benchmark::RegisterBenchmark("PythonLoad", [&](benchmark::State& state) {
    for (auto _ : state)
      benchmark::DoNotOptimize(host.EvalCode(Sender, "orlimo2mathml.orlimodoc.load(" + literal + ") is None"));
  })->Apply(Configure);
  benchmark::RegisterBenchmark("EditorLoad", [&](benchmark::State& state) {
    for (auto _ : state) {
      TOrlimoFormulaList document;
      benchmark::DoNotOptimize(document.LoadFromFile(file));
    }
  })->Apply(Configure);

  bench::TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nFastest repetitions; the machine is shared, so CPU time is the steadier figure.\n");
  reporter.PrintRatio("presentation MathML / bare load by the modules", "PresentationMathml", "PythonLoad");
  reporter.PrintRatio("presentation MathML / bare load by the editor", "PresentationMathml", "EditorLoad");

  benchmark::Shutdown();
  std::error_code error;
  std::filesystem::remove(file, error);
  ClearElementDictionary();
  return 0;
}
