/*
 * Tests for the calculator engine, which turns a formula tree or a typed line into an
 * extended-precision value or into a single shown error report. A small tree language (N, Num, El,
 * Neg) describes expressions. BuildTree turns that description into a TOrlimoTree level by level,
 * and the CalculatorTest fixture evaluates the tree or feeds text through TextToFormula and
 * Calculate. The fixture loads the fixture dictionary and messages, records every shown report in
 * Shown, and writes the log to a scratch directory. Further tests cover variables, element
 * classes, result formatting, the exact bit patterns of the preset constants, very deep trees and
 * a sweep of every dictionary marker.
 */
#include "calc/CalculatorEngine.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "errors/ErrorReport.h"
#include "errors/Log.h"
#include "model/ElementDictionary.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::FixturePath;
using test::ReadFile;
using test::TempDir;
using AK = TAngleKind;

// A tree written as nested nodes: the element of each node and its operands.
struct N {
  // Shared so that copies of a case keep one element. The tree receives only E.get(), so the N
  // must outlive any tree built from it.
  std::shared_ptr<TOrlimoElement> E;
  std::vector<N> Kids;
};

// A number of several characters, as the parser makes it (digits and the fixture's ".").
N Num(const std::string& digits) {
  // Id, category and all three names come from the given text alone. Text that cannot be
  // converted, such as "1.2.3", or that is too long, such as 5000 nines, therefore only fails
  // later, at evaluation.
  auto e = std::make_shared<TOrlimoElement>();
  e->Id = ids::Number;
  e->Category = catSymbol;
  e->Name = e->Marker = e->ParserName = digits;
  return {e, {}};
}

// The dictionary's element of that id (an operator of category 1 when it has none).
N El(int32_t id, std::vector<N> kids = {}) {
  auto e = std::make_shared<TOrlimoElement>();
  // The element is copied from the dictionary entry. A null entry, for an id the fixture
  // dictionary lacks, falls back to a bare element that carries only the id and catMath.
  if (const TOrlimoElement* entry = ElementDictionary.GetElement(ElementDictionary.IndexOfId(id))) {
    e->Assign(*entry);
  } else {
    e->Id = id;
    e->Category = catMath;
  }
  return {e, std::move(kids)};
}

// Element 54 with a single operand is a unary minus ("lone minus" gives -5). With several operands
// it is a subtraction chain.
N Neg(N x) { return El(54, {std::move(x)}); }

// Built level by level, as the parser grows it.
std::unique_ptr<TOrlimoTree> BuildTree(const N& root) {
  // The tree is filled breadth first. Every child of a level is added as an empty placeholder, in
  // the same order in which the next pass visits and fills it through SelectLevel and
  // NextSelected. Both loops must keep that order, or operands would land under the wrong parents.
  auto tree = std::make_unique<TOrlimoTree>();
  std::vector<const N*> level{&root};
  // Ends once a level adds no children, so a single leaf gives a tree of depth 0.
  for (int depth = 0; !level.empty(); ++depth) {
    tree->SelectLevel(depth);
    std::vector<const N*> next;
    for (const N* node : level) {
      tree->NextSelected();
      tree->SetElement(node->E.get());
      for (const N& kid : node->Kids) {
        // The child starts empty and gets its element when its own level is walked.
        tree->AddChild(nullptr);
        next.push_back(&kid);
      }
    }
    level = std::move(next);
  }
  return tree;
}

// The raw fields of an 80-bit extended value: the 64-bit significand and the 16-bit word that
// holds the sign and the exponent.
struct TBits {
  uint64_t Mantissa = 0;
  uint16_t Exponent = 0;
};
TBits BitsOf(TExtended value) {
  // The build fails unless TExtended has a 64-bit significand. Only then do the byte offsets below
  // match its layout.
  static_assert(std::numeric_limits<TExtended>::digits == 64, "80-bit extended expected");
  TBits bits;
  // On little-endian x87 storage the first 8 bytes hold the significand and the next 2 hold the
  // sign and exponent word.
  std::memcpy(&bits.Mantissa, &value, 8);
  std::memcpy(&bits.Exponent, reinterpret_cast<const char*>(&value) + 8, 2);
  return bits;
}

