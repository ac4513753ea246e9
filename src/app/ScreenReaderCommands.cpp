#include "app/FeatureCommands.h"

namespace orlimo {

void RegisterScreenReaderCommands(TOrlimoMainForm&, TCommandTable&) {}

}  // namespace orlimo
