#include "DocumentCommands.h"

#include <climits>
#include <ostream>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "model/Expressions.h"
#include "model/OrlimoFormula.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec TextOptions[] = {{"--blank-mode", true}};
constexpr TOptionSpec ExpressionsOptions[] = {{"--line", true}};

int RunText(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  const int blankMode =
      options.Has("--blank-mode") ? ParseIntOption(options, "--blank-mode", 0, 2) : 0;
  context.Load();
  TOrlimoFormulaList document;
  if (!LoadDocumentFile(options, context, options.Positionals()[0], document)) return ExitUnusable;
  PrintDocument(context.Out, document, TDocumentForm::Text, blankMode);
  return ExitFound;
}

int RunIds(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  context.Load();
  TOrlimoFormulaList document;
  if (!LoadDocumentFile(options, context, options.Positionals()[0], document)) return ExitUnusable;
  PrintDocument(context.Out, document, TDocumentForm::Ids);
  return ExitFound;
}

int RunExpressions(const TOptions& options, TToolContext& context) {
  TOrlimoFormulaList document;
  const TOrlimoFormula* line = LoadDocumentLine(options, context, document);
  if (!line) return ExitUnusable;
  const TExpressionSplit split = SplitIntoExpressions(*line, 0);
  PrintDocument(context.Out, *split.Expressions, TDocumentForm::Text);
  return ExitFound;
}

int RunRoundtrip(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(2, 2);
  context.Load();
  TOrlimoFormulaList document;
  if (!LoadDocumentFile(options, context, options.Positionals()[0], document)) return ExitUnusable;
  return SaveDocumentFile(options, context, options.Positionals()[1], document) ? ExitFound
                                                                                : ExitUnusable;
}

}  // namespace

const TCommand TextCommand = {
    "text",
    "[--blank-mode N] FILE",
    "print each line of a document as written; blank mode 1 hides the text-section\n"
    "markers, 2 whole text sections",
    TextOptions,
    RunText,
};

const TCommand IdsCommand = {
    "ids",
    "FILE",
    "print the element ids of each line of a document, in decimal, separated by blanks",
    {},
    RunIds,
};

const TCommand ExpressionsCommand = {
    "expressions",
    "--line N FILE",
    "print the expressions of line N (from 0) of a document, one per line, as written",
    ExpressionsOptions,
    RunExpressions,
};

const TCommand RoundtripCommand = {
    "roundtrip",
    "IN OUT",
    "load the document IN and save it as OUT (replaced whole, never half-written)",
    {},
    RunRoundtrip,
};

}  // namespace orlimo::tool
