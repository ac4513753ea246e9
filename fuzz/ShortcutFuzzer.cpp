// Shortcut texts and recorded keys. Input: an options byte (allowed strokes and forms, which
// keyboard names the keys), a length byte, that many bytes of key events (key byte, then a
// byte whose low bit says down and whose next bit widens the code past one byte), and the
// rest as a shortcut text. Every shortcut reads back from its texts, a recording gives a
// text that reads as a shortcut, and no text crashes the checks.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "config/OrlimoShortcut.h"
#include "config/ShortCuts.h"

namespace orlimo::fuzz {
namespace {

// Names as the desktop's keyboard gives them: punctuation keys by their character, the
// number pad with a prefix, a few keys by their words.
std::string KeyboardName(int code) {
  switch (code) {
    case 0xBA: return ";";
    case 0xBB: return "=";
    case 0xBC: return ",";
    case 0xBD: return "-";
    case 0xBE: return ".";
    case 0xBF: return "/";
    case 0xC0: return "`";
    case 0xDB: return "[";
    case 0xDC: return "\\";
    case 0xDD: return "]";
    case 0xDE: return "'";
    case 0x6A: return "Num+*";
    case 0x6B: return "Num++";
    case 0x6D: return "Num+-";
    case 0x6E: return "Num+.";
    case 0x6F: return "Num+/";
    case 0x13: return "Pause";
    case 0x14: return "CapsLock";
    case 0x2C: return "Print";
    case 0x5D: return "Menu";
    case 0x90: return "NumLock";
    case 0xAD: return "Volume Mute";
    default: break;
  }
  if (code >= 0x60 && code <= 0x69) return "Num+" + std::to_string(code - 0x60);
  return {};
}

const TKeyNames& Keyboard(int which) {
  static const TKeyNames english(KeyboardName, "Shift", "Ctrl", "Alt");
  static const TKeyNames german(KeyboardName, "Umschalt", "Strg", "Alt");
  static const TKeyNames fixed;
  return which == 1 ? english : which == 2 ? german : fixed;
}

constexpr TKeyStroke StrokeBits = 0xFF | scShift | scCtrl | scAlt;

void CheckValue(TShortCutEx value) {
  for (const TShortCutForm form : {TShortCutForm::Stored, TShortCutForm::Display}) {
    const std::string text = ShortCutExToText(value, form);
    Check(TextToShortCutEx(text) == value, "a shortcut reads back from its text");
  }
}

void CheckRecording(const TOrlimoShortcut& shortcut, const TKeyRecording& recording) {
  const std::string text = shortcut.RecordingToText(recording);
  if (text.empty()) return;
  const TShortCutEx value = TextToShortCutEx(text);
  Check(value != 0, "a recorded shortcut reads back from its text");
  CheckValue(value);
  const TShortCutCheck check = shortcut.CheckShortCut(text, {});
  Check(check.Result != 1 || check.Message == ": System ShortCut", "a recorded shortcut is usable");
  for (const TKeyEvent& event : recording)
    for (const std::uint16_t excluded : shortcut.ExcludedKeys)
      Check(event.Key != excluded, "a recording with an excluded key gives no shortcut");
}

void CheckText(const TOrlimoShortcut& shortcut, std::string_view text) {
  const TShortCutEx value = TextToShortCutEx(text);
  if (value != 0) {
    Check(KeyCodeOf(FirstStroke(value)) != 0, "a shortcut read has a key");
    Check((FirstStroke(value) & ~StrokeBits) == 0 && (SecondStroke(value) & ~StrokeBits) == 0,
          "a shortcut read has only key and modifier bits");
    CheckValue(value);
  }
  // The menu answers with the text's pieces as captions.
  const TMenuShortCutLookup menu = [text](TShortCutEx asked) -> std::optional<TMenuShortCutOwner> {
    if ((asked & 1) == 0) return std::nullopt;
    return TMenuShortCutOwner{{std::string(text), std::string(CaptionBeforeTab(text)), StripAccessKeys(text)},
                              (asked & 2) != 0};
  };
  const TShortCutCheck check = shortcut.CheckShortCut(text, menu);
  Check(check.Result != 2 || check.Value == value, "a usable shortcut is the one the text names");
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  if (size < 2) return 0;
  InstallKeyNames(&fuzz::Keyboard(data[0] >> 6));
  TOrlimoShortcut shortcut;
  shortcut.AllowedStrokes = data[0] & 3;
  shortcut.AllowedForms = (data[0] >> 2) & 7;
  if (data[0] & 0x20) shortcut.ExcludedKeys.clear();
  shortcut.AssignedShortCuts = {0, MakeShortCutEx(scCtrl | 'A', 0), MakeShortCutEx(scCtrl | 'K', 'B')};

  const size_t eventBytes = std::min<size_t>(data[1], size - 2) & ~size_t{1};
  TKeyRecording recording;
  for (size_t i = 0; i < eventBytes; i += 2) {
    const uint8_t flags = data[2 + i + 1];
    recording.push_back({static_cast<std::uint16_t>(data[2 + i] | ((flags & 2) ? 0x100 : 0)), (flags & 1) != 0});
  }
  fuzz::CheckRecording(shortcut, recording);

  const std::string_view text(reinterpret_cast<const char*>(data) + 2 + eventBytes, size - 2 - eventBytes);
  fuzz::CheckText(shortcut, text);
  if (text.size() >= 4) {
    const auto stroke = [&](size_t at) {
      return static_cast<TKeyStroke>((static_cast<uint8_t>(text[at]) | (static_cast<uint8_t>(text[at + 1]) << 8)) &
                                     fuzz::StrokeBits);
    };
    const TKeyStroke first = stroke(0), second = stroke(2);
    if (KeyCodeOf(first) != 0) fuzz::CheckValue(MakeShortCutEx(first, KeyCodeOf(second) != 0 ? second : 0));
  }
  InstallKeyNames(nullptr);
  return 0;
}
