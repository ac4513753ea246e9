// Editing a document: insertion at a column, deletion, joining and splitting lines, text
// sections and titles across lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/OrlimoConfig.h"
#include "model/ElementDictionary.h"
#include "model/FormulaTestSupport.h"
#include "model/OrlimoFormula.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::DocumentIsConsistent;
using test::IdsOf;
using test::MakeDocument;
using test::Texts;
using Lines = std::vector<std::string>;

class FormulaDocumentTest : public test::ModelTest {};

std::string Describe(const Lines& lines) {
  std::string text;
  for (const std::string& l : lines) text += "[" + l + "]";
  return text;
}

struct InsertCase {
  Lines Before;
  int Line;
  int Column;
  std::string Text;
  int32_t Id;
  std::string Result;  // the characters the editor shows
  Lines After;
};

TEST_F(FormulaDocumentTest, InsertAtIsTheEntryPointOfTyping) {
  const std::vector<InsertCase> cases = {
      {{}, 0, 0, "1", 0, "1", {"1"}},                       // the first line is made
      {{}, 1, 0, "1", 0, "", {}},                           // no other missing line
      {{"1+"}, 5, 0, "1", 0, "", {"1+"}},
      {{"1+"}, 0, 5, "2", 0, "2", {"1+   2"}},              // padded with blanks
      {{"1+"}, 0, -1, "2", 0, "", {"1+"}},
      {{"12"}, 0, 1, "*", 0, "<times>", {"1<times>2"}},
      {{"\"ab\""}, 0, 2, "*", 0, "*", {"\"a*b\""}},          // a text character
      {{"\"ab\""}, 0, 3, "", 40, "", {"\"ab\""}},            // no element in text
      // a text section opens and closes at once, and splits when closed inside
      {{"12"}, 0, 1, "\"", 0, "\"\"", {"1\"\"2"}},
      {{"12"}, 0, 1, "", -3, "\"\"", {"1\"\"2"}},
      {{"\"abcd\""}, 0, 3, "", -4, "\"\"", {"\"ab\"\"cd\""}},
      // separators and closing markers of the structure in the expression at the column
      {{"{1|2"}, 0, 4, "", -2, "}", {"{1|2}"}},
      {{"{1|2"}, 0, 6, "", -2, "}", {"{1|2  }"}},
      {{"{1"}, 0, 2, "", -2, "", {"{1"}},
      {{"{1"}, 0, 2, "", -1, "|", {"{1|"}},
      {{"(1\"x\""}, 0, 2, "", -2, ")", {"(1)\"x\""}},     // before a section: the one before
      {{"(1\"x\""}, 0, 5, "", -2, "", {"(1\"x\""}},
      {{"1"}, 0, 1, "", -2, "", {"1"}},
      {{"<mat>1"}, 0, 2, "", -2, "", {"<mat>1"}},           // matrices are closed elsewhere
      {{"<blk>1"}, 0, 2, "", -2, "", {"<blk>1"}},
      // a block is closed at once, after a blank
      {{"1"}, 0, 1, "", ids::Block, "<blk> </blk>", {"1<blk> </blk>"}},
      {{"12"}, 0, 1, "", ids::Block, "<blk> </blk>", {"1<blk> </blk>2"}},
      {{"<blk>", "a"}, 1, 1, "", ids::Block, "", {"<blk>", "a"}},  // not inside a block
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(Describe(c.Before) + " at " + std::to_string(c.Line) + ":" + std::to_string(c.Column) + " \"" +
                 c.Text + "\" id " + std::to_string(c.Id));
    auto document = MakeDocument(c.Before);
    EXPECT_EQ(test::Shown(document->InsertAt(c.Line, c.Column, c.Text, c.Id)), c.Result);
    EXPECT_EQ(Texts(*document), c.After);
    EXPECT_TRUE(DocumentIsConsistent(*document));
  }
}

TEST_F(FormulaDocumentTest, RequestLooksOnlyInTheExpressionAtTheColumn) {
  // Three blanks separate expressions: the parenthesis belongs to the one before.
  TOrlimoConfig settings;
  settings.SeparationSpaceNumber = 3;
  InstallSettings(&settings);
  auto document = MakeDocument({"(1   2"});
  const std::string separated = document->InsertAt(0, 6, "", -2);
  const std::string inFirst = document->InsertAt(0, 2, "", -2);
  InstallSettings(nullptr);
  EXPECT_EQ(separated, "");
  EXPECT_EQ(inFirst, ")");
  EXPECT_EQ(Texts(*document), Lines{"(1)   2"});

  auto together = MakeDocument({"(1 2"});
  EXPECT_EQ(together->InsertAt(0, 4, "", -2), ")");
}

