#include "app/OrlimoEdit.h"

#include "config/OrlimoConfig.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"

namespace orlimo {

TOrlimoEdit::TOrlimoEdit(QWidget* parent) : TEditorControl(parent) {
  setObjectName("OrlimoEdit");
  // The control's own map is the window's: caret moves, selection, paging, scrolling, the
  // Insert key, Escape and the bookmarks. Everything else reaches the window's handlers.
  KeyMap() = TEditorKeyMap::Default();
  SetRightMargin(512);
  SetRightMarginColor(QColor(192, 192, 192));
  SetAutoIndent(true);
}

void TOrlimoEdit::ApplyFontSettings() {
  QFont cell = font();
  cell.setFamily(InstalledOrFixedFont(ScreenText(Settings().Font)).family());
  if (Settings().FontSize > 0) cell.setPointSize(Settings().FontSize);
  setFont(cell);
}

void TOrlimoEdit::SetFontSize(int points) {
  if (points <= 0) return;
  QFont cell = font();
  cell.setPointSize(points);
  setFont(cell);
  viewport()->update();
}

}  // namespace orlimo
