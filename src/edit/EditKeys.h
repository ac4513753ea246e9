#pragma once
// Keys written as text, applied to an editing session the way a document window applies the
// same keys: for typing documents from outside (orlimo-tool, tests, benchmarks).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/EditSession.h"

namespace orlimo {

struct TEditKey {
  enum class TKind {
    Char, LineBreak, Element, Delete, Backspace,
    Left, Right, Up, Down, Home, End, ShiftLeft, ShiftRight,
    Undo, Redo,
  };
  TKind Kind = TKind::Char;
  char Char = 0;   // TKind::Char: the program character (Windows-1252)
  int32_t Id = 0;  // TKind::Element: the element asked for (-1 to -4 by position)
};

// The keys of a text in program characters. Every character stands for itself except:
//   \n  a line break (so does a real line break: LF, CR or CR LF)
//   \\  a backslash           \{  a brace (so "{del}" can be typed as characters)
//   {id:N}  element N (decimal, or hexadecimal after 0x)
//   {del} {bs} {left} {right} {up} {down} {home} {end} {shift-left} {shift-right}
//   {undo} {redo}
// A "{" that starts none of these is the character.
struct TEditKeyParse {
  std::vector<TEditKey> Keys;
  std::string Error;  // empty when the whole text was read; names the fault in program text
};
TEditKeyParse ParseEditKeys(std::string_view text);

// An element id written in decimal or as 0x hexadecimal (up to eight digits), blanks around
// it allowed; none for anything else.
std::optional<int32_t> ParseElementId(std::string_view text);

// One key, as a document window does it. Refused keys change nothing (a window would beep).
TEditChange ApplyEditKey(TEditSession& session, const TEditKey& key);

}  // namespace orlimo
