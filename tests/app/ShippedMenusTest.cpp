// The menu files of every language as shipped: they load whole, name only commands the main
// window has or is still to get, give every element an item, and give each shortcut one
// meaning; a translation changes the captions and nothing else.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <set>

#include "app/OrlimoMainForm.h"
#include "app/PendingCommands.h"
#include "config/MenuXml.h"
#include "config/Profile.h"
#include "config/ShortCuts.h"
#include "errors/Log.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "model/ElementDictionary.h"
#include "platform/ProgramPaths.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

using test::TempDir;
using test::WriteFile;

// The language folders shipped; English is the one the others are held against.
const std::vector<std::string> Languages = {"en", "it"};

std::filesystem::path LanguageFile(const std::string& language, const char* name) {
  return std::filesystem::path(ORLIMO_DATA_DIR) / "LANG" / language / name;
}

std::string Visible(const TXMLMenuItem& item) { return StripAccessKeys(CaptionBeforeTab(item.Caption())); }

void CollectItems(const QWidget* container, std::vector<TXMLMenuItem*>& items) {
  for (TXMLMenuItem* item : MenuItems(container)) {
    items.push_back(item);
    if (const QMenu* menu = item->menu()) CollectItems(menu, items);
  }
}

std::vector<TXMLMenuItem*> AllItems(const QWidget* container) {
  std::vector<TXMLMenuItem*> items;
  CollectItems(container, items);
  return items;
}

TXMLMenuItem* ChildNamed(const TXMLMenuItem& parent, std::string_view name) {
  for (TXMLMenuItem* item : parent.Items())
    if (item->XMLName() == name) return item;
  return nullptr;
}

bool IsFunctionKey(TKeyStroke stroke) { return KeyCodeOf(stroke) >= vk::F1 && KeyCodeOf(stroke) <= vk::F24; }

// Strokes a menu shortcut must never take, and why.
std::map<TKeyStroke, std::string> ReservedStrokes() {
  std::map<TKeyStroke, std::string> reserved;
  const auto reserve = [&reserved](int code, std::initializer_list<TKeyStroke> modifiers, const char* why) {
    for (const TKeyStroke modifier : modifiers) reserved[static_cast<TKeyStroke>(modifier | code)] = why;
  };
  const TKeyStroke none = 0, shift = scShift, ctrl = scCtrl, alt = scAlt;
  const TKeyStroke ctrlShift = scCtrl | scShift;
  for (const int arrow : {vk::Left, vk::Right, vk::Up, vk::Down})
    reserve(arrow, {none, shift, ctrl}, "moves the caret");
  for (const int arrow : {vk::Left, vk::Right}) reserve(arrow, {alt}, "moves by markers");
  for (const int key : {vk::Home, vk::End}) reserve(key, {none, shift, ctrl, ctrlShift}, "moves the caret");
  for (const int key : {vk::Prior, vk::Next}) reserve(key, {none, shift, ctrl}, "moves by pages or cells");
  for (int digit = '0'; digit <= '9'; ++digit) reserve(digit, {ctrl, ctrlShift}, "goes to or sets a bookmark");
  reserve('A', {ctrl}, "selects all");
  reserve(vk::Insert, {none}, "toggles overwrite");
  reserve(vk::Escape, {none}, "drops the selection");
  reserve(vk::Return, {none, shift}, "breaks the line");
  reserve(vk::Back, {none}, "deletes backwards");
  reserve(vk::Delete, {none, alt}, "deletes");
  reserve(vk::Tab, {none, shift, ctrl}, "moves the focus or the window");
  reserve(vk::F1 + 3, {ctrl}, "closes a window");  // Ctrl+F4
  reserve(vk::F1 + 5, {ctrl}, "goes to the next window");  // Ctrl+F6
  return reserved;
}

// First strokes that element items must leave to the matrix window, which copies them.
std::map<TKeyStroke, std::string> MatrixWindowStrokes() {
  std::map<TKeyStroke, std::string> reserved{
      {scCtrl | 'M', "adds matrix rows and columns"}, {scCtrl | 'D', "clears a mark"},
      {scCtrl | 'A', "clears every mark"},       {vk::Prior, "goes to the previous matrix"},
      {vk::Next, "goes to the next matrix"}};
  for (int digit = '0'; digit <= '9'; ++digit) reserved[static_cast<TKeyStroke>(scAlt | digit)] = "marks a matrix";
  return reserved;
}

