#pragma once
// orlimo-tool find: searches a document for an expression by elements, or replaces it.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand FindCommand;

}  // namespace orlimo::tool
