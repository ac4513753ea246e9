// The document window as a user meets it: the real main window with the shipped dictionary,
// a new document, keys pressed in its editor. After every step the editor's lines must be
// the document's lines. The rules of editing themselves are the session's (tests/edit);
// here is what only the window does: keys and commands reaching the session, the mirror in
// the editor, caret snapping, the clipboard, status, colours and speech.
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSpinBox>

#include "DocumentTestSupport.h"
#include "app/MDIChild.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "support/RecordingEngine.h"
#include "text/Cp1252.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {
namespace {

using test::ReadFile;
using test::WriteFile;

using test::DocumentWindowTest;
using test::FracClose;
using test::FracSep;
using test::TextClose;
using test::TextOpen;

TEST_F(DocumentWindowTest, CaretStepsOverWholeMarkers) {
  OpenWindow();
  Type("x<=y");
  Press(Qt::Key_Left);
  EXPECT_EQ(Caret().Column, 3);
  Press(Qt::Key_Left);
  EXPECT_EQ(Caret().Column, 1);  // before "<=", not inside it
  Press(Qt::Key_Right);
  EXPECT_EQ(Caret().Column, 3);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Shown(), "x<=");
  Press(Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "x");
  EXPECT_EQ(Caret().Column, 1);
}

TEST_F(DocumentWindowTest, ClickInsideAMarkerPutsTheCaretAtItsStart) {
  OpenWindow();
  Type("x<=y");
  const QRect cell = Editor().CellRect({0, 2});
  QTest::mouseClick(Editor().viewport(), Qt::LeftButton, {}, cell.center() - QPoint(cell.width() / 4, 0));
  EXPECT_EQ(Caret().Column, 1);
}

TEST_F(DocumentWindowTest, OverwriteReplacesElementsButInsertsAtTheEnd) {
  OpenWindow();
  Type("12");
  Press(Qt::Key_Insert);
  Press(Qt::Key_Home);
  Type("3");
  EXPECT_EQ(Shown(), "32");
  Press(Qt::Key_End);
  Type("4");
  EXPECT_EQ(Shown(), "324");
  Run("EditUndo");
  Run("EditUndo");
  EXPECT_EQ(Shown(), "12");  // the replaced element comes back with the same step
}

TEST_F(DocumentWindowTest, CopyAndPasteInsideTheProgramKeepElements) {
  OpenWindow();
  Type("x<=y");
  Press(Qt::Key_A, Qt::ControlModifier);
  Run("EditCopy");
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat("application/x-orlimo"));
  EXPECT_EQ(data->text(), "x<=y");
  Press(Qt::Key_End);
  Run("EditPaste");
  EXPECT_EQ(Shown(), "x<=yx<=y");
  EXPECT_EQ(ElementCount(), 6);  // "<=" stays one element
  EXPECT_EQ(Caret().Column, 8);
  Run("EditUndo");
  EXPECT_EQ(Shown(), "x<=y");
  // Cut takes the selection away, and paste brings it back.
  Press(Qt::Key_Home, Qt::ShiftModifier);
  Run("EditCut");
  EXPECT_EQ(Shown(), "");
  Run("EditPaste");
  EXPECT_EQ(Shown(), "x<=y");
}

TEST_F(DocumentWindowTest, PlainTextIsPastedAsATextSection) {
  OpenWindow();
  Type("1+");
  QGuiApplication::clipboard()->setText("ab c");
  Run("EditPaste");
  EXPECT_EQ(Shown(), "1+«ab c|»");
  EXPECT_TRUE(Window->Document().IsInText(0, 3, false));
  // Inside text the pasted text joins the section: no markers of its own.
  Press(Qt::Key_Up);
  Press(Qt::Key_End);
  Run("EditPaste");
  EXPECT_EQ(Shown(), "1+«ab cab c||»");
}

struct TSpecialPasteCase {
  const char* Name;
  const char* Text;
  int Width;
  std::string Expected;
};

