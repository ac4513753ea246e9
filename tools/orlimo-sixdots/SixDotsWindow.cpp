#include "SixDotsWindow.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTextBlock>

#include "BrailleAscii.h"

namespace orlimo {

TSixDotsWindow::TSixDotsWindow() : Text(new QPlainTextEdit(this)), Position(new QLabel(this)) {
  setObjectName("SixDotsWindow");
  setWindowTitle(tr("Orlimo six-dot braille"));
  Text->setObjectName("BrailleText");
  Text->setReadOnly(true);
  // Read-only, yet with a caret that the keys move, so that a screen reader follows the lines.
  Text->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  Text->setLineWrapMode(QPlainTextEdit::NoWrap);
  Text->setAccessibleName(tr("Braille text"));
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(qMax(font.pointSize(), 14));
  Text->setFont(font);
  setCentralWidget(Text);
  Position->setObjectName("Position");
  Position->setAccessibleName(tr("Position"));
  statusBar()->addWidget(Position, 1);
  connect(Text, &QPlainTextEdit::cursorPositionChanged, this, &TSixDotsWindow::UpdateStatus);

  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->addAction(tr("&Open..."), QKeySequence::Open, this, [this] {
    const QString name = QFileDialog::getOpenFileName(this, {}, QFileInfo(FileName).path(), tr("Braille text (*.txt *.brl *.brf);;All files (*)"));
    if (!name.isEmpty()) LoadFile(name);
  });
  file->addAction(tr("&Reload"), QKeySequence::Refresh, this, [this] {
    if (!FileName.isEmpty()) LoadFile(FileName);
  });
  file->addSeparator();
  file->addAction(tr("&Quit"), QKeySequence::Quit, this, &QWidget::close);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  CellsAction = view->addAction(tr("Braille &cells"));
  CellsAction->setCheckable(true);
  CellsAction->setChecked(true);
  CellsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
  connect(CellsAction, &QAction::toggled, this, &TSixDotsWindow::SetShowCells);
  view->addAction(tr("&Larger"), QKeySequence::ZoomIn, this, [this] { Zoom(2); });
  view->addAction(tr("&Smaller"), QKeySequence::ZoomOut, this, [this] { Zoom(-2); });

  QMenu* go = menuBar()->addMenu(tr("&Go"));
  go->addAction(tr("&Next page"), QKeySequence(Qt::CTRL | Qt::Key_PageDown), this, [this] { MovePages(1); });
  go->addAction(tr("&Previous page"), QKeySequence(Qt::CTRL | Qt::Key_PageUp), this, [this] { MovePages(-1); });
  go->addAction(tr("&Line..."), QKeySequence(Qt::CTRL | Qt::Key_G), this, &TSixDotsWindow::AskLine);
  go->addAction(tr("P&age..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), this, &TSixDotsWindow::AskPage);
  resize(800, 600);
}

bool TSixDotsWindow::LoadFile(const QString& fileName) {
  FileName = fileName;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Lines = {tr("Cannot read the file %1").arg(fileName)};
    Text->setPlainText(Lines.front());
    UpdateStatus();
    return false;
  }
  // Braille ASCII is plain ASCII; lines end in CR LF or LF.
  QString text = QString::fromLatin1(file.readAll());
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  if (text.endsWith('\n')) text.chop(1);
  Lines = text.split('\n');
  setWindowTitle(QFileInfo(fileName).fileName() + " - " + tr("Orlimo six-dot braille"));
  Refill();
  return true;
}

void TSixDotsWindow::SetShowCells(bool cells) {
  if (cells == Cells) return;
  Cells = cells;
  if (CellsAction->isChecked() != cells) CellsAction->setChecked(cells);
  const int line = CurrentLine();
  Refill();
  GoToLine(line);
}

void TSixDotsWindow::Refill() {
  Text->setPlainText(Cells ? BrailleCells(Lines.join('\n')) : Lines.join('\n'));
  GoToLine(0);
}

int TSixDotsWindow::CurrentLine() const { return Text->textCursor().blockNumber(); }

void TSixDotsWindow::GoToLine(int line) {
  const QTextBlock block = Text->document()->findBlockByNumber(qBound(0, line, qMax(0, LineCount() - 1)));
  QTextCursor cursor(block);
  Text->setTextCursor(cursor);
  Text->centerCursor();
  UpdateStatus();
}

void TSixDotsWindow::GoToPage(int page) { GoToLine(page * PageLines); }

void TSixDotsWindow::MovePages(int pages) {
  const int lastPage = qMax(0, LineCount() - 1) / PageLines;
  GoToPage(qBound(0, CurrentLine() / PageLines + pages, lastPage));
}

QString TSixDotsWindow::Status() const {
  const int line = CurrentLine();
  const int pages = qMax(0, LineCount() - 1) / PageLines + 1;
  return tr("Line %1 of %2, page %3 of %4").arg(line + 1).arg(LineCount()).arg(line / PageLines + 1).arg(pages);
}

void TSixDotsWindow::UpdateStatus() { Position->setText(Status()); }

void TSixDotsWindow::AskLine() {
  bool ok = false;
  const int line = QInputDialog::getInt(this, tr("Go to line"), tr("Line:"), CurrentLine() + 1, 1, qMax(1, LineCount()), 1, &ok);
  if (ok) GoToLine(line - 1);
}

void TSixDotsWindow::AskPage() {
  bool ok = false;
  const int pages = qMax(0, LineCount() - 1) / PageLines + 1;
  const int page = QInputDialog::getInt(this, tr("Go to page"), tr("Page:"), CurrentLine() / PageLines + 1, 1, pages, 1, &ok);
  if (ok) GoToPage(page - 1);
}

void TSixDotsWindow::Zoom(int steps) {
  QFont font = Text->font();
  font.setPointSize(qBound(8, font.pointSize() + steps, 72));
  Text->setFont(font);
}

}  // namespace orlimo
