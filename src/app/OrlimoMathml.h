#pragma once
// The conversion front-end of the editor: a document handed to the Python modules through a
// temporary file, and MathML or XHTML files read back as documents. One object per main
// window, made with the first use; it runs on the window's Python host.
#include <QObject>
#include <filesystem>
#include <string>
#include <vector>

namespace orlimo {

class TOrlimoFormulaList;
class TOrlimoMainForm;

class TOrlimoMathml : public QObject {
  Q_OBJECT
 public:
  explicit TOrlimoMathml(TOrlimoMainForm& frame);

  // The frame's converter, made when first asked for.
  static TOrlimoMathml& Of(TOrlimoMainForm& frame);

  // Whether the interpreter can run the conversions.
  bool Usable() const;

  // The document's XHTML page written to destination (CR LF line ends); false, with a beep
  // when the interpreter is unusable, and whenever nothing was produced.
  bool CreateXhtml(const TOrlimoFormulaList& document, const std::filesystem::path& destination);
  // The document's MathML; empty when nothing was produced.
  std::string CreatePresentationMml(const TOrlimoFormulaList& document);
  std::string CreateContentMml(const TOrlimoFormulaList& document);
  // The document as a LaTeX file, or (fragment) the formula or paragraphs alone; empty when
  // nothing was produced.
  std::string CreateLatex(const TOrlimoFormulaList& document, bool fragment);

  // ImportTempFile written from the source file.
  bool ImportMathmlFile(const std::filesystem::path& source);
  // The XHTML import's warnings (first 20 lines) are shown in the "XHTML Log" box.
  bool ImportXhtmlFile(const std::filesystem::path& source, int charsPerLine);

  const std::filesystem::path& ExportTempFile() const { return ExportTemp; }
  const std::filesystem::path& ImportTempFile() const { return ImportTemp; }

  // A file of the program's Temp folder, or of the user's cache when the program folder takes
  // no files; the folder is made when missing.
  static std::filesystem::path TempFile(const std::string& name);

 private:
  std::string CreateMml(const TOrlimoFormulaList& document, bool presentation);
  // The document written to ExportTempFile; an earlier file never stands in for it.
  void SaveExportFile(const TOrlimoFormulaList& document);

  TOrlimoMainForm& Frame;
  std::filesystem::path ExportTemp;
  std::filesystem::path ImportTemp;
};

// The lines written with CR LF ends; false when the file could not be written.
bool WriteTextLines(const std::filesystem::path& file, const std::vector<std::string>& lines);

}  // namespace orlimo
