#pragma once
// The elements list: every element of the "Insert" menu by name, with its shortcuts from the
// profile; typing narrows the list, Enter chooses.
#include <QDialog>
#include <QString>
#include <vector>

class QLineEdit;
class QListWidget;

namespace orlimo {

class TOrlimoFormula;
class TXMLMainMenu;

struct TElementLine {
  QString Text;
  int Id = 0;
};

// The elements of the enabled, visible items below the submenus of "Insert".
void CollectMenuElements(const TXMLMainMenu& menu, TOrlimoFormula& elements);
// One line per opening or single marker with a name: the name, then for elements that have
// shortcuts, blanks up to one more than the longest name and "    (" + shortcuts + ")".
// Sorted without regard to letter case.
std::vector<TElementLine> BuildElementLines(const TOrlimoFormula& elements);
// The line's name starts with text, or one of its words does; letter case ignored.
bool MatchesFilter(const QString& text, const QString& line);

class TElemListDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TElemListDlg(QWidget* parent = nullptr);

  // The menu whose "Insert" submenu is listed; set before each showing.
  const TXMLMainMenu* Menu = nullptr;
  // The chosen element after OK.
  int SelectedElementId = 0;

  QLineEdit* Edit;
  QListWidget* ListBox;

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FilterChanged(const QString& text);
  void ShowLines(const QString& filter);
  void SelectFirst();

  std::vector<TElementLine> AllLines;
  QString LastFilter;
};

}  // namespace orlimo
