// The structure window and the header viewer as a person uses them from a document window:
// the expression at the caret opened level by level with the keys, the caret following into
// the document; the titles as a tree, Enter jumping to one.
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <vector>

#include "DocumentTestSupport.h"
#include "app/HeaderViewer.h"
#include "app/StructureW.h"
#include "app/SystemBeep.h"
#include "speech/SpeechText.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;
using test::FracClose;
using test::FracSep;
using test::TextOpen;

// "#1÷2¤+(1(2))": columns 0 to 11, the inner "2" at column 9 is the deepest element.
const QString Nested = "#1" + FracSep + "2" + FracClose + "+(1(2))";

class StructureWindowTest : public DocumentWindowTest {
 protected:
  // Runs a command and hands the modal window of type T, once shown and active, to `use`;
  // whether it came.
  template <typename T>
  bool RunWith(const char* command, const std::function<void(T&)>& use) {
    bool shown = false;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!window) return;
      shown = true;
      EXPECT_TRUE(QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }));
      use(*window);
      if (window->isVisible()) window->reject();
    });
    Run(command);
    QCoreApplication::processEvents();  // the check above runs even when nothing was shown
    return shown;
  }
  // The keys as the keyboard sends them to the window.
  static void Keys(QWidget& window, const std::vector<Qt::Key>& keys) {
    for (const Qt::Key key : keys) QTest::keyClick(window.windowHandle(), key);
  }
  static std::string ShownText(const TStructureW& window) { return window.EFormula->text().toStdString(); }
  // Types the nested expression and puts the caret on its inner "2".
  void TypeNested() {
    Type(Nested);
    Press(Qt::Key_Left, Qt::NoModifier, 3);
    ASSERT_EQ(Caret().Column, 9);
  }
};

// Page Down shows less, Page Up more, each beeping at its end; F8 switches views; the caret
// stays with its element. Opened on the "2", level 1 hides it.
TEST_F(StructureWindowTest, PageKeysWalkTheLevelsAndBeepAtTheEnds) {
  OpenWindow();
  TypeNested();
  struct TSeen {
    std::string Text;
    int Caret;
    int Beeps;
  };
  std::vector<TSeen> seen;
  const int beepsBefore = SystemBeepCount();
  ASSERT_TRUE(RunWith<TStructureW>("StructureWindowR", [&](TStructureW& window) {
    EXPECT_EQ(window.windowTitle().toStdString(), "Structure");
    EXPECT_EQ(window.EFormula->accessibleName().toStdString(), "Structure");
    EXPECT_TRUE(window.EFormula->isReadOnly());
    EXPECT_EQ(QApplication::focusWidget(), window.EFormula);
    const auto look = [&] {
      seen.push_back({ShownText(window), window.EFormula->cursorPosition(), SystemBeepCount() - beepsBefore});
    };
    look();
    for (const Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageUp, Qt::Key_Right,
                              Qt::Key_F8, Qt::Key_Right, Qt::Key_Right, Qt::Key_F8, Qt::Key_Left}) {
      Keys(window, {key});
      look();
    }
    Keys(window, {Qt::Key_Escape});
    EXPECT_FALSE(window.isVisible());
  }));
  const std::string level1 = "#1÷2¤+(1())";
  const std::string level2 = "#÷¤+()";
  const std::string blank1 = "#1÷2¤+(1( ))";
  const std::vector<std::string> texts = {level1, level2, level2, level1, level1, level1,
                                          blank1, blank1, blank1, level1, level1};
  const std::vector<int> carets = {9, 5, 5, 7, 7, 8, 8, 9, 10, 9, 8};
  const std::vector<int> beeps = {0, 0, 1, 1, 2, 2, 2, 2, 2, 2, 2};
  ASSERT_EQ(seen.size(), texts.size());
  for (size_t i = 0; i < seen.size(); ++i) {
    SCOPED_TRACE("after key " + std::to_string(i));
    EXPECT_EQ(seen[i].Text, texts[i]);
    EXPECT_EQ(seen[i].Caret, carets[i]);
    EXPECT_EQ(seen[i].Beeps, beeps[i]);
  }
  // The caret was on "(" before the hidden "2": so is the document's.
  EXPECT_EQ(Caret().Column, 8);
  EXPECT_EQ(Shown(), text::AnsiToUtf8(Window->Document().GetText(0)));
}

