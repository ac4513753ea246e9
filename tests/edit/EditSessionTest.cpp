// The rules of editing, without a window: keys as the tool writes them (ParseEditKeys) and
// the session's commands, on documents of the shipped dictionary (code "en"). After every
// operation the change the session answers must be what a window needs to mirror it.
#include "edit/EditSession.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/OrlimoMsg.h"
#include "edit/EditKeys.h"
#include "model/Completion.h"
#include "model/ElementDictionary.h"
#include "support/ModelSupport.h"
#include "text/Cp1252.h"

namespace orlimo {

void PrintTo(const TTextPos& pos, std::ostream* out) { *out << "(" << pos.Line << ", " << pos.Column << ")"; }

namespace {

const std::filesystem::path DataDir = ORLIMO_DATA_DIR;

constexpr int MatrixClose = MakeElementId(ids::Matrix, mkClose);

// The shipped dictionary, its messages, a set of formula buffers, and a session on a new
// document. A mirror of its lines follows every change as a window's control would.
class EditSessionTest : public ::testing::Test {
 protected:
  EditSessionTest() : Messages(DataDir / "LANG" / "en" / "MESSAGES.DAT") {
    InstallMessages(&Messages);
    LoadElementDictionaryFile(DataDir / "OrlimoCode.xml", "en", "en");
    InstallFormulaBuffers(&Buffers);
    Shown.push_back("");
  }
  ~EditSessionTest() override {
    InstallFormulaBuffers(nullptr);
    ClearElementDictionary();
    InstallMessages(nullptr);
  }

  // Keys in the tool's notation (UTF-8), each applied and mirrored.
  void Keys(const std::string& keys) {
    const TEditKeyParse parsed = ParseEditKeys(text::Utf8ToAnsi(keys));
    ASSERT_EQ(parsed.Error, "");
    for (const TEditKey& key : parsed.Keys) Mirror(ApplyEditKey(Session, key));
  }

  // The window's side: the changed lines copied, caret and selection taken.
  TEditChange Mirror(const TEditChange& change) {
    const TLineChange& c = change.Lines;
    if (change.Resync) {
      Shown.clear();
      for (int i = 0; i < Session.Document().Count(); ++i) Shown.push_back(Session.Document().Lines(i)->GetText(0));
    } else if (!c.Empty()) {
      EXPECT_LE(c.First + c.OldCount, static_cast<int>(Shown.size()));
      Shown.erase(Shown.begin() + c.First, Shown.begin() + c.First + c.OldCount);
      for (int k = 0; k < c.NewCount; ++k)
        Shown.insert(Shown.begin() + c.First + k, Session.Document().Lines(c.First + k)->GetText(0));
    }
    EXPECT_TRUE(InStep());
    EXPECT_EQ(change.Caret, Session.Caret());
    return change;
  }

  ::testing::AssertionResult InStep() const {
    std::vector<std::string> lines;
    for (int i = 0; i < Session.Document().Count(); ++i) lines.push_back(Session.Document().Lines(i)->GetText(0));
    if (lines != Shown) return ::testing::AssertionFailure() << "the mirrored lines are not the document's";
    return test::DocumentIsConsistent(Session.Document());
  }

  // The document's lines in UTF-8, "|" between them.
  std::string Text() const {
    std::string text;
    for (int i = 0; i < Session.Document().Count(); ++i)
      (text += i ? "|" : "") += text::AnsiToUtf8(Session.Document().Lines(i)->GetText(0));
    return text;
  }
  std::string Selected() const {
    const std::unique_ptr<TOrlimoFormula> formula = Session.SelectionAsFormula();
    return formula ? text::AnsiToUtf8(formula->GetText(0)) : std::string();
  }
  // A one-line document of elements by id.
  void Elements(const std::vector<int>& ids) {
    TOrlimoFormulaList lines;
    TOrlimoFormula& line = *lines.AddLine();
    for (const int id : ids) ASSERT_NE(line.AddElement(id), nullptr) << id;
    Session.Assign(lines);
    Shown = {line.GetText(0)};
  }

