#pragma once
// eSpeak NG through libespeak-ng. The library keeps one synthesiser per process, started once
// by the first engine: only one engine can be alive at a time, and only with that first
// engine's output and data; any other is absent (not ready).
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "speech/SpeakTTS.h"

namespace orlimo {

class TEspeakTTS : public TInterface_TTS {
 public:
  // Where the sound goes: the sound card, through eSpeak's own playback thread, or a buffer
  // in memory filled before Speak returns (for tests: nothing is heard).
  enum class TOutput { Playback, Memory };

  // Called with each block of samples rendered into memory, on the thread that speaks.
  using TSampleSink = std::function<void(const short* samples, int count)>;

  explicit TEspeakTTS(TOutput output = TOutput::Playback, std::string dataPath = {});
  ~TEspeakTTS() override;
  TEspeakTTS(const TEspeakTTS&) = delete;
  TEspeakTTS& operator=(const TEspeakTTS&) = delete;

  // Voices are numbered from 0 in eSpeak's own order.
  bool IsReady() override { return Ready; }
  std::string VoiceName(int number) override;
  // The language code the voice speaks first ("en-gb-x-rp").
  std::string VoiceLanguage(int number) override;
  int CurrentVoice() override;
  bool SelectVoice(int number) override;
  // The text is program text (Windows-1252). Playback returns at once; memory rendering
  // returns when the text is rendered. A single character is said with its punctuation name.
  int Speak(const std::string& text, int flags) override;
  bool IsSpeedSupported() override { return Ready; }
  int GetMinSpeed() override;
  int GetMaxSpeed() override;
  int GetSpeed() override;
  void SetSpeed(int value) override;
  bool IsPitchSupported() override { return Ready; }
  int GetMinPitch() override;
  int GetMaxPitch() override;
  int GetPitch() override;
  void SetPitch(int value) override;
  int GetMinVolume() override;
  int GetMaxVolume() override;
  int GetVolume() override;
  void SetVolume(int value) override;
  int VoiceCount() override { return static_cast<int>(Voices.size()); }

  // Memory rendering: every sample of the texts spoken so far, and a sink that sees each block.
  const std::vector<short>& Samples() const { return Rendered; }
  void ClearSamples() { Rendered.clear(); }
  void SetSampleSink(TSampleSink sink) { Sink = std::move(sink); }
  int SampleRate() const { return Rate; }

 private:
  struct TVoice {
    std::string Name;
    std::string Language;
  };
  friend struct TEspeakCallback;
  // One block rendered into memory; false ends the rendering.
  bool TakeSamples(const short* samples, int count);
  void SetParameter(int parameter, int value, int min, int max);
  int Parameter(int parameter) const;

  bool Ready = false;
  TOutput Output;
  int Rate = 0;
  int Current = -1;
  std::vector<TVoice> Voices;
  std::vector<short> Rendered;
  TSampleSink Sink;
  // Set by an empty text: the rendering in progress ends at its next block.
  std::atomic<bool> Stopping{false};
};

}  // namespace orlimo
