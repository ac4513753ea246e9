#include "ConversionCommands.h"

#include <algorithm>
#include <cctype>
#include <ostream>
#include <system_error>

#include "ToolContext.h"
#include "config/OrlimoConfig.h"
#include "platform/ProgramPaths.h"
#include "python/Conversions.h"

namespace orlimo::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* Sender = "orlimo-tool";

// The interpreter of the program folder with the conversion modules and the XHTML import
// started, as the editor starts them. Says on stderr what is missing.
bool StartConversions(const TOptions& options, TToolContext& context, TPythonHost& host) {
  const std::string command = options.Command();
  host.SetOnPythonError([&context, command](std::string_view, const TPythonError& error) {
    context.Err << "orlimo-tool: " << command << ": " << (error.TypeName.empty() ? "" : error.TypeName + ": ")
                << error.Message << std::endl;
  });
  host.LoadInterpreter(ProgramFile("Python\\Dll\\python.marker"));
  const auto fail = [&](const std::string& what) {
    context.Err << "orlimo-tool: " << command << ": " << what << " in " << ProgramDir().string() << std::endl;
    return false;
  };
  if (host.NotInitialized()) return fail("no usable Python (Python/Dll, Python/Lib)");
  if (!host.AddSearchPaths({ProgramFile("MathMl\\"), ProgramFile("MathMl\\orlimoutilities\\"),
                            ProgramFile("MathMl\\utilities\\"), ProgramFile("XHTML\\")}))
    return fail("no conversion modules (MathMl, XHTML)");
  if (!host.ExecCode(Sender, ConversionStartupText(ProgramDir() / "orlimocode.xml")) || host.LastCallFailed())
    return fail("the conversion modules did not start");
  std::string prelude;
  for (const std::string& line : XhtmlStartupLines()) prelude += line + "\r\n";
  if (!host.ExecCode(Sender, prelude) || host.LastCallFailed()) return fail("the XHTML import did not start");
  return true;
}

bool ReadableFile(const TOptions& options, TToolContext& context, const fs::path& file) {
  std::error_code error;
  if (fs::is_regular_file(file, error)) return true;
  context.Err << "orlimo-tool: " << options.Command() << ": " << Quoted(file.string()) << " is not a readable file"
              << std::endl;
  return false;
}

// A conversion of the document FILE to a text on stdout; nothing converted: exit 1.
int RunExport(const TOptions& options, TToolContext& context,
              std::optional<std::string> (*convert)(TConversionRunner&, const fs::path&, bool), bool flag) {
  options.RequirePositionals(1, 1);
  const fs::path file = fs::absolute(options.Positionals().front());
  if (!ReadableFile(options, context, file)) return ExitUnusable;
  TPythonHost host;
  if (!StartConversions(options, context, host)) return ExitFailure;
  TConversionRunner runner(host, Sender);
  const std::optional<std::string> text = convert(runner, file, flag);
  if (!text) {
    context.Err << "orlimo-tool: " << options.Command() << ": the conversion failed" << std::endl;
    return ExitFailure;
  }
  if (text->empty()) return ExitNothing;
  context.Out << *text;
  if (text->back() != '\n') context.Out << '\n';
  return ExitFound;
}

constexpr TOptionSpec MathmlOptions[] = {{"--content", false}};

int RunMathml(const TOptions& options, TToolContext& context) {
  return RunExport(
      options, context,
      [](TConversionRunner& runner, const fs::path& file, bool presentation) { return runner.Mathml(file, presentation); },
      !options.Has("--content"));
}

int RunXhtml(const TOptions& options, TToolContext& context) {
  return RunExport(
      options, context, [](TConversionRunner& runner, const fs::path& file, bool) { return runner.Xhtml(file); }, false);
}

int RunLatex(const TOptions& options, TToolContext& context) {
  return RunExport(
      options, context, [](TConversionRunner& runner, const fs::path& file, bool) { return runner.Latex(file, false); },
      false);
}

constexpr TOptionSpec ImportOptions[] = {{"--width", true}};

std::string LowerExtension(const fs::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

int RunImport(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(2, 2);
  const std::optional<int> width =
      options.Has("--width") ? std::optional(ParseIntOption(options, "--width", 20, 150)) : std::nullopt;
  const fs::path source = fs::absolute(options.Positionals()[0]);
  const fs::path target = fs::absolute(options.Positionals()[1]);
  const std::string extension = LowerExtension(source);
  const bool mathml = extension == ".mml";
  if (!mathml && extension != ".xhtml" && extension != ".html" && extension != ".htm")
    options.Fail("the format follows the extension of SOURCE: .mml, .xhtml or .html, not " + Quoted(extension));
  if (!ReadableFile(options, context, source)) return ExitUnusable;
  context.Load();  // the settings give the default width
  TPythonHost host;
  if (!StartConversions(options, context, host)) return ExitFailure;
  TConversionRunner runner(host, Sender);
  // Written beside the target and moved over it when complete: a failed import leaves no
  // half-written document.
  const fs::path partial = target.string() + ".part";
  std::error_code error;
  fs::remove(partial, error);
  const bool done =
      mathml ? runner.ImportMathml(source, partial)
             : runner.ImportXhtml(ProgramFile("XHTML\\dtd\\mathml2\\"), source,
                                  width.value_or(Settings().ImportXHTMLCharsNumber), partial,
                                  [&context](const std::vector<std::string>& log) {
                                    for (const std::string& line : log) context.Err << line << '\n';
                                  });
  if (!done || !fs::is_regular_file(partial, error)) {
    fs::remove(partial, error);
    context.Err << "orlimo-tool: import: the " << (mathml ? "MathML" : "XHTML") << " conversion failed" << std::endl;
    return ExitUnusable;
  }
  fs::rename(partial, target, error);
  if (error) {
    fs::remove(partial, error);
    context.Err << "orlimo-tool: import: cannot write " << Quoted(target.string()) << std::endl;
    return ExitFailure;
  }
  return ExitFound;
}

}  // namespace

const TCommand MathmlCommand = {
    "mathml",
    "[--content] FILE",
    "print the MathML of the document FILE (UTF-8): one math element per expression,\n"
    "presentation MathML unless --content asks for content MathML. Exit status 1 when the\n"
    "document holds no mathematics",
    MathmlOptions,
    RunMathml,
};

const TCommand XhtmlCommand = {
    "xhtml",
    "FILE",
    "print the document FILE as an XHTML page: its text as paragraphs and titles, its\n"
    "mathematics as MathML",
    {},
    RunXhtml,
};

const TCommand LatexCommand = {
    "latex",
    "FILE",
    "print the document FILE as a LaTeX document: its text as paragraphs and sections, its\n"
    "mathematics in math mode",
    {},
    RunLatex,
};

const TCommand ImportCommand = {
    "import",
    "[--width N] SOURCE OUT",
    "write the MathML (.mml) or XHTML (.xhtml, .html) file SOURCE as the document OUT; the\n"
    "text of an XHTML page is wrapped at N characters a line (20 to 150; by default the\n"
    "setting ImportXHTMLCharsNumber). The import's warnings go to stderr. Exit status 1 when\n"
    "SOURCE could not be converted (OUT is then not written)",
    ImportOptions,
    RunImport,
};

}  // namespace orlimo::tool
