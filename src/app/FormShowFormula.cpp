#include "app/FormShowFormula.h"

#include <QApplication>
#include <QFileInfo>
#include <QMenu>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include "app/OrlimoMainForm.h"
#include "app/OrlimoMathml.h"
#include "app/ToolBars.h"
#include "app/WaitCursor.h"
#include "editor/QtText.h"
#include "model/OrlimoFormula.h"
#include "platform/WindowState.h"

namespace orlimo {

namespace {

// The page's script messages, of which the view keeps the errors.
class TFormulaPage : public QWebEnginePage {
 public:
  TFormulaPage(QObject* parent, QStringList& errors) : QWebEnginePage(parent), Errors(errors) {}

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                const QString& source) override {
    if (level == ErrorMessageLevel) Errors.append(source + ":" + QString::number(line) + ": " + message);
  }

 private:
  QStringList& Errors;
};

// The exported page is plain MathML; the view adds MathJax to a page that holds any.
QString MathJaxLoader(const QString& script) {
  return QStringLiteral(
             "(function () {\n"
             "  if (!document.getElementsByTagNameNS('http://www.w3.org/1998/Math/MathML', 'math').length) return;\n"
             "  var s = document.createElementNS('http://www.w3.org/1999/xhtml', 'script');\n"
             "  s.setAttribute('type', 'text/javascript');\n"
             "  s.setAttribute('src', '%1');\n"
             "  (document.head || document.documentElement).appendChild(s);\n"
             "})();\n")
      .arg(script);
}

}  // namespace

QString TFormShowFormula::MathJaxScript() {
  const QString file = QStringLiteral("/usr/share/javascript/mathjax/MathJax.js");
  if (!QFileInfo(file).isFile()) return {};
  return QUrl::fromLocalFile(file).toString() + QStringLiteral("?config=MML_HTMLorMML");
}

TFormShowFormula::TFormShowFormula(TOrlimoMainForm& frame)
    : QDockWidget(&frame),
      Frame(frame),
      Graphic(TOrlimoMathml::TempFile("graphic.xhtml")),
      SettingsFile(frame.Config().FileName()) {
  setObjectName("FormShowFormula");
  setWindowTitle(ScreenText(frame.Msg().Text(TMsgKey::msg_graphic)));
  setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  setContextMenuPolicy(Qt::CustomContextMenu);  // its popup menu is empty
  FormulaBrowser = new QWebEngineView(this);
  FormulaBrowser->setObjectName("formulaBrowser");
  FormulaBrowser->setFocusPolicy(Qt::NoFocus);
  FormulaBrowser->setContextMenuPolicy(Qt::NoContextMenu);
  auto* page = new TFormulaPage(FormulaBrowser, Errors);
  const QString mathJax = MathJaxScript();
  if (!mathJax.isEmpty()) {
    QWebEngineScript loader;
    loader.setName("MathJaxLoader");
    loader.setInjectionPoint(QWebEngineScript::DocumentReady);
    loader.setWorldId(QWebEngineScript::MainWorld);
    loader.setSourceCode(MathJaxLoader(mathJax));
    page->scripts().insert(loader);
  }
  FormulaBrowser->setPage(page);
  connect(FormulaBrowser, &QWebEngineView::loadStarted, this, [this] { Errors.clear(); });
  setWidget(FormulaBrowser);

  setProperty("DockedHeight", -1);
  setProperty("DockedWidth", -1);
  RestoreWindowState(*this, SettingsFile);
  if (frame.Config().FormShowDocked == 1) setProperty("DockedHeight", height());
  if (frame.Config().FormShowDocked == 2) setProperty("DockedWidth", width());
  // Leaving a dock area forgets the docked sizes; the frame lays out its areas again.
  connect(this, &QDockWidget::topLevelChanged, this, [this](bool floating) {
    if (!floating) return;
    setProperty("DockedHeight", -1);
    setProperty("DockedWidth", -1);
  });
  frame.SetGraphicDock(this);
}

// The frame's settings are gone by now: the file's name was kept.
TFormShowFormula::~TFormShowFormula() {
  if (isFloating()) SaveWindowState(*this, SettingsFile);
  delete FormulaBrowser;  // the page reports to this view's members while it lives
}

TFormShowFormula* TFormShowFormula::Of(const TOrlimoMainForm& frame) {
  return frame.findChild<TFormShowFormula*>("FormShowFormula", Qt::FindDirectChildrenOnly);
}

void TFormShowFormula::Navigate(const QUrl& url) { FormulaBrowser->setUrl(url); }

QUrl TFormShowFormula::PageUrl() const { return FormulaBrowser->url(); }

void TFormShowFormula::RunScript(const QString& script, const std::function<void(const QVariant&)>& done) {
  FormulaBrowser->page()->runJavaScript(script, done);
}

void TFormShowFormula::Refresh(const TOrlimoFormulaList& document) {
  if (TOrlimoMathml::Of(Frame).CreateXhtml(document, Graphic))
    Navigate(QUrl::fromLocalFile(QString::fromStdString(Graphic.string())));
  else
    Navigate(QUrl("about:blank"));
}

void TFormShowFormula::showEvent(QShowEvent* event) {
  QDockWidget::showEvent(event);
  if (!FormulaBrowser->url().isEmpty()) return;
  QApplication::processEvents();
  Navigate(Graphic.empty() ? QUrl("about:blank") : QUrl::fromLocalFile(QString::fromStdString(Graphic.string())));
}

void ShowGraphic(TOrlimoMainForm& frame, bool show) {
  const TWaitCursor wait;
  TDocumentWindowBase* window = frame.ActiveDocumentWindow();
  TFormShowFormula* view = TFormShowFormula::Of(frame);
  if (window && show) {
    const bool showing = view && view->isVisible();
    if (!view) view = new TFormShowFormula(frame);
    view->Refresh(window->Document());
    if (!showing) {
      view->show();
      QApplication::processEvents();
      frame.activateWindow();
      FocusActiveDocument(frame);
    }
  } else if (view) {
    view->hide();
  }
}

void RefreshVisibleGraphic(TOrlimoMainForm& frame) {
  TFormShowFormula* view = TFormShowFormula::Of(frame);
  TDocumentWindowBase* window = frame.ActiveDocumentWindow();
  if (view && window && view->isVisible()) view->Refresh(window->Document());
}

}  // namespace orlimo
