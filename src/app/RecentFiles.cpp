#include "app/RecentFiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>

#include "menus/XMLMenuItem.h"
#include "platform/UserStore.h"

namespace orlimo {

namespace {

QString ValueName(int position) { return QString("MRU%1").arg(position); }

// File names are compared as the program compares them everywhere: without regard to case.
qsizetype IndexOf(const QStringList& list, const QString& fileName) {
  for (qsizetype i = 0; i < list.size(); ++i)
    if (list[i].compare(fileName, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

TXMLMenuItem* NewMenuItem(QMenu* menu, int index) {
  auto* item = new TXMLMenuItem(menu);
  item->SetTag(TMostRecentFiles::MRUTag);
  PlaceMenuItem(item, index);
  return item;
}

void InsertSeparator(QMenu* menu, int index) { NewMenuItem(menu, index)->SetCaption("-"); }

}  // namespace

TMostRecentFiles::TMostRecentFiles(QWidget* ownerForm) : QObject(ownerForm), OwnerForm(ownerForm) {}

TMostRecentFiles::~TMostRecentFiles() { SaveList(); }

void TMostRecentFiles::SetMaxFiles(int maxFiles) { Max = std::clamp(maxFiles, 1, 8); }

void TMostRecentFiles::SetOwnerMenuItem(TXMLMenuItem* owner) {
  Owner = owner;
  RebuildMenu();
}

bool TMostRecentFiles::Acceptable(const QString& fileName) const {
  return !fileName.isEmpty() && (!CheckFileExist || QFileInfo(fileName).isFile());
}

void TMostRecentFiles::LoadList() {
  List.clear();
  const auto store = OpenUserStore(RegPath);
  for (int position = 1; position <= Max && store->contains(ValueName(position)); ++position) {
    const QString fileName = store->value(ValueName(position)).toString();
    if (Acceptable(fileName)) List.append(fileName);
  }
  RebuildMenu();
}

void TMostRecentFiles::SaveList() const {
  const auto store = OpenUserStore(RegPath);
  for (int position = 1; position <= Max; ++position)
    store->setValue(ValueName(position), position <= List.size() ? List[position - 1] : QString());
}

void TMostRecentFiles::AddFile(const QString& fileName) {
  if (!Acceptable(fileName) || !Owner) return;
  const qsizetype index = IndexOf(List, fileName);
  if (index == 0) return;
  if (index > 0) List.removeAt(index);
  List.prepend(fileName);
  while (List.size() > Max) List.removeLast();
  RebuildMenu();
}

void TMostRecentFiles::RebuildMenu() {
  if (!Owner) return;
  QMenu* menu = Owner->SubMenu();
  // The click of one of these items may be running: they go once it has returned.
  for (TXMLMenuItem* item : MenuItems(menu)) {
    if (item->Tag() != MRUTag) continue;
    menu->removeAction(item);
    item->deleteLater();
  }
  if (List.isEmpty()) return;
  int position = static_cast<int>(menu->actions().size());
  if (MenuPosition >= 0 && MenuPosition < position) position = MenuPosition;
  if (position > 0 && !menu->actions()[position - 1]->isSeparator()) InsertSeparator(menu, position++);
  for (qsizetype i = 0; i < List.size(); ++i) {
    const QString& fileName = List[i];
    TXMLMenuItem* item = NewMenuItem(menu, position++);
    const QString shown = ShowFullPath ? fileName : QFileInfo(fileName).fileName();
    item->setText(QString("&%1  %2").arg(i + 1).arg(QString(shown).replace('&', "&&")));
    item->SetOnClick({}, [this, fileName](QObject* sender) {
      MenuClick(qobject_cast<TXMLMenuItem*>(sender), fileName);
    });
  }
  const QList<QAction*> actions = menu->actions();
  if (position < actions.size() && !actions[position]->isSeparator()) InsertSeparator(menu, position);
}

void TMostRecentFiles::MenuClick(TXMLMenuItem* item, const QString& fileName) {
  const qsizetype index = IndexOf(List, fileName);
  if (QFileInfo(fileName).isFile()) {
    if (index > 0) {
      List.move(index, 0);
      RebuildMenu();
    }
    if (OnMenuClick) OnMenuClick(item, fileName);
    return;
  }
  if (OnFileNotExist) {
    OnFileNotExist(item, fileName);
  } else {
    QMessageBox::information(OwnerForm, QApplication::applicationName(),
                             QString("The file ...\n\"%1\"\nno longer exists.").arg(fileName));
  }
  if (index >= 0) List.removeAt(index);
  RebuildMenu();
}

}  // namespace orlimo
