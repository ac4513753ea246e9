// Search and replace as a person uses them: the main window's commands open the search window,
// keys build the expressions in its two edits, and its buttons find, replace and replace all
// in the active document window. Everything runs in the real main window.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>
#include <vector>

#include "DocumentTestSupport.h"
#include "app/ElemListDlg.h"
#include "app/SearchCommands.h"
#include "app/SearchReplace.h"
#include "app/SpeechHandle.h"
#include "errors/ErrorReport.h"
#include "menus/XMLMainMenu.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;
using test::TextOpen;

class SearchReplaceTest : public DocumentWindowTest {
 protected:
  // Runs a command; when the search window comes, `use` works in it (and must close it).
  // Whether it came.
  bool RunWithSearchWindow(const char* name, std::function<void(TFrm_Search_Replace&)> use) {
    bool shown = false;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* window = qobject_cast<TFrm_Search_Replace*>(QApplication::activeModalWidget());
      if (!window) return;
      shown = true;
      // As a person, who waits until the window has come.
      EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
      use(*window);
      if (window->isVisible()) {
        ADD_FAILURE() << "the search window stayed open";
        window->reject();
      }
    });
    Run(name);
    QCoreApplication::processEvents();  // the check, should no window have come
    return shown;
  }
  // Keys as the keyboard sends them to the search window: its shortcuts first, then the
  // focused control. "\t" is Tab, "\b" Backspace, "\x7f" Delete, "\x1c" and "\x1d" Left and
  // Right, "\r" Enter.
  static void Keys(TFrm_Search_Replace& window, const std::string& keys) {
    for (const char c : keys) {
      const Qt::Key key = c == '\t' ? Qt::Key_Tab : c == '\b' ? Qt::Key_Backspace : c == '\x7f' ? Qt::Key_Delete
                        : c == '\x1c' ? Qt::Key_Left : c == '\x1d' ? Qt::Key_Right : c == '\r' ? Qt::Key_Return
                                      : Qt::Key_unknown;
      if (key == Qt::Key_unknown)
        QTest::keyClick(window.windowHandle(), c);
      else
        QTest::keyClick(window.windowHandle(), key);
    }
  }
  static std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

  // Line 0 "x+1", line 1 a text section with the prose x, line 2 "2x".
  void TypeDocument() {
    Type("x+1");
    Press(Qt::Key_Return);
    Type(TextOpen + "x");
    Press(Qt::Key_End);
    Press(Qt::Key_Return);
    Type("2x");
    ASSERT_EQ(Shown(), "x+1|«x»|2x");
    Press(Qt::Key_Home, Qt::ControlModifier);
  }
};

// Mathematics finds only the mathematical x, from the caret on; FindNext goes on after the
// match; at the end it beeps and the selection stays. Both kinds together find the prose x.
TEST_F(SearchReplaceTest, FindSelectsEachMatchOfTheKindInTurn) {
  OpenWindow();
  TypeDocument();
  ASSERT_TRUE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) {
    EXPECT_FALSE(window.E_ReplaceExpression->isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Search");
    EXPECT_TRUE(window.E_SearchExpression->hasFocus());
    window.RB_Math->click();
    window.E_SearchExpression->setFocus();
    Keys(window, "x\r");
  }));
  EXPECT_EQ(Selected(), "x");
  EXPECT_EQ(Caret(), (TTextPos{0, 1}));
  Run("FindNext");
  EXPECT_EQ(Caret(), (TTextPos{2, 2}));
  EXPECT_EQ(Selected(), "x");
  Run("FindNext");
  EXPECT_EQ(Caret(), (TTextPos{2, 2}));
  EXPECT_EQ(Selected(), "x");

  // Upwards, with the window's boxes: the caret at the start of each match.
  Press(Qt::Key_End, Qt::ControlModifier);
  ASSERT_TRUE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) {
    EXPECT_TRUE(window.RB_Math->isChecked());  // kept from the last time
    EXPECT_EQ(Text(window.E_SearchExpression), "x");
    window.RB_MathText->click();
    EXPECT_EQ(Text(window.E_SearchExpression), "");  // a new kind, a new expression
    window.CB_Up->click();
    window.E_SearchExpression->setFocus();
    Keys(window, "x");
    window.B_Search->click();
  }));
  EXPECT_EQ(Caret(), (TTextPos{2, 1}));
  Run("FindNext");
  EXPECT_EQ(Caret(), (TTextPos{1, 1}));
  EXPECT_EQ(Selected(), "x");
  EXPECT_TRUE(Window->InTextSection());
}

