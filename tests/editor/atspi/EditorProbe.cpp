// An editor control alone in a window, for an AT-SPI client to read. It takes commands on
// standard input, one per line, and answers each with "ok" (or "ready" once shown):
//   caret LINE COLUMN | type TEXT | select LINE COLUMN LINE COLUMN | wrap MARGIN | text | quit
// "text" answers the control's own text with "\n" written as "|". Send one command at a
// time and wait for its answer: the notifier only wakes for input not yet read.
#include <QApplication>
#include <QSocketNotifier>
#include <iostream>
#include <sstream>
#include <string>

#include "editor/EditorControl.h"

using orlimo::TEditorControl;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("orlimo-editor-probe");
  TEditorControl editor;
  editor.setWindowTitle("Editor probe");
  editor.resize(480, 240);
  editor.SetText("first line\nsecond line");
  editor.SetCaret({1, 3});
  editor.show();
  editor.activateWindow();
  editor.setFocus();

  const auto answer = [](const std::string& text) { std::cout << text << std::endl; };
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&] {
    std::string line;
    if (!std::getline(std::cin, line) || line == "quit") {
      input.setEnabled(false);
      QApplication::quit();
      return;
    }
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "caret") {
      int l = 0, c = 0;
      words >> l >> c;
      editor.SetCaret({l, c});
    } else if (command == "type") {
      std::string text;
      std::getline(words >> std::ws, text);
      editor.TypeChars(QString::fromStdString(text));
    } else if (command == "select") {
      int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
      words >> l1 >> c1 >> l2 >> c2;
      editor.Select({l1, c1}, {l2, c2});
    } else if (command == "wrap") {
      int margin = 0;
      words >> margin;
      editor.SetRightMargin(margin);
      editor.SetWordWrap(true);
    } else if (command == "text") {
      std::string text = editor.Text();
      std::string shown;
      for (char c : text)
        if (c != '\r') shown += c == '\n' ? '|' : c;
      answer(shown);
      return;
    }
    answer("ok");
  });
  answer("ready");
  return QApplication::exec();
}
