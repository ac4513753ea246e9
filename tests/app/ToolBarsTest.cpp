// The three toolbars of the frame, with the shipped menus and dictionary: shown and hidden by
// their commands, pressed by mouse and keyboard, read by a screen reader, customised, and
// kept across a restart in the settings file.
#include <QAccessible>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <cmath>

#include "FrameTestSupport.h"
#include "app/ToolBars.h"
#include "app/ToolbarCustomize.h"
#include "config/ShortCuts.h"
#include "editor/QtText.h"
#include "menus/XMLMainMenu.h"
#include "model/ElementDictionary.h"

namespace orlimo::test {
namespace {

class ToolBarsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ORLIMO_DATA_DIR, Dir.path(), std::filesystem::copy_options::recursive);
    SetProgramDir(Dir.path());
    ResetAppLog(Dir / "Orlimo.Log");
    ClearUserStore();
    ProfileTable().LoadProfileTable({});
    LoadElementDictionary(TOrlimoConfig().Language, TOrlimoConfig().OrlimoCode);
  }
  void TearDown() override {
    Form.reset();
    ClearUserStore();
    SetProgramDir({});
    ResetAppLog();
  }

  void WriteSettings(const std::string& lines) { WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\n" + lines); }
  std::string Settings() const { return ReadFile(Dir / "ORLIMO.CFG"); }

  TOrlimoMainForm& Start() {
    Form = std::make_unique<TOrlimoMainForm>();
    Form->SetDocumentWindowFactory([](TOrlimoMainForm&) { return new TStandInWindow; });
    Form->show();
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    return *Form;
  }
  // Closing writes the settings file, as at the end of a run.
  void Stop() {
    Form->close();
    Form.reset();
  }
  // Lets the frame lay its toolbars out, as it does before the next paint.
  void Settle() const {
    QCoreApplication::processEvents();
    Form->layout()->activate();
  }
  TToolBars& Bars() const { return Form->ToolBars(); }
  TStandInWindow* NewDocument() {
    Form->CreateDocumentWindow("doc1");
    return StandIn(Form->ActiveDocumentWindow());
  }
  TXMLMenuItem* Item(const char* name) const { return Form->MainMenu()->FindByXMLName(name); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup->windowHandle() : Form->windowHandle(), key, modifiers);
  }
  // A right click, and the context menu the window system asks for with it.
  static void RightClick(TToolButton* button) {
    QTest::mouseClick(button, Qt::RightButton);
    if (QApplication::activePopupWidget()) return;
    QContextMenuEvent event(QContextMenuEvent::Mouse, button->rect().center(), button->mapToGlobal(button->rect().center()));
    QApplication::sendEvent(button, &event);
  }
  static TToolButton* Focused() { return qobject_cast<TToolButton*>(QApplication::focusWidget()); }
  static TToolButton* Button(const TOrlimoToolbar& bar, const char* name) {
    for (TToolButton* button : bar.BarButtons())
      if (button->objectName() == name) return button;
    return nullptr;
  }
  // An element of the dictionary's first group with some elements, for element buttons.
  static std::vector<int> SomeElements(size_t count) {
    std::vector<int> ids;
    for (int g = 0; g < ElementGroups.Count() && ids.size() < count; ++g)
      for (const int id : ElementGroups.Item(g).Elements)
        if (ids.size() < count && ElementDictionary.IndexOfId(id) >= 0) ids.push_back(id);
    return ids;
  }

  TempDir Dir;
  std::unique_ptr<TOrlimoMainForm> Form;
};

TEST_F(ToolBarsTest, EachToolbarIsShownAndHiddenByItsCommandAndTheMenuMarksFollow) {
  WriteSettings("StandardToolBar=0,1\nMathToolBar=0\nStandardToolBarPos=-1\n");
  Start();
  struct TCase {
    const char* Item;
    TOrlimoToolbar* Bar;
    bool ShownAtStart;
  };
  for (const TCase& c : {TCase{"StandardToolBar", Bars().Standard(), false}, TCase{"MathToolBar", Bars().Math(), true},
                         TCase{"ElementsToolBar", Bars().Elements(), true}}) {
    SCOPED_TRACE(c.Item);
    ASSERT_TRUE(c.Bar);
    TXMLMenuItem* item = Item(c.Item);
    Form->MainMenu()->RefreshEnabled(Item("View"));  // opening the View menu sets the marks
    EXPECT_EQ(!c.Bar->isHidden(), c.ShownAtStart);
    EXPECT_EQ(item->isChecked(), c.ShownAtStart);
    item->Click();
    Form->MainMenu()->RefreshEnabled(Item("View"));
    EXPECT_EQ(c.Bar->isHidden(), c.ShownAtStart);
    EXPECT_EQ(item->isChecked(), !c.ShownAtStart);
    item->Click();
    EXPECT_EQ(!c.Bar->isHidden(), c.ShownAtStart);
  }
  // A toolbar hidden at start shows on a row of its own below the others.
  Item("StandardToolBar")->Click();
  Settle();
  EXPECT_TRUE(Form->toolBarBreak(Bars().Standard()));
  EXPECT_GT(Bars().Standard()->y(), Bars().Math()->y());
}