// The calculator's dictionary and messages, every shown report recorded, a scratch log.
class CalculatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id makes the mapping name differ between test processes that run at the same
    // time.
    SetErrorMappingName("OrlimoTestMappedErr-" + std::to_string(::getpid()));
    InstallMessages(&Msg);
    LoadElementDictionaryFile(FixturePath("calc/dict.xml"), "en", "t");
    // An ASSERT in SetUp stops the test, so no case runs with an empty dictionary.
    ASSERT_GE(ElementDictionary.IndexOfId(191), 0) << "fixture dictionary not loaded";
    // Each report is stored instead of shown. Tests read Shown to count reports and compare their
    // code and text.
    SetErrorSink([this](const TErrorDisplay& d) { Shown.push_back(d); });
    ResetAppLog(Dir / "Orlimo.Log");
    // Loads the engine's preset constants. The pi and e test reads them back through GetVariable.
    PresetConstants(Engine);
  }
  void TearDown() override {
    // Undoes SetUp in reverse order, so the next test starts without a sink, messages, dictionary
    // or log.
    SetErrorSink({});
    ResetAppLog();
    ClearElementDictionary();
    InstallMessages(nullptr);
    SetErrorMappingName({});
  }

  // The tree holds raw pointers into root's elements, so root must outlive this call. It does,
  // because the tree is local.
  std::optional<TExtended> Eval(const N& root, AK kind = AK::AK_Radians) {
    Engine.AngleKind = kind;
    const auto tree = BuildTree(root);
    // On failure no value is read. The report, if any, is already in Shown.
    if (!Engine.Evaluate(*tree)) return std::nullopt;
    // After a successful evaluation the tree's cursor must be back on the root, which is where
    // GetValue reads the final value.
    EXPECT_EQ(tree->Current(), tree->Root());
    return tree->GetValue();
  }

  // The text as typed into the calculator.
  std::optional<TExtended> Calc(const std::string& text, AK kind = AK::AK_Degree) {
    Engine.AngleKind = kind;
    std::unique_ptr<TOrlimoFormula> formula;
    // Text the engine cannot turn into a formula fails here, before Calculate runs, and no result
    // flag is checked.
    if (!TCalculatorEngine::TextToFormula(text, formula)) return std::nullopt;
    const bool done = Engine.Calculate(formula.get());
    // The return value of Calculate and HasResult must never disagree, whether the calculation
    // succeeds or fails.
    EXPECT_EQ(done, Engine.HasResult());
    if (!done) return std::nullopt;
    return Engine.Result();
  }

  // Exactly one report was shown: that code, with that detail.
  ::testing::AssertionResult ReportedOnce(int code, const std::string& detail = {}) const {
    if (Shown.size() != 1) return ::testing::AssertionFailure() << Shown.size() << " reports shown";
    // Builds the expected text. For example, ecOutOfBounds with "tan" expects
    // ErrorText(ecOutOfBounds) + " : tan", and an empty detail expects the bare message.
    const std::string text = ErrorText(code) + (detail.empty() ? "" : " : " + detail);
    if (Shown[0].Code != code || Shown[0].Text != text)
      return ::testing::AssertionFailure() << "shown code " << Shown[0].Code << " \"" << Shown[0].Text
                                           << "\", expected code " << code << " \"" << text << "\"";
    return ::testing::AssertionSuccess();
  }

  // Members are built in this order before SetUp, so Msg already exists when SetUp installs it.
  // Engine is destroyed first.
  TempDir Dir;
  TOrlimoMsg Msg{FixturePath("calc/MESSAGES.DAT")};
  std::vector<TErrorDisplay> Shown;
  TCalculatorEngine Engine;
};

// Exactly the expected value, or within the tolerance when one is given.
void ExpectValue(TExtended value, TExtended expected, TExtended tolerance) {
  // Any tolerance compares the difference taken in TExtended and only then converts it to double.
  // Tolerances near 4e-19 stay meaningful because the small difference is kept, whereas converting
  // each value to double first would lose those bits.
  if (tolerance == 0)
    EXPECT_EQ(value, expected);
  else
    EXPECT_NEAR(static_cast<double>(value - expected), 0.0, static_cast<double>(tolerance));
}

// Checks the constants bit for bit, and checks that the variables preset for ids 191 and 28 carry
// the same bits, not merely a value close to them.
TEST_F(CalculatorTest, PiAndEAreTheExactExtendedValues) {
  const struct {
    int32_t Id;
    TExtended Value;
    uint64_t Mantissa;
  } cases[] = {{191, ExtendedPi(), 0xC90FDAA22168C235ull}, {28, ExtendedE(), 0xADF85458A2BB4A9Aull}};
  for (const auto& c : cases) {
    EXPECT_EQ(BitsOf(c.Value).Mantissa, c.Mantissa) << c.Id;
    EXPECT_EQ(BitsOf(c.Value).Exponent, 0x4000) << c.Id;
    TExtended preset = 0;
    ASSERT_TRUE(Engine.GetVariable(c.Id, preset)) << c.Id;
    EXPECT_EQ(BitsOf(preset).Mantissa, c.Mantissa) << c.Id;
    EXPECT_EQ(BitsOf(preset).Exponent, 0x4000) << c.Id;
  }
  // FormatFull prints 20 significant digits here.
  EXPECT_EQ(Engine.FormatFull(ExtendedPi()), "3.1415926535897932385");
  EXPECT_EQ(Engine.FormatFull(ExtendedE()), "2.7182818284590452352");
}

// One evaluation case: a tree, the angle unit, and the expected value.
struct ValueCase {
  const char* Name;
  N Tree;
  AK Kind;
  TExtended Expected;
  TExtended Tolerance;  // 0: exactly
};

