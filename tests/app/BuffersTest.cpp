// The user's formula buffers as a person uses them: the buffer commands ask for a number
// with the buffer prompt, the buffer window pages through the nine buffers and pastes the
// one it shows. Everything runs in the real main window with its document windows.
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <vector>

#include "DocumentTestSupport.h"
#include "app/BufferDialogs.h"
#include "undo/FormulaBuffers.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;

class BuffersTest : public DocumentWindowTest {
 protected:
  // Runs a command; the buffer prompt, if it comes, is answered with the key (a mouse
  // click for Qt::Key_unknown). Whether the prompt came.
  bool RunAnswering(const char* name, Qt::Key key) {
    bool prompted = false;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* prompt = qobject_cast<TGDlg*>(QApplication::activeModalWidget());
      if (!prompt) return;
      prompted = true;
      PromptCaption = prompt->windowTitle();
      PromptText = prompt->StaticText->text();
      if (key == Qt::Key_unknown)
        QTest::mouseClick(prompt, Qt::LeftButton);
      else
        QTest::keyClick(prompt, key);
    });
    Run(name);
    QCoreApplication::processEvents();
    return prompted;
  }
  static std::string BufferText(int number) {
    return text::AnsiToUtf8(FormulaBuffers()[UserBufferSlot(number)].GetText(0));
  }
  // The user's nine buffers, "|" between them.
  static std::string AllBuffers() {
    std::string all;
    for (int n = 1; n <= 9; ++n) (all += n > 1 ? "|" : "") += BufferText(n);
    return all;
  }
  void SelectLine() {
    Press(Qt::Key_End);
    Press(Qt::Key_Home, Qt::ShiftModifier);
  }

  QString PromptCaption;
  QString PromptText;
};

TEST_F(BuffersTest, ASelectionCopiedIntoBufferThreeIsPastedInAnotherWindowAsElements) {
  OpenWindow();
  Type("x<=y");
  SelectLine();
  ASSERT_TRUE(RunAnswering("BufferCopy", Qt::Key_3));
  EXPECT_EQ(PromptCaption.toStdString(), "Copy to buffer");
  EXPECT_EQ(PromptText.toStdString(), "Press a buffer number from 1 to 9, or Escape to cancel");
  EXPECT_EQ(AllBuffers(), "||x<=y||||||");
  EXPECT_EQ(FormulaBuffers()[UserBufferSlot(3)].Lines(0)->Count(), 3);
  EXPECT_EQ(Shown(), "x<=y");

  // The buffers belong to the main window, not to the document window.
  Run("FileNew");
  Window = dynamic_cast<TMDIChild*>(Form->ActiveDocumentWindow());
  ASSERT_NE(Window, nullptr);
  Editor().setFocus();
  Type("1+");
  ASSERT_TRUE(RunAnswering("BufferPaste", Qt::Key_3));
  EXPECT_EQ(PromptCaption.toStdString(), "Paste from buffer");
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Shown(), "1+x<=y");
  EXPECT_EQ(ElementCount(), 5);  // "<=" stays one element
  EXPECT_EQ(Caret().Column, 6);
  // One undo takes the whole paste away.
  Run("EditUndo");
  EXPECT_EQ(Shown(), "1+");
}

TEST_F(BuffersTest, CutAndAppendGoThroughThePromptAndTheEditorsUserCommands) {
  OpenWindow();
  Type("ab");
  SelectLine();
  // The editor's user command: cut into buffer 2.
  bool prompted = false;
  QTimer::singleShot(0, Form.get(), [&] {
    if (auto* prompt = qobject_cast<TGDlg*>(QApplication::activeModalWidget())) {
      prompted = true;
      QTest::keyClick(prompt, Qt::Key_2);
    }
  });
  Editor().ExecuteCommand(TMDIChild::ucBufferCut);
  ASSERT_TRUE(prompted);
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(BufferText(2), "ab");
  Run("EditUndo");
  EXPECT_EQ(Shown(), "ab");  // the cut is one undo step
  Run("EditRedo");
  EXPECT_EQ(Shown(), "");
  Type("cd");
  SelectLine();
  ASSERT_TRUE(RunAnswering("BufferAdd", Qt::Key_2));
  EXPECT_EQ(PromptCaption.toStdString(), "Add to buffer");
  EXPECT_EQ(BufferText(2), "abcd");
  EXPECT_EQ(Shown(), "cd");
}

