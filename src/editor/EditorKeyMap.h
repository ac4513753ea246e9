#pragma once
// The editor control's key map: keystrokes (virtual-key code plus the Shift, Ctrl and Alt
// bits of config/ShortCuts.h) to commands. Codes below ecUser are the control's own
// commands; codes from ecUser on are handed to the owner's user-command handler.
#include <map>

#include "config/ShortCuts.h"

namespace orlimo {

enum TEditorCommand : int {
  ecNone = 0,
  ecLeft,
  ecRight,
  ecUp,
  ecDown,
  ecSelLeft,
  ecSelRight,
  ecSelUp,
  ecSelDown,
  ecLineStart,
  ecLineEnd,
  ecSelLineStart,
  ecSelLineEnd,
  ecDocStart,
  ecDocEnd,
  ecSelDocStart,
  ecSelDocEnd,
  ecSelectAll,
  ecPageUp,
  ecPageDown,
  ecSelPageUp,
  ecSelPageDown,
  ecWindowTop,
  ecWindowBottom,
  ecScrollLineUp,
  ecScrollLineDown,
  ecToggleInsert,
  ecDropSelection,
  // Edits of the control's own text; the default map has none of them.
  ecInsertLineBreak,
  ecDeleteChar,
  ecBackspace,
  ecDeleteSelection,
  ecSetBookmark0 = 0x100,   // ... ecSetBookmark0 + 9
  ecGotoBookmark0 = 0x110,  // ... ecGotoBookmark0 + 9
  ecUser = 0x8000,
};

class TEditorKeyMap {
 public:
  void Add(TKeyStroke stroke, int command) { Entries[stroke] = command; }
  void Remove(TKeyStroke stroke) { Entries.erase(stroke); }
  void Clear() { Entries.clear(); }
  // ecNone for a keystroke without an entry.
  int CommandOf(TKeyStroke stroke) const;
  int Count() const { return static_cast<int>(Entries.size()); }

  // The map a new control starts with: caret moves and selection, paging, scrolling, the
  // Insert key, Escape and the bookmarks. Enter, Backspace, Delete, Tab and the clipboard
  // keys are left to the owner.
  static TEditorKeyMap Default();

 private:
  std::map<TKeyStroke, int> Entries;
};

}  // namespace orlimo