// A match of nothing keeps the window open; an empty expression does nothing; Escape leaves.
TEST_F(SearchReplaceTest, TheWindowStaysOpenWithoutAMatch) {
  OpenWindow();
  TypeDocument();
  ASSERT_TRUE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) {
    Keys(window, "\r");
    EXPECT_TRUE(window.isVisible());
    Keys(window, "y\r");
    EXPECT_TRUE(window.isVisible());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    EXPECT_EQ(window.result(), TFrm_Search_Replace::mrCancel);
  }));
  EXPECT_EQ(Selected(), "");
  EXPECT_EQ(Caret(), (TTextPos{0, 0}));
}

// Replace all from the document's start, whatever the caret, in one step of undo; the caret
// stays. Replace itself finds the first match, ReplaceNext replaces it and finds the next.
TEST_F(SearchReplaceTest, ReplaceAllIsUndoneAtOnce) {
  OpenWindow();
  TypeDocument();
  Press(Qt::Key_Down);
  Press(Qt::Key_Right);
  ASSERT_TRUE(RunWithSearchWindow("Replace", [](TFrm_Search_Replace& window) {
    EXPECT_TRUE(window.E_ReplaceExpression->isVisible());
    EXPECT_EQ(window.windowTitle().toStdString(), "Replace");
    window.RB_MathText->click();
    window.E_SearchExpression->setFocus();
    Keys(window, "x\ty+2");
    EXPECT_EQ(Text(window.E_ReplaceExpression), "y+2");
    window.B_ReplaceAll->click();
  }));
  EXPECT_EQ(Shown(), "y+2+1|«y+2»|2y+2");
  EXPECT_EQ(Caret(), (TTextPos{1, 1}));
  Run("EditUndo");
  EXPECT_EQ(Shown(), "x+1|«x»|2x");
  Run("EditRedo");
  EXPECT_EQ(Shown(), "y+2+1|«y+2»|2y+2");
  Run("EditUndo");

  Press(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_TRUE(RunWithSearchWindow("Replace", [](TFrm_Search_Replace& window) {
    EXPECT_EQ(Text(window.E_SearchExpression), "x");
    EXPECT_EQ(Text(window.E_ReplaceExpression), "y+2");
    window.B_Replace->click();
  }));
  EXPECT_EQ(Shown(), "x+1|«x»|2x");
  EXPECT_EQ(Caret(), (TTextPos{0, 1}));
  Run("ReplaceNext");
  EXPECT_EQ(Shown(), "y+2+1|«x»|2x");
  EXPECT_EQ(Caret(), (TTextPos{1, 2}));
  EXPECT_EQ(Selected(), "x");
}

// A selection over lines is refused with the message; a one-line selection becomes the
// expression and chooses its kind.
TEST_F(SearchReplaceTest, TheSelectionBecomesTheExpression) {
  OpenWindow();
  TypeDocument();
  std::vector<int> shown;
  SetErrorSink([&shown](const TErrorDisplay& error) { shown.push_back(error.Code); });
  Press(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_FALSE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) { window.reject(); }));
  EXPECT_FALSE(RunWithSearchWindow("Replace", [](TFrm_Search_Replace& window) { window.reject(); }));
  EXPECT_EQ(shown, (std::vector<int>{ecMultiLineSelected, ecMultiLineSelected}));
  SetErrorSink({});

  Press(Qt::Key_Home, Qt::ControlModifier);
  Press(Qt::Key_Right, Qt::ShiftModifier, 2);
  ASSERT_TRUE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) {
    EXPECT_TRUE(window.RB_Math->isChecked());
    EXPECT_EQ(Text(window.E_SearchExpression), "x+");
    window.reject();
  }));
  Press(Qt::Key_Down);
  Press(Qt::Key_Home);
  Press(Qt::Key_Right);
  Press(Qt::Key_Right, Qt::ShiftModifier);
  ASSERT_TRUE(RunWithSearchWindow("Find", [](TFrm_Search_Replace& window) {
    EXPECT_TRUE(window.RB_Text->isChecked());
    EXPECT_EQ(Text(window.E_SearchExpression), "x");
    EXPECT_EQ(window.SearchFormula()[0]->Id, TextCharId);
    window.reject();
  }));
}

