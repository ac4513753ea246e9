// What a user hears, as sound: the document window speaking through eSpeak NG, which renders
// into memory here, so nothing is played and no sound card is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "DocumentTestSupport.h"
#include "speech/EspeakTTS.h"
#include "support/RecordingEngine.h"

namespace orlimo {
namespace {

class HearingTest : public test::DocumentWindowTest {};

// The loudness of the sound over time: the root mean square of each frame of 10 ms.
std::vector<double> Envelope(const std::vector<short>& samples, int rate) {
  const size_t frame = static_cast<size_t>(rate / 100);
  std::vector<double> envelope;
  for (size_t start = 0; start + frame <= samples.size(); start += frame) {
    double sum = 0;
    for (size_t i = start; i < start + frame; ++i) sum += double(samples[i]) * samples[i];
    envelope.push_back(std::sqrt(sum / frame));
  }
  return envelope;
}

// How alike two sounds are, from -1 to 1: the correlation of their envelopes over the length
// of the shorter one. eSpeak NG varies a rendering by a few samples, so sounds are compared so.
double Likeness(const std::vector<short>& a, const std::vector<short>& b, int rate) {
  const std::vector<double> x = Envelope(a, rate), y = Envelope(b, rate);
  const size_t n = std::min(x.size(), y.size());
  if (n == 0) return 0;
  double mx = 0, my = 0;
  for (size_t i = 0; i < n; ++i) mx += x[i], my += y[i];
  mx /= n, my /= n;
  double sxy = 0, sxx = 0, syy = 0;
  for (size_t i = 0; i < n; ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
    syy += (y[i] - my) * (y[i] - my);
  }
  return sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;
}

std::vector<short> Rendering(TEspeakTTS& engine, const std::string& text) {
  engine.ClearSamples();
  EXPECT_EQ(engine.Speak(text, 0), 0);
  return engine.Samples();
}

// Completing "sqrt" into a square root says the root's words aloud: the sound of the last key
// is the sound of those words (as long, shaped alike), and not the sound of other words.
TEST_F(HearingTest, TypingSqrtSoundsLikeSquareRoot) {
  OpenWindow("SpeechType=2\nSpeechLevel=0\nSpeechEchoElement=1\nAutomaticCompletion=1\n");
  TEspeakTTS engine(TEspeakTTS::TOutput::Memory);
  ASSERT_TRUE(engine.IsReady());
  const test::TSpeakingInto speaking(engine);

  Type("sqr");
  engine.ClearSamples();
  Type("t");
  const std::vector<short> heard = engine.Samples();
  ASSERT_EQ(Window->Document().Lines(0)->Count(), 1);
  const TOrlimoElement* root = Window->Document().Lines(0)->GetElement(0);
  ASSERT_EQ(root->Id, 13);
  const std::string words = root->SpeechText.str();
  ASSERT_NE(words.find("square root"), std::string::npos) << words;

  const int rate = engine.SampleRate();
  const std::vector<short> said = Rendering(engine, words);
  EXPECT_GT(heard.size(), static_cast<size_t>(rate) / 4);
  EXPECT_NEAR(double(heard.size()), double(said.size()), rate / 100.0);
  EXPECT_GT(Likeness(heard, said, rate), 0.95);
  for (const char* other : {"cube root of", "the letter t", "fraction"}) {
    SCOPED_TRACE(other);
    EXPECT_LT(Likeness(heard, Rendering(engine, other), rate), 0.8);
  }
}

}  // namespace
}  // namespace orlimo
