#pragma once
// The search and replace window. Its two one-line edits hold expressions of elements, typed
// as in a document (characters become the dictionary's elements, or text characters when
// searching text) or inserted from its own Insert menu and the elements list. The window
// searches a document it is given; the main window's commands select and replace what it
// finds (SearchCommands.cpp).
#include <QDialog>
#include <array>
#include <memory>
#include <optional>
#include <string>

#include "edit/EditSession.h"
#include "edit/Search.h"
#include "menus/CommandTable.h"
#include "speech/SpeechText.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace orlimo {

class TElemListDlg;
class TOrlimoConfig;
class TOrlimoMsg;
class TXMLMainMenu;

class TFrm_Search_Replace : public QDialog, public TSpeechForm {
  Q_OBJECT
 public:
  // How the window closes: OK after a match was found, Yes for replace, All for replace all.
  enum TModalResult : int { mrCancel = QDialog::Rejected, mrOk = QDialog::Accepted, mrYes = 2, mrAll = 3 };

  // The Insert menu is built from the main menu's element menus; the settings keep the
  // options between showings.
  TFrm_Search_Replace(TOrlimoConfig& settings, const TOrlimoMsg& messages, const TXMLMainMenu& mainMenu,
                      QWidget* parent = nullptr);
  ~TFrm_Search_Replace() override;

  // Before a search: the document's lines (not owned) and where the search starts (a line
  // and an element index). A selection becomes the new search expression and chooses the
  // kind that fits it: mathematics, text, or both for a mixture. Without one the last
  // expression stays. The options are read from the settings.
  void PrepareSearch(const TOrlimoFormulaList* document, int line, int index, const TOrlimoFormula* selection);
  // From the start (or the last match) on; afterwards FoundLine, FoundIndex and FoundCount
  // describe the match. Beeps when there is none; nothing at all for an empty expression.
  bool FindNextMatch();
  // Shows the replace fields, or only what searching needs.
  void ArrangeFields(bool searchOnly);
  void SelectMode(TSearchKind kind);

  TSearchKind Kind() const;
  TSearchOptions Options() const;
  const TOrlimoFormula& SearchFormula() const;
  const TOrlimoFormula& ReplaceFormula() const;
  // The written text of the search expression.
  std::string SearchText() const;

  int FoundLine = 0;
  int FoundIndex = 0;
  int FoundCount = 0;

  // --- Answers to the speech texts, for the two edits: the expression's line and the
  // element at the caret. There is no selection, and each echo is given once.
  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override;
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override;
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override;
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle) override { return nullptr; }
  std::string TakeInsertedEcho(TWindowHandle control) override;
  std::string TakeDeletedEcho(TWindowHandle control) override;

  QGroupBox* GB_SearchKind;
  QRadioButton* RB_Math;
  QRadioButton* RB_Text;
  QRadioButton* RB_MathText;
  QGroupBox* GB_SearchOptions;
  QCheckBox* CB_Up;
  QCheckBox* CB_Wrap;
  QLabel* ST_Search;
  QLineEdit* E_SearchExpression;
  QLabel* ST_Replace;
  QLineEdit* E_ReplaceExpression;
  QPushButton* B_Search;
  QPushButton* B_Replace;
  QPushButton* B_ReplaceAll;
  QPushButton* B_Exit;
  TXMLMainMenu* InsertMenu = nullptr;

 public slots:
  void done(int result) override;  // FormClose

 protected:
  void showEvent(QShowEvent* event) override;  // FormActivate
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One edit and the expression it shows.
  struct TExpressionEdit {
    QLineEdit* Edit = nullptr;
    std::unique_ptr<TEditSession> Session;
  };

  void BuildInsertMenu(const TXMLMainMenu& mainMenu);
  void RadioButtonEnter(TSearchKind kind);
  void ClearExpressions();
  TExpressionEdit* EditOf(const QObject* object);
  TExpressionEdit* EditOfHandle(TWindowHandle control);
  // The edit that receives insertions: the search edit when it has the focus.
  TExpressionEdit& InsertionTarget();
  void InsertElement(TExpressionEdit& edit, int32_t id, std::string_view text);
  // The edit's text and caret anew from its expression.
  void Show(TExpressionEdit& edit, int column);
  // True when the key is consumed.
  bool ExpressionKeyDown(TExpressionEdit& edit, const QKeyEvent& key);
  void ExpressionKeyUp(TExpressionEdit& edit, const QKeyEvent& key);
  void DeleteElement(TExpressionEdit& edit, bool backward);
  void MoveCaret(TExpressionEdit& edit, int column);
  void B_SearchClick();

  TOrlimoConfig& Config;
  TCommandTable InsertCommands;  // the commands of InsertMenu's items
  std::array<TExpressionEdit, 2> Edits;  // search, replace
  TExpressionEdit* LastFocused = nullptr;
  TSearchKind Mode = TSearchKind::MathText;
  const TOrlimoFormulaList* SearchDocument = nullptr;
  TElemListDlg* ElementsList = nullptr;
  std::string PendingInsertEcho;
  std::string PendingDeleteEcho;
  bool ModeChosen = false;  // PrepareSearch chose the kind for this showing
};

}  // namespace orlimo
