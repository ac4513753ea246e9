#include "platform/UserStore.h"

#include <QRegularExpression>
#include <QStringList>

namespace orlimo {

std::unique_ptr<QSettings> OpenUserStore(const QString& keyPath) {
  QStringList parts = keyPath.split(QRegularExpression(R"([\\/])"), Qt::SkipEmptyParts);
  if (!parts.isEmpty() && parts.front().compare("Software", Qt::CaseInsensitive) == 0) parts.removeFirst();
  const QString organisation = parts.isEmpty() ? QString() : parts.takeFirst();
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organisation,
                                     parts.join('/'));
}

}  // namespace orlimo
