#pragma once
// Speech engines with made-up voices, for tests of the voice list, the speech dialog and the
// speakers menu: nothing is said, everything asked is kept.
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/RecordingEngine.h"

namespace orlimo::test {

// Voices named prefix + number, numbered from `first` (the first engine counts from 1, the
// second from 0), all of one language unless Languages gives one a voice. Speed runs from
// MinSpeed to MaxSpeed; pitch is supported when its range is not empty.
class TFakeEngine : public TRecordingEngine {
 public:
  TFakeEngine(std::string prefix, int count, int first) : Prefix(std::move(prefix)), Count(count), First(first) {}

  bool IsReady() override { return Ready; }
  std::string VoiceName(int number) override { return Owns(number) ? Prefix + std::to_string(number) : ""; }
  std::string VoiceLanguage(int number) override {
    if (!Owns(number)) return "";
    return Languages.empty() ? Prefix + "language" : Languages[static_cast<size_t>(number - First)];
  }
  int CurrentVoice() override { return Current; }
  bool SelectVoice(int number) override {
    if (!Owns(number)) return false;
    Current = number;
    return true;
  }
  int VoiceCount() override { return Count; }
  int GetMinSpeed() override { return MinSpeed; }
  int GetMaxSpeed() override { return MaxSpeed; }
  bool IsPitchSupported() override { return MaxPitch != MinPitch; }
  int GetMinPitch() override { return MinPitch; }
  int GetMaxPitch() override { return MaxPitch; }
  int GetPitch() override { return Pitch; }
  void SetPitch(int value) override { Pitch = value; }

  bool Ready = true;
  int Current = -1;
  std::vector<std::string> Languages;
  int MinSpeed = -10;
  int MaxSpeed = 10;
  int MinPitch = 0;
  int MaxPitch = 0;
  int Pitch = 0;

 private:
  bool Owns(int number) const { return Ready && number >= First && number < First + Count; }
  std::string Prefix;
  int Count;
  int First;
};

// Two fake engines, "first " and "second ", installed into the speech front end.
inline std::pair<TFakeEngine*, TFakeEngine*> InstallFakeEngines(TSpeakTTS& speech, int firstCount, int secondCount,
                                                                bool firstReady, bool secondReady) {
  auto first = std::make_unique<TFakeEngine>("first ", firstCount, 1);
  auto second = std::make_unique<TFakeEngine>("second ", secondCount, 0);
  first->Ready = firstReady;
  second->Ready = secondReady;
  const std::pair<TFakeEngine*, TFakeEngine*> engines(first.get(), second.get());
  speech.Install(std::move(first), std::move(second));
  return engines;
}

// The two engines in a speech front end of their own.
struct TTwoEngines {
  TTwoEngines(int firstCount, int secondCount, bool firstReady = true, bool secondReady = true) {
    std::tie(First, Second) = InstallFakeEngines(Speech, firstCount, secondCount, firstReady, secondReady);
  }
  TSpeakTTS Speech;
  TFakeEngine* First;
  TFakeEngine* Second;
};

// The two engines as the program's speech front end while this lives.
struct TProgramEngines {
  TProgramEngines(int firstCount, int secondCount, bool firstReady = true, bool secondReady = true) {
    std::tie(First, Second) = InstallFakeEngines(SpeakTTS(), firstCount, secondCount, firstReady, secondReady);
  }
  ~TProgramEngines() { SpeakTTS().Install(nullptr, nullptr); }
  TProgramEngines(const TProgramEngines&) = delete;
  TProgramEngines& operator=(const TProgramEngines&) = delete;
  TFakeEngine* First;
  TFakeEngine* Second;
};

}  // namespace orlimo::test
