// Recovery copies of unsaved documents, as the user meets them: typing leaves a copy, saving
// and closing remove it, and the copies a crashed run left are offered at the next start.
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include "DocumentTestSupport.h"
#include "app/DocumentRecovery.h"

namespace orlimo::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecoveryTest : public DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    Recovery = std::make_unique<TDocumentRecovery>(Root(), TRecoveryDelays{20ms, 200ms});
  }
  void TearDown() override {
    DocumentWindowTest::TearDown();  // the windows first: their closing removes their copies
    Recovery.reset();
  }
  fs::path Root() const { return Dir / "state-recovery"; }
  TRecoveryStore& Store() { return Recovery->Store(); }

  // This run's copies, read back, once the writer is done.
  std::vector<TRecoveryCopy> Copies() {
    Store().Flush();
    std::vector<TRecoveryCopy> copies;
    for (const auto& entry : fs::directory_iterator(Store().Folder()))
      if (entry.path().extension() == ".rec") copies.push_back(*ParseRecoveryCopy(ReadFile(entry.path())));
    return copies;
  }
  // Waits for the window's copy to hold the document as it is now.
  ::testing::AssertionResult CopyHoldsTheDocument() {
    const std::string now = Window->Document().SaveToString();
    const bool written = QTest::qWaitFor([&] {
      const std::vector<TRecoveryCopy> copies = Copies();
      return copies.size() == 1 && copies[0].Document == now;
    });
    if (written) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Copies().size() << " copies, none holding the document";
  }
  // A run that ended without closing its windows, with these copies.
  void LeaveCrashedRun(const std::vector<std::pair<TRecoveryHeader, std::string>>& copies) {
    TRecoveryStore crashed(Root());
    for (const auto& [header, document] : copies) crashed.Write(crashed.NewSlot(), FormatRecoveryCopy(header, document));
  }
  // A document typed in a window of its own, as the format writes it.
  std::string TypedDocument(const QString& keys) {
    OpenWindow();
    Type(keys);
    const std::string xml = Window->Document().SaveToString();
    Window = nullptr;
    Form.reset();
    return xml;
  }
  std::string Lines(TDocumentWindowBase& window) const { return window.Document().GetText(0); }

  std::unique_ptr<TDocumentRecovery> Recovery;
};

TEST_F(RecoveryTest, TypingKeepsACopyUntilTheDocumentIsSavedOrClosed) {
  const QString file = MakeFile("a.orlimo");
  OpenWindow();
  Form->OpenDocument(file);
  Window = dynamic_cast<TMDIChild*>(Form->ActiveDocumentWindow());
  Window->Editor().setFocus();
  EXPECT_TRUE(Copies().empty()) << "an unchanged document needs no copy";

  Type("x+1");
  ASSERT_TRUE(CopyHoldsTheDocument());
  EXPECT_EQ(Copies()[0].Header.Original, file.toStdString());
  EXPECT_EQ(Copies()[0].Header.Title, "a.orlimo");
  Type("2");
  ASSERT_TRUE(CopyHoldsTheDocument()) << "every change is copied";

  Run("FileSave");
  EXPECT_FALSE(Window->Modified());
  EXPECT_TRUE(Copies().empty()) << "a saved document keeps no copy";

  Type("y");
  ASSERT_TRUE(CopyHoldsTheDocument());
  OnNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
  Window = nullptr;  // closed by the command
  Run("FileClose");
  EXPECT_TRUE(Copies().empty()) << "closing without saving keeps no copy";
}

TEST_F(RecoveryTest, AnUntitledDocumentIsCopiedWhileItHoldsSomething) {
  OpenWindow();
  Type("ab");
  ASSERT_TRUE(CopyHoldsTheDocument());
  EXPECT_EQ(Copies()[0].Header.Original, "");
  EXPECT_EQ(Copies()[0].Header.Title, "Untitled1");
  Press(Qt::Key_Backspace, Qt::NoModifier, 2);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Copies().empty(); })) << "emptied again, nothing to offer";
}

