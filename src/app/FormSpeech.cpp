#include "app/FormSpeech.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "app/WaitCursor.h"
#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "editor/QtText.h"
#include "errors/Log.h"

namespace orlimo {

namespace {

QString MessageText(TMsgKey key) { return ScreenText(Messages().Text(key)); }

template <typename T>
T* Named(T* widget, const char* name, const QString& accessibleName = {}) {
  widget->setObjectName(name);
  if (!accessibleName.isEmpty()) widget->setAccessibleName(accessibleName);
  return widget;
}

QSlider* NewSlider(const char* name, const QString& accessibleName, QWidget* parent) {
  auto* slider = Named(new QSlider(Qt::Horizontal, parent), name, accessibleName);
  slider->setTickPosition(QSlider::NoTicks);
  return slider;
}

// The arrow keys move a slider by a hundredth of its range, the page keys by a tenth; a
// short range still moves by one, or the keyboard could not move it at all.
void SetRange(QSlider* slider, int min, int max) {
  slider->setRange(min, max);
  slider->setSingleStep(std::max(1, (max - min) / 100));
  slider->setPageStep(std::max(1, (max - min) / 10));
}

}  // namespace

TFormSpeech::TFormSpeech(TOrlimoConfig& settings, QWidget* parent) : QDialog(parent), Cfg(settings) {
  setObjectName("FormSpeech");
  setWindowTitle(MessageText(TMsgKey::msg_syntesys_title));

  RBNone = Named(new QRadioButton(MessageText(TMsgKey::msg_none), this), "RBNone");
  RBJaws = Named(new QRadioButton(MessageText(TMsgKey::msg_jaws), this), "RBJaws");
  RBSapi = Named(new QRadioButton(MessageText(TMsgKey::msg_sapi), this), "RBSapi");

  const QString voiceText = MessageText(TMsgKey::msg_voice);
  const QString languageText = MessageText(TMsgKey::msg_voiceLanguage);
  GBVoice = Named(new QGroupBox(voiceText, this), "GBVoice");
  CBLanguage = Named(new QComboBox(GBVoice), "CBLanguage", languageText);
  CBVoice = Named(new QComboBox(GBVoice), "CBVoice", voiceText);
  // Thousands of voices: the box must not measure every caption for its width.
  for (QComboBox* box : {CBLanguage, CBVoice}) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(30);
  }
  LSpeed = Named(new QLabel(GBVoice), "LSpeed");
  TBSpeed = NewSlider("TBSpeed", MessageText(TMsgKey::msg_speed), GBVoice);
  LPitch = Named(new QLabel(GBVoice), "LPitch");
  TBPitch = NewSlider("TBPitch", MessageText(TMsgKey::msg_pitch), GBVoice);
  ETest = Named(new QLineEdit(MessageText(TMsgKey::msg_testText), GBVoice), "ETest", MessageText(TMsgKey::msg_test));
  ButtonTest = Named(new QPushButton(MessageText(TMsgKey::msg_test), GBVoice), "ButtonTest");
  ButtonTest->setAutoDefault(false);
  CheckBoxElementEcho = Named(new QCheckBox(MessageText(TMsgKey::msg_elementEcho), this), "CheckBoxElementEcho");
  ButtonOk = Named(new QPushButton(MessageText(TMsgKey::msg_ok), this), "ButtonOk");
  ButtonOk->setDefault(true);
  ButtonCancel = Named(new QPushButton(MessageText(TMsgKey::msg_cancel), this), "ButtonCancel");
  ButtonCancel->setAutoDefault(false);

  auto* voiceLayout = new QFormLayout(GBVoice);
  const auto addRow = [voiceLayout, this](const QString& caption, QWidget* field) {
    auto* label = new QLabel(caption + ":", GBVoice);
    label->setBuddy(field);
    voiceLayout->addRow(label, field);
  };
  addRow(languageText, CBLanguage);
  addRow(voiceText, CBVoice);
  LSpeed->setBuddy(TBSpeed);
  LPitch->setBuddy(TBPitch);
  voiceLayout->addRow(LSpeed, TBSpeed);
  voiceLayout->addRow(LPitch, TBPitch);
  auto* testRow = new QHBoxLayout;
  testRow->addWidget(ETest, 1);
  testRow->addWidget(ButtonTest);
  voiceLayout->addRow(testRow);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* widget : {static_cast<QWidget*>(RBNone), static_cast<QWidget*>(RBJaws),
                          static_cast<QWidget*>(RBSapi), static_cast<QWidget*>(GBVoice),
                          static_cast<QWidget*>(CheckBoxElementEcho)})
    layout->addWidget(widget);
  layout->addLayout(buttons);

  connect(RBNone, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RBNoneClick();
  });
  connect(RBJaws, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RBJawsClick();
  });
  connect(RBSapi, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RBSapiClick();
  });
  connect(CBLanguage, &QComboBox::currentIndexChanged, this, &TFormSpeech::CBLanguageChange);
  connect(CBVoice, &QComboBox::currentIndexChanged, this, &TFormSpeech::CBVoiceChange);
  connect(TBSpeed, &QSlider::valueChanged, this, &TFormSpeech::UpdateSliderLabels);
  connect(TBPitch, &QSlider::valueChanged, this, &TFormSpeech::UpdateSliderLabels);
  connect(ButtonTest, &QPushButton::clicked, this, &TFormSpeech::ButtonTestClick);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormSpeech::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &TFormSpeech::reject);
  UpdateSliderLabels();

  // The system service lists its voices late; the dialog follows when it does.
  Arranged = SpeakTTS().WhenArranged([this] {
    if (RefreshPending) return;
    RefreshPending = true;
    // After the caller has chosen the stored voice again, not in the middle of it.
    QTimer::singleShot(0, this, [this] {
      RefreshPending = false;
      Rearranged();
    });
  });
}

