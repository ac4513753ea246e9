#include "TypeCommand.h"

#include <algorithm>
#include <string>
#include <vector>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "model/Completion.h"
#include "model/OrlimoFormula.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec Options[] = {{"--no-completion", false}, {"--format", true}};

// A document and its caret, edited key by key the way a document window applies them.
class TTypist {
 public:
  explicit TTypist(bool completion) : Completion(completion) { Document.AddLine(); }

  void Apply(const TTypedKey& key) {
    using TKind = TTypedKey::TKind;
    switch (key.Kind) {
      case TKind::Char: Insert(std::string(1, key.Char), 0); break;
      case TKind::Element: Insert({}, key.Id); break;
      case TKind::LineBreak:
        Document.SplitLine(Line, Column);
        ++Line;
        Column = 0;
        break;
      case TKind::Delete: Document.DeleteAt(Line, Column); break;
      case TKind::Left: Left(); break;
      case TKind::Right: Right(); break;
    }
  }

  const TOrlimoFormulaList& Result() const { return Document; }

 private:
  void Insert(const std::string& typed, int32_t id) {
    // Refused (nothing fits here): the window beeps and the caret stays.
    if (Document.InsertAt(Line, Column, typed, id).empty()) return;
    TOrlimoFormula& line = *Document.Lines(Line);
    if (Completion && !typed.empty() && MayComplete(Document.ElementAt(Line, Column))) {
      int index = line.IndexAtPos(Column);
      CompleteAt(line, index);
    }
    // After the marker now at the caret's old column: past a completed marker, and after an
    // opening marker, so that its first argument is typed next.
    const int index = line.IndexAtPos(Column);
    if (const TOrlimoElement* e = line.GetElement(index))
      Column = line.PosOfIndex(index) + static_cast<int>(e->Marker.size());
  }

  // What the window completes at: a character typed in mathematics, except the braces.
  static bool MayComplete(const TOrlimoElement* e) {
    return e && !IsTextChar(e) && !IsTextSectionMarker(e) && e->Marker != "{" && e->Marker != "}";
  }

  void Left() {
    const TOrlimoFormula* line = Document.Lines(Line);
    if (!line) return;
    const int column = std::min(Column, line->TextLength());
    if (column > 0) {
      Column = line->PosOfIndex(line->IndexAtPos(column - 1));
    } else if (Line > 0) {
      --Line;
      Column = Document.Lines(Line)->TextLength();
    }
  }

  void Right() {
    const TOrlimoFormula* line = Document.Lines(Line);
    if (!line) return;
    const int index = line->IndexAtPos(Column);
    if (const TOrlimoElement* e = line->GetElement(index)) {
      Column = line->PosOfIndex(index) + static_cast<int>(e->Marker.size());
    } else if (Line + 1 < Document.Count()) {
      ++Line;
      Column = 0;
    }
  }

  TOrlimoFormulaList Document;
  bool Completion;
  int Line = 0;
  int Column = 0;
};

int Run(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  const TDocumentForm form = DocumentFormNamed(ChoiceOption(options, "--format", DocumentFormNames));
  const std::vector<TTypedKey> keys = ParseTypedKeys(options, options.Positionals()[0]);
  context.Load();
  TTypist typist(!options.Has("--no-completion"));
  for (const TTypedKey& key : keys) typist.Apply(key);
  PrintDocument(context.Out, typist.Result(), form);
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
