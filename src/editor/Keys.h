#pragma once
// Qt keys and the Windows virtual-key codes that shortcut values and files are written in.
// Punctuation follows the US layout, as the VK_OEM codes do.
#include <Qt>

#include "config/ShortCuts.h"

class QKeyEvent;

namespace orlimo {

// The virtual-key code of a Qt key; keypad keys are told apart by Qt::KeypadModifier.
// 0 for a key without one.
int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers);
// The Qt key of a virtual-key code (with Qt::KeypadModifier for keypad keys);
// Qt::Key_unknown for none.
QKeyCombination QtKeyOfVirtualKey(int code);

bool IsModifierKey(int qtKey);
// A key press as a keystroke: the code plus 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt. 0 for
// modifier keys alone, keys without code, and keys held with the Meta (Windows) key, which
// belongs to the desktop.
TKeyStroke StrokeOfKeyEvent(const QKeyEvent& event);

// Makes the display form of shortcuts use the keyboard's own key names.
void InstallKeyboardNames();

}  // namespace orlimo
