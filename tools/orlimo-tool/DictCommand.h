#pragma once
// orlimo-tool dict: looks entries up in the element dictionary.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand DictCommand;

}  // namespace orlimo::tool
