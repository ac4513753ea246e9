#pragma once
// A line of markers (TOrlimoFormula) and a list of lines (TOrlimoFormulaList).
// A line owns its elements; an element object may be shared by several lines, counted by
// its ShareCount (owners beyond the first) and freed when its last owner lets it go.
// A line keeps its text length as elements come and go, so the marker of an element must
// not change while a line holds it (a different marker is a different element).
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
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

// How CopyFrom takes elements from another line.
enum class TCopyMode {
  Copy,   // new objects made with Assign
  Move,   // the same objects leave the source (ShareCount unchanged)
  Share,  // the same objects, each ShareCount one higher
};

// A set of marker kinds (0..7) for PrevMarkerOfKinds / NextMarkerOfKinds.
using TMarkerKinds = uint8_t;
constexpr TMarkerKinds KindSet(std::initializer_list<int> kinds) {
  TMarkerKinds set = 0;
  for (int k : kinds) set = static_cast<TMarkerKinds>(set | (1u << k));
  return set;
}

// Kinds of items in a line.
inline bool IsTextChar(const TOrlimoElement* e) { return e && e->Id == TextCharId; }
inline bool IsTextOpen(const TOrlimoElement* e) { return e && e->IsTextMarker() && e->MarkerKind == mkOpen; }
inline bool IsTextClose(const TOrlimoElement* e) { return e && e->IsTextMarker() && e->MarkerKind == mkClose; }
inline bool IsTextSectionMarker(const TOrlimoElement* e) { return e && e->IsTextMarker(); }

// The element's marker, or as many blanks: blankMode 1 hides text-section markers, 2 hides
// whole text sections.
std::string WritingText(const TOrlimoElement& element, int blankMode);

// The dictionary entry a character typed in math becomes ("*" and "/" their elements
// whatever those are written with, others a one-character marker), or nullptr.
const TOrlimoElement* TypedCharEntry(char ch);
// The fields of the element a character becomes: typed (the dictionary's element for it, a
// math blank or a plain character) or in a text section.
TElementFields CharFields(char ch, bool inText);

