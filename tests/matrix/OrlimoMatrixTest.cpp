/*
 * Checks a matrix of formula-line cells against its linear notation. In that notation an opening
 * marker starts the matrix, a column marker separates the cells of a row, a row marker separates
 * rows and a closing marker ends it. The fixture reduces each cell to its shown text, so whole
 * grids compare as tables of strings, with rows and columns counted from 1. A read must either
 * take one whole matrix or leave the old cells and opening element as they were. The remaining
 * tests reshape, copy, clear and write blocks, pad columns, and map cells to columns of the
 * written line and back.
 */
#include "matrix/OrlimoMatrix.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using TGrid = std::vector<std::vector<std::string>>;

class OrlimoMatrixTest : public test::ModelTest {
 protected:
  // The cells' texts in the formula notation.
  static TGrid Grid(const TOrlimoMatrix& matrix) {
    TGrid grid;
    for (int r = 1; r <= matrix.RowCount(); ++r) {
      grid.emplace_back();
      for (int c = 1; c <= matrix.ColumnCount(); ++c) grid.back().push_back(test::Shown(matrix.CellAt(r, c)->GetText(0)));
    }
    return grid;
  }
  // Rows or columns of -1 reach to the matrix's last row or column, so the defaults write the
  // whole matrix; "none" marks a write that gave no line, as for a block that does not fit or an
  // empty matrix.
  static std::string Written(const TOrlimoMatrix& matrix, int row = 1, int column = 1, int rows = -1, int columns = -1) {
    const auto formula = matrix.WriteToFormula(row, column, rows, columns);
    return formula ? test::Shown(formula->GetText(0)) : "none";
  }
  static void Read(TOrlimoMatrix& matrix, const std::string& notation) {
    const auto line = test::MakeLine(notation);
    ASSERT_TRUE(matrix.ReadFromFormula(*line)) << notation;
  }
};

