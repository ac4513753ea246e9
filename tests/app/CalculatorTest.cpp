// The calculator as a person uses it: the pocket calculator driven by its keys and its
// operations menu, and the main window's commands that calculate the expression at the
// caret, show it in the viewer and paste the result. Everything runs in the real main window.
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "DocumentTestSupport.h"
#include "calc/CalculatorEngine.h"
#include "calc/CalculatorWindows.h"
#include "errors/ErrorReport.h"
#include "menus/XMLMainMenu.h"
#include "model/ElementDictionary.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;

// Shown errors, caught for the test's duration.
class TShownErrors {
 public:
  TShownErrors() {
    SetErrorSink([this](const TErrorDisplay& error) { Codes.push_back(error.Code); });
  }
  ~TShownErrors() { SetErrorSink({}); }
  std::vector<int> Codes;
};

class CalculatorTest : public DocumentWindowTest {
 protected:
  // The pocket calculator, open (without blocking the test) with the given decimals.
  TFrm_Calculator_Simple& OpenCalculator(int decimals = 0) {
    TFrm_Calculator_Simple& calculator = Form->CalculatorWindow();
    calculator.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&calculator));
    calculator.E_Decimals->setValue(decimals);
    return calculator;
  }
  // Keys typed into the expression: "=" presses Enter (Calculate), "\b" Backspace, "\x7f"
  // Delete; every other character its key.
  static void Keys(TFrm_Calculator_Simple& calculator, const std::string& keys) {
    for (const char c : keys) {
      if (c == '=')
        QTest::keyClick(calculator.E_Expression, Qt::Key_Return);
      else if (c == '\b')
        QTest::keyClick(calculator.E_Expression, Qt::Key_Backspace);
      else if (c == '\x7f')
        QTest::keyClick(calculator.E_Expression, Qt::Key_Delete);
      else
        QTest::keyClick(calculator.E_Expression, c);
    }
  }
  static std::string Expression(const TFrm_Calculator_Simple& calculator) {
    return calculator.E_Expression->text().toStdString();
  }
  static QAction* Operation(const TFrm_Calculator_Simple& calculator, int code) {
    for (QAction* action : calculator.M_Operations->actions())
      if (action->data().toInt() == code) return action;
    return nullptr;
  }

  // Runs a command that opens the viewer; the viewer's text, read and closed with Escape.
  // Empty when no viewer came.
  std::optional<std::string> RunShowing(const char* name) {
    std::optional<std::string> shown;
    QTimer::singleShot(0, Form.get(), [&] {
      auto* viewer = qobject_cast<TFrm_Calculator_Viewer*>(QApplication::activeModalWidget());
      if (!viewer) return;
      shown = viewer->E_Expression->text().toStdString();
      QTest::keyClick(viewer->E_Expression, Qt::Key_Escape);
    });
    Run(name);
    QCoreApplication::processEvents();
    return shown;
  }
};