struct TFollowCase {
  const char* Name;
  const char* Command;
  std::vector<Qt::Key> Keys;
  int Column;  // the document caret's column afterwards
};

class StructureFollowTest : public StructureWindowTest, public ::testing::WithParamInterface<TFollowCase> {};

// On closing, the document caret goes to the element under the window's caret: in the blank
// view its column, in the reduced view where the element stands in the expression.
TEST_P(StructureFollowTest, TheDocumentCaretFollows) {
  const TFollowCase& c = GetParam();
  OpenWindow();
  Type(TextOpen + "ab");  // text before: the expression starts after it
  Press(Qt::Key_End);
  Type(Nested);
  Press(Qt::Key_Left, Qt::NoModifier, 3);
  ASSERT_EQ(Caret().Column, 13);
  ASSERT_TRUE(RunWith<TStructureW>(c.Command, [&](TStructureW& window) {
    Keys(window, c.Keys);
    Keys(window, {Qt::Key_Escape});
  }));
  EXPECT_EQ(Caret().Column, 4 + c.Column);
  EXPECT_TRUE(InStep());
}

INSTANTIATE_TEST_SUITE_P(
    Views, StructureFollowTest,
    ::testing::Values(TFollowCase{"ReducedUnmoved", "StructureWindowR", {}, 10},  // the hidden "2" gives way to ")"
                      TFollowCase{"ReducedTopEnd", "StructureWindowR", {Qt::Key_PageDown}, 11},
                      TFollowCase{"ReducedTopLeft", "StructureWindowR", {Qt::Key_PageDown, Qt::Key_Left}, 6},
                      TFollowCase{"ReducedHome", "StructureWindowR", {Qt::Key_Home}, 0},
                      TFollowCase{"BlankUnmoved", "StructureWindowE", {}, 9},
                      TFollowCase{"BlankTopRight", "StructureWindowE", {Qt::Key_PageDown, Qt::Key_Right}, 10},
                      TFollowCase{"BlankToReduced", "StructureWindowE", {Qt::Key_Right, Qt::Key_F8}, 10}),
    [](const auto& info) { return std::string(info.param.Name); });

// A click puts the caret at the start of the element under it; a double click is ignored.
TEST_F(StructureWindowTest, AClickGoesToTheStartOfTheElementThere) {
  OpenWindow();
  Type("(1<=(2))");  // "<=" is one element of two characters, at columns 2 and 3
  ASSERT_EQ(ElementCount(), 7);
  std::vector<int> carets;
  ASSERT_TRUE(RunWith<TStructureW>("StructureWindowR", [&](TStructureW& window) {
    Keys(window, {Qt::Key_PageUp});  // opened past the end: the top level; now one more
    ASSERT_EQ(ShownText(window), "(1<=())");
    // The point of the line where a click lands on a column.
    const auto pointAt = [&window](int column) {
      for (int x = 0; x < window.EFormula->width(); ++x) {
        const QPoint point(x, window.EFormula->height() / 2);
        if (window.EFormula->cursorPositionAt(point) == column) return point;
      }
      return QPoint();
    };
    QTest::mouseClick(window.EFormula, Qt::LeftButton, {}, pointAt(3));
    carets.push_back(window.EFormula->cursorPosition());
    QTest::mouseDClick(window.EFormula, Qt::LeftButton, {}, pointAt(0));
    carets.push_back(window.EFormula->cursorPosition());
    EXPECT_FALSE(window.EFormula->hasSelectedText());
    Keys(window, {Qt::Key_Escape});
  }));
  EXPECT_EQ(carets, (std::vector<int>{2, 2}));
  EXPECT_EQ(Caret().Column, 2);  // on "<=" in the document too
}

