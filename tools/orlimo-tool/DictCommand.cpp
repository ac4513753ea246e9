#include "DictCommand.h"

#include <ostream>

#include "ElementJson.h"
#include "ToolContext.h"
#include "model/ElementDictionary.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec Options[] = {
    {"--id", true},    {"--marker", true}, {"--name", true},   {"--all", false},
    {"--index", false}, {"--writing", false}, {"--groups", false},
};
constexpr const char* Selectors[] = {"--id",    "--marker",  "--name",  "--all",
                                     "--index", "--writing", "--groups"};

int Result(int written) { return written > 0 ? ExitFound : ExitNothing; }

int ListFormula(std::ostream& out, const TOrlimoFormula& list) {
  for (const TOrlimoElement* e : list.Elements()) WriteElementJson(out, *e);
  return Result(list.Count());
}

int Run(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(0, 0);
  const std::string selector = options.ExactlyOne(Selectors);
  // Everything the command line can get wrong is checked before any file is read.
  int32_t id = 0;
  std::optional<std::string> text;
  if (selector == "--id") id = ParseIdOption(options, selector);
  if (selector == "--marker" || selector == "--name") text = ProgramText(options.Value(selector));

  context.Load();
  std::ostream& out = context.Out;

  if (selector == "--id") {
    const int index = ElementDictionary.IndexOfId(id);
    if (index < 0) return ExitNothing;
    WriteElementJson(out, *ElementDictionary[index]);
    return ExitFound;
  }
  if (selector == "--marker") {
    const int index = text ? MarkerIndex.IndexOfMarker(*text, true) : -1;
    if (index < 0) return ExitNothing;
    WriteElementJson(out, *MarkerIndex[index]);
    return ExitFound;
  }
  if (selector == "--name") {
    int written = 0;
    if (text)
      for (const TOrlimoElement* e : ElementDictionary.Elements())
        if (e->Name == *text || e->DisplayName == *text) {
          WriteElementJson(out, *e);
          ++written;
        }
    return Result(written);
  }
  if (selector == "--all") return ListFormula(out, ElementDictionary);
  if (selector == "--index") return ListFormula(out, MarkerIndex);
  if (selector == "--writing") {
    for (const TR_OrlimoWritingElements& item : WritingElements)
      WriteElementJson(out, *item.Element);
    return Result(static_cast<int>(WritingElements.size()));
  }
  for (int i = 0; i < ElementGroups.Count(); ++i) WriteGroupJson(out, ElementGroups.Item(i));
  return Result(ElementGroups.Count());
}

}  // namespace

const TCommand DictCommand = {
    "dict",
    "--id N | --marker TEXT | --name NAME | --all | --index | --writing | --groups",
    "look entries up by id (decimal or 0x hex), marker or name, or list the dictionary,\n"
    "the marker index, the longer markers (longest first) or the groups",
    Options,
    Run,
};

}  // namespace orlimo::tool
