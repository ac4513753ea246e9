#pragma once
// The speech front end. With the setting SpeechType 2 the windows hand it what they say; it
// passes every call to its active engine. Without an engine every call answers the neutral
// value and nothing is said.
#include <string>

namespace orlimo {

// A speech engine. Voice numbers are the engine's own.
class TInterface_TTS {
 public:
  virtual ~TInterface_TTS() = default;

  virtual bool IsReady() = 0;
  virtual std::string VoiceName(int number) = 0;
  virtual std::string VoiceLanguage(int number) = 0;
  virtual int CurrentVoice() = 0;
  virtual bool SelectVoice(int number) = 0;
  // 0 when the text was handed to the engine. An empty text stops what is being said.
  virtual int Speak(const std::string& text, int flags) = 0;
  virtual bool IsSpeedSupported() = 0;
  virtual int GetMinSpeed() = 0;
  virtual int GetMaxSpeed() = 0;
  virtual int GetSpeed() = 0;
  virtual void SetSpeed(int value) = 0;
  virtual bool IsPitchSupported() = 0;
  virtual int GetMinPitch() = 0;
  virtual int GetMaxPitch() = 0;
  virtual int GetPitch() = 0;
  virtual void SetPitch(int value) = 0;
  virtual int GetMinVolume() = 0;
  virtual int GetMaxVolume() = 0;
  virtual int GetVolume() = 0;
  virtual void SetVolume(int value) = 0;
  virtual int VoiceCount() = 0;
};

class TSpeakTTS {
 public:
  // The engine that receives the calls (not owned); nullptr: none.
  TInterface_TTS* ActiveEngine = nullptr;

  bool IsReady() const { return ActiveEngine && ActiveEngine->IsReady(); }
  std::string VoiceName(int number) const { return ActiveEngine ? ActiveEngine->VoiceName(number) : std::string(); }
  std::string VoiceLanguage(int number) const {
    return ActiveEngine ? ActiveEngine->VoiceLanguage(number) : std::string();
  }
  int CurrentVoice() const { return ActiveEngine ? ActiveEngine->CurrentVoice() : -1; }
  bool SelectVoice(int number) { return ActiveEngine && ActiveEngine->SelectVoice(number); }
  int Speak(const std::string& text, int flags = 0) { return ActiveEngine ? ActiveEngine->Speak(text, flags) : -1; }
  bool IsSpeedSupported() const { return ActiveEngine && ActiveEngine->IsSpeedSupported(); }
  int GetMinSpeed() const { return ActiveEngine ? ActiveEngine->GetMinSpeed() : 0; }
  int GetMaxSpeed() const { return ActiveEngine ? ActiveEngine->GetMaxSpeed() : 0; }
  int GetSpeed() const { return ActiveEngine ? ActiveEngine->GetSpeed() : 0; }
  void SetSpeed(int value) {
    if (ActiveEngine) ActiveEngine->SetSpeed(value);
  }
  bool IsPitchSupported() const { return ActiveEngine && ActiveEngine->IsPitchSupported(); }
  int GetMinPitch() const { return ActiveEngine ? ActiveEngine->GetMinPitch() : 0; }
  int GetMaxPitch() const { return ActiveEngine ? ActiveEngine->GetMaxPitch() : 0; }
  int GetPitch() const { return ActiveEngine ? ActiveEngine->GetPitch() : 0; }
  void SetPitch(int value) {
    if (ActiveEngine) ActiveEngine->SetPitch(value);
  }
};

// The program's speech front end.
TSpeakTTS& SpeakTTS();

// Says the text at once when the setting SpeechType is 2 (a window's own speech); otherwise
// a screen reader asks for the texts, or nothing is spoken. An empty text silences.
void SpeakNow(const std::string& text);

}  // namespace orlimo
