#pragma once
// The application object: reports exceptions that would otherwise end the program, and
// goes on running.
#include <QApplication>

namespace orlimo {

class TOrlimoApplication : public QApplication {
  Q_OBJECT
 public:
  TOrlimoApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace orlimo
