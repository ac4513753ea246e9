#include "app/FeatureCommands.h"

namespace orlimo {

void RegisterStructureCommands(TOrlimoMainForm&, TCommandTable&) {}

}  // namespace orlimo
