#include "editor/EditorKeyMap.h"

namespace orlimo {

namespace {

// Windows virtual-key codes, which keystrokes are written in.
constexpr TKeyStroke vkEscape = 0x1B, vkPrior = 0x21, vkNext = 0x22, vkEnd = 0x23, vkHome = 0x24, vkLeft = 0x25,
                     vkUp = 0x26, vkRight = 0x27, vkDown = 0x28, vkInsert = 0x2D;

}  // namespace

int TEditorKeyMap::CommandOf(TKeyStroke stroke) const {
  const auto it = Entries.find(stroke);
  return it == Entries.end() ? ecNone : it->second;
}

TEditorKeyMap TEditorKeyMap::Default() {
  TEditorKeyMap map;
  const struct {
    TKeyStroke Stroke;
    int Command;
  } entries[] = {
      {vkLeft, ecLeft},
      {vkRight, ecRight},
      {vkUp, ecUp},
      {vkDown, ecDown},
      {scShift | vkLeft, ecSelLeft},
      {scShift | vkRight, ecSelRight},
      {scShift | vkUp, ecSelUp},
      {scShift | vkDown, ecSelDown},
      {vkHome, ecLineStart},
      {vkEnd, ecLineEnd},
      {scShift | vkHome, ecSelLineStart},
      {scShift | vkEnd, ecSelLineEnd},
      {scCtrl | vkHome, ecDocStart},
      {scCtrl | vkEnd, ecDocEnd},
      {scCtrl | scShift | vkHome, ecSelDocStart},
      {scCtrl | scShift | vkEnd, ecSelDocEnd},
      {scCtrl | 'A', ecSelectAll},
      {vkPrior, ecPageUp},
      {vkNext, ecPageDown},
      {scShift | vkPrior, ecSelPageUp},
      {scShift | vkNext, ecSelPageDown},
      {scCtrl | vkPrior, ecWindowTop},
      {scCtrl | vkNext, ecWindowBottom},
      {scCtrl | vkUp, ecScrollLineUp},
      {scCtrl | vkDown, ecScrollLineDown},
      {vkInsert, ecToggleInsert},
      {vkEscape, ecDropSelection},
  };
  for (const auto& e : entries) map.Add(e.Stroke, e.Command);
  for (int digit = 0; digit < 10; ++digit) {
    map.Add(static_cast<TKeyStroke>(scCtrl | scShift | ('0' + digit)), ecSetBookmark0 + digit);
    map.Add(static_cast<TKeyStroke>(scCtrl | ('0' + digit)), ecGotoBookmark0 + digit);
  }
  return map;
}

}  // namespace orlimo
