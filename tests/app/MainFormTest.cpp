#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "app/OrlimoMainForm.h"
#include "config/IniFile.h"
#include "errors/ErrorReport.h"
#include "errors/Log.h"
#include "model/ElementDictionary.h"
#include "platform/ProgramPaths.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::TempDir;
using test::WriteFile;

// A program folder holding the shipped data, as the build lays it out.
class MainFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ORLIMO_DATA_DIR, Dir.path(), std::filesystem::copy_options::recursive);
    SetProgramDir(Dir.path());
    ResetAppLog(Dir / "Orlimo.Log");
  }
  void TearDown() override {
    SetProgramDir({});
    ResetAppLog();
  }
  TempDir Dir;
};

TEST_F(MainFormTest, StartsWithCaptionSettingsMessagesAndDictionary) {
  TOrlimoMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Orlimo");
  EXPECT_EQ(form.Config().Language, "en");
  EXPECT_FALSE(Messages().Text(TMsgKey::msg_e_title).empty());
  EXPECT_GT(ElementDictionary.Count(), 0);
  EXPECT_GT(TextOpenId(), 0);
}

TEST_F(MainFormTest, ClosingWritesTheSettings) {
  WriteFile(Dir / "ORLIMO.CFG", "[Window]\nKeep=1\n[Orlimo]\nFontSize=22\nSeparationSpaceNumber=2\n");
  {
    TOrlimoMainForm form;
    form.show();
    EXPECT_EQ(form.Config().FontSize, 22);
    EXPECT_EQ(form.Config().SeparationSpaceNumber, 0);  // fewer than 3 blanks separate nothing
    form.Config().RightMargin = 50;
    form.close();
  }
  const TIniFile ini(Dir / "ORLIMO.CFG");
  EXPECT_EQ(ini.Read("Orlimo", "RightMargin"), "50");
  EXPECT_EQ(ini.Read("Orlimo", "FontSize"), "22");
  EXPECT_EQ(ini.Read("Orlimo", "SeparationSpaceNumber"), "0");
  EXPECT_EQ(ini.Read("Window", "Keep"), "1");
}

TEST_F(MainFormTest, LanguageSettingChoosesTheMessageFolder) {
  WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\nLanguage=xx\n");
  WriteFile(Dir / "LANG" / "xx" / "MESSAGES.DAT", "[Orlimo]\ne_title=Fehler\n");
  TOrlimoMainForm form;
  EXPECT_EQ(Messages().Text(TMsgKey::msg_e_title), "Fehler");
}

TEST_F(MainFormTest, ShownErrorsReachTheInstalledSinkWithTheTitle) {
  TOrlimoMainForm form;
  std::vector<TErrorDisplay> shown;
  SetErrorSink([&](const TErrorDisplay& e) { shown.push_back(e); });
  ReportError("Test", erShow, ecParserSyntax, {}, "x");
  SetErrorSink({});
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Caption, Messages().Text(TMsgKey::msg_e_title));
  EXPECT_EQ(shown[0].Text, Messages().Text(TMsgKey::msg_e_parser_formula_syntax) + " : x");
  EXPECT_TRUE(shown[0].Topmost);
}

}  // namespace
}  // namespace orlimo
