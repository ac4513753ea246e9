/*
 * Implements the speech command. The document is wrapped as the single control of a
 * TDocumentSpeechForm and registered in TSpeechControls as the document editor. TSpeechText then
 * produces the line or character speech a screen reader would get from a document window. For as
 * long as the command runs, TSpeechLevelScope installs settings with the requested speech level
 * and then puts the previous settings back. Each spoken text is converted to UTF-8 and printed on
 * its own line.
 */
#include "SpeechCommand.h"

#include <climits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "DocumentIo.h"
#include "ToolContext.h"
#include "config/OrlimoConfig.h"
#include "model/OrlimoFormula.h"
#include "speech/SpeechText.h"
#include "text/Cp1252.h"

namespace orlimo::tool {
namespace {

constexpr TOptionSpec SpeechOptions[] = {{"--brief", false}, {"--line", true}, {"--column", true}};

// The document as the one control of a window with its caret at the start, so the tool reads
// through the same speech texts a screen reader gets from a document window.
class TDocumentSpeechForm : public TSpeechForm {
 public:
  // Every method that looks at a control compares it against this handle with IsOwnControl, and
  // gives nothing for any other handle.
  static constexpr TWindowHandle Handle = 1;

  explicit TDocumentSpeechForm(const TOrlimoFormulaList& document) : Document(document) {}

  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override { return GetFormulaAt(control, 0, 0); }
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override {
    if (!IsOwnControl(control, Handle)) return std::nullopt;
    return FormulaAtColumn(Document, position, column);
  }
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override {
    return IsOwnControl(control, Handle) ? CopyOfLines(Document) : nullptr;
  }
  // The tool has no selection and no typing, so there is no selected formula and both echoes are
  // empty.
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle) override { return nullptr; }
  std::string TakeInsertedEcho(TWindowHandle) override { return {}; }
  std::string TakeDeletedEcho(TWindowHandle) override { return {}; }

 private:
  // A reference: the document must outlive the form. In RunSpeech both are locals, and the
  // document is declared first.
  const TOrlimoFormulaList& Document;
};

// The program's settings read again, with the speech level the command asks for, in force
// while it lives.
class TSpeechLevelScope {
 public:
  // Previous is taken before the new settings are installed. Changed is the settings file read
  // again, with only SpeechLevel changed.
  explicit TSpeechLevelScope(int level) : Previous(&Settings()), Changed(SettingsFile()) {
    Changed.SpeechLevel = level;
    InstallSettings(&Changed);
  }
  // Changed stays installed only while this object lives, because it is a member and is destroyed
  // after the previous settings are put back.
  ~TSpeechLevelScope() { InstallSettings(Previous); }
  TSpeechLevelScope(const TSpeechLevelScope&) = delete;
  TSpeechLevelScope& operator=(const TSpeechLevelScope&) = delete;

 private:
  const TOrlimoConfig* Previous;
  TOrlimoConfig Changed;
};

int RunSpeech(const TOptions& options, TToolContext& context) {
  options.RequirePositionals(1, 1);
  // Checked before parsing the numbers, so --column alone is a usage error.
  if (options.Has("--column") && !options.Has("--line")) options.Fail("--column needs --line");
  std::optional<int> lineNo;
  std::optional<int> column;
  if (options.Has("--line")) lineNo = ParseIntOption(options, "--line", 0, INT_MAX);
  if (options.Has("--column")) column = ParseIntOption(options, "--column", 0, INT_MAX);
  context.Load();
  TOrlimoFormulaList document;
  if (!LoadDocumentFile(options, context, options.Positionals()[0], document)) return ExitUnusable;
  // Checks the requested line before any speech; DocumentLine reports a missing line on stderr.
  if (lineNo && !DocumentLine(options, context, document, *lineNo)) return ExitUnusable;

  // Without --brief the full texts, whatever the settings file says, so the output depends
  // on the option alone.
  const TSpeechLevelScope level(options.Has("--brief") ? 1 : 0);
  TDocumentSpeechForm form(document);
  TSpeechControls controls;
  // The factory captures form by reference. controls and speech are declared after form, so they
  // are destroyed before it.
  controls.Install(TSpeechControlKind::DocumentEditor, [&form]() -> std::optional<TSpeechControl> {
    return TSpeechControl{TDocumentSpeechForm::Handle, {&form, nullptr}, true};
  });
  const TSpeechText speech(controls);
  const auto say = [&](const std::string& text) { context.Out << text::AnsiToUtf8(text) << '\n'; };
  // --column requires --line (checked above), so lineNo holds a value in this branch.
  if (column)
    say(speech.CharSpeech(TDocumentSpeechForm::Handle, TTextPos{*lineNo, *column}));
  else if (lineNo)
    say(speech.LineSpeech(TDocumentSpeechForm::Handle, TTextPos{*lineNo, 0}));
  else
    for (int i = 0; i < document.Count(); ++i) say(speech.LineSpeech(TDocumentSpeechForm::Handle, TTextPos{i, 0}));
  // Flushed so all output is written before the exit status is returned.
  context.Out.flush();
  // Once the file and line were usable, the status is always 0.
  return ExitFound;
}

}  // namespace

const TCommand SpeechCommand = {
    "speech",
    "[--brief] [--line N [--column C]] FILE",
    "print what the program says for each line of a document, one per output line; with\n"
    "--line the words for line N (from 0), with --column too the element at column C;\n"
    "--brief uses the brief speech texts",
    SpeechOptions,
    RunSpeech,
};

}  // namespace orlimo::tool
