#pragma once
// orlimo-tool braille: the document in six-dot braille, by the same Python modules and the
// same text as the editor's six-dot export.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand BrailleCommand;

}  // namespace orlimo::tool
