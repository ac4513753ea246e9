#include "speech/SpeakTTS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/OrlimoConfig.h"

namespace orlimo {
namespace {

// An engine that keeps what it was asked to say.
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

TEST(SpeakTTSTest, WithoutAnEngineEveryCallIsNeutral) {
  TSpeakTTS speech;
  EXPECT_FALSE(speech.IsReady());
  EXPECT_EQ(speech.VoiceName(1), "");
  EXPECT_EQ(speech.VoiceLanguage(1), "");
  EXPECT_EQ(speech.CurrentVoice(), -1);
  EXPECT_FALSE(speech.SelectVoice(1));
  EXPECT_EQ(speech.Speak("plus"), -1);
  EXPECT_FALSE(speech.IsSpeedSupported());
  EXPECT_EQ(speech.GetMaxSpeed(), 0);
  speech.SetSpeed(5);
  EXPECT_EQ(speech.GetSpeed(), 0);
  EXPECT_FALSE(speech.IsPitchSupported());
  EXPECT_EQ(speech.GetPitch(), 0);
}

TEST(SpeakTTSTest, WindowsSpeakOnlyWithTheSpeechEngineChosen) {
  TRecordingEngine engine;
  SpeakTTS().ActiveEngine = &engine;
  TOrlimoConfig cfg;
  InstallSettings(&cfg);
  for (const int type : {0, 1, 2}) {
    cfg.SpeechType = type;
    SpeakNow("type " + std::to_string(type));
  }
  InstallSettings(nullptr);
  SpeakTTS().ActiveEngine = nullptr;
  EXPECT_EQ(engine.Said, std::vector<std::string>{"type 2"});
  EXPECT_EQ(SpeakTTS().Speak("x"), -1);
}

}  // namespace
}  // namespace orlimo