  TOrlimoMsg Messages;
  TFormulaBuffers Buffers;
  TEditSession Session;
  std::vector<std::string> Shown;
};

// --- Keys -------------------------------------------------------------------------------

struct TKeysCase {
  const char* Name;
  std::string Keys;
  std::string Expected;  // lines, "|" between them
  TTextPos Caret;
  bool InsertAll = false;
  bool Completion = true;
};

class SessionKeysTest : public EditSessionTest, public ::testing::WithParamInterface<TKeysCase> {};

TEST_P(SessionKeysTest, GiveTheDocumentAndTheCaret) {
  const TKeysCase& c = GetParam();
  Session.Rules.InsertAll = c.InsertAll;
  Session.Rules.AutomaticCompletion = c.Completion;
  Keys(c.Keys);
  EXPECT_EQ(Text(), c.Expected);
  EXPECT_EQ(Session.Caret(), c.Caret);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, SessionKeysTest,
    ::testing::Values(
        TKeysCase{"Characters", "1+x", "1+x", {0, 3}},
        TKeysCase{"CompletedMarker", "x<=y", "x<=y", {0, 4}},
        TKeysCase{"CompletedFunction", "sin", "sin", {0, 3}},
        // The blank at the line's end only moves the caret; the next character fills the gap.
        TKeysCase{"BlankAtTheEnd", "1 ", "1", {0, 2}},
        TKeysCase{"BlankBetween", "1 2", "1 2", {0, 3}},
        // A text section comes with its closing marker; the caret goes inside it.
        TKeysCase{"TextSection", "«ab", "«ab»", {0, 3}},
        TKeysCase{"TextSectionKeepsBlanks", "«a b", "«a b»", {0, 4}},
        TKeysCase{"Fraction", "#1÷2¤", "#1÷2¤", {0, 5}},
        // With InsertAll the whole structure comes at once, the caret after its opening.
        TKeysCase{"InsertAll", "#", "#÷¤", {0, 1}, true},
        TKeysCase{"InsertAllByIdUndoneAtOnce", "1{id:12}{undo}", "1", {0, 1}, true},
        TKeysCase{"EnterIndentsTheNewLine", "  ab{left}\n", "  a|  b", {1, 2}},
        TKeysCase{"EnterIndentsAnEmptyLineVirtually", "  ab\n", "  ab|", {1, 2}},
        TKeysCase{"UndoOfEnterJoinsAsItWas", "  ab{left}\n{undo}", "  ab", {0, 3}},
        TKeysCase{"RedoOfEnter", "  ab{left}\n{undo}{redo}", "  a|  b", {1, 2}}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Deleting, SessionKeysTest,
    ::testing::Values(
        TKeysCase{"DeleteTakesAWholeMarker", "x<=y{left}{left}{del}", "xy", {0, 1}},
        TKeysCase{"BackspaceTakesTheMarkerBefore", "x<=y{left}{bs}", "xy", {0, 1}},
        // Text-section markers stay, and so does the caret after them.
        TKeysCase{"DeleteLeavesATextMarker", "«ab{home}{del}", "«ab»", {0, 0}},
        TKeysCase{"BackspaceLeavesATextMarker", "«ab{home}{right}{bs}", "«ab»", {0, 1}},
        TKeysCase{"BackspaceLeavesAClosingTextMarker", "«ab{end}{bs}", "«ab»", {0, 4}},
        TKeysCase{"DeleteAtTheEndJoins", "12\n34{up}{end}{del}", "1234", {0, 2}},
        TKeysCase{"DeleteBeyondTheEndFillsTheGap", "12\n34{up}{end}{right}{right}{del}", "12  34", {0, 4}},
        TKeysCase{"UndoOfAJoinSplitsAgain", "12\n34{up}{end}{right}{right}{del}{undo}", "12|34", {0, 4}},
        TKeysCase{"BackspaceJoinsAtALineStart", "12\n3{home}{bs}", "123", {0, 2}},
        TKeysCase{"BackspaceBeyondTheEndOnlyMoves", "12\n3{end}{right}{right}{bs}", "12|3", {1, 2}},
        TKeysCase{"NothingToDeleteAnywhere", "{del}{bs}{left}", "", {0, 0}}),
    [](const auto& info) { return std::string(info.param.Name); });

INSTANTIATE_TEST_SUITE_P(
    Selecting, SessionKeysTest,
    ::testing::Values(
        // Typing replaces the selection, and one undo brings it back.
        TKeysCase{"TypingReplacesTheSelection", "123{shift-left}{shift-left}{shift-left}x", "x", {0, 1}},
        TKeysCase{"OneUndoForBoth", "123{shift-left}{shift-left}{shift-left}x{undo}", "123", {0, 0}},
        TKeysCase{"RedoForBoth", "123{shift-left}{shift-left}{shift-left}x{undo}{redo}", "x", {0, 1}},
        // A blank that only moves the caret leaves the deletion a step of its own.
        TKeysCase{"ABlankOnlyMoving", "12{shift-left} 3{undo}", "1", {0, 2}},
        TKeysCase{"ABlankOnlyMovingThenUndo", "12{shift-left} 3{undo}{undo}", "12", {0, 1}},
        TKeysCase{"DeleteTakesTheSelection", "1+2{shift-left}{shift-left}{del}", "1", {0, 1}},
        TKeysCase{"SelectionWholeMarkers", "x<=y{left}{shift-left}{del}", "xy", {0, 1}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(EditSessionTest, OverwriteReplacesElementsButInsertsAtTheEnd) {
  Keys("12");
  Session.Overwrite = true;
  Keys("{home}3");
  EXPECT_EQ(Text(), "32");
  Keys("{end}4");
  EXPECT_EQ(Text(), "324");
  Keys("{undo}{undo}");
  EXPECT_EQ(Text(), "12");  // the replaced element comes back with the same step
}

TEST_F(EditSessionTest, AfterWrapWasSwitchedABlankAtTheEndIsKept) {
  Keys("1 ");
  EXPECT_EQ(Text(), "1");
  Session.SetKeepTrailingBlanks(true);
  Keys(" ");
  EXPECT_EQ(Text(), "1  ");
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 3}));
}

TEST_F(EditSessionTest, PersistentBlocksKeepTheSelectionUntilItIsDeletedAroundTheCaret) {
  Keys("123{shift-left}");
  Session.PersistentBlocks = true;
  EXPECT_EQ(Selected(), "3");
  // Outside the selection the caret deletes nothing of it.
  Session.SetCaret({0, 0});
  EXPECT_EQ(Selected(), "3");
  const TEditChange refused = Mirror(Session.DeleteSelectedRange(umRecord));
  EXPECT_FALSE(refused.Done);
  EXPECT_TRUE(refused.Beep);
  EXPECT_EQ(Text(), "123");
  Session.SetCaret({0, 3});
  EXPECT_TRUE(Mirror(Session.DeleteSelectedRange(umRecord)).Done);
  EXPECT_EQ(Text(), "12");
}

TEST_F(EditSessionTest, AMatrixRefusesLineBreaksTextAndDeletingItsMarkers) {
  // ‹1•2¶3•4›
  Elements({ids::Matrix, 11, ids::MatrixColumnSep, 15, ids::MatrixRowSep, 16, ids::MatrixColumnSep, 17, MatrixClose});
  const std::string matrix = Text();
  const struct {
    TTextPos Caret;
    std::string Keys;
  } refused[] = {{{0, 3}, "\n"}, {{0, 3}, "«"}, {{0, 2}, "{del}"}, {{0, 3}, "{bs}"}, {{0, 0}, "{del}"}, {{0, 9}, "{bs}"}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Keys);
    Session.SetCaret(c.Caret);
    Keys(c.Keys);
    EXPECT_EQ(Text(), matrix);
  }
  EXPECT_FALSE(Session.Modified());
  // A matrix is made by whoever asks its size; without that, element 160 is refused.
  const TEditChange change = Mirror(Session.InsertAtCaret(ids::Matrix));
  EXPECT_TRUE(change.Beep);
  EXPECT_EQ(Text(), matrix);
  // On the matrix's opening marker a line break is allowed.
  Keys("{home}\n");
  EXPECT_EQ(Text(), "|" + matrix);
}

TEST_F(EditSessionTest, AMatrixHookInsertsThroughTheSession) {
  // As the matrix dialog will: the matrix written as a buffer and pasted, one step of undo.
  Session.InsertMatrix = [](TEditSession& session) {
    TOrlimoBuffer& matrix = FormulaBuffers()[UndoSlot];
    matrix.Clear();
    TOrlimoFormula& line = *matrix.AddLine();
    for (const int id : {ids::Matrix, 11, MatrixClose}) line.AddElement(id);
    return session.PasteBuffer(umRecord, UndoSlot, false).Done;
  };
  Keys("1{id:160}");
  EXPECT_EQ(Session.Document().Lines(0)->Count(), 4);
  Keys("{undo}");
  EXPECT_EQ(Text(), "1");
}

TEST_F(EditSessionTest, ALineAtTheLengthLimitTakesNoMoreCharacters) {
  // "sin" 341 times and a "1": 1024 characters.
  std::vector<int> elements(341, 144);
  elements.push_back(11);
  Elements(elements);
  ASSERT_EQ(Session.Document().Lines(0)->TextLength(), TEditSession::MaxLineLength);
  Keys("{end}2");
  EXPECT_EQ(Session.Document().Lines(0)->TextLength(), TEditSession::MaxLineLength);
  EXPECT_FALSE(Session.Modified());
  // With word wrap the line grows on.
  Session.Wrap = true;
  Keys("2");
  EXPECT_EQ(Session.Document().Lines(0)->TextLength(), TEditSession::MaxLineLength + 1);
}

TEST_F(EditSessionTest, CompletionClearsTheRecordsItNoLongerMatches) {
  Keys("1+x<=");
  EXPECT_TRUE(Session.History().UndoStack.Empty());
  Keys("y{undo}");
  EXPECT_EQ(Text(), "1+x<=");
}

// --- Undo steps -------------------------------------------------------------------------

TEST_F(EditSessionTest, AStepIsNeverCutInHalfByTheStacksCapacity) {
  Keys("1");
  {
    // One step of 40 records, as a replacement of every match would make.
    const TUndoGroup group(Session.History());
    for (int i = 0; i < 40; ++i) Keys("2");
  }
  EXPECT_EQ(Session.History().UndoStack.Steps(), 2);
  for (int i = 0; i < 31; ++i) Keys("3");
  EXPECT_EQ(Session.History().UndoStack.Steps(), 32);
  Keys("4");  // a 33rd step: the first goes
  EXPECT_EQ(Session.History().UndoStack.Steps(), 32);
  for (int i = 0; i < 32; ++i) Keys("{undo}");
  EXPECT_EQ(Text(), "1" + std::string(40, '2'));
  // The group of 40 went whole with its step; nothing is left half-undone.
  EXPECT_FALSE(Mirror(Session.Undo()).Done);
  Keys("{redo}");
  EXPECT_EQ(Text(), "1" + std::string(40, '2') + "3");
}

TEST_F(EditSessionTest, AGroupThatRecordsNothingPushesNothing) {
  {
    const TUndoGroup group(Session.History());
    Keys(" ");  // only moves the caret
  }
  EXPECT_TRUE(Session.History().UndoStack.Empty());
}

// --- Selection commands -----------------------------------------------------------------

TEST_F(EditSessionTest, WideningGrowsByStructureAndNarrowingGoesBack) {
  Keys("(#1÷2¤){left}{left}{left}");
  ASSERT_EQ(Session.Caret().Column, 4);  // on the "2"
  Mirror(Session.WidenSelection());
  EXPECT_EQ(Selected(), "#1÷2¤");
  Mirror(Session.WidenSelection());
  EXPECT_EQ(Selected(), "(#1÷2¤)");
  Mirror(Session.NarrowSelection());
  EXPECT_EQ(Selected(), "#1÷2¤");
  Mirror(Session.NarrowSelection());
  EXPECT_FALSE(Session.HasSelection());
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 4}));
  // A selection made otherwise narrows by levels around the caret's element.
  Mirror(Session.SelectElements(0, 1, false, 5));
  Session.SetCaret({0, 4}, true);
  Mirror(Session.NarrowSelection());
  EXPECT_EQ(Selected(), "÷2¤");
}

