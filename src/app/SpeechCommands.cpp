#include <QObject>

#include "app/FeatureCommands.h"
#include "app/FormSpeech.h"
#include "app/OrlimoMainForm.h"
#include "app/SpeakersMenu.h"
#include "menus/CommandTable.h"
#include "menus/XMLMenuItem.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

// The voice the user chose in this run, as its engine knows it. A service that lists its
// voices late renumbers them; the stored number then follows the chosen voice before the
// stored voice is selected anew, or a voice chosen in the first seconds would give way to
// whichever voice took its number.
class TChosenVoice : public QObject {
 public:
  explicit TChosenVoice(TOrlimoMainForm& frame) : QObject(&frame), Frame(frame) {
    Arranged = SpeakTTS().WhenArranged([this] {
      const int number = SpeakTTS().CombinedNumber(Engine, Local);
      if (number > 0) Frame.Config().SpeechVoice = number - 1;
    });
  }
  // Stores the voice as the one of the next start.
  void Keep(int number) {
    Frame.Config().SpeechVoice = number - 1;
    Engine = SpeakTTS().Owner(number, Local);
  }

 private:
  TOrlimoMainForm& Frame;
  TInterface_TTS* Engine = nullptr;
  int Local = -1;
  TSpeakTTS::TArrangedToken Arranged;
};

// A voice item of the speakers menu. The voice chosen is kept as the stored voice too, so
// that it is the voice of the next start, as the speech dialog's OK keeps it.
void SpeakerClick(TChosenVoice& chosen, QObject* sender) {
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (!item || !SpeakTTS().IsReady()) return;
  if (!item->isChecked()) item->SetChecked(true);
  const int number = item->Tag();
  if (number == 0) return;
  if (SpeakTTS().SelectVoice(number)) {
    chosen.Keep(number);
    return;
  }
  // Refused: the mark goes back to the voice that speaks.
  for (TXMLMenuItem* above = item->ParentItem(); above; above = above->ParentItem()) {
    if (TSpeakersMenu* menu = TSpeakersMenu::Of(*above)) {
      menu->RefreshChecks();
      break;
    }
  }
}

}  // namespace

void RegisterSpeechCommands(TOrlimoMainForm& frame, TCommandTable& table) {
  auto* chosen = new TChosenVoice(frame);
  table.AddCommand("SpeakerClick", [chosen](QObject* sender) { SpeakerClick(*chosen, sender); });
  // The menu item's OnLoad: it gets the voices as its submenu, made again whenever the
  // engines are arranged anew.
  table.AddCommand("LoadSpeakers", [chosen](QObject* sender) {
    auto* item = qobject_cast<TXMLMenuItem*>(sender);
    if (!item) return;
    TSpeakersMenu* menu = TSpeakersMenu::Of(*item);
    if (!menu) menu = new TSpeakersMenu(*item, [chosen](QObject* voice) { SpeakerClick(*chosen, voice); });
    menu->Load();
  });
  // The dialog is made on first use and kept: its voice list is read once.
  table.AddCommand("OptionSpeechSelect", [&frame, chosen](QObject*) {
    auto* dialog = frame.findChild<TFormSpeech*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new TFormSpeech(frame.Config(), &frame);
    if (dialog->exec() == QDialog::Accepted && dialog->VoiceIndex() >= 0)
      chosen->Keep(dialog->VoiceIndex() + 1);
  });
}

}  // namespace orlimo
