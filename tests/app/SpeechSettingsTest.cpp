// The speech dialog and the voices menu of the shipped Speech menu, with made-up engines: the
// first engine stands for the system service, the second for eSpeak NG.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "FrameTestSupport.h"
#include "app/FormSpeech.h"
#include "app/SpeakersMenu.h"
#include "menus/XMLMainMenu.h"
#include "support/FakeEngines.h"

namespace orlimo {
namespace {

using test::TFakeEngine;

QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// The visible items of a menu, with their check marks ("*" before a checked one).
QStringList Shown(const QWidget* menu) {
  QStringList items;
  for (const QAction* action : menu->actions())
    if (action->isVisible()) items << (action->isChecked() ? "*" : "") + action->text();
  return items;
}

void Key(QWidget* widget, Qt::Key key) { QTest::keyClick(widget, key); }

class SpeechSettingsTest : public test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    test::WriteFile(Dir / "LANG/en/STANDARDMENU.XML",
                    test::ReadFile(std::filesystem::path(ORLIMO_DATA_DIR) / "LANG/en/STANDARDMENU.XML"));
    // 1 first 1 [English], 2 first 2 [Deutsch], 3 second 0 [English], 4 second 1 [English],
    // 5 second 2 [Deutsch]. Only the second engine has a pitch.
    Engines.First->Languages = {"English", "Deutsch"};
    Engines.Second->Languages = {"English", "English", "Deutsch"};
    Engines.Second->MinPitch = -10;
    Engines.Second->MaxPitch = 10;
  }

  void Store(int type, int voice, int speed, int pitch, bool echo) {
    TOrlimoConfig& cfg = Form->Config();
    cfg.SpeechType = type;
    cfg.SpeechVoice = voice;
    cfg.SpeechSpeed = speed;
    cfg.SpeechPitch = pitch;
    cfg.SpeechEchoElement = echo;
  }

