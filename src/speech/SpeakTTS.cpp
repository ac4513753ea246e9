#include "speech/SpeakTTS.h"

#include "config/OrlimoConfig.h"

namespace orlimo {

TSpeakTTS& SpeakTTS() {
  static TSpeakTTS speech;
  return speech;
}

void SpeakNow(const std::string& text) {
  if (Settings().SpeechType == 2) SpeakTTS().Speak(text, 0);
}

}  // namespace orlimo
