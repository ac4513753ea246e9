#include "app/SystemBeep.h"

#include <QApplication>

namespace orlimo {

namespace {
int Beeps = 0;
}  // namespace

void SystemBeep() {
  ++Beeps;
  QApplication::beep();
}

int SystemBeepCount() { return Beeps; }

}  // namespace orlimo
