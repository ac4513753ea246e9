#pragma once
// One text of an element: a name, its marker or a speech text. Every copy of a dictionary
// entry carries the entry's texts and almost never changes them, so a text is an immutable
// string shared by all who hold it: copying an element copies a 4-byte handle, and setting a
// field gives that one element a text of its own. It reads as a const std::string&.
//
// The dictionary's texts and single characters are kept for the whole run (Lasting, one
// string per distinct text): copies of them are plain copies, without counting, and may be
// made on any thread. Other texts are counted with atomics and freed with their last holder.
//
// A handle is the number of its text's slot in one table of all texts. An element holds seven
// texts; as numbers they take half the room pointers would, and a document's elements are
// read from memory by the hundred thousand.
#include <atomic>
#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

namespace orlimo {

class TElementText {
 public:
  static constexpr size_t npos = std::string::npos;

  TElementText() = default;
  // Explicit, so that comparing a text with a plain string has one meaning.
  explicit TElementText(std::string_view text) : Bits(Make(text)) {}
  TElementText(const TElementText& other) noexcept : Bits(other.Bits) { Retain(); }
  TElementText(TElementText&& other) noexcept : Bits(other.Bits) { other.Bits = 0; }
  TElementText& operator=(const TElementText& other) noexcept {
    const uint32_t bits = other.Bits;  // first: other may be this text
    other.Retain();
    Release();
    Bits = bits;
    return *this;
  }
  TElementText& operator=(TElementText&& other) noexcept {
    if (this != &other) {
      Release();
      Bits = other.Bits;
      other.Bits = 0;
    }
    return *this;
  }
  TElementText& operator=(std::string_view text);
  TElementText& operator=(const std::string& text) { return *this = std::string_view(text); }
  TElementText& operator=(const char* text) { return *this = std::string_view(text); }
  ~TElementText() { Release(); }

  // The text kept for the whole run, shared by every equal text made this way. For texts of
  // a small, fixed set: the dictionary's, the message texts.
  static TElementText Lasting(std::string_view text);

  const std::string& str() const { return Bits ? Rep()->Text : NoText(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return View(); }

  size_t size() const { return Bits ? Rep()->Text.size() : 0; }
  size_t length() const { return size(); }
  bool empty() const { return size() == 0; }
  const char* data() const { return str().data(); }
  const char* c_str() const { return str().c_str(); }
  char operator[](size_t i) const { return str()[i]; }
  char front() const { return str().front(); }
  char back() const { return str().back(); }
  std::string::const_iterator begin() const { return str().begin(); }
  std::string::const_iterator end() const { return str().end(); }
  size_t find(std::string_view s, size_t pos = 0) const { return str().find(s, pos); }
  size_t find(char c, size_t pos = 0) const { return str().find(c, pos); }
  int compare(std::string_view s) const { return View().compare(s); }
  std::string substr(size_t pos, size_t count = npos) const { return str().substr(pos, count); }

  TElementText& operator+=(std::string_view text);

  friend bool operator==(const TElementText& a, const TElementText& b) {
    return a.Bits == b.Bits || a.View() == b.View();
  }
  friend bool operator==(const TElementText& a, std::string_view b) { return a.View() == b; }
  friend std::strong_ordering operator<=>(const TElementText& a, const TElementText& b) {
    return a.View() <=> b.View();
  }
  friend std::strong_ordering operator<=>(const TElementText& a, std::string_view b) { return a.View() <=> b; }
  friend std::string operator+(const TElementText& a, const TElementText& b) { return a.str() + b.str(); }
  friend std::string operator+(const TElementText& a, std::string_view b) { return std::string(a.str()).append(b); }
  friend std::string operator+(std::string_view a, const TElementText& b) { return std::string(a).append(b.str()); }
  friend std::string operator+(const TElementText& a, char b) { return a.str() + b; }
  friend std::string operator+(char a, const TElementText& b) { return a + b.str(); }
  friend std::ostream& operator<<(std::ostream& out, const TElementText& text);

 private:
  // A lasting text's Owners is never read or changed.
  struct TRep {
    std::string Text;
    mutable std::atomic<int> Owners{1};
  };
  // Slot s lies in segment k = bit_width(s + FirstSegmentSlots) - 1 - FirstSegmentBits, which
  // holds FirstSegmentSlots << k slots: segments double, so a few cover every slot a 31-bit
  // number can name, and none of them ever moves.
  static constexpr int FirstSegmentBits = 8;
  static constexpr uint32_t FirstSegmentSlots = uint32_t{1} << FirstSegmentBits;
  static constexpr int SegmentCount = 31 - FirstSegmentBits + 1;
  static constexpr uint32_t CountedBit = 0x80000000u;
  static std::atomic<TRep*> Segments[SegmentCount];  // each made before any of its slots is handed out
  static const std::string& NoText();  // the empty text's string
  struct TTable;  // what hands out and takes back the slots

  static TRep* SlotRep(uint32_t slot) {
    const uint32_t shifted = slot + FirstSegmentSlots;
    const int segment = std::bit_width(shifted) - 1 - FirstSegmentBits;
    return Segments[segment].load(std::memory_order_relaxed) + (shifted - (FirstSegmentSlots << segment));
  }
  const TRep* Rep() const { return SlotRep(Bits & ~CountedBit); }
  std::string_view View() const { return Bits ? std::string_view(Rep()->Text) : std::string_view(); }
  void Retain() const noexcept {
    if (Bits & CountedBit) Rep()->Owners.fetch_add(1, std::memory_order_relaxed);
  }
  void Release() noexcept {
    if (Bits & CountedBit) ReleaseCounted();
  }
  void ReleaseCounted() noexcept;
  static uint32_t Make(std::string_view text);

  uint32_t Bits = 0;  // the TRep's slot, with CountedBit when it is counted; 0: the empty text
};

}  // namespace orlimo
