#include "speech/SpeechEngines.h"

#include <memory>

#include "speech/EspeakTTS.h"
#include "speech/SpeakTTS.h"
#include "speech/SystemSpeechTTS.h"

namespace orlimo {

TSpeechEngines::TSpeechEngines() {
  // The service comes up later (it may take seconds, or never): it joins the list then, and
  // the stored voice, which may be one of its own, is chosen again.
  auto service = std::make_unique<TSystemSpeechTTS>("speechd", [] {
    SpeakTTS().Arrange();
    ApplyStoredVoice();
  });
  SpeakTTS().Install(std::move(service), std::make_unique<TEspeakTTS>());
}

TSpeechEngines::~TSpeechEngines() { SpeakTTS().Install(nullptr, nullptr); }

}  // namespace orlimo
