#pragma once
// What every benchmark here prints: the console table, then each figure as a ratio against a
// baseline measured in the same run. The machines are shared, and other users only ever add
// time, so each benchmark's fastest repetition is the figure, CPU time first.
#include <benchmark/benchmark.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace orlimo::bench {

// Per iteration, in the benchmark's time unit.
struct TTimes {
  double Cpu = 0;
  double Real = 0;
};

class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the figures often go to a log.
  TRatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_None) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const std::string& name = run.run_name.function_name;
      if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "min" : !Fastest.count(name))
        Fastest[name] = {run.GetAdjustedCPUTime(), run.GetAdjustedRealTime()};
    }
    ConsoleReporter::ReportRuns(runs);
  }

  // nullptr when the benchmark did not run (filtered out, or failed).
  const TTimes* Find(const std::string& name) const {
    const auto it = Fastest.find(name);
    if (it == Fastest.end() || it->second.Cpu <= 0 || it->second.Real <= 0) return nullptr;
    return &it->second;
  }

  // "label = ratio (CPU time; real time ratio)" when both benchmarks ran.
  void PrintRatio(const char* label, const std::string& measured,
                  const std::string& baseline) const {
    const TTimes* m = Find(measured);
    const TTimes* b = Find(baseline);
    if (m && b)
      std::printf("%s = %.2f (CPU time; real time %.2f)\n", label, m->Cpu / b->Cpu,
                  m->Real / b->Real);
  }

  std::map<std::string, TTimes> Fastest;
};

inline double Minimum(const std::vector<double>& values) {
  return *std::min_element(values.begin(), values.end());
}

// Alternating the repetitions of all benchmarks keeps a busy moment of the machine from
// falling on one of them only. Inserted before the caller's flags, so theirs still win.
inline void InterleaveRepetitions(std::vector<char*>& args) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
}

// Freed memory stays with the process. Otherwise whether the allocator happened to give pages
// back to the system between two repetitions, and the page faults of taking them again (dear
// on these virtual machines: they cost more than parsing the document), decide a figure
// more than the code measured does, and its baseline may pay them while it does not.
inline void KeepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the largest the allocator takes
#endif
}

// The start of a benchmark program whose repetitions interleave; false on arguments the
// library does not know (already reported).
inline bool InitializeInterleaved(int argc, char** argv) {
  KeepFreedMemory();
  std::vector<char*> args(argv, argv + argc);
  InterleaveRepetitions(args);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  return !benchmark::ReportUnrecognizedArguments(count, args.data());
}

}  // namespace orlimo::bench
