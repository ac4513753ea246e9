#pragma once
// The main window's menu bar, built from menu files. It dispatches the menu shortcuts
// itself: two-stroke shortcuts and the alternative shortcut are beyond Qt's own.
#include <QMenuBar>
#include <string_view>

#include "config/OrlimoShortcut.h"
#include "config/ShortCuts.h"
#include "menus/CommandTable.h"
#include "menus/XMLMenuItem.h"

namespace orlimo {

class TXMLMainMenu : public QMenuBar {
  Q_OBJECT
 public:
  // The table stays the caller's and must outlive the menu.
  explicit TXMLMainMenu(const TCommandTable& commands, QWidget* parent = nullptr);

  const TCommandTable& Commands() const { return CommandTable; }
  QList<TXMLMenuItem*> Items() const { return MenuItems(this); }
  // The first item, depth-first in menu order, whose XML name is exactly this one; none when
  // no item has it.
  TXMLMenuItem* FindByXMLName(std::string_view name) const;
  // The first item, in the same order, whose shortcut matches as the kind says.
  TXMLMenuItem* FindByShortCut(TShortCutEx value, TShortCutMatch kind) const;
  // Every key in the window asks for a dozen items by name and a few by shortcut, so both
  // look-ups use an index of the items, made anew on the first look-up after a change. The
  // menu notices items added to or removed from any of its menus by itself; items call this
  // when their name or shortcuts change or they get a submenu.
  void ItemsChanged();

  // The item holding a shortcut, as the script dialog's conflict check asks for it.
  TMenuShortCutLookup ShortCutOwners() const;

  // Sets the enabled state of the sender's items that have an enabling condition; the items
  // of the menu bar when the sender is no menu item. A disabled sender changes nothing.
  void RefreshEnabled(QObject* sender);

  // One key press of the main window: true when it counts as a shortcut, that is when it ran
  // an item (its menus clicked first, top down) or is the first stroke of a two-stroke one.
  bool DispatchShortCut(TKeyStroke stroke);
  // The same question without pressing the key.
  bool IsShortCut(TKeyStroke stroke) const;
  // A key that has no code breaks a two-stroke sequence.
  void ForgetStroke() { PreviousStroke = 0; }

  // Sees the key presses of the window before its widgets do, and gives the menu shortcuts
  // precedence over Qt's (the menu bar's access keys among them).
  void InstallKeyPreview(QWidget* window);

 private:
  TXMLMenuItem* ItemForStroke(TKeyStroke stroke) const;

  class TItemIndex;
  TItemIndex* Index;  // a child of the menu

  const TCommandTable& CommandTable;
  TKeyStroke PreviousStroke = 0;
};

// The main menu an item or submenu belongs to; none for menus of other windows.
TXMLMainMenu* MainMenuOf(const QObject* object);

}  // namespace orlimo
