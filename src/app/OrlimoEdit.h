#pragma once
// TOrlimoEdit: the editor control of a document window, configured as the window needs it.
// The window drives it: every key that changes text goes to the window's handlers, which
// change the document first and then mirror the change here.
#include <QString>
#include <string>

#include "editor/EditorControl.h"

namespace orlimo {

// The font family for a formula editor: the one the settings name when it is installed,
// otherwise "Courier" (the first installed family when the font list is empty).
QString FormulaFontFamily(const std::string& setting);

class TOrlimoEdit : public TEditorControl {
  Q_OBJECT
 public:
  explicit TOrlimoEdit(QWidget* parent = nullptr);

  // The editor font from the settings Font and FontSize (points).
  void ApplyFontSettings();
  void SetFontSize(int points);
};

}  // namespace orlimo