struct TRefusalCase {
  const char* Name;
  const char* Command;
  bool Selected;
  bool Prompted;
  Qt::Key Answer;
};

class BufferRefusalTest : public BuffersTest, public ::testing::WithParamInterface<TRefusalCase> {};

// Without a selection cut, copy and append beep before asking; a cancelled prompt and an
// empty buffer change nothing.
TEST_P(BufferRefusalTest, ChangesNothing) {
  const TRefusalCase& c = GetParam();
  OpenWindow();
  Type("x<=y");
  if (c.Selected) SelectLine();
  const TDocumentPos caret = Caret();
  EXPECT_EQ(RunAnswering(c.Command, c.Answer), c.Prompted);
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Shown(), "x<=y");
  EXPECT_EQ(AllBuffers(), "||||||||");
  EXPECT_EQ(Caret().Column, caret.Column);
  EXPECT_EQ(Editor().HasSelection(), c.Selected);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, BufferRefusalTest,
    ::testing::Values(TRefusalCase{"CopyWithoutSelection", "BufferCopy", false, false, Qt::Key_1},
                      TRefusalCase{"CutWithoutSelection", "BufferCut", false, false, Qt::Key_1},
                      TRefusalCase{"AppendWithoutSelection", "BufferAdd", false, false, Qt::Key_1},
                      TRefusalCase{"PasteOfAnEmptyBuffer", "BufferPaste", false, true, Qt::Key_5},
                      TRefusalCase{"EscapeCancels", "BufferCut", true, true, Qt::Key_Escape},
                      TRefusalCase{"AClickCancels", "BufferCopy", true, true, Qt::Key_unknown}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BuffersTest, TheBufferWindowPagesThroughTheBuffersAndPastesTheOneItShows) {
  OpenWindow();
  Type("x<=y");
  SelectLine();
  ASSERT_TRUE(RunAnswering("BufferCopy", Qt::Key_9));
  Press(Qt::Key_End);

  std::vector<std::string> seen;  // caption: text, after each key
  bool shown = false;
  QTimer::singleShot(0, Form.get(), [&] {
    auto* window = qobject_cast<TFrm_BufferW*>(QApplication::activeModalWidget());
    if (!window) return;
    shown = true;
    const auto look = [&] {
      seen.push_back(window->windowTitle().toStdString() + ": " + window->MFormulas->toPlainText().toStdString());
    };
    look();
    for (const Qt::Key key : {Qt::Key_9, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Right}) {
      QTest::keyClick(window->MFormulas, key);
      look();
    }
    seen.push_back("column " + std::to_string(window->MFormulas->textCursor().positionInBlock()));
    EXPECT_EQ(window->Mnu_Show->title().toStdString(), "Show");
    EXPECT_EQ(window->Mnu_PrevBuffer->text().toStdString(), "Previous buffer");
    EXPECT_EQ(window->Mnu_SuccBuffer->text().toStdString(), "Next buffer");
    QTest::keyClick(window->MFormulas, Qt::Key_V, Qt::ControlModifier);
  });
  Run("BufferShow");
  ASSERT_TRUE(shown);
  EXPECT_EQ(seen, (std::vector<std::string>{"Buffer - 1: ", "Buffer - 9: x<=y", "Buffer - 1: ", "Buffer - 9: x<=y",
                                            "Buffer - 9: x<=y", "Buffer - 9: x<=y", "column 3"}));
  EXPECT_EQ(Shown(), "x<=yx<=y");
  Run("EditUndo");
  EXPECT_EQ(Shown(), "x<=y");
}

}  // namespace
}  // namespace orlimo