TEST_F(OrlimoMatrixTest, ReadsTheLinearFormAndWritesItBack) {
  struct Case {
    std::string Line;
    TGrid Cells;
    std::string Back;  // empty: the line itself
  };
  const std::vector<Case> cases = {
      {"<mat><col><row><col></mat>", {{"", ""}, {"", ""}}, ""},
      {"<mat>x+1</mat>", {{"x+1"}}, ""},
      // A short row keeps empty cells at its end; writing adds the missing separator.
      {"<mat>1<col>2<row>3</mat>", {{"1", "2"}, {"3", ""}}, "<mat>1<col>2<row>3<col></mat>"},
      // A row longer than the first widens the matrix rather than losing its cells.
      {"<mat>1<row>2<col>3</mat>", {{"1", ""}, {"2", "3"}}, "<mat>1<col><row>2<col>3</mat>"},
      // A nested matrix stays whole in its cell, separators and all.
      {"<mat>1<col><mat>a<col>b<row>c</mat><row>3<col>4</mat>",
       {{"1", "<mat>a<col>b<row>c</mat>"}, {"3", "4"}}, ""},
      {"<mat><blk>x</blk><col>y</mat>", {{"<blk>x</blk>", "y"}}, ""},
      {"<mat>\"ab\"<col>1</mat>", {{"\"ab\"", "1"}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TOrlimoMatrix matrix;
    Read(matrix, c.Line);
    EXPECT_EQ(Grid(matrix), c.Cells);
    EXPECT_EQ(Written(matrix), c.Back.empty() ? c.Line : c.Back);
    for (int r = 1; r <= matrix.RowCount(); ++r)
      for (int col = 1; col <= matrix.ColumnCount(); ++col) EXPECT_TRUE(test::LineIsConsistent(*matrix.CellAt(r, col)));
  }
}

TEST_F(OrlimoMatrixTest, RefusesWhatIsNotOneMatrixAndKeepsItsCells) {
  // Each of these is something other than exactly one closed matrix: nothing, a bare opening, text
  // before or after, two matrices, no closing marker, or no matrix at all.
  for (const std::string line : {"", "<mat>", "1<mat>1</mat>", "<mat>1</mat>2", "<mat>1</mat>+<mat>2</mat>",
                                 "<mat>1<col>2", "(1,2)"}) {
    SCOPED_TRACE(line);
    TOrlimoMatrix matrix;
    Read(matrix, "<mat>7<col>8</mat>");
    // The opening element is taken before the refused read, so the comparison shows that a failed
    // read leaves it in place.
    const TOrlimoElement* opening = matrix.MatrixElement;
    EXPECT_FALSE(matrix.ReadFromFormula(*test::MakeLine(line)));
    EXPECT_EQ(Grid(matrix), (TGrid{{"7", "8"}}));
    EXPECT_EQ(matrix.MatrixElement, opening);
  }
}

TEST_F(OrlimoMatrixTest, RememberTheOpeningMarkerReadAndCopyIndependently) {
  const auto line = test::MakeLine("<mat>1<col>2<row>3<col>4</mat>");
  TOrlimoMatrix matrix;
  ASSERT_TRUE(matrix.ReadFromFormula(*line));
  // The matrix keeps the line's own opening element, which is why the pointers compare equal.
  EXPECT_EQ(matrix.MatrixElement, (*line)[0]);
  matrix.SetMinColumnWidth(3);

  TOrlimoMatrix copy;
  // Both the cell change and the Clear come after copying, so the copy's intact cells and width
  // show it holds cells of its own; its opening element still points into the line, which outlives
  // both.
  copy.CopyMatrix(matrix);
  matrix.CellAt(1, 1)->Clear();
  matrix.Clear();
  EXPECT_EQ(Grid(copy), (TGrid{{"1", "2"}, {"3", "4"}}));
  EXPECT_EQ(copy.MatrixElement, (*line)[0]);
  EXPECT_EQ(copy.MinColumnWidth(), 3);
  EXPECT_EQ(matrix.GetDimensions(), std::make_pair(0, 0));
  EXPECT_EQ(matrix.MatrixElement, nullptr);
  EXPECT_EQ(matrix.MinColumnWidth(), 1);
  EXPECT_EQ(Written(matrix), "none");
}

TEST_F(OrlimoMatrixTest, RowsAndColumnsComeAndGo) {
  // Each case starts from 1 2 3 / 4 5 6 (2 x 3).
  enum Op { Dimensions, InsertRow, InsertColumn, DeleteRow, DeleteColumn };
  struct Case {
    Op Operation;
    int A, B;
    bool Done;
    TGrid Cells;
  };
  const TGrid start = {{"1", "2", "3"}, {"4", "5", "6"}};
  // Insert index 0 appends; 1 to the count inserts before that row or column; one past the count
  // or a negative index is refused. Delete accepts only 1 to the count. SetDimensions keeps
  // overlapping cells, adds empty ones and refuses a zero.
  const std::vector<Case> cases = {
      {Dimensions, 1, 4, true, {{"1", "2", "3", ""}}},
      {Dimensions, 3, 2, true, {{"1", "2"}, {"4", "5"}, {"", ""}}},
      {Dimensions, 0, 2, false, start},
      {Dimensions, 2, 0, false, start},
      {InsertRow, 0, 0, true, {{"1", "2", "3"}, {"4", "5", "6"}, {"", "", ""}}},
      {InsertRow, 1, 0, true, {{"", "", ""}, {"1", "2", "3"}, {"4", "5", "6"}}},
      {InsertRow, 2, 0, true, {{"1", "2", "3"}, {"", "", ""}, {"4", "5", "6"}}},
      {InsertRow, 3, 0, false, start},
      {InsertRow, -1, 0, false, start},
      {InsertColumn, 0, 0, true, {{"1", "2", "3", ""}, {"4", "5", "6", ""}}},
      {InsertColumn, 3, 0, true, {{"1", "2", "", "3"}, {"4", "5", "", "6"}}},
      {InsertColumn, 4, 0, false, start},
      {DeleteRow, 1, 0, true, {{"4", "5", "6"}}},
      {DeleteRow, 0, 0, false, start},
      {DeleteRow, 3, 0, false, start},
      {DeleteColumn, 2, 0, true, {{"1", "3"}, {"4", "6"}}},
      {DeleteColumn, 4, 0, false, start},
      {DeleteColumn, 0, 0, false, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Operation) + " " + std::to_string(c.A) + "," + std::to_string(c.B));
    TOrlimoMatrix matrix;
    Read(matrix, "<mat>1<col>2<col>3<row>4<col>5<col>6</mat>");
    bool done = false;
    switch (c.Operation) {
      case Dimensions: done = matrix.SetDimensions(c.A, c.B); break;
      case InsertRow: done = matrix.InsertCellRow(c.A); break;
      case InsertColumn: done = matrix.InsertCellColumn(c.A); break;
      case DeleteRow: done = matrix.DeleteCellRow(c.A); break;
      case DeleteColumn: done = matrix.DeleteCellColumn(c.A); break;
    }
    EXPECT_EQ(done, c.Done);
    EXPECT_EQ(Grid(matrix), c.Cells);
  }
}

TEST_F(OrlimoMatrixTest, SizingFromNothing) {
  TOrlimoMatrix matrix;
  // With no cells there is nothing to insert beside, so both inserts fail until SetDimensions
  // makes a grid.
  EXPECT_FALSE(matrix.InsertCellRow(0));
  EXPECT_FALSE(matrix.InsertCellColumn(0));
  EXPECT_EQ(matrix.CellAt(1, 1), nullptr);
  ASSERT_TRUE(matrix.SetDimensions(2, 2));
  EXPECT_EQ(Written(matrix), "<mat><col><row><col></mat>");

  // The largest matrix the dimension dialog makes survives the way through its line.
  ASSERT_TRUE(matrix.SetDimensions(10, 10));
  matrix.CellAt(10, 10)->AddChar('9', false);
  const auto line = matrix.WriteToFormula();
  ASSERT_TRUE(line);
  // One element each for the opening and closing markers, nine column markers in each of ten rows,
  // nine row markers and the one character: 2 + 90 + 9 + 1 = 102.
  EXPECT_EQ(line->Count(), 2 + 10 * 9 + 9 + 1);
  TOrlimoMatrix back;
  ASSERT_TRUE(back.ReadFromFormula(*line));
  EXPECT_EQ(back.GetDimensions(), std::make_pair(10, 10));
  EXPECT_EQ(back.CellAt(10, 10)->GetText(0), "9");
}

TEST_F(OrlimoMatrixTest, WritesBlocks) {
  TOrlimoMatrix matrix;
  Read(matrix, "<mat>1<col>2<col>3<row>4<col>5<col>6<row>7<col>8<col>9</mat>");
  struct Case {
    int Row, Column, Rows, Columns;
    std::string Line;
  };
  // A block must lie inside the 3 by 3 matrix. From (2,2), 3 columns would end at column 4, and
  // from (3,3), 2 rows would end at row 4, so neither writes; row 0, column 4 and a row count of 0
  // fail likewise.
  const std::vector<Case> cases = {
      {2, 2, -1, -1, "<mat>5<col>6<row>8<col>9</mat>"},
      {1, 3, 3, 1, "<mat>3<row>6<row>9</mat>"},
      {3, 1, 1, -1, "<mat>7<col>8<col>9</mat>"},
      {2, 2, 1, 1, "<mat>5</mat>"},
      {0, 1, 1, 1, "none"},
      {1, 4, 1, 1, "none"},
      {1, 1, 0, 1, "none"},
      {2, 2, 2, 3, "none"},
      {3, 3, 2, -1, "none"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Row) + "," + std::to_string(c.Column));
    EXPECT_EQ(Written(matrix, c.Row, c.Column, c.Rows, c.Columns), c.Line);
  }
}

