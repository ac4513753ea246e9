#include "errors/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <ctime>
#include <memory>
#include <system_error>

#include "platform/ProgramPaths.h"

namespace fs = std::filesystem;

namespace orlimo {
namespace {

constexpr int DefaultMaxSizeKB = 500;

// The log is read by Windows users with Notepad too, so each platform gets its own line end.
#ifdef _WIN32
constexpr const char* LineEnd = "\r\n";
#else
constexpr const char* LineEnd = "\n";
#endif

std::tm LocalNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  return local;
}

std::string Formatted(const char* format, const std::tm& when) {
  char buffer[64];
  const size_t n = std::strftime(buffer, sizeof buffer, format, &when);
  return std::string(buffer, n);
}

// Upper-case hexadecimal, as wide as a pointer, so the addresses of one log line up.
std::string HexAddress(const void* address) {
  char buffer[2 * sizeof(void*) + 1];
  std::snprintf(buffer, sizeof buffer, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(address)));
  return buffer;
}

std::string BackupName(const fs::path& file) {
  fs::path backup = file;
  backup += "$";
  return backup.string();
}

void Append(const fs::path& file, const std::string& line) {
  FILE* f = std::fopen(file.string().c_str(), "ab");
  if (!f) throw std::system_error(errno, std::generic_category(), "Cannot open the log " + file.string());
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  const int err = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed)
    throw std::system_error(written ? errno : err, std::generic_category(),
                            "Cannot write the log " + file.string());
}

}  // namespace

TOrlimoLog::TOrlimoLog(fs::path fileName, int maxSizeKB)
    : File(fileName.empty() ? WritableProgramFile("Orlimo.Log", TUserFolder::State) : std::move(fileName)),
      MaxKB(maxSizeKB <= 0 ? DefaultMaxSizeKB : maxSizeKB) {
  SetUp();
}

// Errors are not raised here: a log that cannot be prepared shows itself at the first
// WriteLog, where the caller decides what to do about it.
void TOrlimoLog::SetUp() {
  IsFirstWrite = true;
  std::error_code ec;
  const bool exists = fs::exists(File, ec);
  if (exists) {
    const auto size = fs::file_size(File, ec);
    if (ec || size <= static_cast<std::uintmax_t>(MaxKB) * 1024) return;
    const fs::path backup = BackupName(File);
    fs::remove(backup, ec);
    fs::rename(File, backup, ec);
    // When the move failed the old log stays: better too long than lost.
    if (ec) return;
  }
  if (FILE* f = std::fopen(File.string().c_str(), "ab")) std::fclose(f);
}

void TOrlimoLog::WriteLog(std::string_view sender, std::string_view message, bool isException,
                          const void* address) {
  std::lock_guard lock(Guard);
  std::error_code ec;
  // Someone deleted the log while the program ran: start it afresh, header included.
  if (!fs::exists(File, ec)) SetUp();

  const std::tm now = LocalNow();
  std::string text;
  if (IsFirstWrite) {
    text += "***** Application Run " + Formatted("%Y-%m-%d", now) + " *****";
    text += LineEnd;
  }
  text += Formatted("%H:%M:%S", now);
  text += '\t';
  if (isException) {
    text += "Exception at " + HexAddress(address);
    text += '\t';
  }
  text += '[';
  text += sender;
  text += ']';
  text += message;
  text += LineEnd;
  Append(File, text);
  IsFirstWrite = false;
}

namespace {

std::mutex AppLogGuard;
std::unique_ptr<TOrlimoLog> AppLogInstance;
int AppLogPendingKB = DefaultMaxSizeKB;

}  // namespace

TOrlimoLog& AppLog() {
  std::lock_guard lock(AppLogGuard);
  if (!AppLogInstance) AppLogInstance = std::make_unique<TOrlimoLog>(fs::path{}, AppLogPendingKB);
  return *AppLogInstance;
}

void ResetAppLog(fs::path fileName, int maxSizeKB) {
  std::unique_ptr<TOrlimoLog> fresh;
  if (!fileName.empty()) fresh = std::make_unique<TOrlimoLog>(std::move(fileName), maxSizeKB);
  std::lock_guard lock(AppLogGuard);
  AppLogInstance = std::move(fresh);
  AppLogPendingKB = maxSizeKB;
}

void WriteLog(std::string_view sender, std::string_view message) noexcept {
  try {
    AppLog().WriteLog(sender, message);
  } catch (...) {
    // A note that cannot be logged is dropped: the caller is never stopped by the log.
  }
}

}  // namespace orlimo
