#pragma once
// The frame of every public operation of TEditSession (private to the session's sources).
#include "edit/EditSession.h"

namespace orlimo {

// One public operation: the outermost one starts a new change and answers it; nested ones
// (an insertion that first deletes the selection) add to it.
class TEditSession::TOperation {
 public:
  explicit TOperation(TEditSession& session) : Session(session) {
    if (Session.Depth++ == 0) Session.Change = {};
  }
  ~TOperation() { --Session.Depth; }
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

  TEditChange Result(bool done) {
    TEditChange& change = Session.Change;
    change.Done = done;
    change.Caret = Session.CaretPos;
    change.Anchor = Session.AnchorPos;
    change.Active = Session.ActivePos;
    if (change.TextChanged()) Session.Widenings.clear();
    return change;
  }

 private:
  TEditSession& Session;
};

}  // namespace orlimo
