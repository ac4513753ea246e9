#pragma once
// The command-line switches of the automation service, handled before anything else of the
// start: REGSERVER and UNREGSERVER (anywhere, after "/" or "-", letters in any case) as an
// installer gives them, and the program's own "/r" for an administrator.
#include <QStringList>
#include <optional>

namespace orlimo {

// Writes or removes the service file when the command line asks, and returns the exit code
// the program then ends with; nullopt when the program is to start normally. A failure is
// said on stderr.
std::optional<int> RunAutomationSwitches(const QStringList& arguments, bool administrator);

// The arguments without the automation switches (AUTOMATION and EMBEDDING mark a start by
// the bus and are no file names).
QStringList WithoutAutomationSwitches(const QStringList& arguments);

}  // namespace orlimo
