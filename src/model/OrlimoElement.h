#pragma once
// One marker: a dictionary entry, or an occurrence of a marker (or a plain or text character)
// in a line. Element objects may be held by several lines at once; see ShareCount.
#include <cstdint>
#include <functional>
#include <string>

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

class TOrlimoElement {
 public:
  using TNotify = std::function<void(TOrlimoElement*)>;

  TOrlimoElement() = default;
  TOrlimoElement(const TOrlimoElement&) = delete;
  TOrlimoElement& operator=(const TOrlimoElement&) = delete;
  virtual ~TOrlimoElement();

  // Copies every field except ShareCount and OnDestroy.
  void Assign(const TOrlimoElement& source);

  bool IsTextMarker() const { return Name == "text"; }
  bool IsStructureMarker() const { return MarkerKind != mkOnly; }

  int TitleLevel = 0;
  int ShareCount = 0;          // owners beyond the first
  TNotify OnDestroy;           // called first by the destructor when set
  int32_t Id = 0;
  int ElementNumber = 0;
  uint8_t StructureType = 0;
  uint8_t StructureIndex = 0;
  uint8_t MarkerKind = 0;
  uint8_t Category = 0;
  uint8_t Tags = 0;
  std::string Name;
  bool SepNotRequired = false;
  bool CloseNotRequired = false;
  std::string ParserName;
  std::string Marker;
  std::string DisplayName;
  std::string PlainName;
  std::string SpeechText;
  std::string BriefSpeechText;
  int NestingLevel = -1;
};

}  // namespace orlimo
