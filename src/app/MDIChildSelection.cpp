// The document window's clipboard and selection commands: copy, cut and paste, widening and
// narrowing the selection by structure, titles, duplicating a line, replacing a structure's
// markers by blanks, and the selection services other windows use.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "app/MDIChild.h"
#include "app/WaitCursor.h"
#include "model/DocumentFormat.h"
#include "model/ElementDictionary.h"
#include "model/Expressions.h"
#include "model/Ranges.h"
#include "text/Cp1252.h"

namespace orlimo {

namespace {

// The program's own clipboard format: the clipboard XML of the document format.
constexpr const char* ClipboardFormat = "application/x-orlimo";

bool IsSeparator(const TOrlimoElement* e) { return e->MarkerKind == mkSep || e->MarkerKind == mkSep2; }

bool IsBlockMarker(const TOrlimoElement* e) { return e && (e->Id == ids::Block || e->Id == ids::BlockClose); }

int Width(const TOrlimoElement* e) { return e ? static_cast<int>(e->Marker.size()) : 0; }

// The first column after element index.
int EndOf(const TOrlimoFormula& line, int index) { return line.PosOfIndex(index) + Width(line[index]); }

// Just after a block's closing marker.
TTextPos BlockEnd(const TOrlimoFormulaList& document, const TBlockRange& block) {
  const TOrlimoFormula& line = *document.Lines(block.EndLine);
  return {block.EndLine, EndOf(line, line.IndexAtPos(block.EndColumn))};
}

}  // namespace

// --- Clipboard --------------------------------------------------------------------------

void TMDIChild::CopyToClipboard(bool cut) {
  TOrlimoBuffer& buffer = FormulaBuffers()[ClipboardSlot];
  buffer.Clear();
  const bool copied = cut ? CutSelectionToBuffer(ClipboardSlot, false) : CopySelectionToBuffer(ClipboardSlot, false);
  if (!copied || buffer.Empty()) return;
  auto* data = new QMimeData;
  data->setData(ClipboardFormat, QByteArray::fromStdString(buffer.SaveToString()));
  data->setText(QString::fromStdString(text::AnsiToUtf8(buffer.PlainText())));
  QGuiApplication::clipboard()->setMimeData(data);
}

void TMDIChild::PasteFromClipboard(int lineLength) {
  const TWaitCursor wait;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return;
  std::string xml;
  if (data->hasFormat(ClipboardFormat)) {
    const QByteArray bytes = data->data(ClipboardFormat);
    xml.assign(bytes.constData(), static_cast<size_t>(bytes.size()));
    xml.resize(std::min(xml.size(), xml.find('\0')));  // up to a terminating zero
  } else if (data->hasText() && !data->text().isEmpty()) {
    xml = PlainTextToClipboardXml(text::Utf8ToAnsi(data->text().toStdString()), lineLength,
                                  OrlimoEdit->LineLengthLimit());
  }
  if (xml.empty()) return;
  TOrlimoBuffer& buffer = FormulaBuffers()[ClipboardSlot];
  buffer.Clear();
  buffer.LoadFromString(xml);
  PasteBuffer(umRecord, ClipboardSlot, true);
}

// --- Selection --------------------------------------------------------------------------

std::optional<TTextRange> TMDIChild::SelectionBounds() const {
  if (!OrlimoEdit->HasSelection()) return std::nullopt;
  const TTextPos start = OrlimoEdit->SelectionStart();
  const TTextPos end = OrlimoEdit->SelectionEnd();
  return TTextRange{{start.Line, start.Column}, {end.Line, end.Column}};
}

void TMDIChild::DropSelection() { OrlimoEdit->DropSelection(); }

void TMDIChild::SelectElements(int line, int first, bool caretAtStart, int count) {
  const TOrlimoFormula* f = Doc.Lines(line);
  if (!f || count <= 0 || first < 0 || first + count > f->Count()) return;
  const TTextPos start{line, f->PosOfIndex(first)};
  const TTextPos end{line, EndOf(*f, first + count - 1)};
  OrlimoEdit->BeginUpdate();
  if (caretAtStart)
    OrlimoEdit->Select(end, start);
  else
    OrlimoEdit->Select(start, end);
  OrlimoEdit->EndUpdate();
}

void TMDIChild::CollapseSelection(bool atStart) {
  if (!OrlimoEdit->HasSelection()) return;
  const TTextPos to = atStart ? OrlimoEdit->SelectionStart() : OrlimoEdit->SelectionEnd();
  OrlimoEdit->DropSelection();
  OrlimoEdit->SetCaret(to);
}

std::unique_ptr<TOrlimoFormula> TMDIChild::SelectedFormula() const {
  const std::optional<TTextRange> selection = SelectionBounds();
  if (!selection || selection->Start.Line != selection->End.Line) return nullptr;
  const TOrlimoFormula& line = *Doc.Lines(selection->Start.Line);
  const int first = line.IndexAtPos(selection->Start.Column);
  const int last = line.IndexAtPos(selection->End.Column - 1);
  if (first < 0 || last < first || last >= line.Count()) return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  formula->CopyFrom(line, first, TCopyMode::Copy, last - first + 1);
  return formula;
}

std::unique_ptr<TOrlimoFormula> TMDIChild::SelectionAsFormula() const {
  const std::optional<TTextRange> selection = SelectionBounds();
  if (!selection) return nullptr;
  TOrlimoBuffer lines;
  if (!CopyRangeToBuffer(Doc, lines,
                         {{selection->Start.Line, selection->Start.Column}, {selection->End.Line, selection->End.Column}},
                         false))
    return nullptr;
  auto formula = std::make_unique<TOrlimoFormula>();
  for (int i = 0; i < lines.Count(); ++i) formula->CopyFrom(*lines.Lines(i), 0, TCopyMode::Move);
  return formula;
}

// The selection (or the caret's element) grows to the structure around it, or to the whole
// expression at the outermost level; then to a block of element 363 around the caret.
void TMDIChild::WidenSelection() {
  TOrlimoEdit& editor = *OrlimoEdit;
  const TTextPos caret = editor.Caret();
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return;
  const TTextPos oldStart = editor.SelectionStart();
  const TTextPos oldEnd = editor.SelectionEnd();
  const bool selected = editor.HasSelection();
  const TTextPos last = selected ? TTextPos{oldEnd.Line, oldEnd.Column - 1} : caret;
  if (oldStart.Line != caret.Line || last.Line != caret.Line) return;
  int s = line->IndexAtPos(oldStart.Column);
  int e = line->IndexAtPos(last.Column);
  // A caret standing just after the selection belongs to its last element.
  const int c = line->IndexAtPos(selected && caret == oldEnd ? last.Column : caret.Column);
  const auto exists = [line](int i) { return i >= 0 && i < line->Count(); };
  if (!exists(s) || !exists(e) || !exists(c)) return;
  const TOrlimoElement* caretElement = (*line)[c];
  const bool inBlock = caretElement->Id == ids::ExpressionEnd || IsBlockMarker(caretElement);
  if (!inBlock && (c < s || c > e)) return;

  TTextPos newStart = oldStart, newEnd = oldEnd;
  bool changed = false;
  // The expression that holds the start, when the end lies in it too; else the whole line.
  TExpressionSplit split = SplitIntoExpressions(*line, s);
  TOrlimoFormula* work = line;
  int offset = 0;
  if (split.Index >= 0 && split.Expressions) {
    TOrlimoFormula* expression = split.Expressions->Lines(split.Expression);
    const int start = split.Starts[static_cast<size_t>(split.Expression)];
    if (expression && e - start < expression->Count()) {
      work = expression;
      offset = start;
    }
  }
  if (work->ComputeLevels()) {
    int ws = s - offset, we = e - offset;
    int level = (*work)[ws]->NestingLevel;
    if ((*work)[ws]->MarkerKind == mkClose || IsSeparator((*work)[ws])) level = std::max(0, level - 1);
    const auto stops = [&](int i) { return (*work)[i]->NestingLevel > level && !IsSeparator((*work)[i]); };
    do {
      if (ws == 0) break;
      --ws;
    } while (!stops(ws));
    while (!stops(we) && we < work->Count() - 1) ++we;
    newStart = {caret.Line, line->PosOfIndex(ws + offset)};
    newEnd = {caret.Line, EndOf(*line, we + offset)};
    changed = !selected || newStart != oldStart || newEnd != oldEnd;
  }
  if (!changed || IsBlockMarker(caretElement)) {
    const TBlockRange block = FindBlockAround(Doc, caret.Line, caret.Column);
    if (!block.Found) return;
    newStart = {block.StartLine, block.StartColumn};
    newEnd = BlockEnd(Doc, block);
  }
  // The caret at the start, inside the selection, so that the next widening goes on from it.
  editor.Select(newEnd, newStart);
}

void TMDIChild::NarrowSelection() {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (!editor.HasSelection()) return;
  const TTextPos caret = editor.Caret();
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return;
  const TTextPos start = editor.SelectionStart();
  const TTextPos end = editor.SelectionEnd();
  const TTextPos last{end.Line, end.Column - 1};
  const int c = line->IndexAtPos(caret == end ? last.Column : caret.Column);
  const TOrlimoElement* caretElement = line->GetElement(c);
  if (IsBlockMarker(caretElement)) {
    editor.DropSelection();
    return;
  }
  const TBlockRange block = FindBlockAround(Doc, caret.Line, caret.Column);
  if (block.Found && start == TTextPos{block.StartLine, block.StartColumn} && end == BlockEnd(Doc, block)) {
    // From the whole block to the expression of the caret's line that holds the caret.
    const TExpressionSplit split = SplitIntoExpressions(*line, CaretIndex(*line, caret.Column));
    const TOrlimoFormula* expression = split.Expressions ? split.Expressions->Lines(split.Expression) : nullptr;
    if (split.Index >= 0 && expression)
      SelectElements(caret.Line, split.Starts[static_cast<size_t>(split.Expression)], true, expression->Count());
    return;
  }
  if (start.Line != caret.Line || last.Line != caret.Line || !caretElement) return;
  const int s = line->IndexAtPos(start.Column);
  const int e = line->IndexAtPos(last.Column);
  if (s < 0 || e < 0 || e >= line->Count() || c < s || c > e || !line->ComputeLevels()) return;
  const int levelOf = caretElement->NestingLevel - (caretElement->IsStructureMarker() ? 1 : 0);
  const int outer = std::max((*line)[s]->NestingLevel, (*line)[e]->NestingLevel);
  if (levelOf >= outer) return;
  int newStart = s, newEnd = e;
  const bool nextLevelOut = levelOf + 1 == outer;
  if (levelOf < (*line)[s]->NestingLevel)
    newStart = nextLevelOut && caretElement->MarkerKind == mkOpen ? c : line->FindLevel(c, outer, true);
  if (levelOf < (*line)[e]->NestingLevel)
    newEnd = nextLevelOut && caretElement->MarkerKind == mkClose ? c : line->FindLevel(c, outer, false);
  editor.Select({caret.Line, EndOf(*line, newEnd)}, {caret.Line, line->PosOfIndex(newStart)});
}

void TMDIChild::ReplaceSelection(const TOrlimoFormula& formula, bool caretAtStart) {
  TOrlimoEdit& editor = *OrlimoEdit;
  editor.BeginUpdate();
  const TTextPos caret = editor.Caret();
  TOrlimoBuffer& buffer = FormulaBuffers()[ReplaceSlot];
  buffer.Clear();
  buffer.LoadFromString(FormulaPasteXml(Doc, caret.Line, caret.Column, formula));
  PasteBuffer(umRecord, ReplaceSlot, true);
  if (caretAtStart) {
    const TTextPos at = editor.Caret();
    editor.SetCaret({at.Line, std::max(0, at.Column - static_cast<int>(formula.GetText(0).size()))});
  }
  editor.DropSelection();
  editor.EndUpdate();
}

// --- Titles, lines and markers ----------------------------------------------------------

void TMDIChild::ToggleTitle(int level) {
  if (level < 1 || level > 4) return;
  TTextPos caret = OrlimoEdit->Caret();
  const TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line || MatrixAtPos(Doc, caret.Line, caret.Column).Found) return;
  int index = CaretIndex(*line, caret.Column);
  if (!InTextSection() && !IsTextOpen(line->GetElement(index))) {
    if (!InsertAtCaret(TextOpenId(), {})) return;
    // The caret stands just after the new section's opening marker.
    caret = OrlimoEdit->Caret();
    index = line->IndexAtPos(caret.Column - 1);
  }
  const int current = Doc.GetTitleLevel(caret.Line, index).value_or(0);
  Doc.SetTitleLevel(caret.Line, index, current == level ? 0 : level);
  MarkModified();
  TitleCache.Row = -1;
  UpdateStatusBar();
  OrlimoEdit->viewport()->update();
}

