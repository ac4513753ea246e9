// Drawing the editor control on screen and on paper. Every character sits in a cell of the
// control font's width; runs of characters whose font keeps to that width are drawn whole,
// others one character at a time, centred in their cells.
#include <QPagedPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "editor/EditorControl.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

bool KeepsToCells(const QFontMetrics& metrics, int cellWidth) {
  for (QChar c : {QLatin1Char('M'), QLatin1Char('i'), QLatin1Char('.'), QLatin1Char('W')})
    if (metrics.horizontalAdvance(c) != cellWidth) return false;
  return true;
}

void DrawCells(QPainter& painter, const QString& text, int x, int baseline, int cellWidth, bool fits) {
  if (fits) {
    painter.drawText(x, baseline, text);
    return;
  }
  const QFontMetrics metrics = painter.fontMetrics();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const int advance = metrics.horizontalAdvance(text[i]);
    painter.drawText(x + static_cast<int>(i) * cellWidth + (cellWidth - advance) / 2, baseline, QString(text[i]));
  }
}

}  // namespace

QFont TEditorControl::CellFont(const TCharAttr& attr, bool& fitsCells) {
  for (const TCellFont& cached : CellFonts) {
    if (cached.Index == attr.Font && cached.Style == attr.Style) {
      fitsCells = cached.Fits;
      return cached.Font;
    }
  }
  QFont cell = font();
  if (attr.Font > 0 && attr.Font < static_cast<int>(FontFamilies.size())) cell.setFamily(FontFamilies[attr.Font]);
  cell.setBold(attr.Style & fsBold);
  cell.setItalic(attr.Style & fsItalic);
  cell.setUnderline(attr.Style & fsUnderline);
  cell.setStrikeOut(attr.Style & fsStrikeOut);
  fitsCells = KeepsToCells(QFontMetrics(cell), CellW);
  CellFonts.push_back({attr.Font, attr.Style, cell, fitsCells});
  return cell;
}

void TEditorControl::DrawRow(QPainter& painter, int row, int y, int firstColumn, int columns) {
  const std::string_view text = Lines.RowText(row);
  const int line = Lines.LineOfRow(row);
  const int rowStart = Lines.RowStart(row);
  const TCharAttr plain{palette().color(QPalette::Text), QColor(), 0, 0};
  RowAttrs.assign(text.size(), plain);
  if (OnGetLineAttr) {
    OnGetLineAttr(row, text, RowAttrs);
    RowAttrs.resize(text.size(), plain);
  }

  // The selected columns of this row, in row coordinates; a selected line break shows as
  // one selected cell after the line's end.
  int selFrom = INT_MAX, selTo = INT_MIN;
  if (HasSelection()) {
    const TTextPos start = SelectionStart(), end = SelectionEnd();
    if (line >= start.Line && line <= end.Line) {
      selFrom = (line == start.Line ? start.Column : 0) - rowStart;
      const bool lastRow = rowStart + static_cast<int>(text.size()) == Lines.LineLength(line);
      selTo = (line == end.Line ? end.Column : Lines.LineLength(line) + (lastRow ? 1 : 0)) - rowStart;
    }
  }
  const auto selected = [&](int i) { return i >= selFrom && i < selTo; };

  const int baseline = y + Ascent;
  const int last = firstColumn + columns;
  if (selTo > static_cast<int>(text.size()) && selFrom <= static_cast<int>(text.size()))
    painter.fillRect((static_cast<int>(text.size()) - firstColumn) * CellW, y, CellW, RowH, palette().highlight());
  for (int i = std::max(0, firstColumn); i < std::min(static_cast<int>(text.size()), last);) {
    int j = i + 1;
    while (j < std::min(static_cast<int>(text.size()), last) && RowAttrs[j] == RowAttrs[i] &&
           selected(j) == selected(i))
      ++j;
    const TCharAttr& attr = RowAttrs[i];
    const QRect cells((i - firstColumn) * CellW, y, (j - i) * CellW, RowH);
    if (selected(i))
      painter.fillRect(cells, palette().highlight());
    else if (attr.Background.isValid())
      painter.fillRect(cells, attr.Background);
    bool fits = true;
    painter.setFont(CellFont(attr, fits));
    painter.setPen(selected(i)                 ? palette().color(QPalette::HighlightedText)
                   : attr.Foreground.isValid() ? attr.Foreground
                                               : plain.Foreground);
    DrawCells(painter, ScreenText(text.substr(i, j - i)), cells.x(), baseline, CellW, fits);
    i = j;
  }
}

void TEditorControl::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  painter.fillRect(area, palette().base());
  const int top = TopRow();
  const int left = horizontalScrollBar()->value();
  const int columns = viewport()->width() / CellW + 2;
  const int lastRow = std::min(RowCount() - 1, top + area.bottom() / RowH);
  for (int row = top + area.top() / RowH; row <= lastRow; ++row)
    DrawRow(painter, row, (row - top) * RowH, left, columns);

  if (MarginVisible) {
    const int x = (Margin - left) * CellW;
    painter.setPen(MarginColor);
    painter.drawLine(x, area.top(), x, area.bottom());
  }
  if (hasFocus()) {
    const QRect cell = CellRect(CaretPos);
    const QColor ink = palette().color(QPalette::Text);
    if (OverwriteMode) {
      painter.setPen(QPen(ink, 2));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(cell.adjusted(1, 1, -1, -1));
    } else {
      painter.fillRect(cell.x(), cell.y(), 2, cell.height(), ink);
    }
  }
}

int TEditorControl::Print(QPagedPaintDevice& device, const QString& title, const QMargins& margins) const {
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  // The screen font is sized in pixels; paper wants the same size in points.
  QFont printFont = font();
  if (printFont.pixelSize() > 0) printFont.setPointSizeF(printFont.pixelSize() * 72.0 / logicalDpiY());
  QFont titleFont = printFont;
  titleFont.setBold(true);
  const QFontMetrics metrics(printFont, &device);
  const int cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
  const int rowHeight = std::max(1, metrics.height());
  const bool fits = KeepsToCells(metrics, cellWidth);
  const QRect area = QRect(0, 0, device.width(), device.height()).marginsRemoved(margins);
  const int columns = std::max(1, area.width() / cellWidth);
  const int rowsPerPage = std::max(1, area.height() / rowHeight - 2);  // the title and a gap first

  int pages = 0;
  int rowOnPage = rowsPerPage;
  const auto printRow = [&](std::string_view text) {
    if (rowOnPage == rowsPerPage) {
      if (pages > 0) device.newPage();
      ++pages;
      rowOnPage = 0;
      painter.setFont(titleFont);
      painter.drawText(area.left(), area.top() + metrics.ascent(),
                       QFontMetrics(titleFont, &device).elidedText(title, Qt::ElideRight, area.width()));
      painter.setFont(printFont);
    }
    DrawCells(painter, ScreenText(text), area.left(), area.top() + (rowOnPage + 2) * rowHeight + metrics.ascent(),
              cellWidth, fits);
    ++rowOnPage;
  };
  for (int line = 0; line < LineCount(); ++line) {
    const std::string_view text = Line(line);
    int start = 0;
    for (int next : TEditorText::BreakLine(text, columns)) {
      printRow(text.substr(start, next - start));
      start = next;
    }
    printRow(text.substr(start));
  }
  painter.end();
  return pages;
}

}  // namespace orlimo
