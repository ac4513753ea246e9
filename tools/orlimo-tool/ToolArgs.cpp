/*
 * Handles the tool's command line. RunTool reads global options up to the first word without a
 * dash, takes that word as the command name, and looks it up in the command table. ParseOptions
 * then checks the remaining words against that command's option specs and builds a TOptions. Only
 * then is the program folder checked, the TToolContext built and the command run. Usage errors
 * thrown anywhere as EUsage are caught in RunTool and give status 2, and any other std::exception
 * gives status 3. The typed-text helpers convert UTF-8 to Windows-1252 and name the first
 * character that does not convert.
 */
#include "ToolArgs.h"

#include <exception>
#include <ostream>
#include <system_error>

#include "Json.h"
#include "ToolContext.h"
#include "text/Cp1252.h"
#include "text/Strings.h"

namespace orlimo::tool {
namespace {

constexpr const char* ToolName = "orlimo-tool";

// A command's summary, each of its lines indented.
void PrintSummary(std::ostream& out, const TCommand& command, const char* indent) {
  // The indent is written before the first line and after each embedded line break. With indent "
  // ", the summary "a\nb" prints as "  a", then "  b".
  out << indent;
  for (const char* c = command.Summary; *c; ++c) {
    out << *c;
    if (*c == '\n') out << indent;
  }
  out << '\n';
}

void PrintUsage(std::ostream& out, std::span<const TCommand> commands) {
  out << "usage: " << ToolName << " [--program-dir DIR] [--lang L] [--code C] COMMAND [OPTIONS]\n"
      << "\n"
      << "Global options:\n"
      << "  --program-dir DIR  folder holding OrlimoCode.xml and LANG/ (default: the tool's folder)\n"
      << "  --lang L           language of names and messages (default: the settings file, else en)\n"
      << "  --code C           marker code of the dictionary (default: the settings file, else en)\n"
      << "  --help             show this text\n"
      << "\n"
      << "Commands:\n";
  for (const TCommand& command : commands) {
    out << "  " << command.Name << ' ' << command.Synopsis << '\n';
    PrintSummary(out, command, "      ");
  }
  out << "\n"
      << "Output is UTF-8 (dict: one JSON object per line). Exit status: 0 found or done,\n"
      << "1 nothing found or the input could not be used, 2 usage error, 3 other failure.\n";
}

const TCommand* FindCommand(std::span<const TCommand> commands, const std::string& name) {
  for (const TCommand& command : commands)
    if (name == command.Name) return &command;
  return nullptr;
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

// The UTF-8 sequences of a text, one character each (a malformed byte on its own).
std::vector<std::string> Utf8Characters(const std::string& utf8) {
  std::vector<std::string> characters;
  // Bytes of the form 10xxxxxx are joined to the byte before them. The bytes C3 A9 form one
  // sequence, while 41 42 form two.
  for (size_t i = 0; i < utf8.size();) {
    size_t length = 1;
    while (i + length < utf8.size() &&
           (static_cast<unsigned char>(utf8[i + length]) & 0xC0) == 0x80)
      ++length;
    characters.push_back(utf8.substr(i, length));
    i += length;
  }
  return characters;
}

// Whether one sequence of Utf8Characters has the length its first byte announces.
bool WellFormed(const std::string& character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  // Lead bytes C0, C1, F5 and above, and continuation bytes in lead position, give length 0. A
  // sequence starting with one of these is never well formed.
  const size_t length = lead < 0x80                  ? 1
                        : lead >= 0xC2 && lead <= 0xDF ? 2
                        : lead >= 0xE0 && lead <= 0xEF ? 3
                        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                       : 0;
  return character.size() == length;
}

// The program text of a typed text; EUsage naming the first character the code page lacks.
std::string TypedProgramText(const TOptions& options, const std::string& utf8) {
  // Fast path: the whole text converts. Otherwise the text is scanned for the character to blame.
  if (auto ansi = ProgramText(utf8)) return *std::move(ansi);
  for (const std::string& character : Utf8Characters(utf8)) {
    if (ProgramText(character)) continue;
    // A malformed sequence is not put into a message; the loop stops and the generic failure below
    // follows.
    if (!WellFormed(character)) break;  // not to be shown as it stands
    options.Fail("cannot type " + Quoted(character) + ": Windows-1252 has no such character");
  }
  // Also reached when every character converts on its own but the whole text does not.
  options.Fail("the text is not UTF-8");
}

}  // namespace

std::string Quoted(const std::string& word) { return JsonString(word); }

const std::string& TOptions::Value(const std::string& name) const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  const auto it = Values.find(name);
  return it == Values.end() ? empty : it->second;
}

std::string TOptions::ExactlyOne(std::span<const char* const> names) const {
  std::vector<std::string> given;
  // Following Order keeps the command line's order, so the conflict message names the first two
  // options given.
  for (const std::string& name : Order)
    for (const char* candidate : names)
      if (name == candidate) given.push_back(name);
  if (given.size() == 1) return given.front();
  std::string list;
  for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  if (given.empty()) Fail("one of " + list + " is needed");
  // Fail never returns, so there is no return after it.
  Fail(given[0] + " and " + given[1] + " cannot be combined; give one of " + list);
}

void TOptions::RequirePositionals(size_t min, size_t max) const {
  // Names the first surplus word, Words[max]. With max 1 and the words a b c, it reports "b".
  if (Words.size() > max) Fail("unexpected argument " + Quoted(Words[max]));
  if (Words.size() < min) Fail("missing argument");
}

void TOptions::Fail(const std::string& message) const { throw EUsage(CommandName + ": " + message); }

TOptions ParseOptions(const std::string& command, std::span<const std::string> words,
                      std::span<const TOptionSpec> specs) {
  TOptions options(command);
  bool optionsEnded = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // Only the first "--" ends options; a later "--" is kept as a positional.
    if (!optionsEnded && word == "--") {
      optionsEnded = true;  // what follows may start with a dash: "-x+1"
      continue;
    }
    // A lone "-" or any word without a leading dash is positional. After "--", so is every word.
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      options.Words.push_back(word);
      continue;
    }
    // Parsing goes on after --help, so an unknown option that follows it still raises EUsage.
    if (IsHelp(word)) {
      options.Help = true;
      continue;
    }
    const TOptionSpec* known = nullptr;
    for (const TOptionSpec& candidate : specs)
      if (word == candidate.Name) known = &candidate;
    if (!known) options.Fail("unknown option " + Quoted(word));
    // Values already holds the option if it was given, so a repeat is refused.
    if (options.Has(word)) options.Fail(word + " given twice");
    std::string value;
    if (known->TakesValue) {
      // The next word is the value even when it starts with a dash: "-" is a marker.
      if (i + 1 >= words.size()) options.Fail(word + " needs a value");
      value = words[++i];
    }
    // A flag is stored with an empty value. Has tells whether it was given, and Value returns ""
    // both for a flag and for an absent option.
    options.Values.emplace(word, std::move(value));
    options.Order.push_back(word);
  }
  return options;
}