// Removes the line's blanks of mathematics. Blanks of text are words' gaps and stay.
void TMDIChild::RefreshLine(int line) {
  TOrlimoFormula* f = Doc.Lines(line);
  if (!f) return;
  for (int i = f->Count() - 1; i >= 0; --i)
    if ((*f)[i]->Id == SpaceId) f->DeleteElement(i);
  OrlimoEdit->SetLineText(line, f->GetText(0));
}

void TMDIChild::DuplicateLine() {
  TOrlimoEdit& editor = *OrlimoEdit;
  const int line = editor.Caret().Line;
  editor.DropSelection();
  if (line == Doc.Count() - 1) {
    editor.SetCaret({line, Doc.Lines(line)->TextLength()});
    InsertAtCaret(0, "\r");
  }
  TOrlimoBuffer& copy = FormulaBuffers()[UndoSlot];
  CopyRangeToBuffer(Doc, copy, {{line, 0}, {line + 1, 0}}, false);
  editor.DropSelection();
  editor.SetCaret({line + 1, 0});
  // One undo step takes both copies away.
  PasteBuffer(umGrouped, UndoSlot, true);
  RefreshLine(editor.Caret().Line - 1);
  PasteBuffer(umRecord, UndoSlot, true);
  RefreshLine(editor.Caret().Line - 1);
  const TTextPos caret = editor.Caret();
  editor.SetCaret({caret.Line - 1, 0});
}

