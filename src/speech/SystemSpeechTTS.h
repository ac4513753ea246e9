#pragma once
// The system speech service (speech-dispatcher on Linux) through Qt TextToSpeech.
//
// Connecting to the service can take long, and a service with no sound device can hang, so
// the Qt engine lives on a thread of its own: every call from the program is posted to it and
// returns at once, and what the program reads (voices, speed, pitch, volume) is a copy kept on
// this side. The engine is not ready until the service has come up; if it fails it stays absent.
#include <QObject>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "speech/SpeakTTS.h"

class QThread;

namespace orlimo {

class TSystemSpeechWorker;

class TSystemSpeechTTS : public QObject, public TInterface_TTS {
  Q_OBJECT
 public:
  // `engine` is the Qt TextToSpeech engine's name. `settled` runs on this thread once the
  // engine is ready or has failed.
  explicit TSystemSpeechTTS(const QString& engine = "speechd", std::function<void()> settled = {});
  ~TSystemSpeechTTS() override;

  // True once the engine has come up or failed.
  bool Settled() const { return HasSettled; }

  // Voices are numbered from 1.
  bool IsReady() override { return Ready; }
  std::string VoiceName(int number) override;
  // The language's own name ("Deutsch").
  std::string VoiceLanguage(int number) override;
  int CurrentVoice() override { return Ready ? Current : -1; }
  bool SelectVoice(int number) override;
  int Speak(const std::string& text, int flags) override;
  // Speed and pitch run from -10 to 10, volume from 0 to 100.
  bool IsSpeedSupported() override { return Ready; }
  int GetMinSpeed() override { return Ready ? -10 : 0; }
  int GetMaxSpeed() override { return Ready ? 10 : 0; }
  int GetSpeed() override { return Ready ? Speed : 0; }
  void SetSpeed(int value) override;
  bool IsPitchSupported() override { return Ready; }
  int GetMinPitch() override { return Ready ? -10 : 0; }
  int GetMaxPitch() override { return Ready ? 10 : 0; }
  int GetPitch() override { return Ready ? Pitch : 0; }
  void SetPitch(int value) override;
  int GetMinVolume() override { return 0; }
  int GetMaxVolume() override { return Ready ? 100 : 0; }
  int GetVolume() override { return Ready ? Volume : 0; }
  void SetVolume(int value) override;
  int VoiceCount() override { return Ready ? static_cast<int>(Names.size()) : 0; }

 signals:
  void SettledChanged();

 private:
  void Came(bool ready, const QStringList& names, const QStringList& languages, int current, int speed, int pitch,
            int volume);

  QThread* Thread = nullptr;
  TSystemSpeechWorker* Worker = nullptr;
  std::function<void()> OnSettled;
  bool HasSettled = false;
  bool Ready = false;
  // Program text, made once: the menus read every name.
  std::vector<std::string> Names;
  std::vector<std::string> Languages;
  int Current = -1;
  int Speed = 0;
  int Pitch = 0;
  int Volume = 100;
};

}  // namespace orlimo
