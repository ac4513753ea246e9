#pragma once
// A number field with an up-down control: Up and Down (Page Up, Page Down by ten) step the
// number within its range, and the text may hold anything until it is checked.
#include <QLineEdit>
#include <optional>

namespace orlimo {

class TUpDownEdit : public QLineEdit {
  Q_OBJECT
 public:
  TUpDownEdit(int minimum, int maximum, QWidget* parent = nullptr);

  int Minimum() const { return Min; }
  int Maximum() const { return Max; }
  // Shows the value moved into the range.
  void SetPosition(int value);
  // The text as a number; none when it is not one.
  std::optional<int> Value() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int Min;
  int Max;
};

}  // namespace orlimo
