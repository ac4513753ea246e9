#include "DocumentIo.h"

#include <climits>
#include <ostream>
#include <string>
#include <system_error>

#include "ToolArgs.h"
#include "ToolContext.h"
#include "model/OrlimoFormula.h"
#include "text/Cp1252.h"

namespace orlimo::tool {
namespace {

namespace fs = std::filesystem;

void Complain(const TOptions& options, TToolContext& context, const fs::path& file,
              const char* what) {
  context.Err << "orlimo-tool: " << options.Command() << ": " << Quoted(file.string()) << ' '
              << what << std::endl;
}

}  // namespace

const char* const DocumentFormNames[3] = {"xml", "text", "ids"};

TDocumentForm DocumentFormNamed(const std::string& name) {
  if (name == "text") return TDocumentForm::Text;
  if (name == "ids") return TDocumentForm::Ids;
  return TDocumentForm::Xml;
}

void PrintDocument(std::ostream& out, const TOrlimoFormulaList& document, TDocumentForm form,
                   int blankMode) {
  if (form == TDocumentForm::Xml) {
    out << document.SaveToString();  // already UTF-8
    return;
  }
  for (int i = 0; i < document.Count(); ++i) {
    const TOrlimoFormula& line = *document.Lines(i);
    if (form == TDocumentForm::Text) {
      out << text::AnsiToUtf8(line.GetText(blankMode));
    } else {
      const char* separator = "";
      for (const TOrlimoElement* e : line.Elements()) {
        out << separator << e->Id;
        separator = " ";
      }
    }
    out << '\n';
  }
}

bool LoadDocumentFile(const TOptions& options, TToolContext& context, const fs::path& file,
                      TOrlimoFormulaList& document) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    Complain(options, context, file, "does not exist");
    return false;
  }
  // A device or a pipe could feed the reader without end.
  if (!fs::is_regular_file(status)) {
    Complain(options, context, file, "is not a regular file");
    return false;
  }
  if (!document.LoadFromFile(file)) {
    Complain(options, context, file, "cannot be read");
    return false;
  }
  // Every document, even an empty file, gives at least one line; no line means the root
  // was not one the program reads.
  if (document.Empty()) {
    Complain(options, context, file, "holds no Orlimo document");
    return false;
  }
  return true;
}

const TOrlimoFormula* DocumentLine(const TOptions& options, TToolContext& context,
                                   const TOrlimoFormulaList& document, int line) {
  const TOrlimoFormula* found = document.Lines(line);
  if (!found)
    context.Err << "orlimo-tool: " << options.Command() << ": the document has no line " << line
                << " (lines 0 to " << document.Count() - 1 << ")" << std::endl;
  return found;
}

const TOrlimoFormula* LoadDocumentLine(const TOptions& options, TToolContext& context, TOrlimoFormulaList& document) {
  options.RequirePositionals(1, 1);
  const int line = ParseIntOption(options, "--line", 0, INT_MAX);
  context.Load();
  if (!LoadDocumentFile(options, context, options.Positionals()[0], document)) return nullptr;
  return DocumentLine(options, context, document, line);
}

bool SaveDocumentFile(const TOptions& options, TToolContext& context, const fs::path& file,
                      const TOrlimoFormulaList& document) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(file, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
    Complain(options, context, file, "is not a regular file; nothing was written");
    return false;
  }
  if (!document.SaveToFile(file)) {
    Complain(options, context, file, "could not be written");
    return false;
  }
  return true;
}

}  // namespace orlimo::tool
