/*
 * Keeps a line as a vector of element pointers whose ownership is counted by ShareCount: each
 * insert takes one share, and Release gives one back, deleting the element only when no other
 * owner is left. A cached sum of marker lengths, kept current by AddLength once it has first been
 * counted, lets column lookups map a column to an element and back by walking from the nearer end.
 * The same class also serves as a dictionary list: SortById and SortByMarker set SortMode, which
 * switches IndexOfId and IndexOfMarker from a walk to a halving search. TOrlimoFormulaList owns
 * its lines through unique_ptr, and GetText joins the markers, optionally blanked.
 */
#include "model/OrlimoFormula.h"

#include <algorithm>
#include <stdexcept>

namespace orlimo {

// Gives up this line's share of every element, so elements still held by other lines survive with
// a lower ShareCount.
TOrlimoFormula::~TOrlimoFormula() { Clear(); }

TOrlimoElement* TOrlimoFormula::GetElement(int index) const {
  return (index >= 0 && index < Count()) ? Items[static_cast<size_t>(index)] : nullptr;
}

// A ShareCount of 0 means this line was the last owner, so the element is deleted through the
// class's own operator delete after its OnDestroy handler runs.
void TOrlimoFormula::Release(TOrlimoElement* element) {
  if (element->ShareCount <= 0)
    delete element;
  else
    --element->ShareCount;
}

// While Length is -1 the sum has not been counted yet and stays uncounted; TextLength counts it on
// demand.
void TOrlimoFormula::AddLength(const TOrlimoElement* element, int sign) const {
  if (Length >= 0) Length += sign * static_cast<int>(element->Marker.size());
}

// An index equal to Count appends as well, which is how Append works.
void TOrlimoFormula::Insert(int index, TOrlimoElement* element) {
  if (index < 0 || index >= Count())
    Items.push_back(element);
  else
    Items.insert(Items.begin() + index, element);
  AddLength(element, 1);
}

// The count is raised before Insert, because Insert takes over one share without touching
// ShareCount.
void TOrlimoFormula::AppendShared(TOrlimoElement* element) {
  ++element->ShareCount;
  Append(element);
}

// The caller now holds the share; ShareCount is not touched, so the element must be inserted
// elsewhere or released.
TOrlimoElement* TOrlimoFormula::Extract(int index) {
  if (index < 0 || index >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  TOrlimoElement* element = Items[static_cast<size_t>(index)];
  Items.erase(Items.begin() + index);
  AddLength(element, -1);
  return element;
}

void TOrlimoFormula::DeleteElement(int index) { Release(Extract(index)); }

// first > last does nothing, so Clear on an empty line, calling (0, -1), is a no-op.
void TOrlimoFormula::DeleteRange(int first, int last) {
  if (first > last) return;
  if (first < 0 || last >= Count())
    throw std::out_of_range("List index out of bounds (" + std::to_string(first < 0 ? first : last) + ")");
  // Taken out of the line first, so an OnDestroy handler never sees a freed element in it;
  // then released from the last to the first.
  std::vector<TOrlimoElement*> gone;
  // Deleting the whole line swaps the vector out instead of copying and erasing it.
  if (first == 0 && last == Count() - 1) {
    gone.swap(Items);
  } else {
    gone.assign(Items.begin() + first, Items.begin() + last + 1);
    Items.erase(Items.begin() + first, Items.begin() + last + 1);
  }
  for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
    // On a reverse iterator, it[PrefetchDistance] lies that many elements further toward the
    // front; the guard keeps it before rend.
    if (gone.rend() - it > PrefetchDistance) PrefetchElement(it[PrefetchDistance]);
    AddLength(*it, -1);
    Release(*it);
  }
}

void TOrlimoFormula::Clear() {
  DeleteRange(0, Count() - 1);
  // DeleteRange has already brought a counted length to 0; setting it to -1 makes the next
  // TextLength count again from scratch.
  Length = -1;  // counted again when next asked for
}

int TOrlimoFormula::TextLength() const {
  if (Length < 0) {
    Length = 0;
    for (const TOrlimoElement* e : Items) Length += static_cast<int>(e->Marker.size());
  }
  return Length;
}

// A column equal to the text length returns Count, the position after the last element. Example,
// markers "ab", "c": length 3; column 2 is not below 1, so the walk goes backward, pos falls to 2
// at index 1, and 1 is returned.
int TOrlimoFormula::IndexAtPos(int column) const {
  const int length = TextLength();
  if (column < 0 || column > length) return -1;
  if (column == length) return Count();
  if (column < length / 2) {
    int pos = 0;
    for (int i = 0; i < Count(); ++i) {
      pos += static_cast<int>(Items[static_cast<size_t>(i)]->Marker.size());
      if (column < pos) return i;
    }
  } else {
    int pos = length;
    for (int i = Count() - 1; i >= 0; --i) {
      pos -= static_cast<int>(Items[static_cast<size_t>(i)]->Marker.size());
      // Elements with empty markers share their start column with the next element and are
      // skipped, so the element that owns the column is returned.
      if (column >= pos && !Items[static_cast<size_t>(i)]->Marker.empty()) return i;
    }
  }
  return -1;  // not reached while the length is right
}

TOrlimoElement* TOrlimoFormula::ElementAtPos(int column) const {
  const int index = IndexAtPos(column);
  // At the end position IndexAtPos gives Count and GetElement turns it into nullptr, as it does
  // -1.
  return index < Count() ? GetElement(index) : nullptr;
}

// Returns the start column of the element. Example, markers "ab", "c", "de", index 2: since 2 >=
// 3/2, the walk goes backward from 5, subtracts "de", and returns 3.
int TOrlimoFormula::PosOfIndex(int index) const {
  if (index < 0 || index >= Count()) return -1;
  int pos = 0;
  if (index < Count() / 2) {
    for (int i = 0; i < index; ++i) pos += static_cast<int>(Items[static_cast<size_t>(i)]->Marker.size());
  } else {
    pos = TextLength();
    for (int i = Count() - 1; i >= index; --i) pos -= static_cast<int>(Items[static_cast<size_t>(i)]->Marker.size());
  }
  return pos;
}

// The match is by pointer identity, and the first occurrence is returned.
int TOrlimoFormula::IndexOfObject(const TOrlimoElement* element) const {
  if (!element) return -1;
  const auto it = std::find(Items.begin(), Items.end(), element);
  return it == Items.end() ? -1 : static_cast<int>(it - Items.begin());
}

namespace {

// The halving search of the sorted dictionary lists: `order(i)` is negative when item i
// comes before the wanted key, zero on a match, positive after it.
template <typename Order>
int HalvingSearch(int count, Order order) {
  if (count == 0) return -1;
  int lo = 0;
  int hi = count - 1;
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = order(mid);
    if (c == 0) return mid;
    if (c > 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  // lo is always a valid index here. With duplicate keys, any one of the matching items may be
  // returned, not necessarily the first.
  return order(lo) == 0 ? lo : -1;
}

}  // namespace

int TOrlimoFormula::IndexOfId(int32_t id) const {
  // The halving search is right only while the items are still in SortById's signed id order,
  // since inserts do not change SortMode.
  if (SortMode == smById) {
    return HalvingSearch(Count(), [&](int i) {
      const int32_t v = Items[static_cast<size_t>(i)]->Id;
      return v < id ? -1 : (v > id ? 1 : 0);
    });
  }
  for (int i = 0; i < Count(); ++i)
    if (Items[static_cast<size_t>(i)]->Id == id) return i;
  return -1;
}

int TOrlimoFormula::IndexOfMarker(std::string_view text, bool exact) const {
  // A sorted list always matches the whole marker, whatever exact says. In the walk, an empty text
  // with exact false matches the first element, because every string contains it.
  if (SortMode == smByMarker) {
    if (text.empty()) return -1;  // empty markers never match
    return HalvingSearch(Count(), [&](int i) {
      const int c = std::string_view(Items[static_cast<size_t>(i)]->Marker).compare(text);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    });
  }
  for (int i = 0; i < Count(); ++i) {
    const std::string& marker = Items[static_cast<size_t>(i)]->Marker;
    if (exact ? marker == text : marker.find(text) != std::string::npos) return i;
  }
  return -1;
}

int TOrlimoFormula::IndexOfName(std::string_view name) const {
  for (int i = 0; i < Count(); ++i) {
    const TOrlimoElement* e = Items[static_cast<size_t>(i)];
    // Either field can match, and the first element that matches wins.
    if (e->Name == name || e->DisplayName == name) return i;
  }
  return -1;
}

int TOrlimoFormula::IndexOfElementMarker(int elementNumber, int kind) const {
  for (int i = 0; i < Count(); ++i) {
    const TOrlimoElement* e = Items[static_cast<size_t>(i)];
    if (e->ElementNumber == elementNumber && e->MarkerKind == kind) return i;
  }
  return -1;
}

void TOrlimoFormula::SortById() {
  // A stable sort keeps elements with equal ids in their previous order.
  std::stable_sort(Items.begin(), Items.end(),
                   [](const TOrlimoElement* a, const TOrlimoElement* b) { return a->Id < b->Id; });
  SortMode = smById;
}

void TOrlimoFormula::SortByMarker() {
  // std::string compares bytes as unsigned, and the empty marker sorts first.
  std::stable_sort(Items.begin(), Items.end(), [](const TOrlimoElement* a, const TOrlimoElement* b) {
    return a->Marker < b->Marker;
  });
  SortMode = smByMarker;
}

TOrlimoFormula* TOrlimoFormulaList::Lines(int index) const {
  return (index >= 0 && index < Count()) ? Items[static_cast<size_t>(index)].get() : nullptr;
}

// The list owns the new line; the returned pointer stays valid until the line is deleted or the
// list is cleared.
TOrlimoFormula* TOrlimoFormulaList::InsertLine(int index) {
  auto line = std::make_unique<TOrlimoFormula>();
  TOrlimoFormula* raw = line.get();
  if (index < 0 || index >= Count())
    Items.push_back(std::move(line));
  else
    Items.insert(Items.begin() + index, std::move(line));
  return raw;
}

void TOrlimoFormulaList::DeleteLine(int index) {
  // Erasing the unique_ptr runs the line's destructor, which releases its elements.
  if (index >= 0 && index < Count()) Items.erase(Items.begin() + index);
}

}  // namespace orlimo

namespace orlimo {

std::string WritingText(const TOrlimoElement& element, int blankMode) {
  // The blanks have the same length as the marker, so the columns of the text still match
  // PosOfIndex and IndexAtPos.
  if ((blankMode >= 1 && element.IsTextMarker()) || (blankMode >= 2 && element.Id == TextCharId))
    return std::string(element.Marker.size(), ' ');
  return element.Marker;
}

std::string TOrlimoFormula::GetText(int blankMode) const {
  std::string text;
  for (const TOrlimoElement* e : Items) text += WritingText(*e, blankMode);
  return text;
}

}  // namespace orlimo