TEST_F(ToolBarsTest, AGroupButtonOpensItsPaletteAsAGridAndItsElementIsInserted) {
  WriteSettings("MathToolBar=0,1\n");
  Start();
  TStandInWindow* window = NewDocument();
  TMathToolBar& math = *Bars().Math();
  const TOrlimoGroup& group = ElementGroups.Item(0);
  TToolButton* groupButton = math.BarButtons().front();
  EXPECT_EQ(groupButton->objectName().toStdString(), group.Name);
  EXPECT_EQ(groupButton->Hint(), ScreenText(StripAccessKeys(CaptionBeforeTab(Item(group.Name.c_str())->Caption()))));

  QTest::mouseClick(groupButton, Qt::LeftButton);
  TButtonMenuForm* palette = math.ButtonList().front()->PopupForm;
  ASSERT_TRUE(palette && palette->isVisible());
  const std::vector<TToolButton*>& grid = palette->ElementButtons();
  ASSERT_FALSE(grid.empty());
  EXPECT_EQ(grid.front()->Tag(), group.Elements.front());
  EXPECT_EQ(QApplication::focusWidget(), grid.front());
  // The grid of every group: round(sqrt(n)) columns, filled row by row.
  for (const auto& internal : math.ButtonList()) {
    const TButtonMenuForm& form = *internal->PopupForm;
    const int n = static_cast<int>(form.ElementButtons().size());
    if (n == 0) continue;
    form.layout()->activate();
    const int columns = static_cast<int>(std::lround(std::sqrt(n)));
    EXPECT_EQ(form.Columns(), columns) << n;
    const TToolButton* last = form.ElementButtons().back();
    EXPECT_EQ(last->y() / last->height(), (n - 1) / columns) << n;
    EXPECT_EQ(last->x() / last->width(), (n - 1) % columns) << n;
  }

  Press(Qt::Key_Right);
  ASSERT_GE(grid.size(), 2u);
  EXPECT_EQ(QApplication::focusWidget(), grid[1]);
  Press(Qt::Key_Return);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(window->Inserted, std::vector<int32_t>{grid[1]->Tag()});

  // Escape closes the palette and leaves the keyboard on the group button.
  groupButton->setFocus();
  Press(Qt::Key_Down);
  ASSERT_TRUE(palette->isVisible());
  Press(Qt::Key_Escape);
  EXPECT_FALSE(palette->isVisible());
  EXPECT_EQ(QApplication::focusWidget(), groupButton);
}

TEST_F(ToolBarsTest, F6ReachesTheToolbarsFromTheDocumentAndTheArrowsMoveInside) {
  WriteSettings("StandardToolBar=0,1\nMathToolBar=0\nMathToolBarPos=0,0\nStandardToolBarPos=0,100\n"
                "ElementsToolBarPos=40,0\n");
  Start();
  TStandInWindow* window = NewDocument();
  window->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), window);
  // Rows as stored: math and standard on the first, elements below.
  EXPECT_EQ(Bars().Math()->y(), Bars().Standard()->y());
  EXPECT_GT(Bars().Elements()->y(), Bars().Math()->y());

  Press(Qt::Key_F6);
  ASSERT_TRUE(Focused());
  EXPECT_EQ(Focused()->Toolbar(), Bars().Math());
  Press(Qt::Key_F6);
  EXPECT_EQ(Focused(), Button(*Bars().Standard(), "New"));
  Press(Qt::Key_Right);
  EXPECT_EQ(Focused(), Button(*Bars().Standard(), "Open"));
  Press(Qt::Key_Right);  // round to the first
  EXPECT_EQ(Focused(), Button(*Bars().Standard(), "New"));
  Press(Qt::Key_F6);
  EXPECT_EQ(Focused(), Button(*Bars().Elements(), "CommonText"));
  Press(Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), Form->ActiveDocumentWindow()->Widget());
  Press(Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(Focused()->Toolbar(), Bars().Elements());
  Press(Qt::Key_Escape);
  EXPECT_EQ(QApplication::focusWidget(), Form->ActiveDocumentWindow()->Widget());
  Press(Qt::Key_F6);
  Press(Qt::Key_F6);
  ASSERT_EQ(Focused(), Button(*Bars().Standard(), "New"));
  Press(Qt::Key_Return);
  EXPECT_EQ(Form->DocumentWindows().size(), 2u);
}

}  // namespace
}  // namespace orlimo::test
