#include "speech/SpeakTTS.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/OrlimoConfig.h"
#include "support/FakeEngines.h"

namespace orlimo {
namespace {

using test::TFakeEngine;
using test::TRecordingEngine;
using test::TTwoEngines;

// Every combined number of the list, from 1 until a name is empty.
std::vector<std::string> Names(const TSpeakTTS& speech) {
  std::vector<std::string> names;
  for (int n = 1; !speech.VoiceName(n).empty(); ++n) names.push_back(speech.VoiceName(n));
  return names;
}

TEST(SpeakTTSTest, TheVoicesOfBothEnginesFormOneListTheFirstEnginesFirst) {
  TTwoEngines engines(2, 3);
  TSpeakTTS& speech = engines.Speech;
  EXPECT_EQ(speech.SecondEngineBase, 3);
  EXPECT_EQ(speech.ActiveEngine, engines.First);
  EXPECT_EQ(Names(speech),
            (std::vector<std::string>{"first 1", "first 2", "second 0", "second 1", "second 2"}));
  EXPECT_EQ(speech.VoiceLanguage(2), "first language");
  EXPECT_EQ(speech.VoiceLanguage(5), "second language");

  // Item 3 is the second engine's voice 0 and makes that engine the active one.
  EXPECT_TRUE(speech.SelectVoice(3));
  EXPECT_EQ(engines.Second->Current, 0);
  EXPECT_EQ(speech.ActiveEngine, engines.Second);
  EXPECT_EQ(speech.CurrentVoice(), 3);
  speech.Speak("plus");
  EXPECT_EQ(engines.Second->Said, std::vector<std::string>{"plus"});
  EXPECT_TRUE(engines.First->Said.empty());

  // Back to the first engine's voice 2.
  EXPECT_TRUE(speech.SelectVoice(2));
  EXPECT_EQ(engines.First->Current, 2);
  EXPECT_EQ(speech.ActiveEngine, engines.First);
  EXPECT_EQ(speech.CurrentVoice(), 2);

  // A number no engine owns is refused and changes nothing.
  for (const int number : {-1, 0, 6}) {
    SCOPED_TRACE(number);
    EXPECT_FALSE(speech.SelectVoice(number));
    EXPECT_EQ(speech.ActiveEngine, engines.First);
    EXPECT_EQ(speech.VoiceName(number), "");
  }
}

// An engine that is missing or not ready is absent: the other one numbers the list alone.
TEST(SpeakTTSTest, WithOneEngineAbsentTheOtherNumbersTheListAlone) {
  struct TCase {
    const char* Name;
    bool FirstReady;
    bool SecondReady;
    int Base;
    std::vector<std::string> Voices;
    bool FirstActive;
  };
  const TCase cases[] = {
      {"no first engine", false, true, 1, {"second 0", "second 1", "second 2"}, false},
      {"no second engine", true, false, 3, {"first 1", "first 2"}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTwoEngines engines(2, 3, c.FirstReady, c.SecondReady);
    EXPECT_EQ(engines.Speech.SecondEngineBase, c.Base);
    EXPECT_EQ(Names(engines.Speech), c.Voices);
    EXPECT_EQ(engines.Speech.ActiveEngine,
              c.FirstActive ? static_cast<TInterface_TTS*>(engines.First) : engines.Second);
    EXPECT_TRUE(engines.Speech.SelectVoice(1));
    EXPECT_EQ(c.FirstActive ? engines.First->Current : engines.Second->Current, c.FirstActive ? 1 : 0);
  }
  // Without the first engine object at all, item 1 is the second engine's voice 0 too.
  TSpeakTTS speech(nullptr, std::make_unique<TFakeEngine>("second ", 3, 0));
  EXPECT_EQ(speech.SecondEngineBase, 1);
  EXPECT_EQ(speech.VoiceName(1), "second 0");
}

// A service that comes up after the start joins the list in front when the list is arranged
// again; until then the other engine speaks.
TEST(SpeakTTSTest, AnEngineThatComesUpLateTakesItsPlaceWhenArrangedAgain) {
  TTwoEngines engines(2, 3, false, true);
  TSpeakTTS& speech = engines.Speech;
  EXPECT_EQ(speech.VoiceName(1), "second 0");
  EXPECT_EQ(speech.Speak("x"), 0);
  int local = -1;
  EXPECT_EQ(speech.Owner(2, local), engines.Second);
  EXPECT_EQ(local, 1);
  EXPECT_EQ(speech.CombinedNumber(engines.First, 1), -1);  // absent yet
  int arranged = 0;
  TSpeakTTS::TArrangedToken token = speech.WhenArranged([&] { ++arranged; });
  engines.First->Ready = true;
  speech.Arrange();
  EXPECT_EQ(arranged, 1);
  EXPECT_EQ(speech.SecondEngineBase, 3);
  EXPECT_EQ(speech.ActiveEngine, engines.First);
  EXPECT_EQ(speech.VoiceName(1), "first 1");
  EXPECT_EQ(speech.VoiceName(3), "second 0");
  // The same voice under its new number.
  EXPECT_EQ(speech.CombinedNumber(engines.Second, 1), 4);
  EXPECT_EQ(speech.CombinedNumber(engines.First, 2), 2);
  EXPECT_EQ(speech.CombinedNumber(engines.First, 3), -1);
  // Without its token a listener is called no more.
  token.reset();
  speech.Arrange();
  EXPECT_EQ(arranged, 1);
}

TEST(SpeakTTSTest, WithoutAnEngineEveryCallIsNeutral) {
  TTwoEngines absent(2, 3, false, false);
  TSpeakTTS empty;
  TSpeakTTS none(nullptr, nullptr);
  for (TSpeakTTS* speech : {&absent.Speech, &empty, &none}) {
    EXPECT_EQ(speech->ActiveEngine, nullptr);
    EXPECT_EQ(speech->SecondEngineBase, 0);
    EXPECT_FALSE(speech->IsReady());
    for (const int number : {0, 1, 3}) {
      EXPECT_EQ(speech->VoiceName(number), "");
      EXPECT_EQ(speech->VoiceLanguage(number), "");
      EXPECT_FALSE(speech->SelectVoice(number));
    }
    EXPECT_EQ(speech->CurrentVoice(), -1);
    EXPECT_EQ(speech->Speak("plus"), -1);
    EXPECT_EQ(speech->Speak(""), -1);
    EXPECT_FALSE(speech->IsSpeedSupported());
    speech->SetSpeed(5);
    speech->SetPitch(5);
    for (const int value : {speech->GetMinSpeed(), speech->GetMaxSpeed(), speech->GetSpeed(), speech->GetMinPitch(),
                            speech->GetMaxPitch(), speech->GetPitch()})
      EXPECT_EQ(value, 0);
    EXPECT_FALSE(speech->IsPitchSupported());
  }
  EXPECT_TRUE(absent.First->Said.empty());
  EXPECT_TRUE(absent.Second->Said.empty());
  EXPECT_EQ(absent.First->Speed, 0);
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
