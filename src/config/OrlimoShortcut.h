#pragma once
// Turns the keys a user presses for a script into a shortcut text, and checks a shortcut
// against the reserved ones, the other scripts and the menu.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ShortCuts.h"

namespace orlimo {

// One key event of a recording: a virtual-key code going down or up.
struct TKeyEvent {
  std::uint16_t Key = 0;
  bool Down = true;
};
using TKeyRecording = std::vector<TKeyEvent>;

// The menu item that holds a shortcut, as the conflict check reports it.
struct TMenuShortCutOwner {
  std::vector<std::string> Captions;  // from the menu bar down to the item, as they stand
  bool InScriptMenu = false;          // the item is the "Script" submenu or lies in it
};
// The item whose ShortCut equals the value, if any.
using TMenuShortCutLookup = std::function<std::optional<TMenuShortCutOwner>(TShortCutEx)>;

// CheckShortCut's answer: 0 conflict (Message says with what), 1 not usable (Message may
// say why), 2 usable (Value is the shortcut, 0 for "no shortcut").
struct TShortCutCheck {
  int Result = 2;
  std::string Message;
  TShortCutEx Value = 0;
};

// Shortcuts the desktop keeps for itself (closing and switching windows).
inline constexpr TShortCutEx SystemShortCuts[] = {0x4073, 0x4075};

// Keys that never make a shortcut: navigation and editing keys and keys without a stable use.
const std::vector<std::uint16_t>& DefaultExcludedKeys();

struct TOrlimoShortcut {
  enum : std::uint8_t { OneKey = 1, TwoKeys = 2 };                               // AllowedStrokes
  enum : std::uint8_t { AltForm = 1, CtrlForm = 2, ShiftAndFunctionForms = 4 };  // AllowedForms

  std::vector<std::uint16_t> ExcludedKeys = DefaultExcludedKeys();
  std::vector<TShortCutEx> AssignedShortCuts;  // by script index; 0 for none
  std::uint8_t AllowedStrokes = OneKey | TwoKeys;
  std::uint8_t AllowedForms = CtrlForm | ShiftAndFunctionForms;

  // The display-form text of the recorded keys, or empty when they make no allowed shortcut.
  std::string RecordingToText(const TKeyRecording& recording) const;
  TShortCutCheck CheckShortCut(std::string_view text, const TMenuShortCutLookup& menu) const;
};

}  // namespace orlimo