TEST_F(FormulaDocumentTest, BlockMarkersAreElementsNotCharacters) {
  auto document = MakeDocument({"1"});
  document->InsertAt(0, 1, "", ids::Block);
  EXPECT_EQ(IdsOf(*document->Lines(0)), (std::vector<int32_t>{11, ids::Block, SpaceId, ids::BlockClose}));
}

struct DeleteAtCase {
  Lines Before;
  int Line;
  int Column;
  int Removed;
  Lines After;
};

TEST_F(FormulaDocumentTest, DeleteAtRemovesAnElementOrJoinsLines) {
  const std::vector<DeleteAtCase> cases = {
      {{"1+2"}, 0, 1, 1, {"12"}},
      {{"1<sin>2"}, 0, 2, 3, {"12"}},          // the whole marker
      {{"12"}, 0, 2, 0, {"12"}},               // end of the last line
      {{"12", "3"}, 0, 2, 1, {"123"}},         // end of another line: joined
      {{"12", "3"}, 0, 4, 1, {"12  3"}},       // past it: padded first
      {{"12", "", "3"}, 1, 0, 1, {"12", "3"}},
      {{"12"}, 3, 0, 0, {"12"}},
      {{"12"}, 0, -1, 0, {"12"}},
  };
  for (const DeleteAtCase& c : cases) {
    SCOPED_TRACE(Describe(c.Before) + " at " + std::to_string(c.Line) + ":" + std::to_string(c.Column));
    auto document = MakeDocument(c.Before);
    EXPECT_EQ(document->DeleteAt(c.Line, c.Column), c.Removed);
    EXPECT_EQ(Texts(*document), c.After);
    EXPECT_TRUE(DocumentIsConsistent(*document));
  }
}

TEST_F(FormulaDocumentTest, JoiningInsideATextSectionPadsWithText) {
  auto document = MakeDocument({"\"ab", "cd\""});
  EXPECT_EQ(document->DeleteAt(0, 5), 1);
  EXPECT_EQ(IdsOf(*document->Lines(0)),
            (std::vector<int32_t>{1, TextCharId, TextCharId, TextCharId, TextCharId, TextCharId, TextCharId,
                                  MakeElementId(1, mkClose)}));
}

struct SelectionCase {
  Lines Before;
  int FirstLine, FirstColumn, LastLine, EndColumn;
  bool Deleted;
  Lines After;
};

