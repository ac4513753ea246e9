#include "app/ElemListDlg.h"

#include <QApplication>
#include <QCollator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "config/Profile.h"
#include "editor/CellFont.h"
#include "editor/QtText.h"
#include "menus/XMLMainMenu.h"
#include "model/OrlimoFormula.h"
#include "text/Strings.h"

namespace orlimo {

namespace {

// Names and shortcut columns are parted by a run of four blanks.
const QString ColumnGap = "    ";

void CollectBelow(const TXMLMenuItem& menu, TOrlimoFormula& elements) {
  for (const TXMLMenuItem* item : menu.Items()) {
    // -1 stands for "the next separator", which is no element of its own.
    if (item->Tag() != 0 && item->Tag() != -1 && item->Enabled() && item->isVisible())
      elements.AddElement(item->Tag());
    if (item->HasItems()) CollectBelow(*item, elements);
  }
}

QString ShortcutsText(int id) {
  const TProfileItemShortcut shortcuts = ProfileTable().ShortcutsOfElement(id);
  QStringList texts;
  for (const std::string& text : {shortcuts.ShortCut, shortcuts.AltShortCut})
    if (!text.empty()) texts.append(ScreenText(text));
  return texts.join(" ; ");
}

}  // namespace

void CollectMenuElements(const TXMLMainMenu& menu, TOrlimoFormula& elements) {
  const TXMLMenuItem* insert = menu.FindByXMLName("Insert");
  if (!insert) return;
  for (const TXMLMenuItem* submenu : insert->Items())
    if (submenu->HasItems()) CollectBelow(*submenu, elements);
}

std::vector<TElementLine> BuildElementLines(const TOrlimoFormula& elements) {
  struct TParts {
    QString Name;
    QString Shortcuts;
    int Id;
  };
  std::vector<TParts> parts;
  qsizetype longestName = 0;
  for (const TOrlimoElement* element : elements.Elements()) {
    if (element->MarkerKind != mkOnly && element->MarkerKind != mkOpen) continue;
    const QString name = ScreenText(text::Trim(element->PlainName));
    if (name.isEmpty()) continue;
    parts.push_back({name, ShortcutsText(element->Id), element->Id});
    longestName = std::max(longestName, name.size());
  }
  std::vector<TElementLine> lines;
  for (const TParts& part : parts) {
    QString line = part.Name;
    if (!part.Shortcuts.isEmpty())
      line = part.Name.leftJustified(longestName + 1) + ColumnGap + "(" + part.Shortcuts + ")";
    lines.push_back({line, part.Id});
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(lines.begin(), lines.end(), [&collator](const TElementLine& a, const TElementLine& b) {
    return collator.compare(a.Text, b.Text) < 0;
  });
  return lines;
}

bool MatchesFilter(const QString& text, const QString& line) {
  const qsizetype gap = line.indexOf(ColumnGap);
  const QString name = gap < 0 ? line : line.left(gap);
  return name.startsWith(text, Qt::CaseInsensitive) || name.contains(' ' + text, Qt::CaseInsensitive);
}

TElemListDlg::TElemListDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName("ElemListDlg");
  Edit = new QLineEdit(this);
  Edit->setObjectName("Edit");
  ListBox = new QListWidget(this);
  ListBox->setObjectName("ListBox");
  // Fixed pitch, so that the padded shortcut column lines up.
  QFont font = InstalledOrFixedFont(QStringLiteral("Courier New"));
  ListBox->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Edit);
  layout->addWidget(ListBox);
  Edit->installEventFilter(this);
  ListBox->installEventFilter(this);
  connect(Edit, &QLineEdit::textChanged, this, &TElemListDlg::FilterChanged);
}

void TElemListDlg::showEvent(QShowEvent* event) {
  TOrlimoFormula elements;
  if (Menu) CollectMenuElements(*Menu, elements);
  AllLines = BuildElementLines(elements);
  qsizetype longest = 0;
  for (const TElementLine& line : AllLines) longest = std::max(longest, line.Text.size());
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  resize(ListBox->fontMetrics().horizontalAdvance('X') * static_cast<int>(longest) + 2 * scrollBar, height());

  SelectedElementId = 0;
  Edit->setAccessibleName(windowTitle());
  ListBox->setAccessibleName(windowTitle());
  Edit->blockSignals(true);
  Edit->clear();
  Edit->blockSignals(false);
  LastFilter.clear();
  ShowLines({});
  SelectFirst();
  // The speech engine is silenced here once the program speaks itself.
  Edit->setFocus();
  QDialog::showEvent(event);
}

void TElemListDlg::ShowLines(const QString& filter) {
  ListBox->clear();
  for (const TElementLine& line : AllLines) {
    if (!filter.isEmpty() && !MatchesFilter(filter, line.Text)) continue;
    auto* item = new QListWidgetItem(line.Text, ListBox);
    item->setData(Qt::UserRole, line.Id);
  }
}

void TElemListDlg::SelectFirst() {
  if (ListBox->count() > 0) ListBox->setCurrentRow(0);
}

void TElemListDlg::FilterChanged(const QString& text) {
  if (!text.isEmpty() && LastFilter == text.chopped(1)) {
    // A character added at the end can only narrow what is shown.
    for (int row = ListBox->count() - 1; row >= 0; --row)
      if (!MatchesFilter(text, ListBox->item(row)->text())) delete ListBox->takeItem(row);
  } else {
    ShowLines(text);
  }
  SelectFirst();
  if (ListBox->count() == 0) QApplication::beep();
  LastFilter = text;
}

bool TElemListDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (QListWidgetItem* item = ListBox->currentItem(); item && ListBox->count() > 0) {
        SelectedElementId = item->data(Qt::UserRole).toInt();
        accept();
      }
      return true;
    case Qt::Key_Escape:
    case Qt::Key_F5:
      reject();
      return true;
    case Qt::Key_Down:
      if (watched != Edit) break;
      ListBox->setFocus();
      return true;
    case Qt::Key_Up:
      if (watched != ListBox || ListBox->currentRow() > 0) break;
      Edit->setFocus();
      return true;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orlimo