// In the edits, keys work by elements: characters become elements (longer markers completed),
// Left and Right step over whole elements, Backspace and Delete take whole elements. The
// Insert menu's shortcuts and the elements list insert into the edit that has the focus; in
// text there is no Insert menu and characters are prose.
TEST_F(SearchReplaceTest, TheEditsWorkByElements) {
  OpenWindow();
  ASSERT_TRUE(RunWithSearchWindow("Replace", [](TFrm_Search_Replace& window) {
    window.RB_Math->click();
    window.E_SearchExpression->setFocus();
    Keys(window, "a<=b");
    EXPECT_EQ(Text(window.E_SearchExpression), "a<=b");
    EXPECT_EQ(window.SearchFormula().Count(), 3);
    Keys(window, "\x1c\x1c");
    EXPECT_EQ(window.E_SearchExpression->cursorPosition(), 1);
    Keys(window, "\x1d");
    EXPECT_EQ(window.E_SearchExpression->cursorPosition(), 3);
    Keys(window, "\b");
    EXPECT_EQ(Text(window.E_SearchExpression), "ab");
    EXPECT_EQ(window.E_SearchExpression->cursorPosition(), 1);
    QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);  // ignored
    QTest::keyClick(window.windowHandle(), Qt::Key_Up);
    Keys(window, "\x7f");
    EXPECT_EQ(Text(window.E_SearchExpression), "a");

    // The square root by its shortcut, then from the elements list, into the replace edit.
    Keys(window, "\t");
    QTest::keyClick(window.windowHandle(), Qt::Key_R, Qt::ControlModifier);
    QTimer::singleShot(0, &window, [] {
      auto* list = qobject_cast<TElemListDlg*>(QApplication::activeModalWidget());
      if (!list) return;
      QTest::keyClicks(list->Edit, "right");
      QTest::keyClick(list->Edit, Qt::Key_Return);
    });
    QTest::keyClick(window.windowHandle(), Qt::Key_F5);
    EXPECT_EQ(window.ReplaceFormula().Count(), 2);
    EXPECT_EQ(window.ReplaceFormula()[0]->Id, 13);
    EXPECT_EQ(window.ReplaceFormula()[1]->Id, 297);
    EXPECT_EQ(Text(window.E_SearchExpression), "a");

    window.RB_Text->click();
    EXPECT_EQ(Text(window.E_SearchExpression), "");
    EXPECT_EQ(Text(window.E_ReplaceExpression), "");
    EXPECT_FALSE(window.InsertMenu->FindByXMLName("Insert")->Enabled());
    window.E_SearchExpression->setFocus();
    Keys(window, "<=");
    EXPECT_EQ(window.SearchFormula().Count(), 2);
    EXPECT_EQ(window.SearchFormula()[0]->Id, TextCharId);
    QTest::keyClick(window.windowHandle(), Qt::Key_F5);  // no list in text
    EXPECT_EQ(window.SearchFormula().Count(), 2);
    window.reject();
  }));
}

