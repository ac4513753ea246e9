#include "model/ElementText.h"

#include <mutex>
#include <new>
#include <ostream>
#include <unordered_map>
#include <vector>

namespace orlimo {

// The table of all texts. Slot 0 is the empty text's (never looked at), slots 1 to 256 hold
// the single characters; lasting texts and counted ones take the slots after them, and a
// counted text's slot is taken again once its text is freed. Made once and never freed, so
// that no text handed out can outlive it, not even during the program's exit.
struct TElementText::TTable {
  std::mutex Lock;
  uint32_t NextSlot = 1;
  std::vector<uint32_t> FreeSlots;
  std::unordered_map<std::string_view, uint32_t> Lasting;  // the keys view the slots' texts

  static TTable& Get() {
    static TTable* const table = [] {
      auto* made = new TTable;
      for (int c = 0; c < 256; ++c) made->NewSlot(std::string(1, static_cast<char>(c)));
      return made;
    }();
    return *table;
  }

  // A slot of its own for the text, with one owner. Called with Lock held.
  uint32_t NewSlot(std::string_view text) {
    uint32_t slot;
    if (!FreeSlots.empty()) {
      slot = FreeSlots.back();
      FreeSlots.pop_back();
    } else {
      if (NextSlot >= CountedBit) throw std::bad_alloc();
      slot = NextSlot;
      const uint32_t shifted = slot + FirstSegmentSlots;
      const int segment = std::bit_width(shifted) - 1 - FirstSegmentBits;
      if (!Segments[segment].load(std::memory_order_relaxed))
        Segments[segment].store(new TRep[FirstSegmentSlots << segment], std::memory_order_release);
      ++NextSlot;
    }
    TRep* rep = SlotRep(slot);
    rep->Text.assign(text);
    rep->Owners.store(1, std::memory_order_relaxed);
    return slot;
  }
};

std::atomic<TElementText::TRep*> TElementText::Segments[SegmentCount] = {};

const std::string& TElementText::NoText() {
  static const std::string empty;
  return empty;
}

TElementText& TElementText::operator=(std::string_view text) {
  const uint32_t made = Make(text);  // first: text may be this text's own
  Release();
  Bits = made;
  return *this;
}

TElementText& TElementText::operator+=(std::string_view text) {
  if (!text.empty()) *this = std::string(str()).append(text);
  return *this;
}

void TElementText::ReleaseCounted() noexcept {
  const uint32_t slot = Bits & ~CountedBit;
  Bits = 0;
  TRep* rep = SlotRep(slot);
  if (rep->Owners.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  TTable& table = TTable::Get();
  const std::lock_guard<std::mutex> hold(table.Lock);
  std::string().swap(rep->Text);
  try {
    table.FreeSlots.push_back(slot);
  } catch (...) {
    // No memory to list it in: the slot stays unused rather than the program ending here.
  }
}

uint32_t TElementText::Make(std::string_view text) {
  if (text.empty()) return 0;
  TTable& table = TTable::Get();
  // Every character of a text section and of plain math is one of these: they last.
  if (text.size() == 1) return static_cast<uint32_t>(static_cast<unsigned char>(text[0])) + 1;
  const std::lock_guard<std::mutex> hold(table.Lock);
  return table.NewSlot(text) | CountedBit;
}

TElementText TElementText::Lasting(std::string_view text) {
  TElementText result;
  if (text.size() <= 1) {
    result.Bits = Make(text);
    return result;
  }
  TTable& table = TTable::Get();
  const std::lock_guard<std::mutex> hold(table.Lock);
  const auto found = table.Lasting.find(text);
  if (found != table.Lasting.end()) {
    result.Bits = found->second;
  } else {
    const uint32_t slot = table.NewSlot(text);
    table.Lasting.emplace(SlotRep(slot)->Text, slot);
    result.Bits = slot;
  }
  return result;
}

std::ostream& operator<<(std::ostream& out, const TElementText& text) { return out << text.str(); }

}  // namespace orlimo
