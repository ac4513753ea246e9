#include "model/Completion.h"

#include <algorithm>
#include <array>
#include <vector>

namespace orlimo {
namespace {

// The writing elements grouped by the first byte of their marker, each group in list order
// (longest marker first, then the higher id). A match at a position then tries only the
// markers that can start there, and the first that fits is the one the list order prefers.
class TMarkerFinder {
 public:
  // Brought up to date with the dictionary, which may have been reloaded since the last call.
  void Refresh() {
    const uint64_t generation = DictionaryGeneration();
    if (generation == Generation && !Items.empty()) return;
    Generation = generation;
    std::array<int, 257> first{};
    for (const TR_OrlimoWritingElements& item : WritingElements)
      if (!item.Marker.empty()) ++first[ByteOf(item.Marker[0]) + 1];
    for (size_t b = 0; b < 256; ++b) first[b + 1] += first[b];
    First = first;
    Items.resize(static_cast<size_t>(first[256]));
    for (const TR_OrlimoWritingElements& item : WritingElements)
      if (!item.Marker.empty()) Items[static_cast<size_t>(first[ByteOf(item.Marker[0])]++)] = &item;
    if (Chars != MarkerChars.Chars()) {
      Chars = MarkerChars.Chars();
      for (size_t b = 0; b < 256; ++b) MarkerChar[b] = MarkerChars.Contains(static_cast<char>(b));
    }
  }

  // The first item in list order whose marker occurs in text at pos.
  const TR_OrlimoWritingElements* MatchAt(std::string_view text, size_t pos) const {
    const size_t b = ByteOf(text[pos]);
    for (int k = First[b]; k < First[b + 1]; ++k) {
      const TR_OrlimoWritingElements* item = Items[static_cast<size_t>(k)];
      if (text.compare(pos, item->Marker.size(), item->Marker) == 0) return item;
    }
    return nullptr;
  }

  bool IsWritingMarker(std::string_view marker) const {
    if (marker.empty()) return false;
    const size_t b = ByteOf(marker[0]);
    for (int k = First[b]; k < First[b + 1]; ++k)
      if (Items[static_cast<size_t>(k)]->Marker == marker) return true;
    return false;
  }

  // Membership in MarkerChars, without regard to letter case.
  bool IsMarkerChar(char c) const { return MarkerChar[ByteOf(c)]; }

 private:
  static size_t ByteOf(char c) { return static_cast<unsigned char>(c); }

  uint64_t Generation = 0;
  std::array<int, 257> First{};
  std::vector<const TR_OrlimoWritingElements*> Items;
  std::string Chars;
  std::array<bool, 256> MarkerChar{};
};

// Completion runs after every typed character: the finder keeps its memory between calls.
const TMarkerFinder& CurrentFinder() {
  thread_local TMarkerFinder finder;
  finder.Refresh();
  return finder;
}

// The chain of non-overlapping matches in a text, from its start: each step takes the
// earliest occurrence of any marker in what is left and goes on after its end.
class TMatchScanner {
 public:
  TMatchScanner(const TMarkerFinder& finder, std::string_view text) : Finder(finder), Text(text) {}

  std::optional<TMarkerMatch> Next() {
    for (; Pos < Text.size(); ++Pos) {
      if (const TR_OrlimoWritingElements* item = Finder.MatchAt(Text, Pos)) {
        TMarkerMatch match{item, static_cast<int>(Pos)};
        Pos += item->Marker.size();
        return match;
      }
    }
    return std::nullopt;
  }

