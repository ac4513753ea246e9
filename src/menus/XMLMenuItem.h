#pragma once
// A menu item built from a menu file, on Qt's actions: its caption, its one- or two-stroke
// shortcut and its undisplayed alternative, its XML name, its command and enabling condition.
// Qt's own shortcuts stay unused: the main menu dispatches the keys itself, and the caption
// carries the shortcut text after a tab, where menus show it and screen readers read it.
#include <QAction>
#include <QList>
#include <QMenu>
#include <QPointer>
#include <string>
#include <string_view>

#include "config/ShortCuts.h"
#include "menus/CommandTable.h"

namespace orlimo {

class TXMLMenuItem : public QAction {
  Q_OBJECT
 public:
  // Owned by the menu bar or submenu it is made for; PlaceMenuItem puts it there.
  explicit TXMLMenuItem(QWidget* container);
  ~TXMLMenuItem() override;

  // The caption in program text; "-" makes a separator.
  std::string Caption() const;
  void SetCaption(std::string_view caption);

  TShortCutEx ShortCut() const { return Short; }
  // Also rewrites the shortcut text after the caption's tab.
  void SetShortCut(TShortCutEx value);
  TShortCutEx AltShortCut() const { return AltShort; }
  void SetAltShortCut(TShortCutEx value);

  const std::string& XMLName() const { return Name; }
  void SetXMLName(std::string name);
  int Tag() const { return TagValue; }
  void SetTag(int tag) { TagValue = tag; }

  // Enabled apart from visibility, as the menu files mean it (Qt's isEnabled() is false
  // while an action is hidden, and a hidden item still answers its shortcut).
  bool Enabled() const { return EnabledState; }
  void SetEnabled(bool enabled);

  // A check mark; an item shows one (and says "checked" or "not checked") once it was checked.
  void SetChecked(bool checked);
  bool AutoCheck() const { return AutoChecks; }
  // The item toggles its own check mark when clicked.
  void SetAutoCheck(bool autoCheck);

  void SetOnClick(std::string name, TCommandTable::TCommand command);
  bool HasOnClick() const { return static_cast<bool>(OnClick); }
  const std::string& OnClickName() const { return OnClickText; }
  void SetEnabledCondition(std::string name, TCommandTable::TCondition condition);
  bool HasEnabledCondition() const { return static_cast<bool>(Condition); }
  const std::string& EnabledConditionName() const { return ConditionText; }
  bool EnabledConditionValue() const { return Condition && Condition(); }

  // What a click does: nothing while disabled (see Enabled); otherwise an auto-check item toggles its mark,
  // then the click handler runs with the item as sender.
  void Click();

  // The menu bar or submenu holding the item, and the item whose submenu that is (none on
  // the menu bar).
  QWidget* Container() const { return qobject_cast<QWidget*>(parent()); }
  TXMLMenuItem* ParentItem() const;
  // The item's submenu, made on first use.
  QMenu* SubMenu();
  QList<TXMLMenuItem*> Items() const;
  bool HasItems() const { return !Items().isEmpty(); }

 private:
  void OnTriggered();
  // Tells the main menu holding the item that its index of names and shortcuts is stale.
  void AnnounceChange();

  TShortCutEx Short = 0;
  TShortCutEx AltShort = 0;
  std::string Name;
  int TagValue = 0;
  bool EnabledState = true;
  bool AutoChecks = false;
  std::string OnClickText;
  TCommandTable::TCommand OnClick;
  std::string ConditionText;
  TCommandTable::TCondition Condition;
  QPointer<QMenu> Popup;
};

// The items of a menu bar or submenu, in menu order.
QList<TXMLMenuItem*> MenuItems(const QWidget* container);
// Puts an item into its container at index; outside 0..count-1 it goes to the end.
void PlaceMenuItem(TXMLMenuItem* item, int index = -1);
// Moves an item within its container to index, clamped to the container's items.
void SetMenuIndex(TXMLMenuItem* item, int index);
int MenuIndex(const TXMLMenuItem* item);

// Gives every visible item without an access key the first letter or digit of its caption
// that no other item of the container uses.
void AssignAccessKeys(QWidget* container);

// How a shortcut matches an item: its shortcut or only the first stroke of it, of the item's
// shortcut or of its alternative.
enum class TShortCutMatch { ShortCut = 2, FirstStroke = 3, AltShortCut = 4, AltFirstStroke = 5 };

}  // namespace orlimo
