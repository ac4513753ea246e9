#pragma once
// What an engine that is absent answers: every call its neutral value, and nothing is said.
#include <gtest/gtest.h>

#include "speech/SpeakTTS.h"

namespace orlimo::test {

inline void ExpectNeutralEngine(TInterface_TTS& engine) {
  EXPECT_FALSE(engine.IsReady());
  EXPECT_EQ(engine.VoiceName(0), "");
  EXPECT_EQ(engine.VoiceName(1), "");
  EXPECT_EQ(engine.VoiceLanguage(1), "");
  EXPECT_EQ(engine.CurrentVoice(), -1);
  EXPECT_FALSE(engine.SelectVoice(0));
  EXPECT_FALSE(engine.SelectVoice(1));
  EXPECT_EQ(engine.Speak("plus", 0), -1);
  EXPECT_EQ(engine.Speak("", 0), -1);
  EXPECT_FALSE(engine.IsSpeedSupported());
  EXPECT_FALSE(engine.IsPitchSupported());
  engine.SetSpeed(5);
  engine.SetPitch(5);
  engine.SetVolume(50);
  for (const int value : {engine.GetMinSpeed(), engine.GetMaxSpeed(), engine.GetSpeed(), engine.GetMinPitch(),
                          engine.GetMaxPitch(), engine.GetPitch(), engine.GetMinVolume(), engine.GetMaxVolume(),
                          engine.GetVolume(), engine.VoiceCount()})
    EXPECT_EQ(value, 0);
}

}  // namespace orlimo::test
