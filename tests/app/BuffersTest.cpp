// The user's formula buffers as a person uses them: the buffer commands ask for a number
// with the buffer prompt, the buffer window pages through the nine buffers and pastes the
// one it shows. Everything runs in the real main window with its document windows.
#include <QFontInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <vector>

#include "DocumentTestSupport.h"
#include "app/BufferDialogs.h"
#include "speech/SpeechText.h"
#include "support/RecordingEngine.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;
using test::TextOpen;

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
  const TTextPos caret = Caret();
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

// The buffer window's memo is one of the formula controls the speech texts read: the buffer
// line under its caret, and the element under the caret's column, wherever the keys or the
// mouse put the caret.
TEST_F(BuffersTest, TheSpeechTextsReadTheBufferLineUnderTheMemosCaret) {
  OpenWindow("SpeechLevel=0\n");
  Type("x<=y");
  Press(Qt::Key_Return);
  Type(TextOpen + "ab cd");
  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(RunAnswering("BufferCopy", Qt::Key_2));
  ASSERT_EQ(FormulaBuffers()[UserBufferSlot(2)].Count(), 2);

  // After each key: the element, the word and the line at the caret.
  struct TStep {
    Qt::Key Key;
    const char* Heard;
  };
  const std::vector<TStep> steps = {
      {Qt::Key_2, " x | x | x is less than or equal to y "},
      {Qt::Key_Right, " is less than or equal to | is less than or equal to | x is less than or equal to y "},
      {Qt::Key_Right, " y | y | x is less than or equal to y "},
      {Qt::Key_Right, " space | space | x is less than or equal to y "},  // past the last element
      {Qt::Key_Down, "c|cd| ab cd "},
      {Qt::Key_Left, " | | ab cd "},
      {Qt::Key_Left, "b|ab| ab cd "},
      {Qt::Key_Up, " is less than or equal to | is less than or equal to | x is less than or equal to y "},
  };
  std::vector<std::string> heard;
  bool shown = false;
  QTimer::singleShot(0, Form.get(), [&] {
    auto* window = qobject_cast<TFrm_BufferW*>(QApplication::activeModalWidget());
    if (!window) return;
    shown = true;
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    // Columns in the memo are columns of the buffer lines.
    const QFontInfo font(window->MFormulas->font());
    EXPECT_TRUE(font.fixedPitch()) << font.family().toStdString();
    const TWindowHandle handle = window->MFormulas->winId();
    const auto listen = [&] {
      heard.push_back(SpeechTextProvider.CharSpeech(handle) + "|" + SpeechTextProvider.WordAtCaretSpeech(handle) + "|" +
                      SpeechTextProvider.LineSpeech(handle));
    };
    // The keys go to the window, as the keyboard sends them: the memo has the focus.
    for (const TStep& step : steps) {
      QTest::keyClick(window->windowHandle(), step.Key);
      listen();
    }
    // Around the caret on "<=", and the whole buffer.
    EXPECT_EQ(SpeechTextProvider.FromCursorSpeech(handle), " is less than or equal to y ");
    EXPECT_EQ(SpeechTextProvider.ToCursorSpeech(handle), " x ");
    EXPECT_EQ(SpeechTextProvider.PreviousElementSpeech(handle), " x ");
    EXPECT_EQ(SpeechTextProvider.AllSpeech(handle), " x is less than or equal to y \r\n ab cd \r\n");
    // Places a screen reader names instead of the caret: row and column of the memo.
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle, TTextPos{0, 3}), " y ");
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle, TTextPos{0, 2}), " is less than or equal to ");
    EXPECT_EQ(SpeechTextProvider.WordAtCaretSpeech(handle, TTextPos{1, 4}), "cd");
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle, TTextPos{1, 40}), " space ");
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle, TTextPos{2, 0}), "");
    // Nothing is selected or typed in the memo.
    EXPECT_EQ(SpeechTextProvider.SelectedSpeech(handle), "");
    EXPECT_EQ(SpeechTextProvider.HighlightedSpeech(handle), "");
    EXPECT_EQ(SpeechTextProvider.InsertedEchoSpeech(handle), "");
    EXPECT_EQ(SpeechTextProvider.DeletedEchoSpeech(handle), "");
    EXPECT_TRUE(SpeechTextProvider.IsSpeechControlFocused(handle));
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle + 1), "");

    // A click on the second line makes it the line read.
    QTextCursor place(window->MFormulas->document()->findBlockByNumber(1));
    place.setPosition(place.position() + 2);
    QTest::mouseClick(window->MFormulas->viewport(), Qt::LeftButton, {}, window->MFormulas->cursorRect(place).center());
    EXPECT_EQ(window->CurrentLine, 1);
    EXPECT_EQ(SpeechTextProvider.LineSpeech(handle), " ab cd ");
    EXPECT_EQ(SpeechTextProvider.WordAtCaretSpeech(handle), "ab");

    // Another buffer read from its first line.
    QTest::keyClick(window->windowHandle(), Qt::Key_1);
    EXPECT_EQ(SpeechTextProvider.CharSpeech(handle), "");
    window->reject();
  });
  Run("BufferShow");
  ASSERT_TRUE(shown);
  std::vector<std::string> expected;
  for (const TStep& step : steps) expected.emplace_back(step.Heard);
  EXPECT_EQ(heard, expected);
}

// With the speech engine chosen the window speaks itself when a key is released: the element
// the caret came to, or the line; Ctrl silences. Otherwise it leaves speech to a screen reader.
TEST_F(BuffersTest, WithTheSpeechEngineTheBufferWindowSpeaksWhereTheKeysMoveTheCaret) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\nSpeechLevel=1\n");
    Type("x<=y");
    Press(Qt::Key_Return);
    Type("2");
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(RunAnswering("BufferCopy", Qt::Key_1));

    test::TRecordingEngine engine;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* window = qobject_cast<TFrm_BufferW*>(QApplication::activeModalWidget());
      if (!window) return;
      const test::TSpeakingInto speaking(engine);
      for (const Qt::Key key : {Qt::Key_Right, Qt::Key_End, Qt::Key_Down, Qt::Key_Home, Qt::Key_Control})
        QTest::keyClick(window->windowHandle(), key);
      window->reject();
    });
    Run("BufferShow");
    // Silence too when the main window gives the focus to the buffer window, and when the
    // buffer window closes.
    const std::vector<std::string> said = {"", " less or equal ", " space ", " 2 ", " 2 ", "", ""};
    EXPECT_EQ(engine.Said, speechType == 2 ? said : std::vector<std::string>{});
    Window = nullptr;
    Form.reset();
  }
}

}  // namespace
}  // namespace orlimo
