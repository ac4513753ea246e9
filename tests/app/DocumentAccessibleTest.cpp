// A document window as a screen reader sees it: the editor's name and the edits a screen
// reader asks for.
#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QFileDialog>

#include "DocumentTestSupport.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;
using test::OnNextModal;

class DocumentAccessibleTest : public DocumentWindowTest {
 protected:
  QAccessibleInterface* Accessible() const { return QAccessible::queryAccessibleInterface(&Editor()); }
  QString AccessibleName() const { return Accessible()->text(QAccessible::Name); }
};

TEST_F(DocumentAccessibleTest, TheEditorIsNamedAfterItsDocument) {
  OpenWindow();
  EXPECT_EQ(AccessibleName(), "Untitled1");
  const QString file = FilePath("sums.orlimo");
  OnNextModal<QFileDialog>([file](QFileDialog* dialog) {
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
  Run("FileSaveAs");
  ASSERT_EQ(Window->FileName(), file);
  EXPECT_EQ(AccessibleName(), "sums.orlimo");
}

// Offsets count "\n" between lines; "12|34" is "12\n34".
struct TDeleteCase {
  bool Persistent;
  int Start, End;
  const char* Left;
};

class DocumentAccessibleDeleteTest : public DocumentAccessibleTest,
                                     public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DocumentAccessibleDeleteTest, DeletesTheRangeAndUndoBringsItBack) {
  const TDeleteCase& c = GetParam();
  OpenWindow();
  Type("12");
  Press(Qt::Key_Return);
  Type("34");
  Window->SetPersistentBlocks(c.Persistent);
  Accessible()->editableTextInterface()->deleteText(c.Start, c.End);
  ASSERT_TRUE(InStep());
  EXPECT_EQ(Shown(), c.Left);
  EXPECT_FALSE(Editor().HasSelection());
  Run("EditUndo");
  EXPECT_EQ(Shown(), "12|34");
}

INSTANTIATE_TEST_SUITE_P(Ranges, DocumentAccessibleDeleteTest,
                         ::testing::Values(TDeleteCase{false, 1, 2, "1|34"}, TDeleteCase{true, 1, 2, "1|34"},
                                           TDeleteCase{false, 1, 4, "14"}, TDeleteCase{true, 1, 4, "14"},
                                           TDeleteCase{true, 0, 5, ""}));

TEST_F(DocumentAccessibleTest, AnEmptyRangeDeletesNothing) {
  OpenWindow();
  Type("12");
  Press(Qt::Key_Return);
  Type("34");
  for (const bool persistent : {false, true}) {
    Window->SetPersistentBlocks(persistent);
    Accessible()->editableTextInterface()->deleteText(2, 2);
    EXPECT_EQ(Shown(), "12|34") << "persistent blocks " << persistent;
  }
}

TEST_F(DocumentAccessibleTest, ReplacingWithPersistentBlocksReplacesTheRange) {
  OpenWindow();
  Type("1234");
  Window->SetPersistentBlocks(true);
  Accessible()->editableTextInterface()->replaceText(1, 3, "56");
  ASSERT_TRUE(InStep());
  EXPECT_EQ(Shown(), "1564");
}

}  // namespace
}  // namespace orlimo
