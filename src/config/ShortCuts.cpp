#include "config/ShortCuts.h"

#include <cstdio>

#include "text/Strings.h"

namespace orlimo {

namespace {

// The names both forms share; empty for the keys the keyboard names.
std::string FixedName(int code) {
  switch (code) {
    case vk::Back:
      return "BkSp";
    case vk::Tab:
      return "Tab";
    case vk::Return:
      return "Enter";
    case vk::Escape:
      return "Esc";
    case vk::Space:
      return "Space";
    case vk::Prior:
      return "PgUp";
    case vk::Next:
      return "PgDn";
    case vk::End:
      return "End";
    case vk::Home:
      return "Home";
    case vk::Left:
      return "Left";
    case vk::Up:
      return "Up";
    case vk::Right:
      return "Right";
    case vk::Down:
      return "Down";
    case vk::Insert:
      return "Ins";
    case vk::Delete:
      return "Del";
    default:
      break;
  }
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z'))
    return std::string(1, static_cast<char>(code));
  if (code >= vk::F1 && code <= vk::F24) return "F" + std::to_string(code - vk::F1 + 1);
  return {};
}

std::string StoredName(int code) {
  std::string name = FixedName(code);
  if (!name.empty()) return name;
  char hex[8];
  std::snprintf(hex, sizeof hex, "$%04X", static_cast<unsigned>(code));
  return hex;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (prefix.empty() || s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (text::ToLowerAnsi(s[i]) != text::ToLowerAnsi(prefix[i])) return false;
  return true;
}

bool EqualsNoCaseAnsi(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCase(a, b);
}

// Removes a leading modifier word (with its "+") and adds its bit; false when there is none.
bool TakeModifier(std::string_view& rest, TKeyStroke& modifiers, const TKeyNames& names) {
  const struct {
    std::string prefix;
    TKeyStroke bit;
  } words[] = {{"Shift+", scShift},
               {"^", scCtrl},
               {"Ctrl+", scCtrl},
               {"Alt+", scAlt},
               {names.Shift() + "+", scShift},
               {names.Ctrl() + "+", scCtrl},
               {names.Alt() + "+", scAlt}};
  for (const auto& word : words) {
    if (word.prefix != "+" && StartsWithNoCase(rest, word.prefix)) {
      rest.remove_prefix(word.prefix.size());
      modifiers |= word.bit;
      return true;
    }
  }
  return false;
}

int HexKeyCode(std::string_view digits) {
  if (digits.empty() || digits.size() > 4) return 0;
  int code = 0;
  for (const char c : digits) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    code = code * 16 + digit;
  }
  // A stroke holds its key code in one byte; anything wider would spill into the modifiers.
  return code <= 0xFF ? code : 0;
}

const TKeyNames* InstalledNames = nullptr;

}  // namespace

TKeyNames::TKeyNames() {
  for (int code = 1; code < 256; ++code) Names[static_cast<size_t>(code)] = StoredName(code);
}

TKeyNames::TKeyNames(const TKeyboardName& keyboardName, std::string shift, std::string ctrl, std::string alt)
    : ShiftName(std::move(shift)), CtrlName(std::move(ctrl)), AltName(std::move(alt)) {
  for (int code = 1; code < 256; ++code) {
    std::string name = FixedName(code);
    if (name.empty() && keyboardName) name = keyboardName(code);
    Names[static_cast<size_t>(code)] = name.empty() ? StoredName(code) : std::move(name);
  }
}

const TKeyNames& KeyNames() {
  static const TKeyNames fixed;
  return InstalledNames ? *InstalledNames : fixed;
}

void InstallKeyNames(const TKeyNames* names) { InstalledNames = names; }

std::string KeyToText(TKeyStroke stroke, TShortCutForm form) {
  const int code = KeyCodeOf(stroke);
  if (code == 0) return {};
  const bool stored = form == TShortCutForm::Stored;
  const TKeyNames& names = KeyNames();
  std::string text;
  if (stroke & scCtrl) text += (stored ? std::string("Ctrl") : names.Ctrl()) + "+";
  if (stroke & scAlt) text += (stored ? std::string("Alt") : names.Alt()) + "+";
  if (stroke & scShift) text += (stored ? std::string("Shift") : names.Shift()) + "+";
  return text + (stored ? StoredName(code) : names.Name(code));
}

std::string ShortCutExToText(TShortCutEx value, TShortCutForm form) {
  std::string text = KeyToText(FirstStroke(value), form);
  const std::string second = KeyToText(SecondStroke(value), form);
  if (!second.empty()) text += "," + second;
  return text;
}

TKeyStroke TextToKey(std::string_view text) {
  const TKeyNames& names = KeyNames();
  TKeyStroke modifiers = 0;
  while (TakeModifier(text, modifiers, names)) {
  }
  if (text.empty()) return 0;
  int code = 0;
  if (text.front() == '$') {
    code = HexKeyCode(text.substr(1));
  } else {
    for (int candidate = 8; candidate < 256 && code == 0; ++candidate)
      if (EqualsNoCaseAnsi(text, names.Name(candidate))) code = candidate;
  }
  return code == 0 ? 0 : static_cast<TKeyStroke>(code | modifiers);
}

TShortCutEx TextToShortCutEx(std::string_view text) {
  // The keyboard may name a key "," itself ("Ctrl+,"; "Ctrl+K,,"): a text that reads as one
  // stroke is one, otherwise it divides at the first comma that leaves two strokes.
  if (const TKeyStroke only = TextToKey(text::Trim(text))) return only;
  for (size_t comma = text.find(','); comma != std::string_view::npos; comma = text.find(',', comma + 1)) {
    const TKeyStroke first = TextToKey(text::Trim(text.substr(0, comma)));
    if (first == 0) continue;
    if (const TKeyStroke second = TextToKey(text::Trim(text.substr(comma + 1)))) return MakeShortCutEx(first, second);
  }
  return 0;
}

std::string_view CaptionBeforeTab(std::string_view caption) { return caption.substr(0, caption.find('\t')); }

std::string StripAccessKeys(std::string_view caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

}  // namespace orlimo
