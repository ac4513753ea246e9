#include "edit/Undo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using Lines = std::vector<std::string>;

// Fills a buffer in the notation of the formula tests; inText: it starts inside a text section.
void Fill(TOrlimoBuffer& buffer, const Lines& lines, bool inText = false) {
  buffer.Clear();
  for (const std::string& text : lines) test::Type(*buffer.AddLine(), text, inText);
}

// A document, its history, and an editor control's lines kept in step with the document the
// way a document window mirrors every result.
class UndoTest : public test::ModelTest {
 protected:
  UndoTest() { InstallFormulaBuffers(&Buffers); }
  ~UndoTest() override { InstallFormulaBuffers(nullptr); }

  void Open(const Lines& lines) {
    Document = test::MakeDocument(lines);
    History = std::make_unique<TEditHistory>(*Document);
    Control.clear();
    for (int i = 0; i < Document->Count(); ++i) Control.push_back(Document->Lines(i)->GetText(0));
  }

  // The window's side of an edit: the changed lines are copied into the control.
  TEditResult Mirror(const TEditResult& result) {
    const TLineChange& c = result.Lines;
    EXPECT_LE(c.First + c.OldCount, static_cast<int>(Control.size()));
    Control.erase(Control.begin() + c.First, Control.begin() + c.First + c.OldCount);
    for (int k = 0; k < c.NewCount; ++k)
      Control.insert(Control.begin() + c.First + k, Document->Lines(c.First + k)->GetText(0));
    if (result.Done) Caret = result.Caret;
    return result;
  }

  // The control and the document hold the same lines.
  ::testing::AssertionResult InStep() const {
    std::vector<std::string> lines;
    for (int i = 0; i < Document->Count(); ++i) lines.push_back(Document->Lines(i)->GetText(0));
    if (lines != Control) return ::testing::AssertionFailure() << "control and document differ";
    return test::DocumentIsConsistent(*Document);
  }

  // A typed character recorded as the window records it.
  void Type(char ch) {
    const std::string shown = Document->InsertAt(Caret.Line, Caret.Column, std::string(1, ch), 0);
    ASSERT_FALSE(shown.empty());
    const int end = Caret.Column + static_cast<int>(shown.size());
    History->RecordRange(Caret.Line, Caret.Column, false, TUndoKind::Inserted, end, Caret.Line);
    Control[static_cast<size_t>(Caret.Line)] = Document->Lines(Caret.Line)->GetText(0);
    Caret.Column = end;
  }

  // Enter and Delete at a line's end, recorded as the window records them.
  void Split(TTextPos at) {
    Document->SplitLine(at.Line, at.Column);
    if (!History->KeepTrailingBlanks) Document->Lines(at.Line)->TrimTrailingBlanks();
    History->PushUndoRecord(at.Line, at.Column, false, TUndoKind::LineSplit);
    Mirror({true, {at.Line, 1, 2}, {at.Line + 1, 0}});
  }
  void Join(TTextPos at) {
    History->PushUndoRecord(at.Line, at.Column, false, TUndoKind::LinesJoined);
    Document->DeleteAt(at.Line, at.Column);
    Mirror({true, {at.Line, 2, 1}, at});
  }

  Lines Texts() const { return test::Texts(*Document); }

  TFormulaBuffers Buffers;
  std::unique_ptr<TOrlimoFormulaList> Document;
  std::unique_ptr<TEditHistory> History;
  std::vector<std::string> Control;
  TTextPos Caret;
};

TEST_F(UndoTest, LineChangesAddUp) {
  struct Case {
    TLineChange First, Later, Sum;
  };
  const std::vector<Case> cases = {
      {{2, 1, 3}, {}, {2, 1, 3}},
      {{}, {4, 2, 1}, {4, 2, 1}},
      {{2, 1, 3}, {3, 1, 1}, {2, 1, 3}},     // within the first
      {{2, 1, 3}, {0, 1, 1}, {0, 3, 5}},     // before it: the lines between are taken in
      {{2, 3, 1}, {5, 1, 2}, {2, 6, 5}},     // after it, in the lines as it left them
      {{1, 1, 2}, {1, 2, 1}, {1, 1, 1}},     // a split joined again
  };
  for (const Case& c : cases) {
    TLineChange sum = c.First;
    sum.Add(c.Later);
    EXPECT_EQ(sum.First, c.Sum.First);
    EXPECT_EQ(sum.OldCount, c.Sum.OldCount);
    EXPECT_EQ(sum.NewCount, c.Sum.NewCount);
  }
}

