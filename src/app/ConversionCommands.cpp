// The conversion commands: MathML and XHTML files imported as new documents; the formula at
// the caret exported as MathML, the document as XHTML or LaTeX, a formula copied as LaTeX;
// the graphic view shown, closed, or the page opened in the desktop's browser.
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>
#include <fstream>
#include <sstream>

#include "app/FeatureCommands.h"
#include "app/FormShowFormula.h"
#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "app/OrlimoMathml.h"
#include "app/WaitCursor.h"
#include "editor/QtText.h"
#include "errors/ErrorReport.h"
#include "menus/CommandTable.h"
#include "model/OrlimoFormula.h"
#include "python/Conversions.h"

namespace orlimo {

namespace {

std::filesystem::path PathOf(const QString& fileName) { return std::filesystem::path(fileName.toStdString()); }

// The conversion's failure, in a box of the main window.
void ConversionFailed(TOrlimoMainForm& frame, TMsgKey text) {
  QMessageBox box(QMessageBox::Warning, ScreenText(frame.Msg().Text(TMsgKey::msg_e_title)),
                  ScreenText(frame.Msg().Text(text)), QMessageBox::Ok, &frame);
  box.setObjectName("ConversionFailed");
  box.exec();
}

// A file name from the open or save dialog; empty when cancelled.
QString AskFile(TOrlimoMainForm& frame, const char* name, const QString& filter, const QString& suffix, bool save) {
  QFileDialog dialog(&frame, {}, {}, filter);
  dialog.setObjectName(name);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setDefaultSuffix(suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void CannotCreate(const QString& fileName) {
  ReportException("TOrlimoMainForm", erLog | erShow, "Cannot create file \"" + ProgramText(fileName) + "\"");
}

// The text's lines written to a file asked for; nothing asked when there is no text.
bool SaveText(TOrlimoMainForm& frame, const std::string& text, const char* dialogName, const QString& filter,
              const QString& suffix) {
  const std::vector<std::string> lines = SplitTextLines(text);
  if (lines.empty()) return false;
  const QString fileName = AskFile(frame, dialogName, filter, suffix, true);
  if (fileName.isEmpty()) return true;
  if (!WriteTextLines(PathOf(fileName), lines)) CannotCreate(fileName);
  return true;
}

// The import's document in a new window, unsaved and untitled.
void OpenImported(TOrlimoMainForm& frame, const std::filesystem::path& imported) {
  const auto fileNew = frame.Commands().FindCommand("FileNew");
  if (!fileNew) return;
  (*fileNew.Function)(nullptr);
  TDocumentWindowBase* window = frame.ActiveDocumentWindow();
  if (!window) return;
  std::ifstream in(imported, std::ios::binary);
  std::ostringstream document;
  document << in.rdbuf();
  if (auto* child = dynamic_cast<TMDIChild*>(window)) child->RestoreRecovered(document.str(), {0, 0});
  else window->LoadDocument(QString::fromStdString(imported.string()));
}

TMDIChild* ActiveChild(TOrlimoMainForm& frame) { return dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow()); }

void ExportMathml(TOrlimoMainForm& frame, bool presentation) {
  TMDIChild* window = ActiveChild(frame);
  if (!window) return;
  const std::unique_ptr<TOrlimoFormulaList> block = window->ExportBlock(true);
  std::string mathml;
  if (block) {
    TOrlimoMathml& converter = TOrlimoMathml::Of(frame);
    mathml = presentation ? converter.CreatePresentationMml(*block) : converter.CreateContentMml(*block);
  }
  if (!SaveText(frame, mathml, "ExportMathMlDialog", "mml (*.mml)", "mml"))
    ConversionFailed(frame, TMsgKey::msg_e_mathml_conversion);
}

// The selection, else the formula block at the caret; none when there is nothing.
std::unique_ptr<TOrlimoFormulaList> SelectionOrBlock(const TMDIChild& window) {
  if (const std::unique_ptr<TOrlimoFormula> selected = window.SelectionAsFormula()) {
    auto list = std::make_unique<TOrlimoFormulaList>();
    list->AddLine()->CopyFrom(*selected, 0, TCopyMode::Copy, selected->Count());
    return list;
  }
  return window.ExportBlock(true);
}

}  // namespace

void RegisterConversionCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  table.AddCommand("ImportMathMl", [&frame](QObject*) {
    const QString source = AskFile(frame, "ImportMathMlDialog", "mml (*.mml)", "mml", false);
    if (source.isEmpty()) return;
    TOrlimoMathml& converter = TOrlimoMathml::Of(frame);
    if (converter.ImportMathmlFile(PathOf(source))) OpenImported(frame, converter.ImportTempFile());
    else ConversionFailed(frame, TMsgKey::msg_e_mathml_conversion);
  });
  table.AddCommand("ImportXHTML", [&frame](QObject*) {
    const QString source = AskFile(frame, "ImportXhtmlDialog", "xhtml (*.xhtml)", "xhtml", false);
    if (source.isEmpty()) return;
    const std::optional<int> chars = frame.AskCharsNumber(frame.Config().ImportXHTMLCharsNumber);
    if (!chars) return;
    frame.Config().ImportXHTMLCharsNumber = *chars;
    QApplication::processEvents();
    TOrlimoMathml& converter = TOrlimoMathml::Of(frame);
    bool imported = false;
    {
      const TWaitCursor wait;
      imported = converter.ImportXhtmlFile(PathOf(source), *chars);
      if (imported) OpenImported(frame, converter.ImportTempFile());
    }
    if (!imported) ConversionFailed(frame, TMsgKey::msg_e_xhtml_conversion);
  });
  table.AddCommand("ExportMathMlPresentation", [&frame](QObject*) { ExportMathml(frame, true); });
  table.AddCommand("ExportMathMlContent", [&frame](QObject*) { ExportMathml(frame, false); });
  // A page that could not be made is said: an export that writes nothing must not pass for done.
  table.AddCommand("ExportXHTML", [&frame](QObject*) {
    TDocumentWindowBase* window = frame.ActiveDocumentWindow();
    if (!window) return;
    const QString fileName = AskFile(frame, "ExportXhtmlDialog", "xhtml (*.xhtml)", "xhtml", true);
    if (fileName.isEmpty()) return;
    bool written = false;
    {
      const TWaitCursor wait;
      written = TOrlimoMathml::Of(frame).CreateXhtml(window->Document(), PathOf(fileName));
    }
    if (!written) ConversionFailed(frame, TMsgKey::msg_e_xhtml_conversion);
  });
  table.AddCommand("GraphicInBrowser", [&frame](QObject*) {
    TDocumentWindowBase* window = frame.ActiveDocumentWindow();
    if (!window) return;
    const std::filesystem::path page = TOrlimoMathml::TempFile("brgraphic.xhtml");
    if (TOrlimoMathml::Of(frame).CreateXhtml(window->Document(), page))
      QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    else
      ConversionFailed(frame, TMsgKey::msg_e_xhtml_conversion);
  });
  table.AddCommand("Graphic", [&frame](QObject*) { ShowGraphic(frame, true); });
  table.AddCommand("CloseGraphic", [&frame](QObject*) { ShowGraphic(frame, false); });

  table.AddCommand("CopyAsLaTeX", [&frame](QObject*) {
    TMDIChild* window = ActiveChild(frame);
    if (!window) return;
    const std::unique_ptr<TOrlimoFormulaList> source = SelectionOrBlock(*window);
    const std::string latex = source ? TOrlimoMathml::Of(frame).CreateLatex(*source, true) : std::string();
    if (latex.empty()) {
      ConversionFailed(frame, TMsgKey::msg_e_latex_conversion);
      return;
    }
    QApplication::clipboard()->setText(QString::fromStdString(latex));
  });
  table.AddCommand("ExportLaTeX", [&frame](QObject*) {
    TDocumentWindowBase* window = frame.ActiveDocumentWindow();
    if (!window) return;
    const std::string latex = TOrlimoMathml::Of(frame).CreateLatex(window->Document(), false);
    if (!SaveText(frame, latex, "ExportLatexDialog", "LaTeX (*.tex)", "tex"))
      ConversionFailed(frame, TMsgKey::msg_e_latex_conversion);
  });
}

}  // namespace orlimo