int TFormSpeech::VoiceIndex() const { return CBVoice->currentIndex() < 0 ? -1 : CBVoice->currentData().toInt(); }

void TFormSpeech::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormActivate();
}

void TFormSpeech::FormActivate() {
  DisableVoiceControls(true);
  FillVoices();
  LoadSpeechSettings();
  if (Cfg.SpeechType == 2) SpeakTTS().Speak("", 0);
  for (QRadioButton* button : {RBNone, RBJaws, RBSapi})
    if (button->isChecked()) button->setFocus();
}

void TFormSpeech::FillVoices() {
  if (!Voices.empty()) return;
  const TWaitCursor wait;
  const QSignalBlocker blockLanguages(CBLanguage);
  const QSignalBlocker blockVoices(CBVoice);
  CBLanguage->clear();
  CBVoice->clear();
  try {
    const TSpeakTTS& speech = SpeakTTS();
    for (int n = 1;; ++n) {
      const std::string name = speech.VoiceName(n);
      if (name.empty()) break;
      const QString language = ScreenText(speech.VoiceLanguage(n));
      Voices.push_back({ScreenText(name) + " [" + language + "]", language});
    }
  } catch (const std::exception& error) {
    WriteLog("TFormSpeech", error.what());
  }
  QStringList languages;
  for (const TVoice& voice : Voices)
    if (languages.isEmpty() || languages.back() != voice.Language) languages.append(voice.Language);
  std::sort(languages.begin(), languages.end(), [](const QString& a, const QString& b) { return a.localeAwareCompare(b) < 0; });
  languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
  CBLanguage->addItems(languages);
}

void TFormSpeech::ShowLanguageVoices() {
  const QSignalBlocker block(CBVoice);
  CBVoice->clear();
  const QString language = CBLanguage->currentText();
  for (int i = 0; i < VoiceCount(); ++i)
    if (Voices[static_cast<size_t>(i)].Language == language) CBVoice->addItem(Voices[static_cast<size_t>(i)].Caption, i);
}

void TFormSpeech::ShowVoice(int index) {
  if (index < 0 || index >= VoiceCount()) return;
  {
    const QSignalBlocker block(CBLanguage);
    CBLanguage->setCurrentIndex(CBLanguage->findText(Voices[static_cast<size_t>(index)].Language, Qt::MatchExactly));
  }
  ShowLanguageVoices();
  const QSignalBlocker block(CBVoice);
  CBVoice->setCurrentIndex(CBVoice->findData(index));
}

void TFormSpeech::LoadSpeechSettings() {
  int type = Cfg.SpeechType;
  if (!Voices.empty()) {
    // A stored voice the list does not have shows the first one; the setting itself changes
    // only with OK, as the voice may belong to a service that is still coming up.
    const int index = Cfg.SpeechVoice >= 0 && Cfg.SpeechVoice < VoiceCount() ? Cfg.SpeechVoice : 0;
    ShowVoice(index);
    CBVoiceChange();
    TBSpeed->setValue(Cfg.SpeechSpeed);
    TBPitch->setValue(Cfg.SpeechPitch);
    RBSapi->setEnabled(true);
  } else {
    RBSapi->setEnabled(false);
    if (type == 2) type = 0;
  }
  QRadioButton* chosen = type == 0 ? RBNone : type == 1 ? RBJaws : RBSapi;
  if (chosen->isChecked()) {
    // No toggle comes: the controls are set as the click would set them.
    if (chosen == RBNone) RBNoneClick();
    else if (chosen == RBJaws) RBJawsClick();
    else RBSapiClick();
  } else {
    chosen->setChecked(true);
  }
  CheckBoxElementEcho->setChecked(Cfg.SpeechEchoElement);
}

void TFormSpeech::SaveSpeechSettings() {
  Cfg.SpeechType = RBJaws->isChecked() ? 1 : RBNone->isChecked() ? 0 : 2;
  Cfg.SpeechEchoElement = CheckBoxElementEcho->isChecked();
  // Without any voice there is nothing to choose: the stored voice stays for the next start.
  if (VoiceIndex() < 0) return;
  Cfg.SpeechVoice = VoiceIndex();
  Cfg.SpeechPitch = TBPitch->value();
  Cfg.SpeechSpeed = TBSpeed->value();
}

