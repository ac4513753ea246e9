#include "FuzzSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "errors/Log.h"
#include "model/ElementDictionary.h"

namespace orlimo::fuzz {

void LoadDictionaryOnce() {
  static const bool loaded = [] {
    LoadElementDictionaryFile(ORLIMO_FUZZ_DICTIONARY, "en", "t");
    return true;
  }();
  (void)loaded;
  Check(TextOpenId() > 0, "the fuzz dictionary has a text element");
}

void SilenceLog() {
  static const bool silenced = [] {
    ResetAppLog("/dev/null");
    return true;
  }();
  (void)silenced;
}

std::filesystem::path ScratchFile(std::string_view name) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path folder = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  // Removed when the process ends.
  static struct TScratch {
    std::vector<fs::path> Files;
    ~TScratch() {
      std::error_code ignored;
      for (const fs::path& file : Files) fs::remove(file, ignored);
    }
  } scratch;
  scratch.Files.push_back(folder / ("orlimo-fuzz-" + std::to_string(getpid()) + "-" + std::string(name)));
  return scratch.Files.back();
}

void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "check failed: %s\n", what);
  std::abort();
}

void CheckLoadedDocument(const TOrlimoFormulaList& document) {
  bool inText = false;
  for (int i = 0; i < document.Count(); ++i) {
    const TOrlimoFormula& line = *document.Lines(i);
    Check(line.Count() <= 500, "a line holds at most 500 elements");
    Check(static_cast<int>(line.GetText(0).size()) == line.TextLength(), "TextLength is the length of the text");
    // Column look-ups walk the line, so long lines are sampled to keep runs fast.
    const int step = line.Count() <= 64 ? 1 : line.Count() / 16;
    int column = 0;
    for (int k = 0; k < line.Count(); ++k) {
      const TOrlimoElement* e = line.GetElement(k);
      if (k % step == 0 || k == line.Count() - 1) {
        Check(line.PosOfIndex(k) == column, "an element starts where the one before ends");
        for (size_t c = 0; c < e->Marker.size(); ++c)
          Check(line.ElementAtPos(column + static_cast<int>(c)) == e, "every column finds its element");
      }
      column += static_cast<int>(e->Marker.size());
      if (IsTextOpen(e)) {
        Check(!inText, "no section opens inside a section");
        inText = true;
      } else if (IsTextClose(e)) {
        Check(inText, "a section closes only when open");
        inText = false;
      } else {
        Check(IsTextChar(e) == inText, "prose characters stand inside sections, math outside");
      }
    }
  }
  Check(!inText, "every section is closed");
}

bool SameDocument(const TOrlimoFormulaList& a, const TOrlimoFormulaList& b) {
  if (a.Count() != b.Count()) return false;
  for (int i = 0; i < a.Count(); ++i) {
    const TOrlimoFormula& x = *a.Lines(i);
    const TOrlimoFormula& y = *b.Lines(i);
    if (x.Count() != y.Count()) return false;
    for (int k = 0; k < x.Count(); ++k) {
      const TOrlimoElement& e = *x.GetElement(k);
      const TOrlimoElement& f = *y.GetElement(k);
      if (e.Id != f.Id || e.Marker != f.Marker || e.TitleLevel != f.TitleLevel) return false;
    }
  }
  return true;
}

std::vector<std::pair<int32_t, std::string>> Content(const TOrlimoFormulaList& document) {
  std::vector<std::pair<int32_t, std::string>> content;
  for (int i = 0; i < document.Count(); ++i)
    for (const TOrlimoElement* e : document.Lines(i)->Elements())
      if (!IsTextSectionMarker(e) && e->Id != SpaceId) content.emplace_back(e->Id, e->Marker);
  return content;
}

void CheckSaveAndReload(const TOrlimoFormulaList& document, size_t cutSeed) {
  const std::string xml = document.SaveToString();
  TOrlimoFormulaList reloaded;
  reloaded.LoadFromString(xml);
  CheckLoadedDocument(reloaded);
  Check(SameDocument(document, reloaded), "a saved document loads as itself");
  Check(reloaded.SaveToString() == xml, "saving a reloaded document gives the same text");
  if (xml.empty()) return;

  const auto whole = Content(reloaded);
  TOrlimoFormulaList part;
  part.LoadFromString(std::string_view(xml).substr(0, cutSeed % xml.size()));
  CheckLoadedDocument(part);
  const auto content = Content(part);
  Check(content.size() <= whole.size() && std::equal(content.begin(), content.end(), whole.begin()),
        "a document cut short loads as what stood before the cut");
}

}  // namespace orlimo::fuzz
