#pragma once
// orlimo-tool calc and tree: the calculator and its parser from the command line.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand CalcCommand;
extern const TCommand TreeCommand;

}  // namespace orlimo::tool
