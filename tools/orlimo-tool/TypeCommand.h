#pragma once
// orlimo-tool type: types a text into a new document as keys reach a document window.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand TypeCommand;

}  // namespace orlimo::tool