TEST_F(FormulaDocumentTest, DeleteSelectionRefusesWhatWouldBreakStructure) {
  const std::vector<SelectionCase> cases = {
      {{"12345"}, 0, 1, 0, 3, true, {"145"}},
      {{"1<sin>2"}, 0, 1, 0, 4, true, {"12"}},
      {{"12345"}, 0, 1, 0, 6, true, {"1"}},     // one column past the end
      {{"12345"}, 0, 1, 0, 9, true, {"1"}},     // further past it
      {{"12345"}, 0, 3, 0, 3, false, {"12345"}},  // nothing selected
      {{"12345"}, 0, 6, 0, 8, false, {"12345"}},
      {{"12345"}, 0, 1, 1, 3, false, {"12345"}},  // missing line
      {{"1\"ab\"2"}, 0, 0, 0, 3, false, {"1\"ab\"2"}},  // from math into text
      {{"1\"ab\"2"}, 0, 2, 0, 6, false, {"1\"ab\"2"}},  // from text into math
      {{"1\"ab\"2"}, 0, 0, 0, 5, true, {"2"}},          // a whole section
      {{"1\"ab\"2"}, 0, 2, 0, 3, true, {"1\"b\"2"}},
      {{"<mat>1<col>2</mat>3"}, 0, 1, 0, 5, false, {"<mat>1<col>2</mat>3"}},  // cuts a matrix
      {{"<mat>1<col>2</mat>3"}, 0, 0, 0, 5, true, {"3"}},
      {{"1<blk>2", "3</blk>"}, 0, 0, 1, 1, false, {"1<blk>2", "3</blk>"}},  // cuts a block
      // several lines
      {{"12", "+-", "=1"}, 0, 1, 2, 1, true, {"11"}},
      {{"12", "+-", "=1"}, 0, 2, 1, 1, true, {"12-", "=1"}},
      {{"12", "+-", "=1"}, 0, 0, 1, 0, true, {"+-", "=1"}},
      {{"12", "+-", "=1"}, 0, 1, 2, 9, true, {"1"}},
      {{"12", "+-", "=1"}, 0, 3, 1, 1, false, {"12", "+-", "=1"}},  // starts past a line's end
      {{"12", "+-", "=1"}, 2, 0, 1, 1, false, {"12", "+-", "=1"}},
      {{"1\"ab", "cd\"2"}, 0, 2, 1, 2, true, {"1\"\"2"}},
      {{"1\"ab", "cd\"2"}, 0, 0, 1, 2, false, {"1\"ab", "cd\"2"}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(Describe(c.Before) + " from " + std::to_string(c.FirstLine) + ":" + std::to_string(c.FirstColumn) +
                 " to " + std::to_string(c.LastLine) + ":" + std::to_string(c.EndColumn));
    auto document = MakeDocument(c.Before);
    EXPECT_EQ(document->DeleteSelection(c.FirstLine, c.FirstColumn, c.LastLine, c.EndColumn), c.Deleted);
    EXPECT_EQ(Texts(*document), c.After);
    EXPECT_TRUE(DocumentIsConsistent(*document));
  }
}

struct SplitCase {
  Lines Before;
  int Line;
  int Column;
  Lines After;
};

TEST_F(FormulaDocumentTest, SplitLineAtAColumn) {
  const std::vector<SplitCase> cases = {
      {{"12"}, 0, 0, {"", "12"}},  // the content goes down, an empty line above it
      {{"12"}, 0, 1, {"1", "2"}},
      {{"12"}, 0, 2, {"12", ""}},
      {{"12"}, 0, 5, {"12", ""}},
      {{"1<sin>2"}, 0, 1, {"1", "sin2"}},
      {{"1", "2"}, 0, 1, {"1", "", "2"}},
      {{"12"}, 1, 0, {"12"}},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(Describe(c.Before) + " at " + std::to_string(c.Line) + ":" + std::to_string(c.Column));
    auto document = MakeDocument(c.Before);
    document->SplitLine(c.Line, c.Column);
    EXPECT_EQ(Texts(*document), c.After);
    EXPECT_TRUE(DocumentIsConsistent(*document));
  }
}

struct PositionCase {
  int Line;
  int Position;
  bool ByIndex;
  bool Expected;
};

TEST_F(FormulaDocumentTest, InTextAcrossLines) {
  // 1 " a b | (empty) | c d " 2
  auto document = MakeDocument({"1\"ab", "", "cd\"2"});
  const std::vector<PositionCase> cases = {
      {0, 0, false, false}, {0, 1, false, false},  // before the opening marker
      {0, 2, false, true},  {0, 4, false, true},   // at the end, after a text character
      {0, 9, false, true},  {0, 9, true, true},
      {1, 0, false, true},                         // an empty line: the line above decides
      {2, 0, false, true},  {2, 2, false, true},   // on the closing marker
      {2, 3, false, false}, {2, 4, false, false},
      {3, 0, false, false}, {0, -1, false, false},
  };
  for (const PositionCase& c : cases)
    EXPECT_EQ(document->IsInText(c.Line, c.Position, c.ByIndex), c.Expected)
        << c.Line << ":" << c.Position << (c.ByIndex ? " by index" : "");

  auto opened = MakeDocument({"1\"", ""});
  EXPECT_TRUE(opened->IsInText(0, 2, false));
  EXPECT_TRUE(opened->IsInText(1, 0, false));
  auto plain = MakeDocument({"", "1"});
  EXPECT_FALSE(plain->IsInText(0, 0, false));
}

struct LinesClassCase {
  Lines Document;
  int FirstLine, LastLine, EndColumn, FirstColumn;
  int Expected;
};

TEST_F(FormulaDocumentTest, ClassifyLinesCombinesTheLines) {
  // Whole lines unless columns are given; 99 is past every line's end.
  const std::vector<LinesClassCase> cases = {
      {{"12", "34"}, 0, 1, 99, 0, 0},                      // 0 0
      {{"12", "1\"a\"2"}, 0, 1, 99, 0, 1},                 // 0 1
      {{"1\"a", "bc", "d\"2"}, 0, 2, 99, 0, 1},            // -1 2 -2: math holding text
      {{"1\"a", "bc", "d\"2"}, 1, 2, 99, 0, -2},           // 2 -2
      {{"1\"a", "bc", "d\"2"}, 0, 1, 99, 0, -1},           // -1 2
      {{"1\"a", "bc", "d\"2"}, 1, 1, 99, 0, 2},
      {{"\"a", "b\"1\"c", "d\""}, 1, 1, 99, 0, 3},         // text holding math
      {{"\"a", "b\"1", "2\"c", "d\""}, 1, 2, 99, 0, 3},    // -2 -1
      {{"12", "", "34"}, 0, 2, 99, 0, 0},                  // an empty line passes
      {{"12", "\"a\""}, 0, 1, 99, 0, 1},
      {{"12", "\"a", "b\"", "\"c"}, 0, 3, 99, 0, -1},     // 0 -1 -2 -1: ends in text
      {{"\"a\"", "\"b", "c\""}, 0, 2, 99, 0, 1},        // 1 -1 -2
      {{"\"a", "b\"", "12"}, 1, 2, 99, 0, -2},             // -2 0
      {{"\"a", "bc", "d\""}, 1, 1, 99, 0, 2},
      {{"\"a", "bc", "d\"", "12"}, 1, 3, 99, 0, -2},       // 2 -2 0
      {{"12", "\"a", "b\""}, 0, 1, 99, 0, -1},             // 0 -1
      {{"12", "34"}, 0, 1, 1, 0, 0},
      {{"1\"ab\""}, 0, 0, 3, 0, -1},                        // columns within one line
      {{"1\"ab\""}, 0, 0, 4, 2, 2},
      {{"12", "\"a\""}, 0, 1, 0, 5, -3},                   // starting past the end
      {{"12", "\"a\""}, 1, 0, 99, 0, -3},
      {{"12"}, 0, 3, 99, 0, -3},
  };
  for (const LinesClassCase& c : cases) {
    auto document = MakeDocument(c.Document);
    EXPECT_EQ(document->ClassifyLines(c.FirstLine, c.LastLine, c.EndColumn, c.FirstColumn), c.Expected)
        << Describe(c.Document) << " lines " << c.FirstLine << ".." << c.LastLine << " columns " << c.FirstColumn
        << ".." << c.EndColumn;
  }
}

TEST_F(FormulaDocumentTest, TitleLevelIsKeptOnTheOpeningMarker) {
  auto document = MakeDocument({"1\"ab", "cd\"2"});
  const TOrlimoElement* open = document->Lines(0)->GetElement(1);
  document->SetTitleLevel(1, 1, 2);  // from inside the section on the next line
  EXPECT_EQ(open->TitleLevel, 2);
  EXPECT_EQ(document->GetTitleLevel(0, 1), 2);  // on the opening marker itself
  EXPECT_EQ(document->GetTitleLevel(1, 2), 2);  // on the closing marker
  EXPECT_EQ(document->GetTitleLevel(0, 99), 2);  // at a line's end inside the section
  EXPECT_EQ(document->GetTitleLevel(0, 0), std::nullopt);
  EXPECT_EQ(document->GetTitleLevel(1, 3), std::nullopt);
  EXPECT_EQ(document->GetTitleLevel(1, 99), std::nullopt);  // after the section
  EXPECT_EQ(document->GetTitleLevel(2, 0), std::nullopt);
  document->SetTitleLevel(0, 2, 5);
  EXPECT_EQ(open->TitleLevel, 2);
  document->SetTitleLevel(0, 2, 0);
  EXPECT_EQ(open->TitleLevel, 0);

  const auto title = document->TitleMarkerAt(1, 0);
  EXPECT_TRUE(title.Found);
  EXPECT_EQ(title.Marker, open);
  EXPECT_EQ(title.Element, document->Lines(1)->GetElement(0));
}

struct SearchCase {
  int Line;
  int Position;
  bool ByIndex;
  bool Found;
  int FoundLine;
  int FoundPosition;
};

TEST_F(FormulaDocumentTest, TextMarkersAreFoundAcrossLines) {
  // 1 " a b | (empty) | c d " 2 "
  auto document = MakeDocument({"1\"ab", "", "cd\"2\""});
  const std::vector<SearchCase> backward = {
      {2, 1, true, true, 0, 2},  {2, 1, false, true, 0, 2},
      {2, 2, true, true, 0, 2},   // passes the closing marker
      {0, 1, true, true, 0, 2},   // the opening marker itself
      {0, 0, true, false, -1, -1}, {2, 3, true, false, -1, -1},
      {2, 5, true, true, 2, 5},   // from the end: the opening marker just before it
      {0, 99, true, true, 0, 2}, {1, 0, false, true, 0, 2}, {5, 0, true, false, -1, -1},
  };
  for (const SearchCase& c : backward) {
    SCOPED_TRACE("backward from " + std::to_string(c.Line) + ":" + std::to_string(c.Position));
    const auto found = document->FindTextOpenBackward(c.Line, c.Position, c.ByIndex);
    EXPECT_EQ(found.Found, c.Found);
    if (c.Found) {
      EXPECT_EQ(found.Line, c.FoundLine);
      EXPECT_EQ(found.Position, c.FoundPosition);
    }
  }
  const std::vector<SearchCase> forward = {
      {0, 2, true, true, 2, 2},  {0, 2, false, true, 2, 2},
      {0, 99, true, true, 2, 2},   // from a line's end: the following lines
      {0, 1, true, false, -1, -1},  // the opening marker is no text
      {2, 3, true, false, -1, -1}, {2, 2, true, true, 2, 2},
  };
  for (const SearchCase& c : forward) {
    SCOPED_TRACE("forward from " + std::to_string(c.Line) + ":" + std::to_string(c.Position));
    const auto found = document->FindTextCloseForward(c.Line, c.Position, c.ByIndex);
    EXPECT_EQ(found.Found, c.Found);
    if (c.Found) {
      EXPECT_EQ(found.Line, c.FoundLine);
      EXPECT_EQ(found.Position, c.FoundPosition);
    }
  }

  // A line that ends with its opening marker: the closing marker is on the next line.
  auto opened = MakeDocument({"1\"", "ab\""});
  const auto found = opened->FindTextCloseForward(0, 2, false);
  EXPECT_TRUE(found.Found);
  EXPECT_EQ(found.Line, 1);
  EXPECT_EQ(found.Position, 2);
}

struct SnapCase {
  int Column;
  bool Backward;
  bool Moved;
  int Result;
};

TEST_F(FormulaDocumentTest, SnapKeepsTheCaretOffMarkers) {
  auto document = MakeDocument({"1<sin>2"});  // 1 at 0, sin at 1..3, 2 at 4
  const std::vector<SnapCase> cases = {
      {1, false, false, 1}, {2, false, true, 4}, {3, false, true, 4}, {2, true, true, 1},
      {3, true, true, 1},   {4, true, false, 4}, {5, false, false, 5}, {9, true, false, 9},
  };
  for (const SnapCase& c : cases) {
    const auto snap = document->SnapToElement(0, c.Column, c.Backward, false);
    EXPECT_EQ(snap.Moved, c.Moved) << c.Column << (c.Backward ? " backward" : " forward");
    EXPECT_EQ(snap.Column, c.Result) << c.Column << (c.Backward ? " backward" : " forward");
  }
  auto last = MakeDocument({"1<sin>"});
  EXPECT_EQ(last->SnapToElement(0, 2, false, false).Column, 4);  // the line's end
  EXPECT_FALSE(last->SnapToElement(3, 0, false, false).Moved);
}

TEST_F(FormulaDocumentTest, TextJoinsLinesWithCarriageReturnLineFeed) {
  auto document = MakeDocument({"1", "", "\"a\""});
  EXPECT_EQ(document->GetText(0), "1\r\n\r\n\"a\"");
  EXPECT_EQ(document->GetText(1), "1\r\n\r\n a ");
  EXPECT_EQ(TOrlimoFormulaList().GetText(0), "");
}

TEST_F(FormulaDocumentTest, AppendCopiesMakesNewElements) {
  auto source = MakeDocument({"1+", "\"a"});
  source->Lines(1)->GetElement(0)->TitleLevel = 3;
  TOrlimoFormulaList target;
  target.AppendCopies(*source);
  target.AppendCopies(target);
  EXPECT_EQ(Texts(target), (Lines{"1+", "\"a", "1+", "\"a"}));
  EXPECT_NE(target.Lines(0)->GetElement(0), source->Lines(0)->GetElement(0));
  EXPECT_NE(target.Lines(2)->GetElement(0), target.Lines(0)->GetElement(0));
  EXPECT_EQ(target.Lines(3)->GetElement(0)->TitleLevel, 3);
  EXPECT_EQ(target.Lines(0)->GetElement(0)->ShareCount, 0);
}

}  // namespace
}  // namespace orlimo
