#pragma once
// The main window's three small dialogs: a line length, the right margin, and About.
#include <QDialog>
#include <QMarginsF>
#include <array>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace orlimo {

class TUpDownEdit;

// A number of characters per line, 20 to 150. OK refuses (with a beep, the entry selected)
// a text that is no number or a number the up-down has to move into the range.
class TCharsNumber : public QDialog {
  Q_OBJECT
 public:
  explicit TCharsNumber(QWidget* parent = nullptr);
  void SetValue(int value);
  // The up-down position.
  int Value() const;
  void accept() override;

  TUpDownEdit* E_Value;
  QPushButton* OKBtn;
};

// The right margin, 20 to 400, and whether it is shown. Every close, OK or Cancel, checks
// the number first.
class TRightMarginDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TRightMarginDlg(QWidget* parent = nullptr);
  void SetMargin(int margin, bool visible);
  int Margin() const;
  bool MarginVisible() const;
  void done(int result) override;

  TUpDownEdit* EValue;
  QCheckBox* CBVisible;
  QLabel* StaticText1;
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

// The page margins of printing, in millimetres; the page is always 210 x 297 mm. (Qt's own
// page setup works only with a system printer installed.)
class TPageSetupDlg : public QDialog {
  Q_OBJECT
 public:
  explicit TPageSetupDlg(QWidget* parent = nullptr);
  void SetMargins(const QMarginsF& millimetres);
  QMarginsF Margins() const;

  // Left, top, right, bottom.
  std::array<QDoubleSpinBox*, 4> MarginBoxes{};
  QPushButton* OKBtn;
  QPushButton* CancelBtn;
};

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  QLabel* ProductName;
  QLabel* Version;
  QLabel* Copyright;
  QLabel* Comments;
  QPushButton* OKButton;
};

}  // namespace orlimo
