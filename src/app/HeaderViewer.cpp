#include "app/HeaderViewer.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/SystemBeep.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

// The record's fields in the item's data.
enum : int { IsTitleRole = Qt::UserRole, LevelRole, LineRole, IndexRole };

// Pixels a level indents a node by, also in the width rule.
constexpr int LevelIndent = 30;

void AddItems(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<TTitleNode>& nodes) {
  for (const TTitleNode& node : nodes) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, ScreenText(node.Text));
    item->setData(0, IsTitleRole, node.Record.IsTitle);
    item->setData(0, LevelRole, node.Record.Level);
    item->setData(0, LineRole, node.Record.Line);
    item->setData(0, IndexRole, node.Record.Index);
    AddItems(item, tree, node.Children);
  }
}

// level x 30 plus the text's width, the widest of the subtree.
int WidestNode(const QTreeWidgetItem& item, const QFontMetrics& metrics) {
  int widest = item.data(0, LevelRole).toInt() * LevelIndent + metrics.horizontalAdvance(item.text(0));
  for (int i = 0; i < item.childCount(); ++i) widest = std::max(widest, WidestNode(*item.child(i), metrics));
  return widest;
}

}  // namespace

TFrm_HeaderViewer::TFrm_HeaderViewer(const TOrlimoMsg& messages, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName("Frm_HeaderViewer");
  const QString caption = ScreenText(messages.Text(TMsgKey::msg_title_structure));
  setWindowTitle(caption);
  setAccessibleName(caption);
  TV_Headers = new QTreeWidget(this);
  TV_Headers->setObjectName("TV_Headers");
  TV_Headers->setAccessibleName(caption);
  TV_Headers->setHeaderHidden(true);
  TV_Headers->setColumnCount(1);
  TV_Headers->setIndentation(LevelIndent);
  TV_Headers->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TV_Headers->setSelectionMode(QAbstractItemView::SingleSelection);
  TV_Headers->installEventFilter(this);
  connect(TV_Headers, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(TV_Headers);
  setFocusProxy(TV_Headers);
  resize(300, 400);
}

TTitleRecord TFrm_HeaderViewer::RecordOf(const QTreeWidgetItem& item) {
  return {item.data(0, IsTitleRole).toBool(), item.data(0, LevelRole).toInt(), item.data(0, LineRole).toInt(),
          item.data(0, IndexRole).toInt()};
}

void TFrm_HeaderViewer::BuildTitleTree(const TOrlimoFormulaList& document) {
  TV_Headers->clear();
  ResultLine = -1;
  ResultIndex = -1;
  AddItems(nullptr, TV_Headers, orlimo::BuildTitleTree(document));
  TV_Headers->expandAll();
  if (QTreeWidgetItem* first = TV_Headers->topLevelItem(0)) TV_Headers->setCurrentItem(first);
  FitWidth();
}

// The widest node decides, while the window with its frame stays narrower than the main
// window's client area; otherwise 600. Never below 300.
void TFrm_HeaderViewer::FitWidth() {
  const QFontMetrics metrics(TV_Headers->font());
  int widest = 0;
  for (int i = 0; i < TV_Headers->topLevelItemCount(); ++i)
    widest = std::max(widest, WidestNode(*TV_Headers->topLevelItem(i), metrics));
  const int frame = frameGeometry().width() - geometry().width();
  int width = widest;
  if (parentWidget() && widest + frame >= parentWidget()->width()) width = 600;
  resize(std::max(width, 300), height());
}

bool TFrm_HeaderViewer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == TV_Headers && event->type() == QEvent::KeyPress) {
    switch (static_cast<const QKeyEvent*>(event)->key()) {
      case Qt::Key_Escape:
        reject();
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        Choose();
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TFrm_HeaderViewer::Choose() {
  const QTreeWidgetItem* item = TV_Headers->currentItem();
  const TTitleRecord record = item ? RecordOf(*item) : TTitleRecord{};
  if (!record.IsTitle) {
    SystemBeep();
    return;
  }
  ResultLine = record.Line;
  ResultIndex = record.Index;
  accept();
}

}  // namespace orlimo
