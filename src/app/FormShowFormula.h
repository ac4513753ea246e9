#pragma once
// The graphic view: the active document as a page, its mathematics drawn by MathJax, in a
// panel that floats or docks at the bottom or the right of the main window. It is made on
// first use and then kept; hiding it keeps it. Editing does not refresh it: the Graphic
// command and opening a file do.
#include <QDockWidget>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <filesystem>

class QWebEngineView;

namespace orlimo {

class TOrlimoFormulaList;
class TOrlimoMainForm;

class TFormShowFormula : public QDockWidget {
  Q_OBJECT
 public:
  explicit TFormShowFormula(TOrlimoMainForm& frame);
  ~TFormShowFormula() override;

  // The frame's view; none before it was first shown.
  static TFormShowFormula* Of(const TOrlimoMainForm& frame);

  // The page of the document written to GraphicFile and shown; "about:blank" when no page
  // could be made.
  void Refresh(const TOrlimoFormulaList& document);

  QWebEngineView& Browser() const { return *FormulaBrowser; }
  // The page shown, and a script run in it whose result goes to done.
  QUrl PageUrl() const;
  void RunScript(const QString& script, const std::function<void(const QVariant&)>& done);
  const std::filesystem::path& GraphicFile() const { return Graphic; }
  // The errors the page's scripts reported since it was last loaded.
  const QStringList& ScriptErrors() const { return Errors; }

  // Where MathJax is read from: Debian's copy.
  static QString MathJaxScript();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Navigate(const QUrl& url);

  TOrlimoMainForm& Frame;
  QWebEngineView* FormulaBrowser = nullptr;
  std::filesystem::path Graphic;
  std::filesystem::path SettingsFile;
  QStringList Errors;
};

// Shows the view refreshed with the active document, or hides it (show false, or no document).
void ShowGraphic(TOrlimoMainForm& frame, bool show);
// After a document was opened from a file: a visible view shows it.
void RefreshVisibleGraphic(TOrlimoMainForm& frame);

}  // namespace orlimo
