/*
 * Implements the find command. Run checks the options, calls context.Load(), and only then types
 * PATTERN and TEXT into edit sessions and loads FILE. Without --replace, AllMatches walks the
 * loaded document and each match is printed as LINE:COLUMN. With --replace, the document is
 * assigned to a TEditSession, the first match or every match is replaced there, and the session's
 * document is printed as text. FILE is never written. Exit status is 0 when anything matched or
 * was replaced, 1 otherwise.
 */
#include "FindCommand.h"

#include <memory>
#include <ostream>
#include <vector>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "edit/EditKeys.h"
#include "edit/EditSession.h"
#include "edit/Search.h"
#include "model/OrlimoFormula.h"

namespace orlimo::tool {
namespace {

// --kind and --replace take the next word as their value, and --all is a flag. ParseOptions
// rejects any other option for this command.
constexpr TOptionSpec Options[] = {{"--kind", true}, {"--replace", true}, {"--all", false}};
// ChoiceOption returns the first entry when --kind is absent, so "both" is the default.
constexpr const char* KindNames[] = {"both", "math", "text"};

// An expression typed into a search window's edit: one line, characters as mathematics (or
// as text characters), longer markers completed.
std::unique_ptr<TOrlimoFormula> TypedExpression(const TOptions& options, const std::string& typed, bool text,
                                                const char* what) {
  // The text flag makes the session type characters as text characters rather than as mathematics.
  TEditSession edit(text ? TLineMode::TextLine : TLineMode::MathLine);
  for (const TEditKey& key : ParseTypedKeys(options, typed)) {
    // Fail throws EUsage, so a line break ends the command with exit status 2 instead of splitting
    // the expression.
    if (key.Kind == TEditKey::TKind::LineBreak) options.Fail(std::string(what) + " is one line: no line breaks");
    ApplyEditKey(edit, key);
  }
  auto formula = std::make_unique<TOrlimoFormula>();
  formula->CopyFrom(*edit.Document().Lines(0), 0, TCopyMode::Copy);
  return formula;
}

// Every match from the start down, each search going on after the match before.
std::vector<TSearchMatch> AllMatches(const TOrlimoFormulaList& document, const TOrlimoFormula& pattern,
                                     TSearchKind kind) {
  std::vector<TSearchMatch> matches;
  TSearchMatch from{0, 0, 0};
  while (const std::optional<TSearchMatch> match = FindMatch(document, pattern, {kind, false, false}, from.Line, from.Index)) {
    matches.push_back(*match);
    // The next search resumes just after the match's last element, so matches never overlap. For
    // example, with elements aaa and pattern aa there is one match, at index 0, and none at index
    // 1.
    from = {match->Line, match->Index + match->Count, 0};
  }
  return matches;
}

// The first match from the start replaced, as the search window's replace does it.
bool ReplaceFirst(TEditSession& session, const TOrlimoFormula& pattern, const TOrlimoFormula& replacement,
                  TSearchKind kind) {
  // FindNext from position 0,0 selects the first match in the session, and the delete or replace
  // below acts on that selection.
  if (!FindNext(session, pattern, {kind, false, false}, nullptr, TTextPos{0, 0}).Done) return false;
  // An empty replacement deletes the selected match instead of replacing it with nothing.
  if (replacement.Empty()) return session.DeleteSelectedRange(umRecord).Done;
  return session.ReplaceSelection(replacement, false).Done;
}

int Run(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(2, 2);
  const std::string kindName = ChoiceOption(options, "--kind", KindNames);
  // ChoiceOption only lets both, math or text through, so every name other than math and text here
  // is both.
  const TSearchKind kind = kindName == "math" ? TSearchKind::Math
                           : kindName == "text" ? TSearchKind::Text
                                                : TSearchKind::MathText;
  const bool replacing = options.Has("--replace");
  // Checked before anything is loaded, so this misuse fails with status 2 without reading the
  // dictionary or FILE.
  if (options.Has("--all") && !replacing) options.Fail("--all needs --replace");
  context.Load();
  const bool text = kind == TSearchKind::Text;
  const std::unique_ptr<TOrlimoFormula> pattern = TypedExpression(options, options.Positionals()[0], text, "PATTERN");
  if (pattern->Empty()) options.Fail("PATTERN is empty");
  const std::unique_ptr<TOrlimoFormula> replacement =
      replacing ? TypedExpression(options, options.Value("--replace"), text, "TEXT") : nullptr;

  TOrlimoFormulaList document;
  if (!LoadDocumentFile(options, context, options.Positionals()[1], document)) return ExitUnusable;
  if (!replacing) {
    const std::vector<TSearchMatch> matches = AllMatches(document, *pattern, kind);
    for (const TSearchMatch& match : matches)
      context.Out << match.Line << ':' << document.Lines(match.Line)->PosOfIndex(match.Index) << '\n';
    return matches.empty() ? ExitNothing : ExitFound;
  }

  TEditSession session;
  // From here on, replacements act on the session, and the output is read from session.Document().
  session.Assign(document);
  int replaced = 0;
  if (options.Has("--all"))
    ReplaceAll(session, *pattern, *replacement, kind, &replaced);
  else
    replaced = ReplaceFirst(session, *pattern, *replacement, kind) ? 1 : 0;
  // Printed as the text command prints it, with blank mode 0.
  PrintDocument(context.Out, session.Document(), TDocumentForm::Text);
  return replaced > 0 ? ExitFound : ExitNothing;
}

}  // namespace

const TCommand FindCommand = {
    "find",
    "[--kind math|text|both] [--replace TEXT] [--all] PATTERN FILE",
    "search the document FILE for PATTERN by whole elements, from line 0 down without\n"
    "wrapping, and print each match as LINE:COLUMN (from 0, the column of its first\n"
    "element). --kind math compares mathematical elements, text text characters, both\n"
    "(the default) the written markers of whole elements of either. PATTERN and TEXT are\n"
    "typed as the type command types them (with --kind text as text characters). With\n"
    "--replace the first match (every match with --all) becomes TEXT, an empty TEXT\n"
    "deletes it, and the resulting document is printed as the text command prints it;\n"
    "FILE is never written. Exit status 1 when nothing matched",
    Options,
    Run,
};

}  // namespace orlimo::tool
