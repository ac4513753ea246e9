/*
 * Tests how an error code becomes a message, and how ReportError and ReportException send it to
 * the display sink, the log or a shared-memory block. The fixture sets a block name unique to this
 * process and installs messages read from a fixture file. It also records every display in Shown
 * instead of showing it, and sends the log to a scratch folder. TearDown undoes each of these
 * settings, so later tests get the defaults back.
 */
#include "errors/ErrorReport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <optional>
#include <vector>

#include "config/OrlimoMsg.h"
#include "errors/Log.h"
#include "platform/SharedMemory.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;
using test::FixturePath;
using test::ReadFile;
using test::TempDir;

// Messages from a small fixture, a recording sink and a log in a scratch folder.
class ErrorReportTest : public ::testing::Test {
 protected:
  // The process id in the block name keeps these reports away from a block under another process's
  // name.
  void SetUp() override {
    SetErrorMappingName("OrlimoTestMappedErr-" + std::to_string(::getpid()));
    // Asserting on the title first stops the test when the fixture file failed to load, before any
    // expectation is compared with empty messages.
    ASSERT_FALSE(Msg.Text(TMsgKey::msg_e_title).empty()) << "fixture messages not loaded";
    InstallMessages(&Msg);
    SetErrorSink([this](const TErrorDisplay& d) { Shown.push_back(d); });
    ResetAppLog(LogFile());
  }
  // Each global is reset: no messages, the stderr sink, the default log and the default mapping
  // name.
  void TearDown() override {
    InstallMessages(nullptr);
    SetErrorSink({});
    ResetAppLog();
    SetErrorMappingName({});
  }

  fs::path LogFile() const { return Dir / "Orlimo.Log"; }
  // The lines logged after the run's header; none when the log stayed empty.
  std::vector<std::string> Logged() const {
    std::vector<std::string> lines;
    std::string content = ReadFile(LogFile());
    // The split is on '\n' only, so text after the last newline is dropped. A trailing '\r' from a
    // CRLF ending is stripped below.
    for (size_t start = 0, end; (end = content.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(content.substr(start, end - start));
    // The first line is the run header that the first write puts in the file, so it is dropped. An
    // empty file gives no lines.
    if (!lines.empty()) lines.erase(lines.begin());
    for (auto& line : lines)
      if (line.ends_with('\r')) line.pop_back();
    return lines;
  }

  TempDir Dir;
  TOrlimoMsg Msg{FixturePath("errors/MESSAGES.DAT")};
  std::vector<TErrorDisplay> Shown;
};

// Codes 1 to 80 are the range that has messages. A code in that range without a text, such as 10
// or 22, gives an empty string, and so do 0, 81 and negative codes. Code 1 keeps its text even
// with no messages installed.
TEST_F(ErrorReportTest, ErrorTextMapsEachCodeToItsMessage) {
  const struct {
    int Code;
    const char* Text;
  } cases[] = {
      {1, "System error: see Log"},        {2, "MathML conversion failed"}, {3, "Invalid file name"},
      {4, "Syntax error in formula"},      {5, "XML conversion failed"},    {6, "Invalid XML"},
      {7, "Script error"},                 {8, "Script already exists"},    {9, "Invalid script"},
      {10, ""},                            {15, ""},                        {16, "Not a calculus element"},
      {17, "Variable not assigned"},       {18, "Division by zero"},        {19, "Overflow"},
      {20, "Out of bounds"},               {21, "Several lines selected"},  {22, ""},
      {80, ""},                            {0, ""},                         {81, ""},
      {-4, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.Code), c.Text) << "code " << c.Code;

  InstallMessages(nullptr);
  EXPECT_EQ(ErrorText(1), "System error: see Log") << "code 1 does not depend on the messages";
  EXPECT_EQ(ErrorText(4), "");
}

// In Shown and Logged, std::nullopt requires that nothing reaches the sink or the log. An empty
// string instead requires that an empty text is shown or logged.
struct ReportCase {
  const char* Name;
  int Code;
  int Flags;
  const char* LogText;
  const char* Detail;
  bool Result;
  std::optional<std::string> Shown;   // none: nothing shown
  std::optional<std::string> Logged;  // none: nothing logged
};

// The detail follows the message after ' : '. An empty log text becomes 'Unknown error: User = '
// plus the message. Codes 0, 81 and below 1 return false and output nothing.
TEST_F(ErrorReportTest, ReportErrorShowsAndLogsAsFlagged) {
  const ReportCase cases[] = {
      {"detail follows the text", 4, erShow, "", "x", true, "Syntax error in formula : x", std::nullopt},
      {"code without message still logs", 12, erLog | erShow, "", "", true, "", "Unknown error: User = "},
      {"own log text", 18, erLog, "1/0 in calculator", "", true, std::nullopt, "1/0 in calculator"},
      {"system error", 1, erLog | erShow, "", "", true, "System error: see Log",
       "Unknown error: User = System error: see Log"},
      {"last code", 80, erShow, "", "d", true, " : d", std::nullopt},
      {"no flags", 21, 0, "", "", true, std::nullopt, std::nullopt},
      {"code 0", 0, erLog | erShow, "", "x", false, std::nullopt, std::nullopt},
      {"code 81", 81, erLog | erShow, "", "x", false, std::nullopt, std::nullopt},
      {"negative code", -1, erLog | erShow, "", "", false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Shown.clear();
    // Resetting before and after removing the file gives each case a fresh file, so Logged() sees
    // only this case's line behind its header.
    ResetAppLog(LogFile());
    fs::remove(LogFile());
    ResetAppLog(LogFile());

    EXPECT_EQ(ReportError("TSender", c.Flags, c.Code, c.LogText, c.Detail), c.Result);

    // Displays from ReportError carry the caption 'Orlimo warning' and are topmost.
    if (c.Shown) {
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(Shown[0].Text, *c.Shown);
      EXPECT_EQ(Shown[0].Caption, "Orlimo warning");
      EXPECT_TRUE(Shown[0].Topmost);
    } else {
      EXPECT_TRUE(Shown.empty());
    }
    const auto logged = Logged();
    if (c.Logged) {
      ASSERT_EQ(logged.size(), 1u);
      // Only the end of the line is compared, because each line starts with a time. The sender
      // follows a tab in brackets, and an error line has no 'Exception at' part.
      EXPECT_TRUE(logged[0].ends_with("\t[TSender]" + *c.Logged)) << logged[0];
      EXPECT_EQ(logged[0].find("Exception at"), std::string::npos);
    } else {
      // Requiring an empty file, rather than just no lines, shows that not even the header was
      // written.
      EXPECT_EQ(ReadFile(LogFile()), "") << "nothing may be logged";
    }
  }
}

// ReportException starts the log line with 'Exception at' and the address in hex, and its display
// is not topmost. An empty text is logged as 'Unknown exception: Sender = ' plus the sender. Flags
// of 0 neither log nor show, yet all three calls return true.
TEST_F(ErrorReportTest, ReportExceptionLogsAsExceptionAndShowsNotTopmost) {
  EXPECT_TRUE(ReportException("TOrlimoMainForm", erLog | erShow, "Range check error",
                              reinterpret_cast<const void*>(uintptr_t{0xABC})));
  EXPECT_TRUE(ReportException("TFrm_Speech", erLog, ""));
  EXPECT_TRUE(ReportException("TFrm_Speech", 0, "ignored"));

  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Text, "Range check error");
  EXPECT_EQ(Shown[0].Caption, "Orlimo warning");
  EXPECT_FALSE(Shown[0].Topmost);
  const auto logged = Logged();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("\tException at "), std::string::npos) << logged[0];
  EXPECT_TRUE(logged[0].ends_with("ABC\t[TOrlimoMainForm]Range check error")) << logged[0];
  EXPECT_TRUE(logged[1].ends_with("\t[TFrm_Speech]Unknown exception: Sender = TFrm_Speech")) << logged[1];
}

// With the log in a missing folder, ReportError still returns true and shows the message. The log
// failure goes to stderr, which is checked only for the word 'log', and ReportException does not
// throw either.
TEST_F(ErrorReportTest, UnwritableLogDoesNotKeepTheErrorFromTheUser) {
  ResetAppLog(Dir / "missing folder" / "Orlimo.Log");
  testing::internal::CaptureStderr();
  bool result = false;
  EXPECT_NO_THROW(result = ReportError("TSender", erLog | erShow, ecParserSyntax));
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(result);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Text, "Syntax error in formula");
  EXPECT_NE(errors.find("log"), std::string::npos) << errors;
  EXPECT_NO_THROW(ReportException("TSender", erLog, "boom"));
}

