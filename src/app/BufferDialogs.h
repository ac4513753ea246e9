#pragma once
// The buffer prompt, a small key prompt that asks for a buffer number, and the buffer
// window, which shows the user's nine formula buffers one at a time.
#include <QDialog>
#include <bitset>
#include <memory>
#include <optional>
#include <string>

#include "speech/SpeechText.h"

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace orlimo {

class TOrlimoMsg;
class TOrlimoBuffer;

// A borderless prompt with one line of text. It closes when an accepted key is released
// (PressedKey = that key, accepted) or on a mouse click (PressedKey = 0, rejected). Key
// codes are those of the program's key tables: Escape 27, the digits '1' to '9'.
class TGDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int KeyEscape = 27;

  explicit TGDlg(QWidget* parent = nullptr);
  // Caption and text, also as the names a screen reader reads.
  void SetTexts(const QString& caption, const QString& text);

  QLabel* StaticText;
  std::bitset<256> AcceptedKeys;
  int PressedKey = 0;

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;  // FormKeyUp
  void mousePressEvent(QMouseEvent* event) override;  // FormClick
};

// The user's buffers 1 to 9, one at a time, in a read-only memo. Page Up and Page Down page
// through them (wrapping around), the digits 1 to 9 show that buffer, Ctrl+V closes the
// window accepted (the caller pastes the shown buffer), Escape closes it rejected.
// The memo is one of the formula controls the speech texts read: they read the buffer line
// under its caret, element by element.
class TFrm_BufferW : public QDialog, public TSpeechForm {
  Q_OBJECT
 public:
  explicit TFrm_BufferW(const TOrlimoMsg& messages, const std::string& fontName, int fontSize,
                        QWidget* parent = nullptr);
  // Shows the slot, wrapped into 4..12.
  void ShowBuffer(int slot);
  int CurrentBuffer = 4;
  // The buffer line under the memo's caret.
  int CurrentLine = 0;

  // --- Answers to the speech texts, for the memo only. The memo shows the buffer's lines
  // character for character, so its columns are the lines' columns. There is no selection to
  // read and nothing is typed here, so nothing is echoed.
  TWindowHandle FormulasHandle() const;
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  // The memo's place under the row and column, measured in the memo's font.
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle) override { return nullptr; }
  std::string TakeInsertedEcho(TWindowHandle) override { return {}; }
  std::string TakeDeletedEcho(TWindowHandle) override { return {}; }

  QPlainTextEdit* MFormulas;
  QMenuBar* MainMenu;
  QMenu* Mnu_Show;
  QAction* Mnu_PrevBuffer;
  QAction* Mnu_SuccBuffer;

 protected:
  // The keys go to the memo from the moment the window opens.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Mnu_BufferClick(QAction* item);
  // True when the key is consumed.
  bool MFormulasKeyDown(const QKeyEvent& key);
  // Speaks the element or the line the key moved to (SpeechType 2).
  void MFormulasKeyUp(const QKeyEvent& key);
  // Moves the memo's caret one element left or right within the current buffer line.
  void StepElement(bool right);
};

}  // namespace orlimo
