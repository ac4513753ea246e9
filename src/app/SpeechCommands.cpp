#include "app/FeatureCommands.h"

namespace orlimo {

void RegisterSpeechCommands(TOrlimoMainForm&, TCommandTable&) {}

}  // namespace orlimo