// No window for an expression left open (a beep), for text, or for one without structures.
TEST_F(StructureWindowTest, NothingToExploreOpensNoWindow) {
  const struct {
    QString Typed;
    int Beeps;
  } cases[] = {{"(1+(2)", 1}, {"1+2", 0}, {TextOpen + "ab", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    OpenWindow();
    Type(c.Typed);
    const TTextPos caret = Caret();
    const int beeps = SystemBeepCount();
    EXPECT_FALSE(RunWith<TStructureW>("StructureWindowR", [](TStructureW&) {}));
    EXPECT_EQ(SystemBeepCount() - beeps, c.Beeps);
    EXPECT_EQ(Caret(), caret);
    Window = nullptr;
    Form.reset();
  }
}

// With the speech engine chosen, the window speaks the element the caret came to, or the
// view; Ctrl and Escape silence. Otherwise a screen reader asks the same texts of the line.
TEST_F(StructureWindowTest, WithTheSpeechEngineTheWindowSpeaksWhereTheKeysMoveTheCaret) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\nSpeechLevel=1\n");
    TypeNested();
    test::TRecordingEngine engine;
    std::string asked;
    ASSERT_TRUE(RunWith<TStructureW>("StructureWindowR", [&](TStructureW& window) {
      const test::TSpeakingInto speaking(engine);
      // To ")" at the top level, past it, back, the view, the end, Ctrl, Escape.
      Keys(window, {Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Left, Qt::Key_Up, Qt::Key_End, Qt::Key_Control,
                    Qt::Key_Escape});
      const TWindowHandle handle = window.EFormula->winId();
      asked = SpeechTextProvider.LineSpeech(handle) + "|" + SpeechTextProvider.CharSpeech(handle, TTextPos{0, 0});
    }));
    const std::vector<std::string> said = {" space ", " close paren ", " frac over end frac plus open paren close paren ",
                                           " space ", "", ""};
    if (speechType == 2) {
      ASSERT_GE(engine.Said.size(), said.size());
      EXPECT_EQ(std::vector<std::string>(engine.Said.begin(), engine.Said.begin() + 6), said);
      // Then only silence, as the window goes.
      EXPECT_EQ(std::count(engine.Said.begin() + 6, engine.Said.end(), ""), engine.Said.end() - engine.Said.begin() - 6);
    } else {
      EXPECT_TRUE(engine.Said.empty());
    }
    EXPECT_EQ(asked, " frac over end frac plus open paren close paren | frac ");
    Window = nullptr;
    Form.reset();
  }
}

// A screen reader reads the line by the same texts while the window is open, and nothing once
// it is gone.
TEST_F(StructureWindowTest, AScreenReaderReadsTheViewShown) {
  OpenWindow("SpeechType=1\n");
  TypeNested();
  TWindowHandle handle = 0;
  std::vector<std::string> heard;
  ASSERT_TRUE(RunWith<TStructureW>("StructureWindowE", [&](TStructureW& window) {
    handle = window.EFormula->winId();
    EXPECT_TRUE(SpeechTextProvider.IsSpeechControlFocused(handle));
    heard.push_back(SpeechTextProvider.CharSpeech(handle));  // a blank where "2" is hidden
    Keys(window, {Qt::Key_Left});
    heard.push_back(SpeechTextProvider.CharSpeech(handle));
    heard.push_back(SpeechTextProvider.FromCursorSpeech(handle));
    Keys(window, {Qt::Key_F8, Qt::Key_Home, Qt::Key_Right});
    heard.push_back(SpeechTextProvider.CharSpeech(handle));
    Keys(window, {Qt::Key_End, Qt::Key_Shift});
    QTest::keyClick(window.windowHandle(), Qt::Key_Left, Qt::ShiftModifier);
    heard.push_back(SpeechTextProvider.SelectedSpeech(handle));
  }));
  EXPECT_EQ(heard, (std::vector<std::string>{" space ", " open parenthesis ",
                                             " open parenthesis space close parenthesis close parenthesis ", " 1 ",
                                             " close parenthesis "}));
  EXPECT_EQ(SpeechTextProvider.CharSpeech(handle), "");
}

