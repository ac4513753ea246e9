#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "config/OrlimoShortcut.h"
#include "config/Profile.h"
#include "config/ShortCuts.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::FixturePath;
using test::TempDir;
using test::WriteFile;

constexpr TKeyStroke Ctrl(int code) { return static_cast<TKeyStroke>(scCtrl | code); }

// A keyboard of its own for one test, taken away afterwards.
class ScopedKeyNames {
 public:
  explicit ScopedKeyNames(const TKeyNames& names) : Names(names) { InstallKeyNames(&Names); }
  ~ScopedKeyNames() { InstallKeyNames(nullptr); }

 private:
  TKeyNames Names;
};

TEST(ShortCutEx, StrokesShareOneValue) {
  const TShortCutEx value = MakeShortCutEx(Ctrl('K'), 'B');
  EXPECT_EQ(value, 0x0042404Bu);
  EXPECT_EQ(FirstStroke(value), Ctrl('K'));
  EXPECT_EQ(SecondStroke(value), 'B');
}

TEST(ShortCutEx, StoredForm) {
  const struct {
    TShortCutEx value;
    const char* text;
  } cases[] = {
      {0, ""},
      {0x74, "F5"},
      {0x87, "F24"},
      {Ctrl(0xBD), "Ctrl+$00BD"},
      {scCtrl | scAlt | scShift | 'A', "Ctrl+Alt+Shift+A"},
      {scShift | '7', "Shift+7"},
      {0x08, "BkSp"},
      {0x09, "Tab"},
      {0x0D, "Enter"},
      {0x1B, "Esc"},
      {0x20, "Space"},
      {0x21, "PgUp"},
      {0x22, "PgDn"},
      {0x23, "End"},
      {0x24, "Home"},
      {0x25, "Left"},
      {0x26, "Up"},
      {0x27, "Right"},
      {0x28, "Down"},
      {0x2D, "Ins"},
      {0x2E, "Del"},
      {MakeShortCutEx(Ctrl('K'), 'B'), "Ctrl+K,B"},
      {MakeShortCutEx(scAlt | 0x2E, scShift | 0x70), "Alt+Del,Shift+F1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShortCutExToText(c.value, TShortCutForm::Stored), c.text) << std::hex << c.value;
    if (*c.text) {
      EXPECT_EQ(TextToShortCutEx(c.text), c.value) << c.text;
    }
  }
}

TEST(ShortCutEx, TextsThatReadAndTextsThatDoNot) {
  const struct {
    const char* text;
    TShortCutEx value;
  } cases[] = {
      {"Ctrl+K, B", MakeShortCutEx(Ctrl('K'), 'B')},
      {"  ctrl+shift+f5 ", scCtrl | scShift | 0x74},
      {"SHIFT+ALT+x", scShift | scAlt | 'X'},
      {"^C", Ctrl('C')},
      {"$00bd", 0xBD},
      {"pgdn", 0x22},
      {"", 0},
      {"Ctrl+", 0},
      {"Ctrl+Nonsense", 0},
      {"Ctrl+K,", 0},
      {"Ctrl+K, Nonsense", 0},
      {",B", 0},
      {"$1FF", 0},
      {"$00G1", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(TextToShortCutEx(c.text), c.value) << c.text;
}

TEST(ShortCutEx, DisplayFormUsesTheKeyboardsNames) {
  const std::map<int, std::string> keyboard = {
      {0xBD, "Minus"}, {0x65, "Num 5"}, {0x08, "Backspace"}, {0xDE, "\xC4"}};
  const ScopedKeyNames names(
      TKeyNames([&](int code) { return keyboard.count(code) ? keyboard.at(code) : std::string(); },
                "Umschalt", "Strg", "Alt"));
  EXPECT_EQ(ShortCutExToText(scCtrl | scShift | 0xBD, TShortCutForm::Display), "Strg+Umschalt+Minus");
  EXPECT_EQ(ShortCutExToText(scCtrl | scShift | 0xBD, TShortCutForm::Stored), "Ctrl+Shift+$00BD");
  EXPECT_EQ(ShortCutExToText(0x65, TShortCutForm::Display), "Num 5");
  EXPECT_EQ(ShortCutExToText(0x08, TShortCutForm::Display), "BkSp");              // the fixed names stay
  EXPECT_EQ(ShortCutExToText(Ctrl(0xE5), TShortCutForm::Display), "Strg+$00E5");  // the keyboard has none
  // Both forms read back, the keyboard's names without regard to case.
  EXPECT_EQ(TextToShortCutEx("strg+umschalt+minus"), scCtrl | scShift | 0xBD);
  EXPECT_EQ(TextToShortCutEx("Ctrl+Num 5, Umschalt+\xE4"), MakeShortCutEx(Ctrl(0x65), scShift | 0xDE));
}

// The desktop names the punctuation keys by their characters, the comma among them: every
// shortcut with them reads back from its text.
TEST(ShortCutEx, PunctuationKeysReadBackFromTheirTexts) {
  const std::map<int, std::string> keyboard = {{0xBC, ","}, {0xBB, "="}, {0x6B, "Num++"}, {0xBE, "."}};
  const ScopedKeyNames names(
      TKeyNames([&](int code) { return keyboard.count(code) ? keyboard.at(code) : std::string(); },
                "Shift", "Ctrl", "Alt"));
  for (const TShortCutEx value : {TShortCutEx{Ctrl(0xBC)}, MakeShortCutEx(Ctrl('K'), 0xBC),
                                  MakeShortCutEx(0xBC, 0xBC), MakeShortCutEx(Ctrl(0xBC), scShift | 0xBC),
                                  MakeShortCutEx(Ctrl(0x6B), 0xBB), TShortCutEx{scAlt | 0xBE}})
    EXPECT_EQ(TextToShortCutEx(ShortCutExToText(value, TShortCutForm::Display)), value)
        << ShortCutExToText(value, TShortCutForm::Display);
  EXPECT_EQ(TextToShortCutEx("Ctrl+K , ,"), MakeShortCutEx(Ctrl('K'), 0xBC));
  EXPECT_EQ(TextToShortCutEx("Ctrl+K,"), 0u);
  EXPECT_EQ(TextToShortCutEx(",,"), 0u);
}

TEST(Captions, AccessKeysAndShortCutText) {
  EXPECT_EQ(StripAccessKeys("&Save && exit&"), "Save & exit");
  EXPECT_EQ(CaptionBeforeTab("&Open\tCtrl+O"), "&Open");
  EXPECT_EQ(CaptionBeforeTab("Open"), "Open");
}

// "+Ctrl +K -K -Ctrl": keys going down (+) and up (-).
TKeyRecording Recording(const std::string& script) {
  static const std::map<std::string, std::uint16_t> named = {{"Shift", 0x10}, {"Ctrl", 0x11}, {"Alt", 0x12},
                                                             {"F5", 0x74},    {"F7", 0x76},   {"Left", 0x25},
                                                             {"Enter", 0x0D}};
  TKeyRecording events;
  std::istringstream in(script);
  for (std::string token; in >> token;) {
    const std::string key = token.substr(1);
    events.push_back(
        {named.count(key) ? named.at(key) : static_cast<std::uint16_t>(key[0]), token[0] == '+'});
  }
  return events;
}

TEST(OrlimoShortcut, RecordingToText) {
  const struct {
    const char* keys;
    const char* text;
    std::uint8_t forms = TOrlimoShortcut::CtrlForm | TOrlimoShortcut::ShiftAndFunctionForms;
    std::uint8_t strokes = TOrlimoShortcut::OneKey | TOrlimoShortcut::TwoKeys;
  } cases[] = {
      {"+Ctrl +Shift +K -K -Shift -Ctrl", "Ctrl+Shift+K"},
      {"+Shift +Ctrl +K -K -Ctrl -Shift", "Ctrl+Shift+K"},  // modifiers in either order
      {"+Shift +F5 -F5 -Shift", "Shift+F5"},
      {"+Shift +K -K -Shift", ""},
      {"+F7 -F7", "F7"},
      {"+K -K", ""},
      {"+Ctrl +K -K +B -B -Ctrl", "Ctrl+K,B"},  // the second stroke drops Ctrl
      {"+Ctrl +K +B -B -K -Ctrl", "Ctrl+K,B"},
      {"+Ctrl +Shift +K -K +B -B -Shift -Ctrl", "Ctrl+Shift+K,Shift+B"},
      {"+Ctrl +K -K +B -B +C -C -Ctrl", ""},  // at most two strokes
      {"+Ctrl +Left -Left -Ctrl", ""},
      {"+Ctrl +Enter -Enter -Ctrl", ""},
      {"+Ctrl -Ctrl", ""},
      {"", ""},
      {"+Alt +K -K -Alt", ""},
      {"+Alt +K -K -Alt", "Alt+K", TOrlimoShortcut::AltForm},
      {"+Ctrl +K -K -Ctrl", "", TOrlimoShortcut::CtrlForm, TOrlimoShortcut::TwoKeys},
      {"+Ctrl +K -K +B -B -Ctrl", "", TOrlimoShortcut::CtrlForm, TOrlimoShortcut::OneKey},
      {"+F7 -F7", "", TOrlimoShortcut::CtrlForm},
      {"+F7 -F7", "", 0},
  };
  for (const auto& c : cases) {
    TOrlimoShortcut shortcut;
    shortcut.AllowedForms = c.forms;
    shortcut.AllowedStrokes = c.strokes;
    EXPECT_EQ(shortcut.RecordingToText(Recording(c.keys)), c.text) << c.keys;
  }
}

TEST(OrlimoShortcut, ExcludedKeysAreTheFixedTable) {
  const auto& keys = DefaultExcludedKeys();
  EXPECT_EQ(keys.size(), 34u);
  TOrlimoShortcut shortcut;
  shortcut.ExcludedKeys = {'K'};
  EXPECT_EQ(shortcut.RecordingToText(Recording("+Ctrl +K -K -Ctrl")), "");
}

TEST(OrlimoShortcut, CheckShortCutAgainstSystemScriptsAndMenu) {
  TOrlimoShortcut shortcut;
  // Script 1 has Ctrl+K then B, script 2 has Ctrl+J, script 3 is the one being edited.
  shortcut.AssignedShortCuts = {0, MakeShortCutEx(Ctrl('K'), 'B'), Ctrl('J'), 0};
  const TMenuShortCutLookup menu = [](TShortCutEx value) -> std::optional<TMenuShortCutOwner> {
    if (value == Ctrl('C')) return TMenuShortCutOwner{{"&Edit", "&Copy\tCtrl+C"}, false};
    if (value == Ctrl('R')) return TMenuShortCutOwner{{"Tools", "&Script", "Run\tCtrl+R"}, true};
    return std::nullopt;
  };
  const struct {
    const char* text;
    int result;
    const char* message;
    TShortCutEx value;
  } cases[] = {
      {"", 2, "", 0},
      {"Nonsense", 1, "", 0},
      {"Ctrl+F4", 1, ": System ShortCut", 0},
      {"Ctrl+F6", 1, ": System ShortCut", 0},
      {"Ctrl+K", 2, "", Ctrl('K')},  // another script's two strokes start so
      {"Ctrl+K, B", 0, "1", 0},      // the same two strokes
      {"Ctrl+J, B", 0, "2", 0},      // starts with another script's one stroke
      {"Ctrl+C", 0, "Menu Edit>Copy", 0},
      {"Ctrl+C, X", 0, "Menu Edit>Copy", 0},  // its first stroke is a menu shortcut
      {"Ctrl+R", 2, "", Ctrl('R')},           // the script menu is the scripts' own
      {"Ctrl+Q", 2, "", Ctrl('Q')},
  };
  for (const auto& c : cases) {
    const TShortCutCheck check = shortcut.CheckShortCut(c.text, menu);
    EXPECT_EQ(check.Result, c.result) << c.text;
    EXPECT_EQ(check.Message, c.message) << c.text;
    EXPECT_EQ(check.Value, c.value) << c.text;
  }
  shortcut.AssignedShortCuts = {0, Ctrl('K')};
  EXPECT_EQ(shortcut.CheckShortCut("Ctrl+K, B", menu).Message, "1");
}

TEST(Profile, TableKeepsTheFirstEntryOfEachElement) {
  TProfile profile;
  EXPECT_EQ(profile.ShortcutsOfElement(12).ShortCut, "");
  ASSERT_TRUE(profile.LoadProfileTable(FixturePath("menus/profile.ocfg")));
  EXPECT_TRUE(profile.Loaded());
  const struct {
    int id;
    const char* shortCut;
    const char* altShortCut;
  } cases[] = {
      {13, "Ctrl+K,B", ""},   {12, "Ctrl+Shift+E", "Alt+F5"},  // listed twice: the first entry, normalised
      {20, "Ctrl+$00BD", ""}, {0, "F4", ""},                   // no name
      {-1, "", ""},                                            // "Toggle" is no number
      {14, "", ""},                                            // unreadable shortcut
      {1, "F3", ""},                                           // every group counts
      {99, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(profile.ShortcutsOfElement(c.id).ShortCut, c.shortCut) << c.id;
    EXPECT_EQ(profile.ShortcutsOfElement(c.id).AltShortCut, c.altShortCut) << c.id;
  }
}

TEST(Profile, WithoutInsertMenuNothingIsShownAndANewProfileReplacesTheOld) {
  TempDir dir;
  WriteFile(
      dir / "other.ocfg",
      "<XmlConfig><XmlMenu><Menu Name=\"File\"/><Menu Name=\"Insert\"><G><Item Name=\"12\" ShortCut=\"F2\"/>"
      "</G></Menu></XmlMenu></XmlConfig>");
  WriteFile(
      dir / "second.ocfg",
      "<XmlConfig><XmlMenu><Menu Name=\"Insert\"><G><Item Name=\"7\" ShortCut=\"F8\"/></G></Menu></XmlMenu>"
      "</XmlConfig>");
  WriteFile(dir / "wrongroot.ocfg", "<XmlMenu><XmlMenu><Menu Name=\"Insert\"/></XmlMenu></XmlMenu>");
  TProfile profile;
  ASSERT_TRUE(profile.LoadProfileTable(FixturePath("menus/profile.ocfg")));
  EXPECT_FALSE(profile.LoadProfileTable(dir / "other.ocfg"));  // "Insert" must be the first menu
  EXPECT_FALSE(profile.Loaded());
  EXPECT_EQ(profile.ShortcutsOfElement(12).ShortCut, "");
  EXPECT_FALSE(profile.LoadProfileTable(dir / "wrongroot.ocfg"));
  EXPECT_FALSE(profile.LoadProfileTable(dir / "missing.ocfg"));
  ASSERT_TRUE(profile.LoadProfileTable(FixturePath("menus/profile.ocfg")));
  ASSERT_TRUE(profile.LoadProfileTable(dir / "second.ocfg"));
  EXPECT_EQ(profile.ShortcutsOfElement(13).ShortCut, "");
  EXPECT_EQ(profile.ShortcutsOfElement(7).ShortCut, "F8");
}

}  // namespace
}  // namespace orlimo
