#pragma once
// orlimo-tool matrix: the matrices of a document line as grids of cells.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand MatrixCommand;

}  // namespace orlimo::tool
