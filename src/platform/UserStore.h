#pragma once
// The user's own store of small program values: the registry of the current user on
// Windows, Qt's native settings file elsewhere.
#include <QSettings>
#include <QString>
#include <memory>

namespace orlimo {

// A key path as the registry names it under the current user, "\Software\<organisation>\<key>":
// the organisation and the key become QSettings' organisation and application.
std::unique_ptr<QSettings> OpenUserStore(const QString& keyPath);

}  // namespace orlimo
