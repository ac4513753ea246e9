#pragma once
// The hourglass while a long step runs (a file written, the clipboard read); the cursor
// comes back however the step ends.
#include <QApplication>

namespace orlimo {

struct TWaitCursor {
  TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

}  // namespace orlimo