  // Opens the dialog from the keyboard (Ctrl+K, S) and uses it while it is shown; it is
  // cancelled if still open afterwards.
  void WithDialog(const std::function<void(TFormSpeech&)>& use) {
    bool shown = false;
    test::OnNextModal<TFormSpeech>([&](TFormSpeech* dialog) {
      shown = true;
      use(*dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    Press(Qt::Key_K, Qt::ControlModifier);
    Press(Qt::Key_S);
    EXPECT_TRUE(shown);
  }

  TXMLMenuItem* Item(const char* name) const { return Form->MainMenu()->FindByXMLName(name); }

  test::TProgramEngines Engines{2, 3};
};

TEST_F(SpeechSettingsTest, TheDialogShowsTheVoicesOfBothEnginesByLanguageAndOkKeepsTheChoice) {
  MakeForm();
  Store(2, 2, 3, -2, false);
  WithDialog([&](TFormSpeech& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Speech");
    EXPECT_TRUE(dialog.RBSapi->isChecked());
    EXPECT_EQ(dialog.VoiceCount(), 5);
    EXPECT_EQ(Items(dialog.CBLanguage), QStringList({"Deutsch", "English"}));
    EXPECT_EQ(dialog.CBLanguage->currentText(), "English");
    EXPECT_EQ(Items(dialog.CBVoice), QStringList({"first 1 [English]", "second 0 [English]", "second 1 [English]"}));
    // Stored voice 2 is item 3: the second engine's voice 0, which speaks now.
    EXPECT_EQ(dialog.CBVoice->currentText(), "second 0 [English]");
    EXPECT_EQ(dialog.VoiceIndex(), 2);
    EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.Second);
    EXPECT_EQ(Engines.Second->Current, 0);
    EXPECT_EQ(dialog.TBSpeed->value(), 3);
    EXPECT_EQ(dialog.LSpeed->text(), "Speed: 3");
    EXPECT_EQ(dialog.LPitch->text(), "Pitch: -2");
    EXPECT_TRUE(dialog.TBPitch->isEnabled());
    for (QWidget* control : std::initializer_list<QWidget*>{dialog.CBLanguage, dialog.CBVoice, dialog.TBSpeed,
                                                           dialog.TBPitch, dialog.ETest})
      EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();

    // Another language: its first voice is chosen at once, with its engine's support.
    Key(dialog.CBLanguage, Qt::Key_Up);
    EXPECT_EQ(Items(dialog.CBVoice), QStringList({"first 2 [Deutsch]", "second 2 [Deutsch]"}));
    EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.First);
    EXPECT_EQ(Engines.First->Current, 2);
    EXPECT_FALSE(dialog.TBPitch->isEnabled());
    Key(dialog.CBVoice, Qt::Key_Down);
    EXPECT_EQ(dialog.VoiceIndex(), 4);
    EXPECT_EQ(Engines.Second->Current, 2);
    EXPECT_TRUE(dialog.TBPitch->isEnabled());
    // The sliders start from the engine's own values; a range of 20 still moves by 1 and 2.
    EXPECT_EQ(dialog.TBSpeed->value(), 0);
    Key(dialog.TBSpeed, Qt::Key_Right);
    EXPECT_EQ(dialog.LSpeed->text(), "Speed: 1");
    Key(dialog.TBSpeed, Qt::Key_PageUp);
    Key(dialog.TBPitch, Qt::Key_Left);
    Key(dialog.CheckBoxElementEcho, Qt::Key_Space);
    Key(dialog.ButtonTest, Qt::Key_Space);
    EXPECT_EQ(Engines.Second->Said.back(), "This is a test of the speech settings.");
    EXPECT_EQ(Engines.Second->Speed, 3);
    Key(&dialog, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
  });
  const TOrlimoConfig& cfg = Form->Config();
  EXPECT_EQ(cfg.SpeechType, 2);
  EXPECT_EQ(cfg.SpeechVoice, 4);
  EXPECT_EQ(cfg.SpeechSpeed, 3);
  EXPECT_EQ(cfg.SpeechPitch, -1);
  EXPECT_TRUE(cfg.SpeechEchoElement);
  EXPECT_EQ(Engines.Second->Pitch, -1);
}

TEST_F(SpeechSettingsTest, EachKindOfSpeechEnablesItsControlsAndCancelRestoresTheStoredVoice) {
  MakeForm();
  Store(2, 2, 3, -2, true);
  ApplyStoredVoice();
  WithDialog([&](TFormSpeech& dialog) {
    Key(dialog.CBVoice, Qt::Key_Down);
    Key(dialog.TBSpeed, Qt::Key_PageUp);
    EXPECT_EQ(Engines.Second->Current, 1);
    struct TCase {
      QRadioButton* Button;
      bool Voice;
      bool Echo;
    };
    for (const TCase& c : {TCase{dialog.RBJaws, false, true}, TCase{dialog.RBNone, false, false},
                           TCase{dialog.RBSapi, true, true}}) {
      SCOPED_TRACE(c.Button->objectName().toStdString());
      Key(c.Button, Qt::Key_Space);
      EXPECT_TRUE(c.Button->isChecked());
      for (QWidget* control : std::initializer_list<QWidget*>{dialog.CBLanguage, dialog.CBVoice, dialog.TBSpeed,
                                                             dialog.TBPitch, dialog.ETest, dialog.ButtonTest})
        EXPECT_EQ(control->isEnabled(), c.Voice) << control->objectName().toStdString();
      EXPECT_EQ(dialog.CheckBoxElementEcho->isEnabled(), c.Echo);
    }
    Key(dialog.RBNone, Qt::Key_Space);
    Key(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
  });
  const TOrlimoConfig& cfg = Form->Config();
  EXPECT_EQ(std::tuple(cfg.SpeechType, cfg.SpeechVoice, cfg.SpeechSpeed, cfg.SpeechPitch, cfg.SpeechEchoElement),
            std::tuple(2, 2, 3, -2, true));
  EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.Second);
  EXPECT_EQ(Engines.Second->Current, 0);
  EXPECT_EQ(Engines.Second->Speed, 3);
  EXPECT_EQ(Engines.Second->Pitch, -2);
}

TEST_F(SpeechSettingsTest, AStoredVoiceBeyondTheListShowsTheFirstAndOkStoresIt) {
  MakeForm();
  Store(2, 99, 0, 0, false);
  WithDialog([&](TFormSpeech& dialog) {
    EXPECT_EQ(dialog.VoiceIndex(), 0);
    EXPECT_EQ(dialog.CBVoice->currentText(), "first 1 [English]");
  });
  // Cancelled: the voice may belong to a service that has not listed its voices yet.
  EXPECT_EQ(Form->Config().SpeechVoice, 99);
  WithDialog([&](TFormSpeech& dialog) { Key(&dialog, Qt::Key_Return); });
  EXPECT_EQ(Form->Config().SpeechVoice, 0);
}

TEST_F(SpeechSettingsTest, WithoutAnEngineTheSynthesizerCannotBeChosen) {
  Engines.First->Ready = false;
  Engines.Second->Ready = false;
  SpeakTTS().Arrange();
  MakeForm();
  Store(2, 2, 3, -2, true);
  EXPECT_FALSE(Item("Speakers")->Enabled());
  EXPECT_FALSE(Item("Speakers")->HasItems());
  WithDialog([&](TFormSpeech& dialog) {
    EXPECT_FALSE(dialog.RBSapi->isEnabled());
    EXPECT_TRUE(dialog.RBNone->isChecked());
    EXPECT_EQ(dialog.CBVoice->count(), 0);
    EXPECT_FALSE(dialog.CBVoice->isEnabled());
    EXPECT_FALSE(dialog.CheckBoxElementEcho->isEnabled());
    Key(&dialog, Qt::Key_Return);
  });
  // No speech; the voice, speed and pitch stay for an engine of the next start.
  const TOrlimoConfig& cfg = Form->Config();
  EXPECT_EQ(std::tuple(cfg.SpeechType, cfg.SpeechVoice, cfg.SpeechSpeed, cfg.SpeechPitch), std::tuple(0, 2, 3, -2));
}

TEST_F(SpeechSettingsTest, TheVoicesMenuGroupsByLanguageMarksTheCurrentVoiceAndKeepsTheChoice) {
  MakeForm();
  ASSERT_TRUE(SpeakTTS().SelectVoice(3));
  TXMLMenuItem* speakers = Item("Speakers");
  EXPECT_TRUE(speakers->Enabled());

  Press(Qt::Key_P, Qt::AltModifier);  // "S&peech"
  ASSERT_NE(QApplication::activePopupWidget(), nullptr);
  Key(QApplication::activePopupWidget(), Qt::Key_V);  // "&Voice"
  QWidget* languages = QApplication::activePopupWidget();
  ASSERT_EQ(languages, speakers->menu());
  EXPECT_EQ(Shown(languages), QStringList({"&Deutsch", "*&English"}));
  Key(languages, Qt::Key_E);
  QWidget* english = QApplication::activePopupWidget();
  ASSERT_NE(english, languages);
  EXPECT_EQ(Shown(english), QStringList({"first 1 [English]", "*second 0 [English]", "second 1 [English]"}));
  Key(english, Qt::Key_Down);
  Key(english, Qt::Key_Down);
  Key(english, Qt::Key_Return);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_EQ(Engines.Second->Current, 1);
  EXPECT_EQ(Form->Config().SpeechVoice, 3);
  EXPECT_EQ(Shown(english), QStringList({"first 1 [English]", "second 0 [English]", "*second 1 [English]"}));

  // Every voice as its own item, tagged with its number; the hidden NullSpeaker holds the
  // mark while no listed voice speaks.
  TSpeakersMenu::Of(*speakers)->LoadAll();
  for (int n = 1; n <= 5; ++n) {
    TXMLMenuItem* item = Item(("Speaker" + std::to_string(n)).c_str());
    ASSERT_NE(item, nullptr) << n;
    EXPECT_EQ(item->Tag(), n);
    EXPECT_EQ(item->Caption(), SpeakTTS().VoiceName(n) + " [" + SpeakTTS().VoiceLanguage(n) + "]");
    EXPECT_EQ(item->actionGroup(), Item("Speaker1")->actionGroup());
  }
  TXMLMenuItem* none = Item("NullSpeaker");
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->Tag(), 0);
  EXPECT_FALSE(none->isVisible());
  Engines.Second->Current = -1;
  TSpeakersMenu::Of(*speakers)->RefreshChecks();
  EXPECT_TRUE(none->isChecked());
  EXPECT_FALSE(Item("Speaker4")->isChecked());
}

TEST_F(SpeechSettingsTest, AServiceThatListsItsVoicesLateJoinsTheOpenDialogAndTheMenu) {
  Engines.First->Ready = false;
  SpeakTTS().Arrange();
  MakeForm();
  Store(2, 0, 0, 0, false);
  TXMLMenuItem* speakers = Item("Speakers");
  TSpeakersMenu::Of(*speakers)->LoadAll();
  EXPECT_EQ(Item("Speaker1")->Caption(), "second 0 [English]");
  EXPECT_EQ(Item("Speaker4"), nullptr);
  WithDialog([&](TFormSpeech& dialog) {
    EXPECT_EQ(dialog.VoiceCount(), 3);
    Key(dialog.CBVoice, Qt::Key_Down);  // second 1, number 2 for now
    EXPECT_EQ(dialog.VoiceIndex(), 1);
    Engines.First->Ready = true;
    SpeakTTS().Arrange();
    QTest::qWait(20);
    // Still the same voice, now number 4, and it is the one that speaks.
    EXPECT_EQ(dialog.VoiceCount(), 5);
    EXPECT_EQ(dialog.CBVoice->currentText(), "second 1 [English]");
    EXPECT_EQ(dialog.VoiceIndex(), 3);
    EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.Second);
    EXPECT_EQ(Engines.Second->Current, 1);
    Key(&dialog, Qt::Key_Return);
  });
  EXPECT_EQ(Form->Config().SpeechVoice, 3);
  TSpeakersMenu::Of(*speakers)->LoadAll();
  EXPECT_EQ(Item("Speaker1")->Caption(), "first 1 [English]");
  EXPECT_EQ(Item("Speaker5")->Caption(), "second 2 [Deutsch]");
  EXPECT_TRUE(Item("Speaker4")->isChecked());
}