// What is wrong with the shortcuts of the items under a menu: the same shortcut twice, a
// one-stroke shortcut that is also the first stroke of a two-stroke one (which could then
// never be pressed), a stroke that types or that the document window needs.
std::vector<std::string> ShortCutProblems(const QWidget* menu) {
  std::vector<std::string> problems;
  std::map<TShortCutEx, std::string> owners;
  std::map<TKeyStroke, std::string> oneStroke, firstStrokes;
  const std::map<TKeyStroke, std::string> reserved = ReservedStrokes();
  for (const TXMLMenuItem* item : AllItems(menu)) {
    for (const TShortCutEx value : {item->ShortCut(), item->AltShortCut()}) {
      if (value == 0) continue;
      const std::string text = ShortCutExToText(value, TShortCutForm::Stored) + " of " + item->XMLName();
      if (const auto [it, added] = owners.emplace(value, item->XMLName()); !added)
        problems.push_back(text + " is also the shortcut of " + it->second);
      (SecondStroke(value) ? firstStrokes : oneStroke).emplace(FirstStroke(value), item->XMLName());
      const TKeyStroke first = FirstStroke(value);
      if (!(first & (scCtrl | scAlt)) && !IsFunctionKey(first)) problems.push_back(text + " types a character");
      if (const auto it = reserved.find(first); it != reserved.end())
        problems.push_back(text + " takes a key that " + it->second);
    }
  }
  for (const auto& [stroke, name] : oneStroke)
    if (const auto it = firstStrokes.find(stroke); it != firstStrokes.end())
      problems.push_back(name + " takes the first stroke of " + it->second);
  return problems;
}

// A program folder with the shipped data; the main window built in it; and a menu bar
// loaded straight from the menu files with the main window's commands.
// The program runs in the language of the test's parameter.
class ShippedMenusTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::filesystem::copy(ORLIMO_DATA_DIR, Dir.path(), std::filesystem::copy_options::recursive);
    WriteFile(Dir / "ORLIMO.CFG", "[Orlimo]\nLanguage=" + GetParam() + "\n");
    SetProgramDir(Dir.path());
    ResetAppLog(Dir / "Orlimo.Log");
    Form = std::make_unique<TOrlimoMainForm>();

    Bar = new TXMLMainMenu(Form->Commands(), &Window);
    ASSERT_TRUE(LoadMainMenuFile(*Bar, StandardMenuFile));
    Insert = Bar->FindByXMLName("Insert");
    ASSERT_NE(Insert, nullptr);
    ASSERT_TRUE(LoadMenuFile(*Insert, ElementMenuFile, Form->Commands()));

    for (size_t i = 0; i < Files.size(); ++i) {
      pugi::xml_document& doc = Files[i];
      const std::filesystem::path& file = i == 0 ? StandardMenuFile : ElementMenuFile;
      ASSERT_TRUE(doc.load_file(file.c_str())) << file;
      for (const pugi::xpath_node& node : doc.select_nodes("//Menu | //Item"))
        Nodes.emplace(node.node().attribute("Name").value(), node.node());
    }
  }
  void TearDown() override {
    Form.reset();
    SetProgramDir({});
    ResetAppLog();
  }

  // The names the files give for commands (OnClick, OnLoad) or conditions.
  std::set<std::string> NamesInFiles(bool conditions) const {
    std::set<std::string> names;
    for (const pugi::xml_document& doc : Files) {
      for (const pugi::xpath_node& node : doc.select_nodes(conditions ? "//EnabledCondition | //Menu/@EnabledCondition"
                                                                      : "//OnClick | //OnLoad")) {
        const std::string name = node.attribute() ? node.attribute().value() : node.node().child_value();
        if (!name.empty()) names.insert(name);
      }
    }
    return names;
  }
  pugi::xml_node Node(const std::string& name) const {
    const auto it = Nodes.find(name);
    return it == Nodes.end() ? pugi::xml_node() : it->second;
  }
  std::string Handler(const std::string& name) const { return Node(name).child_value("OnClick"); }
  bool HasCondition(const std::string& name) const {
    const pugi::xml_node node = Node(name);
    return node.child("EnabledCondition") || node.attribute("EnabledCondition");
  }

  const std::filesystem::path StandardMenuFile = LanguageFile(GetParam(), "STANDARDMENU.XML");
  const std::filesystem::path ElementMenuFile = LanguageFile(GetParam(), "ORLIMOMENU.XML");
  const std::filesystem::path SampleProfileFile = LanguageFile(GetParam(), "Sample.ocfg");
  TempDir Dir;
  std::unique_ptr<TOrlimoMainForm> Form;
  QMainWindow Window;
  TXMLMainMenu* Bar = nullptr;
  TXMLMenuItem* Insert = nullptr;
  std::array<pugi::xml_document, 2> Files;  // the menu bar, the element menus
  std::map<std::string, pugi::xml_node> Nodes;     // the first node of each name
};

