#pragma once
// What assistive technology (Orca, BRLTTY through AT-SPI) sees of an editor control: its text
// as one string with "\n" between lines, the caret and the selection as offsets into it.
// Lines are a screen reader's lines: the visual rows when word wrap is on; paragraphs are the
// document lines. Text typed or deleted through this interface goes the way of the keyboard
// (the control's key handlers), so the control's owner sees every change as it sees keys.
#include <QAccessibleWidget>

#include "editor/EditorText.h"

namespace orlimo {

class TEditorControl;

class TEditorAccessible : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit TEditorAccessible(TEditorControl* editor);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::State state() const override;

  // QAccessibleTextInterface
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  using QAccessibleWidget::text;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  // QAccessibleEditableTextInterface
  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  TEditorControl* Editor() const;
  TTextPos PosOf(int offset) const;
  int OffsetOf(TTextPos pos) const;
  // The unit of the given kind around an offset, as [start, end).
  void Unit(int offset, QAccessible::TextBoundaryType boundaryType, int& start, int& end) const;
};

// Makes QAccessible build a TEditorAccessible for every editor control (once per program).
void InstallEditorAccessibility();

}  // namespace orlimo