// The keys of the pocket calculator: a result shown stays until a key starts anew (an
// operand) or continues from it (an operator); letters are commands, other keys are ignored.
TEST_F(CalculatorTest, KeysCalculateStartAnewOrContinueFromTheResult) {
  OpenWindow();
  struct TCase {
    int Decimals;
    std::string Keys;
    std::string Shown;
  };
  const TCase cases[] = {
      {0, "2+3=", "2+3=5"},
      {0, "2+3=4", "4"},
      {0, "2+3=+1", "5+1"},
      {0, "2+3=.", "2+3=5"},       // no decimal point after a result
      {0, "2+3==", "2+3=5"},       // calculating again changes nothing
      {0, "2x+y3=", "2+3=5"},      // keys the calculator does not know type nothing
      {0, "5=", "5"},              // a result equal to the expression is not repeated
      {2, "7/2=", "7/2=3.5"},
      {2, "7*2=", "7*2=14"},
      {2, "2*p=", "2*p=6.28"},     // p is pi while the calculator calculates
      {2, "(1+2)^2=", "(1+2)^2=9"},
      {0, "2r", "1"},              // square root of 2 with no decimals
      {0, "2r*3=", "1*3=3"},       // and the shown value is the one that goes on
      {2, "4i", "0.25"},           // the reciprocal
      {0, "27t", "3"},             // the cube root
      {0, "6m4a", "10"},           // memory: M keeps the result, A adds it
      {0, "6mc4a", "4"},           // C clears it
      {0, "123\b", "12"},
      {0, "123\x7f", ""},
      {0, "1/0=", "1/0"},          // a failure leaves the expression as it was
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    const TShownErrors errors;
    TFrm_Calculator_Simple& calculator = OpenCalculator(c.Decimals);
    Keys(calculator, c.Keys);
    EXPECT_EQ(Expression(calculator), c.Shown);
    calculator.hide();
  }
  // Ctrl+V pastes only what Ctrl+C copied here, and copying leaves the memory alone.
  TFrm_Calculator_Simple& calculator = OpenCalculator();
  Keys(calculator, "6m");
  QTest::keyClick(calculator.E_Expression, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Expression(calculator), "6");
  Keys(calculator, "\x7f" "12");
  QTest::keyClick(calculator.E_Expression, Qt::Key_A, Qt::ControlModifier);
  // Ctrl let go before C.
  QTest::keyPress(calculator.E_Expression, Qt::Key_C, Qt::ControlModifier);
  QTest::keyRelease(calculator.E_Expression, Qt::Key_C, Qt::NoModifier);
  Keys(calculator, "\x7f");
  QTest::keyClick(calculator.E_Expression, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Expression(calculator), "12");
  EXPECT_EQ(calculator.Memory, 6);
  calculator.hide();

  // The command opens it modally, each time with an empty expression; the memory stays.
  std::vector<std::string> seen;
  for (int opening = 0; opening < 2; ++opening) {
    QTimer::singleShot(0, Form.get(), [&] {
      auto* modal = qobject_cast<TFrm_Calculator_Simple*>(QApplication::activeModalWidget());
      if (!modal) return;
      seen.push_back(Expression(*modal));
      Keys(*modal, "1a");
      seen.push_back(Expression(*modal));
      QTest::keyClick(modal->E_Expression, Qt::Key_Escape);
    });
    Run("OpenCalculator");
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"", "7", "", "7"}));
  EXPECT_FALSE(calculator.isVisible());
  EXPECT_EQ(Form->focusWidget(), &Editor());
}

// The operations menu, in its order, against values computed here; angles in the unit
// chosen.
TEST_F(CalculatorTest, OperationsMenuComputesEachFunctionOfTheValue) {
  OpenWindow();
  TFrm_Calculator_Simple& calculator = OpenCalculator(17);
  constexpr long double pi = std::numbers::pi_v<long double>;
  const long double x = 0.5L;
  const long double degree = pi / 180;
  struct TOperation {
    int Code;
    long double Expected;
  };
  const TOperation operations[] = {
      {13, std::sqrt(x)},
      {TFrm_Calculator_Simple::opCubeRoot, std::cbrt(x)},
      {154, std::log(x)},
      {153, std::log10(x)},
      {TFrm_Calculator_Simple::opReciprocal, 1 / x},
      {TFrm_Calculator_Simple::opExponential, std::exp(x)},
      {TFrm_Calculator_Simple::opSignInversion, -x},
      {144, std::sin(x * degree)},
      {145, std::cos(x * degree)},
      {146, std::tan(x * degree)},
      {151, std::asin(x) / degree},
      {150, std::acos(x) / degree},
      {269, std::atan(x) / degree},
  };
  const QList<QAction*> actions = calculator.M_Operations->actions();
  ASSERT_EQ(actions.size(), static_cast<int>(std::size(operations)));
  for (size_t i = 0; i < std::size(operations); ++i) {
    const TOperation& operation = operations[i];
    SCOPED_TRACE(operation.Code);
    QAction* action = actions[static_cast<int>(i)];
    EXPECT_EQ(action->data().toInt(), operation.Code);
    if (operation.Code > 0) EXPECT_EQ(action->text().toStdString(), DictionaryEntry(operation.Code)->DisplayName.str());
    calculator.E_Expression->setFocus();
    Keys(calculator, "\x7f.5");
    action->trigger();
    EXPECT_TRUE(calculator.ResultShown);
    EXPECT_NEAR(std::stold(Expression(calculator)), operation.Expected, 1e-14L * std::max(1.0L, std::fabs(operation.Expected)));
  }
  EXPECT_EQ(Operation(calculator, TFrm_Calculator_Simple::opSignInversion)->text().toStdString(), "Change sign");
  EXPECT_EQ(Operation(calculator, TFrm_Calculator_Simple::opReciprocal)->text().toStdString(), "Reciprocal");

  // The angle buttons change the unit for the engine and in the settings.
  struct TAngle {
    QRadioButton* Button;
    TAngleKind Kind;
    long double Sine;
  };
  for (const TAngle& angle : {TAngle{calculator.RB_Radians, TAngleKind::AK_Radians, std::sin(x)},
                              TAngle{calculator.RB_Gradients, TAngleKind::AK_Gradient, std::sin(x * pi / 200)},
                              TAngle{calculator.RB_Degrees, TAngleKind::AK_Degree, std::sin(x * degree)}}) {
    QTest::mouseClick(angle.Button, Qt::LeftButton);
    EXPECT_EQ(Form->Config().CalculatorAngles, angle.Kind);
    EXPECT_EQ(CalculatorEngine().AngleKind, angle.Kind);
    Keys(calculator, "\x7f.5");
    Operation(calculator, 144)->trigger();
    EXPECT_NEAR(std::stold(Expression(calculator)), angle.Sine, 1e-15L);
  }

  // Sign inversion on 5, and operations go on from a negative value.
  Keys(calculator, "\x7f" "5");
  Operation(calculator, TFrm_Calculator_Simple::opSignInversion)->trigger();
  EXPECT_EQ(Expression(calculator), "-5");
  Operation(calculator, TFrm_Calculator_Simple::opReciprocal)->trigger();
  EXPECT_EQ(Expression(calculator), "-0.2");
}

