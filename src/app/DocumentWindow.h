#pragma once
// What the frame needs of a document window. The frame puts the window's widget into a
// subwindow of its MDI area, asks the close question itself, and forgets the window when its
// widget is destroyed.
#include <QMargins>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "text/TextPos.h"

class QPrinter;
class QWidget;

namespace orlimo {

class TOrlimoFormulaList;
class TOrlimoMainForm;

class TDocumentWindowBase {
 public:
  virtual ~TDocumentWindowBase() = default;

  // The widget shown in the frame's subwindow; it owns the window.
  virtual QWidget* Widget() = 0;

  // The full path, or the untitled name.
  virtual QString FileName() const = 0;
  virtual void SetFileName(const QString& fileName) = 0;
  virtual bool Modified() const = 0;

  // Reads the file into the document; read errors are silent.
  virtual void LoadDocument(const QString& fileName) = 0;
  // Writes the document and clears Modified (and, when asked, the undo history); false when
  // the file could not be written.
  virtual bool SaveDocument(const QString& fileName, bool clearUndo) = 0;

  virtual const TOrlimoFormulaList& Document() const = 0;
  virtual TTextPos Caret() const = 0;
  virtual void SetCaret(TTextPos pos) = 0;
  virtual std::optional<TTextRange> Selection() const = 0;

  virtual bool Wrap() const = 0;
  virtual void SetWrap(bool wrap) = 0;
  virtual int RightMargin() const = 0;
  virtual bool RightMarginVisible() const = 0;
  virtual void SetMargin(int margin, bool visible) = 0;
  virtual void SetPersistentBlocks(bool persistent) = 0;
  virtual void SetEditorFontSize(int size) = 0;

  // Inserts an element by id (0 with text for a typed character); true when something was
  // inserted.
  virtual bool InsertAtCaret(int32_t id, std::string_view text) = 0;
  // Sets or clears title level 1-4 of the current line.
  virtual void ToggleTitle(int level) = 0;
  // Merges multi-character markers in every line and repaints.
  virtual void CompleteAllLines() = 0;
  // Prints the document on pages with that title and margins in printer pixels.
  virtual void Print(QPrinter& printer, const QString& title, const QMargins& margins) = 0;
};

// Makes a new, empty document window for the frame.
using TDocumentWindowFactory = std::function<TDocumentWindowBase*(TOrlimoMainForm& frame)>;

}  // namespace orlimo
