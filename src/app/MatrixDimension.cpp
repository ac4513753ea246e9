#include "app/MatrixDimension.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/OrlimoMainForm.h"
#include "app/SystemBeep.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

QString MessageText(TMsgKey key) { return ScreenText(Messages().Text(key)); }

}  // namespace

TFrm_MatrixDimension::TFrm_MatrixDimension(QWidget* parent) : QDialog(parent) {
  setObjectName("Frm_MatrixDimension");
  setWindowTitle(MessageText(TMsgKey::msg_MatrixDimension));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  const auto field = [this](const char* name, const char* labelName, TMsgKey caption, QLabel*& label) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setMaxLength(2);
    edit->installEventFilter(this);
    label = new QLabel(MessageText(caption) + ":", this);
    label->setObjectName(labelName);
    label->setBuddy(edit);
    edit->setAccessibleName(MessageText(caption));
    return edit;
  };
  E_Rows = field("E_Rows", "ST_Rows", TMsgKey::msg_Rows, ST_Rows);
  E_Cols = field("E_Cols", "ST_Cols", TMsgKey::msg_Cols, ST_Cols);
  B_Ok = new QPushButton(MessageText(TMsgKey::msg_ok), this);
  B_Ok->setObjectName("B_Ok");
  B_Ok->setDefault(true);
  B_Cancel = new QPushButton(MessageText(TMsgKey::msg_cancel), this);
  B_Cancel->setObjectName("B_Cancel");
  connect(B_Ok, &QPushButton::clicked, this, &TFrm_MatrixDimension::accept);
  connect(B_Cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* fields = new QFormLayout;
  fields->addRow(ST_Rows, E_Rows);
  fields->addRow(ST_Cols, E_Cols);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(B_Ok);
  buttons->addWidget(B_Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  Reset();
}

void TFrm_MatrixDimension::Reset() {
  E_Rows->setText("2");
  E_Cols->setText("2");
}

bool TFrm_MatrixDimension::Preset(int rows, int columns) {
  if (rows < 1 || rows > MaxSize || columns < 1 || columns > MaxSize) return false;
  E_Rows->setText(QString::number(rows));
  E_Cols->setText(QString::number(columns));
  return true;
}

std::optional<int> TFrm_MatrixDimension::FieldValue(const QLineEdit& field) {
  bool ok = false;
  const int value = field.text().toInt(&ok);
  if (!ok || value < 1 || value > MaxSize) return std::nullopt;
  return value;
}

bool TFrm_MatrixDimension::CheckField(QLineEdit& field) {
  if (FieldValue(field)) return true;
  SystemBeep();
  // After the focus has settled where it was going.
  QTimer::singleShot(0, &field, [&field] {
    field.setFocus();
    field.selectAll();
  });
  return false;
}

void TFrm_MatrixDimension::accept() {
  // Enter closes from inside a field the user has not left: check both here too.
  if (!CheckField(*E_Rows) || !CheckField(*E_Cols)) return;
  ChosenRows = *FieldValue(*E_Rows);
  ChosenCols = *FieldValue(*E_Cols);
  QDialog::accept();
}

bool TFrm_MatrixDimension::eventFilter(QObject* watched, QEvent* event) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  if (!field || !isVisible()) return QDialog::eventFilter(watched, event);
  if (event->type() == QEvent::KeyPress) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() == 1 && text[0].isPrint()) {
      const bool digit = text[0] >= QChar('0') && text[0] <= QChar('9');
      // Only digits, and no third one unless two are selected to be replaced.
      if (!digit || (field->text().size() >= 2 && field->selectedText().size() < 2)) return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    // Leaving the dialog (closing it, another window) and going to Cancel are no reason to
    // hold the user in the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        QApplication::focusWidget() != B_Cancel)
      CheckField(*field);
  }
  return QDialog::eventFilter(watched, event);
}

void TFrm_MatrixDimension::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  E_Rows->setFocus();
  E_Rows->selectAll();
}

TFrm_MatrixDimension& MatrixDimensionDialog(TOrlimoMainForm& frame) {
  auto* dialog = frame.findChild<TFrm_MatrixDimension*>(QString(), Qt::FindDirectChildrenOnly);
  return dialog ? *dialog : *new TFrm_MatrixDimension(&frame);
}

}  // namespace orlimo