TEST_F(EditSessionTest, WideningReachesTheBlockAroundTheExpression) {
  Keys("“1+2{left}");
  ASSERT_EQ(Text(), "“1+2 ”");
  Mirror(Session.WidenSelection());
  EXPECT_EQ(Selected(), "1+2 ");
  Mirror(Session.WidenSelection());
  EXPECT_EQ(Selected(), "“1+2 ”");
  // From the whole block, narrowing with the caret elsewhere selects the caret's expression.
  Session.SetCaret({0, 3}, true);
  Mirror(Session.NarrowSelection());
  EXPECT_EQ(Selected(), "1+2 ");
}

TEST_F(EditSessionTest, NarrowingOnTwoLinesDoesNothing) {
  Keys("12\n34{shift-left}");
  Session.Select({0, 1}, {1, 1});
  Mirror(Session.NarrowSelection());
  EXPECT_EQ(Selected(), "23");
}

TEST_F(EditSessionTest, SelectionServices) {
  Keys("1+x<=y");
  Mirror(Session.SelectElements(0, 2, false, 3));
  EXPECT_EQ(Selected(), "x<=y");
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 6}));
  ASSERT_NE(Session.SelectedFormula(), nullptr);
  EXPECT_EQ(Session.SelectedFormula()->Count(), 3);
  Mirror(Session.CollapseSelection(true));
  EXPECT_FALSE(Session.HasSelection());
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 2}));

  // The selection replaced by a formula, the caret at its start; one undo step.
  Mirror(Session.SelectElements(0, 0, true, 1));
  Mirror(Session.ReplaceSelection(*FormulaFromString("2*3"), true));
  EXPECT_EQ(Text(), "2*3+x<=y");
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 0}));
  Keys("{undo}");
  EXPECT_EQ(Text(), "1+x<=y");

  Keys("{end}\nz{home}");
  Session.Select({0, 4}, {1, 1});
  EXPECT_EQ(Session.SelectedFormula(), nullptr);  // two lines
  ASSERT_NE(Session.SelectionAsFormula(), nullptr);
  EXPECT_EQ(Session.SelectionAsFormula()->GetText(0), "<=yz");
}

