#include "app/OrlimoMathml.h"

#include <QMessageBox>
#include <fstream>
#include <system_error>

#include "app/FrmPython.h"
#include "app/OrlimoMainForm.h"
#include "app/SystemBeep.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"
#include "python/Conversions.h"

namespace orlimo {

namespace {

constexpr const char* Sender = "TOrlimoMathml";

TPythonHost* HostOf(TOrlimoMainForm& frame) {
  Tfrm_python* python = Tfrm_python::Of(frame);
  return python ? &python->Host() : nullptr;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string joined;
  for (const std::string& line : lines) joined += line;
  return joined;
}

}  // namespace

TOrlimoMathml::TOrlimoMathml(TOrlimoMainForm& frame)
    : QObject(&frame), Frame(frame), ExportTemp(TempFile("mathml.tmp")), ImportTemp(TempFile("tmporlimo.orlimo")) {
  setObjectName("OrlimoMathml");
}

TOrlimoMathml& TOrlimoMathml::Of(TOrlimoMainForm& frame) {
  if (auto* existing = frame.findChild<TOrlimoMathml*>("OrlimoMathml", Qt::FindDirectChildrenOnly)) return *existing;
  return *new TOrlimoMathml(frame);
}

std::filesystem::path TOrlimoMathml::TempFile(const std::string& name) {
  std::filesystem::path file = WritableProgramFile("Temp/" + name, TUserFolder::Cache);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return file;
}

bool TOrlimoMathml::Usable() const {
  const TPythonHost* host = HostOf(Frame);
  return host && !host->NotInitialized();
}

void TOrlimoMathml::SaveExportFile(const TOrlimoFormulaList& document) {
  // A document of one empty line writes no file: the last conversion's must not be read instead.
  std::error_code error;
  std::filesystem::remove(ExportTemp, error);
  document.SaveToFile(ExportTemp);
}

bool TOrlimoMathml::CreateXhtml(const TOrlimoFormulaList& document, const std::filesystem::path& destination) {
  if (!Usable()) {
    SystemBeep();
    return false;
  }
  SaveExportFile(document);
  const std::optional<std::string> page = TConversionRunner(*HostOf(Frame), Sender).Xhtml(ExportTemp);
  if (!page) return false;
  const std::vector<std::string> lines = SplitTextLines(*page);
  if (Joined(lines).empty()) return false;
  return WriteTextLines(destination, lines);
}

std::string TOrlimoMathml::CreateMml(const TOrlimoFormulaList& document, bool presentation) {
  SaveExportFile(document);
  if (!Usable()) return {};
  return TConversionRunner(*HostOf(Frame), Sender).Mathml(ExportTemp, presentation).value_or("");
}

std::string TOrlimoMathml::CreatePresentationMml(const TOrlimoFormulaList& document) {
  return CreateMml(document, true);
}

std::string TOrlimoMathml::CreateContentMml(const TOrlimoFormulaList& document) { return CreateMml(document, false); }

std::string TOrlimoMathml::CreateLatex(const TOrlimoFormulaList& document, bool fragment) {
  SaveExportFile(document);
  if (!Usable()) return {};
  return TConversionRunner(*HostOf(Frame), Sender).Latex(ExportTemp, fragment).value_or("");
}

bool TOrlimoMathml::ImportMathmlFile(const std::filesystem::path& source) {
  if (!Usable()) return false;
  std::error_code error;
  std::filesystem::remove(ImportTemp, error);
  return TConversionRunner(*HostOf(Frame), Sender).ImportMathml(source, ImportTemp) &&
         std::filesystem::is_regular_file(ImportTemp, error);
}

bool TOrlimoMathml::ImportXhtmlFile(const std::filesystem::path& source, int charsPerLine) {
  if (!Usable()) return false;
  std::error_code error;
  std::filesystem::remove(ImportTemp, error);
  const auto showLog = [](const std::vector<std::string>& lines) {
    QStringList shown;
    for (const std::string& line : lines) shown.append(QString::fromStdString(line));
    QMessageBox box(QMessageBox::NoIcon, "XHTML Log", shown.join('\n'), QMessageBox::Ok);
    box.setObjectName("XhtmlLog");
    box.exec();
  };
  const bool done = TConversionRunner(*HostOf(Frame), Sender)
                        .ImportXhtml(ProgramFile("XHTML\\dtd\\mathml2\\"), source, charsPerLine, ImportTemp, showLog);
  return done && std::filesystem::is_regular_file(ImportTemp, error);
}

bool WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  for (const std::string& line : lines) out << line << "\r\n";
  out.close();
  return static_cast<bool>(out);
}

}  // namespace orlimo
