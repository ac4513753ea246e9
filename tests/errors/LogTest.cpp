/*
 * Tests TOrlimoLog: rotation of an oversized log at construction, the header at the first write of
 * each run, the line format, recovery from a deleted file, throwing on a path that cannot be
 * opened, the default log in the program folder, and writes from several threads. The helpers
 * split the file on the platform's line ending. They match lines against shapes in which '0'
 * stands for any digit, so the date and each line's time are checked only by their form.
 */
#include "errors/Log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/ProgramPaths.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

#ifdef _WIN32
// Lines must split on the ending the log writes, CRLF on Windows and LF elsewhere.
constexpr const char* Eol = "\r\n";
#else
constexpr const char* Eol = "\n";
#endif

std::vector<std::string> Lines(const std::string& content) {
  std::vector<std::string> lines;
  const std::string eol = Eol;
  size_t start = 0;
  for (size_t end; (end = content.find(eol, start)) != std::string::npos; start = end + eol.size())
    lines.push_back(content.substr(start, end - start));
  // A last piece without a line ending fails the test, which catches a partly written final line.
  EXPECT_EQ(start, content.size()) << "last line not ended";
  return lines;
}

// Whether the text has the pattern's shape, '0' standing for any digit.
bool HasShape(std::string_view text, std::string_view pattern) {
  // Sizes must be equal, so a shape never matches a mere prefix; callers cut the text to the
  // pattern's length first.
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (pattern[i] == '0' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i]) return false;
  return true;
}

bool IsHeader(const std::string& line) { return HasShape(line, "***** Application Run 0000-00-00 *****"); }

// The line after its "HH:MM:SS<tab>" start, or a marked copy of the line when it has none.
std::string AfterTime(const std::string& line) {
  constexpr std::string_view Time = "00:00:00\t";
  return HasShape(std::string_view(line).substr(0, Time.size()), Time) ? line.substr(Time.size())
                                                                        : "<no time> " + line;
}

// A repeating a-to-z run makes the old log's copy in the backup checkable byte for byte.
std::string Pattern(size_t size) {
  std::string s(size, ' ');
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>('a' + i % 26);
  return s;
}

struct RotationCase {
  const char* Name;
  long long ExistingBytes;  // -1: no log yet
  // A value of zero or below means the default limit of 500 KB, as the MaxSizeKB check shows.
  int MaxKB;
  bool Rotated;
};

void PrintTo(const RotationCase& c, std::ostream* os) { *os << c.Name; }

class LogRotation : public ::testing::TestWithParam<RotationCase> {};

// The log is rotated only when it is larger than the limit times 1024: 500 x 1024 = 512000 bytes
// stays, while 512001 bytes is moved. Rotation overwrites the backup with the old log and leaves
// an empty log, and a missing log is created empty. In every case the header is still due.
TEST_P(LogRotation, MovesAnOversizedLogToTheBackupAndStartsAnEmptyOne) {
  const RotationCase& c = GetParam();
  TempDir dir;
  const fs::path log = dir / "Orlimo.Log";
  const fs::path backup = dir / "Orlimo.Log$";
  const std::string old = c.ExistingBytes < 0 ? "" : Pattern(static_cast<size_t>(c.ExistingBytes));
  if (c.ExistingBytes >= 0) WriteFile(log, old);
  WriteFile(backup, "backup of an earlier run");

  TOrlimoLog orlimoLog(log, c.MaxKB);

  ASSERT_TRUE(fs::exists(log));
  if (c.Rotated) {
    EXPECT_EQ(fs::file_size(log), 0u);
    EXPECT_TRUE(ReadFile(backup) == old) << "backup does not hold the old log";
  } else {
    EXPECT_TRUE(ReadFile(log) == old) << "log was changed";
    EXPECT_EQ(ReadFile(backup), "backup of an earlier run");
  }
  EXPECT_EQ(orlimoLog.MaxSizeKB(), c.MaxKB <= 0 ? 500 : c.MaxKB);
  EXPECT_TRUE(orlimoLog.FirstWrite());
}

