#pragma once
// The recent-files list: the last opened or saved files, most recent first, kept in the
// user's store and shown as numbered items in a menu.
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QWidget;

namespace orlimo {

class TXMLMenuItem;

class TMostRecentFiles : public QObject {
  Q_OBJECT
 public:
  // The tag of the items the list puts into the menu, so that it finds them again.
  static constexpr int MRUTag = 0x0BAD1DEA;
  using TMRUMenuEvent = std::function<void(TXMLMenuItem* item, const QString& fileName)>;

  // The owner form parents the message about a vanished file.
  explicit TMostRecentFiles(QWidget* ownerForm);
  // Saves the list.
  ~TMostRecentFiles() override;

  int MaxFiles() const { return Max; }
  // 1 to 8; 0 becomes 1 and values above 8 become 8.
  void SetMaxFiles(int maxFiles);
  bool ShowFullPath = false;
  // Drop and refuse files that do not exist.
  bool CheckFileExist = false;
  // Where the list starts among the owner's children.
  int MenuPosition = 0;
  // The store, as a key path under the current user: "\Software\<organisation>\<key>".
  QString RegPath;
  TMRUMenuEvent OnMenuClick;
  // Without it a vanished file is reported in a message box.
  TMRUMenuEvent OnFileNotExist;

  TXMLMenuItem* OwnerMenuItem() const { return Owner; }
  void SetOwnerMenuItem(TXMLMenuItem* owner);

  const QStringList& Files() const { return List; }

  void LoadList();
  void SaveList() const;
  void AddFile(const QString& fileName);
  void RebuildMenu();

 private:
  void MenuClick(TXMLMenuItem* item, const QString& fileName);
  bool Acceptable(const QString& fileName) const;

  QWidget* OwnerForm;
  QPointer<TXMLMenuItem> Owner;
  QStringList List;
  int Max = 4;
};

}  // namespace orlimo
