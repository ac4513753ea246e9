/*
 * Tests for the XML-built menu bar, its shortcuts and its profiles. The fixture registers commands
 * and one condition in a TCommandTable. It then loads the fixture menu files into a TXMLMainMenu
 * inside a window whose central widget logs keys, and installs the menu's key preview. Commands
 * only append to Ran, so each test drives keys, clicks, loads, profiles or saves and then compares
 * what ran. The fixture also reads names, captions, shortcuts and enabled states straight from the
 * items. Keys enter through the window handle, so the key preview sees them before the focused
 * field does.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <pugixml.hpp>

#include "config/ShortCuts.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "editor/Keys.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::FixturePath;
using test::TempDir;
using test::WriteFile;

// Ors the scCtrl flag onto a key code to make a first stroke, as in MakeShortCutEx(Ctrl('K'), 'R')
// for the two-stroke Ctrl+K,R.
constexpr TKeyStroke Ctrl(int code) { return static_cast<TKeyStroke>(scCtrl | code); }

// Keeps item order, so a whole menu's order can be compared as one list of strings.
std::vector<std::string> XMLNames(const QList<TXMLMenuItem*>& items) {
  std::vector<std::string> names;
  for (const TXMLMenuItem* item : items) names.push_back(item->XMLName());
  return names;
}

// A text field that notes every key press it gets, modifier keys alone apart.
class TKeyLogEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
  // Every non-modifier key the field received, in order; an empty list proves the menu consumed
  // every key before the field.
  std::vector<QKeyCombination> Keys;

 protected:
  // Records the key and then lets the base class edit the text, so typed keys still change the
  // text. Modifier-only presses are skipped, so Ctrl+K logs one entry.
  void keyPressEvent(QKeyEvent* event) override {
    if (!IsModifierKey(event->key())) Keys.push_back(event->keyCombination());
    QLineEdit::keyPressEvent(event);
  }
};

// The first stroke that must never reach the field, even when the stroke after it is typed.
const QKeyCombination CtrlK(Qt::ControlModifier, Qt::Key_K);

// A window with a text field and the menu bar of the fixture files; the commands record
// what they ran.
class MenuTest : public ::testing::Test {
 protected:
  // Commands are registered before the files load, because the menus are built against Commands:
  // "Broken" names no command and ends up disabled, and OnLoad runs during the build.
  void SetUp() override {
    for (const char* name : {"FileNew", "FileSave", "FileExit", "Run", "Options"})
      Commands.AddCommand(name, [this, name](QObject*) { Ran.push_back(name); });
    Commands.AddCommand("InsertCommand", [this](QObject* sender) {
      // Records the sender's Tag, so the item tagged 12 logs "Insert 12". The cast assumes a menu
      // item sent the command.
      Ran.push_back("Insert " + std::to_string(qobject_cast<TXMLMenuItem*>(sender)->Tag()));
    });
    Commands.AddCommand("Toggle", [this](QObject* sender) {
      auto* item = qobject_cast<TXMLMenuItem*>(sender);
      // Flips its own check state, so two triggers give checked and then unchecked.
      item->SetChecked(!item->isChecked());
      Ran.push_back("Toggle");
    });
    Commands.AddCommand("Loaded", [this](QObject* sender) {
      Ran.push_back("Loaded " + qobject_cast<TXMLMenuItem*>(sender)->XMLName());
    });
    // Reads Opened each time it is evaluated, so a test changes the field and then needs a click
    // or RefreshEnabled before items follow.
    Commands.AddCondition("Opened", [this] { return Opened; });

    // The menu and the field are parented to Window, which owns and deletes them.
    Menu = new TXMLMainMenu(Commands, &Window);
    Window.setMenuBar(Menu);
    Editor = new TKeyLogEdit(&Window);
    Window.setCentralWidget(Editor);
    ASSERT_TRUE(LoadMainMenuFile(*Menu, FixturePath("menus/standard.xml")));
    // elements.xml goes under "Insert", which only exists once standard.xml has loaded.
    ASSERT_TRUE(LoadMenuFile(*Item("Insert"), FixturePath("menus/elements.xml"), Commands));
    // Installed after both loads and on the window, so shortcuts are checked before the focused
    // field gets the key.
    Menu->InstallKeyPreview(&Window);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    Editor->setFocus();
    // Moves what ran during the build into Loaded, so every test's first TakeRan starts empty.
    Loaded = TakeRan();
  }

  // A missing name records a failure and returns null, naming the item in the message.
  TXMLMenuItem* Item(const char* name) const {
    TXMLMenuItem* item = Menu->FindByXMLName(name);
    EXPECT_NE(item, nullptr) << name;
    return item;
  }
  // Keys go where a person's keys go: to the window, which hands them to the focused widget.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // Sent to the window handle rather than the field, so the key preview and focus routing both
    // take part.
    QTest::keyClick(Window.windowHandle(), key, modifiers);
  }
  // Returns and clears in one step, so each check sees only what ran since the previous call.
  std::vector<std::string> TakeRan() { return std::exchange(Ran, {}); }

  TCommandTable Commands;
  std::vector<std::string> Ran;
  std::vector<std::string> Loaded;  // what ran while the menus were built
  // Starts true, so every conditioned item begins enabled.
  bool Opened = true;
  QMainWindow Window;
  TXMLMainMenu* Menu = nullptr;
  TKeyLogEdit* Editor = nullptr;
};

TEST_F(MenuTest, BuildsTheMenuBarFromTheFiles) {
  // Only menus at the top; "Help" placed first by its Index; access keys where none were given.
  std::vector<QString> bar;
  for (const TXMLMenuItem* item : Menu->Items()) bar.push_back(item->text());
  EXPECT_EQ(bar, (std::vector<QString>{"&Help", "&File", "&Insert", "&Tools"}));

  std::vector<QString> file;
  for (const TXMLMenuItem* item : Item("File")->Items()) file.push_back(item->text());
  // A shortcut follows the caption after a tab; the two-stroke form is "Ctrl+K,S", and "-" is the
  // separator's text.
  EXPECT_EQ(file, (std::vector<QString>{"&New\tCtrl+N", "&Save\tCtrl+K,S", "-", "&Broken\tCtrl+B",
                                        "E&xit\tAlt+F"}));
  EXPECT_TRUE(Item("Sep1")->isSeparator());
  EXPECT_EQ(Item("FileSave")->AltShortCut(), 0x71u);
  EXPECT_EQ(Item("FileExit")->Tag(), 7);
  EXPECT_EQ(Item("FileExit")->objectName(), "FileExit");
  EXPECT_FALSE(Item("Broken")->Enabled());  // no such command
  EXPECT_TRUE(Item("FileNew")->Enabled());
  EXPECT_EQ(Item("FileNew")->OnClickName(), "FileNew");
  EXPECT_EQ(Item("FileSave")->EnabledConditionName(), "Opened");
  EXPECT_EQ(Item("Tools")->EnabledConditionName(), "Opened");
  // No QAction carries a Qt shortcut, so every key goes through the key preview and Qt's own
  // shortcut handling never competes with it.
  for (const QAction* action : Window.findChildren<QAction*>()) EXPECT_TRUE(action->shortcut().isEmpty());

  // Captions of a UTF-8 file in program text; names made valid and unique.
  const QList<TXMLMenuItem*> greek = Item("Greek")->Items();
  ASSERT_EQ(greek.size(), 4);
  EXPECT_EQ(greek[0]->text(), QString::fromUtf8("é &acute\tCtrl+Shift+A"));
  EXPECT_EQ(greek[0]->Caption(), "\xE9 &acute\tCtrl+Shift+A");
  // Names come from ComponentNameFromXml, and a repeat gets "1" appended: the two items named "1
  // 2" become "_1_2" and "_1_21".
  EXPECT_EQ(greek[0]->objectName(), "_12");
  EXPECT_EQ(greek[2]->objectName(), "_1_2");
  EXPECT_EQ(greek[3]->objectName(), "_1_21");
  EXPECT_EQ(greek[3]->XMLName(), "1 2");
  EXPECT_EQ(greek[2]->Tag(), 0);  // not a number
  EXPECT_FALSE(greek[3]->Enabled());
  EXPECT_EQ(Loaded, (std::vector<std::string>{"Loaded Toggle"}));  // OnLoad, once
}

TEST_F(MenuTest, ScreenReadersHearTheShortCutWithTheCaption) {
  QMenu* file = Item("File")->menu();
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(file);
  ASSERT_NE(menu, nullptr);
  // The separator counts as a child, so Save is child 1 of the five.
  ASSERT_EQ(menu->childCount(), 5);
  // The accessible name drops the access-key ampersand but keeps the tab and shortcut text.
  EXPECT_EQ(menu->child(1)->text(QAccessible::Name), "Save\tCtrl+K,S");
  EXPECT_EQ(file->accessibleName(), "File");
}

TEST_F(MenuTest, CaptionsFollowTheDeclaredEncoding) {
  const struct {
    std::string xml;
    bool loads;
    const char* caption;
  } cases[] = {
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><XmlMenu><Item Name=\"a\" "
       "Caption=\"\xC3\xA9t\xC3\xA9\"/></XmlMenu>",
       true, "\xE9t\xE9"},
      {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><XmlMenu><Item Name=\"a\" "
       "Caption=\"\xE9t\xE9\"/></XmlMenu>",
       true, "\xE9t\xE9"},
      {"<XmlMenu><Item Name=\"a\" Caption=\"\xE9t\xE9\"/></XmlMenu>", true, "\xE9t\xE9"},
      {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Utf-8\"?><XmlMenu><Item Name=\"a\" "
       "Caption=\"\xC3\xA9\"/></XmlMenu>",
       true, "\xE9"},
      {"<XmlConfig><Item Name=\"a\" Caption=\"x\"/></XmlConfig>", false, nullptr},
      {"<XmlMenu><Item Name=\"a\"", false, nullptr},
  };
  // Every case loads into "Help". A failed load must leave the item count unchanged, and a
  // successful one must add exactly one item.
  for (const auto& c : cases) {
    TXMLMenuItem* host = Item("Help");
    const qsizetype before = host->Items().size();
    EXPECT_EQ(LoadMenuText(*host, c.xml, Commands), c.loads) << c.xml;
    if (!c.loads) {
      EXPECT_EQ(host->Items().size(), before);
      continue;
    }
    ASSERT_EQ(host->Items().size(), before + 1);
    // Access keys are stripped before comparing, since the loader adds one where the caption had
    // none.
    EXPECT_EQ(StripAccessKeys(host->Items().back()->Caption()), c.caption);
  }
}

TEST_F(MenuTest, MenuIndexInsertsOrAppends) {
  ASSERT_TRUE(LoadMenuText(*Item("Help"),
                           "<XmlMenu><Item Name=\"A\" Caption=\"A\"/><Item Name=\"B\" Caption=\"B\"/>"
                           "<Menu Name=\"Zero\" Index=\"0\"/><Menu Name=\"Big\" Index=\"99\"/>"
                           "<Menu Name=\"Two\" Index=\"4\"/><Menu Name=\"Bad\" Index=\"x\"/></XmlMenu>",
                           Commands));
  // Traced: A and B are appended, Zero at index 0 goes first, Big at 99 is appended, Two at 4
  // lands at the end of the four items so far, and the non-numeric Index of Bad appends it.
  EXPECT_EQ(XMLNames(Item("Help")->Items()),
            (std::vector<std::string>{"Zero", "A", "B", "Big", "Two", "Bad"}));
}

// Look-ups by name and by shortcut follow every change of the menus at once: items loaded
// later, a menu moved, an item renamed or given another shortcut, items deleted. Where names
// or shortcuts repeat, the first item depth-first in menu order is found.
TEST_F(MenuTest, LookUpsFollowEveryChangeOfTheMenus) {
  // Defaults to matching the main shortcut; the other match kinds are passed explicitly.
  const auto byShortCut = [this](TShortCutEx value, TShortCutMatch kind = TShortCutMatch::ShortCut) {
    return Menu->FindByShortCut(value, kind);
  };
  const TShortCutEx ctrlR = MakeShortCutEx(Ctrl('R'), 0);
  // The "Run" under Tools, kept for comparison once a second "Run" appears.
  TXMLMenuItem* toolsRun = Item("Script")->Items().front();
  EXPECT_EQ(Menu->FindByXMLName("run"), nullptr);  // names match exactly
  EXPECT_EQ(Menu->FindByXMLName("Deep"), nullptr);

  // "Help" is the first menu of the bar: its new "Run" comes before the one under "Tools".
  ASSERT_TRUE(LoadMenuText(*Item("Help"),
                           "<XmlMenu><Item Name=\"Run\" Caption=\"Run\"><ShortCut>Ctrl+R</ShortCut>"
                           "<AltShortCut>F3</AltShortCut></Item>"
                           "<Menu Name=\"Later\" Caption=\"Later\"><Item Name=\"Deep\" Caption=\"Deep\"/></Menu>"
                           "</XmlMenu>",
                           Commands));
  TXMLMenuItem* helpRun = Item("Help")->Items().front();
  ASSERT_NE(helpRun, toolsRun);
  EXPECT_EQ(Menu->FindByXMLName("Run"), helpRun);
  EXPECT_EQ(byShortCut(ctrlR), helpRun);
  EXPECT_EQ(byShortCut(0x72, TShortCutMatch::AltShortCut), helpRun);
  EXPECT_NE(Menu->FindByXMLName("Deep"), nullptr);

  // Moved behind "Tools".
  SetMenuIndex(Item("Help"), 3);
  EXPECT_EQ(Menu->FindByXMLName("Run"), toolsRun);
  EXPECT_EQ(byShortCut(ctrlR), toolsRun);
  EXPECT_EQ(byShortCut(0x72, TShortCutMatch::AltShortCut), helpRun);

  // Renamed, and given other shortcuts.
  toolsRun->SetXMLName("Renamed");
  EXPECT_EQ(Menu->FindByXMLName("Run"), helpRun);
  EXPECT_EQ(Menu->FindByXMLName("Renamed"), toolsRun);
  // Ctrl+K,R drops Ctrl+R from toolsRun. A FirstStroke match on Ctrl+K still returns FileSave,
  // whose Ctrl+K,S comes earlier in menu order.
  toolsRun->SetShortCut(MakeShortCutEx(Ctrl('K'), 'R'));
  EXPECT_EQ(byShortCut(ctrlR), helpRun);
  EXPECT_EQ(byShortCut(MakeShortCutEx(Ctrl('K'), 'R')), toolsRun);
  EXPECT_EQ(byShortCut(MakeShortCutEx(Ctrl('K'), 0), TShortCutMatch::FirstStroke), Item("FileSave"));
  helpRun->SetAltShortCut(MakeShortCutEx(Ctrl('J'), 'R'));
  EXPECT_EQ(byShortCut(0x72, TShortCutMatch::AltShortCut), nullptr);
  EXPECT_EQ(byShortCut(MakeShortCutEx(Ctrl('J'), 0), TShortCutMatch::AltFirstStroke), helpRun);

  // Deleted, one item and a menu with its items.
  delete helpRun;
  EXPECT_EQ(Menu->FindByXMLName("Run"), nullptr);
  EXPECT_EQ(byShortCut(ctrlR), nullptr);
  // Deleting a menu also removes its items, so "Deep" goes with "Later".
  delete Item("Later");
  EXPECT_EQ(Menu->FindByXMLName("Later"), nullptr);
  EXPECT_EQ(Menu->FindByXMLName("Deep"), nullptr);
}

TEST_F(MenuTest, SettingTheShortCutTwiceShowsItOnce) {
  TXMLMenuItem* item = Item("FileNew");
  item->SetShortCut(MakeShortCutEx(Ctrl('K'), 'N'));
  item->SetShortCut(MakeShortCutEx(Ctrl('K'), 'N'));
  // Setting the same shortcut twice rebuilds the text from the caption instead of appending a
  // second tab part.
  EXPECT_EQ(item->text(), "&New\tCtrl+K,N");
  // Zero clears the shortcut and the tab part of the text.
  item->SetShortCut(0);
  EXPECT_EQ(item->text(), "&New");
}

TEST_F(MenuTest, OneAndTwoStrokeShortCutsRunTheirCommands) {
  Editor->setText("abc");
  Press(Qt::Key_N, Qt::ControlModifier);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileNew"}));

  // Ctrl+K waits for the second stroke; neither reaches the text field.
  Press(Qt::Key_K, Qt::ControlModifier);
  // Ctrl+K alone runs nothing while the menu waits for a second stroke.
  EXPECT_TRUE(TakeRan().empty());
  Press(Qt::Key_S);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileSave"}));
  EXPECT_TRUE(Editor->Keys.empty());
  EXPECT_EQ(Editor->text(), "abc");

  // S alone is no shortcut: it reaches the text field.
  Press(Qt::Key_S);
  EXPECT_TRUE(TakeRan().empty());
  EXPECT_EQ(Editor->text(), "abcs");

  // A first stroke followed by another key: that key is typed.
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_X);
  EXPECT_TRUE(TakeRan().empty());
  EXPECT_EQ(Editor->text(), "abcsx");
  EXPECT_EQ(std::count(Editor->Keys.begin(), Editor->Keys.end(), CtrlK), 0);
}

TEST_F(MenuTest, AlternativeShortCutRunsButIsNotShown) {
  // F2 runs FileSave's alternative shortcut, yet the menu text shows only the main one.
  Press(Qt::Key_F2);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileSave"}));
  EXPECT_FALSE(Item("FileSave")->text().contains("F2"));
}

TEST_F(MenuTest, MenuShortCutsComeBeforeAccessKeys) {
  // Alt+F is the shortcut of Exit and also the access key of "&File".
  Press(Qt::Key_F, Qt::AltModifier);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileExit"}));
  EXPECT_FALSE(Item("File")->menu()->isVisible());
}

TEST_F(MenuTest, DisabledItemsAndMenusDoNotRunButKeepTheirKeys) {
  // Ctrl+B belongs to "Broken", which is disabled, so nothing runs.
  Press(Qt::Key_B, Qt::ControlModifier);  // no command
  EXPECT_TRUE(TakeRan().empty());

  // The menus above are clicked first, which evaluates the enabling conditions below them.
  Opened = false;
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_S);
  EXPECT_TRUE(TakeRan().empty());
  EXPECT_FALSE(Item("FileSave")->Enabled());
  Opened = true;
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_S);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileSave"}));

  // A disabled menu keeps its items from running.
  Opened = false;
  // Re-evaluates the conditions from the window down, so Tools itself becomes disabled; F9 under
  // it then runs nothing while the key is still consumed.
  Menu->RefreshEnabled(&Window);
  EXPECT_FALSE(Item("Tools")->Enabled());
  Press(Qt::Key_F9);
  EXPECT_TRUE(TakeRan().empty());
  Opened = true;
  Menu->RefreshEnabled(&Window);
  Press(Qt::Key_F9);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Options"}));
  EXPECT_TRUE(Editor->Keys.empty());  // every key was the menu's
}

TEST_F(MenuTest, ClickingAMenuRefreshesOnlyTheItemsBelowIt) {
  TXMLMenuItem* beta = Item("13");
  Opened = false;
  EXPECT_TRUE(beta->Enabled());
  // A click refreshes only the direct children, so "13" two levels down keeps its old state.
  Item("Insert")->Click();
  EXPECT_TRUE(beta->Enabled());                               // a grandchild: not yet
  // Ctrl+Shift+A reaches element 12 in Greek; the click on Greek on the way refreshes its sibling
  // "13".
  Press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);  // element 12, in the same menu
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Insert 12"}));
  EXPECT_FALSE(beta->Enabled());
  // A disabled sender changes nothing.
  Opened = true;
  // With a disabled sender RefreshEnabled returns without change, so "13" stays disabled although
  // Opened is true again.
  Item("Greek")->SetEnabled(false);
  Menu->RefreshEnabled(Item("Greek"));
  EXPECT_FALSE(beta->Enabled());
}

TEST_F(MenuTest, MenusOpenedFromTheKeyboardRefreshAndRunTheirItems) {
  Opened = false;
  Press(Qt::Key_I, Qt::AltModifier);  // "&Insert"
  QWidget* insert = QApplication::activePopupWidget();
  ASSERT_EQ(insert, Item("Insert")->menu());
  QTest::keyClick(insert, Qt::Key_Right);  // into "Greek", which refreshes its items
  QWidget* greek = QApplication::activePopupWidget();
  ASSERT_EQ(greek, Item("Greek")->menu());
  EXPECT_FALSE(Item("13")->Enabled());
  // Return runs the first enabled item of Greek, element 12, and closes every popup.
  QTest::keyClick(greek, Qt::Key_Return);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Insert 12"}));
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(MenuTest, TriggeringAnItemRunsItsCommandOnce) {
  TXMLMenuItem* toggle = Item("Toggle");
  // The command runs once for each trigger, which the two "Toggle" entries confirm.
  toggle->trigger();  // as a screen reader's "press" does
  EXPECT_TRUE(toggle->isChecked());
  toggle->trigger();
  EXPECT_FALSE(toggle->isChecked());
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Toggle", "Toggle"}));

  TXMLMenuItem* save = Item("FileSave");
  // With auto-check on, triggering also sets the check state of an item whose command leaves it
  // alone.
  save->SetAutoCheck(true);
  save->trigger();
  EXPECT_TRUE(save->isChecked());
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"FileSave"}));
}

TEST_F(MenuTest, ProfileMovesHidesChecksAndReKeysItems) {
  const auto profile = FixturePath("menus/profile.ocfg");
  ASSERT_TRUE(ApplyProfile(*Item("Insert"), profile));
  EXPECT_EQ(XMLNames(Item("Insert")->Items()), (std::vector<std::string>{"Operators", "Greek"}));
  // The profile reorders Greek to "13" first, while the repeated name "1 2" keeps both of its
  // items.
  EXPECT_EQ(XMLNames(Item("Greek")->Items()), (std::vector<std::string>{"13", "12", "1 2", "1 2"}));
  EXPECT_FALSE(Item("12")->isVisible());
  EXPECT_TRUE(Item("13")->isVisible());
  EXPECT_EQ(Item("13")->text(), QString::fromUtf8("ü &umlaut\tCtrl+K,B"));
  EXPECT_EQ(Item("12")->ShortCut(), static_cast<TShortCutEx>(scCtrl | scShift | 'E'));
  EXPECT_EQ(Item("12")->AltShortCut(), static_cast<TShortCutEx>(scAlt | 0x74));
  EXPECT_EQ(Item("20")->ShortCut(), Ctrl(0xBD));
  EXPECT_TRUE(Item("Toggle")->isChecked());
  // Checked is applied by running the item's command, which appears once in Ran.
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Toggle"}));  // its command ran once

  // Applied again, the checked item stays as it is.
  ASSERT_TRUE(ApplyProfile(*Item("Insert"), profile));
  EXPECT_TRUE(TakeRan().empty());

  // The new keys work; the replaced one does not; a hidden item still answers its keys.
  Press(Qt::Key_K, Qt::ControlModifier);
  Press(Qt::Key_B);
  // Ctrl+Shift+A no longer belongs to element 12 and runs nothing. The hidden 12 still answers its
  // new Alt+F5, and Ctrl+Minus runs 20, giving three entries for four key sequences.
  Press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
  Press(Qt::Key_F5, Qt::AltModifier);
  Press(Qt::Key_Minus, Qt::ControlModifier);
  EXPECT_EQ(TakeRan(), (std::vector<std::string>{"Insert 13", "Insert 12", "Insert 20"}));

  // Fails because the profile holds no section for File.
  EXPECT_FALSE(ApplyProfile(*Item("File"), profile));  // no such menu in the profile
  // A plain menu file is not accepted as a profile.
  EXPECT_FALSE(ApplyProfile(*Item("Insert"), FixturePath("menus/standard.xml")));
}

TEST_F(MenuTest, MainMenuProfileChangesTheMenuBar) {
  ASSERT_TRUE(ApplyMainMenuProfile(*Menu, FixturePath("menus/profile.ocfg")));
  EXPECT_EQ(XMLNames(Menu->Items()), (std::vector<std::string>{"Tools", "Help", "File", "Insert"}));
  EXPECT_FALSE(Item("Tools")->isVisible());
  EXPECT_EQ(Item("FileNew")->ShortCut(), static_cast<TShortCutEx>(scCtrl | scAlt | 'N'));
  EXPECT_FALSE(ApplyMainMenuProfile(*Menu, FixturePath("menus/standard.xml")));
}

TEST_F(MenuTest, SavedMenuLoadsBackTheSame) {
  // The result is not checked here; the profile only supplies changed items to save.
  ApplyProfile(*Item("Insert"), FixturePath("menus/profile.ocfg"));
  const std::string xml = SaveMenuToXml(*Item("Insert"));

  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  const pugi::xml_node beta =
      doc.select_node("/XmlMenu/Menu[@Name='Insert']/Menu[@Name='Greek']/Item[@Name='13']").node();
  // Saved without the ampersand that marked the access key.
  EXPECT_STREQ(beta.attribute("Caption").value(), "ü umlaut");
  EXPECT_STREQ(beta.child_value("ShortCut"), "Ctrl+K,B");
  EXPECT_STREQ(beta.child_value("Command"), "13");
  EXPECT_STREQ(beta.child_value("OnClick"), "InsertCommand");
  EXPECT_STREQ(beta.child_value("EnabledCondition"), "Opened");
  EXPECT_STREQ(doc.select_node("//Item[@Name='Toggle']").node().attribute("Checked").value(), "1");
  // The shortcut is written in the "$00BD" form that the loader reads back.
  EXPECT_STREQ(doc.select_node("//Item[@Name='20']").node().child_value("ShortCut"), "Ctrl+$00BD");

  // Loaded under another item, it gives the same items.
  ASSERT_TRUE(LoadMenuText(*Item("Help"), xml, Commands));
  TXMLMenuItem* copy = Item("Help")->Items().front();
  // Stored in a std::function so the lambda can call itself for submenus; a failing ASSERT returns
  // only from the current call.
  const std::function<void(TXMLMenuItem*, TXMLMenuItem*)> same = [&](TXMLMenuItem* a, TXMLMenuItem* b) {
    const QList<TXMLMenuItem*> as = a->Items(), bs = b->Items();
    ASSERT_EQ(as.size(), bs.size()) << a->XMLName();
    for (qsizetype i = 0; i < as.size(); ++i) {
      EXPECT_EQ(as[i]->XMLName(), bs[i]->XMLName());
      EXPECT_EQ(StripAccessKeys(as[i]->Caption()), StripAccessKeys(bs[i]->Caption()));
      EXPECT_EQ(as[i]->ShortCut(), bs[i]->ShortCut());
      EXPECT_EQ(as[i]->AltShortCut(), bs[i]->AltShortCut());
      EXPECT_EQ(as[i]->Tag(), bs[i]->Tag());
      EXPECT_EQ(as[i]->OnClickName(), bs[i]->OnClickName());
      EXPECT_EQ(as[i]->EnabledConditionName(), bs[i]->EnabledConditionName());
      EXPECT_EQ(as[i]->Enabled(), bs[i]->Enabled());
      same(as[i], bs[i]);
    }
  };
  same(Item("Insert"), copy);
}

TEST_F(MenuTest, SavingIntoAnotherDocumentKeepsItsContent) {
  // The given document keeps its other content ("Kept") and gets the XmlMenu root before the menu
  // is written in.
  const std::string xml = SaveMenuToXml(*Item("Tools"), "<Other><Menu Name=\"Kept\"/></Other>");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(xml.c_str()));
  EXPECT_STREQ(doc.document_element().name(), "XmlMenu");
  EXPECT_TRUE(doc.select_node("/XmlMenu/Menu[@Name='Kept']"));
  const pugi::xml_node run =
      doc.select_node("/XmlMenu/Menu[@Name='Tools']/Menu[@Name='Script']/Item[@Name='Run']").node();
  EXPECT_STREQ(run.child_value("ShortCut"), "Ctrl+R");
}

TEST_F(MenuTest, ShortCutConflictsNameTheMenuPath) {
  TOrlimoShortcut shortcut;
  const struct {
    const char* text;
    int result;
    const char* message;
  } cases[] = {
      {"Ctrl+N", 0, "Menu File>New"},
      {"Ctrl+N, X", 0, "Menu File>New"},
      {"Ctrl+K, S", 0, "Menu File>Save"},
      {"Ctrl+K", 2, ""},
      {"Ctrl+Shift+A", 0, "Menu Insert>Greek>\xE9 acute"},
      {"Ctrl+R", 2, ""},  // the scripts' own menu
      {"Ctrl+F4", 1, ": System ShortCut"},
  };
  for (const auto& c : cases) {
    // "Ctrl+N, X" reports New because its first stroke is already a one-stroke shortcut. Ctrl+K,
    // only a first stroke, and Ctrl+R, the script menu's own key, give 2 with no message.
    const TShortCutCheck check = shortcut.CheckShortCut(c.text, Menu->ShortCutOwners());
    EXPECT_EQ(check.Result, c.result) << c.text;
    EXPECT_EQ(check.Message, c.message) << c.text;
  }
}

// Characters not allowed in a name become "_", and a name that starts with a digit gets a leading
// "_": "12" gives "_12", "_x-y" gives "_x_y", and an empty name gives "_".
TEST(MenuNames, ComponentNamesFromXmlNames) {
  const struct {
    const char* xml;
    const char* component;
  } cases[] = {{"", "_"},       {"File", "File"}, {"12", "_12"},
               {"1 2", "_1_2"}, {"_x-y", "_x_y"}, {"\xE9t\xE9", "__t_"}};
  for (const auto& c : cases) EXPECT_EQ(ComponentNameFromXml(c.xml), c.component) << c.xml;
}

}  // namespace
}  // namespace orlimo
