/*
 * Checks the matrix and block queries over documents built from the compact notation of
 * FormulaTestSupport. Matrix queries return a TMatrixRange whose Line, Start and Count span the
 * opening marker through the closing marker. The cut checks take the first line, the last line,
 * the last index and then the first index; the last index is exclusive and -1 means the line's
 * end. Block queries span lines, and arguments outside the document either throw invalid_argument
 * or report nothing found.
 */
#include "model/Ranges.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

class RangesTest : public test::ModelTest {};

// 1 0, <mat> 1, 1 2, <col> 3, 2 4, <row> 5, 0 6, </mat> 7, 2 8 (one column each).
const std::string MatrixLine = "1<mat>1<col>2<row>0</mat>2";

TEST_F(RangesTest, MatrixAroundAnElement) {
  const auto document = test::MakeDocument({MatrixLine, "<mat>1"});
  struct Case {
    int Line, Index;
    bool Found;
  };
  for (const Case& c : std::vector<Case>{{0, 1, true}, {0, 3, true}, {0, 5, true}, {0, 7, true}, {0, 0, false},
                                         {0, 8, false}, {0, 9, false}, {0, -1, false}, {1, 1, false}, {2, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.Line) + ":" + std::to_string(c.Index));
    const TMatrixRange matrix = MatrixAt(*document, c.Line, c.Index);
    EXPECT_EQ(matrix.Found, c.Found);
    if (matrix.Found) {
      EXPECT_EQ(matrix.Line, 0);
      EXPECT_EQ(matrix.Start, 1);
      EXPECT_EQ(matrix.Count, 7);
    }
    // MatrixAtPos takes a column rather than an element index; each element here takes one column,
    // so the same table applies.
    EXPECT_EQ(MatrixAtPos(*document, c.Line, c.Index).Found, c.Found);  // one column per element
  }
}

TEST_F(RangesTest, NextAndPreviousMatrix) {
  const auto document = test::MakeDocument({"1", "2<mat>1</mat><mat>2</mat>", "3"});
  struct Case {
    int Line, Index;
    bool Backward;
    int FoundLine, Start;  // -1: none
  };
  const std::vector<Case> cases = {
      {0, 0, false, 1, 1}, {1, 1, false, 1, 1}, {1, 2, false, 1, 4}, {1, 7, false, -1, 0},
      {2, 0, true, 1, 4},  {1, 4, true, 1, 1},  {1, 1, true, -1, 0}, {1, 99, true, 1, 4},
      {5, 0, false, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Line) + ":" + std::to_string(c.Index) + (c.Backward ? " back" : ""));
    const TMatrixRange matrix = FindMatrix(*document, c.Line, c.Index, c.Backward);
    EXPECT_EQ(matrix.Found, c.FoundLine >= 0);
    if (matrix.Found && c.FoundLine >= 0) {
      EXPECT_EQ(matrix.Line, c.FoundLine);
      EXPECT_EQ(matrix.Start, c.Start);
      EXPECT_EQ(matrix.Count, 3);
    }
  }
}

struct CutCase {
  int FirstLine, FirstIndex, LastLine, LastIndex;
  bool Cuts;
};

TEST_F(RangesTest, RangesThatCutAMatrix) {
  const auto document = test::MakeDocument({MatrixLine, "1", "<mat>1</mat>2"});
  const std::vector<CutCase> cases = {
      {0, 0, 0, 9, false},   // the whole line
      {0, 1, 0, 8, false},   // exactly the matrix
      {0, 0, 0, -1, false},  // -1: to the line's end
      {0, 8, 0, 9, false},
      {0, 3, 0, 3, false},   // empty
      {0, -1, 0, 9, false},  // starts beyond the line's end
      {0, 2, 0, 9, true},    // starts inside: at a column separator
      {0, 6, 0, 9, true},
      {0, 7, 0, 9, true},    // at the closing marker
      {0, 0, 0, 4, true},    // ends inside
      {0, 0, 0, 7, true},    // leaves out the closing marker
      {0, 0, 2, 3, false},   // over several lines
      {1, 0, 2, 2, true},
      {0, 4, 2, 0, true},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.FirstLine) + ":" + std::to_string(c.FirstIndex) + " - " +
                 std::to_string(c.LastLine) + ":" + std::to_string(c.LastIndex));
    EXPECT_EQ(CutsMatrix(*document, c.FirstLine, c.LastLine, c.LastIndex, c.FirstIndex), c.Cuts);
  }
}

// A range cuts when it holds one block marker without the other. So 0:1 to 1:2 is whole, while 0:1
// to 1:1 stops before </blk>. The range 0:2 to 0:3 holds only the digit inside the block and no
// marker.
TEST_F(RangesTest, RangesThatCutABlock) {
  // 0: 1 <blk> 2     1: 3 </blk> 4
  const auto document = test::MakeDocument({"1<blk>2", "3</blk>4"});
  const std::vector<CutCase> cases = {
      {0, 0, 1, 3, false}, {0, 1, 1, 2, false}, {0, 0, 1, -1, false}, {0, 2, 0, 3, false},
      {1, 2, 1, 3, false}, {0, 1, 1, 1, true},  {0, 2, 1, 3, true},   {1, 0, 1, 3, true},
      {0, 0, 0, 3, true},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.FirstLine) + ":" + std::to_string(c.FirstIndex) + " - " +
                 std::to_string(c.LastLine) + ":" + std::to_string(c.LastIndex));
    EXPECT_EQ(CutsBlock(*document, c.FirstLine, c.LastLine, c.LastIndex, c.FirstIndex), c.Cuts);
  }
}

