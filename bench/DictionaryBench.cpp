// Loading the element dictionary against parsing the same file with pugixml alone.
// The file is made here: several thousand elements of every structure type, markers of one
// to three characters, two languages and two codes, of which one each is applied.
// Run with --structures=all-types to give the four structure types equal shares instead of
// the mix of a real code, for the heaviest case.
#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "RatioReporter.h"
#include "model/ElementDictionary.h"

namespace {

using namespace orlimo;

constexpr int ElementCount = 6000;
constexpr int GroupCount = 24;
constexpr int StructureCount = 8;  // structures 1-4 and 5-8 both have the types 1-4
bool EqualTypeShares = false;

// Structure type of element n (0 single marker ... 3 four markers). A real code is mostly
// single symbols: 65 % type 0, 20 % type 1, 10 % type 2, 5 % type 3.
int TypeOf(int n) {
  if (EqualTypeShares) return n % 4;
  const int r = n % 20;
  return r < 13 ? 0 : r < 17 ? 1 : r < 19 ? 2 : 3;
}
int StructureOf(int n) { return TypeOf(n) + 1 + (n % 2) * 4; }

// A marker of one to three characters from the element's number: distinct for most elements,
// shared by a few, as in a real code.
std::string CharCodes(int n, int salt) {
  constexpr int Base = 90;
  const int value = n * 7 + salt;
  std::string list = std::to_string(33 + value % Base);
  if (value >= Base) list.append(",").append(std::to_string(161 + (value / Base) % Base));
  if (n % 3 == 0) list.append(",").append(std::to_string(40 + n % 50));
  return list;
}

void WriteLanguage(std::ofstream& out, const char* id, const char* word) {
  out << "  <lang id=\"" << id << "\">\n    <groups>\n";
  for (int g = 1; g <= GroupCount; ++g) out << "      <group id=\"" << g << "\" name=\" " << word << " group " << g << " \"/>\n";
  out << "    </groups>\n    <elements>\n";
  for (int n = 1; n <= ElementCount; ++n) {
    const int type = TypeOf(n);
    out << "      <element id=\"" << n << "\" name=\" " << word << " " << n << " \"";
    if (n % 2 == 0) out << " open=\"" << word << " begin " << n << "\" openb=\"b" << n << "\"";
    if (type >= 1 && n % 3 == 0) out << " close=\"" << word << " end " << n << "\" closeb=\"e" << n << "\"";
    if (type >= 2 && n % 5 == 0) out << " sep=\"" << word << " then " << n << "\"";
    if (type >= 3 && n % 4 == 0) out << " sep2=\"" << word << " and " << n << "\" sep2b=\"a" << n << "\"";
    out << "/>\n";
  }
  out << "    </elements>\n  </lang>\n";
}

void WriteCode(std::ofstream& out, const char* id, int salt) {
  out << "  <code id=\"" << id << "\">\n    <tags>\n";
  for (int t = 1; t <= 5; ++t) out << "      <tag id=\"" << t << "\" value=\"" << 200 + t + salt << "\"/>\n";
  out << "    </tags>\n    <elements>\n";
  for (int n = 1; n <= ElementCount; ++n) {
    const int type = TypeOf(n);
    out << "      <element id=\"" << n << "\" open=\"" << CharCodes(n, salt) << "\"";
    if (n % 13 == 0) out << " text=\"t\xC3\xA9x\"";
    if (type >= 1) out << " close=\"" << CharCodes(n, salt + 3) << "\"";
    if (type >= 2) out << " sep=\"" << 33 + (n + salt) % 90 << "\"";
    if (type >= 3) out << " sep2=\"" << 161 + (n + salt) % 90 << "\"";
    out << "/>\n";
  }
  out << "    </elements>\n  </code>\n";
}

void WriteDictionary(const std::filesystem::path& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orlimocode>\n  <groups>\n";
  for (int g = 1; g <= GroupCount; ++g) out << "    <group id=\"" << g << "\" name=\"group " << g << "\"/>\n";
  out << "  </groups>\n  <structures>\n";
  for (int s = 1; s <= StructureCount; ++s)
    out << "    <structure id=\"" << s << "\" type=\"" << (s - 1) % 4 + 1 << "\"/>\n";
  out << "  </structures>\n  <tags>\n";
  const char* tagNames[] = {"not", "grk", "set", "gen", "sta", "misc"};
  for (int t = 0; t < 6; ++t) out << "    <tag id=\"" << t + 1 << "\" name=\"" << tagNames[t] << "\"/>\n";
  out << "  </tags>\n  <elements>\n";
  for (int n = 1; n <= ElementCount; ++n) {
    out << "    <element id=\"" << n << "\" name=\"element " << n << "\"><structure>" << StructureOf(n)
        << "</structure><group>" << n % GroupCount + 1 << "</group>";
    if (n % 7 == 0) out << "<tag>2</tag>";
    if (n % 11 == 0) out << "<tag>1</tag><tag>5</tag>";
    if (n % 13 == 0) out << "<textual/>";
    if (n % 17 == 0) out << "<sepnr/>";
    if (n % 19 == 0) out << "<closenr/>";
    out << "</element>\n";
  }
  out << "  </elements>\n";
  WriteLanguage(out, "de", "Gr\xC3\xB6\xC3\x9F" "e");
  WriteLanguage(out, "en", "item");
  WriteCode(out, "de", 1);
  WriteCode(out, "en", 0);
  out << "</orlimocode>\n";
}

// CPU times of one benchmark: the fastest repetition and the median one.
struct TTimes {
  double Fastest = 0;
  double Median = 0;
};

// Keeps the console output and notes each benchmark's times. On a shared machine the other
// users only ever add time, so the fastest repetition is the figure least disturbed by
// them; the median is given beside it.
class TRatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Aggregate) continue;
      TTimes& times = Times[run.run_name.function_name];
      if (run.aggregate_name == "min") times.Fastest = run.GetAdjustedCPUTime();
      if (run.aggregate_name == "median") times.Median = run.GetAdjustedCPUTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, TTimes> Times;
};

