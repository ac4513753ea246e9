// The frame as the user meets it: what the start shows, the status bar, opening documents,
// the context switch between text and mathematics, and closing with the working space.
#include <QDockWidget>
#include <QLabel>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QFileDialog>
#include <QStatusBar>

#include "app/RecentFiles.h"
#include "app/WorkingSpace.h"
#include "config/IniFile.h"
#include "menus/XMLMainMenu.h"
#include "model/ElementDictionary.h"
#include "FrameTestSupport.h"

namespace orlimo {
namespace {

using test::FrameTest;
using test::OnNextModal;
using test::StandIn;
using test::TStandInWindow;
using test::WriteFile;

TXMLMenuItem* Item(TOrlimoMainForm& form, const char* name) { return form.MainMenu()->FindByXMLName(name); }

QStringList WindowNames(const TOrlimoMainForm& form) {
  QStringList names;
  for (TDocumentWindowBase* window : form.DocumentWindows()) names.append(window->FileName());
  return names;
}

TEST_F(FrameTest, StatusBarHasSixPanelsTheProfileOnTheRight) {
  TOrlimoMainForm& form = MakeForm();
  const QList<QLabel*> panels = form.statusBar()->findChildren<QLabel*>(QRegularExpression("^StatusPanel\\d$"));
  ASSERT_EQ(panels.size(), 6);
  const std::array<int, 6> widths = {50, 300, 100, 100, 50, 50};
  for (int i = 0; i < 6; ++i) {
    auto* panel = form.statusBar()->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->minimumWidth(), widths[static_cast<size_t>(i)]);
  }
  const auto* profile = form.statusBar()->findChild<QLabel*>("StatusPanel5");
  const auto* element = form.statusBar()->findChild<QLabel*>("StatusPanel1");
  EXPECT_GT(profile->x(), element->x());
  EXPECT_TRUE(profile->alignment() & Qt::AlignRight);
  EXPECT_FALSE(form.statusBar()->isSizeGripEnabled());