INSTANTIATE_TEST_SUITE_P(Languages, ShippedMenusTest, ::testing::ValuesIn(Languages),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Every node of a menu file against the item built from it, in order.
void ExpectBuiltAsWritten(const pugi::xml_node& node, const QWidget* container, bool menusOnly,
                          const TMenuXmlDocument& xml) {
  const QList<TXMLMenuItem*> items = MenuItems(container);
  qsizetype i = 0;
  for (const pugi::xml_node& child : node.children()) {
    const std::string_view kind = child.name();
    if (kind != "Menu" && (menusOnly || kind != "Item")) continue;
    const std::string name = child.attribute("Name").value();
    ASSERT_LT(i, items.size()) << name << " was not built";
    const TXMLMenuItem* item = items[i++];
    EXPECT_EQ(item->XMLName(), name);
    EXPECT_EQ(Visible(*item), StripAccessKeys(xml.ProgramText(child.attribute("Caption").value()))) << name;
    EXPECT_EQ(item->Tag(), child.child("Command").text().as_int()) << name;
    for (const auto& [field, value] : {std::pair{"ShortCut", item->ShortCut()}, {"AltShortCut", item->AltShortCut()}}) {
      const std::string text = child.child_value(field);
      EXPECT_EQ(value, TextToShortCutEx(text)) << name;
      EXPECT_EQ(text.empty(), value == 0) << name << ": " << field << " " << text << " is no shortcut";
    }
    // A menu written empty ("Insert") is filled from another file.
    if (kind == "Menu" && child.first_child()) ExpectBuiltAsWritten(child, item->menu(), false, xml);
  }
  EXPECT_EQ(i, items.size());
}

TEST_P(ShippedMenusTest, FilesLoadWhole) {
  for (const auto& [file, container, menusOnly] :
       {std::tuple{StandardMenuFile, static_cast<const QWidget*>(Bar), true},
        std::tuple{ElementMenuFile, static_cast<const QWidget*>(Insert->menu()), false}}) {
    SCOPED_TRACE(file.string());
    TMenuXmlDocument xml;
    ASSERT_TRUE(xml.LoadFile(file));
    EXPECT_TRUE(xml.Utf8());
    ExpectBuiltAsWritten(xml.Root(), container, menusOnly, xml);
  }
}

TEST_P(ShippedMenusTest, EveryHandlerIsRegisteredOrPending) {
  const std::set<std::string_view> pending(std::begin(PendingCommands), std::end(PendingCommands));
  const TCommandTable& table = Form->Commands();
  for (const bool conditions : {false, true}) {
    for (const std::string& name : NamesInFiles(conditions)) {
      const bool registered = conditions ? bool(table.FindCondition(name)) : bool(table.FindCommand(name));
      EXPECT_NE(registered, pending.contains(name))
          << name << (registered ? " is registered and still pending" : " is neither registered nor pending");
    }
  }

  // The list holds nothing else, once each, in order, so that edits to it merge.
  std::set<std::string> used = NamesInFiles(false);
  used.merge(NamesInFiles(true));
  for (const std::string_view name : PendingCommands)
    EXPECT_TRUE(used.contains(std::string(name))) << name << " is named by no menu file";
  EXPECT_TRUE(std::is_sorted(std::begin(PendingCommands), std::end(PendingCommands)));
  EXPECT_EQ(std::adjacent_find(std::begin(PendingCommands), std::end(PendingCommands)), std::end(PendingCommands));
}

TEST_P(ShippedMenusTest, EveryElementHasOneItemInTheMenuOfItsGroup) {
  ASSERT_GT(ElementGroups.Count(), 0);
  std::map<int, int> itemsOfId;
  for (const TXMLMenuItem* group : Insert->Items()) {
    if (!group->HasItems()) continue;
    for (const TXMLMenuItem* item : AllItems(group->menu())) {
      ++itemsOfId[item->Tag()];
      // The elements list takes every tag in these menus for an element.
      EXPECT_GE(ElementDictionary.IndexOfId(item->Tag()), 0) << item->XMLName() << " inserts no element";
      EXPECT_EQ(Handler(item->XMLName()), "InsertCommand") << item->XMLName();
    }
  }
  for (int g = 0; g < ElementGroups.Count(); ++g) {
    const TOrlimoGroup& group = ElementGroups.Item(g);
    SCOPED_TRACE(group.Name);
    const TXMLMenuItem* menu = ChildNamed(*Insert, group.Name);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Visible(*menu), group.DisplayName);
    std::vector<int> ids;
    for (const TXMLMenuItem* item : menu->Items()) {
      ids.push_back(item->Tag());
      EXPECT_EQ(item->XMLName(), std::to_string(item->Tag()));
      const int index = ElementDictionary.IndexOfId(item->Tag());
      if (index >= 0) {
        EXPECT_EQ(Visible(*item), static_cast<const std::string&>(ElementDictionary[index]->PlainName));
      }
    }
    EXPECT_EQ(ids, group.Elements);
    for (const int id : group.Elements) EXPECT_EQ(itemsOfId[id], 1) << id;
  }
}