void TFormSpeech::DisableVoiceControls(bool echoToo) {
  for (QWidget* widget : {static_cast<QWidget*>(CBLanguage), static_cast<QWidget*>(CBVoice),
                          static_cast<QWidget*>(LSpeed), static_cast<QWidget*>(TBSpeed),
                          static_cast<QWidget*>(LPitch), static_cast<QWidget*>(TBPitch),
                          static_cast<QWidget*>(ETest), static_cast<QWidget*>(ButtonTest)})
    widget->setEnabled(false);
  if (echoToo) CheckBoxElementEcho->setEnabled(false);
}

void TFormSpeech::RBNoneClick() { DisableVoiceControls(true); }

void TFormSpeech::RBJawsClick() {
  DisableVoiceControls(false);
  CheckBoxElementEcho->setEnabled(true);
}

void TFormSpeech::RBSapiClick() {
  for (QWidget* widget : {static_cast<QWidget*>(CheckBoxElementEcho), static_cast<QWidget*>(CBLanguage),
                          static_cast<QWidget*>(CBVoice), static_cast<QWidget*>(ButtonTest),
                          static_cast<QWidget*>(ETest)})
    widget->setEnabled(true);
  EnableBySupport();
}

void TFormSpeech::EnableBySupport() {
  if (!RBSapi->isChecked()) return;
  const bool speed = SpeakTTS().IsSpeedSupported();
  const bool pitch = SpeakTTS().IsPitchSupported();
  LSpeed->setEnabled(speed);
  TBSpeed->setEnabled(speed);
  LPitch->setEnabled(pitch);
  TBPitch->setEnabled(pitch);
}

void TFormSpeech::CBLanguageChange() {
  ShowLanguageVoices();
  {
    const QSignalBlocker block(CBVoice);
    CBVoice->setCurrentIndex(CBVoice->count() > 0 ? 0 : -1);
  }
  CBVoiceChange();
}

void TFormSpeech::CBVoiceChange() {
  const int index = VoiceIndex();
  if (index < 0) return;
  TSpeakTTS& speech = SpeakTTS();
  speech.SelectVoice(index + 1);
  ChosenEngine = speech.Owner(index + 1, ChosenLocal);
  SetSliderRanges();
  TBSpeed->setValue(speech.GetSpeed());
  TBPitch->setValue(speech.GetPitch());
  EnableBySupport();
}

void TFormSpeech::SetSliderRanges() {
  const TSpeakTTS& speech = SpeakTTS();
  SetRange(TBSpeed, speech.GetMinSpeed(), speech.GetMaxSpeed());
  SetRange(TBPitch, speech.GetMinPitch(), speech.GetMaxPitch());
}

void TFormSpeech::UpdateSliderLabels() {
  LSpeed->setText(MessageText(TMsgKey::msg_speed) + ": " + QString::number(TBSpeed->value()));
  LPitch->setText(MessageText(TMsgKey::msg_pitch) + ": " + QString::number(TBPitch->value()));
}

void TFormSpeech::ApplySliders() {
  SpeakTTS().SetSpeed(TBSpeed->value());
  SpeakTTS().SetPitch(TBPitch->value());
}

void TFormSpeech::ButtonTestClick() {
  ApplySliders();
  SpeakTTS().Speak(ProgramText(ETest->text()), 0);
}

void TFormSpeech::accept() {
  SaveSpeechSettings();
  ApplySliders();
  QDialog::accept();
}

void TFormSpeech::reject() {
  LoadSpeechSettings();
  ApplySliders();
  QDialog::reject();
}

void TFormSpeech::Rearranged() {
  TInterface_TTS* const engine = ChosenEngine;
  const int local = ChosenLocal;
  const bool hadVoices = !Voices.empty();
  Voices.clear();
  ChosenEngine = nullptr;
  ChosenLocal = -1;
  // A closed dialog reads the list when it opens next.
  if (!isVisible()) {
    CBLanguage->clear();
    CBVoice->clear();
    return;
  }
  const bool echo = CheckBoxElementEcho->isChecked();
  QRadioButton* checked = RBNone->isChecked() ? RBNone : RBJaws->isChecked() ? RBJaws : RBSapi;
  const bool forcedNone = checked == RBNone && !RBSapi->isEnabled();
  const int speed = TBSpeed->value();
  const int pitch = TBPitch->value();
  FillVoices();
  const int number = SpeakTTS().CombinedNumber(engine, local);
  if (!hadVoices || number < 1 || number > VoiceCount()) {
    // Nothing was chosen from this list yet: the stored choice, as when the dialog opened,
    // with what the user changed meanwhile.
    LoadSpeechSettings();
    CheckBoxElementEcho->setChecked(echo);
    if (!forcedNone && checked->isEnabled()) checked->setChecked(true);
    return;
  }
  ShowVoice(number - 1);
  SpeakTTS().SelectVoice(number);
  ChosenEngine = engine;
  ChosenLocal = local;
  SetSliderRanges();
  TBSpeed->setValue(speed);
  TBPitch->setValue(pitch);
  RBSapi->setEnabled(true);
  EnableBySupport();
}

}  // namespace orlimo