// Each marker of the structure at the caret becomes one blank; the contents stay.
void TMDIChild::DeleteStructureMarkers() {
  TOrlimoEdit& editor = *OrlimoEdit;
  if (!editor.PersistentBlocks() && editor.HasSelection()) {
    QApplication::beep();
    return;
  }
  const TTextPos caret = editor.Caret();
  TOrlimoFormula* line = Doc.Lines(caret.Line);
  const int index = line ? line->IndexAtPos(caret.Column) : -1;
  const TOrlimoElement* e = line ? line->GetElement(index) : nullptr;
  if (!e) return;
  if (e->IsTextMarker() && !IsTextSectionMarker(line->GetElement(index + 1))) {
    QApplication::beep();
    return;
  }
  if (e->StructureType == 0) return;
  std::vector<int> markers{index};
  for (const bool backward : {false, true})
    for (int i = index, n = 0; n < 3 && (i = line->FindPartner(i, backward)) >= 0; ++n) markers.push_back(i);

  editor.BeginUpdate();
  for (size_t k = 0; k < markers.size(); ++k) {
    // One element for one: the indices of the others stay where they were.
    const int i = markers[k];
    const int column = line->PosOfIndex(i);
    const int width = Width((*line)[i]);
    editor.SetCaret({caret.Line, column});
    Edits.RecordRange(caret.Line, column, true, TUndoKind::Deleted, column + width, caret.Line);
    line->DeleteElement(i);
    editor.DeleteChars(width);
    line->InsertChar(i, ' ', false);
    Edits.RecordRange(caret.Line, column, k + 1 < markers.size(), TUndoKind::Inserted, column + 1, caret.Line);
    editor.InsertAtCaret(" ");
  }
  KeepInStep({caret.Line, 1, 1}, editor.LineCount());
  editor.SetCaret(caret);
  editor.EndUpdate();
  MarkModified();
}

