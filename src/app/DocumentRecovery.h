#pragma once
// Recovery of unsaved documents after the program ended without closing them. While a run
// lasts, every document window with unsaved changes keeps a copy in the recovery store a few
// seconds after its last change (TMDIChild); at the next start the copies a dead run left are
// offered in TRecoveryDialog, to reopen or to discard.
#include <QDialog>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/RecoveryStore.h"

class QListWidget;

namespace orlimo {

class TOrlimoMainForm;

// How long a window waits before copying: Quiet after the last change, and never longer than
// Longest after the first change not yet copied, so that steady typing is copied too.
struct TRecoveryDelays {
  std::chrono::milliseconds Quiet{3000};
  std::chrono::milliseconds Longest{15000};
};

// The recovery store of the running program, installed while this object lives.
class TDocumentRecovery {
 public:
  explicit TDocumentRecovery(const std::filesystem::path& root, TRecoveryDelays delays = {});
  ~TDocumentRecovery();
  TDocumentRecovery(const TDocumentRecovery&) = delete;
  TDocumentRecovery& operator=(const TDocumentRecovery&) = delete;

  TRecoveryStore& Store() { return Copies; }
  const TRecoveryDelays& Delays() const { return Wait; }

 private:
  TRecoveryStore Copies;
  TRecoveryDelays Wait;
};

// The installed one; none in tools and in tests that install none.
TDocumentRecovery* DocumentRecovery();

// Where the copies go: "recovery" in the program folder of a portable copy, otherwise in the
// user's state folder ($XDG_STATE_HOME/orlimo/recovery).
std::filesystem::path RecoveryFolder();

// The question after a crash: the documents left, each checked to be reopened.
class TRecoveryDialog : public QDialog {
  Q_OBJECT
 public:
  enum TChoice { Reopen, Discard, Later };

  TRecoveryDialog(const std::vector<TRecoveredDocument>& documents, QWidget* parent = nullptr);

  TChoice Choice() const { return Chosen; }
  // The documents checked, by their place in the list given.
  std::vector<size_t> Checked() const;
  QListWidget* List() const { return Items; }

 private:
  void Choose(TChoice choice);

  QListWidget* Items = nullptr;
  TChoice Chosen = Later;
};

// Offers the copies that an earlier run left, if any, and reopens or discards the documents
// the user checks; the others stay for the next start. Answers how many were reopened.
int OfferRecoveredDocuments(TOrlimoMainForm& frame, TDocumentRecovery& recovery);

}  // namespace orlimo
