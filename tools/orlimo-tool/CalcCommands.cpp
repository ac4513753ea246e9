#include "CalcCommands.h"

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ToolContext.h"
#include "calc/CalculatorEngine.h"
#include "config/OrlimoConfig.h"
#include "errors/ErrorReport.h"
#include "model/ExpressionParser.h"
#include "text/Cp1252.h"

namespace orlimo::tool {
namespace {

constexpr const char* AngleNames[] = {"degree", "radians", "gradient"};
constexpr TOptionSpec CalcOptions[] = {{"--angles", true}, {"--decimals", true}, {"--full", false}};

// Collects what the calculator and the parser report instead of showing it, so the command
// can print the first report as its answer.
class TReportCollector {
 public:
  TReportCollector() {
    SetErrorSink([this](const TErrorDisplay& shown) {
      if (!First) First = shown;
    });
  }
  ~TReportCollector() { SetErrorSink({}); }
  TReportCollector(const TReportCollector&) = delete;
  TReportCollector& operator=(const TReportCollector&) = delete;

  // "error N: MESSAGE". A failure that was not reported (an empty operand, an empty
  // bracket) still tells the user that the formula could not be read.
  std::string Answer() const {
    if (!First) return "error " + std::to_string(ecParserSyntax) + ": " + text::AnsiToUtf8(ErrorText(ecParserSyntax));
    const int code = First->Code != 0 ? First->Code : ecSystem;
    return "error " + std::to_string(code) + ": " + text::AnsiToUtf8(First->Text);
  }

 private:
  std::optional<TErrorDisplay> First;
};

// The command's text as a formula of the loaded dictionary; nullptr when the text cannot be
// written in the code page (answered on stdout like every other failure).
std::unique_ptr<TOrlimoFormula> FormulaOfArgument(const TOptions& options) {
  options.RequirePositionals(1, 1);
  const std::optional<std::string> text = ProgramText(options.Positionals()[0]);
  if (!text) options.Fail("the text holds a character the program's code page lacks");
  std::unique_ptr<TOrlimoFormula> formula;
  if (!TCalculatorEngine::TextToFormula(*text, formula)) return nullptr;
  return formula;
}

std::optional<TAngleKind> AngleOption(const TOptions& options) {
  if (!options.Has("--angles")) return std::nullopt;
  const std::string name = ChoiceOption(options, "--angles", AngleNames);
  for (size_t i = 0; i < std::size(AngleNames); ++i)
    if (name == AngleNames[i]) return static_cast<TAngleKind>(i);
  return std::nullopt;
}

int RunCalc(const TOptions& options, TToolContext& context) {
  const bool full = options.Has("--full");
  if (full && options.Has("--decimals")) options.Fail("--full and --decimals exclude each other");
  const std::optional<int> givenDecimals =
      options.Has("--decimals") ? std::optional(ParseIntOption(options, "--decimals", 0, 30)) : std::nullopt;
  const std::optional<TAngleKind> givenAngles = AngleOption(options);
  options.RequirePositionals(1, 1);
  context.Load();
  const int decimals = givenDecimals.value_or(Settings().CalculatorDecimals);
  const TAngleKind angles = givenAngles.value_or(Settings().CalculatorAngles);

  TReportCollector reports;
  TCalculatorEngine& engine = CalculatorEngine();
  engine.AngleKind = angles;
  PresetConstants(engine);
  std::unique_ptr<TOrlimoFormula> formula = FormulaOfArgument(options);
  if (!formula || !engine.Calculate(formula.get())) {
    context.Out << reports.Answer() << '\n';
    return ExitUnusable;
  }
  const TExtended result = engine.Result();
  context.Out << (full ? engine.FormatFull(result) : engine.FormatResult(result, decimals)) << '\n';
  return ExitFound;
}

// A node as the tree shows it: its operator's name, a number's digits, "null".
std::string NodeLabel(const TOrlimoTreeNode& node) {
  if (!node.Element) return "?";
  return text::AnsiToUtf8(node.Element->Name);
}

void PrintTree(std::ostream& out, const TOrlimoTree& tree) {
  // Depth-first without recursion: deep nesting must not exhaust the stack.
  std::vector<std::pair<int32_t, int>> pending{{tree.Root(), 0}};
  while (!pending.empty()) {
    const auto [index, depth] = pending.back();
    pending.pop_back();
    const TOrlimoTreeNode& node = tree.Node(index);
    out << std::string(static_cast<size_t>(depth) * 2, ' ') << NodeLabel(node) << '\n';
    for (auto child = node.Children.rbegin(); child != node.Children.rend(); ++child)
      pending.emplace_back(*child, depth + 1);
  }
}

int RunTree(const TOptions& options, TToolContext& context) {
  context.Load();
  TReportCollector reports;
  std::unique_ptr<TOrlimoFormula> formula = FormulaOfArgument(options);
  TOrlimoParser parser;
  if (!formula || !parser.Parse(formula.get(), erLog | erShow) || !parser.Tree()) {
    context.Out << reports.Answer() << '\n';
    return ExitUnusable;
  }
  PrintTree(context.Out, *parser.Tree());
  return ExitFound;
}

}  // namespace

const TCommand CalcCommand = {
    "calc",
    "[--angles degree|radians|gradient] [--decimals N | --full] TEXT",
    "calculate TEXT as the calculator does and print the result rounded to N decimals\n"
    "(default: the setting CalculatorDecimals) or with all its digits (--full); angles\n"
    "default to the setting CalculatorAngles. A failure prints \"error N: MESSAGE\", exit 1",
    CalcOptions,
    RunCalc,
};

const TCommand TreeCommand = {
    "tree",
    "TEXT",
    "parse TEXT as the calculator does and print its tree, one node per line, two blanks\n"
    "per level: the operator's name, a number's digits, \"null\" for a missing operand",
    {},
    RunTree,
};

}  // namespace orlimo::tool