  form.SetStatusText(0, "1:1;");
  EXPECT_EQ(form.StatusText(0), "1:1;");
}

TEST_F(FrameTest, CreationPreparesTheMenus) {
  WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\nAutomaticCompletion=1\nSpeechLevel=1\n");
  TOrlimoMainForm& form = MakeForm();
  TXMLMenuItem* common = Item(form, "CommonText");
  ASSERT_NE(common, nullptr);
  EXPECT_EQ(common->ParentItem(), Item(form, "File"));
  EXPECT_FALSE(common->isVisible());
  EXPECT_FALSE(Item(form, "InsertOff")->isVisible());
  EXPECT_FALSE(Item(form, "InsertOff")->Enabled());
  EXPECT_TRUE(Item(form, "AutomaticCompletion")->isChecked());
  EXPECT_TRUE(Item(form, "SpeechTypeB")->isChecked());
  EXPECT_FALSE(Item(form, "SpeechTypeA")->isChecked());
  EXPECT_FALSE(Item(form, "SixDots")->Enabled());  // no six-dot code chosen
  EXPECT_TRUE(Item(form, "13")->Enabled());
}

struct TStartCase {
  const char* Name;
  int Arguments;             // files named on the command line
  bool WorkingSpace;         // a previous run left one document
  QStringList Expected;      // window names, files given by their name in the folder
};

class FrameStartTest : public FrameTest, public ::testing::WithParamInterface<TStartCase> {};

TEST_P(FrameStartTest, OpensTheDocumentsOfTheStart) {
  const TStartCase& c = GetParam();
  const QString previous = MakeFile("previous.orlimo");
  if (c.WorkingSpace) TLastOpenFiles().WriteWorkingSpace({TWSData{previous}});
  QStringList arguments;
  for (int i = 0; i < c.Arguments; ++i) arguments.append(MakeFile("named" + std::to_string(i) + ".orlimo"));

  TOrlimoMainForm& form = MakeForm();
  form.OpenStartDocuments(arguments);
  QStringList expected;
  for (const QString& name : c.Expected) expected.append(name.startsWith("Untitled") ? name : FilePath(name.toStdString()));
  EXPECT_EQ(WindowNames(form), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, FrameStartTest,
    ::testing::Values(TStartCase{"Nothing", 0, false, {"Untitled1"}},
                      TStartCase{"NothingAfterARun", 0, true, {"previous.orlimo"}},
                      TStartCase{"OneFile", 1, true, {"named0.orlimo"}},
                      TStartCase{"TwoFilesRestoreTheWorkingSpace", 2, true, {"previous.orlimo"}},
                      TStartCase{"TwoFilesWithoutWorkingSpace", 2, false, {"Untitled1"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(FrameTest, OpeningAnOpenFileWithOtherLetterCaseActivatesItsWindow) {
  TOrlimoMainForm& form = MakeForm();
  const QString file = MakeFile("Sum.orlimo");
  form.OpenDocument(file);
  form.OpenDocument(FilePath("other.orlimo"));  // does not exist: an empty window keeps the name
  ASSERT_EQ(form.DocumentWindows().size(), 2u);
  EXPECT_EQ(Active()->FileName(), FilePath("other.orlimo"));
  EXPECT_TRUE(Active()->LoadedFrom.isEmpty());

  form.OpenDocument(file.toUpper());
  EXPECT_EQ(form.DocumentWindows().size(), 2u);
  EXPECT_EQ(Active()->FileName(), file);
  EXPECT_EQ(Active()->LoadedFrom, file);
  EXPECT_EQ(Active()->windowTitle(), "Sum.orlimo");
  EXPECT_EQ(form.RecentFiles().Files(), QStringList{file});  // only existing files are listed
}

TEST_F(FrameTest, NewWindowsTakeTheSettingsAndUntitledNamesStayUnique) {
  WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\nRightMargin=60\nRightMarginVisible=1\nWrap=1\n");
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(WindowNames(form), (QStringList{"Untitled1", "Untitled2"}));
  EXPECT_EQ(Active()->Margin, 60);
  EXPECT_TRUE(Active()->MarginShown);
  EXPECT_TRUE(Active()->Wrapping);
  EXPECT_TRUE(form.MdiArea()->currentSubWindow()->isMaximized());

  form.FindDocumentWindow("untitled1");
  Press(Qt::Key_W, Qt::ControlModifier);  // close
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(WindowNames(form), (QStringList{"Untitled2", "Untitled3"}));
}

TEST_F(FrameTest, ClosingAModifiedWindowAsksFirst) {
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  Active()->IsModified = true;
  QString title;
  OnNextModal<QMessageBox>([&title](QMessageBox* box) {
    title = box->windowTitle();
    box->button(QMessageBox::Cancel)->click();
  });
  Press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(title, "Untitled1");
  ASSERT_EQ(form.DocumentWindows().size(), 1u);

  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  Press(Qt::Key_W, Qt::ControlModifier);
  EXPECT_TRUE(form.DocumentWindows().empty());
  EXPECT_FALSE(form.Opened());
}

TEST_F(FrameTest, AnsweringYesAndCancellingSaveAsKeepsTheProgramOpen) {
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  Active()->IsModified = true;
  bool askedForName = false;
  OnNextModal<QMessageBox>([&askedForName](QMessageBox* box) {
    OnNextModal<QFileDialog>([&askedForName](QFileDialog* dialog) {
      askedForName = true;
      dialog->reject();
    });
    box->button(QMessageBox::Yes)->click();
  });
  Press(Qt::Key_X, Qt::AltModifier);  // Exit
  EXPECT_TRUE(askedForName);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(Active()->Modified());
}

TEST_F(FrameTest, AnsweringYesSavesANamedDocumentAndCloses) {
  TOrlimoMainForm& form = MakeForm();
  const QString file = MakeFile("kept.orlimo");
  form.OpenDocument(file);
  TStandInWindow* window = Active();
  window->IsModified = true;
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
  form.close();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(window->SavedTo, QStringList{file});
}

TEST_F(FrameTest, TheCaretInATextSectionSwitchesTheElementMenuAndMovesTheKeys) {
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  // "x", then a text section with "ab".
  Active()->SetDocument("<orlimo><math><element id=\"47\"/></math><text>ab</text><math/></orlimo>");
  const TShortCutEx textKey = Item(form, "InsertText")->ShortCut();
  const TShortCutEx titleKey = Item(form, "InsertTitle1")->ShortCut();
  ASSERT_NE(textKey, 0u);

  Active()->CaretPos = {0, 3};
  form.UpdateStatus();
  EXPECT_TRUE(Item(form, "InsertOff")->isVisible());
  EXPECT_FALSE(Item(form, "Insert")->isVisible());
  EXPECT_EQ(Item(form, "InsertMath")->ShortCut(), textKey);
  EXPECT_EQ(Item(form, "InsertText")->ShortCut(), 0u);
  EXPECT_EQ(Item(form, "InsertOffTitle1")->ShortCut(), titleKey);
  EXPECT_EQ(Item(form, "InsertTitle1")->ShortCut(), 0u);
  EXPECT_EQ(Item(form, "InsertOff")->text(), "&Insert");
  EXPECT_FALSE(Item(form, "Tools")->Enabled());

  Press(Qt::Key_F2);  // the text key now leaves the text section
  EXPECT_EQ(Active()->Inserted, std::vector<int32_t>{-4});

  Active()->CaretPos = {0, 0};
  form.UpdateStatus();
  EXPECT_TRUE(Item(form, "Insert")->isVisible());
  EXPECT_FALSE(Item(form, "InsertOff")->isVisible());
  EXPECT_EQ(Item(form, "InsertText")->ShortCut(), textKey);
  EXPECT_EQ(Item(form, "InsertMath")->ShortCut(), 0u);
  EXPECT_TRUE(Item(form, "Tools")->Enabled());
}

TEST_F(FrameTest, InsideAMatrixOnlyItsOpeningMarkerTakesAnotherMatrix) {
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  // A matrix of the cells 1 and 2.
  Active()->SetDocument(
      "<orlimo><math><element id=\"160\"/><element id=\"11\"/><element id=\"313\"/><element id=\"15\"/>"
      "<element id=\"131232\"/></math></orlimo>");
  Active()->CaretPos = {0, 2};
  form.UpdateStatus();
  EXPECT_FALSE(Item(form, "160")->Enabled());
  EXPECT_FALSE(Item(form, "InsertText")->Enabled());
  EXPECT_TRUE(Item(form, "ResizeMatrix")->Enabled());  // the matrix at the caret

  Active()->CaretPos = {0, 0};
  form.UpdateStatus();
  EXPECT_TRUE(Item(form, "160")->Enabled());
  EXPECT_TRUE(Item(form, "InsertText")->Enabled());
}

TEST_F(FrameTest, ASecondInstanceBringsAMinimisedFrameBack) {
  TOrlimoMainForm& form = MakeForm();
  form.showMinimized();
  const QString file = MakeFile("sent.orlimo");
  form.OpenFromOtherInstance(file);
  EXPECT_FALSE(form.isMinimized());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Active()->FileName(), file);
}

TEST_F(FrameTest, ClosingStoresTheSavedDocumentsWithTheLastOneActive) {
  const QString first = MakeFile("first.orlimo");
  const QString second = MakeFile("second.orlimo");
  {
    TOrlimoMainForm& form = MakeForm();
    form.OpenDocument(first);
    form.OpenDocument(second);
    Active()->CaretPos = {2, 5};
    Press(Qt::Key_N, Qt::ControlModifier);  // the active one is untitled
    form.close();
  }
  const A_WSData stored = TLastOpenFiles().ReadWorkingSpace();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].FileName, first);
  EXPECT_FALSE(stored[0].Active);
  EXPECT_EQ(stored[1].FileName, second);
  EXPECT_TRUE(stored[1].Active);
  EXPECT_EQ(stored[1].WindowState, 2);
  EXPECT_EQ(stored[1].Paragraph, 2);
  EXPECT_EQ(stored[1].CharFromParagraph, 5);

  // The next start, after the first file was deleted, reopens the other one.
  std::filesystem::remove(Dir / "first.orlimo");
  TOrlimoMainForm& form = MakeForm();
  form.OpenStartDocuments({});
  EXPECT_EQ(WindowNames(form), QStringList{second});
  EXPECT_EQ(Active()->CaretPos.Line, 2);
  EXPECT_EQ(Active()->CaretPos.Column, 5);
  EXPECT_TRUE(form.MdiArea()->currentSubWindow()->isMaximized());
}

TEST_F(FrameTest, RestoringPutsEachWindowInItsStateAndTheActiveOneInFront) {
  TWSData normal{MakeFile("normal.orlimo"), 0, 0, false, 0, 10, 20, 150, 250};
  TWSData minimised{MakeFile("minimised.orlimo"), 0, 0, true, 1};
  TWSData last{MakeFile("last.orlimo"), 0, 0, false, 0};
  TLastOpenFiles().WriteWorkingSpace({normal, minimised, last});
  TOrlimoMainForm& form = MakeForm();
  ASSERT_TRUE(form.RestoreWorkingSpace());
  const QList<QMdiSubWindow*> subs = form.MdiArea()->subWindowList();
  ASSERT_EQ(subs.size(), 3);
  EXPECT_EQ(subs[0]->geometry(), QRect(20, 10, 250, 150));
  EXPECT_TRUE(subs[1]->isMinimized());
  EXPECT_EQ(Active()->FileName(), minimised.FileName);
}

TEST_F(FrameTest, ClosingKeepsTheFramePlaceAndTheSettings) {
  {
    TOrlimoMainForm& form = MakeForm();
    form.setGeometry(40, 50, 700, 500);
    form.Config().RightMargin = 44;
    form.close();
  }
  EXPECT_EQ(TIniFile(Dir / "ORLIMO.CFG").Read("Orlimo", "RightMargin"), "44");
  TOrlimoMainForm& form = MakeForm();
  EXPECT_EQ(form.size(), QSize(700, 500));
}

TEST_F(FrameTest, TheGraphicViewDocksWithItsRememberedSizeAndTheFrameKeepsWhere) {
  WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\nFormShowDocked=2\n");
  {
    TOrlimoMainForm& form = MakeForm();
    auto* view = new QDockWidget("Graphic", &form);
    view->setWidget(new QLabel("formula"));
    view->setProperty("DockedWidth", 200);
    form.SetGraphicDock(view);
    EXPECT_EQ(form.dockWidgetArea(view), Qt::RightDockWidgetArea);
    EXPECT_TRUE(QTest::qWaitFor([view] { return view->width() == 200; }));

    form.addDockWidget(Qt::BottomDockWidgetArea, view);  // moved by the user
    form.close();
  }
  const TIniFile ini(Dir / "ORLIMO.CFG");
  EXPECT_EQ(ini.Read("Orlimo", "FormShowDocked"), "1");
  EXPECT_EQ(ini.Read("Orlimo", "FormShowVisible"), "True");
}

TEST_F(FrameTest, TheWindowMenuListsTheDocumentsAndActivatesThem) {
  TOrlimoMainForm& form = MakeForm();
  Press(Qt::Key_N, Qt::ControlModifier);
  Press(Qt::Key_N, Qt::ControlModifier);
  QMenu* menu = Item(form, "Window")->SubMenu();
  emit menu->aboutToShow();
  QStringList captions;
  QAction* first = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text().startsWith("&1")) first = action;
    if (action->isCheckable() && action->isChecked()) captions.append(action->text());
  }
  EXPECT_EQ(captions, QStringList{"&2 Untitled2"});
  ASSERT_NE(first, nullptr);
  first->trigger();
  EXPECT_EQ(Active()->FileName(), "Untitled1");
  emit menu->aboutToShow();  // built again, not added to
  const QList<QAction*> actions = menu->actions();
  EXPECT_EQ(std::count_if(actions.begin(), actions.end(), [](QAction* a) { return a->text().startsWith("&1"); }), 1);
}

}  // namespace
}  // namespace orlimo
