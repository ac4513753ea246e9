// The recent-files list: its menu items, its order, its store, and vanished files.
#include <QMenuBar>
#include <QMessageBox>

#include "FrameTestSupport.h"
#include "app/RecentFiles.h"
#include "menus/XMLMainMenu.h"

namespace orlimo {
namespace {

using test::ClearUserStore;
using test::OnNextModal;
using test::TempDir;
using test::WriteFile;

constexpr const char* TestKey = "\\Software\\ORLIMO\\Orlimo";

// A "File" menu of New, Open, a separator, Exit and a hidden item, with the list two items
// before its end, as the main window places it.
class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearUserStore();
    Owner = new TXMLMenuItem(&Bar);
    Owner->SetCaption("&File");
    PlaceMenuItem(Owner);
    for (const char* caption : {"&New", "&Open", "-", "E&xit", "Hidden"}) {
      auto* item = new TXMLMenuItem(Owner->SubMenu());
      item->SetCaption(caption);
      PlaceMenuItem(item);
    }
    MenuItems(Owner->SubMenu()).back()->setVisible(false);
    Recent = MakeList();
  }
  void TearDown() override {
    Recent.reset();
    ClearUserStore();
  }

  std::unique_ptr<TMostRecentFiles> MakeList() {
    auto list = std::make_unique<TMostRecentFiles>(&Bar);
    list->RegPath = TestKey;
    list->CheckFileExist = true;
    list->MenuPosition = 3;  // the menu's item count less 2
    list->SetOwnerMenuItem(Owner);
    return list;
  }
  QString File(const std::string& name) {
    WriteFile(Dir / name, "x");
    return QString::fromStdString((Dir / name).string());
  }
  QStringList Captions() const {
    QStringList captions;
    for (QAction* action : Owner->SubMenu()->actions()) captions.append(action->isSeparator() ? "-" : action->text());
    return captions;
  }
  TXMLMenuItem* ItemCaptioned(const QString& caption) const {
    for (TXMLMenuItem* item : MenuItems(Owner->SubMenu()))
      if (item->text() == caption) return item;
    return nullptr;
  }

  TempDir Dir;
  QMenuBar Bar;
  TXMLMenuItem* Owner = nullptr;
  std::unique_ptr<TMostRecentFiles> Recent;
};

TEST_F(RecentFilesTest, FilesAppearNumberedBetweenSeparatorsTwoItemsBeforeTheEnd) {
  Recent->AddFile(File("a.orlimo"));
  Recent->AddFile(File("b.orlimo"));
  EXPECT_EQ(Captions(), (QStringList{"&New", "&Open", "-", "&1  b.orlimo", "&2  a.orlimo", "-", "E&xit", "Hidden"}));
  Recent->ShowFullPath = true;
  Recent->RebuildMenu();
  EXPECT_EQ(Captions()[3], "&1  " + QString::fromStdString((Dir / "b.orlimo").string()));
}

TEST_F(RecentFilesTest, AFifthFileDropsTheOldestAndTheFirstAgainChangesNothing) {
  for (const char* name : {"1.orlimo", "2.orlimo", "3.orlimo", "4.orlimo"}) Recent->AddFile(File(name));
  const QList<QAction*> before = Owner->SubMenu()->actions();
  Recent->AddFile(File("4.orlimo"));
  EXPECT_EQ(Owner->SubMenu()->actions(), before);

  Recent->AddFile(File("5.orlimo"));
  ASSERT_EQ(Recent->Files().size(), 4);
  EXPECT_TRUE(Recent->Files().front().endsWith("5.orlimo"));
  EXPECT_TRUE(Recent->Files().back().endsWith("2.orlimo"));
  EXPECT_EQ(Captions().mid(3, 4), (QStringList{"&1  5.orlimo", "&2  4.orlimo", "&3  3.orlimo", "&4  2.orlimo"}));

  Recent->AddFile(File("3.orlimo"));  // moves to the top
  EXPECT_EQ(Captions().mid(3, 4), (QStringList{"&1  3.orlimo", "&2  5.orlimo", "&3  4.orlimo", "&4  2.orlimo"}));
  Recent->AddFile(QString::fromStdString((Dir / "missing.orlimo").string()));  // refused
  EXPECT_EQ(Recent->Files().size(), 4);
}

TEST_F(RecentFilesTest, TheListSurvivesInTheStoreWithoutVanishedFiles) {
  const QString kept = File("kept.orlimo");
  const QString gone = File("gone.orlimo");
  Recent->AddFile(kept);
  Recent->AddFile(gone);
  Recent.reset();  // saved when destroyed
  std::filesystem::remove(Dir / "gone.orlimo");
  Recent = MakeList();
  Recent->LoadList();
  EXPECT_EQ(Recent->Files(), QStringList{kept});
  EXPECT_EQ(Captions()[3], "&1  kept.orlimo");
}

TEST_F(RecentFilesTest, ClickingAFileOpensItAndMovesItToTheTop) {
  const QString a = File("a.orlimo");
  Recent->AddFile(a);
  Recent->AddFile(File("b.orlimo"));
  QStringList opened;
  Recent->OnMenuClick = [&opened](TXMLMenuItem*, const QString& fileName) { opened.append(fileName); };
  ItemCaptioned("&2  a.orlimo")->Click();
  EXPECT_EQ(opened, QStringList{a});
  EXPECT_EQ(Captions()[3], "&1  a.orlimo");
}

TEST_F(RecentFilesTest, ClickingAVanishedFileSaysSoAndDropsIt) {
  Recent->AddFile(File("a.orlimo"));
  const QString gone = File("gone.orlimo");
  Recent->AddFile(gone);
  std::filesystem::remove(Dir / "gone.orlimo");
  QString text;
  QString caption;
  OnNextModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    caption = box->windowTitle();
    box->accept();
  });
  ItemCaptioned("&1  gone.orlimo")->Click();
  EXPECT_EQ(text, "The file ...\n\"" + gone + "\"\nno longer exists.");
  EXPECT_EQ(caption, QApplication::applicationName());
  EXPECT_EQ(Captions(), (QStringList{"&New", "&Open", "-", "&1  a.orlimo", "-", "E&xit", "Hidden"}));
}

TEST_F(RecentFilesTest, AnEmptyListLeavesTheMenuAsItWas) {
  Recent->AddFile(File("a.orlimo"));
  std::filesystem::remove(Dir / "a.orlimo");
  Recent->OnFileNotExist = [](TXMLMenuItem*, const QString&) {};
  ItemCaptioned("&1  a.orlimo")->Click();
  EXPECT_EQ(Captions(), (QStringList{"&New", "&Open", "-", "E&xit", "Hidden"}));
}

TEST(RecentFilesLimits, MaxFilesStaysBetweenOneAndEight) {
  QWidget owner;
  TMostRecentFiles list(&owner);
  list.RegPath = TestKey;
  for (const auto& [given, kept] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {4, 4}, {8, 8}, {9, 8}}) {
    list.SetMaxFiles(given);
    EXPECT_EQ(list.MaxFiles(), kept) << given;
  }
  ClearUserStore();
}

}  // namespace
}  // namespace orlimo
