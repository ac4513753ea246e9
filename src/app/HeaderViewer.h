#pragma once
// The header viewer: the document's titles as a tree by level. Enter on a title closes it
// with that title chosen; Enter on a placeholder "?" (a level the document skips) beeps;
// Escape closes it with nothing chosen.
#include <QDialog>

#include "model/TitleTree.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace orlimo {

class TOrlimoMsg;

class TFrm_HeaderViewer : public QDialog {
  Q_OBJECT
 public:
  explicit TFrm_HeaderViewer(const TOrlimoMsg& messages, QWidget* parent = nullptr);

  // The tree of the document's titles, every branch open, the first node current; the
  // window as wide as its widest node.
  void BuildTitleTree(const TOrlimoFormulaList& document);
  // The record of a node of the tree.
  static TTitleRecord RecordOf(const QTreeWidgetItem& item);

  QTreeWidget* TV_Headers;
  // The chosen title's text opening marker; -1 until one is chosen.
  int ResultLine = -1;
  int ResultIndex = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Enter on the current node (or a double click): a title is chosen, anything else beeps.
  void Choose();
  void FitWidth();
};

}  // namespace orlimo
