#include "TypeCommand.h"

#include <vector>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "config/OrlimoConfig.h"
#include "edit/EditKeys.h"
#include "edit/EditSession.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec Options[] = {{"--no-completion", false}, {"--format", true}};

int Run(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  const TDocumentForm form = DocumentFormNamed(ChoiceOption(options, "--format", DocumentFormNames));
  const std::vector<TEditKey> keys = ParseTypedKeys(options, options.Positionals()[0]);
  context.Load();
  // A new document window: one empty line, the caret at its start, the settings' rules.
  TEditSession session;
  session.Rules.AutomaticCompletion = Settings().AutomaticCompletion && !options.Has("--no-completion");
  session.Rules.InsertAll = Settings().InsertAll;
  // A refused key changes nothing; the window would beep.
  for (const TEditKey& key : keys) ApplyEditKey(session, key);
  PrintDocument(context.Out, session.Document(), form);
  return ExitFound;
}

}  // namespace

const TCommand TypeCommand = {
    "type",
    "[--no-completion] [--format xml|text|ids] TEXT",
    "type TEXT into a new document with the keys of a document window (longer markers\n"
    "completed, text sections paired, the settings' InsertAll and AutomaticCompletion),\n"
    "and print the document. Escapes: \\n Enter, \\\\ backslash, \\{ brace, {id:N} element N\n"
    "(-1 next separator, -2 closing marker, -3/-4 text markers), {del} Delete, {bs}\n"
    "Backspace, {left} {right} {up} {down} {home} {end} the caret keys, {shift-left}\n"
    "{shift-right} extend the selection, {undo} {redo}",
    Options,
    Run,
};

}  // namespace orlimo::tool
