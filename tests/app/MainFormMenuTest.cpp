#include <gtest/gtest.h>

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QWindow>

#include "app/OrlimoMainForm.h"
#include "config/Profile.h"
#include "errors/Log.h"
#include "menus/XMLMainMenu.h"
#include "platform/ProgramPaths.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::FixturePath;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

// A program folder with the shipped data and the fixture menus as the English menu files.
class MainFormMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ORLIMO_DATA_DIR, Dir.path(), std::filesystem::copy_options::recursive);
    WriteFile(Dir / "LANG/en/STANDARDMENU.XML", ReadFile(FixturePath("menus/standard.xml")));
    WriteFile(Dir / "LANG/en/ORLIMOMENU.XML", ReadFile(FixturePath("menus/elements.xml")));
    SetProgramDir(Dir.path());
    ResetAppLog(Dir / "Orlimo.Log");
  }
  void TearDown() override {
    SetProgramDir({});
    ResetAppLog();
  }
  void UseProfile(const std::string& name) {
    WriteFile(Dir / "ORLIMO.CFG",
              "[Orlimo]\nProfileDir=" + FixturePath("menus").string() + "\nProfile=" + name + "\n");
  }
  static QString ProfilePanel(const TOrlimoMainForm& form) {
    return form.StatusText(TOrlimoMainForm::ProfileStatusPanel);
  }
  TempDir Dir;
};

TEST_F(MainFormMenuTest, BuildsTheMenusOfTheLanguageFolderAndAnswersTheirKeys) {
  TOrlimoMainForm form;
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TXMLMainMenu* menu = form.MainMenu();
  ASSERT_EQ(form.menuBar(), menu);
  ASSERT_EQ(menu->Items().size(), 4);
  ASSERT_NE(menu->FindByXMLName("Greek"), nullptr);
  EXPECT_EQ(menu->FindByXMLName("Greek")->ParentItem(), menu->FindByXMLName("Insert"));
  EXPECT_TRUE(menu->FindByXMLName("FileExit")->Enabled());
  EXPECT_FALSE(menu->FindByXMLName("Broken")->Enabled());  // no such command
  EXPECT_EQ(ProfilePanel(form), "      ");

  QTest::keyClick(form.windowHandle(), Qt::Key_F, Qt::AltModifier);  // Exit
  EXPECT_FALSE(form.isVisible());
}

TEST_F(MainFormMenuTest, ProfileOfTheSettingsIsApplied) {
  UseProfile("profile.ocfg");
  TOrlimoMainForm form;
  EXPECT_FALSE(form.MainMenu()->FindByXMLName("12")->isVisible());
  EXPECT_EQ(ProfileTable().ShortcutsOfElement(13).ShortCut, "Ctrl+K,B");
  EXPECT_EQ(form.Config().Profile, "profile.ocfg");
  EXPECT_EQ(ProfilePanel(form), "profile      ");
}

TEST_F(MainFormMenuTest, MissingProfileIsForgotten) {
  UseProfile("missing.ocfg");
  TOrlimoMainForm form;
  EXPECT_EQ(form.Config().Profile, "");
  EXPECT_EQ(ProfilePanel(form), "      ");
}

TEST_F(MainFormMenuTest, LoadingAProfileKeepsItsPlaceInTheSettings) {
  TOrlimoMainForm form;
  EXPECT_FALSE(form.LoadProfileFile(FixturePath("menus/standard.xml")));  // no profile
  EXPECT_EQ(form.Config().Profile, "");
  ASSERT_TRUE(form.LoadProfileFile(FixturePath("menus/profile.ocfg")));
  EXPECT_EQ(form.Config().ProfileDir, FixturePath("menus").string());
  EXPECT_EQ(form.Config().Profile, "profile.ocfg");
  EXPECT_EQ(ProfilePanel(form), "profile      ");
  EXPECT_FALSE(form.MainMenu()->FindByXMLName("12")->isVisible());
}

// A file that is no profile is refused whole: the table behind the elements list, the menu,
// the settings and the status bar keep the profile in use.
TEST_F(MainFormMenuTest, ARefusedProfileLeavesTheActiveOneAsItWas) {
  WriteFile(Dir / "broken.ocfg", "<XmlConfig><XmlMenu><Menu Name=\"Insert\">");
  WriteFile(Dir / "wrongroot.ocfg", "<XmlMenu><Menu Name=\"Insert\"><Menu Name=\"Greek\"/></Menu></XmlMenu>");
  TOrlimoMainForm form;
  ASSERT_TRUE(form.LoadProfileFile(FixturePath("menus/profile.ocfg")));
  const TXMLMenuItem* hidden = form.MainMenu()->FindByXMLName("12");
  const TShortCutEx shortcut = hidden->ShortCut();
  for (const std::filesystem::path& refused :
       {Dir / "missing.ocfg", Dir / "broken.ocfg", Dir / "wrongroot.ocfg", FixturePath("menus/standard.xml")}) {
    SCOPED_TRACE(refused.filename().string());
    EXPECT_FALSE(form.LoadProfileFile(refused));
    EXPECT_TRUE(ProfileTable().Loaded());
    EXPECT_EQ(ProfileTable().ShortcutsOfElement(13).ShortCut, "Ctrl+K,B");
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->ShortCut(), shortcut);
    EXPECT_EQ(form.Config().Profile, "profile.ocfg");
    EXPECT_EQ(ProfilePanel(form), "profile      ");
  }
}

// A profile for other menus only is a profile all the same: it replaces the one before, and
// the elements list has no shortcuts to show.
TEST_F(MainFormMenuTest, AProfileWithoutAnInsertMenuIsApplied) {
  WriteFile(Dir / "other.ocfg",
            "<XmlConfig><XmlMenu><Menu Name=\"Tools\"><Item Name=\"13\" ShortCut=\"F9\"/></Menu></XmlMenu>"
            "</XmlConfig>");
  TOrlimoMainForm form;
  ASSERT_TRUE(form.LoadProfileFile(FixturePath("menus/profile.ocfg")));
  ASSERT_TRUE(form.LoadProfileFile(Dir / "other.ocfg"));
  EXPECT_FALSE(ProfileTable().Loaded());
  EXPECT_EQ(ProfileTable().ShortcutsOfElement(13).ShortCut, "");
  EXPECT_EQ(form.Config().Profile, "other.ocfg");
  EXPECT_EQ(form.Config().ProfileDir, Dir.path().string());
  EXPECT_EQ(ProfilePanel(form), "other      ");
}

TEST_F(MainFormMenuTest, WithoutAnInsertMenuTheElementsGoUnderTheFirstMenu) {
  WriteFile(Dir / "LANG/en/STANDARDMENU.XML", "<XmlMenu><Menu Name=\"Edit\" Caption=\"Edit\"/></XmlMenu>");
  TOrlimoMainForm form;
  TXMLMenuItem* greek = form.MainMenu()->FindByXMLName("Greek");
  ASSERT_NE(greek, nullptr);
  EXPECT_EQ(greek->ParentItem()->XMLName(), "Edit");
}

}  // namespace
}  // namespace orlimo