// The decimals field takes digits up to 17; the shown result follows it, and so does the
// setting.
TEST_F(CalculatorTest, DecimalsFieldKeepsItsRangeAndReformatsTheResult) {
  OpenWindow();
  TFrm_Calculator_Simple& calculator = OpenCalculator(2);
  QLineEdit* field = calculator.E_Decimals->findChild<QLineEdit*>();
  ASSERT_NE(field, nullptr);
  struct TCase {
    const char* Typed;
    const char* Shown;
  };
  for (const TCase& c : {TCase{"18", "17"}, TCase{"05", "5"}, TCase{"1x", "1"}, TCase{"99", "17"}, TCase{"7", "7"}}) {
    SCOPED_TRACE(c.Typed);
    calculator.E_Decimals->setFocus();
    calculator.E_Decimals->selectAll();
    QTest::keyClicks(calculator.E_Decimals, c.Typed);
    EXPECT_EQ(field->text().toStdString(), c.Shown);
  }
  EXPECT_EQ(Form->Config().CalculatorDecimals, 7);
  // Left empty, the field reads 0.
  calculator.E_Decimals->setFocus();
  calculator.E_Decimals->selectAll();
  QTest::keyClick(calculator.E_Decimals, Qt::Key_Backspace);
  EXPECT_EQ(Form->Config().CalculatorDecimals, 0);
  calculator.E_Expression->setFocus();
  EXPECT_EQ(field->text().toStdString(), "0");

  calculator.E_Decimals->setValue(2);
  Keys(calculator, "7/2=");
  EXPECT_EQ(Expression(calculator), "7/2=3.5");
  calculator.E_Decimals->setValue(0);
  EXPECT_EQ(Expression(calculator), "7/2=4");
  Keys(calculator, "r");  // a result without its expression stays alone
  calculator.E_Decimals->setValue(3);
  EXPECT_EQ(Expression(calculator), "2");
}

// Created with the main window, the calculator gives the engine the unit of the settings
// before anything is calculated; decimals out of range read 0.
TEST_F(CalculatorTest, TheWindowTakesItsSettingsAtStart) {
  OpenWindow("CalculatorAngles=AK_Radians\nCalculatorDecimals=20\n");
  EXPECT_EQ(CalculatorEngine().AngleKind, TAngleKind::AK_Radians);
  EXPECT_TRUE(Form->CalculatorWindow().RB_Radians->isChecked());
  EXPECT_EQ(Form->CalculatorWindow().E_Decimals->value(), 0);
  // Results are written with the dictionary's decimal point, which reads them back.
  EXPECT_EQ(CalculatorEngine().DecimalSeparator, '.');
  EXPECT_EQ(ResultDecimalSeparator(','), '.');
}