// The titles as a tree: a level skipped gets a "?" node, which Enter only beeps at; Enter on
// a title jumps to it; Escape leaves the caret.
TEST_F(StructureWindowTest, TheHeaderViewerJumpsToTheChosenTitle) {
  OpenWindow();
  Type(TextOpen + "Intro");
  Window->ToggleTitle(1);
  Press(Qt::Key_End);
  Press(Qt::Key_Return);
  Type("1+2");
  Press(Qt::Key_Return);
  Type(TextOpen + "Deep");
  Window->ToggleTitle(3);
  Press(Qt::Key_Home, Qt::ControlModifier);
  ASSERT_EQ(Shown(), "«Intro»|1+2|«Deep»");

  std::vector<std::string> visited;
  bool stayedOpen = false;
  const int beeps = SystemBeepCount();
  ASSERT_TRUE(RunWith<TFrm_HeaderViewer>("TitlesStructure", [&](TFrm_HeaderViewer& viewer) {
    EXPECT_EQ(viewer.windowTitle().toStdString(), "Titles");
    EXPECT_EQ(QApplication::focusWidget(), viewer.TV_Headers);
    const auto visit = [&] { visited.push_back(viewer.TV_Headers->currentItem()->text(0).toStdString()); };
    visit();
    Keys(viewer, {Qt::Key_Down});
    visit();
    Keys(viewer, {Qt::Key_Return});
    stayedOpen = viewer.isVisible();
    Keys(viewer, {Qt::Key_Down});
    visit();
    Keys(viewer, {Qt::Key_Return});
    EXPECT_FALSE(viewer.isVisible());
  }));
  EXPECT_EQ(visited, (std::vector<std::string>{"Intro", "?", "Deep"}));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(SystemBeepCount() - beeps, 1);
  EXPECT_EQ(Caret(), (TTextPos{2, 1}));

  ASSERT_TRUE(RunWith<TFrm_HeaderViewer>("TitlesStructure", [&](TFrm_HeaderViewer& viewer) {
    Keys(viewer, {Qt::Key_Escape});
    EXPECT_FALSE(viewer.isVisible());
  }));
  EXPECT_EQ(Caret(), (TTextPos{2, 1}));
}

// The viewer is as wide as its widest node (30 pixels a level and the text), at least 300,
// and 600 when the main window is narrower than that.
TEST_F(StructureWindowTest, TheHeaderViewerIsAsWideAsItsWidestNode) {
  OpenWindow();
  Form->resize(900, 600);
  Type(TextOpen + "A");
  Window->ToggleTitle(1);
  Press(Qt::Key_End);
  Press(Qt::Key_Return);
  const QString longTitle(40, QChar('w'));
  Type(TextOpen + longTitle);
  Window->ToggleTitle(2);

  TFrm_HeaderViewer viewer(Form->Msg(), Form.get());
  const TOrlimoFormulaList& document = Window->Document();
  viewer.BuildTitleTree(document);
  const int widest = 2 * 30 + QFontMetrics(viewer.TV_Headers->font()).horizontalAdvance(longTitle);
  ASSERT_GT(widest, 300);
  ASSERT_LT(widest, 900);
  EXPECT_EQ(viewer.width(), widest);
  Form->resize(widest - 10, 600);  // the main window narrower than the widest node
  viewer.BuildTitleTree(document);
  EXPECT_EQ(viewer.width(), 600);
  Window->ToggleTitle(2);  // "A" alone is narrow
  viewer.BuildTitleTree(document);
  EXPECT_EQ(viewer.width(), 300);
  EXPECT_EQ(viewer.TV_Headers->topLevelItemCount(), 1);
}

}  // namespace
}  // namespace orlimo
