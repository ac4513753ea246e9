#pragma once
// What a command of orlimo-tool works with: the program folder, the language and marker
// code, the installed message table and the loaded element dictionary.
#include <iosfwd>
#include <memory>
#include <string>

#include "ToolArgs.h"

namespace orlimo {
class TOrlimoConfig;
class TOrlimoMsg;
}

namespace orlimo::tool {

class TToolContext {
 public:
  // Sets the program folder at once (so later paths resolve below it) and installs an
  // error sink that writes to err.
  TToolContext(TGlobalOptions options, std::ostream& out, std::ostream& err);
  ~TToolContext();
  TToolContext(const TToolContext&) = delete;
  TToolContext& operator=(const TToolContext&) = delete;

  // Reads and installs the settings (the language and code not given on the command line,
  // and whatever else the model asks of them, as the editor would), installs that
  // language's messages and loads the element dictionary. Only the first call works.
  void Load();

  const std::string& Language() const { return Lang; }
  const std::string& Code() const { return CodeName; }

  std::ostream& Out;
  std::ostream& Err;

 private:
  TGlobalOptions Options;
  std::string Lang;
  std::string CodeName;
  std::unique_ptr<TOrlimoConfig> Config;
  std::unique_ptr<TOrlimoMsg> Messages;
  bool Loaded = false;
};

}  // namespace orlimo::tool