// Calculate-and-show takes the expression that holds the caret, or the selection; a
// selection over two lines is refused.
TEST_F(CalculatorTest, CalculateAndShowTakesTheExpressionAtTheCaret) {
  OpenWindow("SeparationSpaceNumber=3\n");
  Type("2+3    x=4");
  Press(Qt::Key_Return);
  Type("6*7");
  struct TCase {
    TTextPos Anchor;
    TTextPos Caret;
    std::optional<std::string> Shown;
    std::vector<int> Errors;
  };
  const TCase cases[] = {
      {{0, 1}, {0, 1}, "2+3=5", {}},
      {{0, 3}, {0, 3}, "2+3=5", {}},           // right after the expression
      {{1, 4}, {1, 4}, "6*7=42", {}},          // beyond the line's end
      {{1, 9}, {1, 9}, std::nullopt, {}},      // far enough beyond it to be apart
      {{0, 0}, {0, 3}, "2+3=5", {}},           // a selection
      {{0, 2}, {0, 3}, "3=3", {}},
      {{0, 0}, {0, 2}, std::nullopt, {4}},     // 2+ is no expression
      {{0, 7}, {0, 7}, std::nullopt, {16}},    // x=4 is an equation, not a calculation
      {{0, 1}, {1, 1}, std::nullopt, {21}},    // two lines
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Caret.Line << ":" << c.Caret.Column);
    const TShownErrors errors;
    Window->SetCaret(c.Anchor);
    if (c.Anchor != c.Caret) Editor().Select(c.Anchor, c.Caret);
    EXPECT_EQ(RunShowing("CalculateAndShowExpression"), c.Shown);
    EXPECT_EQ(errors.Codes, c.Errors);
    Window->DropSelection();
  }
  // The viewer shows the last calculation again, empty when the last one failed.
  EXPECT_EQ(RunShowing("ShowExpression"), "");
  Window->SetCaret({1, 0});
  Run("CalculateExpression");
  EXPECT_EQ(RunShowing("ShowExpression"), "6*7=42");
  EXPECT_EQ(Form->focusWidget(), &Editor());
}

// The result is pasted at the caret as one step that one undo takes back; without a result
// nothing is pasted.
TEST_F(CalculatorTest, PastedResultIsOneStepOfUndo) {
  OpenWindow("CalculatorDecimals=2\n");
  Type("1/8=");
  Run("CalculateExpression");
  Run("PasteCalculated");
  EXPECT_EQ(Shown(), "1/8=0.13");
  EXPECT_EQ(ElementCount(), 8);
  EXPECT_EQ(Caret(), (TTextPos{0, 8}));
  Run("EditUndo");
  EXPECT_EQ(Shown(), "1/8=");
  Run("EditRedo");
  EXPECT_EQ(Shown(), "1/8=0.13");

  const TShownErrors errors;
  Press(Qt::Key_Return);
  Type("1/0");
  Run("CalculateExpression");
  EXPECT_EQ(errors.Codes, std::vector<int>{18});
  Run("PasteCalculated");
  EXPECT_EQ(Shown(), "1/8=0.13|1/0");
}

// The shipped menus, whose keys reach the calculator commands.
class CalculatorMenuTest : public CalculatorTest {
 protected:
  void SetUp() override {
    CalculatorTest::SetUp();
    const std::filesystem::path menu = "LANG/en/STANDARDMENU.XML";
    test::WriteFile(Dir / menu, test::ReadFile(std::filesystem::path(ORLIMO_DATA_DIR) / menu));
  }
  bool Enabled(const char* name) const { return Form->MainMenu()->FindByXMLName(name)->isEnabled(); }
};

// By their keys: calculate and paste, enabled only while no prose is selected.
TEST_F(CalculatorMenuTest, CommandsByKeysFollowTheSelection) {
  OpenWindow("CalculatorDecimals=2\n");
  Type("1/8=   " + test::TextOpen + "ab");
  const char* const calculating[] = {"CalculateExpression", "CalculateAndShowExpression", "PasteCalculated"};
  for (const char* name : calculating) EXPECT_TRUE(Enabled(name)) << name;
  Press(Qt::Key_Left, Qt::ShiftModifier, 2);  // prose
  for (const char* name : calculating) EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_TRUE(Enabled("OpenCalculator"));
  Press(Qt::Key_Home);
  Press(Qt::Key_Right, Qt::ShiftModifier, 3);  // mathematics
  for (const char* name : calculating) EXPECT_TRUE(Enabled(name)) << name;

  const std::string before = Shown();
  Press(Qt::Key_Home);
  Press(Qt::Key_Right, Qt::NoModifier, 4);
  Press(Qt::Key_E, Qt::ControlModifier);
  Press(Qt::Key_E);
  Press(Qt::Key_E, Qt::ControlModifier);
  Press(Qt::Key_P);
  EXPECT_EQ(Shown(), before.substr(0, 4) + "0.13" + before.substr(4));
}