TEST_F(UndoTest, OnlyTheLast32ChangesCanBeUndone) {
  Open({""});
  for (int i = 0; i < 33; ++i) Type(i % 2 ? '1' : '2');
  EXPECT_EQ(History->UndoStack.Count(), TOrlimoUndoStack::Capacity);
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(Mirror(History->UndoLast()).Done);
  EXPECT_EQ(Texts(), Lines{"2"});
  EXPECT_FALSE(History->UndoLast().Done);
  EXPECT_TRUE(InStep());
  EXPECT_EQ(History->RedoStack.Count(), 32);
  for (int i = 0; i < 32; ++i) Mirror(History->RedoLast());
  EXPECT_EQ(Texts()[0].size(), 33u);
  EXPECT_TRUE(InStep());
  EXPECT_EQ(Caret.Column, 33);
}

TEST_F(UndoTest, UndoAndRedoOfInsertionAndDeletion) {
  Open({"1+2"});
  Caret = {0, 3};
  Type('0');
  EXPECT_EQ(Texts(), Lines{"1+20"});
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), Lines{"1+2"});
  EXPECT_EQ(Caret.Column, 3);
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), Lines{"1+20"});
  EXPECT_EQ(Caret.Column, 4);

  // Delete of one element, over two lines, and a deletion whose line loses trailing blanks.
  Open({"1+2 3", "45"});
  Mirror(History->DeleteRange({{0, 1}, {0, 2}}, umRecord));
  EXPECT_EQ(Texts(), (Lines{"12 3", "45"}));
  Mirror(History->DeleteRange({{0, 2}, {1, 1}}, umRecord));
  EXPECT_EQ(Texts(), (Lines{"125"}));
  EXPECT_EQ(History->UndoStack.Count(), 2);
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12 3", "45"}));
  EXPECT_EQ(Caret.Line, 0);
  EXPECT_EQ(Caret.Column, 2);  // before the restored elements, as after Delete
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"1+2 3", "45"}));
  Mirror(History->RedoLast());
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), (Lines{"125"}));
  EXPECT_TRUE(InStep());

  Open({"12 3"});
  Mirror(History->DeleteRange({{0, 3}, {0, 4}}, umRecord));
  EXPECT_EQ(Texts(), (Lines{"12"}));  // the blank before it went too
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12 3"}));
  EXPECT_TRUE(InStep());
}

TEST_F(UndoTest, UndoOfALineBreakJoinsWithTheCaretWhereTheBreakWas) {
  Open({"12  34"});
  Split({0, 4});
  EXPECT_EQ(Texts(), (Lines{"12", "34"}));  // the blanks before the break went
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12  34"}));    // and come back
  EXPECT_EQ(Caret.Line, 0);
  EXPECT_EQ(Caret.Column, 4);
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), (Lines{"12", "34"}));
  EXPECT_TRUE(InStep());
  // A break at the very start of the last line.
  Open({"1", "2"});
  Split({1, 0});
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"1", "2"}));
  EXPECT_TRUE(InStep());
}

TEST_F(UndoTest, UndoOfAJoinSplitsAgain) {
  Open({"12", "34"});
  Join({0, 4});  // Delete beyond the line's end: the gap is filled with blanks first
  EXPECT_EQ(Texts(), (Lines{"12  34"}));
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12", "34"}));
  EXPECT_EQ(Caret.Column, 4);
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), (Lines{"12  34"}));
  EXPECT_TRUE(InStep());
  // Kept trailing blanks stay with the first line.
  History->KeepTrailingBlanks = true;
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12  ", "34"}));
  EXPECT_TRUE(InStep());
}

