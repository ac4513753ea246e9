#pragma once
// Command-line handling of orlimo-tool, in one place: the global options, the command table,
// the options of each command and the usage errors.
//
//   orlimo-tool [--program-dir DIR] [--lang L] [--code C] COMMAND [command options]
//
// A command declares the options it accepts; ParseOptions turns its words into a TOptions or
// raises EUsage, so every command reports unknown options, missing values and stray words the
// same way. Words after "--" are never options.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "edit/EditKeys.h"

namespace orlimo::tool {

// Exit codes shared by all commands.
enum : int {
  ExitFound = 0,     // the command found or did what was asked
  ExitNothing = 1,   // the command ran but found nothing
  ExitUnusable = 1,  // the input (a file, a line number) could not be used; said on stderr
  ExitUsage = 2,     // the command line is wrong
  ExitFailure = 3,   // an unexpected failure (reported on stderr)
};

// A wrong command line. The message becomes one line on stderr; the exit code is 2.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Options that come before the command name.
struct TGlobalOptions {
  std::optional<std::filesystem::path> ProgramDir;
  std::optional<std::string> Language;
  std::optional<std::string> Code;
};

// One option a command accepts.
struct TOptionSpec {
  const char* Name;  // with the dashes: "--id"
  bool TakesValue;
};

// The options given to one command, each at most once, and its other words in order.
class TOptions {
 public:
  explicit TOptions(std::string command) : CommandName(std::move(command)) {}

  bool Has(const std::string& name) const { return Values.count(name) != 0; }
  // The option's value; empty for an option without value or one not given.
  const std::string& Value(const std::string& name) const;
  const std::vector<std::string>& Positionals() const { return Words; }
  const std::string& Command() const { return CommandName; }
  // --help (or -h) stood among the options.
  bool HelpWanted() const { return Help; }

  // The one option of `names` that was given; EUsage when none or several were.
  std::string ExactlyOne(std::span<const char* const> names) const;
  // EUsage unless the number of other words lies in min..max.
  void RequirePositionals(size_t min, size_t max) const;

  // Raises EUsage with the command's name in front of the message.
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  friend TOptions ParseOptions(const std::string&, std::span<const std::string>,
                               std::span<const TOptionSpec>);
  std::string CommandName;
  std::map<std::string, std::string> Values;
  std::vector<std::string> Order;  // option names in the order given
  std::vector<std::string> Words;
  bool Help = false;
};

TOptions ParseOptions(const std::string& command, std::span<const std::string> words,
                      std::span<const TOptionSpec> specs);

class TToolContext;

// One command of the tool.
struct TCommand {
  const char* Name;
  const char* Synopsis;  // what follows the name in the usage text
  const char* Summary;   // lines separated by "\n", shown indented
  std::span<const TOptionSpec> Options;
  int (*Run)(const TOptions& options, TToolContext& context);
};

// Runs the tool on its arguments (without the program name). Never throws.
int RunTool(std::span<const std::string> arguments, std::span<const TCommand> commands,
            std::ostream& out, std::ostream& err);

// A word of the command line inside a message: quoted, control characters escaped, so the
// message stays on one line.
std::string Quoted(const std::string& word);

// An element id: decimal with an optional sign, or 0x and up to eight hexadecimal digits
// (taken as the 32 bits of the id, so 0x80000001 is negative). nullopt otherwise.
std::optional<int32_t> ParseId(std::string_view text);
// The id given as the option's value; EUsage when it is none.
int32_t ParseIdOption(const TOptions& options, const std::string& option);

// The option's value as a decimal number in min..max; EUsage when it is missing or is not.
int ParseIntOption(const TOptions& options, const std::string& option, int min, int max);

// The option's value, one of choices; the first choice when the option is not given.
std::string ChoiceOption(const TOptions& options, const std::string& option,
                         std::span<const char* const> choices);

// A command-line text (UTF-8) as program text. nullopt when it holds a character the 8-bit
// code page lacks, or is not UTF-8: such a text can match nothing in the program.
std::optional<std::string> ProgramText(const std::string& utf8);

// The keys of a typed text (UTF-8), as ParseEditKeys reads them. EUsage for a character
// outside the code page, another control character, an unknown escape or a malformed {id:N}.
std::vector<TEditKey> ParseTypedKeys(const TOptions& options, const std::string& utf8);

}  // namespace orlimo::tool
