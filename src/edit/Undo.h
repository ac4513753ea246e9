#pragma once
// Undo and redo by elements: every change a document window makes is recorded with the
// elements it inserted or deleted, so that undoing it puts the same elements back.
//
// TEditHistory makes the document's side of the changes that record themselves (deleting a
// selection, pasting a buffer) and of undo and redo. Each answers the lines it changed and
// where the caret goes; the editing session passes them on to whoever shows the document.
// A TUndoGroup makes every record pushed while it lives one step of undo.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "model/OrlimoFormula.h"
#include "text/TextPos.h"
#include "edit/FormulaBuffers.h"

namespace orlimo {

// The lines an edit changed: the old lines First .. First + OldCount - 1 are now the
// document's lines First .. First + NewCount - 1.
struct TLineChange {
  int First = 0;
  int OldCount = 0;
  int NewCount = 0;

  bool Empty() const { return OldCount == 0 && NewCount == 0; }
  // Takes in a change made after this one (in the lines as this one left them).
  void Add(const TLineChange& later);
};

struct TEditResult {
  bool Done = false;  // false: refused or nothing to do; nothing changed
  TLineChange Lines;
  TTextPos Caret;
  // A record failed half-way: which lines it changed is not known, so all are shown anew.
  bool Resync = false;
};

enum class TUndoKind : uint8_t {
  Inserted = 0,
  Deleted = 1,
  LineSplit = 3,
  LinesJoined = 4,
};

// How an edit is recorded.
enum TUndoMode : int {
  umNone = 0,     // not at all
  umRecord = 1,   // as a record of its own
  umGrouped = 2,  // as a record undone and redone with the record pushed after it
};

// One undo record.
struct TOrlimoUndoBuffer {
  TUndoKind UndoRecordKind = TUndoKind::Inserted;
  int Column = 0;  // where the change happened; negative: the line's end
  int Line = 0;
  TOrlimoBuffer Content;  // the elements inserted or deleted; empty for splits and joins
  bool Grouped = false;   // undone and redone together with the record above it
};

// A stack of at most 32 steps (a step: a record and the grouped records below it). A push
// that makes a 33rd step first drops the oldest step whole, so no step loses part of itself.
class TOrlimoUndoStack {
 public:
  static constexpr int Capacity = 32;

  void Push(std::unique_ptr<TOrlimoUndoBuffer> record);
  std::unique_ptr<TOrlimoUndoBuffer> Pop();  // nullptr when empty
  TOrlimoUndoBuffer* Top() const { return Items.empty() ? nullptr : Items.back().get(); }
  int Count() const { return static_cast<int>(Items.size()); }
  int Steps() const { return Closed + (!Items.empty() && Items.back()->Grouped ? 1 : 0); }
  bool Empty() const { return Items.empty(); }
  void Clear() {
    Items.clear();
    Closed = 0;
  }

 private:
  std::deque<std::unique_ptr<TOrlimoUndoBuffer>> Items;
  int Closed = 0;  // records that end a step (not grouped)
};

class TEditHistory;

// While one lives, records are collected; when the outermost one ends they are pushed as one
// step (each grouped with the next but the last). Nothing recorded: nothing pushed.
class TUndoGroup {
 public:
  explicit TUndoGroup(TEditHistory& history);
  ~TUndoGroup();
  TUndoGroup(const TUndoGroup&) = delete;
  TUndoGroup& operator=(const TUndoGroup&) = delete;

 private:
  TEditHistory& History;
};

class TEditHistory {
 public:
  explicit TEditHistory(TOrlimoFormulaList& document) : Document(document) {}

  TOrlimoUndoStack UndoStack;
  TOrlimoUndoStack RedoStack;
  int UndoNesting = 0;              // above 0 while a record is applied: nothing is recorded
  bool KeepTrailingBlanks = false;  // as the editor showing the document keeps them
  bool Recording = true;            // false: edits leave no records (one-line edits)

  // Records a change (unless a record is being applied) and forgets what could be redone.
  // Splits and joins record no elements.
  void PushUndoRecord(int line, int column, bool grouped, TUndoKind kind,
                      const TOrlimoFormulaList& content = TOrlimoFormulaList());
  // Records the elements of a range of the document.
  void RecordRange(int line, int column, bool grouped, TUndoKind kind, int endColumn, int endLine);
  // Completion, loading and saving leave records that no longer match the elements.
  void Clear();

  // Deletes a range (the document decides whether it may), recorded by mode as deleted
  // elements; the first line loses its trailing blanks unless they are kept.
  TEditResult DeleteRange(const TTextRange& range, TUndoMode mode);

  bool CopySelectionToBuffer(int slot, const TTextRange& selection, bool append) const;
  // Copies, then deletes the selection with a record.
  TEditResult CutSelectionToBuffer(int slot, const TTextRange& selection, bool append);
  // Inserts a buffer at the caret, first deleting `replaced` (the selection, when persistent
  // blocks are off). With adjust, a buffer pasted into a text section is made to fit it
  // (AdjustForText, which changes the buffer). A paste of a block into a block, or into a
  // matrix of anything but one line of mathematics (except on the matrix's opening marker),
  // is refused and changes nothing.
  TEditResult PasteBuffer(TUndoMode mode, int slot, bool adjust, TTextPos caret,
                          std::optional<TTextRange> replaced = {});

  TEditResult ApplyUndoRecord(const TOrlimoUndoBuffer& record, bool redo);
  // One step: the top record and every grouped record below it.
  TEditResult UndoLast();
  TEditResult RedoLast();

 private:
  friend class TUndoGroup;
  void Record(std::unique_ptr<TOrlimoUndoBuffer> record);
  // Copies a range into `removed` and deletes it from the document, trailing blanks left.
  TEditResult Cut(const TTextRange& range, TOrlimoFormulaList& removed);
  // Inserts lines at `at` (padding the line up to it); `at` becomes where they begin.
  TEditResult Insert(const TOrlimoFormulaList& content, TTextPos& at);
  // Takes out what Insert put in at `start`.
  TEditResult Remove(const TOrlimoFormulaList& content, TTextPos start);
  TEditResult Join(int line, int column);
  TEditResult Split(int line, int column, bool trim);
  bool PasteAllowed(const TOrlimoFormulaList& buffer, TTextPos caret) const;
  void Trim(TOrlimoFormula& line) const;

  TOrlimoFormulaList& Document;
  int GroupDepth = 0;
  std::vector<std::unique_ptr<TOrlimoUndoBuffer>> GroupRecords;
};

}  // namespace orlimo