TEST_F(RangesTest, RangeChecksRefuseArgumentsOutsideTheDocument) {
  const auto document = test::MakeDocument({"12", "3"});
  const std::vector<CutCase> bad = {
      {-1, 0, 0, 1, false}, {0, 0, 2, 0, false}, {2, 0, 2, 0, false},
      {0, 3, 1, 0, false},  {0, 0, 1, 2, false}, {0, -2, 1, 0, false},
  };
  for (const CutCase& c : bad) {
    SCOPED_TRACE(std::to_string(c.FirstLine) + ":" + std::to_string(c.FirstIndex) + " - " +
                 std::to_string(c.LastLine) + ":" + std::to_string(c.LastIndex));
    for (auto check : {CutsMatrix, CutsBlock}) {
      try {
        check(*document, c.FirstLine, c.LastLine, c.LastIndex, c.FirstIndex);
        ADD_FAILURE() << "no exception";
      } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Incorrect parameters");
      }
    }
  }
  // The ends themselves are fine: the line's count and -1.
  EXPECT_FALSE(CutsMatrix(*document, 0, 1, 1, 2));
  EXPECT_FALSE(CutsBlock(*document, 0, 1, -1, -1));
}

TEST_F(RangesTest, InsideABlock) {
  const auto document = test::MakeDocument({"1<blk>2", "3</blk>4", "5"});
  struct Case {
    int Line, Column;
    bool Inside;
  };
  // The element at the column decides with those before it: on the opening marker counts
  // as inside, on the closing marker as outside.
  for (const Case& c : std::vector<Case>{{0, 0, false}, {0, 1, true}, {0, 2, true}, {0, 9, true}, {1, 0, true},
                                         {1, 1, false}, {1, 2, false}, {2, 0, false}, {3, 0, false},
                                         {0, -1, false}}) {
    EXPECT_EQ(IsInsideBlock(*document, c.Line, c.Column), c.Inside) << c.Line << ":" << c.Column;
  }
}

// The copy runs from the opening marker at 0:1 through the closing marker, and its elements are
// new objects, not shared with the document. Starting on a plain element, on the closing marker,
// or past the last line gives nullptr.
TEST_F(RangesTest, CopyOfABlock) {
  const auto document = test::MakeDocument({"1<blk>2", "3</blk>4"});
  const auto block = CopyBlock(*document, 0, 1);
  ASSERT_TRUE(block);
  EXPECT_EQ(test::Texts(*block), (std::vector<std::string>{"<blk>2", "3</blk>"}));
  EXPECT_TRUE(test::DocumentIsConsistent(*block));
  for (int l = 0; l < block->Count(); ++l)
    for (const TOrlimoElement* e : block->Lines(l)->Elements()) {
      EXPECT_EQ(e->ShareCount, 0);
      EXPECT_EQ(document->Lines(l)->IndexOfObject(e), -1);
    }
  EXPECT_EQ(CopyBlock(*document, 0, 0), nullptr);
  EXPECT_EQ(CopyBlock(*document, 1, 1), nullptr);
  EXPECT_EQ(CopyBlock(*document, 2, 0), nullptr);

  // Never closed: to the document's end.
  const auto open = test::MakeDocument({"<blk>1", "2"});
  const auto rest = CopyBlock(*open, 0, 0);
  ASSERT_TRUE(rest);
  EXPECT_EQ(test::Texts(*rest), (std::vector<std::string>{"<blk>1", "2"}));
}

TEST_F(RangesTest, BlockAroundAPosition) {
  const auto document = test::MakeDocument({"1<blk>2", "3</blk>4", "<blk>5"});
  struct Case {
    int Line, Column;
    bool Found;
  };
  for (const Case& c : std::vector<Case>{{0, 2, true}, {0, 1, true}, {1, 0, true}, {1, 1, true}, {0, 9, true},
                                         {0, 0, false}, {1, 2, false}, {2, 1, false}, {2, 0, false}}) {
    SCOPED_TRACE(std::to_string(c.Line) + ":" + std::to_string(c.Column));
    const TBlockRange block = FindBlockAround(*document, c.Line, c.Column);
    EXPECT_EQ(block.Found, c.Found);
    if (block.Found) {
      EXPECT_EQ(block.StartLine, 0);
      EXPECT_EQ(block.StartColumn, 1);
      EXPECT_EQ(block.EndLine, 1);
      EXPECT_EQ(block.EndColumn, 1);
    }
  }
}

TEST_F(RangesTest, ValidPositions) {
  const auto document = test::MakeDocument({"12", ""});
  struct Case {
    int Line, Column;
    bool CheckEnd, Valid;
  };
  for (const Case& c : std::vector<Case>{{0, 0, false, true}, {0, 2, true, true}, {0, 3, true, false},
                                         {0, 3, false, true}, {1, 0, true, true}, {1, 1, false, false},
                                         {2, 0, false, false}, {0, -1, false, false}, {-1, 0, false, false}}) {
    EXPECT_EQ(IsValidPosition(*document, c.Line, c.Column, c.CheckEnd), c.Valid)
        << c.Line << ":" << c.Column << (c.CheckEnd ? " checking the end" : "");
  }
}

}  // namespace
}  // namespace orlimo