std::unique_ptr<TOrlimoFormulaList> TMDIChild::ExportBlock(bool trim) const {
  if (Doc.Empty() || (Doc.Count() == 1 && Doc.Lines(0)->Empty())) return nullptr;
  const TTextPos caret = OrlimoEdit->Caret();
  const TOrlimoFormula* line = Doc.Lines(caret.Line);
  if (!line) return nullptr;
  const int index = CaretIndex(*line, caret.Column);
  std::unique_ptr<TOrlimoFormulaList> block;
  if (const TOrlimoElement* e = line->GetElement(index); e && e->Id == ids::Block) {
    block = CopyBlock(Doc, caret.Line, index);
  } else {
    const TExpressionSplit split = SplitIntoExpressions(*line, index);
    if (!split.Expressions || !split.Expressions->Lines(split.Expression)) return nullptr;
    block = std::make_unique<TOrlimoFormulaList>();
    block->AddLine()->CopyFrom(*split.Expressions->Lines(split.Expression), 0, TCopyMode::Copy);
  }
  if (!block || block->Empty()) return nullptr;
  TOrlimoFormula& first = *block->Lines(0);
  TOrlimoFormula& last = *block->Lines(block->Count() - 1);
  const auto lastIs = [&last](int32_t id) { return !last.Empty() && last[last.Count() - 1]->Id == id; };
  if (trim) {
    if (lastIs(ids::ExpressionEnd)) last.DeleteElement(last.Count() - 1);
    if (!first.Empty() && first[0]->Id == ids::Block) first.DeleteElement(0);
    if (lastIs(ids::BlockClose)) last.DeleteElement(last.Count() - 1);
  }
  if (!last.Empty() && IsTextOpen(last[last.Count() - 1])) return nullptr;
  return block;
}

}  // namespace orlimo
