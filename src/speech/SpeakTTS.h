#pragma once
// The speech front end. With the setting SpeechType 2 the windows hand it what they say; it
// passes every call to its active engine. Without an engine every call answers the neutral
// value and nothing is said.
#include <functional>
#include <memory>
#include <string>
#include <vector>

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

// Two engines side by side, their voices in one list numbered from 1: the first engine's
// voices come first and keep their own numbers (it counts from 1); from SecondEngineBase on the
// numbers belong to the second engine, which counts from 0.
class TSpeakTTS {
 public:
  TSpeakTTS() = default;
  // Either engine may be missing (nullptr).
  TSpeakTTS(std::unique_ptr<TInterface_TTS> first, std::unique_ptr<TInterface_TTS> second);
  TSpeakTTS(const TSpeakTTS&) = delete;
  TSpeakTTS& operator=(const TSpeakTTS&) = delete;

  // Takes new engines and numbers their voices afresh.
  void Install(std::unique_ptr<TInterface_TTS> first, std::unique_ptr<TInterface_TTS> second);
  // Numbers the voices again and makes the first engine that is ready active (the first one
  // before the second). An engine that is not ready counts as absent: when a service comes up
  // late the program calls this again and then selects the stored voice once more.
  void Arrange();

  // Runs the call after every arrangement, while the token lives: voice lists shown from the
  // old numbering are out of date then.
  using TArrangedToken = std::shared_ptr<std::function<void()>>;
  [[nodiscard]] TArrangedToken WhenArranged(std::function<void()> call);

  // The engine that receives the calls (not owned); nullptr: none.
  TInterface_TTS* ActiveEngine = nullptr;
  // The first combined number that belongs to the second engine; 0 with no engine at all.
  int SecondEngineBase = 0;
  TInterface_TTS* FirstEngine() const { return First.get(); }
  TInterface_TTS* SecondEngine() const { return Second.get(); }

  bool IsReady() const { return ActiveEngine && ActiveEngine->IsReady(); }
  // The voice-number operations take combined numbers.
  std::string VoiceName(int number) const;
  std::string VoiceLanguage(int number) const;
  // The active engine's voice as a combined number; -1 when none.
  int CurrentVoice() const;
  // Makes the engine that owns the voice active when it takes the voice.
  bool SelectVoice(int number);
  // The engine that owns a combined number and the engine's own number for it; nullptr and
  // -1 without an active engine or for a number no engine owns.
  TInterface_TTS* Owner(int number, int& local) const;
  // The combined number of an engine's own voice as the engines are arranged now; -1 when
  // the engine is absent.
  int CombinedNumber(const TInterface_TTS* engine, int local) const;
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

 private:
  bool Present(const std::unique_ptr<TInterface_TTS>& engine) const { return engine && engine->IsReady(); }

  std::unique_ptr<TInterface_TTS> First;
  std::unique_ptr<TInterface_TTS> Second;
  std::vector<std::weak_ptr<std::function<void()>>> Listeners;
};

// The program's speech front end.
TSpeakTTS& SpeakTTS();

// With SpeechType 2, selects the stored voice (SpeechVoice counts from 0) and sets its speed
// and pitch.
void ApplyStoredVoice();

// Says the text at once when the setting SpeechType is 2 (a window's own speech); otherwise
// a screen reader asks for the texts, or nothing is spoken. An empty text silences.
void SpeakNow(const std::string& text);

}  // namespace orlimo