TEST_F(UndoTest, TypingOverASelectionIsOneStep) {
  Open({"12+34"});
  Mirror(History->DeleteRange({{0, 1}, {0, 4}}, umGrouped));
  Type('5');
  EXPECT_EQ(Texts(), Lines{"154"});
  const TEditResult undone = Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), Lines{"12+34"});
  EXPECT_EQ(undone.Caret.Column, 1);
  EXPECT_TRUE(History->UndoStack.Empty());
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), Lines{"154"});
  EXPECT_TRUE(History->RedoStack.Empty());
  EXPECT_TRUE(InStep());
  // A new change forgets what could be redone.
  Mirror(History->UndoLast());
  Type('7');
  EXPECT_TRUE(History->RedoStack.Empty());
}

TEST_F(UndoTest, NothingIsRecordedWhileARecordIsApplied) {
  Open({"12"});
  History->UndoNesting = 1;
  Caret = {0, 2};
  Type('3');
  EXPECT_TRUE(History->UndoStack.Empty());
}

TEST_F(UndoTest, CopyingRanges) {
  Open({"12", "\"ab\"+3", "45"});
  TOrlimoBuffer& buffer = Buffers[5];
  Fill(buffer, {"9"});
  ASSERT_TRUE(CopyRangeToBuffer(*Document, buffer, {{0, 1}, {2, 1}}, false));
  EXPECT_EQ(test::Texts(buffer), (Lines{"2", "\"ab\"+3", "4"}));
  ASSERT_TRUE(CopyRangeToBuffer(*Document, buffer, {{1, 4}, {1, 6}}, true));  // appending continues the last line
  EXPECT_EQ(test::Texts(buffer), (Lines{"2", "\"ab\"+3", "4+3"}));
  ASSERT_TRUE(CopyRangeToBuffer(*Document, buffer, {{0, 2}, {1, 0}}, false));  // from a line's end
  EXPECT_EQ(test::Texts(buffer), (Lines{"", ""}));
  EXPECT_FALSE(CopyRangeToBuffer(*Document, buffer, {{3, 0}, {3, 1}}, false));
  EXPECT_EQ(buffer.Count(), 2);
}

TEST_F(UndoTest, CopyRefusesToCutAMatrixOrABlock) {
  Open({"1<mat>1<col>2</mat>", "<blk>3", "</blk>"});
  TOrlimoBuffer& buffer = Buffers[4];
  Fill(buffer, {"9"});
  EXPECT_FALSE(History->CopySelectionToBuffer(4, {{0, 0}, {0, 3}}, false));  // opening marker, not its end
  EXPECT_FALSE(History->CopySelectionToBuffer(4, {{0, 3}, {0, 7}}, false));  // the end, not the opening
  EXPECT_FALSE(History->CopySelectionToBuffer(4, {{1, 0}, {1, 2}}, false));  // a block left open
  EXPECT_FALSE(History->CopySelectionToBuffer(13, {{0, 0}, {0, 1}}, false));
  EXPECT_EQ(test::Texts(buffer), Lines{"9"});
  EXPECT_TRUE(History->CopySelectionToBuffer(4, {{0, 1}, {0, 6}}, false));
  EXPECT_EQ(test::Texts(buffer), Lines{"<mat>1<col>2</mat>"});
  EXPECT_TRUE(History->CopySelectionToBuffer(4, {{1, 0}, {2, 1}}, true));
  EXPECT_EQ(test::Texts(buffer), (Lines{"<mat>1<col>2</mat><blk>3", "</blk>"}));

  // A cut is a copy and a recorded deletion; a refused one changes nothing.
  EXPECT_FALSE(Mirror(History->CutSelectionToBuffer(4, {{0, 0}, {0, 2}}, false)).Done);
  EXPECT_TRUE(Mirror(History->CutSelectionToBuffer(4, {{0, 1}, {0, 6}}, false)).Done);
  EXPECT_EQ(Texts(), (Lines{"1", "<blk>3", "</blk>"}));
  EXPECT_EQ(test::Texts(buffer), Lines{"<mat>1<col>2</mat>"});
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"1<mat>1<col>2</mat>", "<blk>3", "</blk>"}));
  EXPECT_TRUE(InStep());
}

