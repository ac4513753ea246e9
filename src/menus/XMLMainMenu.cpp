#include "menus/XMLMainMenu.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <vector>

#include "platform/Keys.h"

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

}  // namespace

TXMLMainMenu::TXMLMainMenu(const TCommandTable& commands, QWidget* parent)
    : QMenuBar(parent), CommandTable(commands) {
  setObjectName("MainMenu");
}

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
