#pragma once
// The calculator: evaluates one line of mathematics in extended precision. It checks that
// the line holds only elements it can compute, has the parser build the tree and computes
// every node from its children. Operations are tied to element ids; elements of category 0
// that are not parts of a number are variables.
//
// Failures reach the user through the error reporter (the engine's flags: log and show):
// code 4 for a line of several expressions, 16 for an element the calculator cannot
// compute (or an unknown variable, or a number that does not convert), 18 for a division
// by zero, 19 for an overflow and 20 for an argument outside a function's domain.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/IniConfig.h"
#include "model/Extended.h"
#include "model/ExpressionParser.h"
#include "model/OrlimoFormula.h"
#include "model/OrlimoTree.h"

namespace orlimo {

// An argument outside a function's domain; the message is the element's DisplayName.
class TEFunctionOutOfBound : public std::runtime_error {
 public:
  explicit TEFunctionOutOfBound(const std::string& displayName) : std::runtime_error(displayName) {}
};

// The exact extended values the program presets for pi (191) and e (28).
TExtended ExtendedPi();
TExtended ExtendedE();

struct TCalculatorVariable {
  int32_t Id = 0;
  TExtended Value = 0;
};

class TCalculatorEngine {
 public:
  explicit TCalculatorEngine(TAngleKind angleKind = TAngleKind::AK_Degree);
  TCalculatorEngine(const TCalculatorEngine&) = delete;
  TCalculatorEngine& operator=(const TCalculatorEngine&) = delete;
  ~TCalculatorEngine();

  // A fresh parser, no tree, no result, no last formula. Angle kind and variables stay.
  void Reset();
  // Evaluates the formula, which Validate changes in place (a trailing equals sign and
  // trailing blanks go). False on failure, already reported.
  bool Calculate(TOrlimoFormula* formula);
  bool Validate(TOrlimoFormula* formula);
  // Computes every node children-first; the root's value is the result.
  bool Evaluate(TOrlimoTree& tree);

  static bool IsCalculusElement(const TOrlimoElement& element);
  // An entry of the dictionary of category 0 that is not a part of a number.
  static bool IsVariableElement(int32_t id);
  bool SetVariable(int32_t id, TExtended value);
  bool GetVariable(int32_t id, TExtended& value) const;
  bool DeleteVariable(int32_t id);
  const std::vector<TCalculatorVariable>& Variables() const { return VariableList; }

  // "0." followed by `decimals` optional digits: at least one integer digit, the fraction
  // rounded to that many digits without trailing zeros, no separator when none remains.
  // Halves round away from zero. Values of 1E+18 and more are written like 1.5E+20, with
  // up to 18 significant digits. decimals -1 takes the setting CalculatorDecimals.
  std::string FormatResult(TExtended value, int decimals = -1) const;
  // The shortest decimal that reads back as the same value (the tool's --full); scientific
  // from 1E+18 and below 1E-5.
  std::string FormatFull(TExtended value) const;
  static bool IsNear(TExtended tolerance, TExtended centre, TExtended value);
  // The characters of text as a formula; false (reported with code 4) when an element of
  // the text cannot be found, or when the formula is empty.
  static bool TextToFormula(std::string_view text, std::unique_ptr<TOrlimoFormula>& formula);

  TAngleKind AngleKind = TAngleKind::AK_Degree;
  // The separator FormatResult writes; the program sets the system's.
  char DecimalSeparator = '.';

  bool HasResult() const { return ResultReady; }
  TExtended Result() const { return ResultValue; }
  const TOrlimoFormula* LastFormula() const { return Last.get(); }
  const std::string& LastText() const { return LastWritten; }
  const TOrlimoTree* Tree() const { return CurrentTree.get(); }

 private:
  // The operation of element on its operands, in order.
  TExtended Operate(const TOrlimoElement& element, const std::vector<TExtended>& operands) const;
  TExtended ToRadians(TExtended angle) const;
  TExtended FromRadians(TExtended radians) const;

  std::unique_ptr<TOrlimoParser> Parser;
  std::unique_ptr<TOrlimoTree> CurrentTree;
  std::vector<TCalculatorVariable> VariableList;
  bool ResultReady = false;
  TExtended ResultValue = 0;
  std::unique_ptr<TOrlimoFormula> Last;
  std::string LastWritten;
};

// The program-wide engine, created on first use with degrees; the program sets its angle
// kind from the settings and presets pi and e.
TCalculatorEngine& CalculatorEngine();
// Binds pi (191) and e (28) to their exact extended values.
void PresetConstants(TCalculatorEngine& engine);
// The separator results are written with, given the system's: the system's, unless the
// dictionary writes the decimal point (element 58) with another character. Results come
// back through the dictionary's markers (pasted into a document, continued in the
// calculator), and only its own decimal point keeps them the numbers they were.
char ResultDecimalSeparator(char systemSeparator);

}  // namespace orlimo
