#pragma once
// A real main window whose program folder holds the Python folders the build laid out and
// compiled, with the interpreter started on it as the program starts it.
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "app/DocumentTestSupport.h"
#include "app/PythonStartup.h"
#include "editor/QtText.h"

namespace orlimo::test {

class ConversionWindowTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    const std::filesystem::path built = std::filesystem::path(ORLIMO_PROGRAM_DIR);
    for (const char* folder : {"MathMl", "XHTML", "Python"})
      std::filesystem::copy(built / folder, Dir / folder,
                            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  }
  // The window as the program has it: the interpreter and its start-up texts.
  TMDIChild& OpenConverting(const std::string& settings = {}) {
    TMDIChild& window = OpenWindow(settings);
    StartPython(*Form);
    Window->Editor().setFocus();
    return window;
  }

  // The next modal dialog, whatever it is, answered: a file dialog with `fileName` (rejected
  // when empty), a message box with OK. Its class and text are recorded.
  struct TAnswered {
    QString Class;
    QString Text;
  };
  std::shared_ptr<TAnswered> AnswerNext(const QString& fileName = {}) {
    auto answered = std::make_shared<TAnswered>();
    OnNextModal<QDialog>([answered, fileName](QDialog* dialog) {
      answered->Class = dialog->metaObject()->className();
      if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        answered->Text = box->text();
        box->button(QMessageBox::Ok) ? box->button(QMessageBox::Ok)->click() : box->accept();
      } else if (auto* files = qobject_cast<QFileDialog*>(dialog); files && !fileName.isEmpty()) {
        files->selectFile(fileName);
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    return answered;
  }
  QString Message(TMsgKey key) const { return ScreenText(Form->Msg().Text(key)); }
};

}  // namespace orlimo::test
