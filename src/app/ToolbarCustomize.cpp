#include "app/ToolbarCustomize.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "app/OrlimoMainForm.h"
#include "app/ToolBars.h"
#include "config/ShortCuts.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

QString MsgText(const TOrlimoToolbar& toolbar, TMsgKey key) { return ScreenText(toolbar.Frame().Msg().Text(key)); }

}  // namespace

TToolbarCustomize::TToolbarCustomize(TOrlimoToolbar& toolbar)
    : QDialog(&toolbar.Frame()), Toolbar(toolbar), Bar(toolbar.BarEntries()), Available(new QListWidget(this)),
      OnBar(new QListWidget(this)) {
  setObjectName("ToolbarCustomize");
  setWindowTitle(toolbar.windowTitle());
  Available->setObjectName("Available");
  OnBar->setObjectName("OnBar");
  auto* availableLabel = new QLabel(MsgText(toolbar, TMsgKey::msg_t_Available), this);
  availableLabel->setBuddy(Available);
  auto* barLabel = new QLabel(MsgText(toolbar, TMsgKey::msg_t_OnBar), this);
  barLabel->setBuddy(OnBar);
  Available->setAccessibleName(ScreenText(StripAccessKeys(ProgramText(availableLabel->text()))));
  OnBar->setAccessibleName(ScreenText(StripAccessKeys(ProgramText(barLabel->text()))));

  const auto button = [this, &toolbar](const char* name, TMsgKey key, auto action) {
    auto* pushButton = new QPushButton(MsgText(toolbar, key), this);
    pushButton->setObjectName(name);
    pushButton->setAutoDefault(false);
    connect(pushButton, &QPushButton::clicked, this, action);
    return pushButton;
  };
  auto* steps = new QVBoxLayout;
  steps->addWidget(button("Add", TMsgKey::msg_t_Add, [this] { AddSelected(); }));
  steps->addWidget(button("AddSeparator", TMsgKey::msg_t_Separator, [this] { AddSeparator(); }));
  steps->addWidget(button("Remove", TMsgKey::msg_t_Remove, [this] { RemoveSelected(); }));
  steps->addWidget(button("MoveUp", TMsgKey::msg_t_Up, [this] { MoveSelected(-1); }));
  steps->addWidget(button("MoveDown", TMsgKey::msg_t_Down, [this] { MoveSelected(1); }));
  steps->addStretch();

  auto* answers = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  answers->button(QDialogButtonBox::Ok)->setText(MsgText(toolbar, TMsgKey::msg_ok));
  answers->button(QDialogButtonBox::Cancel)->setText(MsgText(toolbar, TMsgKey::msg_cancel));
  connect(answers, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(answers, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QGridLayout(this);
  layout->addWidget(availableLabel, 0, 0);
  layout->addWidget(barLabel, 0, 2);
  layout->addWidget(Available, 1, 0);
  layout->addLayout(steps, 1, 1);
  layout->addWidget(OnBar, 1, 2);
  layout->addWidget(answers, 2, 0, 1, 3);
  Available->installEventFilter(this);
  OnBar->installEventFilter(this);
  Fill(0, 0);
  OnBar->setFocus();
}

std::vector<TToolButton*> TToolbarCustomize::Offered() const {
  std::vector<TToolButton*> offered;
  for (const auto& internal : Toolbar.ButtonList())
    if (std::find(Bar.begin(), Bar.end(), internal->Button()) == Bar.end()) offered.push_back(internal->Button());
  return offered;
}

void TToolbarCustomize::Fill(int barRow, int availableRow) {
  const QString separator = ScreenText(Toolbar.Frame().Msg().Text(TMsgKey::msg_sep));
  OnBar->clear();
  for (const TToolButton* entry : Bar) OnBar->addItem(entry ? entry->Hint() : separator);
  Available->clear();
  for (const TToolButton* entry : Offered()) Available->addItem(entry->Hint());
  if (OnBar->count() > 0) OnBar->setCurrentRow(std::clamp(barRow, 0, OnBar->count() - 1));
  if (Available->count() > 0) Available->setCurrentRow(std::clamp(availableRow, 0, Available->count() - 1));
}

void TToolbarCustomize::AddSelected() {
  const std::vector<TToolButton*> offered = Offered();
  const int row = Available->currentRow();
  if (row < 0 || row >= static_cast<int>(offered.size())) return;
  const int at = OnBar->currentRow() < 0 ? static_cast<int>(Bar.size()) : OnBar->currentRow() + 1;
  Bar.insert(Bar.begin() + at, offered[static_cast<size_t>(row)]);
  Fill(at, row);
}

void TToolbarCustomize::AddSeparator() {
  const int at = OnBar->currentRow() < 0 ? static_cast<int>(Bar.size()) : OnBar->currentRow() + 1;
  Bar.insert(Bar.begin() + at, nullptr);
  Fill(at, Available->currentRow());
}

void TToolbarCustomize::RemoveSelected() {
  const int row = OnBar->currentRow();
  if (row < 0 || row >= static_cast<int>(Bar.size())) return;
  Bar.erase(Bar.begin() + row);
  Fill(row, Available->currentRow());
}

void TToolbarCustomize::MoveSelected(int step) {
  const int row = OnBar->currentRow();
  const int to = row + step;
  if (row < 0 || to < 0 || to >= static_cast<int>(Bar.size())) return;
  std::swap(Bar[static_cast<size_t>(row)], Bar[static_cast<size_t>(to)]);
  Fill(to, Available->currentRow());
  OnBar->setFocus();
}

bool TToolbarCustomize::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (watched == Available && key->key() == Qt::Key_Insert) {
    AddSelected();
    return true;
  }
  if (watched == OnBar && key->key() == Qt::Key_Delete) {
    RemoveSelected();
    return true;
  }
  if (watched == OnBar && key->modifiers() == Qt::ControlModifier &&
      (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
    MoveSelected(key->key() == Qt::Key_Up ? -1 : 1);
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace orlimo
