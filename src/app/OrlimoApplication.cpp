#include "app/OrlimoApplication.h"

#include <exception>

#include "errors/ErrorReport.h"
#include "platform/Keys.h"

namespace orlimo {

TOrlimoApplication::TOrlimoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("Orlimo");
  setOrganizationName("ORLIMO");
  InstallKeyboardNames();
}

bool TOrlimoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ReportException("TOrlimoApplication", erLog | erShow, e.what(), &e);
  } catch (...) {
    ReportException("TOrlimoApplication", erLog | erShow, {});
  }
  return false;
}

}  // namespace orlimo
