#include "automation/AutomationSwitches.h"

#include <cstdio>
#include <filesystem>

#include "automation/ServiceFile.h"
#include "platform/Administrator.h"

namespace orlimo {

namespace {

bool IsSwitch(const QString& argument, const char* name) {
  return argument.size() > 1 && (argument[0] == '/' || argument[0] == '-') &&
         argument.mid(1).compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

bool HasSwitch(const QStringList& arguments, const char* name) {
  for (const QString& argument : arguments)
    if (IsSwitch(argument, name)) return true;
  return false;
}

// The superuser registers for everyone, any other user for himself.
std::filesystem::path RegistrationFolder() { return ServiceFolder(IsSuperuser()); }

}  // namespace

std::optional<int> RunAutomationSwitches(const QStringList& arguments, bool administrator) {
  if (HasSwitch(arguments, "UNREGSERVER")) {
    const std::filesystem::path folder = RegistrationFolder();
    if (RemoveServiceFile(folder)) return 0;
    std::fprintf(stderr, "orlimo: %s could not be removed\n", (folder / ServiceFileName).c_str());
    return 1;
  }
  const bool registerOnly = !arguments.isEmpty() && arguments.front() == QLatin1String("/r") && administrator;
  if (registerOnly || HasSwitch(arguments, "REGSERVER")) {
    const std::filesystem::path folder = RegistrationFolder();
    if (WriteServiceFile(folder, ThisProgram())) return 0;
    std::fprintf(stderr, "orlimo: %s could not be written\n", (folder / ServiceFileName).c_str());
    return 1;
  }
  return std::nullopt;
}

QStringList WithoutAutomationSwitches(const QStringList& arguments) {
  QStringList rest;
  for (const QString& argument : arguments)
    if (!IsSwitch(argument, "AUTOMATION") && !IsSwitch(argument, "EMBEDDING")) rest.append(argument);
  return rest;
}

}  // namespace orlimo