// --- Titles, lines and markers ----------------------------------------------------------

TEST_F(EditSessionTest, TitleTogglesOnAPlainLine) {
  Keys("1+2");
  EXPECT_TRUE(Mirror(Session.ToggleTitle(2)).Done);
  EXPECT_EQ(Text(), "1+2«»");
  EXPECT_EQ(Session.Document().GetTitleLevel(0, 4).value_or(0), 2);
  Mirror(Session.ToggleTitle(2));
  EXPECT_EQ(Session.Document().GetTitleLevel(0, 4).value_or(-1), 0);
  EXPECT_FALSE(Mirror(Session.ToggleTitle(5)).Done);
  EXPECT_EQ(Session.Document().GetTitleLevel(0, 4).value_or(-1), 0);
}

TEST_F(EditSessionTest, DuplicatingTheLastLineGivesTwoCopiesAndAnEmptyLine) {
  Keys("a + b");
  Mirror(Session.DuplicateLine());
  EXPECT_EQ(Text(), "a + b|a+b|a+b|");
  EXPECT_EQ(Session.Caret(), (TTextPos{2, 0}));
  Keys("{undo}");
  EXPECT_EQ(Text(), "a + b|");
  Keys("{undo}");
  EXPECT_EQ(Text(), "a + b");
}