// The program chooses the stored voice again when the service has come up; a voice chosen
// before that keeps its place in the settings under its new number.
TEST_F(SpeechSettingsTest, AVoiceChosenBeforeTheServiceCameUpStaysChosen) {
  Engines.First->Ready = false;
  SpeakTTS().Arrange();
  MakeForm();
  Store(2, 0, 0, 0, false);
  TSpeakersMenu::Of(*Item("Speakers"))->LoadAll();
  Item("Speaker2")->trigger();  // second 1
  EXPECT_EQ(Form->Config().SpeechVoice, 1);
  Engines.First->Ready = true;
  SpeakTTS().Arrange();
  ApplyStoredVoice();
  EXPECT_EQ(Form->Config().SpeechVoice, 3);
  EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.Second);
  EXPECT_EQ(Engines.Second->Current, 1);
}

TEST_F(SpeechSettingsTest, VoiceSpeedAndPitchSurviveARestart) {
  MakeForm();
  Store(2, 0, 0, 0, false);
  WithDialog([&](TFormSpeech& dialog) {
    Key(dialog.CBLanguage, Qt::Key_Up);  // Deutsch
    Key(dialog.CBVoice, Qt::Key_Down);   // second 2, voice 5
    Key(dialog.TBSpeed, Qt::Key_PageUp);
    Key(dialog.TBPitch, Qt::Key_PageDown);
    Key(&dialog, Qt::Key_Return);
  });
  Form->close();
  Form.reset();
  EXPECT_NE(test::ReadFile(Dir / "ORLIMO.CFG").find("SpeechVoice=4"), std::string::npos);
  for (TFakeEngine* engine : {Engines.First, Engines.Second}) {
    engine->Current = -1;
    engine->Speed = 0;
    engine->Pitch = 0;
  }
  SpeakTTS().Arrange();
  MakeForm();
  EXPECT_EQ(SpeakTTS().ActiveEngine, Engines.Second);
  EXPECT_EQ(Engines.Second->Current, 2);
  EXPECT_EQ(Engines.Second->Speed, 2);
  EXPECT_EQ(Engines.Second->Pitch, -2);
}

}  // namespace
}  // namespace orlimo
