#include "app/UpDownEdit.h"

#include <QKeyEvent>
#include <algorithm>

namespace orlimo {

TUpDownEdit::TUpDownEdit(int minimum, int maximum, QWidget* parent) : QLineEdit(parent), Min(minimum), Max(maximum) {
  setAccessibleDescription(QString("%1 - %2").arg(minimum).arg(maximum));
  SetPosition(minimum);
}

void TUpDownEdit::SetPosition(int value) {
  setText(QString::number(std::clamp(value, Min, Max)));
  selectAll();
}

std::optional<int> TUpDownEdit::Value() const {
  bool ok = false;
  const int value = text().trimmed().toInt(&ok);
  if (!ok) return std::nullopt;
  return value;
}

void TUpDownEdit::keyPressEvent(QKeyEvent* event) {
  int step = 0;
  switch (event->key()) {
    case Qt::Key_Up: step = 1; break;
    case Qt::Key_Down: step = -1; break;
    case Qt::Key_PageUp: step = 10; break;
    case Qt::Key_PageDown: step = -10; break;
    default: QLineEdit::keyPressEvent(event); return;
  }
  SetPosition(Value().value_or(Min) + step);
}

}  // namespace orlimo