TEST_F(OrlimoMatrixTest, PadsCellsToTheirColumnsWidths) {
  TOrlimoMatrix matrix;
  Read(matrix, "<mat>10<col><col>x<row>2<col>abc<col></mat>");
  // A column is as wide as its longest cell text: "10" gives 2 and "abc" gives 3, while column 3
  // falls back to the minimum of 1. Columns outside 1 to 3 give -1.
  EXPECT_EQ(matrix.ColumnWidth(1), 2);
  EXPECT_EQ(matrix.ColumnWidth(2), 3);
  EXPECT_EQ(matrix.ColumnWidth(3), 1);
  EXPECT_EQ(matrix.ColumnWidth(0), -1);
  EXPECT_EQ(matrix.ColumnWidth(4), -1);
  // Each cell is padded with trailing blanks to its column's width, and the cells are joined with
  // commas.
  EXPECT_EQ(matrix.RowTexts(), (std::vector<std::string>{"10,   ,x", "2 ,abc, "}));
  // A minimum below 1 is raised to 1; a minimum of 4 then widens all three columns to 4.
  matrix.SetMinColumnWidth(0);
  EXPECT_EQ(matrix.MinColumnWidth(), 1);
  matrix.SetMinColumnWidth(4);
  EXPECT_EQ(matrix.RowTexts(), (std::vector<std::string>{"10  ,    ,x   ", "2   ,abc ,    "}));
}

