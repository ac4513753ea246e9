// The elements list: its lines, its filter, and its keys.
#include <QLineEdit>
#include <QListWidget>

#include "FrameTestSupport.h"
#include "app/ElemListDlg.h"
#include "config/Profile.h"
#include "menus/XMLMainMenu.h"
#include "model/OrlimoElement.h"

namespace orlimo {
namespace {

using test::FixturePath;
using test::FrameTest;

struct TFilterCase {
  const char* Text;
  const char* Line;
  bool Matches;
};

class MatchesFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(MatchesFilterTest, NameStartsWithTheTextOrHasAWordThatDoes) {
  const TFilterCase& c = GetParam();
  EXPECT_EQ(MatchesFilter(c.Text, c.Line), c.Matches) << c.Text << " / " << c.Line;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MatchesFilterTest,
    ::testing::Values(TFilterCase{"ro", "root", true}, TFilterCase{"ro", "square root", true},
                      TFilterCase{"ro", "ROOT", true}, TFilterCase{"RO", "Root", true},
                      TFilterCase{"ro", "arrow", false}, TFilterCase{"ro", "zero", false},
                      TFilterCase{"sq", "square root     (Ctrl+R)", true},
                      TFilterCase{"ct", "square root     (Ctrl+R)", false},
                      TFilterCase{"f1", "root            (Ctrl+K,R ; F11)", false}));

class ElemListTest : public FrameTest {
 protected:
  void TearDown() override {
    Dialog.reset();
    ProfileTable().LoadProfileTable({});
    FrameTest::TearDown();
  }
  // The dialog over the fixture menus, shown.
  TElemListDlg& ShowDialog() {
    if (!Form) MakeForm();
    Dialog = std::make_unique<TElemListDlg>(Form.get());
    Dialog->Menu = Form->MainMenu();
    Dialog->show();
    return *Dialog;
  }
  QStringList Shown() const {
    QStringList lines;
    for (int row = 0; row < Dialog->ListBox->count(); ++row) lines.append(Dialog->ListBox->item(row)->text().trimmed());
    return lines;
  }
  void Type(const char* text) { QTest::keyClicks(Dialog->Edit, text); }
  std::unique_ptr<TElemListDlg> Dialog;
};

TEST_F(ElemListTest, LinesCarryTheProfilesShortcutsInOnePaddedColumn) {
  MakeForm();
  ASSERT_TRUE(ProfileTable().LoadProfileTable(FixturePath("app/profile.ocfg")));
  TOrlimoFormula elements;
  for (const int id : {13, 219, 6, MakeElementId(6, mkClose), MakeElementId(12, mkSep)}) elements.AddElement(id);
  const std::vector<TElementLine> lines = BuildElementLines(elements);
  ASSERT_EQ(lines.size(), 3u);  // closing markers and separators never appear
  EXPECT_EQ(lines[0].Text, "left arrow");
  EXPECT_EQ(lines[1].Text, "root" + QString(12, ' ') + "(Ctrl+K,R ; F11)");
  EXPECT_EQ(lines[1].Id, 6);
  EXPECT_EQ(lines[2].Text, "square root" + QString(5, ' ') + "(Ctrl+R)");
}

TEST_F(ElemListTest, ListsEveryEnabledVisibleElementOfTheInsertMenus) {
  MakeForm();
  Form->MainMenu()->FindByXMLName("297")->setVisible(false);
  ShowDialog();
  // Square root is reachable from two menus; "left right arrow" has no command, and the
  // closing marker and the next separator are no elements of their own.
  EXPECT_EQ(Shown(), (QStringList{"left arrow", "root", "square root", "square root"}));
  EXPECT_EQ(Dialog->ListBox->currentRow(), 0);
  EXPECT_TRUE(Dialog->Edit->hasFocus() || QApplication::focusWidget() == nullptr);
}

TEST_F(ElemListTest, TypingNarrowsAndDeletingRebuildsFromAllLines) {
  ShowDialog();
  Type("r");
  EXPECT_EQ(Shown(), (QStringList{"right arrow", "root", "square root", "square root"}));
  Type("o");
  EXPECT_EQ(Shown(), (QStringList{"root", "square root", "square root"}));
  QTest::keyClick(Dialog->Edit, Qt::Key_Backspace);
  EXPECT_EQ(Shown().size(), 4);
  QTest::keyClick(Dialog->Edit, Qt::Key_Backspace);
  EXPECT_EQ(Shown().size(), 5);  // empty filter: everything again
  Type("LE");
  EXPECT_EQ(Shown(), QStringList{"left arrow"});
  EXPECT_EQ(Dialog->ListBox->currentRow(), 0);
  Type("x");
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ElemListTest, EnterWithNothingListedDoesNothingAndEscapeCancels) {
  ShowDialog();
  Type("zz");
  EXPECT_TRUE(Shown().isEmpty());
  QTest::keyClick(Dialog->Edit, Qt::Key_Return);
  EXPECT_TRUE(Dialog->isVisible());
  EXPECT_EQ(Dialog->Edit->text(), "zz");
  QTest::keyClick(Dialog->Edit, Qt::Key_Escape);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), QDialog::Rejected);
}

TEST_F(ElemListTest, DownEntersTheListUpOnItsFirstLineLeavesItAndEnterChooses) {
  ShowDialog();
  Dialog->Edit->setFocus();
  QTest::keyClick(Dialog->Edit, Qt::Key_Down);
  EXPECT_EQ(Dialog->ListBox->currentRow(), 0);
  QTest::keyClick(Dialog->ListBox, Qt::Key_Down);
  EXPECT_EQ(Dialog->ListBox->currentRow(), 1);
  QTest::keyClick(Dialog->ListBox, Qt::Key_Up);
  EXPECT_EQ(Dialog->ListBox->currentRow(), 0);
  QTest::keyClick(Dialog->ListBox, Qt::Key_Up);  // back to the filter, nothing typed
  EXPECT_TRUE(Dialog->Edit->text().isEmpty());
  QTest::keyClick(Dialog->ListBox, Qt::Key_Down);
  QTest::keyClick(Dialog->ListBox, Qt::Key_Return);
  EXPECT_EQ(Dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Dialog->SelectedElementId, 297);  // "right arrow"
}

TEST_F(ElemListTest, F5ClosesAndTheNextShowingStartsAfresh) {
  ShowDialog();
  Type("sq");
  QTest::keyClick(Dialog->Edit, Qt::Key_F5);
  EXPECT_FALSE(Dialog->isVisible());
  EXPECT_EQ(Dialog->result(), QDialog::Rejected);
  Dialog->show();
  EXPECT_TRUE(Dialog->Edit->text().isEmpty());
  EXPECT_EQ(Shown().size(), 5);
}

}  // namespace
}  // namespace orlimo