// With the speech engine the calculator says each key's element, the line after Calculate
// and the element the caret comes to; with a screen reader the line waits as the echo.
TEST_F(CalculatorTest, SpeaksKeysAndResultsWithTheSpeechEngine) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\nSpeechLevel=0\n");
    test::TRecordingEngine engine;
    const test::TSpeakingInto speaking(engine);
    TFrm_Calculator_Simple& calculator = OpenCalculator();
    engine.Said.clear();
    Keys(calculator, "2+3=");
    QTest::keyClick(calculator.E_Expression, Qt::Key_Home);
    QTest::keyClick(calculator.E_Expression, Qt::Key_Right);
    QTest::keyClick(calculator.E_Expression, Qt::Key_End);
    Keys(calculator, "\b");
    Operation(calculator, 13)->trigger();  // the square root of 5, without decimals
    const std::vector<std::string> said = {" 2 ", " plus ", " 3 ", " 2 plus 3 equals 5 ", " 2 ", " plus ", " space ",
                                           " 5 ", " 2 "};
    EXPECT_EQ(engine.Said, speechType == 2 ? said : std::vector<std::string>{});
    if (speechType == 1) {
      const TWindowHandle handle = calculator.E_Expression->winId();
      EXPECT_EQ(SpeechTextProvider.InsertedEchoSpeech(handle), " 2 plus 3 equals 5 ");
      EXPECT_EQ(SpeechTextProvider.DeletedEchoSpeech(handle), " 5 ");
      EXPECT_EQ(SpeechTextProvider.InsertedEchoSpeech(handle), "");
      EXPECT_EQ(SpeechTextProvider.LineSpeech(handle), " 2 ");
    }
    calculator.hide();
    Window = nullptr;
    Form.reset();
  }
}

// The viewer moves by elements and speaks the element the caret comes to.
TEST_F(CalculatorTest, ViewerStepsAndSpeaksElementByElement) {
  OpenWindow("SpeechType=2\nSpeechLevel=0\n");
  std::unique_ptr<TOrlimoFormula> formula;
  ASSERT_TRUE(TCalculatorEngine::TextToFormula("sqrt9=3", formula));
  TFrm_Calculator_Viewer& viewer = Form->CalculatorViewer();
  viewer.SetViewerContent("sqrt9=3", formula.get());
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  test::TRecordingEngine engine;
  const test::TSpeakingInto speaking(engine);
  struct TStep {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Column;
  };
  const TStep steps[] = {{Qt::Key_Right, Qt::NoModifier, 4},   {Qt::Key_Right, Qt::NoModifier, 5},
                         {Qt::Key_Left, Qt::NoModifier, 4},    {Qt::Key_Left, Qt::NoModifier, 0},
                         {Qt::Key_End, Qt::ShiftModifier, 0},  {Qt::Key_End, Qt::NoModifier, 7},
                         {Qt::Key_Right, Qt::NoModifier, 7}};
  for (const TStep& step : steps) {
    QTest::keyClick(viewer.E_Expression, step.Key, step.Modifiers);
    EXPECT_EQ(viewer.E_Expression->cursorPosition(), step.Column);
    EXPECT_FALSE(viewer.E_Expression->hasSelectedText());
  }
  // End with Shift moves nothing, and the element at the caret is said again.
  const std::vector<std::string> said = {" 9 ",           " equals ", " 9 ", " square root of ", " square root of ",
                                         " space ", " space "};
  EXPECT_EQ(engine.Said, said);
  QTest::keyClick(viewer.E_Expression, Qt::Key_Escape);
  EXPECT_FALSE(viewer.isVisible());
  viewer.SetViewerContent({}, nullptr);
}

}  // namespace
}  // namespace orlimo