TEST_P(ShippedMenusTest, ShortCutsHaveOneMeaningAndLeaveTheEditorItsKeys) {
  EXPECT_EQ(ShortCutProblems(Bar), std::vector<std::string>{});
  // The matrix window copies the element menus beside menus of its own.
  const std::map<TKeyStroke, std::string> matrix = MatrixWindowStrokes();
  for (const TXMLMenuItem* item : AllItems(Insert->menu())) {
    for (const TShortCutEx value : {item->ShortCut(), item->AltShortCut()})
      if (const auto it = matrix.find(FirstStroke(value)); it != matrix.end())
        ADD_FAILURE() << item->XMLName() << " takes the key that " << it->second << " in the matrix window";
  }
}

TEST_P(ShippedMenusTest, ItemsTheProgramLooksUpAreThere) {
  // name, the menu it must be in ("" for the menu bar), its command, its handler
  const struct {
    const char* name;
    const char* parent;
    int command;
    const char* handler;
  } cases[] = {
      {"File", "", 0, ""},
      {"Insert", "", 0, ""},
      {"InsertOff", "", 0, ""},
      {"Tools", "", 0, ""},
      {"Window", "", 0, ""},
      {"Script", "", 0, ""},
      {"InsertText", "Insert", -3, "InsertCommand"},
      {"ElementSeparator", "Insert", -1, "InsertCommand"},
      {"ElementClose", "Insert", -2, "InsertCommand"},
      {"ElementsList", "Insert", 0, "ElementsList"},
      {"InsertTitle1", "Insert", 1, "InsertTitle"},
      {"InsertTitle2", "Insert", 2, "InsertTitle"},
      {"InsertTitle3", "Insert", 3, "InsertTitle"},
      {"InsertTitle4", "Insert", 4, "InsertTitle"},
      {"InsertMath", "InsertOff", -4, "InsertCommand"},
      {"InsertOffTitle1", "InsertOff", 1, "InsertTitle"},
      {"InsertOffTitle2", "InsertOff", 2, "InsertTitle"},
      {"InsertOffTitle3", "InsertOff", 3, "InsertTitle"},
      {"InsertOffTitle4", "InsertOff", 4, "InsertTitle"},
      {"160", "vectors", 160, "InsertCommand"},
      {"AutomaticCompletion", "Options", 0, "AutomaticCompletionChange"},
      {"StandardToolBar", "Toolbars", 0, "SHToolBar"},
      {"MathToolBar", "Toolbars", 0, "SHMathToolBar"},
      {"ElementsToolBar", "Toolbars", 0, "SHElementsToolBar"},
      {"ConfigureStandard", "Toolbars", 0, "ConfigureToolBar"},
      {"ConfigureMath", "Toolbars", 0, "ConfigureToolBar"},
      {"ConfigureElements", "Toolbars", 0, "ConfigureToolBar"},
      {"SpeechTypeA", "Speech", 0, "SpeechTypeA"},
      {"SpeechTypeB", "Speech", 0, "SpeechTypeB"},
      {"ImportMathMl", "Import", 0, "ImportMathMl"},
      {"ImportXHTML", "Import", 0, "ImportXHTML"},
      {"ExportMathmlPresentation", "Export", 0, "ExportMathMlPresentation"},
      {"ExportMathmlContent", "Export", 0, "ExportMathMlContent"},
      {"ExportXHTML", "Export", 0, "ExportXHTML"},
      {"ExportSixDots", "Export", 0, "ExportSixDots"},
      {"SixDots", "View", 0, "SixDots"},
      {"Graphic", "View", 0, "Graphic"},
      {"GraphicInBrowser", "View", 0, "GraphicInBrowser"},
      {"CloseGraphic", "View", 0, "CloseGraphic"},
      {"ShowMatrix", "Tools", 0, "ShowMatrix"},
      {"ResizeMatrix", "Tools", 0, "ResizeMatrix"},
      {"InsertMatrix", "Tools", 0, "InsertMatrix"},
      {"CalculateExpression", "Tools", 0, "CalculateExpression"},
      {"CalculateAndShowExpression", "Tools", 0, "CalculateAndShowExpression"},
      {"PasteCalculated", "Tools", 0, "PasteCalculated"},
      // bound to the standard toolbar's buttons
      {"New", "File", 0, "FileNew"},
      {"Open", "File", 0, "FileOpen"},
      {"Save", "File", 0, "FileSave"},
      {"Paste", "Edit", 0, "EditPaste"},
      {"Cut", "Edit", 0, "EditCut"},
      {"Copy", "Edit", 0, "EditCopy"},
      {"Undo", "Edit", 0, "EditUndo"},
      {"Redo", "Edit", 0, "EditRedo"},
      {"StructureWindowE", "View", 0, "StructureWindowE"},
  };
  TXMLMainMenu* menu = Form->MainMenu();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TXMLMenuItem* item = menu->FindByXMLName(c.name);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->ParentItem() ? item->ParentItem()->XMLName() : std::string(), c.parent);
    EXPECT_EQ(item->Tag(), c.command);
    EXPECT_EQ(Handler(c.name), c.handler);
  }
  for (int g = 0; g < ElementGroups.Count(); ++g) EXPECT_NE(menu->FindByXMLName(ElementGroups.Item(g).Name), nullptr);

  // As written: the program puts the recent files into the first menu before its last item
  // (once it has added a hidden item at the end), and scripts after the first two items of
  // the script menu.
  EXPECT_EQ(Bar->Items().front()->XMLName(), "File");
  const QList<TXMLMenuItem*> file = Bar->FindByXMLName("File")->Items();
  ASSERT_GE(file.size(), 2);
  EXPECT_EQ(file.back()->XMLName(), "Exit");
  EXPECT_TRUE(file[file.size() - 2]->isSeparator());
  const QList<TXMLMenuItem*> script = Bar->FindByXMLName("Script")->Items();
  ASSERT_EQ(script.size(), 2);
  EXPECT_TRUE(script[1]->isSeparator());
}

