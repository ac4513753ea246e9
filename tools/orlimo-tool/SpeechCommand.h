#pragma once
// orlimo-tool speech: what the program says for a document, without a window.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand SpeechCommand;

}  // namespace orlimo::tool