TEST_F(EditSessionTest, DuplicatingProseKeepsItsBlanks) {
  Keys("«a b");
  Mirror(Session.DuplicateLine());
  EXPECT_EQ(Text(), "«a b»|«a b»|«a b»|");
}

TEST_F(EditSessionTest, RemovingAFractionsMarkersKeepsItsArgumentsInOneStep) {
  Keys("#1÷2¤{left}{left}{left}");
  ASSERT_EQ(Session.Caret().Column, 2);  // on the separator
  Mirror(Session.DeleteStructureMarkers());
  EXPECT_EQ(Text(), " 1 2 ");
  EXPECT_EQ(Session.Caret().Column, 2);
  Keys("{undo}");
  EXPECT_EQ(Text(), "#1÷2¤");
  // Refused with a selection, with a beep.
  Keys("{shift-left}");
  EXPECT_TRUE(Mirror(Session.DeleteStructureMarkers()).Beep);
  EXPECT_EQ(Text(), "#1÷2¤");
}

TEST_F(EditSessionTest, ExportBlockIsTheExpressionAtTheCaret) {
  EXPECT_EQ(Session.ExportBlock(true), nullptr);  // an empty document
  Keys("1+x<=y{home}");
  const std::unique_ptr<TOrlimoFormulaList> block = Session.ExportBlock(true);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetText(0), "1+x<=y");
}

