#include "menus/XMLMenuItem.h"

#include <QSet>
#include <QVariant>
#include <algorithm>

#include "editor/QtText.h"
#include "menus/XMLMainMenu.h"

namespace orlimo {

namespace {

// A submenu knows the item it belongs to through this property.
constexpr char OwnerProperty[] = "orlimoMenuItem";

// The access key of a caption: the character after its first single "&"; null for none.
QChar AccessKey(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] != '&') return caption[i + 1].toUpper();
    ++i;
  }
  return {};
}

}  // namespace

TXMLMenuItem::TXMLMenuItem(QWidget* container) : QAction(container) {
  connect(this, &QAction::triggered, this, &TXMLMenuItem::OnTriggered);
}

TXMLMenuItem::~TXMLMenuItem() { delete Popup.data(); }

void TXMLMenuItem::SetXMLName(std::string name) {
  Name = std::move(name);
  AnnounceChange();
}

void TXMLMenuItem::AnnounceChange() {
  if (TXMLMainMenu* main = MainMenuOf(this)) main->ItemsChanged();
}

std::string TXMLMenuItem::Caption() const { return ProgramText(text()); }

void TXMLMenuItem::SetCaption(std::string_view caption) {
  setSeparator(caption == "-");
  setText(ScreenText(caption));
  // The window sets the same captions again on every key; a screen reader hears every name
  // that is set, even an unchanged one.
  if (!Popup) return;
  const QString name = ScreenText(StripAccessKeys(CaptionBeforeTab(caption)));
  if (Popup->accessibleName() != name) Popup->setAccessibleName(name);
}

void TXMLMenuItem::SetShortCut(TShortCutEx value) {
  // The window sets the same shortcuts again on every key; only a new one counts as a change.
  if (value != Short) {
    Short = value;
    AnnounceChange();
  }
  std::string caption(CaptionBeforeTab(Caption()));
  if (value != 0) caption += "\t" + ShortCutExToText(value, TShortCutForm::Display);
  SetCaption(caption);
}

void TXMLMenuItem::SetAltShortCut(TShortCutEx value) {
  if (value == AltShort) return;
  AltShort = value;
  AnnounceChange();
}

void TXMLMenuItem::SetEnabled(bool enabled) {
  EnabledState = enabled;
  setEnabled(enabled);
}

void TXMLMenuItem::SetChecked(bool checked) {
  if (checked) setCheckable(true);
  if (isCheckable()) setChecked(checked);
}

void TXMLMenuItem::SetAutoCheck(bool autoCheck) {
  AutoChecks = autoCheck;
  if (autoCheck) setCheckable(true);
}

void TXMLMenuItem::SetOnClick(std::string name, TCommandTable::TCommand command) {
  OnClickText = std::move(name);
  OnClick = std::move(command);
}

void TXMLMenuItem::SetEnabledCondition(std::string name, TCommandTable::TCondition condition) {
  ConditionText = std::move(name);
  Condition = std::move(condition);
}

void TXMLMenuItem::Click() {
  if (!EnabledState) return;
  if (AutoChecks) SetChecked(!isChecked());
  if (OnClick) OnClick(this);
}

// Qt toggles a checkable action before it reports the trigger; the check mark belongs to
// Click (auto-check) and to the commands, so that toggle is taken back first.
void TXMLMenuItem::OnTriggered() {
  if (isCheckable()) setChecked(!isChecked());
  Click();
}

TXMLMenuItem* TXMLMenuItem::ParentItem() const {
  const QWidget* container = Container();
  return container ? qobject_cast<TXMLMenuItem*>(container->property(OwnerProperty).value<QObject*>())
                   : nullptr;
}

QMenu* TXMLMenuItem::SubMenu() {
  if (!Popup) {
    Popup = new QMenu(Container());
    Popup->setProperty(OwnerProperty, QVariant::fromValue<QObject*>(this));
    Popup->setAccessibleName(ScreenText(StripAccessKeys(CaptionBeforeTab(Caption()))));
    // Opening the submenu is its click: the main menu refreshes the enabled states below it.
    connect(Popup, &QMenu::aboutToShow, this, &TXMLMenuItem::Click);
    setMenu(Popup.data());
    // The main menu is to watch the new submenu for the items that will come into it.
    AnnounceChange();
  }
  return Popup;
}

QList<TXMLMenuItem*> TXMLMenuItem::Items() const { return MenuItems(Popup); }

QList<TXMLMenuItem*> MenuItems(const QWidget* container) {
  QList<TXMLMenuItem*> items;
  if (!container) return items;
  for (QAction* action : container->actions())
    if (auto* item = qobject_cast<TXMLMenuItem*>(action)) items.append(item);
  return items;
}

void PlaceMenuItem(TXMLMenuItem* item, int index) {
  QWidget* container = item->Container();
  const QList<QAction*> actions = container->actions();
  if (index >= 0 && index < actions.size())
    container->insertAction(actions[index], item);
  else
    container->addAction(item);
}

void SetMenuIndex(TXMLMenuItem* item, int index) {
  QWidget* container = item->Container();
  const qsizetype count = container->actions().size();
  index = std::clamp(index, 0, static_cast<int>(std::max<qsizetype>(count - 1, 0)));
  if (index == MenuIndex(item)) return;
  container->removeAction(item);
  PlaceMenuItem(item, index);
}

int MenuIndex(const TXMLMenuItem* item) {
  return static_cast<int>(item->Container()->actions().indexOf(const_cast<TXMLMenuItem*>(item)));
}

void AssignAccessKeys(QWidget* container) {
  QList<QAction*> pending;
  QSet<QChar> used;
  for (QAction* action : container->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    const QChar key = AccessKey(action->text().section('\t', 0, 0));
    if (key.isNull())
      pending.append(action);
    else
      used.insert(key);
  }
  for (QAction* action : pending) {
    QString caption = action->text();
    const qsizetype end = caption.contains('\t') ? caption.indexOf('\t') : caption.size();
    for (qsizetype i = 0; i < end; ++i) {
      const QChar c = caption[i].toUpper();
      const bool usable = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      if (usable && !used.contains(c)) {
        used.insert(c);
        action->setText(caption.insert(i, '&'));
        break;
      }
    }
  }
}

}  // namespace orlimo
