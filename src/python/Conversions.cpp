#include "python/Conversions.h"

namespace orlimo {

namespace {

constexpr const char* LineEnd = "\r\n";

std::string Literal(const std::filesystem::path& path) { return "\"" + PythonPathText(path) + "\""; }

}  // namespace

std::string ConversionStartupText(const std::filesystem::path& dictionary) {
  // The module finds the dictionary whatever the letter case of its name.
  return std::string("from orlimoutilities import *") + LineEnd + "orlimocode.load(" + Literal(dictionary) + ")" +
         LineEnd;
}

const std::vector<std::string>& XhtmlStartupLines() {
  static const std::vector<std::string> lines = {
      "import os",
      "import lxml.etree",
      "import logging",
      "import StringIO",
      "",
      "logger = logging.getLogger(\"orlimo\")",
      "logger.setLevel(logging.INFO)",
      "LOG_HANDLER = logging.StreamHandler(StringIO.StringIO())",
      "LOG_HANDLER.setFormatter(logging.Formatter(\"%(levelname)s: %(message)s\"))",
      "logger.addHandler(LOG_HANDLER)",
      "",
      "class DTDResolver(lxml.etree.Resolver):",
      "    def __init__(self, dtd_path):",
      "        lxml.etree.Resolver.__init__(self)",
      "        self.dtd_path = dtd_path",
      "    def resolve(self, url, id_, context):",
      "        if id_:",
      "            local_dtd = os.path.abspath(os.path.join(self.dtd_path, os.path.basename(url)))",
      "            if os.path.isfile(local_dtd):",
      "                return self.resolve_filename(local_dtd, context)",
      "        return None",
      "",
      "def clean_xhtml(root):",
      "    stack = [root]",
      "    while stack:",
      "        e = stack.pop(0)",
      "        if not isinstance(e.tag, str):",
      "            continue",
      "        if e.tag.startswith(\"{\"):",
      "            e.tag = e.tag.split(\"}\")[1]",
      "        stack.extend(e[:])",
      "",
      "import orlimo_",
      "import parser_",
  };
  return lines;
}

std::string PythonPathText(const std::filesystem::path& path) {
  // On this system "\" is a character of a name like any other: it stays, escaped.
  return TPythonHost::QuotePythonString(path.generic_string());
}

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string XhtmlImportText(const std::filesystem::path& dtdDir, const std::filesystem::path& source,
                            int charsPerLine, const std::filesystem::path& target) {
  std::string dtd = PythonPathText(dtdDir);
  if (!dtd.empty() && dtd.back() != '/') dtd += '/';
  const std::vector<std::string> lines = {
      "import lxml.html",
      "xhtml_parser = lxml.html.XHTMLParser(load_dtd=True, no_network=False)",
      "xhtml_parser.resolvers.add(DTDResolver(\"" + dtd + "\"))",
      "root = lxml.etree.parse(" + Literal(source) + ", xhtml_parser).getroot()",
      "clean_xhtml(root)",
      "xhtml_parser = parser_.XHTML_Parser()",
      "elements_block = xhtml_parser.parse(root.find(\"body\"))",
      "elements_block.reorganize()",
      "elements_block.wrap(" + std::to_string(charsPerLine) + ")",
      "document = orlimo_.Document(elements_block)",
      "document.collapse()",
      "orlimo_.write(document, " + Literal(target) + ")",
  };
  std::string text;
  for (const std::string& line : lines) text += line + LineEnd;
  return text;
}

bool TConversionRunner::Run(std::string_view code) {
  try {
    return Host.ExecCode(Sender, code) && !Host.LastCallFailed();
  } catch (const EPythonError&) {  // no handler installed: the failure is the answer
    return false;
  }
}

std::optional<std::string> TConversionRunner::Evaluate(std::string_view module, const std::string& expression) {
  if (!Usable()) return std::nullopt;
  try {
    // A failed import shows in the evaluation that follows.
    Host.ExecCode(Sender, "import " + std::string(module));
    const std::optional<TPythonObject> result = Host.EvalCode(Sender, expression + LineEnd);
    if (!result || Host.LastCallFailed()) return std::nullopt;
    return result->AsText();
  } catch (const EPythonError&) {
    return std::nullopt;
  }
}

std::optional<std::string> TConversionRunner::Mathml(const std::filesystem::path& document, bool presentation) {
  return Evaluate("orlimo2mathml",
                  "orlimo2mathml.createMml(" + Literal(document) + (presentation ? ", True)" : ", False)"));
}

std::optional<std::string> TConversionRunner::Xhtml(const std::filesystem::path& document) {
  return Evaluate("orlimo2mathml", "orlimo2mathml.createXhtml(" + Literal(document) + ")");
}

std::optional<std::string> TConversionRunner::Latex(const std::filesystem::path& document, bool fragment) {
  return Evaluate("orlimo2latex",
                  std::string(fragment ? "orlimo2latex.latexOf(" : "orlimo2latex.createLatex(") + Literal(document) + ")");
}

bool TConversionRunner::ImportMathml(const std::filesystem::path& source, const std::filesystem::path& target) {
  if (!Usable()) return false;
  return Run(std::string("import mathml2orlimo") + LineEnd + "mathml2orlimo.createOrlimo_File(" + Literal(source) +
             ", " + Literal(target) + ")" + LineEnd);
}

bool TConversionRunner::ImportXhtml(const std::filesystem::path& dtdDir, const std::filesystem::path& source,
                                    int charsPerLine, const std::filesystem::path& target,
                                    const std::function<void(const std::vector<std::string>&)>& showLog) {
  if (!Usable()) return false;
  if (!Run(XhtmlImportText(dtdDir, source, charsPerLine, target))) return false;
  std::vector<std::string> log;
  try {
    const std::optional<TPythonObject> text = Host.EvalCode(Sender, "LOG_HANDLER.stream.getvalue()");
    if (!text || Host.LastCallFailed()) return false;
    log = SplitTextLines(text->AsText());
  } catch (const EPythonError&) {
    return false;
  }
  if (!log.empty()) {
    if (log.size() > XhtmlLogLineLimit) log.resize(XhtmlLogLineLimit);
    if (showLog) showLog(log);
  }
  return Run(std::string("stream = LOG_HANDLER.stream") + LineEnd + "stream.seek(0)" + LineEnd + "stream.truncate(0)" +
             LineEnd);
}

}  // namespace orlimo