class SpecialPasteTest : public DocumentWindowTest, public ::testing::WithParamInterface<TSpecialPasteCase> {};

TEST_P(SpecialPasteTest, BreaksLongLines) {
  const TSpecialPasteCase& c = GetParam();
  OpenWindow();
  QGuiApplication::clipboard()->setText(c.Text);
  test::OnNextModal<QDialog>([&c](QDialog* dialog) {
    auto* entry = dialog->findChild<QLineEdit*>();
    ASSERT_NE(entry, nullptr);
    entry->setText(QString::number(c.Width));
    dialog->accept();
  });
  Run("EditSpecialPaste");
  EXPECT_EQ(Shown(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Widths, SpecialPasteTest,
    ::testing::Values(TSpecialPasteCase{"AtTheLastBlank", "abcd efgh ijkl mnop qrst uvwx", 20,
                                        "«abcd efgh ijkl mnop |qrst uvwx|»"},
                      TSpecialPasteCase{"WithinAWord", "abcdefghijklmnopqrstuvwxyz0123", 20,
                                        "«abcdefghijklmnopqrst|uvwxyz0123|»"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(DocumentWindowTest, WideningGrowsToTheStructureAndNarrowingShrinks) {
  OpenWindow();
  Type("(#1" + FracSep + "2" + FracClose + ")");
  Press(Qt::Key_Left, Qt::NoModifier, 3);
  EXPECT_EQ(Caret().Column, 4);  // on the "2"
  Run("EnlargeSelection");
  EXPECT_EQ(Selected(), "#1÷2¤");
  Run("EnlargeSelection");
  EXPECT_EQ(Selected(), "(#1÷2¤)");
  // Narrowing goes back the way widening came, to the caret where it was.
  Run("ReduceSelection");
  EXPECT_EQ(Selected(), "#1÷2¤");
  Run("ReduceSelection");
  EXPECT_FALSE(Editor().HasSelection());
  EXPECT_EQ(Caret().Column, 4);
  Run("EnlargeSelection");
  Run("ClearSelection");
  EXPECT_FALSE(Editor().HasSelection());
  // SelectBlock widens only without a selection.
  Run("SelectBlock");
  EXPECT_FALSE(Editor().HasSelection() && Selected().empty());
}

TEST_F(DocumentWindowTest, TitleTogglesOnAPlainLine) {
  OpenWindow();
  Type("1+2");
  Window->ToggleTitle(2);
  ASSERT_TRUE(InStep());
  EXPECT_EQ(Shown(), "1+2«»");
  EXPECT_EQ(Window->Document().GetTitleLevel(0, 4).value_or(0), 2);
  EXPECT_NE(Form->StatusText(1).indexOf("2)"), -1);
  Window->ToggleTitle(2);
  EXPECT_EQ(Window->Document().GetTitleLevel(0, 4).value_or(-1), 0);
  Window->ToggleTitle(5);
  EXPECT_EQ(Window->Document().GetTitleLevel(0, 4).value_or(-1), 0);
}

TEST_F(DocumentWindowTest, DuplicatingTheLastLineGivesTwoCopiesAndAnEmptyLine) {
  OpenWindow();
  Type("a + b");
  Run("CopyLine2");
  EXPECT_EQ(Shown(), "a + b|a+b|a+b|");
  EXPECT_EQ(Caret().Line, 2);
  EXPECT_EQ(Caret().Column, 0);
  Run("EditUndo");
  EXPECT_EQ(Shown(), "a + b|");
}

TEST_F(DocumentWindowTest, AltAndCtrlArrowsMoveByMarkersAndExpressions) {
  OpenWindow();
  Type("1+#2" + FracSep + "3" + FracClose);
  Press(Qt::Key_Home);
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Caret().Column, 2);  // the next opening marker
  Press(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Caret().Column, 2);  // no further opening marker
  Press(Qt::Key_End);
  Press(Qt::Key_Left);
  Press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Caret().Column, 4);  // from the closing marker to its partner, the separator
  Press(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_EQ(Caret().Column, 2);
}

TEST_F(DocumentWindowTest, StatusBarShowsCaretElementAndModes) {
  OpenWindow();
  Type("x<=y");
  Press(Qt::Key_Left, Qt::NoModifier, 2);
  EXPECT_EQ(Form->StatusText(0), "1:2;");
  EXPECT_FALSE(Form->StatusText(1).isEmpty());
  const QString insert = Form->StatusText(4);
  Press(Qt::Key_Insert);
  EXPECT_NE(Form->StatusText(4), insert);
}

TEST_F(DocumentWindowTest, EchoOfTheInsertedElementIsTakenOnce) {
  OpenWindow("SpeechEchoElement=1\nSpeechLevel=0\n");
  Type("x<=");
  const TWindowHandle handle = Editor().winId();
  const std::string echo = Window->TakeInsertedEcho(handle);
  EXPECT_FALSE(echo.empty());
  const int32_t id = Window->Document().Lines(0)->GetElement(1)->Id;
  EXPECT_EQ(echo, std::string(ElementDictionary[ElementDictionary.IndexOfId(id)]->SpeechText));
  EXPECT_EQ(Window->TakeInsertedEcho(handle), "");
  const auto caret = Window->GetCaretFormula(handle);
  ASSERT_TRUE(caret);
  EXPECT_EQ(caret->Index, 2);
}

TEST_F(DocumentWindowTest, SavedDocumentReopensTheSame) {
  OpenWindow();
  Type("x<=y");
  Press(Qt::Key_Return);
  Type(TextOpen + "ab");
  const QString file = FilePath("saved.orlimo");
  ASSERT_TRUE(Window->SaveDocument(file, true));
  EXPECT_FALSE(Window->Modified());
  const std::string shown = Shown();

  Form->OpenDocument(FilePath("other.orlimo"));
  auto* reopened = dynamic_cast<TMDIChild*>(Form->ActiveDocumentWindow());
  ASSERT_NE(reopened, Window);
  reopened->LoadDocument(file);
  Window = reopened;
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Shown(), shown);
  EXPECT_EQ(ElementCount(), 3);
  EXPECT_FALSE(Window->Modified());
}

TEST_F(DocumentWindowTest, AfterWrapWasSwitchedABlankAtTheEndIsKept) {
  OpenWindow();
  Window->SetWrap(true);
  Window->SetWrap(false);
  Type("1 ");
  EXPECT_EQ(Shown(), "1 ");
  EXPECT_EQ(ElementCount(), 2);
}

TEST_F(DocumentWindowTest, PersistentBlocksKeepTheSelectionUntilAltDelete) {
  OpenWindow();
  Type("123");
  Press(Qt::Key_Left, Qt::ShiftModifier);
  Window->SetPersistentBlocks(true);
  Type("4");
  EXPECT_EQ(Shown(), "1243");
  EXPECT_EQ(Selected(), "3");
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete, Qt::AltModifier);  // the caret is outside the selection
  EXPECT_EQ(Shown(), "1243");
  EXPECT_EQ(Selected(), "3");
  Press(Qt::Key_End);
  Press(Qt::Key_Delete, Qt::AltModifier);
  EXPECT_EQ(Shown(), "124");
}

TEST_F(DocumentWindowTest, PlainTextLinesThatReachTheMarginArePastedAsDots) {
  OpenWindow();
  Window->SetMargin(38, true);
  Window->SetWrap(true);
  QGuiApplication::clipboard()->setText(QString(40, 'a') + "\nshort");
  Run("EditPaste");
  EXPECT_EQ(Shown(), "«...|short|»");
}

// What a row shows, character by character: the colours of the settings.
TEST_F(DocumentWindowTest, RowsAreColouredByElement) {
  OpenWindow("OpenCloseColour=255\nOperatorColour=32768\nTextColour=16711680\nTextStyle=fsItalic\n");
  Type("#1+2" + TextOpen + "ab");
  const std::string row = Editor().Line(0);
  std::vector<TCharAttr> attrs(row.size());
  Editor().OnGetLineAttr(0, row, attrs);
  const QColor red(255, 0, 0), green(0, 128, 0), blue(0, 0, 255);
  const struct {
    int Column;
    QColor Colour;
    unsigned Style;
  } expected[] = {{0, red, 0}, {1, QColor(), 0}, {2, green, 0}, {4, red, 0}, {5, blue, fsItalic}, {7, red, 0}};
  for (const auto& e : expected) {
    EXPECT_EQ(attrs[static_cast<size_t>(e.Column)].Foreground, e.Colour) << "column " << e.Column;
    EXPECT_EQ(attrs[static_cast<size_t>(e.Column)].Style, e.Style) << "column " << e.Column;
  }
  EXPECT_GT(attrs[5].Font, 0);  // the text font
  Window->ToggleTitle(1);
  std::vector<TCharAttr> titled(row.size());
  Editor().OnGetLineAttr(0, row, titled);
  EXPECT_EQ(titled[5].Style, fsBold);
}

TEST_F(DocumentWindowTest, ATitleWrappedOverRowsIsBoldOnEveryRow) {
  OpenWindow();
  Window->SetMargin(10, false);
  Window->SetWrap(true);
  Type(TextOpen + "abcd efgh ijkl");
  Window->ToggleTitle(3);
  ASSERT_GE(Editor().RowCount(), 2);
  const auto bold = [this](int row) {
    const std::string text(Editor().Content().RowText(row));
    std::vector<TCharAttr> attrs(text.size());
    Editor().OnGetLineAttr(row, text, attrs);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != '\xAB' && text[i] != '\xBB' && attrs[i].Style != fsBold) return false;
    return true;
  };
  EXPECT_TRUE(bold(1));  // a row painted alone
  EXPECT_TRUE(bold(0));
  EXPECT_TRUE(bold(1));  // the row after, from the cache
}

TEST_F(DocumentWindowTest, SpeechAnswersForTheEditorOnly) {
  OpenWindow();
  Type("1+2");
  Press(Qt::Key_Return);
  Type("x");
  const TWindowHandle handle = Editor().winId();
  EXPECT_FALSE(Window->GetCaretFormula(handle + 1));
  const auto at = Window->GetFormulaAt(handle, 0, 2);
  ASSERT_TRUE(at);
  EXPECT_EQ(at->Formula, Window->Document().Lines(0));
  EXPECT_EQ(at->Index, 2);
  const std::unique_ptr<TOrlimoFormulaList> all = Window->GetAllFormulas(handle);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(all->GetText(0), Window->Document().GetText(0));
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete);
  EXPECT_FALSE(Window->TakeDeletedEcho(handle).empty());
  EXPECT_EQ(Window->TakeDeletedEcho(handle), "");
  // The speech texts find the active window's editor by its handle.
  Press(Qt::Key_Up);
  EXPECT_FALSE(SpeechTextProvider.LineSpeech(handle).empty());
}