std::optional<int32_t> ParseId(std::string_view text) { return ParseElementId(text); }

int32_t ParseIdOption(const TOptions& options, const std::string& option) {
  // Without the option, the value is empty and is passed to ParseId like any other text.
  const std::string& value = options.Value(option);
  if (const auto id = ParseId(value)) return *id;
  options.Fail(option + " needs a decimal or 0x hexadecimal number, not " + Quoted(value));
}

int ParseIntOption(const TOptions& options, const std::string& option, int min, int max) {
  if (!options.Has(option)) options.Fail(option + " is needed");
  const std::string& value = options.Value(option);
  // Both bounds are inclusive: with min 0 and max INT_MAX, "0" is accepted and "-1" is refused.
  const auto number = text::ParseInt(value);
  if (!number || *number < min || *number > max)
    options.Fail(option + " needs a number from " + std::to_string(min) + " to " +
                 std::to_string(max) + ", not " + Quoted(value));
  return *number;
}

std::string ChoiceOption(const TOptions& options, const std::string& option,
                         std::span<const char* const> choices) {
  // Needs at least one choice; the first one is the default.
  if (!options.Has(option)) return choices.front();
  const std::string& value = options.Value(option);
  std::string list;
  for (const char* choice : choices) {
    if (value == choice) return value;
    list += (list.empty() ? "" : ", ") + std::string(choice);
  }
  options.Fail(option + " needs one of " + list + ", not " + Quoted(value));
}

