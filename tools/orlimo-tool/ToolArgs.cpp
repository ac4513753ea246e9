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
      << "Output is UTF-8, one JSON object per line. Exit status: 0 found, 1 nothing found,\n"
      << "2 usage error, 3 other failure.\n";
}

const TCommand* FindCommand(std::span<const TCommand> commands, const std::string& name) {
  for (const TCommand& command : commands)
    if (name == command.Name) return &command;
  return nullptr;
}

bool IsHelp(const std::string& word) { return word == "--help" || word == "-h"; }

// A word of the command line inside a message, control characters escaped so the message
// stays on one line.
std::string Quoted(const std::string& word) { return JsonString(word); }

}  // namespace

const std::string& TOptions::Value(const std::string& name) const {
  static const std::string empty;
  const auto it = Values.find(name);
  return it == Values.end() ? empty : it->second;
}

std::string TOptions::ExactlyOne(std::span<const char* const> names) const {
  std::vector<std::string> given;
  for (const std::string& name : Order)
    for (const char* candidate : names)
      if (name == candidate) given.push_back(name);
  if (given.size() == 1) return given.front();
  std::string list;
  for (const char* name : names) list += (list.empty() ? "" : ", ") + std::string(name);
  if (given.empty()) Fail("one of " + list + " is needed");
  Fail(given[0] + " and " + given[1] + " cannot be combined; give one of " + list);
}

void TOptions::RequirePositionals(size_t min, size_t max) const {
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
    if (!optionsEnded && word == "--") {
      optionsEnded = true;  // what follows may start with a dash: "-x+1"
      continue;
    }
    if (optionsEnded || word.size() < 2 || word[0] != '-') {
      options.Words.push_back(word);
      continue;
    }
    if (IsHelp(word)) {
      options.Help = true;
      continue;
    }
    const TOptionSpec* spec = nullptr;
    for (const TOptionSpec& candidate : specs)
      if (word == candidate.Name) spec = &candidate;
    if (!spec) options.Fail("unknown option " + Quoted(word));
    if (options.Has(word)) options.Fail(word + " given twice");
    std::string value;
    if (spec->TakesValue) {
      // The next word is the value even when it starts with a dash: "-" is a marker.
      if (i + 1 >= words.size()) options.Fail(word + " needs a value");
      value = words[++i];
    }
    options.Values.emplace(word, std::move(value));
    options.Order.push_back(word);
  }
  return options;
}

int32_t ParseIdOption(const TOptions& options, const std::string& option) {
  const std::string& value = options.Value(option);
  const std::string_view s = text::Trim(value);
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    const std::string_view digits = s.substr(2);
    uint32_t id = 0;
    bool ok = digits.size() <= 8;
    for (char c : digits) {
      int d = -1;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) ok = false;
      id = (id << 4) | static_cast<uint32_t>(d & 0xF);
    }
    if (ok) return static_cast<int32_t>(id);
  } else if (const auto id = text::ParseInt(s)) {
    return *id;
  }
  options.Fail(option + " needs a decimal or 0x hexadecimal number, not " + Quoted(value));
}

std::optional<std::string> ProgramText(const std::string& utf8) {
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
    auto value = [&](const std::string& option) -> std::string {
      if (i + 1 >= arguments.size()) throw EUsage(option + " needs a value");
      return arguments[++i];
    };
    for (; i < arguments.size(); ++i) {
      const std::string& word = arguments[i];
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
        break;
      }
    }
    if (i >= arguments.size()) throw EUsage("no command given");
    const std::string& name = arguments[i];
    const TCommand* command = FindCommand(commands, name);
    if (!command) throw EUsage("unknown command " + Quoted(name));

    const TOptions options = ParseOptions(name, arguments.subspan(i + 1), command->Options);
    if (options.HelpWanted()) {
      out << "usage: " << ToolName << " [global options] " << command->Name << ' '
          << command->Synopsis << '\n';
      PrintSummary(out, *command, "  ");
      return ExitFound;
    }

    if (globals.ProgramDir) {
      std::error_code ec;
      if (!std::filesystem::is_directory(*globals.ProgramDir, ec))
        throw EUsage("--program-dir: no such folder " + Quoted(globals.ProgramDir->string()));
    }
    TToolContext context(std::move(globals), out, err);
    return command->Run(options, context);
  } catch (const EUsage& e) {
    err << ToolName << ": " << e.what() << " (see " << ToolName << " --help)" << std::endl;
    return ExitUsage;
  } catch (const std::exception& e) {
    err << ToolName << ": " << e.what() << std::endl;
    return ExitFailure;
  }
}

}  // namespace orlimo::tool
