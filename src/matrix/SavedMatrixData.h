#pragma once
// What the matrix editor remembers of the matrices it has shown: a record per matrix
// (TSavedMatrixData), named by the matrix's opening-marker element, and a bounded stack of
// snapshots for its undo (TBuffer).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "matrix/OrlimoMatrix.h"

namespace orlimo {

// Where a matrix is and where the editor stood in it.
struct MatrixState {
  int32_t Rows = 0;
  int32_t Columns = 0;
  int32_t Line = 0;           // document line of the matrix
  int32_t Index = 0;          // index of its opening marker in that line
  int32_t ElementCount = 0;   // its elements, both markers included
  int32_t Row = 0;            // current cell
  int32_t Column = 0;
  int32_t CellIndex = 0;      // caret as an element index inside the current cell
  int32_t BlockColumn = 0;    // block selection: first column and column count,
  int32_t BlockColumns = 0;
  int32_t BlockRow = 0;       // first row and row count; a block needs both counts above 0
  int32_t BlockRows = 0;
  uint8_t ExtendingLeft = 0;  // how the block selection is being extended
  uint8_t ExtendingUp = 0;
  uint8_t ColumnEdgeFresh = 0;
  uint8_t RowEdgeFresh = 0;

  bool HasBlock() const { return BlockColumns > 0 && BlockRows > 0; }
  friend bool operator==(const MatrixState&, const MatrixState&) = default;
};

// Records per matrix. A keyed registry numbers its entries; a watched one learns through the
// element's destroy notification when a matrix's opening marker is freed, and then keeps the
// entry only as destroyed (its element must not be touched again). A watched registry takes
// over the elements' destroy notification while they are entered.
class TSavedMatrixData {
 public:
  TSavedMatrixData(bool keyed = false, bool watched = false) : IsKeyed(keyed), IsWatched(watched) {}
  TSavedMatrixData(const TSavedMatrixData&) = delete;
  TSavedMatrixData& operator=(const TSavedMatrixData&) = delete;
  ~TSavedMatrixData() { Clear(); }

  bool Keyed() const { return IsKeyed; }
  bool Watched() const { return IsWatched; }
  int Count() const { return static_cast<int>(Entries.size()); }

  // Unkeyed registries only, once per element.
  bool Add(TOrlimoElement* element, const MatrixState& state = {});
  // Keyed registries only, once per element and per key.
  bool Add(TOrlimoElement* element, int key, const MatrixState& state = {});

  // Refused for an element without a live entry.
  bool GetState(const TOrlimoElement* element, MatrixState& state) const;
  bool SetState(const TOrlimoElement* element, const MatrixState& state);
  // Keyed registries only; refused for a key without a live entry.
  bool GetStateOfKey(int key, MatrixState& state) const;
  TOrlimoElement* ElementOfKey(int key) const;
  // -1 for an element without a live entry or in an unkeyed registry.
  int KeyOf(const TOrlimoElement* element) const;
  bool IsEntered(const TOrlimoElement* element) const { return Find(element) >= 0; }
  // Whether the key's entry lost its element.
  bool IsDestroyedKey(int key) const;

  // The matrix behind an entry now has another opening marker.
  bool ReplaceElement(const TOrlimoElement* element, TOrlimoElement* replacement);

  bool Remove(const TOrlimoElement* element);
  bool RemoveKey(int key);
  void Clear();
  void RemoveDestroyed();

 private:
  struct TEntry {
    TOrlimoElement* Element = nullptr;
    MatrixState State;
    int Key = -1;
    bool Destroyed = false;
  };

  // Live entries only: a freed element's address may come back as another element.
  int Find(const TOrlimoElement* element) const;
  int FindKey(int key) const;
  void Watch(TOrlimoElement* element);
  void Unwatch(TEntry& entry);
  void EraseAt(int index);
  bool Insert(TOrlimoElement* element, int key, const MatrixState& state);

  std::vector<TEntry> Entries;
  bool IsKeyed;
  bool IsWatched;
};

// A stack of matrix snapshots that forgets its oldest entry when full.
class TBuffer {
 public:
  // Capacities below 1 become 1.
  explicit TBuffer(int capacity) : Capacity(capacity > 0 ? capacity : 1) {}

  int Count() const { return static_cast<int>(Entries.size()); }
  int Top() const { return Count() - 1; }  // -1 when empty

  // Keeps a copy of the matrix with the state.
  void PushSnapshot(const TOrlimoMatrix& matrix, const MatrixState& state);
  // Hands the top entry over; throws std::runtime_error("Empty stack") when there is none.
  std::pair<std::unique_ptr<TOrlimoMatrix>, MatrixState> PopSnapshot();
  void ClearSnapshots() { Entries.clear(); }

 private:
  int Capacity;
  std::vector<std::pair<std::unique_ptr<TOrlimoMatrix>, MatrixState>> Entries;
};

}  // namespace orlimo
