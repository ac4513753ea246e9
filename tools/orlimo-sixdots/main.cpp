// orlimo-sixdots FILE: shows a six-dot braille text (Braille ASCII, as Orlimo writes it) as
// braille cells or as Braille ASCII, for a screen reader, a braille display or the eye.
#include <QApplication>
#include <QCommandLineParser>

#include "SixDotsWindow.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("orlimo-sixdots");
  QApplication::setApplicationDisplayName("Orlimo six-dot braille");
  QCommandLineParser parser;
  parser.setApplicationDescription("Shows a six-dot braille text file (Braille ASCII) as braille cells.");
  parser.addHelpOption();
  const QCommandLineOption ascii("ascii", "Show the Braille ASCII characters instead of the cells.");
  parser.addOption(ascii);
  parser.addPositionalArgument("file", "The braille text file.");
  parser.process(app);

  orlimo::TSixDotsWindow window;
  if (parser.isSet(ascii)) window.SetShowCells(false);
  if (!parser.positionalArguments().isEmpty()) window.LoadFile(parser.positionalArguments().front());
  window.show();
  return app.exec();
}