TEST_F(RecoveryTest, DocumentsOfACrashedRunAreReopenedWithTheKeyboard) {
  const std::string named = TypedDocument("x+1");
  const std::string untitled = TypedDocument("ab");
  const QString file = MakeFile("b.orlimo");
  LeaveCrashedRun({{{file.toStdString(), "b.orlimo", 100, 0, 2}, named}, {{"", "Untitled1", 200, 0, 1}, untitled}});

  OpenWindow();  // the start's new document
  QStringList offered;
  OnNextModal<TRecoveryDialog>([&offered](TRecoveryDialog* dialog) {
    for (int i = 0; i < dialog->List()->count(); ++i) offered << dialog->List()->item(i)->text();
    QTest::keyClick(dialog->List(), Qt::Key_Return);
  });
  EXPECT_EQ(OfferRecoveredDocuments(*Form, *Recovery), 2);
  ASSERT_EQ(offered.size(), 2);
  EXPECT_TRUE(offered[0].startsWith("b.orlimo, changed at ")) << offered[0].toStdString();
  EXPECT_TRUE(offered[1].startsWith("Untitled1 (new document), changed at ")) << offered[1].toStdString();

  // The named document under its file's name, the other as a new untitled one; both unsaved.
  const std::vector<TDocumentWindowBase*>& windows = Form->DocumentWindows();
  ASSERT_EQ(windows.size(), 3u);
  EXPECT_EQ(windows[1]->FileName(), file);
  EXPECT_EQ(windows[2]->FileName(), "Untitled3");  // numbered after the windows open
  TOrlimoFormulaList expected;
  expected.LoadFromString(named);
  EXPECT_EQ(Lines(*windows[1]), expected.GetText(0));
  EXPECT_EQ(windows[1]->Caret(), (TTextPos{0, 2}));
  expected.Clear();
  expected.LoadFromString(untitled);
  EXPECT_EQ(Lines(*windows[2]), expected.GetText(0));
  EXPECT_TRUE(windows[1]->Modified() && windows[2]->Modified());
  EXPECT_FALSE(windows[0]->Modified());

  // Their copies are this run's now; the crashed run's folder is gone.
  EXPECT_EQ(Copies().size(), 2u);
  std::vector<fs::path> folders;
  for (const auto& entry : fs::directory_iterator(Root())) folders.push_back(entry.path());
  EXPECT_EQ(folders, std::vector<fs::path>{Store().Folder()});

  // Save writes the recovered text to the original file.
  Form->FindDocumentWindow(file);
  Run("FileSave");
  TOrlimoFormulaList saved;
  ASSERT_TRUE(saved.LoadFromFile(Dir / "b.orlimo"));
  expected.Clear();
  expected.LoadFromString(named);
  EXPECT_EQ(saved.GetText(0), expected.GetText(0));
  EXPECT_EQ(Copies().size(), 1u);
}

TEST_F(RecoveryTest, EscapeKeepsTheCopiesAndDiscardDeletesOnlyTheCheckedOnes) {
  const std::string first = TypedDocument("a");
  const std::string second = TypedDocument("b");
  LeaveCrashedRun({{{"", "Untitled1", 100, 0, 0}, first}, {{"", "Untitled2", 200, 0, 0}, second}});
  OpenWindow();

  OnNextModal<TRecoveryDialog>([](TRecoveryDialog* dialog) { QTest::keyClick(dialog->List(), Qt::Key_Escape); });
  EXPECT_EQ(OfferRecoveredDocuments(*Form, *Recovery), 0);
  EXPECT_EQ(Form->DocumentWindows().size(), 1u);

  // Offered again: the first unchecked with Space, the second discarded once confirmed.
  bool confirmed = false;
  OnNextModal<TRecoveryDialog>([&confirmed](TRecoveryDialog* dialog) {
    QTest::keyClick(dialog->List(), Qt::Key_Space);
    OnNextModal<QMessageBox>([&confirmed](QMessageBox* box) {
      confirmed = box->objectName() == "AskDiscard";
      box->button(QMessageBox::Yes)->click();
    });
    dialog->findChild<QPushButton*>("Discard")->click();
  });
  EXPECT_EQ(OfferRecoveredDocuments(*Form, *Recovery), 0);
  EXPECT_TRUE(confirmed);

  TRecoveryStore next(Root());
  const std::vector<TRecoveredDocument> left = next.ClaimLeftCopies();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].Header.Title, "Untitled1");
  EXPECT_EQ(left[0].Document, first);
}

}  // namespace
}  // namespace orlimo::test
