/*
 * Writes JSON one object per line. JsonString escapes texts. TJsonLine writes "{" when it is
 * constructed, a comma before every key but the first, and "}" with a line break exactly once,
 * from Finish or from its destructor.
 */
#include "Json.h"

#include <ostream>

namespace orlimo::tool {

std::string JsonString(std::string_view utf8) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(utf8.size() + 2);
  out += '"';
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      out += "\\u00";
      out += Hex[b >> 4];
      out += Hex[b & 0xF];
    } else {
      out += c;
    }
  }
  out += '"';
  return out;
}

TJsonLine::TJsonLine(std::ostream& out) : Out(out) { Out << '{'; }

TJsonLine::~TJsonLine() { Finish(); }

void TJsonLine::Key(std::string_view key) {
  // First is cleared after the first key, so {"a":1,"b":2} gets exactly one comma.
  if (!First) Out << ',';
  First = false;
  Out << JsonString(key) << ':';
}

TJsonLine& TJsonLine::String(std::string_view key, std::string_view utf8) {
  Key(key);
  Out << JsonString(utf8);
  return *this;
}

TJsonLine& TJsonLine::Int(std::string_view key, int64_t value) {
  Key(key);
  Out << value;
  return *this;
}

TJsonLine& TJsonLine::Bool(std::string_view key, bool value) {
  Key(key);
  Out << (value ? "true" : "false");
  return *this;
}

TJsonLine& TJsonLine::IntArray(std::string_view key, std::span<const int> values) {
  Key(key);
  Out << '[';
  for (size_t i = 0; i < values.size(); ++i) Out << (i ? "," : "") << values[i];
  Out << ']';
  return *this;
}

void TJsonLine::Finish() {
  // Finished makes a second call do nothing, so an explicit Finish followed by the destructor
  // closes the object only once.
  if (Finished) return;
  Finished = true;
  Out << "}\n";
}

}  // namespace orlimo::tool