TEST_F(OrlimoMatrixTest, CellsStartWhereTheLineHasThem) {
  struct Case {
    std::string Line;
    std::vector<int> Offsets;  // of cells (1,1), (1,2), ..., row by row
  };
  // Every marker of the fixture is one column wide.
  const std::vector<Case> cases = {
      {"<mat>12<col>3<row><col>45</mat>", {1, 4, 6, 7}},
      // The short second row lacks its second cell on the line: it would start where the
      // row's first cell ends.
      {"<mat>1<col>2<row>3<row>4<col>5</mat>", {1, 3, 5, 6, 7, 9}},
      {"<mat>1<col><mat>a<col>b</mat><row>3<col>4</mat>", {1, 3, 9, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    TOrlimoMatrix matrix;
    Read(matrix, c.Line);
    // In the first case, the opening marker is at 0, "12" at 1 and 2, a column marker at 3, "3" at
    // 4 and a row marker at 5. The empty cell (2,1) sits at 6, before the column marker there, and
    // "45" at 7. In the third case the nested matrix covers columns 3 to 7, so cell (2,1) begins
    // at 9.
    std::vector<int> offsets;
    for (int r = 1; r <= matrix.RowCount(); ++r)
      for (int col = 1; col <= matrix.ColumnCount(); ++col) offsets.push_back(matrix.CellOffset(r, col));
    EXPECT_EQ(offsets, c.Offsets);
    EXPECT_EQ(matrix.CellOffset(0, 1), -1);
    EXPECT_EQ(matrix.CellOffset(1, matrix.ColumnCount() + 1), -1);
  }
}

TEST_F(OrlimoMatrixTest, ACaretColumnBelongsToACell) {
  TOrlimoMatrix matrix;
  // columns: « 0, 1 1, 2 2, , 3, ; 4, , 5, 4 6, 5 7, » 8
  Read(matrix, "<mat>12<col><row><col>45</mat>");
  const std::vector<std::pair<int, int>> expected = {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {2, 1},
                                                     {2, 2}, {2, 2}, {2, 2}, {2, 2}, {2, 2}};
  for (int offset = 0; offset < static_cast<int>(expected.size()); ++offset) {
    SCOPED_TRACE(offset);
    // Columns 0 to 2 give (1,1). The column marker at 3 gives (1,2) and the row marker at 4 gives
    // (2,1). Column 5 and everything after it, past the closing marker at 8 too, give (2,2).
    EXPECT_EQ(matrix.CellAtOffset(offset), expected[static_cast<size_t>(offset)]);
  }
  EXPECT_EQ(matrix.CellAtOffset(-1), std::nullopt);
  EXPECT_EQ(TOrlimoMatrix().CellAtOffset(0), std::nullopt);
  // Reshaping follows the line the matrix would write.
  ASSERT_TRUE(matrix.InsertCellColumn(1));
  EXPECT_EQ(matrix.CellOffset(2, 3), 8);
  EXPECT_EQ(matrix.CellAtOffset(8), std::make_pair(2, 3));
}

}  // namespace
}  // namespace orlimo
