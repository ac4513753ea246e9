#pragma once
// TOrlimoEdit: the editor control of a document window, configured as the window needs it.
// The window drives it: every key that changes text goes to the window's handlers, which
// change the document first and then mirror the change here.
#include "editor/EditorControl.h"

namespace orlimo {

class TOrlimoEdit : public TEditorControl {
  Q_OBJECT
 public:
  explicit TOrlimoEdit(QWidget* parent = nullptr);

  // The editor font from the settings Font and FontSize (points); the system's fixed-pitch
  // face when that font is not installed.
  void ApplyFontSettings();
  void SetFontSize(int points);
};

}  // namespace orlimo
