// Any bytes as a menu file or a profile, built into a menu bar as the program builds its
// own. Input: a mode byte, then the file. Mode 0 builds a menu bar, mode 1 the element menu
// under the fixture menu bar, mode 2 applies a profile to the fixture menus. Nothing crashes,
// every shortcut key finds an item or none, and an element menu saved reads back with the
// same items, shortcuts and commands.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "FuzzSupport.h"
#include "menus/MenuFiles.h"
#include "menus/XMLMainMenu.h"
#include "menus/XMLMenuItem.h"

namespace orlimo::fuzz {
namespace {

namespace fs = std::filesystem;

const TCommandTable& Commands() {
  static const TCommandTable table = [] {
    TCommandTable commands;
    for (const char* name : {"FileNew", "FileSave", "FileExit", "Run", "Options", "InsertCommand"})
      commands.AddCommand(name, [](QObject*) {});
    commands.AddCommand("Toggle", [](QObject* sender) {
      if (auto* item = qobject_cast<TXMLMenuItem*>(sender)) item->SetChecked(!item->isChecked());
    });
    commands.AddCondition("Opened", [] { return true; });
    commands.AddCondition("Closed", [] { return false; });
    return commands;
  }();
  return table;
}

using TLeaf = std::tuple<std::string, TShortCutEx, TShortCutEx, int, std::string, std::string>;

void Leaves(TXMLMenuItem& menu, std::vector<TLeaf>& out, int depth) {
  if (depth > 200) return;
  for (TXMLMenuItem* item : menu.Items()) {
    if (item->HasItems()) {
      Leaves(*item, out, depth + 1);
      continue;
    }
    out.emplace_back(item->XMLName(), item->ShortCut(), item->AltShortCut(), item->Tag(), item->OnClickName(),
                     item->EnabledConditionName());
  }
}

// Every stroke of every shortcut kind finds an item or none, and an item found holds it.
void CheckShortCuts(TXMLMainMenu& menu) {
  for (const TKeyStroke stroke : {TKeyStroke(scCtrl | 'N'), TKeyStroke(scCtrl | 'K'), TKeyStroke(vk::F1 + 1),
                                  TKeyStroke(scAlt | 'F'), TKeyStroke('S')}) {
    if (TXMLMenuItem* item = menu.FindByShortCut(stroke, TShortCutMatch::ShortCut))
      Check(item->ShortCut() == stroke, "an item found by its shortcut has it");
    menu.FindByShortCut(stroke, TShortCutMatch::FirstStroke);
    menu.FindByShortCut(stroke, TShortCutMatch::AltShortCut);
    menu.IsShortCut(stroke);
  }
  menu.ForgetStroke();
}

// The fixture menu bar, with or without its element menu.
void LoadFixtureMenus(TXMLMainMenu& menu, bool withElements) {
  Check(LoadMainMenuFile(menu, ORLIMO_FUZZ_FIXTURES "/menus/standard.xml"), "the fixture menu bar loads");
  TXMLMenuItem* insert = menu.FindByXMLName("Insert");
  Check(insert != nullptr, "the fixture menu bar has an Insert menu");
  if (withElements)
    Check(LoadMenuFile(*insert, ORLIMO_FUZZ_FIXTURES "/menus/elements.xml", Commands()),
          "the fixture element menu loads");
}

void BuildMenuBar(std::string_view text) {
  TXMLMainMenu menu(Commands());
  LoadMainMenuText(menu, text);
  CheckShortCuts(menu);
  menu.FindByXMLName("Insert");
  menu.RefreshEnabled(nullptr);
}

void BuildElementMenu(std::string_view text) {
  TXMLMainMenu menu(Commands());
  LoadFixtureMenus(menu, false);
  TXMLMenuItem& insert = *menu.FindByXMLName("Insert");
  if (!LoadMenuText(insert, text, Commands())) return;
  CheckShortCuts(menu);

  std::vector<TLeaf> built;
  Leaves(insert, built, 0);
  const std::string saved = SaveMenuToXml(insert);
  TXMLMainMenu again(Commands());
  LoadFixtureMenus(again, false);
  TXMLMenuItem& reread = *again.FindByXMLName("Insert");
  Check(LoadMenuText(reread, saved, Commands()), "a saved element menu reads again");
  std::vector<TLeaf> back;
  Leaves(reread, back, 0);
  Check(back == built, "a saved element menu reads back with the same items");
}

void ApplyProfileFile(std::string_view text) {
  static const fs::path file = ScratchFile("profile.ocfg");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  TXMLMainMenu menu(Commands());
  LoadFixtureMenus(menu, true);
  ApplyUserProfile(menu, file);
  ApplyMainMenuProfile(menu, file);
  if (TXMLMenuItem* insert = menu.FindByXMLName("Insert")) ApplyProfile(*insert, file);
  CheckShortCuts(menu);
}

}  // namespace
}  // namespace orlimo::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace orlimo;
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_menu";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
  }();
  (void)app;
  if (size < 1) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: fuzz::BuildMenuBar(text); break;
    case 1: fuzz::BuildElementMenu(text); break;
    default: fuzz::ApplyProfileFile(text); break;
  }
  return 0;
}
