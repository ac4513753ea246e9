// The program started with a damaged settings file, dictionary or menu file: it says which
// file or settings it could not use, starts with defaults, and takes typing as ever.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentTestSupport.h"
#include "errors/ErrorReport.h"
#include "model/ElementDictionary.h"

namespace orlimo {
namespace {

struct TDamage {
  const char* Name;
  const char* File;      // under the program folder
  std::string Content;   // empty: the file is removed
  int Code;              // the error shown
  const char* Detail;    // what the shown text names
};

const std::string Garbage("\x00\xFF\xFE[Orl\x01imo\n<?xml \x02\x03 garbage \x89\r\n=\xC3(", 34);

std::string Truncated(const std::filesystem::path& file) {
  const std::string whole = test::ReadFile(file);
  return whole.substr(0, whole.size() / 2);
}

class DamagedFilesTest : public test::DocumentWindowTest, public ::testing::WithParamInterface<TDamage> {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    SetErrorSink([this](const TErrorDisplay& error) { Shown.push_back(error); });
  }
  void TearDown() override {
    SetErrorSink({});
    DocumentWindowTest::TearDown();
  }
  std::vector<TErrorDisplay> Shown;
};

TEST_P(DamagedFilesTest, SaysWhatItCouldNotReadAndStillTakesTyping) {
  const TDamage& damage = GetParam();
  const std::filesystem::path file = Dir / damage.File;
  std::string content = damage.Content;
  if (content == "half") content = Truncated(file);
  if (content.empty())
    std::filesystem::remove(file);
  else
    test::WriteFile(file, content);

  OpenWindow();
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0].Code, damage.Code);
  EXPECT_FALSE(Messages().Text(TMsgKey::msg_e_title).empty()) << "the messages of the default language";
  EXPECT_EQ(Shown[0].Text.rfind(ErrorText(damage.Code), 0), 0u) << Shown[0].Text;
  EXPECT_NE(Shown[0].Text.find(damage.Detail), std::string::npos) << Shown[0].Text;
  Type("12+x");
  Press(Qt::Key_Return);
  Type("a b");
  Press(Qt::Key_Left, Qt::NoModifier, 2);
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Window->Document().Count(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFilesTest,
    ::testing::Values(
        TDamage{"SettingsGarbage", "ORLIMO.CFG", Garbage, ecFileDamaged, "ORLIMO.CFG"},
        TDamage{"SettingsValues", "ORLIMO.CFG", "[Orlimo]\nRightMargin=abc\nWrap=maybe\nFontSize=20\n",
                ecSettingsInvalid, "ORLIMO.CFG : RightMargin, Wrap"},
        TDamage{"LanguageWithoutFolder", "ORLIMO.CFG", "[Orlimo]\nLanguage=zz\n", ecSettingsInvalid, "Language"},
        TDamage{"DictionaryCutShort", "OrlimoCode.xml", "half", ecFileDamaged, "OrlimoCode.xml"},
        TDamage{"DictionaryGarbage", "OrlimoCode.xml", Garbage, ecFileDamaged, "OrlimoCode.xml"},
        TDamage{"DictionaryMissing", "OrlimoCode.xml", "", ecFileDamaged, "OrlimoCode.xml"},
        TDamage{"MenuGarbage", "LANG/en/STANDARDMENU.XML", Garbage, ecFileDamaged, "STANDARDMENU.XML"},
        TDamage{"ElementMenuCutShort", "LANG/en/ORLIMOMENU.XML", "half", ecFileDamaged, "ORLIMOMENU.XML"}),
    [](const ::testing::TestParamInfo<TDamage>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orlimo
