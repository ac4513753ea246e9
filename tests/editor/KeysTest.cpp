/*
 * Checks the two-way mapping between Qt key values and the program's numeric key codes, the
 * building of a key stroke from a QKeyEvent, and the text form of shortcuts. Table-driven tests
 * pair a Qt key and its modifiers with the expected code, and a round-trip test walks codes 1 to
 * 255 through QtKeyOfVirtualKey and back. The display test depends on the keyboard names that the
 * test main installs before any test runs.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "config/ShortCuts.h"
#include "editor/Keys.h"

namespace orlimo {
namespace {

// Each row gives a Qt key as an event reports it, with the modifiers that choose between
// main-keyboard and keypad codes: Key_Minus alone gives 0xBD, but with KeypadModifier it gives
// 0x6D. A shifted symbol such as Key_Exclam gives the unshifted key's code, here '1'. A key with
// no code, such as Key_Agrave, gives 0.
TEST(Keys, QtKeysGiveVirtualKeyCodes) {
  const struct {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    int code;
  } cases[] = {
      {Qt::Key_A, {}, 'A'},
      {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_7, {}, '7'},
      {Qt::Key_Exclam, Qt::ShiftModifier, '1'},  // Shift+1 as Qt reports it
      {Qt::Key_F1, {}, 0x70},
      {Qt::Key_F24, {}, 0x87},
      {Qt::Key_Backspace, {}, 0x08},
      {Qt::Key_Backtab, Qt::ShiftModifier, 0x09},
      {Qt::Key_Return, {}, 0x0D},
      {Qt::Key_Enter, Qt::KeypadModifier, 0x0D},
      {Qt::Key_Escape, {}, 0x1B},
      {Qt::Key_Space, {}, 0x20},
      {Qt::Key_PageUp, {}, 0x21},
      {Qt::Key_PageDown, {}, 0x22},
      {Qt::Key_End, {}, 0x23},
      {Qt::Key_Home, Qt::KeypadModifier, 0x24},
      {Qt::Key_Left, {}, 0x25},
      {Qt::Key_Down, {}, 0x28},
      {Qt::Key_Insert, {}, 0x2D},
      {Qt::Key_Delete, {}, 0x2E},
      {Qt::Key_5, Qt::KeypadModifier, 0x65},
      {Qt::Key_Asterisk, Qt::KeypadModifier, 0x6A},
      {Qt::Key_Plus, Qt::KeypadModifier, 0x6B},
      {Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
      {Qt::Key_Period, Qt::KeypadModifier, 0x6E},
      {Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
      {Qt::Key_Semicolon, {}, 0xBA},
      {Qt::Key_Plus, Qt::ShiftModifier, 0xBB},
      {Qt::Key_Comma, {}, 0xBC},
      {Qt::Key_Minus, {}, 0xBD},
      {Qt::Key_Period, {}, 0xBE},
      {Qt::Key_Question, Qt::ShiftModifier, 0xBF},
      {Qt::Key_QuoteLeft, {}, 0xC0},
      {Qt::Key_BracketLeft, {}, 0xDB},
      {Qt::Key_Backslash, {}, 0xDC},
      {Qt::Key_BraceRight, Qt::ShiftModifier, 0xDD},
      {Qt::Key_Apostrophe, {}, 0xDE},
      {Qt::Key_Control, Qt::ControlModifier, 0x11},
      {Qt::Key_Agrave, {}, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VirtualKeyOfQtKey(c.qtKey, c.modifiers), c.code) << std::hex << c.qtKey;
}

// Only codes that QtKeyOfVirtualKey names are checked, and a code that gives Key_unknown, such as
// 0xE5, is skipped. The key and modifiers are fed back unchanged, so a keypad code keeps its
// KeypadModifier, as 0x60 gives Key_0 with it.
TEST(Keys, EveryNamedCodeComesBackFromItsQtKey) {
  for (int code = 1; code < 256; ++code) {
    const QKeyCombination key = QtKeyOfVirtualKey(code);
    if (key.key() == Qt::Key_unknown) continue;
    EXPECT_EQ(VirtualKeyOfQtKey(key.key(), key.keyboardModifiers()), code) << std::hex << code;
  }
  // 0xBD comes back without modifiers, as the main-keyboard minus, while the keypad minus needs
  // KeypadModifier.
  EXPECT_EQ(QtKeyOfVirtualKey(0xBD), QKeyCombination(Qt::Key_Minus));
  EXPECT_EQ(QtKeyOfVirtualKey(0x60), QKeyCombination(Qt::KeypadModifier, Qt::Key_0));
  EXPECT_EQ(QtKeyOfVirtualKey(0xE5).key(), Qt::Key_unknown);
}

// A stroke ORs the flags scShift, scCtrl and scAlt onto the key's code: Ctrl+K gives scCtrl | 'K'.
// Key_At with Shift still gives the code of '2', and Shift stays in the stroke. Pressing a
// modifier key alone, pressing any key with the Meta modifier, or pressing a key without a code
// gives 0.
TEST(Keys, KeyPressesBecomeStrokes) {
  const struct {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    TKeyStroke stroke;
  } cases[] = {
      {Qt::Key_K, Qt::ControlModifier, scCtrl | 'K'},
      {Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier, scShift | scAlt | 0x74},
      {Qt::Key_At, Qt::ShiftModifier | Qt::ControlModifier, scShift | scCtrl | '2'},
      {Qt::Key_Control, Qt::ControlModifier, 0},  // a modifier alone
      {Qt::Key_Shift, Qt::ShiftModifier, 0},
      {Qt::Key_K, Qt::MetaModifier, 0},  // the desktop's
      {Qt::Key_Agrave, {}, 0},           // no code
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.qtKey, c.modifiers);
    EXPECT_EQ(StrokeOfKeyEvent(event), c.stroke) << std::hex << c.qtKey;
  }
}

// The display form spells each code with the installed names, so 0xBD reads '-' and keypad 0x65
// reads 'Num+5'. TextToShortCutEx parses the same spellings back, and a comma joins two strokes
// into one MakeShortCutEx value.
TEST(Keys, DisplayFormUsesQtsKeyNames) {
  // The application installed the keyboard's names.
  EXPECT_EQ(ShortCutExToText(scCtrl | 0xBD, TShortCutForm::Display), "Ctrl+-");
  EXPECT_EQ(ShortCutExToText(scCtrl | scShift | 0x65, TShortCutForm::Display), "Ctrl+Shift+Num+5");
  EXPECT_EQ(ShortCutExToText(0x08, TShortCutForm::Display), "BkSp");
  EXPECT_EQ(TextToShortCutEx("Ctrl+-"), scCtrl | 0xBD);
  EXPECT_EQ(TextToShortCutEx("Alt+Num+5, F2"), MakeShortCutEx(scAlt | 0x65, 0x71));
}

}  // namespace
}  // namespace orlimo
