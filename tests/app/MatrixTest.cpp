// Matrices in the document window: inserted with their dimensions asked, resized keeping
// their cells, and walked cell by cell with Ctrl and the arrow and page keys. Matrix markers
// of the shipped code: ‹ › around the cells, • between columns, ¶ between rows.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <variant>

#include "DocumentTestSupport.h"
#include "app/MatrixDimension.h"
#include "app/SystemBeep.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

using test::WriteFile;

class MatrixTest : public test::DocumentWindowTest {
 protected:
  // A document of one math line: characters typed as math, ints are element ids.
  void OpenDocument(const std::vector<std::variant<int, std::string>>& items, const std::string& settings = {}) {
    OpenWindow(settings);
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orlimo><math>";
    for (const auto& item : items) {
      if (const int* id = std::get_if<int>(&item))
        xml += "<element id=\"" + std::to_string(*id) + "\"/>";
      else
        for (const char c : std::get<std::string>(item)) xml += std::string("<element char=\"") + c + "\"/>";
    }
    WriteFile(Dir / "matrix.orlimo", xml + "</math></orlimo>");
    Window->LoadDocument(FilePath("matrix.orlimo"));
    ASSERT_TRUE(InStep());
  }
  // Answers the next dimension dialog as a user would: each field's text replaced by typing,
  // then Enter (or Escape when rows is empty). Keeps what the dialog showed first.
  void AnswerDialog(const QString& rows, const QString& cols) {
    test::OnNextModal<TFrm_MatrixDimension>([this, rows, cols](TFrm_MatrixDimension* dialog) {
      Presented = {dialog->E_Rows->text(), dialog->E_Cols->text()};
      if (rows.isEmpty()) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        return;
      }
      QTest::keyClick(dialog->E_Rows, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(dialog->E_Rows, rows);
      QTest::keyClick(dialog->E_Rows, Qt::Key_Tab);
      QTest::keyClick(dialog->E_Cols, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(dialog->E_Cols, cols);
      QTest::keyClick(dialog->E_Cols, Qt::Key_Return);
    });
  }

  std::pair<QString, QString> Presented;
};

constexpr int Open = 160, Close = 0x200A0, Col = 313, Row = 314;

TEST_F(MatrixTest, InsertedFromTheMenuOrByItsIdAsOneStep) {
  OpenWindow();
  Type("x=");
  AnswerDialog("3", "3");
  Run("InsertMatrix");
  EXPECT_EQ(Shown(), "x=‹••¶••¶••›");
  EXPECT_EQ(Caret(), (TTextPos{0, 2}));
  EXPECT_EQ(Presented, (std::pair<QString, QString>{"2", "2"}));

  Run("EditUndo");
  EXPECT_EQ(Shown(), "x=");

  // Element 160 by id asks the same; Cancel inserts nothing.
  AnswerDialog("", "");
  EXPECT_FALSE(Window->InsertAtCaret(Open, {}));
  EXPECT_EQ(Shown(), "x=");
  AnswerDialog("1", "10");
  EXPECT_TRUE(Window->InsertAtCaret(Open, {}));
  EXPECT_EQ(Shown(), "x=‹•••••••••›");
  EXPECT_EQ(Presented, (std::pair<QString, QString>{"2", "2"}));  // reset each time

  // A selection gives way to the matrix.
  Run("EditUndo");
  Press(Qt::Key_Home, Qt::ShiftModifier);
  AnswerDialog("1", "2");
  Run("InsertMatrix");
  EXPECT_EQ(Shown(), "‹•›");
  Run("EditUndo");
  EXPECT_EQ(Shown(), "x=");

  // Inside a matrix only its opening marker takes a new one.
  OpenDocument({Open, "1", Col, "2", Close});
  Window->SetCaret({0, 2});
  const int beeps = SystemBeepCount();
  EXPECT_FALSE(Window->InsertAtCaret(Open, {}));
  EXPECT_EQ(SystemBeepCount(), beeps + 1);
  EXPECT_EQ(Shown(), "‹1•2›");
}

TEST_F(MatrixTest, ResizedKeepingItsCells) {
  OpenDocument({"y=", Open, "1", Col, "2", Col, "3", Row, "4", Col, "5", Col, "6", Row, "7", Close, "+1"});
  Window->SetCaret({0, 9});  // on the 5
  AnswerDialog("2", "4");
  Run("ResizeMatrix");
  EXPECT_EQ(Presented, (std::pair<QString, QString>{"3", "3"}));
  EXPECT_EQ(Shown(), "y=‹1•2•3•¶4•5•6•›+1");
  EXPECT_EQ(Caret(), (TTextPos{0, 2}));
  EXPECT_FALSE(Editor().HasSelection());

  Run("EditUndo");
  EXPECT_EQ(Shown(), "y=‹1•2•3¶4•5•6¶7›+1");

  // Cancel leaves the matrix and no selection.
  Window->SetCaret({0, 4});
  AnswerDialog("", "");
  Run("ResizeMatrix");
  EXPECT_EQ(Shown(), "y=‹1•2•3¶4•5•6¶7›+1");
  EXPECT_FALSE(Editor().HasSelection());

  // Outside a matrix nothing is asked.
  Window->SetCaret({0, 0});
  Run("ResizeMatrix");
  EXPECT_EQ(Shown(), "y=‹1•2•3¶4•5•6¶7›+1");
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MatrixTest, DimensionFieldsTakeOneToTen) {
  OpenWindow();
  TFrm_MatrixDimension& dialog = MatrixDimensionDialog(*Form);
  EXPECT_EQ(&dialog, &MatrixDimensionDialog(*Form));  // one, made once
  EXPECT_EQ(dialog.ST_Rows->text(), "Rows:");
  EXPECT_EQ(dialog.ST_Cols->text(), "Columns:");
  EXPECT_EQ(dialog.windowTitle(), "Matrix size");
  EXPECT_TRUE(dialog.B_Ok->isDefault());
  EXPECT_FALSE(dialog.Preset(11, 3));
  EXPECT_FALSE(dialog.Preset(2, 0));
  EXPECT_EQ(dialog.E_Rows->text(), "2");
  EXPECT_TRUE(dialog.Preset(10, 1));
  EXPECT_EQ(dialog.E_Cols->text(), "1");

  struct Case {
    QString Keys;
    QString Text;  // the field's text after the keys
    bool Refused;  // leaving the field beeps and keeps the focus there
  };
  const std::vector<Case> cases = {
      {"10", "10", false}, {"7", "7", false}, {"0", "0", true}, {"11", "11", true},
      {"123", "12", true}, {"x4-", "4", false}, {" ", "", true},
  };
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys.toStdString());
    dialog.E_Cols->setText("3");
    dialog.E_Rows->setFocus();
    dialog.E_Rows->selectAll();
    QTest::keyClick(dialog.E_Rows, Qt::Key_Delete);
    QTest::keyClicks(dialog.E_Rows, c.Keys);
    EXPECT_EQ(dialog.E_Rows->text(), c.Text);
    const int beeps = SystemBeepCount();
    QTest::keyClick(dialog.E_Rows, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(SystemBeepCount() - beeps, c.Refused ? 1 : 0);
    EXPECT_EQ(QApplication::focusWidget(), c.Refused ? dialog.E_Rows : dialog.E_Cols);
  }
  // Enter with a wrong number stays too; Escape closes whatever the fields hold.
  dialog.E_Rows->setText("0");
  dialog.E_Cols->setFocus();
  QTest::keyClick(dialog.E_Cols, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(QApplication::focusWidget(), dialog.E_Rows);
  QTest::keyClick(dialog.E_Rows, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(MatrixTest, CtrlKeysWalkTheCells) {
  // Columns: 1 0, + 1, ‹ 2, 1 3, 2 4, • 5, 3 6, ¶ 7, • 8, 4 9, 5 10, › 11, x 12.
  // Cells (1,1) at 3, (1,2) at 6, (2,1) at 8, (2,2) at 9.
  OpenDocument({"1+", Open, "12", Col, "3", Row, Col, "45", Close, "x"});
  struct Case {
    int From;
    Qt::Key Key;
    int To;
  };
  const std::vector<Case> cases = {
      {3, Qt::Key_Right, 6},    {4, Qt::Key_Right, 6},    {6, Qt::Key_Left, 3},
      {5, Qt::Key_Left, 3},     // a separator belongs to the cell after it
      {5, Qt::Key_Right, 5},    // no third column: the key is taken, the caret stays
      {6, Qt::Key_PageDown, 9}, {7, Qt::Key_Right, 9},    {7, Qt::Key_PageUp, 3},
      {2, Qt::Key_PageDown, 8}, // the opening marker belongs to the first cell
      {11, Qt::Key_Left, 8},    // the closing marker to the last
      {9, Qt::Key_PageDown, 9}, {3, Qt::Key_PageUp, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.From) + " key " + std::to_string(c.Key));
    Window->SetCaret({0, c.From});
    Press(c.Key, Qt::ControlModifier);
    EXPECT_EQ(Caret(), (TTextPos{0, c.To}));
    EXPECT_EQ(Shown(), "1+‹12•3¶•45›x");
  }
}

// With its own speech the program says the cell the caret came to (Ctrl first silences it);
// for a screen reader it says nothing itself.
TEST_F(MatrixTest, CellMovesAreSpoken) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenDocument({Open, "a", Col, "b", Row, "c", Col, "d", Close}, "SpeechType=" + std::to_string(speechType) + "\n");
    Window->SetCaret({0, 1});
    test::TRecordingEngine engine;
    const test::TSpeakingInto speaking(engine);
    Press(Qt::Key_Right, Qt::ControlModifier);
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(Caret(), (TTextPos{0, 7}));
    const std::vector<std::string> said = {"", " b ", "", " d "};
    EXPECT_EQ(engine.Said, speechType == 2 ? said : std::vector<std::string>());
  }
}

}  // namespace
}  // namespace orlimo
