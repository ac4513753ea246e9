#pragma once
// orlimo-tool text, ids, expressions, roundtrip: what the model makes of a document file.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand TextCommand;
extern const TCommand IdsCommand;
extern const TCommand ExpressionsCommand;
extern const TCommand RoundtripCommand;

}  // namespace orlimo::tool