TEST_F(CalculatorTest, EvaluatesEveryOperationOnItsOperands) {
  // Variables 20, 21 and 22 hold 10, 3 and 2. For example, "a-b-c as a sum" gives 10 + (-3) + (-2)
  // = 5, and "invisible times" gives 2 * 10 = 20.
  ASSERT_TRUE(Engine.SetVariable(20, 10));
  ASSERT_TRUE(Engine.SetVariable(21, 3));
  ASSERT_TRUE(Engine.SetVariable(22, 2));
  const AK R = AK::AK_Radians, D = AK::AK_Degree, G = AK::AK_Gradient;
  // Near 1 one unit of a 64-bit significand is 2^-63, about 1.08e-19, so 4e-19 allows roughly four
  // units.
  constexpr TExtended ulps = 4e-19L;  // a few units in the last place near 1
  // Factorial rounds a fractional operand half to even: 3.5 becomes 4 (giving 24), 2.5 becomes 2
  // and 0.5 becomes 0 (giving 1). Powers group from the left, so 2,3,2 gives (2^3)^2 = 64.
  const ValueCase cases[] = {
      {"sum", El(53, {Num("2"), Num("3"), Num("4")}), R, 9, 0},
      {"lone minus", Neg(Num("5")), R, -5, 0},
      {"minus chain", El(54, {Num("10"), Num("3"), Num("2")}), R, 5, 0},
      {"a-b-c as a sum", El(53, {El(20), Neg(El(21)), Neg(El(22))}), R, 5, 0},
      {"product", El(80, {Num("2"), Num("3"), Num("4")}), R, 24, 0},
      {"times", El(55, {Num("2.5"), Num("4")}), R, 10, 0},
      {"invisible times", El(ids::InvisibleTimes, {Num("2"), El(20)}), R, 20, 0},
      {"division chain", El(69, {Num("24"), Num("2"), Num("3")}), R, 4, 0},
      {"ratio", El(56, {Num("1"), Num("4")}), R, 0.25L, 0},
      {"fraction", El(12, {Num("3"), Num("4")}), R, 0.75L, 0},
      {"power left to right", El(1, {Num("2"), Num("3"), Num("2")}), R, 64, 0},
      {"negative base, odd exponent", El(1, {Neg(Num("2")), Num("3")}), R, -8, 0},
      {"negative exponent", El(1, {Num("2"), Neg(Num("2"))}), R, 0.25L, 0},
      {"zero exponent", El(1, {Num("0"), Num("0")}), R, 1, 0},
      {"zero base", El(1, {Num("0"), Num("2.5")}), R, 0, 0},
      {"fractional exponent", El(1, {Num("2.25"), Num("0.5")}), R, 1.5L, ulps},
      {"square element", El(3, {Num("7"), Num("2")}), R, 49, 0},
      {"root without index", El(6, {Num("16")}), R, 4, 0},
      {"root with index", El(6, {Num("3"), Num("27")}), R, 3, 2 * ulps},
      {"square root", El(13, {Num("2.25")}), R, 1.5L, 0},
      {"factorial 5", El(71, {Num("5")}), R, 120, 0},
      {"factorial 0", El(71, {Num("0")}), R, 1, 0},
      {"factorial 3.5 rounds to 4", El(71, {Num("3.5")}), R, 24, 0},
      {"factorial 2.5 rounds to 2", El(71, {Num("2.5")}), R, 2, 0},
      {"factorial 0.5 rounds to 0", El(71, {Num("0.5")}), R, 1, 0},
      {"times ten to the power", El(312, {Num("1.5"), Num("3")}), R, 1500, 0},
      {"times ten to a negative power", El(312, {Num("2"), Neg(Num("2"))}), R, 0.02L, 1e-20L},
      {"decimal logarithm", El(153, {Num("1000")}), R, 3, ulps},
      {"natural logarithm of e", El(154, {El(28)}), R, 1, ulps},
      {"logarithm to a base", El(155, {Num("2"), Num("8")}), R, 3, 2 * ulps},
      {"bracket", El(50, {Num("7")}), R, 7, 0},
      {"empty bracket", El(51), R, 0, 0},
      {"null operand", El(53, {El(ids::Null), Num("4")}), R, 4, 0},
      {"degree sign", El(247, {Num("180")}), D, ExtendedPi(), ulps},
      {"degree sign in radians", El(247, {Num("2")}), R, 2, 0},
      {"sine 30 degrees", El(144, {Num("30")}), D, 0.5L, ulps},
      {"sine 180 degrees", El(144, {Num("180")}), D, 0, 0},
      {"sine of pi", El(144, {El(191)}), R, 0, 0},
      {"sine 100 grads", El(144, {Num("100")}), G, 1, ulps},
      {"cosine 60 degrees", El(145, {Num("60")}), D, 0.5L, ulps},
      {"tangent 45 degrees", El(146, {Num("45")}), D, 1, ulps},
      {"cotangent 45 degrees", El(147, {Num("45")}), D, 1, ulps},
      {"cosecant 30 degrees", El(148, {Num("30")}), D, 2, 2 * ulps},
      {"secant 60 degrees", El(149, {Num("60")}), D, 2, 2 * ulps},
      {"arc sine 1", El(151, {Num("1")}), D, 90, 1e-16L},
      {"arc cosine 0", El(150, {Num("0")}), D, 90, 1e-16L},
      {"arc cosine 0 in grads", El(150, {Num("0")}), G, 100, 1e-16L},
      {"arc tangent 1", El(269, {Num("1")}), D, 45, 1e-16L},
      {"arc cotangent 0", El(173, {Num("0")}), D, 90, 1e-16L},
      {"arc cotangent 1", El(173, {Num("1")}), D, 45, 1e-16L},
      {"arc secant 2", El(289, {Num("2")}), D, 60, 1e-16L},
      {"arc cosecant 2", El(290, {Num("2")}), D, 30, 1e-16L},
      {"arc secant -2", El(289, {El(54, {Num("2")})}), D, 120, 1e-15L},
      {"arc cosecant -2", El(290, {El(54, {Num("2")})}), D, -30, 1e-16L},
      {"hyperbolic sine", El(298, {Num("1")}), R, 1.17520119364380145688L, ulps},
      {"hyperbolic cosine", El(300, {Num("1")}), R, 1.54308063481524377848L, ulps},
      {"hyperbolic tangent", El(302, {Num("1")}), R, 0.761594155955764888119L, ulps},
      {"hyperbolic secant", El(304, {Num("1")}), R, 0.648054273663885399575L, ulps},
      {"hyperbolic cosecant", El(306, {Num("1")}), R, 0.850918128239321545134L, ulps},
      {"hyperbolic cotangent", El(308, {Num("1")}), R, 1.31303528549933130364L, ulps},
      {"inverse hyperbolic sine", El(299, {Num("1")}), R, 0.881373587019543025233L, ulps},
      {"inverse hyperbolic cosine", El(301, {Num("1")}), R, 0, 0},
      {"inverse hyperbolic tangent", El(303, {Num("0.5")}), R, 0.549306144334054845698L, ulps},
      {"inverse hyperbolic secant", El(305, {Num("1")}), R, 0, 0},
      {"inverse hyperbolic cosecant", El(307, {Num("1")}), R, 0.881373587019543025233L, ulps},
      {"inverse hyperbolic cotangent", El(309, {Num("2")}), R, 0.549306144334054845698L, ulps},
      {"hyperbolic sine of 180 degrees", El(298, {Num("180")}), D, 11.548739357257748378L, 1e-17L},
  };
  // The cases share the fixture, so no case may leave a report. The check after the loop covers
  // all of them.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::optional<TExtended> value = Eval(c.Tree, c.Kind);
    // When a case fails, the last shown report text appears in the failure message.
    ASSERT_TRUE(value.has_value()) << (Shown.empty() ? "" : Shown.back().Text);
    ExpectValue(*value, c.Expected, c.Tolerance);
  }
  EXPECT_TRUE(Shown.empty());
}

