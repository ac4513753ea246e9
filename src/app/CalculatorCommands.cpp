#include "app/FeatureCommands.h"

namespace orlimo {

void RegisterCalculatorCommands(TOrlimoMainForm&, TCommandTable&) {}

}  // namespace orlimo
