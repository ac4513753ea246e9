#include "editor/Keys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include "editor/QtText.h"

namespace orlimo {

namespace {

struct TKeyPair {
  int QtKey;
  int Code;
};

// clang-format off
// Where two Qt keys share a code, the first one is the key's unshifted meaning.
constexpr TKeyPair MainKeys[] = {
    {Qt::Key_Cancel, 0x03},     {Qt::Key_Backspace, 0x08},  {Qt::Key_Tab, 0x09},        {Qt::Key_Backtab, 0x09},
    {Qt::Key_Clear, 0x0C},      {Qt::Key_Return, 0x0D},     {Qt::Key_Enter, 0x0D},      {Qt::Key_Shift, 0x10},
    {Qt::Key_Control, 0x11},    {Qt::Key_Alt, 0x12},        {Qt::Key_Pause, 0x13},      {Qt::Key_CapsLock, 0x14},
    {Qt::Key_Escape, 0x1B},     {Qt::Key_Space, 0x20},      {Qt::Key_PageUp, 0x21},     {Qt::Key_PageDown, 0x22},
    {Qt::Key_End, 0x23},        {Qt::Key_Home, 0x24},       {Qt::Key_Left, 0x25},       {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},      {Qt::Key_Down, 0x28},       {Qt::Key_Select, 0x29},     {Qt::Key_Printer, 0x2A},
    {Qt::Key_Execute, 0x2B},    {Qt::Key_Print, 0x2C},      {Qt::Key_Insert, 0x2D},     {Qt::Key_Delete, 0x2E},
    {Qt::Key_Help, 0x2F},       {Qt::Key_Super_L, 0x5B},    {Qt::Key_Super_R, 0x5C},    {Qt::Key_Menu, 0x5D},
    {Qt::Key_Sleep, 0x5F},      {Qt::Key_NumLock, 0x90},    {Qt::Key_ScrollLock, 0x91}, {Qt::Key_Back, 0xA6},
    {Qt::Key_Forward, 0xA7},    {Qt::Key_Refresh, 0xA8},    {Qt::Key_Stop, 0xA9},       {Qt::Key_Search, 0xAA},
    {Qt::Key_Favorites, 0xAB},  {Qt::Key_HomePage, 0xAC},   {Qt::Key_VolumeMute, 0xAD}, {Qt::Key_VolumeDown, 0xAE},
    {Qt::Key_VolumeUp, 0xAF},   {Qt::Key_MediaNext, 0xB0},  {Qt::Key_MediaPrevious, 0xB1},
    {Qt::Key_MediaStop, 0xB2},  {Qt::Key_MediaTogglePlayPause, 0xB3}, {Qt::Key_LaunchMail, 0xB4},
    {Qt::Key_LaunchMedia, 0xB5},
    {Qt::Key_Semicolon, 0xBA},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Equal, 0xBB},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Comma, 0xBC},      {Qt::Key_Less, 0xBC},       {Qt::Key_Minus, 0xBD},      {Qt::Key_Underscore, 0xBD},
    {Qt::Key_Period, 0xBE},     {Qt::Key_Greater, 0xBE},    {Qt::Key_Slash, 0xBF},      {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0},  {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB}, {Qt::Key_BraceLeft, 0xDB},
    {Qt::Key_Backslash, 0xDC},  {Qt::Key_Bar, 0xDC},        {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD},
    {Qt::Key_Apostrophe, 0xDE}, {Qt::Key_QuoteDbl, 0xDE},   {Qt::Key_Play, 0xFA},       {Qt::Key_Zoom, 0xFB},
    // Shift with a digit: Qt reports the character, Windows the digit key.
    {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},  {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},   {Qt::Key_ParenRight, '0'},
};

// Keypad keys with their own codes; the keypad's editing keys (NumLock off) and Enter share
// the codes of the main keys.
constexpr TKeyPair KeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6E}, {Qt::Key_Slash, 0x6F},
};
// clang-format on

constexpr int NumPad0 = 0x60;

int Find(const TKeyPair* begin, const TKeyPair* end, int qtKey) {
  for (const TKeyPair* p = begin; p != end; ++p)
    if (p->QtKey == qtKey) return p->Code;
  return 0;
}

// "Ctrl" of "Ctrl+A": the keyboard's word for a modifier.
std::string ModifierWord(Qt::KeyboardModifier modifier, const char* fallback) {
  QString text = QKeySequence(QKeyCombination(modifier, Qt::Key_A)).toString(QKeySequence::NativeText);
  if (!text.endsWith('A')) return fallback;
  text.chop(1);
  if (text.endsWith('+')) text.chop(1);
  return text.isEmpty() ? fallback : ProgramText(text);
}

}  // namespace

int VirtualKeyOfQtKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return NumPad0 + (qtKey - Qt::Key_0);
    if (const int code = Find(std::begin(KeypadKeys), std::end(KeypadKeys), qtKey)) return code;
  }
  if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)) return qtKey;
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return vk::F1 + (qtKey - Qt::Key_F1);
  return Find(std::begin(MainKeys), std::end(MainKeys), qtKey);
}

QKeyCombination QtKeyOfVirtualKey(int code) {
  if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) return Qt::Key(code);
  if (code >= vk::F1 && code <= vk::F24) return Qt::Key(Qt::Key_F1 + (code - vk::F1));
  if (code >= NumPad0 && code <= NumPad0 + 9)
    return QKeyCombination(Qt::KeypadModifier, Qt::Key(Qt::Key_0 + (code - NumPad0)));
  for (const TKeyPair& pair : KeypadKeys)
    if (pair.Code == code) return QKeyCombination(Qt::KeypadModifier, Qt::Key(pair.QtKey));
  for (const TKeyPair& pair : MainKeys)
    if (pair.Code == code) return Qt::Key(pair.QtKey);
  return Qt::Key_unknown;
}

bool IsModifierKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
      return true;
    default:
      return false;
  }
}

TKeyStroke StrokeOfKeyEvent(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  if (IsModifierKey(event.key()) || (modifiers & Qt::MetaModifier)) return 0;
  const int code = VirtualKeyOfQtKey(event.key(), modifiers);
  if (code == 0) return 0;
  TKeyStroke stroke = static_cast<TKeyStroke>(code);
  if (modifiers & Qt::ShiftModifier) stroke |= scShift;
  if (modifiers & Qt::ControlModifier) stroke |= scCtrl;
  if (modifiers & Qt::AltModifier) stroke |= scAlt;
  return stroke;
}

void InstallKeyboardNames() {
  static const TKeyNames names(
      [](int code) -> std::string {
        const QKeyCombination key = QtKeyOfVirtualKey(code);
        if (key.key() == Qt::Key_unknown) return {};
        return ProgramText(QKeySequence(key).toString(QKeySequence::NativeText));
      },
      ModifierWord(Qt::ShiftModifier, "Shift"), ModifierWord(Qt::ControlModifier, "Ctrl"),
      ModifierWord(Qt::AltModifier, "Alt"));
  InstallKeyNames(&names);
}

}  // namespace orlimo
