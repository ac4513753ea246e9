#pragma once
// The log file (Orlimo.Log): one line per entry, each run starting with a header line,
// moved to a "$" backup when it grows past its size limit.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace orlimo {

class TOrlimoLog {
 public:
  // An empty file name means Orlimo.Log where the program writes its files; a size of 0 or
  // less means 500 KB. A file larger than the limit is moved to the backup name (file name
  // + "$", replacing an older backup) and a new empty log is started.
  explicit TOrlimoLog(std::filesystem::path fileName = {}, int maxSizeKB = 500);

  // Appends one line: time, tab, ["Exception at " address tab], "[" sender "]", message.
  // The first line of a run (and the first after the file was deleted) is preceded by the
  // run's header line. Lines end with CR LF on Windows and LF elsewhere. Safe to call from
  // several threads. Throws std::system_error when the file cannot be opened for appending.
  void WriteLog(std::string_view sender, std::string_view message, bool isException = false,
                const void* address = nullptr);

  const std::filesystem::path& FileName() const { return File; }
  int MaxSizeKB() const { return MaxKB; }
  bool FirstWrite() const { return IsFirstWrite; }

 private:
  void SetUp();

  std::filesystem::path File;
  int MaxKB;
  bool IsFirstWrite = true;
  std::mutex Guard;
};

// The program-wide log. Created on first use with the default file and size.
TOrlimoLog& AppLog();
// Replaces the program-wide log (the tool's --program-dir and tests point it elsewhere).
// An empty file name leaves the new log to be created on first use, so that it follows a
// program folder set afterwards. Not to be called while another thread writes.
void ResetAppLog(std::filesystem::path fileName = {}, int maxSizeKB = 500);

// Shorthand for AppLog().WriteLog(sender, message) that never throws: for notes from
// loaders and settings, where a log that cannot be written must not stop the program.
void WriteLog(std::string_view sender, std::string_view message) noexcept;

}  // namespace orlimo
