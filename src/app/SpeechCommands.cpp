#include "app/FeatureCommands.h"
#include "app/FormSpeech.h"
#include "app/OrlimoMainForm.h"
#include "app/SpeakersMenu.h"
#include "menus/CommandTable.h"
#include "menus/XMLMenuItem.h"
#include "speech/SpeakTTS.h"

namespace orlimo {

namespace {

// A voice item of the speakers menu. The voice chosen is kept as the stored voice too, so
// that it is the voice of the next start, as the speech dialog's OK keeps it.
void SpeakerClick(TOrlimoMainForm& frame, QObject* sender) {
  auto* item = qobject_cast<TXMLMenuItem*>(sender);
  if (!item || !SpeakTTS().IsReady()) return;
  if (!item->isChecked()) item->SetChecked(true);
  const int number = item->Tag();
  if (number == 0) return;
  if (SpeakTTS().SelectVoice(number)) {
    frame.Config().SpeechVoice = number - 1;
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
  table.AddCommand("SpeakerClick", [&frame](QObject* sender) { SpeakerClick(frame, sender); });
  // The menu item's OnLoad: it gets the voices as its submenu, made again whenever the
  // engines are arranged anew.
  table.AddCommand("LoadSpeakers", [&frame](QObject* sender) {
    auto* item = qobject_cast<TXMLMenuItem*>(sender);
    if (!item) return;
    TSpeakersMenu* menu = TSpeakersMenu::Of(*item);
    if (!menu) menu = new TSpeakersMenu(*item, [&frame](QObject* voice) { SpeakerClick(frame, voice); });
    menu->Load();
  });
  // The dialog is made on first use and kept: its voice list is read once.
  table.AddCommand("OptionSpeechSelect", [&frame](QObject*) {
    auto* dialog = frame.findChild<TFormSpeech*>(QString(), Qt::FindDirectChildrenOnly);
    if (!dialog) dialog = new TFormSpeech(frame.Config(), &frame);
    dialog->exec();
  });
}

}  // namespace orlimo