// Results that must not be rounded away or reported: near-zeros at non-poles, and the
// huge value next to a pole that the conversion does not reach.
TEST_F(CalculatorTest, NearPolesGiveTinyOrHugeValuesWithoutReport) {
  // 90 degrees converted to radians is not exactly pi/2, so the cosine is tiny but must not be
  // rounded to zero.
  const std::optional<TExtended> cos90 = Eval(El(145, {Num("90")}), AK::AK_Degree);
  ASSERT_TRUE(cos90);
  EXPECT_NE(*cos90, 0);
  EXPECT_LT(std::fabs(*cos90), 1e-18L);

  const std::optional<TExtended> tan180 = Eval(El(146, {Num("180")}), AK::AK_Degree);
  ASSERT_TRUE(tan180);
  EXPECT_LT(std::fabs(*tan180), 1e-18L);

  // 100 grads gives a huge tangent with no report, while the failure cases report the tangent of
  // 90 degrees as out of bounds.
  const std::optional<TExtended> tan100 = Eval(El(146, {Num("100")}), AK::AK_Gradient);
  ASSERT_TRUE(tan100);
  EXPECT_GT(std::fabs(*tan100), 1e17L);

  EXPECT_TRUE(Shown.empty());
}

// One failure case: the tree, the angle unit, and the code and detail of the single report
// expected. An empty Detail expects the bare message.
struct FailureCase {
  const char* Name;
  N Tree;
  AK Kind;
  int Code;
  const char* Detail;
};

