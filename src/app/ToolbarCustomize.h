#pragma once
// Choosing a toolbar's buttons: those it can still show on one side, those on the bar in
// their order on the other; buttons and separators are added, removed and moved by button or
// key (Insert adds, Delete removes, Ctrl+Up and Ctrl+Down move).
#include <QDialog>
#include <vector>

class QListWidget;
class QPushButton;

namespace orlimo {

class TOrlimoToolbar;
class TToolButton;

class TToolbarCustomize : public QDialog {
  Q_OBJECT
 public:
  explicit TToolbarCustomize(TOrlimoToolbar& toolbar);

  // The bar as chosen, none standing for a separator.
  const std::vector<TToolButton*>& Entries() const { return Bar; }

  // The steps the buttons take, also for tests.
  void AddSelected();
  void AddSeparator();
  void RemoveSelected();
  void MoveSelected(int step);

  QListWidget* AvailableList() const { return Available; }
  QListWidget* BarList() const { return OnBar; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Fill(int barRow, int availableRow);
  std::vector<TToolButton*> Offered() const;

  TOrlimoToolbar& Toolbar;
  std::vector<TToolButton*> Bar;
  QListWidget* Available;
  QListWidget* OnBar;
};

}  // namespace orlimo
