#pragma once
// The functions of the script module, without Python: each takes the str() texts of a
// script's arguments and acts on the active document window through its editing session, so
// that a script's edit is undone, shown and spoken as a key's would be.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace orlimo {

class TOrlimoMainForm;

// A call whose arguments do not fit: "<Name>(): " + message s_invalidParametersType.
class EScriptException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a script function hands back: True/False, an integer, a (row, column) pair, a string.
using TScriptValue = std::variant<bool, long long, std::pair<long long, long long>, std::string>;

class TScriptApi {
 public:
  explicit TScriptApi(TOrlimoMainForm& frame);
  // The function names in the order the module registers them (MessBox ... TextFromElement).
  static const std::vector<std::string_view>& FunctionNames();
  // Carries out function number `function` (an index into FunctionNames) with the str()
  // texts of the script's positional arguments (UTF-8). Called on the GUI thread.
  // Throws EScriptException when the arguments do not fit any form of the function.
  TScriptValue Call(std::size_t function, const std::vector<std::string>& args);

 private:
  TOrlimoMainForm& frame_;
};

}  // namespace orlimo
