#pragma once
// The six-dot viewer started by the SixDots command: a program of its own beside the editor,
// shown the braille text file. The main window keeps the last one started only to end it,
// before starting the next and when the main window closes.
#include <QObject>
#include <QProcess>
#include <QString>
#include <memory>

namespace orlimo {

class TOrlimoMainForm;

class TSixDotsViewer : public QObject {
  Q_OBJECT
 public:
  // The frame's viewer, made on first use.
  static TSixDotsViewer& Of(TOrlimoMainForm& frame);
  ~TSixDotsViewer() override;

  // Ends the viewer started before, then starts the viewer on the file. A failed start is not
  // reported; false then.
  bool Show(const QString& textFile);
  // Ends the viewer last started, if it still runs.
  void Terminate();

  // The viewer started: the program folder's orlimo-sixdots unless another was set.
  QString Program() const;
  void SetProgram(const QString& program) { ProgramPath = program; }
  // The process of the viewer last started; none before the first or after it ended.
  const QProcess* Process() const { return Viewer.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit TSixDotsViewer(TOrlimoMainForm& frame);

  TOrlimoMainForm& Frame;
  QString ProgramPath;
  std::unique_ptr<QProcess> Viewer;
};

}  // namespace orlimo
