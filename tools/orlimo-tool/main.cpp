// orlimo-tool: the core of Orlimo from the command line, for batch work and for tests.
#include <iostream>
#include <string>
#include <vector>

#include "BrailleCommand.h"
#include "CalcCommands.h"
#include "ConversionCommands.h"
#include "DictCommand.h"
#include "DocumentCommands.h"
#include "FindCommand.h"
#include "MatrixCommand.h"
#include "SpeechCommand.h"
#include "ToolArgs.h"
#include "TypeCommand.h"

int main(int argc, char** argv) {
  using namespace orlimo::tool;
  // New commands are added here; their options live with them.
  const TCommand commands[] = {DictCommand,        TypeCommand,      TextCommand, IdsCommand,
                               ExpressionsCommand, RoundtripCommand, CalcCommand, TreeCommand,
                               SpeechCommand,      FindCommand,      MatrixCommand,
                               MathmlCommand,      XhtmlCommand,     LatexCommand,     ImportCommand,
                               BrailleCommand};
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  return RunTool(arguments, commands, std::cout, std::cerr);
}
