#pragma once
// A small JSON writer for the tool's output: one object per line, keys in the order written.
// Strings must already be UTF-8; converting program text is the caller's business.
#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace orlimo::tool {

// The JSON string literal of a UTF-8 text: quotes and backslashes escaped, control
// characters as \u00XX.
std::string JsonString(std::string_view utf8);

// Writes "{", then each member, then "}" and a line break when finished (or destroyed).
class TJsonLine {
 public:
  explicit TJsonLine(std::ostream& out);
  ~TJsonLine();
  TJsonLine(const TJsonLine&) = delete;
  TJsonLine& operator=(const TJsonLine&) = delete;

  // Distinct names, not overloads: a string literal would otherwise choose the bool one.
  TJsonLine& String(std::string_view key, std::string_view utf8);
  TJsonLine& Int(std::string_view key, int64_t value);
  TJsonLine& Bool(std::string_view key, bool value);
  TJsonLine& IntArray(std::string_view key, std::span<const int> values);
  void Finish();

 private:
  void Key(std::string_view key);
  std::ostream& Out;
  bool First = true;
  bool Finished = false;
};

}  // namespace orlimo::tool
