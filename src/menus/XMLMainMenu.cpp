#include "menus/XMLMainMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/Keys.h"

namespace orlimo {

namespace {

// An application-wide filter: a key press reaches the main window's native window once,
// before Qt hands it to the focused widget, and that is where the menu looks at it.
class TKeyPreview : public QObject {
 public:
  TKeyPreview(TXMLMainMenu* menu, QWidget* window) : QObject(menu), Menu(menu), Window(window) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!Window || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress) {
      if (watched != Window->windowHandle() || IsModifierKey(key->key())) return false;
      const TKeyStroke stroke = StrokeOfKeyEvent(*key);
      if (stroke == 0) {
        Menu->ForgetStroke();
        return false;
      }
      return Menu->DispatchShortCut(stroke);
    }
    // Accepting the override keeps Qt's shortcut map away from a key the menu will take.
    if (!InWindow(watched)) return false;
    const TKeyStroke stroke = StrokeOfKeyEvent(*key);
    if (stroke == 0 || !Menu->IsShortCut(stroke)) return false;
    event->accept();
    return true;
  }

 private:
  bool InWindow(const QObject* watched) const {
    if (watched == Window->windowHandle()) return true;
    const auto* widget = qobject_cast<const QWidget*>(watched);
    return widget && widget->window() == Window;
  }

  TXMLMainMenu* Menu;
  QPointer<QWidget> Window;
};

// Every item of a menu bar or submenu and of the submenus below it, depth-first in menu order.
template <typename Visit>
void ForEachItem(const QWidget* container, const Visit& visit) {
  for (TXMLMenuItem* item : MenuItems(container)) {
    visit(*item);
    if (QMenu* menu = item->menu()) ForEachItem(menu, visit);
  }
}

// The part of a shortcut that a kind of match compares, and the item's shortcut it compares
// it with.
TShortCutEx MatchedPart(TShortCutEx value, TShortCutMatch kind) {
  const bool stroke = kind == TShortCutMatch::FirstStroke || kind == TShortCutMatch::AltFirstStroke;
  return stroke ? FirstStroke(value) : value;
}
TShortCutEx ComparedShortCut(const TXMLMenuItem& item, TShortCutMatch kind) {
  const bool alt = kind == TShortCutMatch::AltShortCut || kind == TShortCutMatch::AltFirstStroke;
  return MatchedPart(alt ? item.AltShortCut() : item.ShortCut(), kind);
}

constexpr std::array ShortCutMatches = {TShortCutMatch::ShortCut, TShortCutMatch::FirstStroke,
                                        TShortCutMatch::AltShortCut, TShortCutMatch::AltFirstStroke};

}  // namespace

// The items of the menu by XML name and by each kind of shortcut match, the first one
// depth-first in menu order where several share a key. It watches the menu bar and every
// submenu it has indexed: an item added or removed anywhere (moving one is removing and
// adding it) makes the index stale, and so does an item that announces a new name, new
// shortcuts or a new submenu (ItemsChanged). The next look-up indexes the menu anew.
class TXMLMainMenu::TItemIndex : public QObject {
 public:
  explicit TItemIndex(TXMLMainMenu* menu) : QObject(menu), Menu(menu) {}

  TXMLMenuItem* ByName(std::string_view name) {
    if (Stale) Rebuild();
    const auto found = Names.find(name);
    return found == Names.end() ? nullptr : found->second.data();
  }
  TXMLMenuItem* ByShortCut(TShortCutEx value, TShortCutMatch kind) {
    if (Stale) Rebuild();
    const auto& items = ShortCuts[Slot(kind)];
    const auto found = items.find(MatchedPart(value, kind));
    return found == items.end() ? nullptr : found->second.data();
  }
  void MarkStale() { Stale = true; }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionRemoved) Stale = true;
    return false;
  }

 private:
  static size_t Slot(TShortCutMatch kind) {
    return static_cast<size_t>(std::find(ShortCutMatches.begin(), ShortCutMatches.end(), kind) - ShortCutMatches.begin());
  }

  void Rebuild() {
    Names.clear();
    for (auto& items : ShortCuts) items.clear();
    Menu->installEventFilter(this);
    ForEachItem(Menu, [this](TXMLMenuItem& item) {
      Names.try_emplace(item.XMLName(), &item);
      for (const TShortCutMatch kind : ShortCutMatches)
        ShortCuts[Slot(kind)].try_emplace(ComparedShortCut(item, kind), &item);
      if (QMenu* submenu = item.menu()) submenu->installEventFilter(this);
    });
    Stale = false;
  }

  TXMLMainMenu* Menu;
  std::map<std::string, QPointer<TXMLMenuItem>, std::less<>> Names;
  std::array<std::unordered_map<TShortCutEx, QPointer<TXMLMenuItem>>, ShortCutMatches.size()> ShortCuts;
  bool Stale = true;
};

