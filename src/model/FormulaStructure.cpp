// The structure of one line: which markers pair up, what encloses a position, nesting
// depth, and whether a range is text or math.
#include "model/ElementDictionary.h"
#include "model/OrlimoFormula.h"

namespace orlimo {

namespace {

// The kind of marker that pairs with p in that direction, or -1.
int WantedKind(const TOrlimoElement& p, bool backward) {
  // Structure type 1 pairs an opening marker with a closing one, type 2 puts mkSep between them,
  // and type 3 puts mkSep then mkSep2. Each marker pairs with its neighbour in that chain, so a
  // type 3 closing marker looks backward for mkSep2.
  const int t = p.StructureType;
  switch (p.MarkerKind) {
    case mkOpen:
      if (backward) return -1;
      return t == 1 ? mkClose : (t == 2 || t == 3) ? mkSep : -1;
    case mkClose:
      if (!backward) return -1;
      return t == 1 ? mkOpen : t == 2 ? mkSep : t == 3 ? mkSep2 : -1;
    case mkSep:
      if (t == 2) return backward ? mkOpen : mkClose;
      if (t == 3) return backward ? mkOpen : mkSep2;
      return -1;
    case mkSep2:
      return t == 3 ? (backward ? mkSep : mkClose) : -1;
    default:
      return -1;
  }
}

// ComputeLevels gives these items raw level 0, which the inversion turns into MaxLevel.
bool IsTextItem(const TOrlimoElement* e) { return IsTextChar(e) || IsTextSectionMarker(e); }

}  // namespace

int TOrlimoFormula::FindPartner(int index, bool backward, const TOrlimoElement* element) const {
  return orlimo::FindPartner(Items, index, backward, element);
}

// Walks from index toward the chosen end, looking only at math markers with the same element
// number and counting nested occurrences of the same structure until the wanted kind appears at
// depth 0.
int FindPartner(std::span<TOrlimoElement* const> items, int index, bool backward, const TOrlimoElement* element) {
  const int count = static_cast<int>(items.size());
  const TOrlimoElement* p = element;
  if (!p && index >= 0 && index < count) p = items[static_cast<size_t>(index)];
  if (!p || p->Category != catMath || p->MarkerKind == mkOnly) return -1;
  const int wanted = WantedKind(*p, backward);
  if (wanted < 0) return -1;
  const int d = p->ElementNumber;
  const int step = backward ? -1 : 1;
  // A marker passed in is not in the line yet: the element at index is already a neighbour.
  int i = element ? index : index + step;
  if (backward && i >= count) i = count - 1;
  if (!backward && i < 0) i = 0;
  int depth = 0;
  for (; i >= 0 && i < count; i += step) {
    const TOrlimoElement* m = items[static_cast<size_t>(i)];
    if (m->Category != catMath) continue;
    // Any text marker of another element stops the search, so no partner is found across a
    // text-section boundary.
    if (m->ElementNumber != d) {
      if (m->IsTextMarker()) return -1;
      continue;
    }
    if (backward) {
      // Example with one element, items open, open, close, close, searching backward from 3: the
      // close at 2 raises depth to 1, the open at 1 lowers it to 0, and the open at 0 is returned.
      if (depth == 0 && (m->MarkerKind == wanted || (m->MarkerKind == mkOpen && m->SepNotRequired))) return i;
      if (m->MarkerKind == mkOpen)
        --depth;
      else if (m->MarkerKind == mkClose)
        ++depth;
    } else if (m->MarkerKind == mkOpen) {
      ++depth;
    } else {
      // Any closing marker at depth 0, or a marker flagged SepNotRequired, also ends a forward
      // search, so an opening marker whose separators were left out still finds its close.
      if (depth == 0 && (m->MarkerKind == wanted || m->SepNotRequired || m->MarkerKind == mkClose)) return i;
      if (m->MarkerKind == mkClose) --depth;
    }
  }
  return -1;
}

int TOrlimoFormula::EnclosingMarker(int index) const {
  if (index < 0 || index > Count()) index = Count();
  for (int i = index - 1; i >= 0; --i) {
    const TOrlimoElement* e = Items[static_cast<size_t>(i)];
    if (e->Category != catMath) continue;
    const bool counts = e->IsStructureMarker() || e->Id == ids::MatrixColumnSep || e->Id == ids::MatrixRowSep ||
                        e->Id == ids::ExpressionEnd;
    if (!counts) continue;
    if (e->MarkerKind != mkClose) return i;
    // A closed structure is passed over whole: find its opening marker.
    const int32_t open = BaseIdOf(e->Id);
    int nested = 0;
    int j = i - 1;
    for (; j >= 0; --j) {
      const TOrlimoElement* f = Items[static_cast<size_t>(j)];
      if (f->Id == e->Id) {
        ++nested;
      } else if (f->MarkerKind == mkOpen && f->Id == open) {
        if (nested == 0) break;
        --nested;
      }
    }
    if (j < 0) return -1;
    i = j;  // the loop goes on before the opening marker
  }
  return -1;
}

bool TOrlimoFormula::ComputeLevels() {
  MaxLevel = 0;
  int depth = 0;
  for (int i = 0; i < Count(); ++i) {
    TOrlimoElement* e = Items[static_cast<size_t>(i)];
    if (IsTextItem(e)) {
      e->NestingLevel = 0;
      continue;
    }
    if (e->MarkerKind == mkClose) --depth;
    // The closing marker is counted down before it gets its level, so it shares its opening
    // marker's level; separators take depth - 1, which is that level too.
    e->NestingLevel = (e->MarkerKind == mkSep || e->MarkerKind == mkSep2) ? depth - 1 : depth;
    // An opening marker whose closing may be left out opens nothing when it is left out.
    if (e->MarkerKind == mkOpen && !(e->CloseNotRequired && FindPartner(i, false) < 0)) {
      ++depth;
      if (depth > MaxLevel) MaxLevel = depth;
    }
  }
  // Counted from the inside: the innermost content is level 0.
  for (TOrlimoElement* e : Items) e->NestingLevel = MaxLevel - e->NestingLevel;
  Balanced = depth == 0;
  return Balanced;
}

int TOrlimoFormula::FindLevel(int start, int level, bool backward) const {
  // Returns start itself when it is out of range or no element in that direction has the level;
  // the levels must come from ComputeLevels.
  if (start < 0 || start >= Count()) return start;
  const int step = backward ? -1 : 1;
  for (int i = start + step; i >= 0 && i < Count(); i += step)
    if (Items[static_cast<size_t>(i)]->NestingLevel == level) return i;
  return start;
}

int TOrlimoFormula::ClassifyRange(int first, int end) const {
  if (end < 0 || end > Count()) end = Count();
  if (first < 0) first = 0;
  if (first >= end) return -3;
  const TOrlimoElement* head = Items[static_cast<size_t>(first)];
  const TOrlimoElement* tail = Items[static_cast<size_t>(end - 1)];
  // Only one end lying in text gives -1 or -2.
  const bool startsInText = IsTextChar(head) || IsTextClose(head);
  const bool endsInText = IsTextChar(tail) || IsTextOpen(tail);
  if (endsInText && !startsInText) return -1;
  if (startsInText && !endsInText) return -2;
  const int result = startsInText ? 2 : 0;
  if (first + 1 < end) {
    const TOrlimoElement* next = Items[static_cast<size_t>(first + 1)];
    if (IsTextOpen(head) && IsTextClose(next)) return 1;
    if (IsTextClose(head) && IsTextOpen(next)) return 3;
  }
  // Example: math a, text open, text char T, text close, math b. Both ends are math, so the result
  // starts at 0, and T turns it into 1.
  for (int i = first + 1; i < end - 1; ++i) {
    const bool textChar = IsTextChar(Items[static_cast<size_t>(i)]);
    if (result == 2 && !textChar) return 3;
    if (result == 0 && textChar) return 1;
  }
  return result;
}

}  // namespace orlimo
