#pragma once
// The calculator's two windows: the pocket calculator, in which the user types an expression
// with a few keys, calculates it and applies operations and a memory to the result, and the
// viewer of the last calculation made from a document. Both are created once with the main
// window and reused; both answer the speech texts for their expression edit.
#include <QDialog>
#include <QFont>
#include <memory>
#include <optional>
#include <string>

#include "model/Extended.h"
#include "speech/SpeechText.h"

class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orlimo {

class TCalculatorEngine;
class TOrlimoConfig;
class TOrlimoMsg;

// Gives the engine the separator its results are written with: the system's, unless the
// dictionary writes the decimal point with another character.
void SetSystemDecimalSeparator(TCalculatorEngine& engine);

// The font of both windows' expression: the document font when it is installed, otherwise
// the system's fixed-pitch face, at the document font's size.
QFont ExpressionFont();
// A list of one line: a copy of the formula, or an empty line for none.
std::unique_ptr<TOrlimoFormulaList> OneLineCopy(const TOrlimoFormula* formula);

class TFrm_Calculator_Simple : public QDialog, public TSpeechForm {
  Q_OBJECT
 public:
  // The operations that have no element of their own; the others are the element's id.
  enum : int {
    opCubeRoot = -1,
    opReciprocal = -2,
    opExponential = -3,
    opSignInversion = -4,
    opMemoryAdd = -10,
  };

  // The settings are the program's: the window keeps the angle unit and the decimals in them.
  TFrm_Calculator_Simple(TOrlimoConfig& config, const TOrlimoMsg& messages, QWidget* parent = nullptr);
  ~TFrm_Calculator_Simple() override;

  // Calculates the expression unless a result is shown; the edit then shows "text=result".
  void B_CalcolaClick();
  // An operation of the menu (or of a key) on the value shown.
  void ApplyOperation(int code);

  bool ResultShown = false;
  bool PasteAllowed = false;
  TExtended Memory = 0;
  // What a typed "." becomes: the dictionary's decimal point.
  char DecimalChar = ',';
  std::unique_ptr<TOrlimoFormula> ExpressionFormula;

  QMenuBar* MainMenu;
  QMenu* M_Operations;
  QLineEdit* E_Expression;
  QPushButton* B_Calcola;
  QWidget* Panel1;
  QGroupBox* GB_Angles;
  QRadioButton* RB_Degrees;
  QRadioButton* RB_Radians;
  QRadioButton* RB_Gradients;
  QLabel* ST_Decimals;
  // The decimals field with its up-down arrows (0 to 17).
  QSpinBox* E_Decimals;
  QPushButton* B_Exit;

  // --- Answers to the speech texts, for the expression edit only.
  TWindowHandle ExpressionHandle() const;
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle control) override;
  std::string TakeInsertedEcho(TWindowHandle control) override;
  std::string TakeDeletedEcho(TWindowHandle control) override;

 protected:
  void showEvent(QShowEvent* event) override;  // FormActivate
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildOperationsMenu(const TOrlimoMsg& messages);
  void AngleClick(int kind);
  void DecimalsChanged(int decimals);
  // True when the key is consumed.
  bool E_ExpressionKeyPress(const QKeyEvent& key);
  void E_ExpressionKeyUp(const QKeyEvent& key);
  void E_ExpressionChange();
  void SetExpression(const std::string& text);
  // The edit's line read out, kept for a screen reader and spoken with the speech engine.
  void EchoLine();

  TOrlimoConfig& Config;
  std::string InsertedEcho;
  std::string DeletedEcho;
  std::string SelectionText;  // the selection as last spoken
  int CommandKeyDown = 0;     // the key last pressed without Ctrl or Alt
};

// The last calculation made from a document, read-only, element by element.
class TFrm_Calculator_Viewer : public QDialog, public TSpeechForm {
  Q_OBJECT
 public:
  TFrm_Calculator_Viewer(const TOrlimoMsg& messages, QWidget* parent = nullptr);
  ~TFrm_Calculator_Viewer() override;

  // The text shown and its formula (the caller's, kept until it changes them again).
  void SetViewerContent(const std::string& text, const TOrlimoFormula* formula);

  QLineEdit* E_Expression;
  const TOrlimoFormula* ViewerFormula = nullptr;

  TWindowHandle ExpressionHandle() const;
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle) override { return nullptr; }
  std::string TakeInsertedEcho(TWindowHandle) override { return {}; }
  std::string TakeDeletedEcho(TWindowHandle) override { return {}; }
  void setVisible(bool visible) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool E_ExpressionKeyDown(const QKeyEvent& key);
  void E_ExpressionKeyUp(const QKeyEvent& key);
  void StepElement(bool right);
};

}  // namespace orlimo
