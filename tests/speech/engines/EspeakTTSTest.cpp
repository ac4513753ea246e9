// eSpeak NG renders into memory here: the tests hear nothing and wait for no sound card.
#include "speech/EspeakTTS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/NeutralEngine.h"

namespace orlimo {
namespace {

using TOutput = TEspeakTTS::TOutput;

// The loudest sample: silence stays near 0, speech reaches thousands.
int Peak(const std::vector<short>& samples) {
  int peak = 0;
  for (const short s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

int VoiceOfLanguage(TEspeakTTS& engine, const std::string& language) {
  for (int i = 0; i < engine.VoiceCount(); ++i)
    if (engine.VoiceLanguage(i) == language) return i;
  return -1;
}

TEST(EspeakTTSTest, ATextBecomesSoundAndAnEmptyTextEndsIt) {
  TEspeakTTS engine(TOutput::Memory);
  ASSERT_TRUE(engine.IsReady());
  EXPECT_GT(engine.SampleRate(), 0);
  const std::string text = "the square root of x plus y, over two";
  ASSERT_EQ(engine.Speak(text, 0), 0);
  const size_t full = engine.Samples().size();
  EXPECT_GT(full, static_cast<size_t>(engine.SampleRate()) / 2);  // more than half a second
  EXPECT_GT(Peak(engine.Samples()), 1000);

  // An empty text arriving after the first block stops the rendering there.
  engine.ClearSamples();
  size_t firstBlock = 0;
  engine.SetSampleSink([&](const short*, int count) {
    if (firstBlock == 0) {
      firstBlock = static_cast<size_t>(count);
      engine.Speak("", 0);
    }
  });
  ASSERT_EQ(engine.Speak(text, 0), 0);
  EXPECT_EQ(engine.Samples().size(), firstBlock);
  EXPECT_LT(engine.Samples().size(), full / 4);

  // The next text is said in full again.
  engine.SetSampleSink({});
  engine.ClearSamples();
  ASSERT_EQ(engine.Speak(text, 0), 0);
  EXPECT_GT(engine.Samples().size(), full * 9 / 10);
}

// A lone punctuation character is said by its name; inside a text it only shapes the phrase.
TEST(EspeakTTSTest, ASingleCharacterIsSaidWithItsPunctuationName) {
  TEspeakTTS engine(TOutput::Memory);
  ASSERT_TRUE(engine.IsReady());
  for (const std::string character : {",", ";", "(", "+", "\xB2" /* superscript two */}) {
    SCOPED_TRACE(character);
    engine.ClearSamples();
    ASSERT_EQ(engine.Speak(character, 0), 0);
    EXPECT_GT(Peak(engine.Samples()), 1000);
  }
  // The punctuation mode ends with the character: "a , b" says no "comma".
  engine.ClearSamples();
  engine.Speak("a , b", 0);
  const size_t withComma = engine.Samples().size();
  engine.ClearSamples();
  engine.Speak("a b", 0);
  EXPECT_LT(withComma, engine.Samples().size() * 3 / 2);
}

TEST(EspeakTTSTest, VoicesHaveNamesAndLanguagesAndAreSelectedByNumber) {
  TEspeakTTS engine(TOutput::Memory);
  ASSERT_TRUE(engine.IsReady());
  ASSERT_GT(engine.VoiceCount(), 10);
  for (int i = 0; i < engine.VoiceCount(); ++i) {
    EXPECT_FALSE(engine.VoiceName(i).empty()) << i;
    EXPECT_FALSE(engine.VoiceLanguage(i).empty()) << i;
  }
  const int english = VoiceOfLanguage(engine, "en-gb");
  const int german = VoiceOfLanguage(engine, "de");
  ASSERT_GE(english, 0);
  ASSERT_GE(german, 0);
  EXPECT_EQ(engine.CurrentVoice(), english);  // British English until told otherwise

  engine.Speak("Zahl", 0);
  const std::vector<short> inEnglish = engine.Samples();
  EXPECT_TRUE(engine.SelectVoice(german));
  EXPECT_EQ(engine.CurrentVoice(), german);
  engine.ClearSamples();
  engine.Speak("Zahl", 0);
  EXPECT_NE(engine.Samples(), inEnglish);

  for (const int outside : {-1, engine.VoiceCount()}) {
    SCOPED_TRACE(outside);
    EXPECT_FALSE(engine.SelectVoice(outside));
    EXPECT_EQ(engine.CurrentVoice(), german);
    EXPECT_EQ(engine.VoiceName(outside), "");
    EXPECT_EQ(engine.VoiceLanguage(outside), "");
  }
}

// Each setting keeps a value inside its range, ignores one outside, and is heard.
TEST(EspeakTTSTest, SpeedPitchAndVolumeKeepTheirRangesAndChangeTheSound) {
  TEspeakTTS engine(TOutput::Memory);
  ASSERT_TRUE(engine.IsReady());
  EXPECT_TRUE(engine.IsSpeedSupported());
  EXPECT_TRUE(engine.IsPitchSupported());
  struct TSetting {
    const char* Name;
    int (TEspeakTTS::*Min)();
    int (TEspeakTTS::*Max)();
    int (TEspeakTTS::*Get)();
    void (TEspeakTTS::*Set)(int);
  };
  const TSetting settings[] = {
      {"speed", &TEspeakTTS::GetMinSpeed, &TEspeakTTS::GetMaxSpeed, &TEspeakTTS::GetSpeed, &TEspeakTTS::SetSpeed},
      {"pitch", &TEspeakTTS::GetMinPitch, &TEspeakTTS::GetMaxPitch, &TEspeakTTS::GetPitch, &TEspeakTTS::SetPitch},
      {"volume", &TEspeakTTS::GetMinVolume, &TEspeakTTS::GetMaxVolume, &TEspeakTTS::GetVolume,
       &TEspeakTTS::SetVolume},
  };
  const std::string text = "two plus two";
  for (const TSetting& setting : settings) {
    SCOPED_TRACE(setting.Name);
    const int min = (engine.*setting.Min)();
    const int max = (engine.*setting.Max)();
    ASSERT_LT(min, max);
    const int before = (engine.*setting.Get)();
    EXPECT_GE(before, min);
    EXPECT_LE(before, max);
    engine.ClearSamples();
    engine.Speak(text, 0);
    const std::vector<short> ordinary = engine.Samples();

    const int changed = before == max ? min + (max - min) / 4 : max;
    (engine.*setting.Set)(changed);
    EXPECT_EQ((engine.*setting.Get)(), changed);
    engine.ClearSamples();
    engine.Speak(text, 0);
    EXPECT_NE(engine.Samples(), ordinary);

    for (const int outside : {min - 1, max + 1}) {
      (engine.*setting.Set)(outside);
      EXPECT_EQ((engine.*setting.Get)(), changed) << outside;
    }
    (engine.*setting.Set)(before);
  }
  // A higher speed says the same text in fewer samples.
  engine.SetSpeed(engine.GetMinSpeed());
  engine.ClearSamples();
  engine.Speak(text, 0);
  const size_t slow = engine.Samples().size();
  engine.SetSpeed(engine.GetMaxSpeed());
  engine.ClearSamples();
  engine.Speak(text, 0);
  EXPECT_LT(engine.Samples().size() * 2, slow);
}

// The library has one synthesiser per process: a second engine made while one lives, or one
// without the library's data, is absent and answers neutral values; the first keeps working.
TEST(EspeakTTSTest, AnEngineThatCannotStartIsAbsent) {
  {
    TEspeakTTS engine(TOutput::Memory, "/nonexistent");
    SCOPED_TRACE("no data");
    test::ExpectNeutralEngine(engine);
  }
  TEspeakTTS first(TOutput::Memory);
  ASSERT_TRUE(first.IsReady());
  {
    TEspeakTTS second(TOutput::Memory);
    SCOPED_TRACE("second engine");
    test::ExpectNeutralEngine(second);
  }
  first.Speak("one", 0);
  EXPECT_GT(Peak(first.Samples()), 1000);
}

}  // namespace
}  // namespace orlimo
