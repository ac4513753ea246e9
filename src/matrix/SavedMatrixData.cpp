/*
 * Implements the per-matrix registry and the undo snapshot stack. An entry is found by element
 * only while it is live, but by key whether live or destroyed. A watched registry hooks each
 * entered element's destroy notification, so that entry is marked destroyed and loses its pointer.
 * Every removal path unhooks live elements first. TBuffer keeps deep copies of matrices made with
 * CopyMatrix.
 */
#include "matrix/SavedMatrixData.h"

#include <stdexcept>

namespace orlimo {

int TSavedMatrixData::Find(const TOrlimoElement* element) const {
  // Destroyed entries are skipped, so a new element at a freed address gets an entry of its own.
  if (!element) return -1;
  for (int i = 0; i < Count(); ++i)
    if (!Entries[static_cast<size_t>(i)].Destroyed && Entries[static_cast<size_t>(i)].Element == element) return i;
  return -1;
}

// Destroyed entries count here, so a destroyed key stays taken until RemoveKey or RemoveDestroyed.
int TSavedMatrixData::FindKey(int key) const {
  if (!IsKeyed) return -1;
  for (int i = 0; i < Count(); ++i)
    if (Entries[static_cast<size_t>(i)].Key == key) return i;
  return -1;
}

void TSavedMatrixData::Watch(TOrlimoElement* element) {
  if (!IsWatched) return;
  // The handler captures this and replaces whatever notification the element had before.
  element->OnDestroy = [this](TOrlimoElement* freed) {
    const int i = Find(freed);
    if (i >= 0) {
      Entries[static_cast<size_t>(i)].Destroyed = true;
      Entries[static_cast<size_t>(i)].Element = nullptr;
    }
  };
}

void TSavedMatrixData::Unwatch(TEntry& entry) {
  // A destroyed entry's element is gone and must not be touched.
  if (IsWatched && !entry.Destroyed && entry.Element) entry.Element->OnDestroy = nullptr;
}

bool TSavedMatrixData::Insert(TOrlimoElement* element, int key, const MatrixState& state) {
  // Refused for a null element or one that already has a live entry; the keyed Add checks the key
  // before this.
  if (!element || Find(element) >= 0) return false;
  Entries.push_back({element, state, key, false});
  Watch(element);
  return true;
}

bool TSavedMatrixData::Add(TOrlimoElement* element, const MatrixState& state) {
  return !IsKeyed && Insert(element, -1, state);
}

bool TSavedMatrixData::Add(TOrlimoElement* element, int key, const MatrixState& state) {
  return IsKeyed && FindKey(key) < 0 && Insert(element, key, state);
}

bool TSavedMatrixData::GetState(const TOrlimoElement* element, MatrixState& state) const {
  const int i = Find(element);
  if (i < 0) return false;
  state = Entries[static_cast<size_t>(i)].State;
  return true;
}

bool TSavedMatrixData::SetState(const TOrlimoElement* element, const MatrixState& state) {
  const int i = Find(element);
  if (i < 0) return false;
  Entries[static_cast<size_t>(i)].State = state;
  return true;
}

bool TSavedMatrixData::GetStateOfKey(int key, MatrixState& state) const {
  const int i = FindKey(key);
  if (i < 0 || Entries[static_cast<size_t>(i)].Destroyed) return false;
  state = Entries[static_cast<size_t>(i)].State;
  return true;
}

TOrlimoElement* TSavedMatrixData::ElementOfKey(int key) const {
  const int i = FindKey(key);
  return i < 0 ? nullptr : Entries[static_cast<size_t>(i)].Element;
}

int TSavedMatrixData::KeyOf(const TOrlimoElement* element) const {
  const int i = IsKeyed ? Find(element) : -1;
  return i < 0 ? -1 : Entries[static_cast<size_t>(i)].Key;
}

bool TSavedMatrixData::IsDestroyedKey(int key) const {
  const int i = FindKey(key);
  return i >= 0 && Entries[static_cast<size_t>(i)].Destroyed;
}

bool TSavedMatrixData::ReplaceElement(const TOrlimoElement* element, TOrlimoElement* replacement) {
  const int i = Find(element);
  if (i < 0 || !replacement) return false;
  // Replacing an element with itself succeeds and leaves the hook as it is.
  if (replacement == element) return true;
  // One element never gets two live entries.
  if (Find(replacement) >= 0) return false;
  TEntry& entry = Entries[static_cast<size_t>(i)];
  // The old element is unhooked first, so its later destruction no longer marks this entry.
  Unwatch(entry);
  entry.Element = replacement;
  Watch(replacement);
  return true;
}

void TSavedMatrixData::EraseAt(int index) {
  // Unhooked first, so the element stops calling into this registry.
  Unwatch(Entries[static_cast<size_t>(index)]);
  Entries.erase(Entries.begin() + index);
}

bool TSavedMatrixData::Remove(const TOrlimoElement* element) {
  const int i = Find(element);
  if (i < 0) return false;
  EraseAt(i);
  return true;
}

bool TSavedMatrixData::RemoveKey(int key) {
  const int i = FindKey(key);
  if (i < 0) return false;
  EraseAt(i);
  return true;
}

void TSavedMatrixData::Clear() {
  for (TEntry& entry : Entries) Unwatch(entry);
  Entries.clear();
}

void TSavedMatrixData::RemoveDestroyed() {
  // Destroyed entries hold no element and no hook, so they need no Unwatch.
  std::erase_if(Entries, [](const TEntry& entry) { return entry.Destroyed; });
}

void TBuffer::PushSnapshot(const TOrlimoMatrix& matrix, const MatrixState& state) {
  // Example: with capacity 2 and two snapshots, pushing a third keeps only the second and third.
  if (Count() >= Capacity) Entries.erase(Entries.begin());
  auto copy = std::make_unique<TOrlimoMatrix>();
  // The copy gets new cell elements but shares MatrixElement with the source.
  copy->CopyMatrix(matrix);
  Entries.emplace_back(std::move(copy), state);
}

std::pair<std::unique_ptr<TOrlimoMatrix>, MatrixState> TBuffer::PopSnapshot() {
  if (Entries.empty()) throw std::runtime_error("Empty stack");
  auto top = std::move(Entries.back());
  Entries.pop_back();
  return top;
}

}  // namespace orlimo
