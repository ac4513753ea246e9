#pragma once
// TFrm_MatrixDimension: the rows and columns of a matrix, each 1 to 10. A field keeps the
// focus until it holds such a number; OK checks both fields before it closes.
#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orlimo {

class TOrlimoMainForm;

class TFrm_MatrixDimension : public QDialog {
  Q_OBJECT
 public:
  static constexpr int MaxSize = 10;

  explicit TFrm_MatrixDimension(QWidget* parent = nullptr);

  // Both fields 2.
  void Reset();
  // Shows the dimensions when both lie in 1..MaxSize; otherwise the fields keep theirs.
  bool Preset(int rows, int columns);
  // The dimensions chosen, read when the dialog closed with OK.
  int Rows() const { return ChosenRows; }
  int Cols() const { return ChosenCols; }

  void accept() override;

  QLineEdit* E_Rows;
  QLineEdit* E_Cols;
  QLabel* ST_Rows;
  QLabel* ST_Cols;
  QPushButton* B_Ok;
  QPushButton* B_Cancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  static std::optional<int> FieldValue(const QLineEdit& field);
  // Beeps and gives the field the focus back unless it holds 1..MaxSize.
  bool CheckField(QLineEdit& field);

  int ChosenRows = 2;
  int ChosenCols = 2;
};

// The frame's one dimension dialog, made the first time it is asked for.
TFrm_MatrixDimension& MatrixDimensionDialog(TOrlimoMainForm& frame);

}  // namespace orlimo