INSTANTIATE_TEST_SUITE_P(
    Log, LogRotation,
    ::testing::Values(RotationCase{"Over600KB", 600 * 1024, 500, true},
                      RotationCase{"AtTheLimit", 500 * 1024, 500, false},
                      RotationCase{"OneByteOver", 500 * 1024 + 1, 500, true},
                      RotationCase{"ZeroMeans500Over", 600 * 1024, 0, true},
                      RotationCase{"ZeroMeans500Under", 400 * 1024, 0, false},
                      RotationCase{"NegativeMeans500", 400 * 1024, -3, false},
                      RotationCase{"OwnSmallLimit", 2 * 1024, 1, true},
                      RotationCase{"EmptyLog", 0, 500, false},
                      RotationCase{"MissingLogIsCreated", -1, 500, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// Destroying the first object ends its run. The next object on the same file writes a second
// header, giving five lines: header, two notes, header, note.
TEST(Log, FirstWriteOfEachRunWritesTheHeaderThenLinesOfTimeSenderAndMessage) {
  TempDir dir;
  const fs::path file = dir / "Orlimo.Log";
  {
    TOrlimoLog log(file);
    log.WriteLog("TMDIChild", "first note");
    EXPECT_FALSE(log.FirstWrite());
    log.WriteLog("TCalculator", "second note");
  }
  TOrlimoLog nextRun(file);
  nextRun.WriteLog("TMDIChild", "next run");

  const auto lines = Lines(ReadFile(file));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
  EXPECT_EQ(AfterTime(lines[1]), "[TMDIChild]first note");
  EXPECT_EQ(AfterTime(lines[2]), "[TCalculator]second note");
  EXPECT_TRUE(IsHeader(lines[3])) << lines[3];
  EXPECT_EQ(AfterTime(lines[4]), "[TMDIChild]next run");
}

// The address is uppercase hex padded to twice the pointer size: with 8-byte pointers that is 16
// digits, so 0xBEEF follows 12 zeros. Without an address, zeros fill every digit.
TEST(Log, ExceptionLineCarriesThePointerWideHexAddress) {
  TempDir dir;
  TOrlimoLog log(dir / "Orlimo.Log");
  log.WriteLog("TOrlimoMainForm", "Access violation", true, reinterpret_cast<const void*>(uintptr_t{0xBEEF}));
  log.WriteLog("TOrlimoMainForm", "no address", true);

  const auto lines = Lines(ReadFile(log.FileName()));
  ASSERT_EQ(lines.size(), 3u);
  const std::string zeros(2 * sizeof(void*) - 4, '0');
  EXPECT_EQ(AfterTime(lines[1]), "Exception at " + zeros + "BEEF\t[TOrlimoMainForm]Access violation");
  EXPECT_EQ(AfterTime(lines[2]), "Exception at " + zeros + "0000\t[TOrlimoMainForm]no address");
}

// After the file is removed, the next write starts a new file with a fresh header, so only two
// lines remain.
TEST(Log, DeletedLogIsStartedAgainWithItsHeader) {
  TempDir dir;
  TOrlimoLog log(dir / "Orlimo.Log");
  log.WriteLog("A", "before");
  fs::remove(log.FileName());

  log.WriteLog("A", "after");

  const auto lines = Lines(ReadFile(log.FileName()));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
  EXPECT_EQ(AfterTime(lines[1]), "[A]after");
}

// Both a path in a missing folder and a path that is a folder make WriteLog throw
// std::system_error and leave FirstWrite true. The free WriteLog on the application log absorbs
// the same failure.
TEST(Log, UnopenableLogThrowsButTheShorthandDoesNot) {
  TempDir dir;
  fs::create_directories(dir / "a folder");
  for (const fs::path& bad : {dir / "missing folder" / "Orlimo.Log", dir / "a folder"}) {
    SCOPED_TRACE(bad.string());
    TOrlimoLog log(bad);
    EXPECT_THROW(log.WriteLog("A", "note"), std::system_error);
    EXPECT_TRUE(log.FirstWrite()) << "nothing was written, so the header is still due";

    ResetAppLog(bad);
    EXPECT_NO_THROW(WriteLog("A", "note"));
  }
  // Restores the default application log, so later tests do not write to the bad path.
  ResetAppLog();
}

// After SetProgramDir and ResetAppLog, the application log is Orlimo.Log in that folder. Both
// settings are undone before the checks, so a failed expectation still leaves the usual folder for
// later tests.
TEST(Log, DefaultLogLivesInTheProgramFolderAndFollowsIt) {
  TempDir dir;
  SetProgramDir(dir.path());
  ResetAppLog();
  WriteLog("TIniConfig", "bad value");
  const fs::path file = AppLog().FileName();
  SetProgramDir({});
  ResetAppLog();

  EXPECT_EQ(file, dir / "Orlimo.Log");
  const auto lines = Lines(ReadFile(file));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(AfterTime(lines[1]), "[TIniConfig]bad value");
}

// The 200 lines from 4 threads plus one header must each come out whole. A write mixed into
// another line would break either the time prefix or the '[T0]line ' shape, in which '0' matches
// the thread's digit.
TEST(Log, WritersOnSeveralThreadsGiveOneHeaderAndWholeLines) {
  TempDir dir;
  TOrlimoLog log(dir / "Orlimo.Log");
  constexpr int Threads = 4;
  constexpr int PerThread = 50;
  std::vector<std::thread> writers;
  for (int t = 0; t < Threads; ++t)
    writers.emplace_back([&log, t] {
      for (int i = 0; i < PerThread; ++i) log.WriteLog("T" + std::to_string(t), "line " + std::to_string(i));
    });
  for (auto& w : writers) w.join();

  const auto lines = Lines(ReadFile(log.FileName()));
  ASSERT_EQ(lines.size(), 1u + Threads * PerThread);
  EXPECT_TRUE(IsHeader(lines[0])) << lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string rest = AfterTime(lines[i]);
    EXPECT_TRUE(HasShape(rest.substr(0, 9), "[T0]line ")) << lines[i];
  }
}

}  // namespace
}  // namespace orlimo
