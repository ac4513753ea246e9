#include "app/SpeakersMenu.h"

#include <QActionGroup>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <map>
#include <string>

#include "editor/QtText.h"
#include "menus/XMLMenuItem.h"

namespace orlimo {

namespace {

// A voice's name is no menu caption: an "&" in it is a plain "&".
std::string Caption(const std::string& text) {
  std::string caption;
  for (const char c : text) {
    caption += c;
    if (c == '&') caption += '&';
  }
  return caption;
}

// Languages in the order a reader looks them up.
struct TLanguageOrder {
  bool operator()(const std::string& a, const std::string& b) const {
    return ScreenText(a).localeAwareCompare(ScreenText(b)) < 0;
  }
};

}  // namespace

TSpeakersMenu::TSpeakersMenu(TXMLMenuItem& item, TCommandTable::TCommand speakerClick)
    : QObject(&item), Owner(item), SpeakerClick(std::move(speakerClick)) {
  setObjectName("SpeakersMenu");
  connect(item.SubMenu(), &QMenu::aboutToShow, this, [this] {
    if (Stale) Load();
    RefreshChecks();
  });
  // The system service comes up late and renumbers the voices: the menu is made again once
  // the caller has chosen the stored voice anew.
  Arranged = SpeakTTS().WhenArranged([this] {
    if (Stale) return;
    Stale = true;
    QTimer::singleShot(0, this, [this] {
      if (Stale) Load();
    });
  });
}

TSpeakersMenu* TSpeakersMenu::Of(const TXMLMenuItem& item) {
  return item.findChild<TSpeakersMenu*>(QString(), Qt::FindDirectChildrenOnly);
}

void TSpeakersMenu::Clear() {
  QMenu* menu = Owner.SubMenu();
  // Out of the menu at once, freed later: one of the submenus may be open right now.
  for (TXMLMenuItem* item : Owner.Items()) {
    menu->removeAction(item);
    item->deleteLater();
  }
  Languages.clear();
  NullSpeaker = nullptr;
  delete Group;
  Group = new QActionGroup(this);
  Group->setExclusive(true);
}

void TSpeakersMenu::Load() {
  Clear();
  Stale = false;
  const TSpeakTTS& speech = SpeakTTS();
  if (!speech.IsReady()) {
    Owner.SetEnabled(false);
    return;
  }
  QMenu* menu = Owner.SubMenu();
  NullSpeaker = NewVoiceItem(menu, 0);
  NullSpeaker->setVisible(false);  // it says nothing; it only holds the check mark for none
  Owner.SetEnabled(true);

  std::map<std::string, std::vector<int>, TLanguageOrder> byLanguage;
  for (int n = 1;; ++n) {
    if (speech.VoiceName(n).empty()) break;
    const std::string language = speech.VoiceLanguage(n);
    if (language.empty())
      NewVoiceItem(menu, n);
    else
      byLanguage[language].push_back(n);
  }
  Languages.reserve(byLanguage.size());
  for (auto& [language, numbers] : byLanguage) {
    auto* item = new TXMLMenuItem(menu);
    item->SetXMLName("SpeakerLanguage");
    item->setObjectName("SpeakerLanguage" + QString::number(Languages.size() + 1));
    item->SetCaption(Caption(language));
    item->SubMenu();
    const size_t index = Languages.size();
    // Opening the submenu is the item's click.
    item->SetOnClick({}, [this, index](QObject*) {
      if (index >= Languages.size()) return;
      LoadLanguage(Languages[index]);
      RefreshChecks();
    });
    PlaceMenuItem(item);
    Languages.push_back({item, std::move(numbers), false});
  }
  AssignAccessKeys(menu);
  RefreshChecks();
}

void TSpeakersMenu::LoadAll() {
  for (TLanguage& language : Languages) LoadLanguage(language);
  RefreshChecks();
}

void TSpeakersMenu::LoadLanguage(TLanguage& language) {
  if (language.Loaded || !language.Item) return;
  language.Loaded = true;
  QMenu* menu = language.Item->SubMenu();
  for (const int number : language.Numbers) NewVoiceItem(menu, number);
}

TXMLMenuItem* TSpeakersMenu::NewVoiceItem(QWidget* container, int number) {
  auto* item = new TXMLMenuItem(container);
  const std::string name = number == 0 ? "NullSpeaker" : "Speaker" + std::to_string(number);
  item->SetXMLName(name);
  item->setObjectName(QString::fromStdString(name));
  if (number != 0) {
    const TSpeakTTS& speech = SpeakTTS();
    item->SetCaption(Caption(speech.VoiceName(number) + " [" + speech.VoiceLanguage(number) + "]"));
  }
  item->SetTag(number);
  item->SetAutoCheck(true);
  item->SetOnClick("SpeakerClick", SpeakerClick);
  Group->addAction(item);
  PlaceMenuItem(item);
  return item;
}

void TSpeakersMenu::RefreshChecks() {
  if (!NullSpeaker) return;
  const int current = SpeakTTS().CurrentVoice();
  TXMLMenuItem* checked = NullSpeaker;
  if (current > 0) {
    for (QAction* action : Group->actions()) {
      auto* item = qobject_cast<TXMLMenuItem*>(action);
      if (item && item->Tag() == current) checked = item;
    }
  }
  checked->SetChecked(true);
  for (const TLanguage& language : Languages) {
    if (!language.Item) continue;
    const bool holds = std::find(language.Numbers.begin(), language.Numbers.end(), current) != language.Numbers.end();
    language.Item->SetChecked(holds);
  }
}

}  // namespace orlimo