// The main window enables these by the caret's context, by the selection, or once at start
// when Python or braille is missing; an enabling condition would undo that whenever their
// menu opens.
TEST_P(ShippedMenusTest, ItemsTheProgramEnablesItselfHaveNoCondition) {
  for (const char* name :
       {"Insert", "InsertOff", "Tools", "Script", "InsertText", "InsertMatrix", "160", "ResizeMatrix", "ShowMatrix",
        "CalculateExpression", "CalculateAndShowExpression", "PasteCalculated", "ExportSixDots", "SixDots", "Graphic",
        "GraphicInBrowser", "CloseGraphic", "ImportMathMl", "ImportXHTML", "ExportMathmlPresentation",
        "ExportMathmlContent", "ExportXHTML"})
    EXPECT_FALSE(HasCondition(name)) << name;
}

TEST_P(ShippedMenusTest, SampleProfileReKeysElements) {
  const struct {
    int id;
    const char* shortCut;
  } cases[] = {{12, "Ctrl+I, F"}, {13, "Ctrl+I, R"}, {144, "Ctrl+I, S"}, {145, "Ctrl+I, C"}, {146, "Ctrl+I, T"}};
  ASSERT_TRUE(Form->LoadProfileFile(SampleProfileFile));
  ASSERT_TRUE(ApplyProfile(*Insert, SampleProfileFile));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const TShortCutEx value = TextToShortCutEx(c.shortCut);
    ASSERT_NE(value, 0u);
    EXPECT_EQ(Form->MainMenu()->FindByXMLName(std::to_string(c.id))->ShortCut(), value);
    EXPECT_EQ(Bar->FindByXMLName(std::to_string(c.id))->ShortCut(), value);
    EXPECT_EQ(ProfileTable().ShortcutsOfElement(c.id).ShortCut, ShortCutExToText(value, TShortCutForm::Display));
  }
  EXPECT_EQ(ShortCutProblems(Bar), std::vector<std::string>{});
  EXPECT_EQ(Form->Config().Profile, "Sample.ocfg");
}

