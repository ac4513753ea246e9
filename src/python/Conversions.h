#pragma once
// The conversions of documents to MathML, XHTML and LaTeX, and of MathML and XHTML files to
// documents. The Python modules beside the program do the work; this builds the texts that
// call them, runs them on a host and reads the results. The editor and orlimo-tool share it,
// so both run exactly the same texts.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/PythonHost.h"

namespace orlimo {

// The start-up text of the conversion modules: the utilities and the element dictionary.
std::string ConversionStartupText(const std::filesystem::path& dictionary);
// The start-up text of the XHTML import: the "orlimo" logger with its in-memory handler
// (LOG_HANDLER), the DTD resolver, clean_xhtml and the import modules, in the shared namespace.
const std::vector<std::string>& XhtmlStartupLines();

// A path as the inside of a double-quoted Python literal. Every character of the name is kept:
// a quote or a backslash (a name character here) is escaped, never changed.
std::string PythonPathText(const std::filesystem::path& path);

// The lines of a text: CR, LF or CR LF end a line; a last line without an end counts.
std::vector<std::string> SplitTextLines(std::string_view text);

// The XHTML import shows at most this many lines of its log.
inline constexpr std::size_t XhtmlLogLineLimit = 20;

// The statements of an XHTML import into target, wrapping lines at charsPerLine characters.
std::string XhtmlImportText(const std::filesystem::path& dtdDir, const std::filesystem::path& source,
                            int charsPerLine, const std::filesystem::path& target);

class TConversionRunner {
 public:
  TConversionRunner(TPythonHost& host, std::string sender) : Host(host), Sender(std::move(sender)) {}

  bool Usable() const { return !Host.NotInitialized(); }

  // The converted text of the document file; none when the interpreter is unusable or the
  // conversion raised. An empty text means the document held nothing to convert.
  std::optional<std::string> Mathml(const std::filesystem::path& document, bool presentation);
  std::optional<std::string> Xhtml(const std::filesystem::path& document);
  // The whole document as a LaTeX file, or (fragment) the formula or paragraphs alone.
  std::optional<std::string> Latex(const std::filesystem::path& document, bool fragment);

  // Write the document file target; false when the interpreter is unusable or the import raised.
  bool ImportMathml(const std::filesystem::path& source, const std::filesystem::path& target);
  // The import's warnings (the first XhtmlLogLineLimit lines) go to showLog before the log
  // is emptied; it is not called when there were none.
  bool ImportXhtml(const std::filesystem::path& dtdDir, const std::filesystem::path& source, int charsPerLine,
                   const std::filesystem::path& target,
                   const std::function<void(const std::vector<std::string>&)>& showLog);

 private:
  // Runs statements; false when they could not run or raised.
  bool Run(std::string_view code);
  std::optional<std::string> Evaluate(std::string_view module, const std::string& expression);

  TPythonHost& Host;
  std::string Sender;
};

}  // namespace orlimo
