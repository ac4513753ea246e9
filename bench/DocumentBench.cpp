// Documents with the shipped dictionary (code "en"), each figure against a baseline measured
// in the same run:
//   - loading and saving a 2 MB document file, against pugixml parsing and printing the same
//     XML (the same indentation);
//   - CompleteAll over 10,000 lines typed without completion, against copying the same lines
//     (the element copies a completed document costs anyway);
//   - typing 100,000 characters one by one at the end of a 10,000-line document (an editing
//     session: InsertAt, CompleteAt, the undo record, the caret after the typed marker),
//     against appending the same bytes to a std::string per line; also the cost of one typed
//     character.
// The lines mix math, multi-character markers, structures and text sections.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "RatioReporter.h"
#include "SampleDocument.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"

namespace {

using namespace orlimo;
using namespace orlimo::bench;

constexpr size_t DocumentBytes = 2u << 20;
constexpr int LongDocumentLines = 10000;
constexpr int TypedCharacters = 100000;

// The keys typed at the end of the long document: the lines again, each on a new line, up to
// TypedCharacters characters (the arrow key is no character and is not counted).
std::string TypedText() {
  std::string keys;
  int characters = 0;
  for (size_t i = 0; characters < TypedCharacters; ++i) {
    keys += '\n';
    ++characters;
    for (const char* c = TypedLines[i % std::size(TypedLines)]; *c && characters < TypedCharacters;
         ++c) {
      keys += *c;
      if (*c != RightKey) ++characters;
    }
  }
  return keys;
}

TTextPos EndOf(const TOrlimoFormulaList& document) {
  return {document.Count() - 1, document.Lines(document.Count() - 1)->TextLength()};
}

int ElementCount(const TOrlimoFormulaList& document) {
  int count = 0;
  for (int i = 0; i < document.Count(); ++i) count += document.Lines(i)->Count();
  return count;
}

// Whether count lines of the document from first have the ids of the pattern's lines in turn.
bool SameIds(const TOrlimoFormulaList& document, int first, const TOrlimoFormulaList& pattern,
             int count) {
  if (document.Count() < first + count) return false;
  for (int i = 0; i < count; ++i) {
    const TOrlimoFormula& line = *document.Lines(first + i);
    const TOrlimoFormula& expected = *pattern.Lines(i % pattern.Count());
    if (line.Count() != expected.Count()) return false;
    for (int j = 0; j < line.Count(); ++j)
      if (line[j]->Id != expected[j]->Id) return false;
  }
  return true;
}

void Configure(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->MinTime(0.2)
      ->Repetitions(9)
      ->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

// Typing takes a second or so a round: fewer, single-iteration rounds.
void ConfigureTyping(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(5)
      ->ComputeStatistics("min", bench::Minimum);
  b->DisplayAggregatesOnly();
}

struct TFiles {
  std::filesystem::path Document;  // the generated document
  std::filesystem::path Printed;   // pugixml's copy
  std::filesystem::path Saved;     // the model's copy
  ~TFiles() {
    std::error_code ec;
    for (const auto& file : {Document, Printed, Saved}) std::filesystem::remove(file, ec);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (!bench::InitializeInterleaved(argc, argv)) return 1;

  const std::filesystem::path dictionary = ProgramFile("OrlimoCode.xml");
  LoadElementDictionaryFile(dictionary, "en", "en");
  if (WritingElements.empty() || TextOpenId() <= 0) {
    std::fprintf(stderr, "the shipped dictionary %s did not load\n", dictionary.string().c_str());
    return 1;
  }

  // (a) A document file of 2 MB.
  const std::unique_ptr<TOrlimoFormulaList> completed = TypeLines(true);
  const size_t patternBytes = completed->SaveToString().size();
  const int documentLines =
      static_cast<int>((DocumentBytes / patternBytes + 1) * completed->Count());
  const std::string tag = std::to_string(::getpid());
  const std::filesystem::path temp = std::filesystem::temp_directory_path();
  TFiles files{temp / ("orlimo-bench-document-" + tag + ".orlimo"),
               temp / ("orlimo-bench-printed-" + tag + ".orlimo"),
               temp / ("orlimo-bench-saved-" + tag + ".orlimo")};
  {
    const std::unique_ptr<TOrlimoFormulaList> document = Repeat(*completed, documentLines);
    if (!document->SaveToFile(files.Document)) {
      std::fprintf(stderr, "cannot write %s\n", files.Document.string().c_str());
      return 1;
    }
  }
  TOrlimoFormulaList loaded;
  loaded.LoadFromFile(files.Document);
  std::printf("Document file: %ju KB, %d lines, %d elements\n",
              static_cast<uintmax_t>(std::filesystem::file_size(files.Document) / 1024),
              loaded.Count(), ElementCount(loaded));
  if (!SameIds(loaded, 0, *completed, documentLines)) {
    std::fprintf(stderr, "the document file did not read back as written\n");
    return 1;
  }
  pugi::xml_document parsed;
  parsed.load_file(files.Document.c_str());

  const std::string documentPath = files.Document.string();
  benchmark::RegisterBenchmark("BareParse", [&](benchmark::State& state) {
    for (auto _ : state) {
      pugi::xml_document xml;
      benchmark::DoNotOptimize(xml.load_file(documentPath.c_str()));
    }
  })->Apply(Configure);
  // Loading fills a new document; closing it (freeing its elements) is measured apart.
  benchmark::RegisterBenchmark("DocumentLoad", [&](benchmark::State& state) {
    for (auto _ : state) {
      auto document = std::make_unique<TOrlimoFormulaList>();
      benchmark::DoNotOptimize(document->LoadFromFile(files.Document));
      state.PauseTiming();
      document.reset();
      state.ResumeTiming();
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("DocumentClose", [&](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      auto document = std::make_unique<TOrlimoFormulaList>();
      document->LoadFromFile(files.Document);
      state.ResumeTiming();
      document.reset();
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("BarePrint", [&](benchmark::State& state) {
    for (auto _ : state)
      benchmark::DoNotOptimize(
          parsed.save_file(files.Printed.c_str(), "\t", pugi::format_indent, pugi::encoding_utf8));
  })->Apply(Configure);
  benchmark::RegisterBenchmark("DocumentSave", [&](benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(loaded.SaveToFile(files.Saved));
  })->Apply(Configure);

  // (b) 10,000 lines as typed without completion.
  const std::unique_ptr<TOrlimoFormulaList> uncompleted =
      Repeat(*TypeLines(false), LongDocumentLines);
  benchmark::RegisterBenchmark("CopyLines", [&](benchmark::State& state) {
    for (auto _ : state) {
      auto copy = Repeat(*uncompleted, LongDocumentLines);
      state.PauseTiming();  // freeing the copy is no part of making it
      copy.reset();
      state.ResumeTiming();
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("CompleteAll", [&](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      auto copy = Repeat(*uncompleted, LongDocumentLines);
      state.ResumeTiming();
      for (int i = 0; i < copy->Count(); ++i) CompleteAll(*copy->Lines(i));
      state.PauseTiming();
      copy.reset();
      state.ResumeTiming();
    }
  })->Apply(Configure);

  // (c) 100,000 characters typed at the end of 10,000 lines.
  const std::unique_ptr<TOrlimoFormulaList> longDocument = Repeat(*completed, LongDocumentLines);
  const std::string keys = TypedText();
  {
    // What is measured must be typing that works: the typed lines come out as the pattern.
    TEditSession session;
    session.Assign(*longDocument);
    session.SetCaret(EndOf(session.Document()));
    for (const char key : keys) TypeKey(session, key);
    const TOrlimoFormulaList* document = &session.Document();
    const int typedLines = document->Count() - LongDocumentLines;
    // The last line may be cut short.
    if (typedLines < 2 || !SameIds(*document, LongDocumentLines, *completed, typedLines - 1)) {
      std::fprintf(stderr, "typing did not give the typed lines\n");
      return 1;
    }
  }
  std::vector<std::string> longText;
  for (int i = 0; i < longDocument->Count(); ++i)
    longText.push_back(longDocument->Lines(i)->GetText(0));
  benchmark::RegisterBenchmark("AppendBytes", [&](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      std::vector<std::string> lines = longText;
      state.ResumeTiming();
      for (const char key : keys) {
        if (key == '\n')
          lines.emplace_back();
        else if (key != RightKey)
          lines.back() += key;
      }
      benchmark::DoNotOptimize(lines.back().data());
      state.PauseTiming();
      lines.clear();
      state.ResumeTiming();
    }
  })->Apply(Configure);
  benchmark::RegisterBenchmark("TypeCharacters", [&](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      auto session = std::make_unique<TEditSession>();
      session->Assign(*longDocument);
      session->SetCaret(EndOf(session->Document()));
      state.ResumeTiming();
      for (const char key : keys) TypeKey(*session, key);
      state.PauseTiming();
      session.reset();
      state.ResumeTiming();
    }
  })->Apply(ConfigureTyping);

  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf(
      "\nFastest repetitions; the machine is shared, so CPU time is the steadier figure.\n");
  reporter.PrintRatio("document load / bare parse (aim: within 3)", "DocumentLoad", "BareParse");
  const bench::TTimes* parse = reporter.Find("BareParse");
  const bench::TTimes* load = reporter.Find("DocumentLoad");
  const bench::TTimes* close = reporter.Find("DocumentClose");
  const bench::TTimes* print = reporter.Find("BarePrint");
  const bench::TTimes* save = reporter.Find("DocumentSave");
  if (parse && load && close)
    std::printf("document load and close / bare parse = %.2f (CPU time; real time %.2f)\n",
                (load->Cpu + close->Cpu) / parse->Cpu, (load->Real + close->Real) / parse->Real);
  reporter.PrintRatio("document save / bare print", "DocumentSave", "BarePrint");
  if (parse && load && print && save)
    std::printf("load and save / parse and print = %.2f (CPU time; real time %.2f)\n",
                (load->Cpu + save->Cpu) / (parse->Cpu + print->Cpu),
                (load->Real + save->Real) / (parse->Real + print->Real));
  reporter.PrintRatio("CompleteAll over 10,000 lines / copying them", "CompleteAll", "CopyLines");
  reporter.PrintRatio("typing / appending the bytes to strings", "TypeCharacters", "AppendBytes");
  if (const bench::TTimes* typing = reporter.Find("TypeCharacters"))
    std::printf("one typed character = %.2f us (CPU time; real time %.2f us; aim: well under 50)\n",
                typing->Cpu * 1000 / TypedCharacters, typing->Real * 1000 / TypedCharacters);

  benchmark::Shutdown();
  ClearElementDictionary();
  return 0;
}
