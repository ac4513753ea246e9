#pragma once
// orlimo-tool mathml, xhtml, latex, import: the editor's conversions, run by the same Python
// modules with the same start-up texts.
#include "ToolArgs.h"

namespace orlimo::tool {

extern const TCommand MathmlCommand;
extern const TCommand XhtmlCommand;
extern const TCommand LatexCommand;
extern const TCommand ImportCommand;

}  // namespace orlimo::tool
