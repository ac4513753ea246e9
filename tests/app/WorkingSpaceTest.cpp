// The working space in the user's store: nine values per entry, numbered from 0.
#include <QSettings>

#include "FrameTestSupport.h"
#include "app/WorkingSpace.h"

namespace orlimo {
namespace {

using test::ClearUserStore;
using test::TempDir;
using test::WriteFile;

class WorkingSpaceTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearUserStore(); }
  void TearDown() override { ClearUserStore(); }
  QString File(const std::string& name) {
    WriteFile(Dir / name, "x");
    return QString::fromStdString((Dir / name).string());
  }
  static QSettings Store() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "ORLIMO", "WSFiles"); }
  TempDir Dir;
  TLastOpenFiles Space;
};

TEST_F(WorkingSpaceTest, EntriesAreWrittenAsTheirNineValues) {
  Space.WriteWorkingSpace({TWSData{File("a.orlimo"), 3, 7, true, 1, 10, 20, 300, 400}});
  QSettings store = Store();
  EXPECT_EQ(store.value("WSfileName0").toString(), File("a.orlimo"));
  EXPECT_EQ(store.value("WSparagraph0").toString(), "3");
  EXPECT_EQ(store.value("WScharFromParagraph0").toString(), "7");
  EXPECT_EQ(store.value("WSactive0").toString(), "-1");
  EXPECT_EQ(store.value("WSws0").toString(), "1");
  EXPECT_EQ(store.value("WStop0").toString(), "10");
  EXPECT_EQ(store.value("WSleft0").toString(), "20");
  EXPECT_EQ(store.value("WSheight0").toString(), "300");
  EXPECT_EQ(store.value("WSwidth0").toString(), "400");

  const A_WSData read = Space.ReadWorkingSpace();
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].Paragraph, 3);
  EXPECT_EQ(read[0].CharFromParagraph, 7);
  EXPECT_TRUE(read[0].Active);
  EXPECT_EQ(read[0].WindowState, 1);
  EXPECT_EQ(read[0].Width, 400);
}

TEST_F(WorkingSpaceTest, MissingValuesTakeTheirDefaultsAndVanishedFilesAreSkipped) {
  {
    QSettings store = Store();
    store.setValue("WSfileName0", File("first.orlimo"));
    store.setValue("WSfileName1", QString::fromStdString((Dir / "gone.orlimo").string()));
    store.setValue("WSfileName2", File("third.orlimo"));
    store.setValue("WSparagraph2", "not a number");
    store.setValue("WSfileName4", File("after the gap.orlimo"));  // the list ends at entry 3
  }
  const A_WSData read = Space.ReadWorkingSpace();
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].FileName, File("first.orlimo"));
  EXPECT_EQ(read[1].FileName, File("third.orlimo"));
  for (const TWSData& entry : read) {
    EXPECT_EQ(entry.Paragraph, 0);
    EXPECT_EQ(entry.CharFromParagraph, 0);
    EXPECT_FALSE(entry.Active);
    EXPECT_EQ(entry.WindowState, 2);
    EXPECT_EQ(entry.Top, -1);
    EXPECT_EQ(entry.Left, -1);
    EXPECT_EQ(entry.Height, -1);
    EXPECT_EQ(entry.Width, -1);
  }
}

TEST_F(WorkingSpaceTest, AShorterWorkingSpaceRemovesTheEntriesBeyondIt) {
  A_WSData five;
  for (int i = 0; i < 5; ++i) five.push_back({File("f" + std::to_string(i) + ".orlimo")});
  Space.WriteWorkingSpace(five);
  Space.WriteWorkingSpace({five[3], five[4]});
  QSettings store = Store();
  EXPECT_EQ(store.value("WSfileName0").toString(), five[3].FileName);
  EXPECT_EQ(store.value("WSfileName1").toString(), five[4].FileName);
  for (int i = 2; i < 5; ++i)
    for (const char* name : {"WSfileName", "WSparagraph", "WSactive", "WSws", "WSwidth"})
      EXPECT_FALSE(store.contains(QString("%1%2").arg(name).arg(i))) << name << i;
  EXPECT_EQ(Space.ReadWorkingSpace().size(), 2u);
}

TEST_F(WorkingSpaceTest, NothingStoredReadsAsEmpty) { EXPECT_TRUE(Space.ReadWorkingSpace().empty()); }

}  // namespace
}  // namespace orlimo