TEST_F(UndoTest, ACopyOfPartOfATitleIsNoTitle) {
  Open({"1\"ab\""});
  Document->Lines(0)->GetElement(1)->TitleLevel = 2;
  ASSERT_TRUE(History->CopySelectionToBuffer(4, {{0, 1}, {0, 5}}, false));
  EXPECT_EQ(Buffers[4].Lines(0)->GetElement(0)->TitleLevel, 2);
  ASSERT_TRUE(History->CopySelectionToBuffer(4, {{0, 0}, {0, 3}}, false));
  EXPECT_EQ(Buffers[4].Lines(0)->GetElement(1)->TitleLevel, 0);
  EXPECT_EQ(Document->Lines(0)->GetElement(1)->TitleLevel, 2);
}

TEST_F(UndoTest, PasteInsertsLinesAndIsUndoneAsOne) {
  Open({"12", "34"});
  Fill(Buffers[4], {"+5", "6", "7-"});
  const TEditResult pasted = Mirror(History->PasteBuffer(umRecord, 4, true, {0, 1}));
  ASSERT_TRUE(pasted.Done);
  EXPECT_EQ(Texts(), (Lines{"1+5", "6", "7-2", "34"}));
  EXPECT_EQ(pasted.Caret.Line, 2);
  EXPECT_EQ(pasted.Caret.Column, 2);
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12", "34"}));
  Mirror(History->RedoLast());
  EXPECT_EQ(Texts(), (Lines{"1+5", "6", "7-2", "34"}));
  EXPECT_TRUE(InStep());

  // Beyond the line's end the line is filled with blanks first; a selection is replaced.
  Open({"12", "34"});
  Fill(Buffers[4], {"5"});
  Mirror(History->PasteBuffer(umRecord, 4, false, {0, 4}));
  EXPECT_EQ(Texts(), (Lines{"12  5", "34"}));
  Mirror(History->PasteBuffer(umRecord, 4, false, {1, 0}, TTextRange{{1, 0}, {1, 1}}));
  EXPECT_EQ(Texts(), (Lines{"12  5", "54"}));
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12  5", "34"}));
  Mirror(History->UndoLast());
  EXPECT_EQ(Texts(), (Lines{"12", "34"}));
  EXPECT_TRUE(InStep());

  // An empty buffer, or a slot that does not exist, pastes nothing.
  Buffers[6].Clear();
  EXPECT_FALSE(History->PasteBuffer(umRecord, 6, false, {0, 0}).Done);
  EXPECT_FALSE(History->PasteBuffer(umRecord, -1, false, {0, 0}).Done);
}

