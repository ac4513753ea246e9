#pragma once
// The thirteen formula buffers shared by all document windows: working slots of the editor
// and the user's nine buffers. Copying a document range into a buffer, and making a buffer
// fit a text section before it is pasted there.
#include <array>
#include <string>

#include "model/OrlimoFormula.h"
#include "text/TextPos.h"

namespace orlimo {

// Lines of elements that an edit copies, stores or pastes.
class TOrlimoBuffer : public TOrlimoFormulaList {
 public:
  // The characters as written, text-section markers as blanks, lines joined by CR LF: what
  // the buffer window shows and the clipboard gets as plain text.
  std::string PlainText() const { return GetText(1); }
};

// The slots.
enum : int {
  UndoSlot = 0,        // a range on its way into an undo record; line copies
  ClipboardSlot = 1,   // what is copied to and pasted from the clipboard
  CalculatedSlot = 2,  // the calculator's result before it is pasted
  ReplaceSlot = 3,     // a replacement before it is pasted over the selection
  FirstUserSlot = 4,   // the user's buffers 1 to 9
  LastUserSlot = 12,
  BufferSlots = 13,
};

class TFormulaBuffers {
 public:
  // nullptr outside 0..12.
  TOrlimoBuffer* Slot(int slot) { return slot >= 0 && slot < BufferSlots ? &Items[static_cast<size_t>(slot)] : nullptr; }
  TOrlimoBuffer& operator[](int slot) { return Items.at(static_cast<size_t>(slot)); }

 private:
  std::array<TOrlimoBuffer, BufferSlots> Items;
};

// The buffers of the running program. The main window owns them and installs them at
// start-up; until then (tools, tests) a set of the program's own stands in.
TFormulaBuffers& FormulaBuffers();
void InstallFormulaBuffers(TFormulaBuffers* buffers);

// The user's buffer n (1..9) is slot n + 3. Slots below the first user buffer wrap to the
// last and past the last to the first, as the buffer window pages through them.
constexpr int UserBufferSlot(int number) { return number + FirstUserSlot - 1; }
constexpr int WrapUserSlot(int slot) {
  return slot < FirstUserSlot ? LastUserSlot : slot > LastUserSlot ? FirstUserSlot : slot;
}
// The element index at a column; a column at or past the line's end gives the line's count.
int ElementIndexAt(const TOrlimoFormula& line, int column);

// "Buffer - n" for a user slot: the buffer window's caption.
std::string BufferCaption(int slot);

// Copies of the elements of a range into a buffer. Unless appending, the buffer is emptied
// first; the first line of the range continues the buffer's last line. False for a line
// outside the document or a negative column (the buffer stays as it was).
bool CopyRangeToBuffer(const TOrlimoFormulaList& document, TOrlimoBuffer& buffer, const TTextRange& range, bool append);

// The same for a selection, refused (false, buffer unchanged) when the range would cut a
// matrix or a block of element 363. A text section the copy opens but does not close loses
// its title level in the buffer.
bool CopySelectionToBuffer(const TOrlimoFormulaList& document, TOrlimoBuffer& buffer, const TTextRange& selection,
                           bool append);

// Changes a buffer that is about to be pasted into a text section so that its mathematics
// leaves the section and the text around it stays text: text-section markers are added or
// taken away at its ends, as its text-or-math class requires.
void AdjustForText(TOrlimoBuffer& buffer);

}  // namespace orlimo
