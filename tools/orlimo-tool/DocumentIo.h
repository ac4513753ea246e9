#pragma once
// Documents in and out of the tool's commands: reading a document file, writing one, and
// printing a document in one of the tool's forms.
#include <filesystem>
#include <iosfwd>
#include <string>

namespace orlimo {
class TOrlimoFormula;
class TOrlimoFormulaList;
}

namespace orlimo::tool {

class TOptions;
class TToolContext;

// The forms a document is printed in, and their names for --format (the default first).
enum class TDocumentForm { Xml, Text, Ids };
extern const char* const DocumentFormNames[3];
TDocumentForm DocumentFormNamed(const std::string& name);

// xml: the document format as saved; text: each line's GetText(blankMode); ids: each line's
// element ids in decimal, separated by blanks. Text and ids give one output line per
// document line.
void PrintDocument(std::ostream& out, const TOrlimoFormulaList& document, TDocumentForm form,
                   int blankMode = 0);

// Loads a document file into an empty document. On failure says why on stderr (after the
// command's name) and returns false: the file cannot be read, is not a regular file, or
// holds no document.
bool LoadDocumentFile(const TOptions& options, TToolContext& context,
                      const std::filesystem::path& file, TOrlimoFormulaList& document);

// The line of a loaded document; for a line it lacks says so on stderr (after the command's
// name) and returns nullptr.
const TOrlimoFormula* DocumentLine(const TOptions& options, TToolContext& context,
                                   const TOrlimoFormulaList& document, int line);

// The common start of a command on one line of a document file: the one file argument and
// the required --line N, the dictionary, the file loaded into `document`, and its line N.
// nullptr, with the reason on stderr, when the file or the line cannot be used.
const TOrlimoFormula* LoadDocumentLine(const TOptions& options, TToolContext& context, TOrlimoFormulaList& document);

// Saves the document; on failure says why on stderr and returns false. Only a regular file
// or a new one is written: a link or a device is refused, so the tool writes nothing but
// the file it was given.
bool SaveDocumentFile(const TOptions& options, TToolContext& context,
                      const std::filesystem::path& file, const TOrlimoFormulaList& document);

}  // namespace orlimo::tool