// The whole way of a user: type, save under a name, close, open again.
TEST_F(DocumentWindowTest, AUserTypesSavesClosesAndReopens) {
  OpenWindow();
  Type("x<=" + TextOpen + "ab");
  const std::string typed = Shown();
  const QString file = FilePath("mine.orlimo");
  test::OnNextModal<QFileDialog>([file](QFileDialog* dialog) {
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  Run("FileSave");
  EXPECT_FALSE(Window->Modified());
  EXPECT_EQ(Window->FileName(), file);
  Window = nullptr;
  Run("FileClose");
  EXPECT_EQ(Form->ActiveDocumentWindow(), nullptr);

  test::OnNextModal<QFileDialog>([file](QFileDialog* dialog) {
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  Run("FileOpen");
  Window = dynamic_cast<TMDIChild*>(Form->ActiveDocumentWindow());
  ASSERT_NE(Window, nullptr);
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Shown(), typed);
  EXPECT_EQ(ElementCount(), 6);
}

// The shipped menus' shortcuts reach the window's commands from its editor.
TEST_F(DocumentWindowTest, ShippedShortcutsWorkInTheEditor) {
  WriteFile(Dir / "LANG/en/STANDARDMENU.XML", ReadFile(std::filesystem::path(ORLIMO_DATA_DIR) / "LANG/en/STANDARDMENU.XML"));
  OpenWindow();
  Type("#1" + FracSep + "2" + FracClose);
  Press(Qt::Key_Left, Qt::NoModifier, 2);
  Press(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier);
  EXPECT_EQ(Selected(), "#1÷2¤");
  Press(Qt::Key_C, Qt::ControlModifier);
  Press(Qt::Key_End);
  Press(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "#1÷2¤#1÷2¤");
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(Shown(), "#1÷2¤");
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(Shown(), " 1 2 ");
  Press(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Shown(), " 1 2|12|12|");  // the line break at its end took the trailing blank
}

// With the program's own speech (SpeechType 2) the window says what each key did: the element
// typed, the element, word or line the caret came to, the element Backspace takes away, the
// part a selection gained or lost; Ctrl silences. With a screen reader (SpeechType 1) the
// screen reader asks, and the window says nothing itself.
// The program's own speech stops when a menu opens, and only then (with SpeechType 2).
TEST_F(DocumentWindowTest, OpeningAMenuSilencesTheProgramsSpeech) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\n");
    test::TRecordingEngine engine;
    const test::TSpeakingInto speaking(engine);
    QMenu* menu = Form->menuBar()->actions().first()->menu();
    ASSERT_NE(menu, nullptr);
    menu->popup(Form->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::processEvents();
    menu->hide();
    EXPECT_EQ(engine.Said, speechType == 2 ? std::vector<std::string>{""} : std::vector<std::string>{});
  }
}

TEST_F(DocumentWindowTest, WithTheSpeechEngineTheWindowSpeaksWhatTheKeysDo) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenWindow("SpeechType=" + std::to_string(speechType) + "\nSpeechLevel=1\nSpeechEchoElement=1\n");
    test::TRecordingEngine engine;
    const test::TSpeakingInto speaking(engine);
    Type("x<=y");                               // each element as typed: "<" becomes "<="
    Press(Qt::Key_Return);
    Type("2");
    Press(Qt::Key_Up);                          // the line
    Press(Qt::Key_Down);
    Press(Qt::Key_Home, Qt::ControlModifier);   // Ctrl silences, then the element
    Press(Qt::Key_Right);
    Press(Qt::Key_Left, Qt::ControlModifier);   // "<=" has no partner: the caret stays
    Press(Qt::Key_End);                         // past the last element
    Press(Qt::Key_Backspace);                   // the element it takes
    Press(Qt::Key_Home, Qt::ShiftModifier);     // the part selected
    Press(Qt::Key_Right, Qt::ShiftModifier);    // the part given up
    Press(Qt::Key_Home);                        // no selection left: the element
    Press(Qt::Key_Delete);                      // the element that came to the caret
    EXPECT_EQ(Shown(), "<=|2");
    const std::vector<std::string> said = {
        "x", "less than", "less or equal", "y", "2",
        " x less or equal y ", " 2 ",
        "", " x ", " less or equal ", "", " less or equal ", " space ",
        " y ",
        " x less or equal, selected", " x, deselected",
        " x ", " less or equal "};
    EXPECT_EQ(engine.Said, speechType == 2 ? said : std::vector<std::string>{});
    Window = nullptr;
    Form.reset();
  }
}

}  // namespace
}  // namespace orlimo
