#pragma once
// The one host of the embedded interpreter in the program: a hidden object of the main window,
// made once at start-up and kept for the life of the program. Every Python user of the program
// goes through its host.
#include <QObject>

#include "python/PythonHost.h"

namespace orlimo {

class Tfrm_python : public QObject {
  Q_OBJECT
 public:
  // Loads the interpreter from the program folder's Python\Dll.
  explicit Tfrm_python(QObject* frame);

  TPythonHost& Host() { return PythonHost; }

  // The host of a main window, none before it was made.
  static Tfrm_python* Of(const QObject& frame);

 private:
  TPythonHost PythonHost;
};

}  // namespace orlimo
