#pragma once
// The speech dialog: no speech, a screen reader, or the program's own speech synthesizer with
// its voice, speed and pitch, and whether inserted elements are echoed.
//
// The voices are those of SpeakTTS(), one list numbered from 1. The system service can offer
// thousands of them, so the dialog shows one language at a time: a language box, and the
// voices of that language in the voice box (which also finds a voice by its first letters).
// Whatever is shown, a voice's place in the whole list is its combined number - 1, and that
// is what SpeechVoice keeps.
#include <QDialog>
#include <QString>
#include <vector>

#include "speech/SpeakTTS.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

namespace orlimo {

class TOrlimoConfig;

class TFormSpeech : public QDialog {
  Q_OBJECT
 public:
  // The settings are read when the dialog opens and written by OK only.
  explicit TFormSpeech(TOrlimoConfig& settings, QWidget* parent = nullptr);

  // The chosen voice's place in the whole list (combined number - 1); -1 with no voices.
  int VoiceIndex() const;
  int VoiceCount() const { return static_cast<int>(Voices.size()); }

  void accept() override;
  // Cancel, Escape and closing the window.
  void reject() override;

  QRadioButton* RBNone;
  QRadioButton* RBJaws;
  QRadioButton* RBSapi;
  QGroupBox* GBVoice;
  QComboBox* CBLanguage;
  QComboBox* CBVoice;
  QLabel* LSpeed;
  QSlider* TBSpeed;
  QLabel* LPitch;
  QSlider* TBPitch;
  QLineEdit* ETest;
  QPushButton* ButtonTest;
  QCheckBox* CheckBoxElementEcho;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  struct TVoice {
    QString Caption;
    QString Language;
  };

  void FormActivate();
  void FillVoices();
  void LoadSpeechSettings();
  void SaveSpeechSettings();
  void DisableVoiceControls(bool echoToo);
  void RBNoneClick();
  void RBJawsClick();
  void RBSapiClick();
  void EnableBySupport();
  void CBLanguageChange();
  void CBVoiceChange();
  void SetSliderRanges();
  void ApplySliders();
  void ButtonTestClick();
  void UpdateSliderLabels();
  // Shows the voice at that place of the whole list: its language, then the voice itself.
  void ShowVoice(int index);
  // Fills the voice box with the voices of the language shown.
  void ShowLanguageVoices();
  // The engines were numbered again: the list is read afresh and keeps the voice chosen.
  void Rearranged();

  TOrlimoConfig& Cfg;
  std::vector<TVoice> Voices;
  // The voice chosen last, as its engine knows it: its number changes when the engines are
  // arranged again, the engine's own number does not.
  TInterface_TTS* ChosenEngine = nullptr;
  int ChosenLocal = -1;
  bool RefreshPending = false;
  TSpeakTTS::TArrangedToken Arranged;
};

}  // namespace orlimo