// An empty sink writes the display to stderr as the caption, a colon, a space and the text, and
// the recording sink from SetUp is no longer called.
TEST_F(ErrorReportTest, EmptySinkRestoresTheStderrDefault) {
  SetErrorSink({});
  testing::internal::CaptureStderr();
  ReportError("TSender", erShow, ecDivisionByZero);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Orlimo warning: Division by zero\n");
  EXPECT_TRUE(Shown.empty());
}

// The one test on the real block name: it creates and removes the block itself.
TEST_F(ErrorReportTest, ShownErrorsGoToTheMappingWhenAControllingProgramProvidesIt) {
  // The destructor removes the block even when an ASSERT below leaves the test early.
  struct RealBlock {
    RealBlock() { EXPECT_TRUE(TSharedMemory::Create(ErrorMappingName(), 256)); }
    ~RealBlock() { TSharedMemory::Remove(ErrorMappingName()); }
  } real;
  TSharedMemory view;
  ASSERT_TRUE(view.Open(ErrorMappingName()));
  // The block starts with its capacity in digits and the 0x01 mark. Texts are collected after the
  // mark, so with "256" they begin at offset 4.
  std::memcpy(view.data(), "256\x01", 4);

  // When the block exists, a shown error is written into it and does not reach the sink.
  EXPECT_TRUE(ReportError("TSender", erShow, ecParserSyntax, {}, "x"));
  EXPECT_TRUE(Shown.empty());
  EXPECT_STREQ(view.data() + 4, "Syntax error in formula : x");

  // 8 x 40 characters is more than the capacity of 256: refused, raised to the caller.
  EXPECT_THROW(ReportError("TSender", erShow, ecParserSyntax, {}, std::string(40, 'y')), EOutOfMapped);
  // ReportException refuses the text with EOutOfMapped just as ReportError does. The final check
  // shows that the earlier text is still intact.
  EXPECT_THROW(ReportException("TSender", erShow, std::string(40, 'y')), EOutOfMapped);
  EXPECT_TRUE(Shown.empty());
  EXPECT_STREQ(view.data() + 4, "Syntax error in formula : x");
}

}  // namespace
}  // namespace orlimo