 private:
  const TMarkerFinder& Finder;
  std::string_view Text;
  size_t Pos = 0;
};

// A single marker that may be part of a longer one, or a whole multi-character marker that
// may grow into a longer one. Text characters never are: prose must stay as typed.
bool IsComposable(const TOrlimoElement* e, const TMarkerFinder& finder) {
  if (!e || e->MarkerKind != mkOnly || e->Id == TextCharId) return false;
  if (e->Marker.size() == 1) return finder.IsMarkerChar(e->Marker[0]);
  return finder.IsWritingMarker(e->Marker);
}

TCompletionRun RunAt(const TOrlimoFormula& line, int index, const TMarkerFinder& finder) {
  TCompletionRun run;
  const std::vector<TOrlimoElement*>& items = line.Elements();
  const int count = line.Count();
  if (index < 0 || index >= count) {
    run.Start = run.End = std::clamp(index, 0, count);
    return run;
  }
  const auto composable = [&](int i) { return IsComposable(items[static_cast<size_t>(i)], finder); };
  int start = index;
  while (start >= 0 && composable(start)) --start;
  ++start;
  if (start == index + 1) {
    // Nothing to extend at index itself: the run begins at the next marker character.
    while (start < count && !(composable(start) && items[static_cast<size_t>(start)]->Marker.size() == 1)) ++start;
    if (start == count) start = count - 1;
  }
  // Only composable elements belong to the run, the line's last one included: a structure
  // marker or a text character at the end of the line is never merged.
  int end = start;
  while (end < count && composable(end)) ++end;
  run.Start = start;
  run.End = end;
  for (int i = start; i < end; ++i) run.Text += items[static_cast<size_t>(i)]->Marker;
  return run;
}

// Completion at index. With goOn (a whole line) a merge does not end the call when
// completing at the index after it would scan on from the same place: the run (or, after
// a new element that is no part of runs, its rest) keeps its text, every match before the
// merge fails as it did, and a merge at the run's end leaves nothing to scan. That holds
// unless a composable element lies just before the run, which the next run would take in.
// Going on instead of starting over keeps a long run linear.
bool CompleteFrom(TOrlimoFormula& line, int& index, const TMarkerFinder& finder, bool goOn) {
  if (index < 0 || index >= line.Count()) {
    index = -1;
    return false;
  }
  TCompletionRun run = RunAt(line, index, finder);
  if (run.Text.empty()) {
    index = -1;
    return false;
  }
  const std::vector<TOrlimoElement*>& items = line.Elements();
  const auto at = [&](int i) { return items[static_cast<size_t>(i)]; };
  const bool runStartsAlone = run.Start == 0 || !IsComposable(at(run.Start - 1), finder);
  const int firstColumn = line.PosOfIndex(run.Start);
  // The run's elements are walked alongside the matches (which only move right) to find the
  // element under each match.
  int element = run.Start;
  int elementColumn = 0;  // relative to the run
  bool merged = false;
  TMatchScanner matches(finder, run.Text);
  while (const std::optional<TMarkerMatch> match = matches.Next()) {
    while (element < run.End && elementColumn + static_cast<int>(at(element)->Marker.size()) <= match->Position)
      elementColumn += static_cast<int>(at(element++)->Marker.size());
    if (element < run.End && at(element)->Marker == match->Item->Marker) continue;
    const int countBefore = line.Count();
    const int after = ReplaceByMarker(line, firstColumn + match->Position, *match->Item->Element);
    if (after < 0) continue;
    merged = true;
    if (!goOn || !runStartsAlone) {
      index = after;
      return true;
    }
    run.End -= countBefore - line.Count();
    element = after - 1;
    elementColumn = match->Position;
  }
  index = run.End;
  return merged;
}

}  // namespace

TCompletionRun CompletionRun(const TOrlimoFormula& line, int index) {
  return RunAt(line, index, CurrentFinder());
}

std::optional<TMarkerMatch> FindNextMarker(std::string_view text, int position) {
  const TMarkerFinder& finder = CurrentFinder();
  TMatchScanner matches(finder, text);
  while (const std::optional<TMarkerMatch> match = matches.Next())
    if (match->Position > position) return match;
  return std::nullopt;
}

bool MarkerFitsElements(const TOrlimoFormula& line, int column, int length) {
  if (column < 0 || length < 0) return false;
  const int end = column + length;
  bool startFits = column == 0;
  bool endFits = end == 0;
  int pos = 0;
  for (const TOrlimoElement* e : line.Elements()) {
    pos += static_cast<int>(e->Marker.size());
    if (pos == column) startFits = true;
    if (pos == end) endFits = true;
    if (pos >= end) break;
  }
  return startFits && endFits;
}

int ReplaceByMarker(TOrlimoFormula& line, int column, const TOrlimoElement& entry) {
  const int length = static_cast<int>(entry.Marker.size());
  const TOrlimoElement* there = line.ElementAtPos(column);
  if (!there || there->Id == entry.Id || length == 0) return -1;
  if (!MarkerFitsElements(line, column, length)) return -1;
  // The replacement is a copy of the dictionary entry; without one the line stays as it is.
  if (ElementDictionary.IndexOfId(entry.Id) < 0) return -1;
  const int index = line.IndexAtPos(column);
  for (int covered = 0; covered < length && index < line.Count();) {
    covered += std::max<int>(1, static_cast<int>(line[index]->Marker.size()));
    line.DeleteElement(index);
  }
  return line.InsertElement(index, entry.Id) ? index + 1 : -1;
}

bool CompleteAt(TOrlimoFormula& line, int& index) {
  return CompleteFrom(line, index, CurrentFinder(), false);
}

void CompleteAll(TOrlimoFormula& line) {
  const TMarkerFinder& finder = CurrentFinder();
  int index = 0;
  while (index >= 0 && index < line.Count()) CompleteFrom(line, index, finder, true);
}

std::unique_ptr<TOrlimoFormula> FormulaFromString(std::string_view text) {
  auto line = std::make_unique<TOrlimoFormula>();
  const int32_t textOpen = TextOpenId();
  bool inText = false;
  for (const char ch : text) {
    const int k = MarkerIndex.IndexOfMarker(std::string_view(&ch, 1));
    const int32_t id = k >= 0 ? MarkerIndex[k]->Id : PlainCharId;
    const TOrlimoElement* added = nullptr;
    if (id == textOpen) {
      // One character both opens and closes a text section.
      inText = !inText;
      added = line->AddElement(inText ? textOpen : TextCloseId());
    } else if (inText) {
      added = line->AddChar(ch, true);
    } else if (id == PlainCharId) {
      // Typed as a key would be: a blank, a variable letter, or one character of a longer
      // marker that the completion below puts together.
      added = line->AddChar(ch, false);
    } else {
      added = line->AddElement(id);
    }
    if (!added) throw ElementNotFoundInTextException(ch);
  }
  CompleteAll(*line);
  return line;
}

bool CompletesAfterTyping(const TOrlimoElement* e) {
  return e && !IsTextChar(e) && !IsTextSectionMarker(e) && e->Marker != "{" && e->Marker != "}";
}

}  // namespace orlimo