// TOrlimoFormula::FindPartner over a plain run of elements (a piece of a line that is no
// line of its own).
int FindPartner(std::span<TOrlimoElement* const> items, int index, bool backward,
                const TOrlimoElement* element = nullptr);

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
  // Room for this many elements, for one who knows how many will come.
  void Reserve(int count) { Items.reserve(static_cast<size_t>(std::max(count, 0))); }

  // Takes ownership of a new element (or of one more share of an element whose ShareCount
  // the caller has already raised). An index outside 0..Count-1 appends.
  void Insert(int index, TOrlimoElement* element);
  void Append(TOrlimoElement* element) { Insert(Count(), element); }
  // Appends one more share of an element another list holds: ShareCount rises by one.
  void AppendShared(TOrlimoElement* element);
  // Inserts (appends) a new copy of an element (TOrlimoElement::CopyOf) and returns it.
  TOrlimoElement* InsertCopy(int index, const TElementFields& source);
  TOrlimoElement* AppendCopy(const TElementFields& source) { return InsertCopy(Count(), source); }
  // Gives up one share of the element at index: frees it when ShareCount is 0 or less,
  // otherwise only lowers the count. Throws std::out_of_range for an invalid index.
  void DeleteElement(int index);
  // Deletes the elements last down to first.
  void DeleteRange(int first, int last);
  // Removes the element at index from the line without giving up its share (a move).
  TOrlimoElement* Extract(int index);
  void Clear();

  // Columns: element i starts at the sum of the marker lengths before it. Column lookups
  // walk from the nearer end of the line, so work at the end of a long line stays cheap.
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

  // Neighbours of category 1 before or after element index; -1 when there is none or index
  // is outside 0..Count-1.
  int PrevMathIndex(int index) const;
  int NextMathIndex(int index) const;
  int PrevMarkerOfKinds(int index, TMarkerKinds kinds) const;
  int NextMarkerOfKinds(int index, TMarkerKinds kinds) const;

  // Typed characters and requested elements (ids -1 next separator, -2 closing marker,
  // -3/-4 text-section markers). An index outside 0..Count-1 appends. nullptr: nothing
  // inserted.
  TOrlimoElement* InsertElement(int index, int32_t id, std::string_view name = {});
  TOrlimoElement* InsertChar(int index, char ch, bool inText);
  TOrlimoElement* AddElement(int32_t id) { return InsertElement(Count(), id); }
  TOrlimoElement* AddChar(char ch, bool inText) { return InsertChar(Count(), ch, inText); }
  // Inserts at a column, padding the line with padChar up to it; with text, its first
  // character is typed, otherwise element id is requested. When nothing is inserted the
  // padding is taken away again and the line is as before.
  TOrlimoElement* InsertAtPos(int column, int32_t id, bool inText, char padChar, std::string_view text);

  // Appends elements start..start+count-1 of source (count -1: to the end).
  void CopyFrom(TOrlimoFormula& source, int start, TCopyMode mode, int count = -1);
  // Copy and Share leave the source's list alone; Move from a const line throws
  // std::invalid_argument.
  void CopyFrom(const TOrlimoFormula& source, int start, TCopyMode mode, int count = -1);

  // Structure. FindPartner: the marker that pairs with the structure marker at index; with
  // element given (a marker not in the line), the walk starts at index itself.
  int FindPartner(int index, bool backward, const TOrlimoElement* element = nullptr) const;
  // The innermost unclosed structure marker (or 313, 314, 362) before index; -1: none.
  int EnclosingMarker(int index) const;
  // NestingLevel of every element: innermost content 0, each enclosing structure one more.
  bool ComputeLevels();
  int FindLevel(int start, int level, bool backward) const;
  // 0 math, 2 text, 1 math holding text, 3 text holding math, -1 math into text,
  // -2 text into math, -3 empty; end is exclusive.
  int ClassifyRange(int first, int end) const;

  std::string GetText(int blankMode = 0) const;
  void RemoveBlanks();
  void TrimTrailingBlanks();

  // Sorts by signed id and sets SortMode 1.
  void SortById();
  // Sorts empty markers first, the rest byte-wise, and sets SortMode 2.
  void SortByMarker();

  bool Balanced = false;
  int MaxLevel = 0;
  uint8_t SortMode = smUnsorted;

 private:
  void ReserveMore(size_t added);
  // Gives up one share of an element that has left the line.
  static void Release(TOrlimoElement* element);
  void AddLength(const TOrlimoElement* element, int sign) const;

  std::vector<TOrlimoElement*> Items;
  mutable int Length = -1;  // sum of marker lengths; -1 until first asked for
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
  TOrlimoFormula* operator[](int index) const { return Lines(index); }
  // Inserts a new empty line before index (outside 0..Count-1: appends) and returns it.
  TOrlimoFormula* InsertLine(int index);
  TOrlimoFormula* AddLine() { return InsertLine(Count()); }
  // Frees the line at index; nothing for an invalid index.
  void DeleteLine(int index);
  void Clear() { Items.clear(); }

  // Editing: the single entry point of typing and element insertion, and the deletions.
  TOrlimoElement* ElementAt(int line, int column) const;
  // Types the first character of text, or inserts element id; returns the characters that
  // now stand at the column (a text or block marker brings its partner), empty: refused.
  std::string InsertAt(int line, int column, std::string_view text, int32_t id);
  // Deletes the element at the column, or at or past a line's end joins the next line.
  // Returns the columns removed (1 for a join).
  int DeleteAt(int line, int column);
  // endColumn is exclusive; past the end of its line it means the line's end. Refused when
  // it would cut a matrix or block or mix text and math unevenly.
  bool DeleteSelection(int firstLine, int firstColumn, int lastLine, int endColumn);
  void SplitLine(int line, int column);

  // Text sections and titles.
  bool IsInText(int line, int position, bool byIndex) const;
  int ClassifyLines(int firstLine, int lastLine, int endColumn, int firstColumn) const;
  struct TTitleMarker {
    bool Found = false;
    TOrlimoElement* Marker = nullptr;   // the governing text opening marker
    TOrlimoElement* Element = nullptr;  // the element at index
  };
  TTitleMarker TitleMarkerAt(int line, int index) const;
  std::optional<int> GetTitleLevel(int line, int index) const;
  void SetTitleLevel(int line, int index, int level);
  struct TDocPos {
    bool Found = false;
    int Line = -1;
    int Position = -1;
  };
  // Walk over text characters and text markers to the opening marker before the position
  // (found: the position just after it) or the closing marker from it (found: its
  // position), across lines. A position at or past a line's end starts backward at the
  // line's last element and forward at the next line.
  TDocPos FindTextOpenBackward(int line, int position, bool byIndex) const;
  TDocPos FindTextCloseForward(int line, int position, bool byIndex) const;
  struct TSnap {
    bool Moved = false;
    int Column = 0;
  };
  // A column inside an element goes to that element's first column; forward, a column
  // strictly inside a multi-character marker goes to the next element's first column.
  // current does not change the result; it is kept for the callers' signature.
  TSnap SnapToElement(int line, int column, bool backward, bool current) const;

  std::string GetText(int blankMode = 0) const;
  void AppendCopies(const TOrlimoFormulaList& source);

  // The document format (files, clipboard). Loading never throws: it keeps what it could read.
  // Empty input gives one empty line; a document replaces the lines; the old flat format
  // appends its lines (callers clear first); anything else leaves the lines as they are.
  // LoadFromFile: false when the file could not be read (nothing changed).
  bool LoadFromFile(const std::filesystem::path& fileName);
  void LoadFromString(std::string_view text);
  void LoadFromStream(std::istream& stream);
  // Nothing is written for a document of one empty line. SaveToFile writes a temporary file
  // in the same folder and renames it over the old one; false when the file could not be
  // written (the old file stays as it was).
  bool SaveToFile(const std::filesystem::path& fileName) const;
  void SaveToStream(std::ostream& stream) const;
  std::string SaveToString() const;

 private:
  std::vector<std::unique_ptr<TOrlimoFormula>> Items;
};

}  // namespace orlimo