std::vector<TEditKey> ParseTypedKeys(const TOptions& options, const std::string& utf8) {
  // The code-page conversion runs first, so a character Windows-1252 lacks is reported before any
  // key parse error.
  TEditKeyParse parsed = ParseEditKeys(TypedProgramText(options, utf8));
  // Messages show the text as given, in UTF-8.
  if (!parsed.Error.empty()) options.Fail(text::AnsiToUtf8(parsed.Error));
  return std::move(parsed.Keys);
}

std::optional<std::string> ProgramText(const std::string& utf8) {
  // A character the code page lacks turns into a replacement byte, which converts back to
  // something else. The round trip therefore differs and the result is nullopt.
  std::string ansi = text::Utf8ToAnsi(utf8);
  // The replacement character is a real character too ("?" may be a marker): only a text
  // that converts back unchanged stands for itself.
  if (text::AnsiToUtf8(ansi) != utf8) return std::nullopt;
  return ansi;
}

int RunTool(std::span<const std::string> arguments, std::span<const TCommand> commands,
            std::ostream& out, std::ostream& err) {
  try {
    TGlobalOptions globals;
    size_t i = 0;
    // Consumes the next argument as the option's value by advancing i, and throws EUsage when
    // there is none.
    auto value = [&](const std::string& option) -> std::string {
      if (i + 1 >= arguments.size()) throw EUsage(option + " needs a value");
      return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
      const std::string& word = arguments[i];
      // --help before the command prints the full usage, including every command, and exits with
      // 0.
      if (IsHelp(word)) {
        PrintUsage(out, commands);
        return ExitFound;
      }
      if (word == "--program-dir") {
        globals.ProgramDir = value(word);
      } else if (word == "--lang") {
        globals.Language = value(word);
      } else if (word == "--code") {
        globals.Code = value(word);
      } else if (!word.empty() && word[0] == '-') {
        throw EUsage("unknown option " + Quoted(word));
      } else {
        // The first word without a leading dash ends the global options and is the command name.
        // An empty word also lands here and fails the lookup as an unknown command.
        break;
      }
    }
    if (i >= arguments.size()) throw EUsage("no command given");
    const std::string& name = arguments[i];
    const TCommand* command = FindCommand(commands, name);
    if (!command) throw EUsage("unknown command " + Quoted(name));

    // The command gets only the words after its name.
    const TOptions options = ParseOptions(name, arguments.subspan(i + 1), command->Options);
    // Command help is printed before --program-dir is checked, so it works even with a wrong
    // folder.
    if (options.HelpWanted()) {
      out << "usage: " << ToolName << " [global options] " << command->Name << ' '
          << command->Synopsis << '\n';
      PrintSummary(out, *command, "  ");
      return ExitFound;
    }

    if (globals.ProgramDir) {
      std::error_code ec;
      // The error_code overload does not throw, and an error counts as no folder.
      if (!std::filesystem::is_directory(*globals.ProgramDir, ec))
        throw EUsage("--program-dir: no such folder " + Quoted(globals.ProgramDir->string()));
    }
    TToolContext context(std::move(globals), out, err);
    return command->Run(options, context);
  } catch (const EUsage& e) {
    // std::endl flushes stderr before the exit status is returned.
    err << ToolName << ": " << e.what() << " (see " << ToolName << " --help)" << std::endl;
    return ExitUsage;
  } catch (const std::exception& e) {
    err << ToolName << ": " << e.what() << std::endl;
    return ExitFailure;
  }
}

}  // namespace orlimo::tool
