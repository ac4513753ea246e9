/*
 * Keeps a matrix as rows of formula lists, one formula per cell, and converts between that grid
 * and the single formula line that holds it. ReadFromFormula splits a line at its top-level
 * separators and records in Written how many cells each row had there. WriteToFormula joins a
 * block of cells back together with separators. Every method that adds or removes rows or columns
 * calls Reshaped first, so CellOffset and CellAtOffset then count full rows, as WriteToFormula
 * lays them out. ForEachWrittenCell adds up dictionary marker lengths and cell text lengths to map
 * cells to text columns and back.
 */
#include "matrix/OrlimoMatrix.h"

#include <algorithm>

#include "model/ElementDictionary.h"

namespace orlimo {

namespace {

// ReadFromFormula expects this id as the last element of the line, and WriteToFormula writes it
// last.
constexpr int32_t MatrixCloseId = MakeElementId(ids::Matrix, mkClose);

// Zero for an id the dictionary lacks, so that marker then takes no columns in offsets.
int MarkerLength(int32_t id) {
  const TOrlimoElement* entry = DictionaryEntry(id);
  return entry ? static_cast<int>(entry->Marker.size()) : 0;
}

}  // namespace

std::pair<int, int> TOrlimoMatrix::GetDimensions() const { return {RowCount(), ColumnCount()}; }

std::unique_ptr<TOrlimoFormulaList> TOrlimoMatrix::EmptyRow(int cells) const {
  auto row = std::make_unique<TOrlimoFormulaList>();
  for (int c = 0; c < cells; ++c) row->AddLine();
  return row;
}

// Example: a 2 x 3 matrix set to 3 x 2 first loses its third column, then gains a row of 2 cells.
// Rows added to a matrix without rows start with 0 cells and are filled by the last loop.
bool TOrlimoMatrix::SetDimensions(int rows, int columns) {
  if (rows < 1 || columns < 1) return false;
  Reshaped();
  if (RowCount() > rows) Rows.resize(static_cast<size_t>(rows));
  if (ColumnCount() > columns)
    for (auto& row : Rows)
      while (row->Count() > columns) row->DeleteLine(row->Count() - 1);
  while (RowCount() < rows) Rows.push_back(EmptyRow(ColumnCount()));
  for (auto& row : Rows)
    while (row->Count() < columns) row->AddLine();
  return true;
}

TOrlimoFormula* TOrlimoMatrix::CellAt(int row, int column) const {
  // Only the row is checked here; the column goes to the row's Lines as a 0-based index.
  if (row < 1 || row > RowCount()) return nullptr;
  return Rows[static_cast<size_t>(row - 1)]->Lines(column - 1);
}

void TOrlimoMatrix::Clear() {
  Rows.clear();
  Written.clear();
  MatrixElement = nullptr;
  MinWidth = 1;
}

void TOrlimoMatrix::CopyMatrix(const TOrlimoMatrix& source) {
  // Without this, Clear would empty the source before it is read.
  if (&source == this) return;
  Clear();
  for (const auto& sourceRow : source.Rows) {
    auto row = std::make_unique<TOrlimoFormulaList>();
    for (int c = 0; c < sourceRow->Count(); ++c)
      row->AddLine()->CopyFrom(*static_cast<const TOrlimoFormula*>(sourceRow->Lines(c)), 0, TCopyMode::Copy);
    Rows.push_back(std::move(row));
  }
  // Written is copied so that offsets still match the line the source was read from.
  Written = source.Written;
  MatrixElement = source.MatrixElement;
  MinWidth = source.MinWidth;
}

bool TOrlimoMatrix::InsertCellRow(int index) {
  // A matrix without rows is refused because a new row takes its width from the first row.
  if (Rows.empty() || index < 0 || index > RowCount()) return false;
  Reshaped();
  // Index 1 inserts before the first row, and index 0 appends at the end.
  const auto at = index == 0 ? Rows.end() : Rows.begin() + (index - 1);
  Rows.insert(at, EmptyRow(ColumnCount()));
  return true;
}

bool TOrlimoMatrix::InsertCellColumn(int index) {
  if (Rows.empty() || index < 0 || index > ColumnCount()) return false;
  Reshaped();
  for (auto& row : Rows) row->InsertLine(index == 0 ? row->Count() : index - 1);
  return true;
}

bool TOrlimoMatrix::DeleteCellRow(int index) {
  if (index < 1 || index > RowCount()) return false;
  Reshaped();
  Rows.erase(Rows.begin() + (index - 1));
  return true;
}

bool TOrlimoMatrix::DeleteCellColumn(int index) {
  if (index < 1 || index > ColumnCount()) return false;
  Reshaped();
  for (auto& row : Rows) row->DeleteLine(index - 1);
  return true;
}

bool TOrlimoMatrix::ReadFromFormula(const TOrlimoFormula& formula) {
  const int last = formula.Count() - 1;
  // A line needs at least two elements, the opening marker first and the closing marker last.
  if (last < 1 || formula[0]->Id != ids::Matrix || formula[last]->Id != MatrixCloseId) return false;
  // The closing marker must close the opening one, not a matrix that follows it.
  int depth = 0;
  // Example: two matrices side by side, [a][b], reach depth -1 at the first inner closing marker,
  // so the line is refused.
  for (int i = 1; i < last; ++i) {
    const int32_t id = formula[i]->Id;
    if (id == ids::Matrix) ++depth;
    if (id == MatrixCloseId && --depth < 0) return false;
  }

  // Cleared only after both checks pass, so a refused line leaves the matrix as it was.
  Clear();
  // Row 1 starts with one empty cell, so a line of just the two markers gives a 1 x 1 matrix.
  std::vector<int> written{1};
  Rows.push_back(EmptyRow(1));
  int r = 1, c = 1;
  depth = 0;
  for (int i = 1; i < last; ++i) {
    const TOrlimoElement* e = formula[i];
    // Depth changes before the separator tests, so a nested matrix's markers and separators all go
    // into the current cell.
    if (e->Id == ids::Matrix) ++depth;
    if (e->Id == MatrixCloseId) --depth;
    if (depth == 0 && e->Id == ids::MatrixColumnSep) {
      ++c;
      written.back() = c;
      // A row longer than any row before it widens every row by one column at its end.
      if (c > ColumnCount()) InsertCellColumn(0);
    } else if (depth == 0 && e->Id == ids::MatrixRowSep) {
      ++r;
      c = 1;
      written.push_back(1);
      // A row written shorter than the width keeps its remaining cells empty.
      Rows.push_back(EmptyRow(ColumnCount()));
    } else {
      CellAt(r, c)->AppendCopy(*e);
    }
  }
  // Example: "a , b ; c" gives written {2, 1} against 2 columns, so Written is kept. If every row
  // is full, Written stays empty as Clear left it.
  if (std::any_of(written.begin(), written.end(), [&](int n) { return n != ColumnCount(); }))
    Written = std::move(written);
  MatrixElement = formula[0];
  return true;
}

std::unique_ptr<TOrlimoFormula> TOrlimoMatrix::WriteToFormula(int row, int column, int rowCount,
                                                              int columnCount) const {
  if (row < 1 || row > RowCount() || column < 1 || column > ColumnCount()) return nullptr;
  // Example: from row 2 of a 4-row matrix, a rowCount of -1 becomes 3.
  if (rowCount == -1) rowCount = RowCount() - row + 1;
  if (columnCount == -1) columnCount = ColumnCount() - column + 1;
  if (rowCount < 1 || columnCount < 1 || row + rowCount - 1 > RowCount() ||
      column + columnCount - 1 > ColumnCount())
    return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  // If any AddElement fails, the partly built formula is dropped and nullptr is returned.
  if (!formula->AddElement(ids::Matrix)) return nullptr;
  // Written is ignored here: every row is written with all of its cells.
  for (int r = row; r < row + rowCount; ++r) {
    for (int c = column; c < column + columnCount; ++c) {
      formula->CopyFrom(*static_cast<const TOrlimoFormula*>(CellAt(r, c)), 0, TCopyMode::Copy);
      if (c < column + columnCount - 1 && !formula->AddElement(ids::MatrixColumnSep)) return nullptr;
    }
    if (r < row + rowCount - 1 && !formula->AddElement(ids::MatrixRowSep)) return nullptr;
  }
  if (!formula->AddElement(MatrixCloseId)) return nullptr;
  return formula;
}

int TOrlimoMatrix::ColumnWidth(int column) const {
  if (column < 1 || column > ColumnCount()) return -1;
  // A column of empty cells still gets MinWidth.
  int width = MinWidth;
  for (int r = 1; r <= RowCount(); ++r) width = std::max(width, CellAt(r, column)->TextLength());
  return width;
}

std::vector<std::string> TOrlimoMatrix::RowTexts() const {
  const TOrlimoElement* separator = DictionaryEntry(ids::MatrixColumnSep);
  // Without a dictionary entry, the cells are joined with nothing between them.
  const std::string marker = separator ? separator->Marker.str() : std::string();
  std::vector<int> widths;
  for (int c = 1; c <= ColumnCount(); ++c) widths.push_back(ColumnWidth(c));
  std::vector<std::string> texts;
  for (int r = 1; r <= RowCount(); ++r) {
    std::string text;
    for (int c = 1; c <= ColumnCount(); ++c) {
      if (c > 1) text += marker;
      std::string cell = CellAt(r, c)->GetText(0);
      // Pads with spaces and never shortens. Example: widths 3 and 1 turn cells "ab" and "x" into
      // "ab ", the marker, then "x".
      cell.resize(std::max(cell.size(), static_cast<size_t>(widths[static_cast<size_t>(c - 1)])), ' ');
      text += cell;
    }
    texts.push_back(std::move(text));
  }
  return texts;
}

int TOrlimoMatrix::WrittenCells(int row) const {
  return Written.empty() ? ColumnCount() : Written[static_cast<size_t>(row - 1)];
}

// Visits the cells the line holds, in its order, with the column where each one's zone
// begins (the separator before it, 0 for the first) and where the cell itself begins.
template <typename F>
void TOrlimoMatrix::ForEachWrittenCell(F&& visit) const {
  const int columnSep = MarkerLength(ids::MatrixColumnSep);
  const int rowSep = MarkerLength(ids::MatrixRowSep);
  int offset = MarkerLength(ids::Matrix);
  for (int r = 1; r <= RowCount(); ++r) {
    for (int c = 1; c <= WrittenCells(r); ++c) {
      // The first cell has no separator before it, a row's first cell follows a row separator, and
      // every other cell follows a column separator.
      const int separator = r == 1 && c == 1 ? 0 : c == 1 ? rowSep : columnSep;
      const int zone = r == 1 && c == 1 ? 0 : offset;
      offset += separator;
      // Example, if every marker were one column long: "a" and "bb" in row 1 and "c" in row 2 give
      // (1,1) zone 0 start 1, (1,2) zone 2 start 3, (2,1) zone 5 start 6. A false return stops the
      // walk.
      if (!visit(r, c, zone, offset)) return;
      offset += CellAt(r, c)->TextLength();
    }
  }
}

int TOrlimoMatrix::CellOffset(int row, int column) const {
  if (!CellAt(row, column)) return -1;
  int found = -1;
  ForEachWrittenCell([&](int r, int c, int, int start) {
    // Each visited cell up to column sets found to its own start or, for an earlier cell, to its
    // end. A column the row did not write therefore gets the row's end; in the example above,
    // CellOffset(2, 2) is 7.
    if (r == row && c <= column) found = start + (c < column ? CellAt(r, c)->TextLength() : 0);
    // The walk stops on the first cell of the next row.
    return r <= row;
  });
  return found;
}

std::optional<std::pair<int, int>> TOrlimoMatrix::CellAtOffset(int offset) const {
  if (Rows.empty() || offset < 0) return std::nullopt;
  std::pair<int, int> cell{1, 1};
  ForEachWrittenCell([&](int r, int c, int zone, int) {
    // Keeps the last cell whose zone begins at or before offset. In the example above, offset 2 is
    // the column separator and gives (1, 2); an offset past the end gives the last written cell.
    if (zone > offset) return false;
    cell = {r, c};
    return true;
  });
  return cell;
}

}  // namespace orlimo
