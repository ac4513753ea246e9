#include "calc/CalculatorEngine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <utility>

#include "config/OrlimoConfig.h"
#include "errors/ErrorReport.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "model/Expressions.h"

namespace orlimo {
namespace {

constexpr const char* Sender = "TCalculatorEngine";
constexpr int ReportFlags = erLog | erShow;

// The 80-bit values written bit for bit: the 64-bit mantissa scaled by the exponent field
// 0x4000 (2^1), i.e. mantissa x 2^(1 - 63).
constexpr TExtended Pi = 0xC90FDAA22168C235p-62L;
constexpr TExtended Euler = 0xADF85458A2BB4A9Ap-62L;
constexpr TExtended PiHalf = Pi / 2;
constexpr TExtended DegreesToRadians = Pi / 180;
constexpr TExtended RadiansToDegrees = 180 / Pi;
constexpr TExtended GradsToRadians = Pi / 200;
constexpr TExtended RadiansToGrads = 200 / Pi;
// Below this a sine is 0, and a quotient this close to a whole multiple of pi/2 is a pole.
constexpr TExtended Tolerance = 1e-15L;
// Results from here on are written in scientific notation.
constexpr int FixedDigitsLimit = 18;

constexpr int32_t CalculusIds[] = {
    10000, 10001, 53,  54,  55,  56,  69,  80,  12,  1,   13,  71,  144, 145, 146, 147,
    148,   149,   150, 151, 153, 154, 155, 6,   247, 50,  51,  52,  3,   269, 289, 290,
    173,   312,   298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 308, 309, 58,  59,
};

// Failures inside an evaluation; Evaluate turns each into its report.
struct EDivisionByZero {};
struct EOverflow {};
struct ENotCalculus {
  std::string Detail;
};
class EInvalidOperation : public std::runtime_error {
 public:
  EInvalidOperation() : std::runtime_error("Invalid floating point operation") {}
};

// Every result passes here: an infinity from finite operands is an overflow, a NaN an
// invalid operation.
TExtended Checked(TExtended value) {
  if (std::isnan(value)) throw EInvalidOperation();
  if (std::isinf(value)) throw EOverflow();
  return value;
}

TExtended Divide(TExtended dividend, TExtended divisor) {
  if (divisor == 0) throw EDivisionByZero();
  return Checked(dividend / divisor);
}

void Require(bool inDomain, const TOrlimoElement& function) {
  if (!inDomain) throw TEFunctionOutOfBound(function.DisplayName);
}

// Tangent and secant have poles at the odd multiples of pi/2: x/(pi/2) is (nearly) whole
// while x/pi is not. A quotient just below a whole number has a fraction near 1 and passes.
void RequireNoPole(TExtended radians, const TOrlimoElement& function) {
  const TExtended half = radians / PiHalf;
  const TExtended whole = radians / Pi;
  const bool pole = TCalculatorEngine::IsNear(Tolerance, 0, half - std::trunc(half)) &&
                    !TCalculatorEngine::IsNear(Tolerance, 0, whole - std::trunc(whole));
  Require(!pole, function);
}

// A whole exponent by repeated squaring: small powers come out exactly as repeated
// multiplication would give them, and a huge exponent takes a few dozen steps.
TExtended IntegralPower(TExtended base, TExtended exponent) {
  const TExtended magnitude = std::fabs(exponent);
  // Past 2^63 the exponent is even and the result is 0, +-1 or an overflow: powl knows.
  if (magnitude >= 0x1p63L) return Checked(std::pow(base, exponent));
  auto n = static_cast<uint64_t>(magnitude);
  TExtended result = 1;
  TExtended square = base;
  for (;;) {
    if (n & 1) result *= square;
    n >>= 1;
    if (n == 0) break;
    square *= square;
  }
  if (exponent > 0) return Checked(result);
  // x^n overflowing or vanishing says nothing about 1/x^n being representable.
  if (result == 0 || std::isinf(result)) return Checked(std::pow(base, exponent));
  return Divide(1, result);
}

TExtended Power(TExtended base, TExtended exponent, const TOrlimoElement& element) {
  if (exponent == 0) return 1;
  if (base == 0) {
    if (exponent > 0) return 0;
    throw EDivisionByZero();
  }
  if (exponent == std::trunc(exponent)) return IntegralPower(base, exponent);
  // A negative base has no real power with a fractional exponent.
  Require(base > 0, element);
  return Checked(std::pow(base, exponent));
}

TExtended Factorial(TExtended x, const TOrlimoElement& element) {
  // Rounded to nearest, ties to even (the default rounding mode).
  const TExtended n = std::nearbyint(x);
  Require(n >= 0, element);
  TExtended product = 1;
  // Stops at the first overflow: 1755 steps at most, however large n is.
  for (TExtended k = 2; k <= n; ++k) product = Checked(product * k);
  return product;
}

// How the dictionary writes the digits and the decimal point: a number of several
// characters carries the markers of its parts in its Name. Reading numbers through these
// markers keeps the result independent of the C locale.
struct TNumberMarkers {
  std::vector<std::pair<std::string, char>> Markers;  // longest first
};

TNumberMarkers NumberMarkers() {
  TNumberMarkers numbers;
  const auto add = [&numbers](std::string_view name, char plain) {
    const TOrlimoElement* entry = ElementDictionary.GetElement(ElementDictionary.IndexOfName(name));
    numbers.Markers.emplace_back(entry && !entry->Marker.empty() ? entry->Marker : std::string(1, plain), plain);
  };
  for (char digit = '0'; digit <= '9'; ++digit) add(std::string_view(&digit, 1), digit);
  add("decimal point", '.');
  std::stable_sort(numbers.Markers.begin(), numbers.Markers.end(),
                   [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
  return numbers;
}

// The number a number part stands for; nullopt when it is no number.
std::optional<TExtended> NumberValue(const TOrlimoElement& element, const TNumberMarkers& numbers) {
  std::string plain;
  if (element.Id == ids::Number) {
    const std::string_view name = element.Name;
    for (size_t i = 0; i < name.size();) {
      const auto match = std::find_if(numbers.Markers.begin(), numbers.Markers.end(),
                                      [&](const auto& m) { return name.substr(i).starts_with(m.first); });
      if (match == numbers.Markers.end()) return std::nullopt;
      plain += match->second;
      i += match->first.size();
    }
  } else {
    plain = element.Name;  // a single digit's name is the digit
  }
  const size_t point = plain.find('.');
  const std::string_view integral = std::string_view(plain).substr(0, point);
  if (plain.find_first_not_of("0123456789.") != std::string::npos || plain.find_first_of("0123456789") == std::string::npos ||
      (point != std::string::npos && plain.find('.', point + 1) != std::string::npos))
    return std::nullopt;
  TExtended value = 0;
  const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
  if (error == std::errc::result_out_of_range) {
    // Too many digits before the point overflow; a fraction below the smallest value is 0.
    if (integral.find_first_not_of('0') != std::string_view::npos) throw EOverflow();
    return 0;
  }
  if (error != std::errc() || end != plain.data() + plain.size()) return std::nullopt;
  return value;
}

// A finite value as decimal digits: D0.D1D2... x 10^Exponent, without trailing zeros; zero
// is "0" with exponent 0.
struct TDecimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;

  bool IsZero() const { return Digits == "0"; }
};

void TrimDigits(TDecimal& d) {
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
  if (d.Digits.empty()) {
    d.Digits = "0";
    d.Exponent = 0;
  }
}

// The shortest decimal that reads back as the same extended value.
TDecimal ShortestDecimal(TExtended value) {
  char buffer[64];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  TDecimal d;
  const char* p = buffer;
  if (error == std::errc() && p < end && *p == '-') {
    d.Negative = true;
    ++p;
  }
  for (; p < end && *p != 'e'; ++p)
    if (*p != '.') d.Digits += *p;
  if (p < end) {
    ++p;
    if (p < end && *p == '+') ++p;
    std::from_chars(p, end, d.Exponent);
  }
  TrimDigits(d);
  return d;
}

// Keeps `count` significant digits, a half rounded away from zero.
void RoundDigits(TDecimal& d, int count) {
  if (count >= static_cast<int>(d.Digits.size())) return;
  if (count < 0) {
    d.Digits = "0";
    d.Exponent = 0;
    return;
  }
  const bool up = d.Digits[static_cast<size_t>(count)] >= '5';
  d.Digits.resize(static_cast<size_t>(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.Digits[static_cast<size_t>(i)] == '9') d.Digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.Digits[static_cast<size_t>(i)];
    } else {
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    }
  }
  TrimDigits(d);
}

std::string SignOf(const TDecimal& d) { return d.Negative && !d.IsZero() ? "-" : ""; }

std::string FixedText(const TDecimal& d, char separator) {
  std::string integral;
  std::string fraction;
  if (d.IsZero()) {
    integral = "0";
  } else if (d.Exponent >= 0) {
    const size_t count = static_cast<size_t>(d.Exponent) + 1;
    integral = d.Digits.substr(0, count);
    integral.resize(count, '0');
    if (d.Digits.size() > count) fraction = d.Digits.substr(count);
  } else {
    integral = "0";
    fraction = std::string(static_cast<size_t>(-d.Exponent - 1), '0') + d.Digits;
  }
  std::string text = SignOf(d) + integral;
  if (!fraction.empty()) text += separator + fraction;
  return text;
}

// Like 1.5E+20 and 2E-7.
std::string ScientificText(const TDecimal& d, char separator) {
  std::string text = SignOf(d) + d.Digits.substr(0, 1);
  if (d.Digits.size() > 1) text += separator + d.Digits.substr(1);
  text += d.Exponent < 0 ? "E-" : "E+";
  text += std::to_string(std::abs(d.Exponent));
  return text;
}

std::string NonFiniteText(TExtended value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

}  // namespace

TExtended ExtendedPi() { return Pi; }
TExtended ExtendedE() { return Euler; }

TCalculatorEngine::TCalculatorEngine(TAngleKind angleKind)
    : AngleKind(angleKind), Parser(std::make_unique<TOrlimoParser>()) {}

TCalculatorEngine::~TCalculatorEngine() = default;

void TCalculatorEngine::Reset() {
  Parser = std::make_unique<TOrlimoParser>();
  CurrentTree.reset();
  ResultReady = false;
  ResultValue = 0;
  Last.reset();
  LastWritten.clear();
}

bool TCalculatorEngine::Calculate(TOrlimoFormula* formula) {
  Reset();
  if (!formula || !Validate(formula)) return false;
  Last = std::make_unique<TOrlimoFormula>();
  Last->CopyFrom(*formula, 0, TCopyMode::Share);
  LastWritten = Last->GetText(0);
  if (!Parser->Parse(formula, ReportFlags)) return false;
  // The parser's own tree: nobody else sees the parser, and a fresh one replaces it with
  // the next calculation, so a copy would only cost time.
  CurrentTree = Parser->TakeTree();
  if (!CurrentTree || !Evaluate(*CurrentTree)) return false;
  ResultValue = CurrentTree->GetValue();
  ResultReady = true;
  return true;
}

bool TCalculatorEngine::Validate(TOrlimoFormula* formula) {
  if (!formula || formula->Empty()) return false;
  // "2+3 = " computes as well as "2+3=": blanks around the final equals sign go too.
  formula->TrimTrailingBlanks();
  if (!formula->Empty() && formula->GetElement(formula->Count() - 1)->Id == 57)
    formula->DeleteElement(formula->Count() - 1);
  formula->TrimTrailingBlanks();
  // Blanks before the first element mean nothing either (they would read as operands).
  while (!formula->Empty() && formula->GetElement(0)->Id == SpaceId) formula->DeleteElement(0);
  if (formula->Empty()) return false;

  if (ExpressionCount(*formula) >= 2) {
    ReportError(Sender, ReportFlags, ecParserSyntax);
    return false;
  }
  for (const TOrlimoElement* e : formula->Elements()) {
    if (!IsCalculusElement(*e)) {
      ReportError(Sender, ReportFlags, ecNotCalculusElement, {}, e->DisplayName);
      return false;
    }
  }
  return true;
}

bool TCalculatorEngine::Evaluate(TOrlimoTree& tree) {
  const TNumberMarkers numbers = NumberMarkers();
  std::vector<TExtended> operands;
  try {
    tree.SelectPostOrder();
    while (tree.NextSelected()) {
      const TOrlimoElement* e = tree.GetNodeElement();
      if (!e || e->Id == ids::Null) {
        tree.SetValue(0);
      } else if (e->Category == catSymbol && IsNumberPart(*e)) {
        const std::optional<TExtended> value = NumberValue(*e, numbers);
        if (!value) throw ENotCalculus{e->Name};
        tree.SetValue(*value);
      } else if (e->Category == catSymbol) {
        TExtended value = 0;
        if (!GetVariable(e->Id, value)) throw ENotCalculus{e->DisplayName.empty() ? e->Marker : e->DisplayName};
        tree.SetValue(value);
      } else {
        tree.SetMark();
        tree.BeginChildren();
        operands.clear();
        while (tree.NextChild()) operands.push_back(tree.GetValue());
        tree.GoToMark();
        tree.SetValue(Operate(*e, operands));
      }
    }
  } catch (const ENotCalculus& failure) {
    ReportError(Sender, ReportFlags, ecNotCalculusElement, {}, failure.Detail);
    return false;
  } catch (const EDivisionByZero&) {
    ReportError(Sender, ReportFlags, ecDivisionByZero);
    return false;
  } catch (const EOverflow&) {
    ReportError(Sender, ReportFlags, ecOverflow);
    return false;
  } catch (const TEFunctionOutOfBound& failure) {
    ReportError(Sender, ReportFlags, ecOutOfBounds, {}, failure.what());
    return false;
  } catch (const std::exception&) {
    ReportException(Sender, ReportFlags, {});
    return false;
  }
  tree.GoToRoot();
  return true;
}

TExtended TCalculatorEngine::ToRadians(TExtended angle) const {
  switch (AngleKind) {
    case TAngleKind::AK_Degree:
      return Checked(angle * DegreesToRadians);
    case TAngleKind::AK_Gradient:
      return Checked(angle * GradsToRadians);
    case TAngleKind::AK_Radians:
      break;
  }
  return angle;
}

TExtended TCalculatorEngine::FromRadians(TExtended radians) const {
  switch (AngleKind) {
    case TAngleKind::AK_Degree:
      return Checked(radians * RadiansToDegrees);
    case TAngleKind::AK_Gradient:
      return Checked(radians * RadiansToGrads);
    case TAngleKind::AK_Radians:
      break;
  }
  return Checked(radians);
}

TExtended TCalculatorEngine::Operate(const TOrlimoElement& element, const std::vector<TExtended>& x) const {
  const TExtended a = x.empty() ? 0 : x[0];
  const TExtended b = x.size() < 2 ? 0 : x[1];
  TExtended r = a;
  switch (element.Id) {
    case 53:
      r = 0;
      for (TExtended v : x) r = Checked(r + v);
      return r;
    case 54:
      if (x.size() <= 1) return -a;
      for (size_t i = 1; i < x.size(); ++i) r = Checked(r - x[i]);
      return r;
    case 55:
    case 80:
    case ids::InvisibleTimes:
      r = 1;
      for (TExtended v : x) r = Checked(r * v);
      return r;
    case 12:
    case 56:
    case 69:
      for (size_t i = 1; i < x.size(); ++i) r = Divide(r, x[i]);
      return r;
    case 1:
      for (size_t i = 1; i < x.size(); ++i) r = Power(r, x[i], element);
      return r;
    case 3:
      return Power(a, b, element);
    case 6: {
      // With an index the operands are index, radicand; without, the radicand alone.
      const TExtended index = x.size() >= 2 ? a : 2;
      const TExtended radicand = x.size() >= 2 ? b : a;
      Require(radicand >= 0, element);
      return Power(radicand, Divide(1, index), element);
    }
    case 13:
      Require(a >= 0, element);
      return std::sqrt(a);
    case 71:
      return Factorial(a, element);
    case 144:
      r = std::sin(ToRadians(a));
      return IsNear(Tolerance, 0, r) ? 0 : r;
    case 145:
      return std::cos(ToRadians(a));
    case 146:
      r = ToRadians(a);
      RequireNoPole(r, element);
      return Checked(std::tan(r));
    case 147:
      return Divide(1, std::tan(ToRadians(a)));
    case 148:
      return Divide(1, std::sin(ToRadians(a)));
    case 149:
      r = ToRadians(a);
      RequireNoPole(r, element);
      return Divide(1, std::cos(r));
    case 150:
      Require(a >= -1 && a <= 1, element);
      return FromRadians(std::acos(a));
    case 151:
      Require(a >= -1 && a <= 1, element);
      return FromRadians(std::asin(a));
    case 269:
      return FromRadians(std::atan(a));
    case 173:
      return FromRadians(a == 0 ? PiHalf : std::atan(1 / a));
    case 289:
      // Defined wherever 1/x is a cosine or a sine: |x| >= 1.
      Require(a >= 1 || a <= -1, element);
      return FromRadians(std::acos(1 / a));
    case 290:
      Require(a >= 1 || a <= -1, element);
      return FromRadians(std::asin(1 / a));
    case 153:
      Require(a > 0, element);
      return std::log10(a);
    case 154:
      Require(a > 0, element);
      return std::log(a);
    case 155:
      // The base must have a logarithm and must not be 1.
      Require(b > 0 && a > 0 && a != 1, element);
      return Divide(std::log(b), std::log(a));
    case 247:
      return ToRadians(a);
    case 312:
      return Checked(a * Power(10, b, element));
    case 298:
      return Checked(std::sinh(ToRadians(a)));
    case 300:
      return Checked(std::cosh(ToRadians(a)));
    case 302:
      return std::tanh(ToRadians(a));
    case 304:
      return Divide(1, std::cosh(ToRadians(a)));
    case 306:
      Require(a != 0, element);
      return Divide(1, std::sinh(ToRadians(a)));
    case 308:
      Require(a != 0, element);
      return Divide(1, std::tanh(ToRadians(a)));
    case 299:
      return FromRadians(std::asinh(a));
    case 301:
      Require(a >= 1, element);
      return FromRadians(std::acosh(a));
    case 303:
      Require(a > -1 && a < 1, element);
      return FromRadians(std::atanh(a));
    case 305:
      // The inverse of the hyperbolic secant exists on (0, 1] only.
      Require(a > 0 && a <= 1, element);
      return FromRadians(std::acosh(1 / a));
    case 307:
      Require(a != 0, element);
      return FromRadians(std::asinh(1 / a));
    case 309:
      Require(a < -1 || a > 1, element);
      return FromRadians(std::atanh(1 / a));
    default:
      // Brackets and the like pass their content on.
      return a;
  }
}

bool TCalculatorEngine::IsCalculusElement(const TOrlimoElement& element) {
  if (element.Category == catSymbol) return true;
  return std::ranges::find(CalculusIds, BaseIdOf(element.Id)) != std::end(CalculusIds);
}

bool TCalculatorEngine::IsVariableElement(int32_t id) {
  const TOrlimoElement* entry = ElementDictionary.GetElement(ElementDictionary.IndexOfId(id));
  return entry && entry->Category == catSymbol && !IsNumberPart(*entry);
}

bool TCalculatorEngine::SetVariable(int32_t id, TExtended value) {
  if (!IsVariableElement(id)) return false;
  const auto found = std::ranges::find(VariableList, id, &TCalculatorVariable::Id);
  if (found != VariableList.end())
    found->Value = value;
  else
    VariableList.push_back({id, value});
  return true;
}

bool TCalculatorEngine::GetVariable(int32_t id, TExtended& value) const {
  const auto found = std::ranges::find(VariableList, id, &TCalculatorVariable::Id);
  if (found == VariableList.end()) return false;
  value = found->Value;
  return true;
}

bool TCalculatorEngine::DeleteVariable(int32_t id) {
  if (!IsVariableElement(id)) return false;
  const auto found = std::ranges::find(VariableList, id, &TCalculatorVariable::Id);
  if (found == VariableList.end()) return false;
  VariableList.erase(found);
  return true;
}

std::string TCalculatorEngine::FormatResult(TExtended value, int decimals) const {
  if (!std::isfinite(value)) return NonFiniteText(value);
  if (decimals < 0) decimals = std::max(0, Settings().CalculatorDecimals);
  // Rounding the shortest decimal of the value: 2.675 is 2.68 with two decimals, as it
  // reads, although its binary value lies a trifle below.
  const TDecimal shortest = ShortestDecimal(value);
  TDecimal rounded = shortest;
  RoundDigits(rounded, rounded.Exponent + 1 + decimals);
  if (rounded.Exponent < FixedDigitsLimit) return FixedText(rounded, DecimalSeparator);
  rounded = shortest;
  RoundDigits(rounded, FixedDigitsLimit);
  return ScientificText(rounded, DecimalSeparator);
}

std::string TCalculatorEngine::FormatFull(TExtended value) const {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const TDecimal d = ShortestDecimal(value);
  if (!d.IsZero() && (d.Exponent >= FixedDigitsLimit || d.Exponent < -5)) return ScientificText(d, DecimalSeparator);
  return FixedText(d, DecimalSeparator);
}

bool TCalculatorEngine::IsNear(TExtended tolerance, TExtended centre, TExtended value) {
  return centre - tolerance <= value && value <= centre + tolerance;
}

bool TCalculatorEngine::TextToFormula(std::string_view text, std::unique_ptr<TOrlimoFormula>& formula) {
  try {
    formula = FormulaFromString(text);
  } catch (const std::exception& failure) {
    formula.reset();
    ReportError("TOrlimoMainForm", ReportFlags, ecParserSyntax, failure.what());
    return false;
  }
  return formula && !formula->Empty();
}

TCalculatorEngine& CalculatorEngine() {
  static TCalculatorEngine engine(TAngleKind::AK_Degree);
  return engine;
}

void PresetConstants(TCalculatorEngine& engine) {
  engine.SetVariable(ids::Pi, ExtendedPi());
  engine.SetVariable(ids::Euler, ExtendedE());
}

char ResultDecimalSeparator(char systemSeparator) {
  const TOrlimoElement* point = DictionaryEntry(58);
  return point && !point->Marker.empty() ? point->Marker[0] : systemSeparator;
}

}  // namespace orlimo
