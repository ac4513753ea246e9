#include "speech/SpeakTTS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/OrlimoConfig.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

using test::TRecordingEngine;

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