// With the shipped menus, by their keys: Ctrl+F finds, F3 finds the next, Ctrl+H replaces all.
TEST_F(SearchReplaceTest, TheShippedMenusKeysSearch) {
  for (const char* file : {"STANDARDMENU.XML", "ORLIMOMENU.XML"})
    test::WriteFile(Dir / "LANG/en" / file, test::ReadFile(std::filesystem::path(ORLIMO_DATA_DIR) / "LANG/en" / file));
  OpenWindow();
  Type("x+x");
  Press(Qt::Key_Home);
  const auto answer = [](std::function<void(TFrm_Search_Replace&)> use) {
    test::OnNextModal<TFrm_Search_Replace>([use](TFrm_Search_Replace* window) {
      EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
      use(*window);
      if (window->isVisible()) window->reject();
    });
  };
  answer([](TFrm_Search_Replace& window) { Keys(window, "x\r"); });
  Press(Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Caret(), (TTextPos{0, 1}));
  Press(Qt::Key_F3);
  EXPECT_EQ(Caret(), (TTextPos{0, 3}));
  EXPECT_EQ(Selected(), "x");
  answer([](TFrm_Search_Replace& window) {
    Keys(window, "\t2");
    window.B_ReplaceAll->click();
  });
  Press(Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "2+2");
}

// The search a script asks for: from a place, with the window's boxes set as it says, the
// match selected as FindNext selects it.
TEST_F(SearchReplaceTest, AScriptSearchesThroughTheSearchWindow) {
  OpenWindow();
  TypeDocument();
  const std::unique_ptr<TOrlimoFormula> x = FormulaFromString("x");
  EXPECT_EQ(FindInDocument(*Form, *Window, *x, false, false, TTextPos{2, 2}), std::nullopt);
  EXPECT_EQ(FindInDocument(*Form, *Window, *x, false, true, TTextPos{2, 2}), (TTextPos{0, 0}));
  EXPECT_EQ(Caret(), (TTextPos{0, 1}));
  EXPECT_EQ(FindInDocument(*Form, *Window, *x, true, false), (TTextPos{0, 0}));
  EXPECT_EQ(Caret(), (TTextPos{0, 0}));
  const auto* window = Form->findChild<TFrm_Search_Replace*>();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->CB_Up->isChecked());
  EXPECT_FALSE(window->CB_Wrap->isChecked());
  EXPECT_EQ(Text(window->E_SearchExpression), "x");
}

// With the program's own speech the edits say what was typed, deleted and reached; with a
// screen reader the same words wait for it. The found match is said after the command.
TEST_F(SearchReplaceTest, TheEditsSpeak) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\nSpeechLevel=1\n");
    Type("1+x");
    Press(Qt::Key_Home);
    test::TRecordingEngine engine;
    const test::TSpeakingInto speaking(engine);
    std::vector<std::string> pending;
    ASSERT_TRUE(RunWithSearchWindow("Find", [&pending](TFrm_Search_Replace& window) {
      window.RB_Math->click();
      window.E_SearchExpression->setFocus();
      const TWindowHandle handle = SpeakingHandle(*window.E_SearchExpression);
      Keys(window, "+x");
      pending.push_back(SpeechTextProvider.InsertedEchoSpeech(handle));
      Keys(window, "\x1c");
      pending.push_back(SpeechTextProvider.CharSpeech(handle));
      pending.push_back(SpeechTextProvider.LineSpeech(handle));
      Keys(window, "\b");
      pending.push_back(SpeechTextProvider.DeletedEchoSpeech(handle));
      Keys(window, "+\r");
    }));
    EXPECT_EQ(Selected(), "+x");
    // Silence when the window opens and when it closes (the main window's and its own).
    const std::vector<std::string> said = {"", "", " plus ", " x ", " x ", " plus ", " plus ", "", " plus x "};
    EXPECT_EQ(engine.Said, speechType == 2 ? said : std::vector<std::string>{});
    // What a screen reader reads: the element typed last (the program's own speech said it
    // already), the element at the caret, the whole expression, the element deleted.
    EXPECT_EQ(pending, (std::vector<std::string>{speechType == 1 ? " x " : "", " x ", " plus x ", " plus "}));
    Window = nullptr;
    Form.reset();
  }
}

}  // namespace
}  // namespace orlimo