TXMLMainMenu::TXMLMainMenu(const TCommandTable& commands, QWidget* parent)
    : QMenuBar(parent), Index(new TItemIndex(this)), CommandTable(commands) {
  setObjectName("MainMenu");
}

TXMLMenuItem* TXMLMainMenu::FindByXMLName(std::string_view name) const { return Index->ByName(name); }

TXMLMenuItem* TXMLMainMenu::FindByShortCut(TShortCutEx value, TShortCutMatch kind) const {
  return Index->ByShortCut(value, kind);
}

void TXMLMainMenu::ItemsChanged() { Index->MarkStale(); }

TMenuShortCutLookup TXMLMainMenu::ShortCutOwners() const {
  return [this](TShortCutEx value) -> std::optional<TMenuShortCutOwner> {
    TXMLMenuItem* item = FindByShortCut(value, TShortCutMatch::ShortCut);
    if (!item) return std::nullopt;
    TMenuShortCutOwner owner;
    for (const TXMLMenuItem* above = item; above; above = above->ParentItem()) {
      owner.Captions.insert(owner.Captions.begin(), above->Caption());
      if (above->objectName() == "Script") owner.InScriptMenu = true;
    }
    return owner;
  };
}

void TXMLMainMenu::RefreshEnabled(QObject* sender) {
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (item && !item->Enabled()) return;
  for (TXMLMenuItem* child : item ? item->Items() : Items())
    if (child->HasEnabledCondition()) child->SetEnabled(child->EnabledConditionValue());
}

TXMLMenuItem* TXMLMainMenu::ItemForStroke(TKeyStroke stroke) const {
  const TShortCutEx single = MakeShortCutEx(stroke, 0);
  if (TXMLMenuItem* item = FindByShortCut(single, TShortCutMatch::ShortCut)) return item;
  if (TXMLMenuItem* item = FindByShortCut(MakeShortCutEx(PreviousStroke, stroke), TShortCutMatch::ShortCut))
    return item;
  return FindByShortCut(single, TShortCutMatch::AltShortCut);
}

bool TXMLMainMenu::IsShortCut(TKeyStroke stroke) const {
  return ItemForStroke(stroke) || FindByShortCut(MakeShortCutEx(stroke, 0), TShortCutMatch::FirstStroke);
}

bool TXMLMainMenu::DispatchShortCut(TKeyStroke stroke) {
  TXMLMenuItem* item = ItemForStroke(stroke);
  PreviousStroke = stroke;
  if (!item) return FindByShortCut(MakeShortCutEx(stroke, 0), TShortCutMatch::FirstStroke) != nullptr;
  PreviousStroke = 0;
  std::vector<QPointer<TXMLMenuItem>> menus;
  for (TXMLMenuItem* parent = item->ParentItem(); parent; parent = parent->ParentItem())
    menus.emplace_back(parent);
  std::reverse(menus.begin(), menus.end());
  menus.emplace_back(item);
  // Each click may change the states below it; a disabled menu keeps its items from running.
  for (const QPointer<TXMLMenuItem>& menu : menus) {
    if (!menu || !menu->Enabled()) break;
    menu->Click();
  }
  return true;
}

void TXMLMainMenu::InstallKeyPreview(QWidget* window) {
  qApp->installEventFilter(new TKeyPreview(this, window));
}

TXMLMainMenu* MainMenuOf(const QObject* object) {
  for (; object; object = object->parent())
    if (auto* menu = qobject_cast<TXMLMainMenu*>(const_cast<QObject*>(object))) return menu;
  return nullptr;
}

}  // namespace orlimo
