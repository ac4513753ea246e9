#include "config/OrlimoShortcut.h"

#include <algorithm>

namespace orlimo {

namespace {

enum class TForm { Alt, Ctrl, Shift, Function };

bool IsModifier(int key) { return key == vk::Shift || key == vk::Control || key == vk::Menu; }
bool IsFunctionKey(int key) { return key >= vk::F1 && key <= vk::F24; }

// 0: the key that opens and closes the form; 2: allowed inside it; 1: not allowed.
int ClassOf(TForm form, int key) {
  if (key == 0) return 1;
  const int index = static_cast<int>(form);
  static constexpr int alt[] = {0, 1, 1, 1}, ctrl[] = {2, 0, 1, 1}, shift[] = {2, 2, 0, 2},
                       function[] = {1, 2, 2, 0}, other[] = {2, 2, 1, 2};
  if (key == vk::Menu) return alt[index];
  if (key == vk::Control) return ctrl[index];
  if (key == vk::Shift) return shift[index];
  if (IsFunctionKey(key)) return function[index];
  return other[index];
}

bool Fits(TForm form, const TKeyRecording& events, std::uint8_t allowedStrokes) {
  if (events.size() < 2) return false;
  if (ClassOf(form, events.front().Key) != 0 || ClassOf(form, events.back().Key) != 0) return false;
  int keys = 0;
  for (size_t i = 1; i + 1 < events.size(); ++i) {
    if (ClassOf(form, events[i].Key) != 2) return false;
    if (events[i].Down && events[i].Key != vk::Shift) ++keys;
  }
  if (form == TForm::Function) return keys == 0;
  return (keys == 1 && (allowedStrokes & TOrlimoShortcut::OneKey)) ||
         (keys == 2 && (allowedStrokes & TOrlimoShortcut::TwoKeys));
}

// Modifier presses pulled into one order, and each other key reduced to a clean press.
TKeyRecording Normalised(TKeyRecording events) {
  const auto isCtrlOrAlt = [](const TKeyEvent& e) { return e.Key == vk::Control || e.Key == vk::Menu; };
  const size_t n = events.size();
  if (n >= 2 && events[0].Key == vk::Shift && isCtrlOrAlt(events[1])) std::swap(events[0], events[1]);
  if (n >= 2 && isCtrlOrAlt(events[n - 2]) && events[n - 1].Key == vk::Shift)
    std::swap(events[n - 2], events[n - 1]);
  TKeyRecording out;
  for (const TKeyEvent& e : events) {
    if (IsModifier(e.Key)) {
      out.push_back(e);
    } else if (e.Down) {
      out.push_back({e.Key, true});
      out.push_back({e.Key, false});
    }
  }
  return out;
}

std::string MenuPath(const TMenuShortCutOwner& owner) {
  std::string path;
  for (const std::string& caption : owner.Captions) {
    std::string part(CaptionBeforeTab(caption));
    if (const size_t amp = part.find('&'); amp != std::string::npos) part.erase(amp, 1);
    if (!path.empty()) path += ">";
    path += part;
  }
  return path;
}

}  // namespace

const std::vector<std::uint16_t>& DefaultExcludedKeys() {
  // clang-format off
  static const std::vector<std::uint16_t> keys = {
      0xF6, 0xF7, 0xF8, 0xF9, 0xFA, 0xFB, 0xFD, 0xFE,  // Attn CrSel ExSel ErEOF Play Zoom PA1 OEM Clear
      0x2B, 0x2F, 0x29, 0x2C, 0x03, 0x13, 0x90, 0x91,  // Execute Help Select Snapshot Cancel Pause NumLock Scroll
      0x25, 0x26, 0x27, 0x28, 0x21, 0x22, 0x23, 0x24,  // the arrows, Prior Next End Home
      0x2D, 0x2E, 0x09, 0x14, 0x08, 0x0D,              // Insert Delete Tab Capital Back Return
      0x5B, 0x5C, 0x5D, 0x21};                         // the Windows keys, Apps, Prior once more
  // clang-format on
  return keys;
}

std::string TOrlimoShortcut::RecordingToText(const TKeyRecording& recording) const {
  if (recording.empty() || AllowedForms == 0) return {};
  for (const TKeyEvent& e : recording)
    if (std::find(ExcludedKeys.begin(), ExcludedKeys.end(), e.Key) != ExcludedKeys.end()) return {};

  const TKeyRecording events = Normalised(recording);
  const bool fits =
      ((AllowedForms & CtrlForm) && Fits(TForm::Ctrl, events, AllowedStrokes)) ||
      ((AllowedForms & AltForm) && Fits(TForm::Alt, events, AllowedStrokes)) ||
      ((AllowedForms & ShiftAndFunctionForms) &&
       (Fits(TForm::Shift, events, AllowedStrokes) || Fits(TForm::Function, events, AllowedStrokes)));
  if (!fits) return {};

  // m: modifiers held now; a (with ma): the first key; c: the key pressed last.
  TKeyStroke m = 0, ma = 0;
  int a = 0, c = 0;
  for (const TKeyEvent& e : events) {
    if (e.Down) {
      if (e.Key == vk::Control)
        m = scCtrl;
      else if (e.Key == vk::Menu)
        m = scAlt;
      else if (e.Key == vk::Shift)
        m |= scShift;
      else
        c = e.Key;
    } else if (e.Key != vk::Control && e.Key != vk::Menu) {
      if (c == 0) m = 0;
      if (a == 0) {
        ma = m;
        m &= static_cast<TKeyStroke>(~(scCtrl | scAlt));
        a = c;
        c = 0;
      }
    }
  }
  if (a == 0 || a > 0xFF || c > 0xFF) return {};
  const TKeyStroke second = c == 0 ? 0 : static_cast<TKeyStroke>(c | m);
  return ShortCutExToText(MakeShortCutEx(static_cast<TKeyStroke>(a | ma), second), TShortCutForm::Display);
}

TShortCutCheck TOrlimoShortcut::CheckShortCut(std::string_view text, const TMenuShortCutLookup& menu) const {
  if (text.empty()) return {2, {}, 0};
  const TShortCutEx value = TextToShortCutEx(text);
  if (value == 0) return {1, {}, 0};
  for (const TShortCutEx reserved : SystemShortCuts)
    if (value == reserved) return {1, ": System ShortCut", 0};

  TShortCutCheck check{2, {}, value};
  for (size_t i = 0; i < AssignedShortCuts.size(); ++i) {
    const TShortCutEx other = AssignedShortCuts[i];
    if (other != 0 && FirstStroke(other) == FirstStroke(value) &&
        (SecondStroke(other) == 0 || SecondStroke(other) == SecondStroke(value)))
      check = {0, std::to_string(i), 0};
  }
  if (menu) {
    std::optional<TMenuShortCutOwner> owner = menu(MakeShortCutEx(FirstStroke(value), 0));
    if (!owner) owner = menu(value);
    if (owner && !owner->InScriptMenu) check = {0, "Menu " + MenuPath(*owner), 0};
  }
  return check;
}

}  // namespace orlimo
