#pragma once
// The structure window: the expression at the document's caret with its inner levels hidden,
// shown in one read-only line. Page Up shows one level more, Page Down one level less, F8
// (or keypad 8) switches between the reduced view (hidden elements left out) and the blank
// view (hidden elements as blanks, every column kept); Left and Right move by elements,
// Escape closes. The document window then puts its caret on the element the window's caret
// was on.
#include <QDialog>
#include <QLineEdit>
#include <memory>
#include <optional>
#include <string>

#include "model/StructureExplorer.h"
#include "speech/SpeechText.h"

namespace orlimo {

class TOrlimoMsg;

// A read-only line that still shows its caret: the user moves through it.
class TStructureEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TStructureEdit(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class TStructureW : public QDialog, public TSpeechForm {
  Q_OBJECT
 public:
  explicit TStructureW(const TOrlimoMsg& messages, QWidget* parent = nullptr);
  ~TStructureW() override;

  // Before showing: the editor's font, the level, the view, the expression (not owned; it
  // must be balanced and outlive the window) and the document caret's column within it.
  // False for an expression whose structures are not all closed.
  bool Setup(const QFont& font, int level, bool blank, TOrlimoFormula& expression, int caretColumn);
  // The column of the expression that the window's caret stands for.
  int ResultColumn() const { return Explorer.SourceColumn(); }
  const TStructureExplorer& Views() const { return Explorer; }

  // --- Answers to the speech texts, for the line only: the view shown, element by element.
  TWindowHandle FormulaHandle() const;
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle control) override;
  std::string TakeInsertedEcho(TWindowHandle) override { return {}; }
  std::string TakeDeletedEcho(TWindowHandle) override { return {}; }

  TStructureEdit* EFormula;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

 private:
  // The view's text and the caret into the line.
  void ShowView();
  // True when the key is consumed.
  bool EFormulaKeyDown(const QKeyEvent& key);
  void EFormulaKeyUp(const QKeyEvent& key);

  TStructureExplorer Explorer;
  QString Caption;
  int SavedCaret = 0;
  bool KeySeen = false;
  bool Showing = false;  // the line is being set from the views: its caret moves are ours
};

}  // namespace orlimo