TEST_P(ShippedMenusTest, MainWindowStartsWithTheWholeMenuAndAnswersItsKeys) {
  std::vector<std::string> written, built;
  for (const pugi::xml_node& menu : Files.front().document_element().children("Menu"))
    written.push_back(menu.attribute("Name").value());
  for (const TXMLMenuItem* item : Form->MainMenu()->Items()) built.push_back(item->XMLName());
  EXPECT_EQ(built, written);
  EXPECT_EQ(Form->MainMenu()->FindByXMLName("Insert")->Items().size(), Insert->Items().size());

  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QTest::keyClick(Form->windowHandle(), Qt::Key_Q, Qt::ControlModifier);  // Exit
  EXPECT_FALSE(Form->isVisible());
}

// Within one menu no two items share an access key, so a key goes straight to its item. The
// two Insert menus are never shown together.
TEST_P(ShippedMenusTest, AccessKeysAreUniqueInEachMenu) {
  std::vector<std::string> problems;
  const std::function<void(const QWidget*, const std::string&)> check = [&](const QWidget* container,
                                                                           const std::string& path) {
    std::map<QChar, std::string> owners;
    for (const TXMLMenuItem* item : MenuItems(container)) {
      if (item->isSeparator() || item->XMLName() == "InsertOff") continue;
      const QString caption = item->text().section('\t', 0, 0).replace("&&", "");
      const qsizetype at = caption.indexOf('&');
      if (at >= 0 && at + 1 < caption.size()) {
        const auto [it, added] = owners.emplace(caption[at + 1].toUpper(), item->XMLName());
        if (!added) problems.push_back(path + ": " + item->XMLName() + " and " + it->second);
      }
      if (const QMenu* menu = item->menu()) check(menu, path + "/" + item->XMLName());
    }
  };
  check(Bar, "");
  EXPECT_EQ(problems, std::vector<std::string>{});
}

// A file with its captions and comments left out: what must be the same in every language.
std::string Skeleton(const pugi::xml_node& node) {
  std::string text;
  for (const pugi::xml_node& child : node.children()) {
    if (child.type() == pugi::node_pcdata) text += child.value();
    if (child.type() != pugi::node_element) continue;
    text += std::string("<") + child.name();
    for (const pugi::xml_attribute& a : child.attributes())
      if (std::string_view(a.name()) != "Caption") text += std::string(" ") + a.name() + "=" + a.value();
    text += ">" + Skeleton(child) + "</>";
  }
  return text;
}

TEST(ShippedMenuLanguages, TranslationsChangeOnlyTheCaptions) {
  for (const char* file : {"STANDARDMENU.XML", "ORLIMOMENU.XML", "Sample.ocfg"}) {
    pugi::xml_document english;
    ASSERT_TRUE(english.load_file(LanguageFile("en", file).c_str())) << file;
    ASSERT_GT(Skeleton(english).size(), 100u) << file;
    for (const std::string& language : Languages) {
      SCOPED_TRACE(language + "/" + file);
      pugi::xml_document doc;
      ASSERT_TRUE(doc.load_file(LanguageFile(language, file).c_str()));
      EXPECT_EQ(Skeleton(doc), Skeleton(english));
      if (doc.child("XmlMenu"))
        for (const pugi::xpath_node& node : doc.select_nodes("//Menu | //Item"))
          EXPECT_STRNE(node.node().attribute("Caption").value(), "") << node.node().attribute("Name").value();
    }
  }
}

}  // namespace
}  // namespace orlimo
