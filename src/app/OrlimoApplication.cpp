#include "app/OrlimoApplication.h"

#include <exception>

#include "errors/ErrorReport.h"
#include "editor/Keys.h"

namespace orlimo {

namespace {

// A failed command may leave the hourglass behind.
void RestoreCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

}  // namespace

TOrlimoApplication::TOrlimoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Orlimo");
  setOrganizationName("ORLIMO");
  InstallKeyboardNames();
}

bool TOrlimoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    RestoreCursor();
    ReportException("TOrlimoApplication", erLog | erShow, e.what(), &e);
  } catch (...) {
    RestoreCursor();
    ReportException("TOrlimoApplication", erLog | erShow, {});
  }
  return false;
}

}  // namespace orlimo
