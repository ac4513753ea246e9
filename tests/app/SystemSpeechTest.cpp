// The system speech service. The tests never start the real service (with no sound device it
// can hang): an engine Qt does not know stands for a service that fails to come up.
#include "speech/SystemSpeechTTS.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/NeutralEngine.h"

namespace orlimo {
namespace {

TEST(SystemSpeechTest, AServiceThatDoesNotComeUpIsAbsentAndNeverBlocks) {
  int settledCalls = 0;
  TSystemSpeechTTS engine("no such engine", [&] { ++settledCalls; });
  // Nothing is known yet and nothing waits: every call answers at once.
  EXPECT_FALSE(engine.IsReady());
  EXPECT_EQ(engine.Speak("plus", 0), -1);
  EXPECT_FALSE(engine.SelectVoice(1));

  QSignalSpy settled(&engine, &TSystemSpeechTTS::SettledChanged);
  ASSERT_TRUE(engine.Settled() || settled.wait(10000));
  EXPECT_EQ(settledCalls, 1);
  test::ExpectNeutralEngine(engine);
}

}  // namespace
}  // namespace orlimo
