#include "app/FeatureCommands.h"

namespace orlimo {

void RegisterSearchCommands(TOrlimoMainForm&, TCommandTable&) {}

}  // namespace orlimo
