#pragma once
// The voices of the speech front end under a menu item ("Speakers"): a hidden "NullSpeaker"
// (tag 0, checked while no listed voice is current) and one radio item per voice, named
// "Speaker" + its combined number, tagged with it and captioned "name [language]". The system
// service lists thousands of voices, so they are grouped in a submenu per language, and a
// language's items are made when its submenu first opens. The menu is made again, as closed
// submenus, whenever the engines are arranged anew.
#include <QObject>
#include <QPointer>
#include <vector>

#include "menus/CommandTable.h"
#include "speech/SpeakTTS.h"

class QActionGroup;

namespace orlimo {

class TXMLMenuItem;

class TSpeakersMenu : public QObject {
  Q_OBJECT
 public:
  // Lives as a child of the item; every voice item runs `speakerClick`.
  TSpeakersMenu(TXMLMenuItem& item, TCommandTable::TCommand speakerClick);

  // The speakers menu of an item, when it has one.
  static TSpeakersMenu* Of(const TXMLMenuItem& item);

  // Makes the menu from the voices as they are listed now; without a ready engine the item
  // is left empty and disabled.
  void Load();
  // Check marks after the current voice: its item, or NullSpeaker when it has none (yet);
  // a language's submenu is checked when the current voice is one of its own.
  void RefreshChecks();
  // Makes the voice items of every language now (menus of a few voices, and tests).
  void LoadAll();

 private:
  struct TLanguage {
    QPointer<TXMLMenuItem> Item;
    std::vector<int> Numbers;
    bool Loaded = false;
  };

  void Clear();
  void LoadLanguage(TLanguage& language);
  TXMLMenuItem* NewVoiceItem(QWidget* container, int number);

  TXMLMenuItem& Owner;
  TCommandTable::TCommand SpeakerClick;
  QActionGroup* Group = nullptr;
  QPointer<TXMLMenuItem> NullSpeaker;
  std::vector<TLanguage> Languages;
  bool Stale = false;
  TSpeakTTS::TArrangedToken Arranged;
};

}  // namespace orlimo
