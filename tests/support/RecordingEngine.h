#pragma once
// A speech engine that keeps what it was asked to say, for tests of what the program speaks.
#include <string>
#include <vector>

#include "speech/SpeakTTS.h"

namespace orlimo::test {

class TRecordingEngine : public TInterface_TTS {
 public:
  bool IsReady() override { return true; }
  std::string VoiceName(int number) override { return number == 1 ? "first" : ""; }
  std::string VoiceLanguage(int) override { return "English"; }
  int CurrentVoice() override { return 1; }
  bool SelectVoice(int number) override { return number == 1; }
  int Speak(const std::string& text, int) override {
    Said.push_back(text);
    return 0;
  }
  bool IsSpeedSupported() override { return true; }
  int GetMinSpeed() override { return -10; }
  int GetMaxSpeed() override { return 10; }
  int GetSpeed() override { return Speed; }
  void SetSpeed(int value) override { Speed = value; }
  bool IsPitchSupported() override { return false; }
  int GetMinPitch() override { return 0; }
  int GetMaxPitch() override { return 0; }
  int GetPitch() override { return 0; }
  void SetPitch(int) override {}
  int GetMinVolume() override { return 0; }
  int GetMaxVolume() override { return 100; }
  int GetVolume() override { return 100; }
  void SetVolume(int) override {}
  int VoiceCount() override { return 1; }

  std::vector<std::string> Said;
  int Speed = 0;
};

// The program's speech front end speaks into the engine while this lives.
class TSpeakingInto {
 public:
  explicit TSpeakingInto(TInterface_TTS& engine) { SpeakTTS().ActiveEngine = &engine; }
  ~TSpeakingInto() { SpeakTTS().ActiveEngine = nullptr; }
  TSpeakingInto(const TSpeakingInto&) = delete;
  TSpeakingInto& operator=(const TSpeakingInto&) = delete;
};

}  // namespace orlimo::test
