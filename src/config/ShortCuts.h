#pragma once
// Menu shortcuts: Windows virtual-key codes with modifier bits, one or two strokes, and
// their two texts: the stored form of the files and the display form of the captions.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace orlimo {

// One keystroke: a virtual-key code in the low byte plus the modifier bits.
using TKeyStroke = std::uint16_t;
// A shortcut: the first stroke in the low 16 bits, the second one (0: none) in the high 16 bits.
using TShortCutEx = std::uint32_t;

constexpr TKeyStroke scShift = 0x2000;
constexpr TKeyStroke scCtrl = 0x4000;
constexpr TKeyStroke scAlt = 0x8000;

constexpr TShortCutEx MakeShortCutEx(TKeyStroke first, TKeyStroke second) {
  return (static_cast<TShortCutEx>(second) << 16) | first;
}
constexpr TKeyStroke FirstStroke(TShortCutEx value) { return static_cast<TKeyStroke>(value & 0xFFFF); }
constexpr TKeyStroke SecondStroke(TShortCutEx value) { return static_cast<TKeyStroke>(value >> 16); }
constexpr int KeyCodeOf(TKeyStroke stroke) { return stroke & 0xFF; }

// The virtual-key codes the program names itself.
namespace vk {
constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
              Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24, Left = 0x25,
              Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E, F1 = 0x70, F24 = 0x87;
}  // namespace vk

// How the keyboard names its keys, for the display form. The keys that the stored form names
// (editing keys, digits, letters, F1-F24) keep those names; every other code takes the
// keyboard's name, or, when the keyboard has none, its stored form, so that no key is shown
// as an empty text.
class TKeyNames {
 public:
  using TKeyboardName = std::function<std::string(int code)>;
  // Without a keyboard: the fixed names, and "Shift", "Ctrl", "Alt".
  TKeyNames();
  TKeyNames(const TKeyboardName& keyboardName, std::string shift, std::string ctrl, std::string alt);

  const std::string& Name(int code) const { return Names[static_cast<size_t>(code & 0xFF)]; }
  // Modifier words, without the "+".
  const std::string& Shift() const { return ShiftName; }
  const std::string& Ctrl() const { return CtrlName; }
  const std::string& Alt() const { return AltName; }

 private:
  std::array<std::string, 256> Names;
  std::string ShiftName = "Shift", CtrlName = "Ctrl", AltName = "Alt";
};

// The keyboard of the running program (the Qt side installs it); without one, the fixed names.
const TKeyNames& KeyNames();
void InstallKeyNames(const TKeyNames* names);

enum class TShortCutForm { Display, Stored };

// Empty for key code 0.
std::string KeyToText(TKeyStroke stroke, TShortCutForm form);
std::string ShortCutExToText(TShortCutEx value, TShortCutForm form);
// Either form, modifier words in any letter case; 0 when the text names no key.
TKeyStroke TextToKey(std::string_view text);
// "first" or "first,second"; 0 when either stroke cannot be read. A key the keyboard names
// "," reads too, alone and in either stroke.
TShortCutEx TextToShortCutEx(std::string_view text);

// Caption helpers: a caption carries its access key as "&" ("&&" is a plain "&") and its
// shortcut text after a tab.
std::string_view CaptionBeforeTab(std::string_view caption);
// Every access-key mark removed, "&&" kept as one "&".
std::string StripAccessKeys(std::string_view caption);

}  // namespace orlimo