// --- Clipboard text ---------------------------------------------------------------------

TEST_F(EditSessionTest, CopyAndPasteKeepElementsAndCutIsUndone) {
  Keys("x<=y{home}{shift-right}{shift-right}{shift-right}{shift-right}");
  const std::optional<TClipboardContent> copied = Session.CopyToClipboard(false);
  ASSERT_TRUE(copied);
  EXPECT_EQ(copied->PlainText, "x<=y");
  Keys("{end}");
  Mirror(Session.PasteXml(copied->Xml));
  EXPECT_EQ(Text(), "x<=yx<=y");
  EXPECT_EQ(Session.Document().Lines(0)->Count(), 6);  // "<=" stays one element
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 8}));
  Keys("{home}{shift-right}");
  TEditChange cut;
  ASSERT_TRUE(Session.CopyToClipboard(true, &cut));
  Mirror(cut);
  EXPECT_EQ(Text(), "<=yx<=y");
  Keys("{undo}");
  EXPECT_EQ(Text(), "x<=yx<=y");
  // Nothing selected: nothing for the clipboard.
  EXPECT_FALSE(Session.CopyToClipboard(false));
}

TEST_F(EditSessionTest, PlainTextIsPastedAsATextSectionAndJoinsOneItLandsIn) {
  Keys("1+");
  Mirror(Session.PastePlainText("ab c", 0));
  EXPECT_EQ(Text(), "1+«ab c|»");
  Keys("{up}{end}");
  Mirror(Session.PastePlainText("ab c", 0));
  EXPECT_EQ(Text(), "1+«ab cab c||»");
}

TEST_F(EditSessionTest, SpecialPasteBreaksLongLines) {
  const struct {
    const char* Text;
    int Width;
    std::string Expected;
  } cases[] = {
      {"abcd efgh ijkl mnop qrst uvwx", 20, "«abcd efgh ijkl mnop |qrst uvwx|»"},
      {"abcdefghijklmnopqrstuvwxyz0123", 20, "«abcdefghijklmnopqrst|uvwxyz0123|»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Session.Assign(TOrlimoFormulaList());
    Shown = {""};
    Mirror(Session.PastePlainText(c.Text, c.Width));
    EXPECT_EQ(Text(), c.Expected);
  }
}

TEST_F(EditSessionTest, PlainTextLinesThatReachTheMarginArePastedAsDots) {
  Session.Wrap = true;
  Session.RightMargin = 38;
  Mirror(Session.PastePlainText(std::string(40, 'a') + "\r\nb", 0));
  EXPECT_EQ(Text(), "«...|b|»");
}

// --- One-line edits ---------------------------------------------------------------------

TEST_F(EditSessionTest, SearchExpressionsTakeCharactersAsElementsOrTextWithoutBreaksOrUndo) {
  TEditSession math(TLineMode::MathLine);
  for (const char c : std::string("x<=1")) math.InsertAtCaret(0, std::string(1, c));
  EXPECT_EQ(math.Document().Lines(0)->GetText(0), "x<=1");
  EXPECT_EQ(math.Document().Lines(0)->Count(), 3);  // "<=" completed
  EXPECT_FALSE(math.InsertAtCaret(0, "\r").Done);
  EXPECT_EQ(math.Document().Count(), 1);
  EXPECT_TRUE(math.History().UndoStack.Empty());
  // Backspace and Delete take elements, whatever they are; no line is joined.
  EXPECT_TRUE(math.DeleteBackward().Done);
  EXPECT_EQ(math.Document().Lines(0)->GetText(0), "x<=");
  math.SetCaret({0, 0});
  EXPECT_TRUE(math.DeleteForward().Done);
  EXPECT_EQ(math.Document().Lines(0)->GetText(0), "<=");
  EXPECT_FALSE(math.DeleteBackward().Done);

  TEditSession prose(TLineMode::TextLine);
  for (const char c : std::string("a b ")) prose.InsertAtCaret(0, std::string(1, c));
  EXPECT_EQ(prose.Document().Lines(0)->GetText(0), "a b ");  // blanks stay, even at the end
  for (const TOrlimoElement* e : prose.Document().Lines(0)->Elements()) EXPECT_TRUE(IsTextChar(e));
}

}  // namespace
}  // namespace orlimo
