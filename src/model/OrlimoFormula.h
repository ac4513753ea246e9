#pragma once
// A line of markers (TOrlimoFormula) and a list of lines (TOrlimoFormulaList).
// A line owns its elements; an element object may be shared by several lines, counted by
// its ShareCount (owners beyond the first) and freed when its last owner lets it go.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/OrlimoElement.h"

namespace orlimo {

enum : uint8_t {
  smUnsorted = 0,
  smById = 1,
  smByMarker = 2,
};

class TOrlimoFormula {
 public:
  TOrlimoFormula() = default;
  TOrlimoFormula(const TOrlimoFormula&) = delete;
  TOrlimoFormula& operator=(const TOrlimoFormula&) = delete;
  ~TOrlimoFormula();

  int Count() const { return static_cast<int>(Items.size()); }
  bool Empty() const { return Items.empty(); }
  // nullptr outside 0..Count-1.
  TOrlimoElement* GetElement(int index) const;
  TOrlimoElement* operator[](int index) const { return GetElement(index); }
  const std::vector<TOrlimoElement*>& Elements() const { return Items; }

  // Takes ownership of a new element (or of one more share of an element whose ShareCount
  // the caller has already raised). An index outside 0..Count-1 appends.
  void Insert(int index, TOrlimoElement* element);
  void Append(TOrlimoElement* element) { Insert(Count(), element); }
  // Appends one more share of an element another list holds: ShareCount rises by one.
  void AppendShared(TOrlimoElement* element);
  // Gives up one share of the element at index: frees it when ShareCount is 0 or less,
  // otherwise only lowers the count. Throws std::out_of_range for an invalid index.
  void DeleteElement(int index);
  // Deletes the elements last down to first.
  void DeleteRange(int first, int last);
  // Removes the element at index from the line without giving up its share (a move).
  TOrlimoElement* Extract(int index);
  void Clear();

  // Columns: element i starts at the sum of the marker lengths before it.
  int TextLength() const;
  TOrlimoElement* ElementAtPos(int column) const;
  int IndexAtPos(int column) const;
  int PosOfIndex(int index) const;
  int IndexOfObject(const TOrlimoElement* element) const;

  // Lookups. On a list sorted by id (SortMode 1) or by marker (SortMode 2) the matching
  // lookup halves the range; otherwise it walks the list.
  int IndexOfId(int32_t id) const;
  int IndexOfMarker(std::string_view text, bool exact = true) const;
  int IndexOfName(std::string_view name) const;
  int IndexOfElementMarker(int elementNumber, int kind) const;

  // Sorts by signed id and sets SortMode 1.
  void SortById();
  // Sorts empty markers first, the rest byte-wise, and sets SortMode 2.
  void SortByMarker();

  bool Balanced = false;
  int MaxLevel = 0;
  uint8_t SortMode = smUnsorted;

 private:
  std::vector<TOrlimoElement*> Items;
};

class TOrlimoFormulaList {
 public:
  TOrlimoFormulaList() = default;
  TOrlimoFormulaList(const TOrlimoFormulaList&) = delete;
  TOrlimoFormulaList& operator=(const TOrlimoFormulaList&) = delete;
  ~TOrlimoFormulaList() = default;

  int Count() const { return static_cast<int>(Items.size()); }
  bool Empty() const { return Items.empty(); }
  // nullptr outside 0..Count-1.
  TOrlimoFormula* Lines(int index) const;
  // Inserts a new empty line before index (outside 0..Count-1: appends) and returns it.
  TOrlimoFormula* InsertLine(int index);
  TOrlimoFormula* AddLine() { return InsertLine(Count()); }
  // Frees the line at index; nothing for an invalid index.
  void DeleteLine(int index);
  void Clear() { Items.clear(); }

 private:
  std::vector<std::unique_ptr<TOrlimoFormula>> Items;
};

}  // namespace orlimo
