// The conversion commands as a user gives them: exports to MathML, XHTML and LaTeX, imports of
// MathML and XHTML files into new windows, with the Python modules the program ships.
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>

#include "python/ConversionSupport.h"
#include "app/FrmPython.h"
#include "app/OrlimoMathml.h"
#include "app/SystemBeep.h"
#include "app/SmallDialogs.h"
#include "app/UpDownEdit.h"

namespace orlimo {
namespace {

using test::ConversionWindowTest;
using test::OnNextModal;
using test::ReadFile;
using test::WriteFile;

std::string Read(const QString& file) { return ReadFile(std::filesystem::path(file.toStdString())); }

class ConversionTest : public ConversionWindowTest {
 protected:
  // The import dialogs answered in turn: the file, then (XHTML) the line length.
  void AnswerImport(const QString& file, std::optional<int> chars = std::nullopt) {
    OnNextModal<QFileDialog>([file, chars](QFileDialog* dialog) {
      if (chars) {
        OnNextModal<TCharsNumber>([chars](TCharsNumber* numbers) {
          numbers->SetValue(*chars);
          numbers->accept();
        });
      }
      dialog->selectFile(file);
      static_cast<QDialog*>(dialog)->accept();
    });
  }
  TMDIChild* ActiveChild() const { return dynamic_cast<TMDIChild*>(Form->ActiveDocumentWindow()); }
  std::string ActiveText() const {
    std::string shown;
    const TOrlimoFormulaList& document = ActiveChild()->Document();
    for (int i = 0; i < document.Count(); ++i)
      (shown += i ? "|" : "") += text::AnsiToUtf8(document.Lines(i)->GetText(0));
    return shown;
  }
};

TEST_F(ConversionTest, TheFormulaAtTheCaretIsExportedAsPresentationOrContentMathml) {
  OpenConverting();
  Type("a+b");
  const struct {
    const char* Command;
    const char* Expected;
  } cases[] = {{"ExportMathMlPresentation", "<mo>+</mo>"}, {"ExportMathMlContent", "<plus"}};
  for (const auto& c : cases) {
    const QString file = FilePath(std::string(c.Command) + ".mml");
    const auto answered = AnswerNext(file);
    Run(c.Command);
    EXPECT_EQ(answered->Class, "QFileDialog") << c.Command;
    const std::string written = Read(file);
    EXPECT_NE(written.find("<math"), std::string::npos) << c.Command;
    EXPECT_NE(written.find(c.Expected), std::string::npos) << written;
    EXPECT_NE(written.find("\r\n"), std::string::npos) << c.Command;  // lines end in CR LF
  }
}

TEST_F(ConversionTest, OnAnEmptyLineTheMathmlExportSaysItFailedAndAsksForNoFile) {
  OpenConverting();
  for (const char* command : {"ExportMathMlPresentation", "ExportMathMlContent"}) {
    const auto answered = AnswerNext(FilePath("never.mml"));
    Run(command);
    EXPECT_EQ(answered->Class, "QMessageBox") << command;
    EXPECT_EQ(answered->Text, Message(TMsgKey::msg_e_mathml_conversion));
  }
  EXPECT_FALSE(std::filesystem::exists(Dir / "never.mml"));
}

TEST_F(ConversionTest, TheDocumentIsExportedAsAnXhtmlPageAndAsLatex) {
  OpenConverting();
  Type("x^2");
  const QString page = FilePath("page.xhtml");
  AnswerNext(page);
  Run("ExportXHTML");
  const std::string xhtml = Read(page);
  EXPECT_NE(xhtml.find("<html"), std::string::npos);
  EXPECT_NE(xhtml.find("<msup>"), std::string::npos) << xhtml;

  const QString latex = FilePath("page.tex");
  AnswerNext(latex);
  Run("ExportLaTeX");
  const std::string tex = Read(latex);
  EXPECT_NE(tex.find("\\begin{document}"), std::string::npos) << tex;
  EXPECT_NE(tex.find("x^{2}"), std::string::npos) << tex;

  QGuiApplication::clipboard()->clear();
  Run("CopyAsLaTeX");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "x^{2}");
}

TEST_F(ConversionTest, AnImportedMathmlFileOpensUnsavedAndUntitled) {
  OpenConverting();
  // (Quotes and backslashes in names reach Python as written: the tests of the conversion texts.)
  const std::string name = "frac it's.mml";
  WriteFile(Dir / name,
            "<math xmlns='http://www.w3.org/1998/Math/MathML'><mfrac><mi>a</mi><mi>b</mi></mfrac></math>");
  TMDIChild* first = Window;
  AnswerImport(FilePath(name));
  Run("ImportMathMl");
  TMDIChild* imported = ActiveChild();
  ASSERT_NE(imported, first);
  EXPECT_EQ(ActiveText(), "#a\u00F7b\u00A4");
  EXPECT_TRUE(imported->Modified());
  EXPECT_FALSE(QFileInfo(imported->FileName()).isAbsolute());
  EXPECT_EQ(Form->DocumentWindows().size(), 2u);
}

TEST_F(ConversionTest, AFileThatIsNoMathmlEndsInTheConversionMessage) {
  OpenConverting();
  WriteFile(Dir / "words.mml", "no markup at all");
  const auto box = std::make_shared<QString>();
  OnNextModal<QFileDialog>([this, box](QFileDialog* dialog) {
    OnNextModal<QMessageBox>([box](QMessageBox* message) {
      *box = message->text();
      message->accept();
    });
    dialog->selectFile(FilePath("words.mml"));
    static_cast<QDialog*>(dialog)->accept();
  });
  Run("ImportMathMl");
  EXPECT_EQ(*box, Message(TMsgKey::msg_e_mathml_conversion));
  EXPECT_EQ(Form->DocumentWindows().size(), 1u);
}

// The page's text is wrapped at the number the user gives, up to the largest the dialog takes.
TEST_F(ConversionTest, AnXhtmlPageIsWrappedAtTheLineLengthGiven) {
  OpenConverting();
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word" + std::to_string(100 + i) + " ";
  WriteFile(Dir / "page.xhtml",
            "<?xml version='1.0'?><html xmlns='http://www.w3.org/1999/xhtml'><head><title>t</title></head>"
            "<body><p>" + words + "</p></body></html>");
  AnswerImport(FilePath("page.xhtml"), 150);
  Run("ImportXHTML");
  ASSERT_EQ(Form->DocumentWindows().size(), 2u);
  int longest = 0;
  const TOrlimoFormulaList& document = ActiveChild()->Document();
  for (int i = 0; i < document.Count(); ++i) longest = std::max(longest, document.Lines(i)->TextLength());
  EXPECT_GT(longest, 40);
  EXPECT_LE(longest, 150);
  EXPECT_EQ(Form->Config().ImportXHTMLCharsNumber, 150);
  EXPECT_TRUE(ActiveChild()->Modified());
}

TEST_F(ConversionTest, TheImportLogShowsItsFirstTwentyLinesAndIsEmptiedAfterwards) {
  OpenConverting();
  WriteFile(Dir / "page.xhtml",
            "<?xml version='1.0'?><html xmlns='http://www.w3.org/1999/xhtml'><head><title>t</title></head>"
            "<body><p>words</p></body></html>");
  TPythonHost& host = Tfrm_python::Of(*Form)->Host();
  host.ExecCode("test", "import logging\r\nfor i in range(25): logging.getLogger('orlimo').warning('note %d' % i)\r\n");
  const auto log = std::make_shared<QString>();
  AnswerImport(FilePath("page.xhtml"), 40);
  OnNextModal<QMessageBox>([log](QMessageBox* box) {
    if (box->windowTitle() == "XHTML Log") *log = box->text();
    box->accept();
  });
  Run("ImportXHTML");
  const QStringList lines = log->split('\n');
  ASSERT_EQ(lines.size(), 20) << log->toStdString();
  EXPECT_EQ(lines.front(), "WARNING: note 0");
  EXPECT_EQ(lines.back(), "WARNING: note 19");
  EXPECT_EQ(Form->DocumentWindows().size(), 2u);  // the import went on

  // The next import starts with an empty log.
  const std::optional<TPythonObject> rest = host.EvalCode("test", "LOG_HANDLER.stream.getvalue()");
  ASSERT_TRUE(rest);
  EXPECT_EQ(rest->AsText(), "");
}

TEST_F(ConversionTest, WithoutPythonTheCommandsSayTheConversionFailed) {
  OpenWindow();  // no interpreter started
  Type("a+b");
  const auto answered = AnswerNext(FilePath("never.mml"));
  Run("ExportMathMlPresentation");
  EXPECT_EQ(answered->Class, "QMessageBox");
  EXPECT_EQ(answered->Text, Message(TMsgKey::msg_e_mathml_conversion));
  const int beeps = SystemBeepCount();
  EXPECT_FALSE(TOrlimoMathml::Of(*Form).CreateXhtml(Window->Document(), Dir / "never.xhtml"));
  EXPECT_EQ(SystemBeepCount(), beeps + 1);
}

}  // namespace
}  // namespace orlimo
