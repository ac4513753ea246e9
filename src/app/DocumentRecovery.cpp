#include "app/DocumentRecovery.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/MDIChild.h"
#include "app/OrlimoMainForm.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "errors/Log.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"

namespace orlimo {

namespace {

TDocumentRecovery* Installed = nullptr;

QString Text(TMsgKey key) { return ScreenText(Messages().Text(key)); }

// Each "%s" of a message in turn gets the next detail.
QString Filled(QString message, const QStringList& details) {
  for (const QString& detail : details) {
    const qsizetype at = message.indexOf(QLatin1String("%s"));
    if (at < 0) break;
    message.replace(at, 2, detail);
  }
  return message;
}

// The first line with something on it, shortened: enough to tell documents apart by ear.
QString FirstWords(const std::string& documentXml) {
  constexpr qsizetype Longest = 60;
  TOrlimoFormulaList lines;
  lines.LoadFromString(documentXml);
  for (int i = 0; i < lines.Count(); ++i) {
    const QString line = ScreenText(lines.Lines(i)->GetText(0)).simplified();
    if (line.isEmpty()) continue;
    return line.size() > Longest ? line.left(Longest) + QStringLiteral("...") : line;
  }
  return {};
}

QString ItemText(const TRecoveredDocument& document) {
  const TRecoveryHeader& header = document.Header;
  const QString original = QString::fromStdString(header.Original);
  const QString name = original.isEmpty()
                           ? QString::fromStdString(header.Title) + " (" + Text(TMsgKey::msg_rec_new) + ")"
                           : QFileInfo(original).fileName();
  const QString time =
      QLocale().toString(QDateTime::fromSecsSinceEpoch(header.SavedAt).toLocalTime(), QLocale::ShortFormat);
  return Filled(Text(TMsgKey::msg_rec_item), {name, time, FirstWords(document.Document)});
}

// A window holding the recovered document: the original's window (opened when it is not),
// or a new untitled one; nullptr when no document window can be made.
TMDIChild* WindowFor(TOrlimoMainForm& frame, const TRecoveryHeader& header) {
  const QString original = QString::fromStdString(header.Original);
  if (original.isEmpty()) {
    if (const auto command = frame.Commands().FindCommand("FileNew")) (*command.Function)(nullptr);
  } else if (!frame.FindDocumentWindow(original)) {
    frame.CreateDocumentWindow(original);
  }
  return dynamic_cast<TMDIChild*>(frame.ActiveDocumentWindow());
}

}  // namespace

// --- The installed store ------------------------------------------------------------------

TDocumentRecovery::TDocumentRecovery(const std::filesystem::path& root, TRecoveryDelays delays)
    : Copies(root), Wait(delays) {
  Installed = this;
}

TDocumentRecovery::~TDocumentRecovery() {
  if (Installed == this) Installed = nullptr;
}

TDocumentRecovery* DocumentRecovery() { return Installed; }

std::filesystem::path RecoveryFolder() { return WritableProgramFile("recovery", TUserFolder::State); }

// --- The dialog ---------------------------------------------------------------------------

TRecoveryDialog::TRecoveryDialog(const std::vector<TRecoveredDocument>& documents, QWidget* parent)
    : QDialog(parent) {
  setObjectName("RecoveryDialog");
  setWindowTitle(Text(TMsgKey::msg_rec_title));
  auto* layout = new QVBoxLayout(this);
  auto* prompt = new QLabel(Text(TMsgKey::msg_rec_prompt), this);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  Items = new QListWidget(this);
  Items->setObjectName("RecoveryList");
  // A screen reader says the prompt with the list, where the focus starts.
  Items->setAccessibleName(Text(TMsgKey::msg_rec_title));
  Items->setAccessibleDescription(prompt->text());
  prompt->setBuddy(Items);
  for (const TRecoveredDocument& document : documents) {
    auto* item = new QListWidgetItem(ItemText(document), Items);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    if (!document.Header.Original.empty()) item->setToolTip(QString::fromStdString(document.Header.Original));
  }
  Items->setCurrentRow(0);
  layout->addWidget(Items);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* reopen = buttons->addButton(Text(TMsgKey::msg_rec_reopen), QDialogButtonBox::AcceptRole);
  reopen->setObjectName("Reopen");
  QPushButton* discard = buttons->addButton(Text(TMsgKey::msg_rec_discard), QDialogButtonBox::DestructiveRole);
  discard->setObjectName("Discard");
  QPushButton* later = buttons->addButton(Text(TMsgKey::msg_rec_later), QDialogButtonBox::RejectRole);
  later->setObjectName("Later");
  // Enter reopens, Escape leaves the decision for the next start: nothing is lost by a key.
  reopen->setDefault(true);
  connect(reopen, &QPushButton::clicked, this, [this] { Choose(Reopen); });
  connect(discard, &QPushButton::clicked, this, [this] { Choose(Discard); });
  connect(later, &QPushButton::clicked, this, [this] { Choose(Later); });
  layout->addWidget(buttons);
  Items->setFocus();
}

std::vector<size_t> TRecoveryDialog::Checked() const {
  std::vector<size_t> checked;
  for (int i = 0; i < Items->count(); ++i)
    if (Items->item(i)->checkState() == Qt::Checked) checked.push_back(static_cast<size_t>(i));
  return checked;
}

void TRecoveryDialog::Choose(TChoice choice) {
  Chosen = choice;
  if (choice == Later)
    reject();
  else
    accept();
}

// --- The offer ----------------------------------------------------------------------------

int OfferRecoveredDocuments(TOrlimoMainForm& frame, TDocumentRecovery& recovery) {
  TRecoveryStore& store = recovery.Store();
  const std::vector<TRecoveredDocument> documents = store.ClaimLeftCopies();
  if (documents.empty()) return 0;
  int reopened = 0;
  while (true) {
    TRecoveryDialog dialog(documents, &frame);
    dialog.exec();
    const std::vector<size_t> checked = dialog.Checked();
    if (dialog.Choice() == TRecoveryDialog::Later || checked.empty()) break;
    if (dialog.Choice() == TRecoveryDialog::Discard) {
      QMessageBox ask(QMessageBox::Question, Text(TMsgKey::msg_rec_title), Text(TMsgKey::msg_rec_ask_discard),
                      QMessageBox::Yes | QMessageBox::No, &frame);
      ask.setObjectName("AskDiscard");
      ask.setDefaultButton(QMessageBox::No);
      if (ask.exec() != QMessageBox::Yes) continue;  // back to the list
      for (const size_t i : checked) store.Discard(documents[i].File);
      break;
    }
    for (const size_t i : checked) {
      const TRecoveredDocument& document = documents[i];
      TMDIChild* window = WindowFor(frame, document.Header);
      if (!window) {
        WriteLog("OfferRecoveredDocuments", "No window for the recovered document " + document.File.string());
        continue;
      }
      window->RestoreRecovered(document.Document, {document.Header.CaretLine, document.Header.CaretColumn});
      ++reopened;
      // The old copy goes only once the window's own copy is on disk.
      store.Flush();
      store.Discard(document.File);
    }
    break;
  }
  // What was not checked is offered again next time.
  store.ReleaseClaims();
  return reopened;
}

}  // namespace orlimo
