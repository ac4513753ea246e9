#include "automation/ServiceFile.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/AutomationSwitches.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// Each test has a data home of its own, so the user's registration is never read or touched.
class ServiceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_DATA_HOME")) Saved = old;
    setenv("XDG_DATA_HOME", (Home.path() / "data").c_str(), 1);
  }
  void TearDown() override {
    if (Saved) setenv("XDG_DATA_HOME", Saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
  }
  fs::path UserFolder() const { return Home.path() / "data" / "dbus-1" / "services"; }

  TempDir Home;
  std::optional<std::string> Saved;
};

TEST_F(ServiceFileTest, TheUsersFolderComesFirstThenTheMachinesThenThePackages) {
  EXPECT_EQ(ServiceFolder(false), UserFolder());
  EXPECT_EQ(ServiceFolder(true), fs::path("/usr/local/share/dbus-1/services"));
  EXPECT_EQ(ServiceFolders(), (std::vector<fs::path>{UserFolder(), "/usr/local/share/dbus-1/services",
                                                     "/usr/share/dbus-1/services"}));
  // A relative data home is no data home: the default below HOME stands.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(ServiceFolder(false), fs::path(std::getenv("HOME")) / ".local/share/dbus-1/services");
}

TEST_F(ServiceFileTest, WrittenFileNamesTheBusNameAndTheProgram) {
  ASSERT_TRUE(WriteServiceFile(UserFolder(), "/opt/orlimo/orlimo"));
  EXPECT_EQ(ReadFile(UserFolder() / "ORLIMO.OrlimoObj.service"),
            "[D-BUS Service]\nName=ORLIMO.OrlimoObj\nExec=/opt/orlimo/orlimo\n");
  EXPECT_TRUE(RegisteredFor("/opt/orlimo/orlimo"));
  EXPECT_FALSE(RegisteredFor("/home/me/orlimo/orlimo"));  // another copy of the program

  ASSERT_TRUE(RemoveServiceFile(UserFolder()));
  EXPECT_FALSE(fs::exists(UserFolder() / "ORLIMO.OrlimoObj.service"));
  EXPECT_TRUE(RemoveServiceFile(UserFolder()));  // nothing left to remove is no failure
}

// The bus reads Exec= as a command line: the program is found again whatever its path holds.
TEST_F(ServiceFileTest, ProgramPathsSurviveTheCommandLineQuoting) {
  for (const fs::path program : {"/opt/orlimo/orlimo", "/home/a b/Orlimo 2/orlimo", "/tmp/it's/orlimo",
                                 "/tmp/\"q\"/back\\slash"}) {
    ASSERT_TRUE(WriteServiceFile(UserFolder(), program));
    const std::vector<fs::path> folders = {UserFolder()};
    EXPECT_EQ(RegisteredProgram(folders), program) << ReadFile(UserFolder() / "ORLIMO.OrlimoObj.service");
  }
}

TEST_F(ServiceFileTest, TheFirstFolderWithAFileDecides) {
  const TempDir other;
  const std::vector<fs::path> folders = {UserFolder(), other.path() / "local", other.path() / "share"};
  EXPECT_EQ(RegisteredProgram(folders), std::nullopt);
  ASSERT_TRUE(WriteServiceFile(folders[2], "/usr/bin/orlimo"));
  EXPECT_EQ(RegisteredProgram(folders), fs::path("/usr/bin/orlimo"));
  ASSERT_TRUE(WriteServiceFile(folders[1], "/usr/local/bin/orlimo"));
  EXPECT_EQ(RegisteredProgram(folders), fs::path("/usr/local/bin/orlimo"));
  // A user's file that names no program still hides the machine's.
  WriteFile(UserFolder() / "ORLIMO.OrlimoObj.service", "[D-BUS Service]\r\nName=ORLIMO.OrlimoObj\r\n");
  EXPECT_EQ(RegisteredProgram(folders), fs::path());
  WriteFile(UserFolder() / "ORLIMO.OrlimoObj.service", "[D-BUS Service]\r\nExec=/home/me/orlimo --quiet\r\n");
  EXPECT_EQ(RegisteredProgram(folders), fs::path("/home/me/orlimo"));
}

TEST_F(ServiceFileTest, ThisProgramIsTheRunningExecutable) {
  const fs::path self = ThisProgram();
  EXPECT_TRUE(self.is_absolute());
  EXPECT_EQ(self.filename(), "orlimo_automation_tests");
  EXPECT_FALSE(RegisteredFor(self));
  ASSERT_TRUE(WriteServiceFile(UserFolder(), self));
  EXPECT_TRUE(RegisteredFor(self));
}

// An installed copy (<prefix>/lib/orlimo/orlimo) also finds the bus file installed with it
// under its prefix; other layouts have no such folder.
TEST(PackageServiceFolderTest, OnlyTheInstalledLayoutHasAPrefixFolder) {
  const std::vector<std::pair<fs::path, std::optional<fs::path>>> cases = {
      {"/usr/lib/orlimo/orlimo", fs::path("/usr/share/dbus-1/services")},
      {"/opt/o/lib/orlimo/orlimo", fs::path("/opt/o/share/dbus-1/services")},
      {"/home/me/build/orlimo", std::nullopt},
      {"/usr/lib/x86_64-linux-gnu/orlimo", std::nullopt},
      {"/usr/lib/orlimo-2/orlimo", std::nullopt}};
  for (const auto& [program, folder] : cases) EXPECT_EQ(PackageServiceFolder(program), folder) << program;
}

// Only REGSERVER, UNREGSERVER and an administrator's "/r" end the start; everything else is
// a file name, and the bus's own start marks are no file names.
TEST(AutomationSwitchesTest, OtherCommandLinesStartTheProgram) {
  const std::vector<std::pair<QStringList, bool>> starts = {
      {{}, true}, {{"/r"}, false}, {{"a.orlimo", "/r"}, true}, {{"/R"}, true}, {{"/regserverx"}, true},
      {{"regserver"}, true}, {{"a.orlimo"}, true}};
  for (const auto& [arguments, administrator] : starts)
    EXPECT_EQ(RunAutomationSwitches(arguments, administrator), std::nullopt) << arguments.join(' ').toStdString();
  EXPECT_EQ(WithoutAutomationSwitches({"-Embedding", "a.orlimo", "/AUTOMATION", "/automationx"}),
            (QStringList{"a.orlimo", "/automationx"}));
}

}  // namespace
}  // namespace orlimo
