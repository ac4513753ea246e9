#pragma once
// One marker: a dictionary entry, or an occurrence of a marker (or a plain or text character)
// in a line. Element objects may be held by several lines at once; see ShareCount.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "model/ElementText.h"

namespace orlimo {

// A marker id holds the element's base id in the low 16 bits and the marker kind above them.
constexpr int32_t MakeElementId(int32_t base, int kind) {
  return (kind == 0 || kind == 1) ? (base & 0xFFFF)
                                  : static_cast<int32_t>((static_cast<uint32_t>(kind) << 16) |
                                                         (static_cast<uint32_t>(base) & 0xFFFF));
}
constexpr int MarkerKindOf(int32_t id) { return static_cast<int>(static_cast<uint32_t>(id) >> 16); }
constexpr int32_t BaseIdOf(int32_t id) { return id & 0xFFFF; }

// Characters that have no dictionary entry.
constexpr int32_t SpaceId = static_cast<int32_t>(0x80000000u);
constexpr int32_t PlainCharId = static_cast<int32_t>(0x80000001u);
constexpr int32_t TextCharId = static_cast<int32_t>(0x80000002u);

// Marker kinds.
enum : uint8_t {
  mkOnly = 0,
  mkOpen = 1,
  mkClose = 2,
  mkSep = 3,
  mkSep2 = 4,
};

// Categories.
enum : uint8_t {
  catSymbol = 0,
  catMath = 1,
  catText = 2,
};

// Tag bits.
enum : uint8_t {
  tagNot = 1,
  tagGrk = 2,
  tagSet = 4,
  tagGen = 8,
  tagSta = 16,
  tagTextual = 32,
};

// Ids the program relies on, whatever their markers.
namespace ids {
constexpr int32_t Times = 55;          // what a typed "*" becomes
constexpr int32_t Divide = 69;         // what a typed "/" becomes
constexpr int32_t Euler = 28;
constexpr int32_t Matrix = 160;
constexpr int32_t Pi = 191;
constexpr int32_t NotIndexed = 312;    // 312..314 are never recognised from typed characters
constexpr int32_t MatrixColumnSep = 313;
constexpr int32_t MatrixRowSep = 314;
constexpr int32_t ExpressionEnd = 362;
constexpr int32_t Block = 363;
constexpr int32_t BlockClose = MakeElementId(Block, mkClose);
constexpr int32_t InvisibleTimes = 10000;
constexpr int32_t Number = 10001;
constexpr int32_t Null = 10002;
constexpr int32_t InternalParen = 10003;
constexpr int32_t InternalParenClose = MakeElementId(InternalParen, mkClose);
constexpr int32_t TextData = 10004;
}  // namespace ids

// Asks for an element's memory ahead of its use (a hint; nothing where the compiler has none).
// Elements lie scattered over memory, so walks over many of them wait mostly for memory;
// asking PrefetchDistance elements ahead gives the memory time to come.
constexpr int PrefetchDistance = 8;
inline void PrefetchElement(const void* element) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(element, 1);  // one cache line: see TOrlimoElement::CacheLine
#else
  (void)element;
#endif
}

// Every field of an element that a copy takes. Kept together so that copying an element is
// one member-wise copy; the two bools sit beside the bytes, where they cost no room.
struct TElementFields {
  int TitleLevel = 0;
  int32_t Id = 0;
  int ElementNumber = 0;
  uint8_t StructureType = 0;
  uint8_t StructureIndex = 0;
  uint8_t MarkerKind = 0;
  uint8_t Category = 0;
  uint8_t Tags = 0;
  bool SepNotRequired = false;
  bool CloseNotRequired = false;
  TElementText Name;
  TElementText ParserName;
  TElementText Marker;
  TElementText DisplayName;
  TElementText PlainName;
  TElementText SpeechText;
  TElementText BriefSpeechText;
  int NestingLevel = -1;
};

class TOrlimoElement final : public TElementFields {
 public:
  using TNotify = std::function<void(TOrlimoElement*)>;

  // The destroy notification. Few elements ever get one (the opening marker of a saved
  // matrix), so it is kept out of line: an element without one carries a null pointer only.
  class TOnDestroy {
   public:
    template <typename F>
    TOnDestroy& operator=(F&& handler) {
      TNotify notify(std::forward<F>(handler));
      Handler = notify ? std::make_unique<TNotify>(std::move(notify)) : nullptr;
      return *this;
    }
    explicit operator bool() const { return Handler != nullptr; }
    void operator()(TOrlimoElement* element) const { (*Handler)(element); }

   private:
    std::unique_ptr<TNotify> Handler;
  };

  TOrlimoElement() = default;
  TOrlimoElement(const TOrlimoElement&) = delete;
  TOrlimoElement& operator=(const TOrlimoElement&) = delete;
  ~TOrlimoElement();

  // A new element with the given fields: those of another element (all but ShareCount and
  // OnDestroy, as Assign copies them), or fields made up.
  static std::unique_ptr<TOrlimoElement> CopyOf(const TElementFields& fields) {
    return std::unique_ptr<TOrlimoElement>(new TOrlimoElement(fields));
  }

  // Elements are made and freed by the hundred thousand (a document loads, closes); they come
  // from blocks of their own size that are reused rather than handed back.
  static void* operator new(size_t size);
  static void operator delete(void* memory, size_t size) noexcept;

  // Copies every field except ShareCount and OnDestroy.
  void Assign(const TOrlimoElement& source) { static_cast<TElementFields&>(*this) = source; }

  bool IsTextMarker() const { return Name == "text"; }
  bool IsStructureMarker() const { return MarkerKind != mkOnly; }

  int ShareCount = 0;    // owners beyond the first
  TOnDestroy OnDestroy;  // called first by the destructor when set

  // One element fills one cache line: walking a line's elements reads one line of memory each.
  static constexpr size_t CacheLine = 64;

 private:
  explicit TOrlimoElement(const TElementFields& fields) : TElementFields(fields) {}
};

}  // namespace orlimo
