#include "TypeCommand.h"

#include <vector>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "model/OrlimoFormula.h"
#include "model/Typing.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec Options[] = {{"--no-completion", false}, {"--format", true}};

void Apply(TTypist& typist, const TTypedKey& key) {
  using TKind = TTypedKey::TKind;
  // A refused key changes nothing; the window would beep.
  switch (key.Kind) {
    case TKind::Char:
      typist.TypeChar(key.Char);
      break;
    case TKind::Element:
      typist.InsertElement(key.Id);
      break;
    case TKind::LineBreak:
      typist.LineBreak();
      break;
    case TKind::Delete:
      typist.Delete();
      break;
    case TKind::Left:
      typist.Left();
      break;
    case TKind::Right:
      typist.Right();
      break;
  }
}

int Run(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  const TDocumentForm form =
      DocumentFormNamed(ChoiceOption(options, "--format", DocumentFormNames));
  const std::vector<TTypedKey> keys = ParseTypedKeys(options, options.Positionals()[0]);
  context.Load();
  // A new document window's document: one empty line, the caret at its start.
  TOrlimoFormulaList document;
  document.AddLine();
  TTypist typist(document, {}, !options.Has("--no-completion"));
  for (const TTypedKey& key : keys) Apply(typist, key);
  PrintDocument(context.Out, document, form);
  return ExitFound;
}

}  // namespace

const TCommand TypeCommand = {
    "type",
    "[--no-completion] [--format xml|text|ids] TEXT",
    "type TEXT into a new document as keys reach a document window, completing longer\n"
    "markers, and print the document. Escapes: \\n line break, \\\\ backslash, \\{ brace,\n"
    "{id:N} element N (-1 next separator, -2 closing marker, -3/-4 text markers),\n"
    "{del} Delete, {left} {right} the arrow keys",
    Options,
    Run,
};

}  // namespace orlimo::tool
