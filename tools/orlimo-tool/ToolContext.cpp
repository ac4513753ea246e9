#include "ToolContext.h"

#include <ostream>
#include <system_error>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "errors/ErrorReport.h"
#include "model/ElementDictionary.h"
#include "platform/ProgramPaths.h"
#include "text/Cp1252.h"

namespace orlimo::tool {

TToolContext::TToolContext(TGlobalOptions options, std::ostream& out, std::ostream& err)
    : Out(out), Err(err), Options(std::move(options)) {
  if (Options.ProgramDir) SetProgramDir(std::filesystem::absolute(*Options.ProgramDir));
  SetErrorSink([this](const TErrorDisplay& shown) {
    Err << text::AnsiToUtf8(shown.Caption) << ": " << text::AnsiToUtf8(shown.Text) << std::endl;
  });
}

TToolContext::~TToolContext() {
  SetErrorSink({});
  if (Messages) InstallMessages(nullptr);
  if (Config) InstallSettings(nullptr);
}

void TToolContext::Load() {
  if (Loaded) return;
  Loaded = true;

  Lang = Options.Language.value_or("");
  CodeName = Options.Code.value_or("");
  // The program's own settings, so the tool answers as the editor would.
  Config = std::make_unique<TOrlimoConfig>(SettingsFile());
  Config->NormalizeSeparationSpaceNumber();  // as the editor does at start-up
  InstallSettings(Config.get());
  if (Lang.empty()) Lang = Config->Language;
  if (CodeName.empty()) CodeName = Config->OrlimoCode;
  if (Lang.empty()) Lang = "en";
  if (CodeName.empty()) CodeName = "en";

  Messages = std::make_unique<TOrlimoMsg>(MessagesFile(Lang));
  InstallMessages(Messages.get());

  // The loader is silent about a missing file; say so, or every answer is a puzzling "nothing".
  const std::filesystem::path dictionary = ProgramFile("OrlimoCode.xml");
  std::error_code ec;
  if (!std::filesystem::exists(dictionary, ec))
    Err << "orlimo-tool: warning: no OrlimoCode.xml in " << ProgramDir().string() << std::endl;
  LoadElementDictionary(Lang, CodeName);
}

}  // namespace orlimo::tool