double Minimum(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(15)->ComputeStatistics("min", Minimum);
  b->DisplayAggregatesOnly();
}

}  // namespace

int main(int argc, char** argv) {
  // The machines are shared: alternate the repetitions of the two so that a busy moment
  // does not fall on one of them only (a flag given on the command line still wins).
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--structures=all-types")
      EqualTypeShares = true;
    else
      args.push_back(argv[i]);
  }
  orlimo::bench::KeepFreedMemory();
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());

  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("orlimo-bench-dictionary-" + std::to_string(::getpid()) + ".xml");
  WriteDictionary(file);
  LoadElementDictionaryFile(file, "en", "en");
  std::printf("Dictionary file: %ju KB, %d entries, %d in the marker index, %zu writing elements\n",
              static_cast<uintmax_t>(std::filesystem::file_size(file) / 1024), ElementDictionary.Count(),
              MarkerIndex.Count(), WritingElements.size());
  if (MarkerIndex.Empty() || WritingElements.empty()) {
    std::fprintf(stderr, "the generated dictionary did not load completely\n");
    std::filesystem::remove(file);
    return 1;
  }

  const std::string path = file.string();
  benchmark::RegisterBenchmark("BareParse", [&path](benchmark::State& state) {
    for (auto _ : state) {
      pugi::xml_document doc;
      benchmark::DoNotOptimize(doc.load_file(path.c_str()));
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("DictionaryLoad", [&file](benchmark::State& state) {
    for (auto _ : state) {
      // The program loads into an empty dictionary once; emptying the previous round's
      // dictionary is not part of that.
      state.PauseTiming();
      ClearElementDictionary();
      state.ResumeTiming();
      LoadElementDictionaryFile(file, "en", "en");
      benchmark::DoNotOptimize(ElementDictionary.Count());
    }
  })->Apply(Configure);

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto parse = reporter.Times.find("BareParse");
  const auto load = reporter.Times.find("DictionaryLoad");
  if (parse != reporter.Times.end() && load != reporter.Times.end() && parse->second.Fastest > 0 &&
      parse->second.Median > 0) {
    std::printf("dictionary load / bare parse = %.2f (CPU time, fastest repetitions; medians %.2f)\n",
                load->second.Fastest / parse->second.Fastest, load->second.Median / parse->second.Median);
  }

  benchmark::Shutdown();
  ClearElementDictionary();
  std::filesystem::remove(file);
  return 0;
}