// A structure's operator is its opening marker, and the report names that marker.
TEST_F(CalculatorTest, FailuresAreReportedWithTheirCodeAndDetail) {
  const AK R = AK::AK_Radians, D = AK::AK_Degree;
  // The overflow cases run past the largest extended value, about 1.19e4932. For example, 1.1e4932
  // + 1.1e4932 = 2.2e4932, and 10^4000 * 10^4000 = 10^8000, although each operand alone is
  // representable. 1755! overflows while 1754! does not.
  const FailureCase cases[] = {
      {"division by zero", El(69, {Num("1"), Num("0")}), R, ecDivisionByZero, ""},
      {"zero by zero", El(12, {Num("0"), Num("0")}), R, ecDivisionByZero, ""},
      {"cotangent of 0", El(147, {Num("0")}), D, ecDivisionByZero, ""},
      {"cosecant of 0", El(148, {Num("0")}), D, ecDivisionByZero, ""},
      {"root of index 0", El(6, {Num("0"), Num("4")}), R, ecDivisionByZero, ""},
      {"zero to a negative power", El(1, {Num("0"), Neg(Num("1"))}), R, ecDivisionByZero, ""},
      {"tangent 90 degrees", El(146, {Num("90")}), D, ecOutOfBounds, "tan"},
      {"tangent -270 degrees", El(146, {Neg(Num("270"))}), D, ecOutOfBounds, "tan"},
      {"secant 90 degrees", El(149, {Num("90")}), D, ecOutOfBounds, "sec"},
      {"square root of -4", El(13, {Neg(Num("4"))}), R, ecOutOfBounds, "open square root"},
      {"root of -8", El(6, {Num("3"), Neg(Num("8"))}), R, ecOutOfBounds, "open root"},
      {"logarithm of 0", El(153, {Num("0")}), R, ecOutOfBounds, "log"},
      {"natural logarithm of -1", El(154, {Neg(Num("1"))}), R, ecOutOfBounds, "ln"},
      {"logarithm of 0 to base 2", El(155, {Num("2"), Num("0")}), R, ecOutOfBounds, "open log to a base"},
      {"logarithm to base 1", El(155, {Num("1"), Num("8")}), R, ecOutOfBounds, "open log to a base"},
      {"logarithm to base -2", El(155, {Neg(Num("2")), Num("8")}), R, ecOutOfBounds, "open log to a base"},
      {"arc sine 1.5", El(151, {Num("1.5")}), D, ecOutOfBounds, "arcsin"},
      {"arc cosine -2", El(150, {Neg(Num("2"))}), D, ecOutOfBounds, "arccos"},
      {"arc secant 0.5", El(289, {Num("0.5")}), D, ecOutOfBounds, "arcsec"},
      {"arc cosecant 0", El(290, {Num("0")}), D, ecOutOfBounds, "arccsc"},
      {"hyperbolic cosecant 0", El(306, {Num("0")}), R, ecOutOfBounds, "csch"},
      {"hyperbolic cotangent 0", El(308, {Num("0")}), R, ecOutOfBounds, "coth"},
      {"inverse hyperbolic cosine 0.5", El(301, {Num("0.5")}), R, ecOutOfBounds, "arcosh"},
      {"inverse hyperbolic tangent 1", El(303, {Num("1")}), R, ecOutOfBounds, "artanh"},
      {"inverse hyperbolic secant 0", El(305, {Num("0")}), R, ecOutOfBounds, "arsech"},
      {"inverse hyperbolic secant 2", El(305, {Num("2")}), R, ecOutOfBounds, "arsech"},
      {"inverse hyperbolic cosecant 0", El(307, {Num("0")}), R, ecOutOfBounds, "arcsch"},
      {"inverse hyperbolic cotangent 1", El(309, {Num("1")}), R, ecOutOfBounds, "arcoth"},
      {"factorial of -1", El(71, {Neg(Num("1"))}), R, ecOutOfBounds, "factorial"},
      {"negative base, fractional exponent", El(1, {Neg(Num("2")), Num("0.5")}), R, ecOutOfBounds, "open power"},
      {"factorial of 1755", El(71, {Num("1755")}), R, ecOverflow, ""},
      {"factorial of 10^30", El(71, {Num("1000000000000000000000000000000")}), R, ecOverflow, ""},
      {"2^100000", El(1, {Num("2"), Num("100000")}), R, ecOverflow, ""},
      {"0.5^-20000", El(1, {Num("0.5"), Neg(Num("20000"))}), R, ecOverflow, ""},
      {"product past the largest value",
       El(55, {El(1, {Num("10"), Num("4000")}), El(1, {Num("10"), Num("4000")})}), R, ecOverflow, ""},
      {"sum past the largest value",
       El(53, {El(312, {Num("1.1"), Num("4932")}), El(312, {Num("1.1"), Num("4932")})}), R, ecOverflow, ""},
      {"hyperbolic cosine 20000", El(300, {Num("20000")}), R, ecOverflow, ""},
      {"too many digits", Num(std::string(5000, '9')), R, ecOverflow, ""},
      {"letter without value", El(24), R, ecNotCalculusElement, "y"},
      {"number that does not convert", Num("1.2.3"), R, ecNotCalculusElement, "1.2.3"},
      {"lone decimal point", El(58), R, ecNotCalculusElement, "decimal point"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // ReportedOnce requires exactly one report, so the reports of earlier cases are cleared first.
    Shown.clear();
    EXPECT_FALSE(Eval(c.Tree, c.Kind).has_value());
    EXPECT_TRUE(ReportedOnce(c.Code, c.Detail));
  }
}

// A shown report is also written to the log, tagged with the engine's name and prefixed "Unknown
// error: User = ".
TEST_F(CalculatorTest, ReportsGoToTheLogAsTheEngine) {
  EXPECT_FALSE(Eval(El(69, {Num("1"), Num("0")})));
  const std::string log = ReadFile(Dir / "Orlimo.Log");
  EXPECT_NE(log.find("[TCalculatorEngine]Unknown error: User = " + ErrorText(ecDivisionByZero)), std::string::npos)
      << log;
}

// Values that no operation makes from finite operands (a NaN bound to a variable) end as
// the engine's unknown exception, never as a crash or a result.
TEST_F(CalculatorTest, InvalidOperationIsReportedAsAnUnknownException) {
  // A NaN is stored in variable 23 directly, because no operation on finite operands produces one
  // here.
  ASSERT_TRUE(Engine.SetVariable(23, std::numeric_limits<TExtended>::quiet_NaN()));
  EXPECT_FALSE(Eval(El(53, {El(23), Num("1")})));
  ASSERT_EQ(Shown.size(), 1u);
  // The unknown exception has code 0 and names only its sender, with no message text.
  EXPECT_EQ(Shown[0].Code, 0);
  EXPECT_EQ(Shown[0].Text, "Unknown exception: Sender = TCalculatorEngine");
  EXPECT_NE(ReadFile(Dir / "Orlimo.Log").find("[TCalculatorEngine]Unknown exception"), std::string::npos);
}

TEST_F(CalculatorTest, LargeFactorialsAndPowersStayAccurate) {
  // 1754! = 1.979261890105010055381794...e4930 (exact integer arithmetic).
  const std::optional<TExtended> f = Eval(El(71, {Num("1754")}));
  ASSERT_TRUE(f);
  EXPECT_NEAR(static_cast<double>(*f / 1.979261890105010055381794e4930L - 1), 0.0, 1e-15);

  // 1.0000001^1e9 = exp(1e9 ln 1.0000001) = 2.68810370126492381050560e43; the binary base
  // differs from 1.0000001 by about 5e-20, which the exponent magnifies to 5e-11.
  const std::optional<TExtended> p = Eval(El(1, {Num("1.0000001"), Num("1000000000")}));
  ASSERT_TRUE(p);
  EXPECT_NEAR(static_cast<double>(*p / 2.68810370126492381050560e43L - 1), 0.0, 1e-9);

  // 1/2^16400 is representable although 2^16400 is not.
  const std::optional<TExtended> tiny = Eval(El(1, {Num("2"), Neg(Num("16400"))}));
  ASSERT_TRUE(tiny);
  EXPECT_EQ(*tiny, std::ldexp(1.0L, -16400));

  // An exponent beyond 2^63 is even.
  const std::optional<TExtended> one = Eval(El(1, {Neg(Num("1")), Num("1180591620717411303424")}));
  ASSERT_TRUE(one);
  // 1180591620717411303424 is 2^70, so (-1) raised to it is 1 and not -1.
  EXPECT_EQ(*one, 1);
  EXPECT_TRUE(Shown.empty());
}

// 100000 brackets nested one inside the other, with 7 at the bottom. Evaluating this depth by
// recursion would overflow the stack.
TEST_F(CalculatorTest, DeeplyNestedTreeEvaluatesWithoutRecursion) {
  TOrlimoTree tree;
  const N bracket = El(50);
  const N seven = Num("7");
  for (int depth = 0; depth < 100000; ++depth) {
    // Gives the current node a bracket, adds one child and moves the cursor onto it, so the next
    // pass fills that child.
    tree.SetElement(bracket.E.get());
    tree.AddChild(nullptr);
    tree.BeginChildren();
    tree.NextChild();
  }
  tree.SetElement(seven.E.get());
  ASSERT_TRUE(Engine.Evaluate(tree));
  EXPECT_EQ(tree.GetValue(), 7);
}

struct CalcCase {
  const char* Text;
  AK Kind;
  TExtended Expected;
  TExtended Tolerance;
};

TEST_F(CalculatorTest, CalculatesTypedLines) {
  // Variables 20 to 23 hold 10, 3, 2 and 4. So "a-b" gives 7, "2x" gives 8 and "a-b-c" gives 5.
  ASSERT_TRUE(Engine.SetVariable(20, 10));
  ASSERT_TRUE(Engine.SetVariable(21, 3));
  ASSERT_TRUE(Engine.SetVariable(22, 2));
  ASSERT_TRUE(Engine.SetVariable(23, 4));
  const AK D = AK::AK_Degree, R = AK::AK_Radians;
  // Leading blanks and a trailing "=" with blanks are ignored, and the thousands comma in
  // "1,234.5" is dropped.
  const CalcCase cases[] = {
      {"2+3=", D, 5, 0},
      {"2+3 = ", D, 5, 0},
      {"  2+3", D, 5, 0},
      {"2*3*4", D, 24, 0},
      {"2+3*4", D, 14, 0},
      {"(2+3)*4", D, 20, 0},
      {"1,234.5+1", D, 1235.5L, 0},
      {"a-b-c", D, 5, 0},
      {"a-b", D, 7, 0},
      {"-a", D, -10, 0},
      {"2x", D, 8, 0},
      {"%p", D, ExtendedPi(), 0},
      {"e", D, ExtendedE(), 0},
      {"sin30", D, 0.5L, 4e-19L},
      {"sin180", D, 0, 0},
      {"sin%p", R, 0, 0},
      {"3.5!", D, 24, 0},
      {"#16\xA5", D, 4, 0},
      {"#3\xA6" "27\xA5", D, 3, 1e-18L},
      {"logb2@8", D, 3, 1e-18L},
      {"2^3'", D, 8, 0},
      {"\xAB" "3|4\xBB", D, 0.75L, 0},
      {"180\xB0", D, ExtendedPi(), 4e-19L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Each line must succeed without any report, so the list is cleared per case.
    Shown.clear();
    const std::optional<TExtended> value = Calc(c.Text, c.Kind);
    ASSERT_TRUE(value.has_value()) << (Shown.empty() ? "" : Shown.back().Text);
    ExpectValue(*value, c.Expected, c.Tolerance);
    EXPECT_TRUE(Shown.empty());
  }
}

// One typed line that must fail, with the code and detail of its report.
struct CalcFailureCase {
  const char* Text;
  int Code;  // 0: fails without a report
  const char* Detail;
};

TEST_F(CalculatorTest, RejectsLinesItCannotCalculate) {
  // A line that is only "=", with or without blanks, fails without a report.
  const CalcFailureCase cases[] = {
      {"1/0", ecDivisionByZero, ""},
      {"tan90", ecOutOfBounds, "tan"},
      {"sec90", ecOutOfBounds, "sec"},
      {"\\-4~", ecOutOfBounds, "open square root"},
      {"log0", ecOutOfBounds, "log"},
      {"(-1)!", ecOutOfBounds, "factorial"},
      {"1755!", ecOverflow, ""},
      {"y", ecNotCalculusElement, "y"},
      {"2q", ecNotCalculusElement, "q"},
      {"2<3", ecNotCalculusElement, "less than"},
      {"\"ab\"", ecNotCalculusElement, "open text"},
      {"2+\"ab\"", ecParserSyntax, ""},  // a text section starts an expression of its own
      {"2\xB6" "3", ecParserSyntax, ""},
      {"=", 0, ""},
      {"  =  ", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Shown.clear();
    EXPECT_FALSE(Calc(c.Text).has_value());
    // A failed calculation leaves no result flag and a result of 0, not the value of an earlier
    // line.
    EXPECT_FALSE(Engine.HasResult());
    EXPECT_EQ(Engine.Result(), 0);
    if (c.Code == 0)
      EXPECT_TRUE(Shown.empty());
    else
      EXPECT_TRUE(ReportedOnce(c.Code, c.Detail));
  }
}

// Every marker of the dictionary, in every position of a few small lines, ends in a result
// or in at most one report: never a crash, a hang, or a failure without a result flag.
TEST_F(CalculatorTest, EveryMarkerInEveryPositionEndsInAnAnswer) {
  // Each 'E' becomes the dictionary element under test, and the other characters are typed as they
  // stand. Unbalanced shapes such as "(E" and "E)" are included.
  const char* const shapes[] = {"E", "1E", "E1", "1E1", "(E)", "E+E", "EE", "2*E-3", "(E", "E)"};
  auto append = [](TOrlimoFormula& line, const TOrlimoElement& entry) {
    auto copy = std::make_unique<TOrlimoElement>();
    copy->Assign(entry);
    // The line receives the released raw pointer to the copy.
    line.Append(copy.release());
  };
  for (const TOrlimoElement* entry : ElementDictionary.Elements()) {
    for (const char* shape : shapes) {
      SCOPED_TRACE(std::string(shape) + " with element " + std::to_string(entry->Id));
      TOrlimoFormula line;
      for (const char* c = shape; *c; ++c) {
        if (*c == 'E')
          append(line, *entry);
        else
          line.AddChar(*c, false);
      }
      Shown.clear();
      // One engine serves every line, so each line also shows that an earlier line, successful or
      // failed, cannot disturb the next.
      const bool done = Engine.Calculate(&line);
      EXPECT_EQ(done, Engine.HasResult());
      // A failure may stay silent or show one report. A success must show none.
      EXPECT_LE(Shown.size(), 1u);
      if (done) {
        EXPECT_TRUE(Shown.empty());
      }
    }
  }
}

// The engine is set to grads and x is set to 4, so "x+3" gives 7. The checks after Reset show that
// neither setting is lost.
TEST_F(CalculatorTest, CalculateKeepsTheLineAndResetForgetsIt) {
  Engine.AngleKind = AK::AK_Gradient;
  ASSERT_TRUE(Engine.SetVariable(23, 4));
  std::unique_ptr<TOrlimoFormula> formula;
  ASSERT_TRUE(TCalculatorEngine::TextToFormula("x+3 =  ", formula));
  ASSERT_TRUE(Engine.Calculate(formula.get()));
  // Calculate edits the caller's formula: the trailing "=" and blanks are removed from it.
  EXPECT_EQ(formula->GetText(0), "x+3") << "the equals sign and the blanks are gone";
  EXPECT_EQ(Engine.Result(), 7);
  ASSERT_NE(Engine.LastFormula(), nullptr);
  EXPECT_EQ(Engine.LastFormula()->GetText(0), "x+3");
  // The remembered formula points at the same element objects as the caller's formula.
  EXPECT_EQ(Engine.LastFormula()->GetElement(0), formula->GetElement(0)) << "shares the elements";
  EXPECT_EQ(Engine.LastText(), "x+3");
  ASSERT_NE(Engine.Tree(), nullptr);

  // Reset forgets the result, the last formula, its text and the tree, but keeps the angle unit
  // and the variables.
  Engine.Reset();
  EXPECT_FALSE(Engine.HasResult());
  EXPECT_EQ(Engine.Result(), 0);
  EXPECT_EQ(Engine.LastFormula(), nullptr);
  EXPECT_EQ(Engine.LastText(), "");
  EXPECT_EQ(Engine.Tree(), nullptr);
  EXPECT_EQ(Engine.AngleKind, AK::AK_Gradient);
  TExtended x = 0;
  EXPECT_TRUE(Engine.GetVariable(23, x));
  EXPECT_EQ(x, 4);

  // A null formula fails without a report.
  EXPECT_FALSE(Engine.Calculate(nullptr));
  EXPECT_TRUE(Shown.empty());
}

TEST_F(CalculatorTest, OnlySymbolsOfTheDictionaryAreVariables) {
  const struct {
    int32_t Id;
    bool Variable;
  } cases[] = {{191, true}, {23, true}, {28, true}, {91, false} /* a digit */, {58, false} /* decimal point */,
               {53, false} /* plus */, {9999, false} /* absent */};
  for (const auto& c : cases) {
    EXPECT_EQ(TCalculatorEngine::IsVariableElement(c.Id), c.Variable) << c.Id;
    // SetVariable accepts exactly the ids that IsVariableElement accepts. Ids absent from the
    // dictionary are refused.
    EXPECT_EQ(Engine.SetVariable(c.Id, 1.5L), c.Variable) << c.Id;
  }

  // A fresh engine has not been preset, so variable 23 does not exist until it is set.
  TCalculatorEngine engine;
  TExtended value = 0;
  EXPECT_FALSE(engine.GetVariable(23, value));
  EXPECT_TRUE(engine.SetVariable(23, 2));
  // Setting an id again overwrites its value instead of adding a second record.
  EXPECT_TRUE(engine.SetVariable(23, 3));
  EXPECT_EQ(engine.Variables().size(), 1u) << "one record per id";
  EXPECT_TRUE(engine.GetVariable(23, value));
  EXPECT_EQ(value, 3);
  EXPECT_FALSE(engine.DeleteVariable(24)) << "no record";
  EXPECT_TRUE(engine.DeleteVariable(23));
  EXPECT_FALSE(engine.GetVariable(23, value));
}

TEST_F(CalculatorTest, CalculusElementsAreSymbolsAndTheKnownOperations) {
  // A closing marker made from id 50 counts as a calculus element too.
  const N close = El(MakeElementId(50, mkClose));
  const struct {
    N Element;
    bool Calculus;
  } cases[] = {{El(23), true}, {El(53), true}, {El(6), true}, {close, true}, {El(ids::InvisibleTimes), true},
               {El(62), false}, {El(57), false}, {El(5), false}, {El(113), false}};
  for (const auto& c : cases)
    EXPECT_EQ(TCalculatorEngine::IsCalculusElement(*c.Element.E), c.Calculus) << c.Element.E->Id;
}

TEST_F(CalculatorTest, TextToFormulaWantsAtLeastOneElement) {
  std::unique_ptr<TOrlimoFormula> formula;
  // An empty text gives no element, so the conversion fails.
  EXPECT_FALSE(TCalculatorEngine::TextToFormula("", formula));
  ASSERT_TRUE(TCalculatorEngine::TextToFormula("2+%p", formula));
  ASSERT_NE(formula, nullptr);
  // "%p" is one element, so "2+%p" gives three elements.
  EXPECT_EQ(formula->Count(), 3);
  EXPECT_TRUE(Shown.empty());
}

TEST(CalculatorFormat, FormatResultRoundsToTheDecimals) {
  const struct {
    TExtended Value;
    int Decimals;
    const char* Text;
  } cases[] = {
      {2.5L, 3, "2.5"},
      {2, 3, "2"},
      {1.0L / 3, 3, "0.333"},
      {2.0L / 3, 3, "0.667"},
      {2.4L, 0, "2"},
      {2.5L, 0, "3"},
      {-2.5L, 0, "-3"},
      {0.5L, 0, "1"},
      {0.4L, 0, "0"},
      {-0.0004L, 3, "0"},
      {-0.0L, 2, "0"},
      {2.675L, 2, "2.68"},
      {0.9996L, 3, "1"},
      {-9.9996L, 3, "-10"},
      {123456.789L, 1, "123456.8"},
      {0.0000001L, 10, "0.0000001"},
      {0.125L, 30, "0.125"},
      {1e17L, 0, "100000000000000000"},
      {999999999999999999.0L, 0, "999999999999999999"},
      {999999999999999999.6L, 0, "1E+18"},
      {1.5e20L, 0, "1.5E+20"},
      {-1.5e20L, 2, "-1.5E+20"},
      {1180591620717411303424.0L, 0, "1.1805916207174113E+21"},
      {1e4000L, 0, "1E+4000"},
  };
  // Rounds half away from zero (2.5 becomes 3, -2.5 becomes -3), drops trailing zeros, and prints
  // -0.0004 at 3 decimals as "0" without a sign. A rounded value that would need more than 18
  // digits switches to E notation, so 999999999999999999.6 becomes "1E+18".
  TCalculatorEngine engine;
  for (const auto& c : cases)
    EXPECT_EQ(engine.FormatResult(c.Value, c.Decimals), c.Text)
        << static_cast<double>(c.Value) << " with " << c.Decimals << " decimals";

  // The separator also applies to the E form.
  engine.DecimalSeparator = ',';
  EXPECT_EQ(engine.FormatResult(2.5L, 1), "2,5");
  EXPECT_EQ(engine.FormatResult(1.5e20L, 0), "1,5E+20");
}

TEST(CalculatorFormat, FormatResultFollowsTheSetting) {
  TCalculatorEngine engine;
  // With no settings installed, results are formatted with 0 decimals.
  EXPECT_EQ(engine.FormatResult(2.4L), "2") << "0 decimals by default";
  TOrlimoConfig settings;
  settings.CalculatorDecimals = 3;
  // settings is a local, so it is uninstalled again before it goes out of scope at the end of the
  // test.
  InstallSettings(&settings);
  EXPECT_EQ(engine.FormatResult(1.0L / 3), "0.333");
  EXPECT_EQ(engine.FormatResult(2.5L), "2.5");
  InstallSettings(nullptr);
}

TEST(CalculatorFormat, FormatFullShowsEveryDigit) {
  const struct {
    TExtended Value;
    const char* Text;
  } cases[] = {
      {0, "0"},
      {0.1L, "0.1"},
      {-123.5L, "-123.5"},
      // 1/3 rounds to 12297829382473034411 / 2^65 = 0.333333333333333333342...
      {1.0L / 3, "0.33333333333333333334"},
      {18446744073709551616.0L, "1.8446744073709551616E+19"},
      {1e17L, "100000000000000000"},
      {0.00001L, "0.00001"},
      {-0.000001L, "-1E-6"},
      {std::numeric_limits<TExtended>::infinity(), "INF"},
  };
  // Values from 1e-5 up to 1e17 print in plain form. 2^64, which needs more digits, and -0.000001
  // switch to E notation.
  TCalculatorEngine engine;
  for (const auto& c : cases) EXPECT_EQ(engine.FormatFull(c.Value), c.Text) << static_cast<double>(c.Value);
}

TEST(CalculatorFormat, IsNearIncludesTheBounds) {
  // With a distance of 0.5 around 2, both 1.5 and 2.5 count as near and 2.5000001 does not. A
  // distance of 0 still accepts an equal value.
  EXPECT_TRUE(TCalculatorEngine::IsNear(0.5L, 2, 2.5L));
  EXPECT_TRUE(TCalculatorEngine::IsNear(0.5L, 2, 1.5L));
  EXPECT_FALSE(TCalculatorEngine::IsNear(0.5L, 2, 2.5000001L));
  EXPECT_TRUE(TCalculatorEngine::IsNear(0, 2, 2));
}

}  // namespace
}  // namespace orlimo
