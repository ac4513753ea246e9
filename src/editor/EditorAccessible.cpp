#include "editor/EditorAccessible.h"

#include <QTextBoundaryFinder>
#include <algorithm>

#include "editor/EditorControl.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

constexpr int vkDelete = 0x2E;

QAccessibleInterface* EditorFactory(const QString&, QObject* object) {
  auto* editor = qobject_cast<TEditorControl*>(object);
  return editor ? new TEditorAccessible(editor) : nullptr;
}

}  // namespace

void InstallEditorAccessibility() {
  static const bool installed = (QAccessible::installFactory(EditorFactory), true);
  (void)installed;
}

TEditorAccessible::TEditorAccessible(TEditorControl* editor) : QAccessibleWidget(editor, QAccessible::EditableText) {}

TEditorControl* TEditorAccessible::Editor() const { return static_cast<TEditorControl*>(widget()); }

TTextPos TEditorAccessible::PosOf(int offset) const { return Editor()->Content().PosOfOffset(offset, 1); }

int TEditorAccessible::OffsetOf(TTextPos pos) const { return static_cast<int>(Editor()->Content().Offset(pos, 1)); }

void* TEditorAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TEditorAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.editable = !Editor()->ReadOnly();
  state.readOnly = Editor()->ReadOnly();
  state.multiLine = true;
  state.selectableText = true;
  state.focusable = true;
  return state;
}

void TEditorAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  if (selectionIndex != 0 || !Editor()->HasSelection()) return;
  *startOffset = OffsetOf(Editor()->SelectionStart());
  *endOffset = OffsetOf(Editor()->SelectionEnd());
}

int TEditorAccessible::selectionCount() const { return Editor()->HasSelection() ? 1 : 0; }

void TEditorAccessible::addSelection(int startOffset, int endOffset) { setSelection(0, startOffset, endOffset); }

void TEditorAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) Editor()->DropSelection();
}

void TEditorAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) Editor()->Select(PosOf(startOffset), PosOf(endOffset));
}

int TEditorAccessible::cursorPosition() const { return OffsetOf(Editor()->Caret()); }

void TEditorAccessible::setCursorPosition(int position) { Editor()->SetCaret(PosOf(position)); }

QString TEditorAccessible::text(int startOffset, int endOffset) const {
  if (endOffset < 0) endOffset = characterCount();  // -1: to the end
  if (endOffset <= startOffset) return {};
  return ScreenText(Editor()->Content().Range(PosOf(startOffset), PosOf(endOffset)));
}

int TEditorAccessible::characterCount() const { return static_cast<int>(Editor()->Content().CharacterCount(1)); }

void TEditorAccessible::Unit(int offset, QAccessible::TextBoundaryType boundaryType, int& start, int& end) const {
  const TEditorText& content = Editor()->Content();
  const int count = characterCount();
  const TTextPos pos = PosOf(offset);
  const int lineStart = OffsetOf({pos.Line, 0});
  const int lineEnd = pos.Line + 1 < content.LineCount() ? OffsetOf({pos.Line + 1, 0}) : count;
  switch (boundaryType) {
    case QAccessible::CharBoundary:
      start = offset;
      end = std::min(offset + 1, count);
      return;
    case QAccessible::LineBoundary: {
      const TVisualPos v = content.VisualOf(pos);
      start = lineStart + content.RowStart(v.Row);
      end = content.LineOfRow(v.Row + 1) == pos.Line && v.Row + 1 < content.RowCount()
                ? lineStart + content.RowStart(v.Row + 1)
                : lineEnd;
      return;
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
      // Words and sentences are looked for inside the line only, never in the whole text.
      const QString line = ScreenText(content.Line(pos.Line));
      if (pos.Column >= line.size()) {
        start = offset;
        end = lineEnd;
        return;
      }
      QTextBoundaryFinder finder(
          boundaryType == QAccessible::WordBoundary ? QTextBoundaryFinder::Word : QTextBoundaryFinder::Sentence, line);
      finder.setPosition(pos.Column);
      if (!finder.isAtBoundary()) finder.toPreviousBoundary();
      start = lineStart + static_cast<int>(std::max<qsizetype>(0, finder.position()));
      const qsizetype next = finder.toNextBoundary();
      end = lineStart + static_cast<int>(next < 0 ? line.size() : next);
      return;
    }
    case QAccessible::ParagraphBoundary:
      start = lineStart;
      end = lineEnd;
      return;
    case QAccessible::NoBoundary:
      start = 0;
      end = count;
      return;
  }
}

QString TEditorAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const {
  if (offset == -2) offset = cursorPosition();
  offset = std::clamp(offset, 0, characterCount());
  Unit(offset, boundaryType, *startOffset, *endOffset);
  return text(*startOffset, *endOffset);
}

QString TEditorAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                            int* endOffset) const {
  if (offset == -2) offset = cursorPosition();
  int start = 0, end = 0;
  Unit(std::clamp(offset, 0, characterCount()), boundaryType, start, end);
  if (start <= 0) {
    *startOffset = *endOffset = 0;
    return {};
  }
  Unit(start - 1, boundaryType, *startOffset, *endOffset);
  return text(*startOffset, *endOffset);
}

QString TEditorAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                           int* endOffset) const {
  if (offset == -2) offset = cursorPosition();
  const int count = characterCount();
  int start = 0, end = 0;
  Unit(std::clamp(offset, 0, count), boundaryType, start, end);
  if (end >= count) {
    *startOffset = *endOffset = count;
    return {};
  }
  Unit(end, boundaryType, *startOffset, *endOffset);
  return text(*startOffset, *endOffset);
}

QRect TEditorAccessible::characterRect(int offset) const {
  const QRect cell = Editor()->CellRect(PosOf(offset));
  return {Editor()->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
}

int TEditorAccessible::offsetAtPoint(const QPoint& point) const {
  const QPoint local = Editor()->viewport()->mapFromGlobal(point);
  if (!Editor()->viewport()->rect().contains(local)) return -1;
  return OffsetOf(Editor()->PosAtPoint(local));
}

void TEditorAccessible::scrollToSubstring(int startIndex, int endIndex) {
  Editor()->EnsureVisible(PosOf(endIndex));
  Editor()->EnsureVisible(PosOf(startIndex));
}

QString TEditorAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = offset;
  *endOffset = std::min(offset + 1, characterCount());
  return {};
}

void TEditorAccessible::deleteText(int startOffset, int endOffset) {
  if (endOffset <= startOffset) return;  // Delete would take the character at the caret
  TEditorControl* editor = Editor();
  editor->Select(PosOf(startOffset), PosOf(endOffset));
  // The keys a user deletes a block with: with persistent blocks Delete alone removes the
  // character after the caret, and Alt+Delete the block.
  const Qt::KeyboardModifiers modifiers = editor->PersistentBlocks() ? Qt::AltModifier : Qt::NoModifier;
  if (!editor->PressKey(vkDelete, modifiers)) editor->ExecuteCommand(ecDeleteSelection);
}

void TEditorAccessible::insertText(int offset, const QString& text) {
  Editor()->DropSelection();
  Editor()->SetCaret(PosOf(offset));
  QString typed = text;
  typed.replace(QLatin1String("\r\n"), QLatin1String("\r")).replace(QLatin1Char('\n'), QLatin1Char('\r'));
  Editor()->TypeChars(typed);
}

void TEditorAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  deleteText(startOffset, endOffset);
  insertText(startOffset, text);
}

}  // namespace orlimo
