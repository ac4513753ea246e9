#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "editor/QtText.h"
#include "errors/ErrorReport.h"

namespace orlimo {

void InstallErrorBox() {
  SetErrorSink([](const TErrorDisplay& error) {
    QMessageBox box(QMessageBox::Warning, ScreenText(error.Caption), ScreenText(error.Text), QMessageBox::Ok,
                    QApplication::activeWindow());
    if (error.Topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
  });
}

}  // namespace orlimo
