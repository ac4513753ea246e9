#include "model/ElementText.h"

#include <array>
#include <mutex>
#include <ostream>
#include <unordered_map>

namespace orlimo {

const std::string& TElementText::NoText() {
  static const std::string empty;
  return empty;
}

TElementText& TElementText::operator=(std::string_view text) {
  const uintptr_t made = Make(text);  // first: text may be this text's own
  Release();
  Bits = made;
  return *this;
}

TElementText& TElementText::operator+=(std::string_view text) {
  if (!text.empty()) *this = std::string(str()).append(text);
  return *this;
}

void TElementText::ReleaseCounted() noexcept {
  const TRep* rep = Rep();
  if (rep->Owners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete rep;
  Bits = 0;
}

uintptr_t TElementText::Make(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() == 1) {
    // Every character of a text section and of plain math is one of these: they last.
    static const std::array<TRep, 256>* const single = [] {
      auto* reps = new std::array<TRep, 256>;
      for (size_t c = 0; c < reps->size(); ++c) (*reps)[c].Text.assign(1, static_cast<char>(c));
      return reps;
    }();
    return reinterpret_cast<uintptr_t>(&(*single)[static_cast<unsigned char>(text[0])]);
  }
  return reinterpret_cast<uintptr_t>(new TRep{std::string(text)}) | CountedBit;
}

TElementText TElementText::Lasting(std::string_view text) {
  TElementText result;
  if (text.size() <= 1) {
    result.Bits = Make(text);
    return result;
  }
  // Made once and never freed, table and texts alike, so that no text handed out can
  // outlive them, not even during the program's exit.
  struct TTable {
    std::mutex Lock;
    std::unordered_map<std::string_view, const TRep*> Reps;  // the keys view the reps' texts
  };
  static TTable* const table = new TTable;
  const std::lock_guard<std::mutex> hold(table->Lock);
  const auto found = table->Reps.find(text);
  const TRep* rep = found != table->Reps.end() ? found->second : nullptr;
  if (!rep) {
    rep = new TRep{std::string(text)};
    table->Reps.emplace(rep->Text, rep);
  }
  result.Bits = reinterpret_cast<uintptr_t>(rep);
  return result;
}

std::ostream& operator<<(std::ostream& out, const TElementText& text) { return out << text.str(); }

}  // namespace orlimo