TEST_F(UndoTest, PasteIntoTextClosesAndReopensTheSection) {
  struct Case {
    const char* Name;
    Lines Buffer;
    bool StartsInText;
    Lines Pasted;    // the document after the paste into "ab|cd"
    Lines Adjusted;  // the buffer afterwards
  };
  const std::vector<Case> cases = {
      {"mathematics", {"1+2"}, false, {"\"ab\"1+2\"cd\""}, {"\"1+2\""}},
      {"a whole text section", {"\"xy\""}, false, {"\"abxycd\""}, {"xy"}},
      {"plain text from the clipboard", {"\"xy", "z", "\""}, false, {"\"abxy", "z", "cd\""}, {"xy", "z", ""}},
      {"text", {"xy"}, true, {"\"abxycd\""}, {"xy"}},
      {"text with mathematics", {"x\"1\"y"}, true, {"\"abx\"1\"ycd\""}, {"x\"1\"y"}},
      {"mathematics into text", {"1+\"xy"}, false, {"\"ab\"1+\"xycd\""}, {"\"1+\"xy"}},
      {"text into mathematics", {"xy\"1+"}, true, {"\"abxy\"1+\"cd\""}, {"xy\"1+\""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open({"\"abcd\""});
    Fill(Buffers[4], c.Buffer, c.StartsInText);
    Mirror(History->PasteBuffer(umRecord, 4, true, {0, 3}));
    EXPECT_EQ(Texts(), c.Pasted);
    EXPECT_EQ(test::Texts(Buffers[4]), c.Adjusted);
    Mirror(History->UndoLast());
    EXPECT_EQ(Texts(), Lines{"\"abcd\""});
    EXPECT_TRUE(InStep());
  }
  // Without adjustment, or outside text, the buffer goes in as it is.
  Open({"\"abcd\"+"});
  Fill(Buffers[4], {"1"});
  Mirror(History->PasteBuffer(umRecord, 4, false, {0, 3}));
  Mirror(History->PasteBuffer(umRecord, 4, true, {0, 8}));  // at the end: mathematics
  EXPECT_EQ(Texts(), Lines{"\"ab1cd\"+1"});
  EXPECT_EQ(test::Texts(Buffers[4]), Lines{"1"});
}

TEST_F(UndoTest, PasteIntoAMatrixOrABlockIsRefusedUnlessItFits) {
  struct Case {
    const char* Name;
    Lines Buffer;
    TTextPos Caret;
    bool Allowed;
  };
  const std::vector<Case> cases = {
      {"mathematics into a cell", {"3+4"}, {0, 2}, true},
      {"two lines into a cell", {"3", "4"}, {0, 2}, false},
      {"a matrix into a cell", {"<mat>5</mat>"}, {0, 4}, false},
      {"text into a cell", {"\"a\""}, {0, 2}, false},
      {"two lines before the matrix", {"3", "4"}, {0, 1}, true},
      {"a matrix after it", {"<mat>5</mat>"}, {0, 6}, true},
      {"a block into a block", {"<blk>5</blk>"}, {2, 0}, false},
      {"a closing block marker into a block", {"</blk>"}, {1, 1}, false},
      {"mathematics into a block", {"5"}, {2, 0}, true},
      {"a block after the block", {"<blk>5</blk>"}, {3, 1}, true},
  };
  const Lines document = {"1<mat>1<col>2</mat>", "<blk>", "6", "</blk>"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Open(document);
    Fill(Buffers[4], c.Buffer);
    const TEditResult result = Mirror(History->PasteBuffer(umRecord, 4, true, c.Caret));
    EXPECT_EQ(result.Done, c.Allowed);
    EXPECT_EQ(Texts() != document, c.Allowed);
    EXPECT_EQ(History->UndoStack.Count(), c.Allowed ? 1 : 0);
    EXPECT_TRUE(InStep());
  }
}

TEST_F(UndoTest, ARefusedPasteLeavesTheSelection) {
  Open({"<blk>12 34", "</blk>"});
  Fill(Buffers[4], {"<blk>5</blk>"});
  const TEditResult result = Mirror(History->PasteBuffer(umGrouped, 4, true, {0, 4}, TTextRange{{0, 3}, {0, 5}}));
  EXPECT_FALSE(result.Done);
  EXPECT_EQ(Texts(), (Lines{"<blk>12 34", "</blk>"}));
  EXPECT_TRUE(History->UndoStack.Empty());
  EXPECT_TRUE(InStep());
}

TEST_F(UndoTest, UserBuffersWrapAround) {
  EXPECT_EQ(UserBufferSlot(1), 4);
  EXPECT_EQ(UserBufferSlot(9), 12);
  EXPECT_EQ(WrapUserSlot(3), 12);
  EXPECT_EQ(WrapUserSlot(13), 4);
  EXPECT_EQ(WrapUserSlot(7), 7);
  EXPECT_EQ(BufferCaption(12), "Buffer - 9");
  EXPECT_EQ(&FormulaBuffers(), &Buffers);
  EXPECT_EQ(FormulaBuffers().Slot(13), nullptr);
  Fill(Buffers[12], {"\"ab\"1", "2"});
  EXPECT_EQ(Buffers[12].PlainText(), " ab 1\r\n2");
}

}  // namespace
}  // namespace orlimo
