#pragma once
// The program's two speech engines, made at start and ended before the application object.

namespace orlimo {

// While this lives, SpeakTTS() holds the system speech service first and eSpeak NG second.
class TSpeechEngines {
 public:
  TSpeechEngines();
  ~TSpeechEngines();
  TSpeechEngines(const TSpeechEngines&) = delete;
  TSpeechEngines& operator=(const TSpeechEngines&) = delete;
};

}  // namespace orlimo
