#include "app/ErrorBox.h"

#include <QApplication>
#include <QMessageBox>

#include "errors/ErrorReport.h"
#include "text/Cp1252.h"

namespace orlimo {

void InstallErrorBox() {
  SetErrorSink([](const TErrorDisplay& error) {
    QMessageBox box(QMessageBox::Warning, QString::fromStdString(text::AnsiToUtf8(error.Caption)),
                    QString::fromStdString(text::AnsiToUtf8(error.Text)), QMessageBox::Ok,
                    QApplication::activeWindow());
    if (error.Topmost) box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    box.exec();
  });
}

}  // namespace orlimo
