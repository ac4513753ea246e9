// The document window's recovery copy: written a few seconds after a change while the
// document has unsaved changes, removed when it is saved or the window closes.
#include <QDateTime>
#include <QFileInfo>
#include <QTimer>
#include <algorithm>

#include "app/DocumentRecovery.h"
#include "app/MDIChild.h"

namespace orlimo {

void TMDIChild::RestoreRecovered(const std::string& documentXml, TTextPos caret) {
  TOrlimoFormulaList lines;
  lines.LoadFromString(documentXml);
  Session.Assign(lines);
  // Unsaved until the user saves it: closing asks, and Save writes the original file.
  Session.SetModified(true);
  ShowDocumentAnew();
  SetCaret(caret);
  TitleCache.Row = -1;
  UpdateStatusBar();
  UpdateRecoveryCopy();
}

// Serialising is quick and happens here; the writing is the store's thread's.
void TMDIChild::UpdateRecoveryCopy() {
  if (RecoveryTimer) RecoveryTimer->stop();
  TDocumentRecovery* recovery = DocumentRecovery();
  if (!recovery || !recovery->Store().Usable()) return;
  if (!Session.Modified()) {
    DropRecoveryCopy();
    return;
  }
  TRecoveryHeader header;
  // Untitled windows carry a name that is no file; saved ones carry the full path.
  if (QFileInfo(Name).isAbsolute()) header.Original = Name.toStdString();
  header.Title = (windowTitle().isEmpty() ? Name : windowTitle()).toStdString();
  header.SavedAt = QDateTime::currentSecsSinceEpoch();
  const TTextPos caret = Caret();
  header.CaretLine = caret.Line;
  header.CaretColumn = caret.Column;
  // An untitled document emptied again holds nothing worth offering.
  if (header.Original.empty() && Doc.Count() == 1 && Doc.Lines(0)->Count() == 0) {
    DropRecoveryCopy();
    return;
  }
  const std::string document = Doc.SaveToString();
  if (RecoverySlot == 0) RecoverySlot = recovery->Store().NewSlot();
  recovery->Store().Write(RecoverySlot, FormatRecoveryCopy(header, document));
  HasRecoveryCopy = true;
}

void TMDIChild::NoteChangeForRecovery() {
  TDocumentRecovery* recovery = DocumentRecovery();
  if (!recovery || !recovery->Store().Usable()) return;
  if (!RecoveryTimer) {
    RecoveryTimer = new QTimer(this);
    RecoveryTimer->setSingleShot(true);
    connect(RecoveryTimer, &QTimer::timeout, this, &TMDIChild::UpdateRecoveryCopy);
  }
  // Restarted by every change, but steady typing is copied too: no later than Longest after
  // the first change not yet copied.
  const TRecoveryDelays& delays = recovery->Delays();
  if (!RecoveryTimer->isActive()) {
    RecoveryPending.start();
    RecoveryTimer->start(delays.Quiet);
    return;
  }
  const qint64 left = delays.Longest.count() - RecoveryPending.elapsed();
  RecoveryTimer->start(static_cast<int>(std::clamp<qint64>(left, 0, delays.Quiet.count())));
}

void TMDIChild::DropRecoveryCopy() {
  if (RecoveryTimer) RecoveryTimer->stop();
  if (!HasRecoveryCopy) return;
  HasRecoveryCopy = false;
  if (TDocumentRecovery* recovery = DocumentRecovery()) recovery->Store().Remove(RecoverySlot);
}

}  // namespace orlimo
