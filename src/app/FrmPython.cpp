#include "app/FrmPython.h"

#include "platform/ProgramPaths.h"

namespace orlimo {

Tfrm_python::Tfrm_python(QObject* frame) : QObject(frame) {
  setObjectName("frm_python");
  PythonHost.LoadInterpreter(ProgramFile("Python\\Dll\\python.marker"));
}

Tfrm_python* Tfrm_python::Of(const QObject& frame) {
  return frame.findChild<Tfrm_python*>("frm_python", Qt::FindDirectChildrenOnly);
}

}  // namespace orlimo
