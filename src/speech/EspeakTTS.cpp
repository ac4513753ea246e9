#include "speech/EspeakTTS.h"

#include <espeak-ng/speak_lib.h>

#include <filesystem>
#include <mutex>

#include "text/Cp1252.h"

namespace orlimo {

namespace {

// The engine that owns the process's synthesiser, or none.
std::mutex LiveMutex;
TEspeakTTS* Live = nullptr;

// How the library was started in this process.
struct {
  bool Tried = false;
  int Rate = 0;
  TEspeakTTS::TOutput Output = TEspeakTTS::TOutput::Playback;
  std::string Path;
} Library;

// eSpeak's documented ranges. A volume above 100 distorts, so the scale ends there.
constexpr int MinRate = espeakRATE_MINIMUM;
constexpr int MaxRate = espeakRATE_MAXIMUM;
constexpr int MinPitch = 0;
constexpr int MaxPitch = 100;
constexpr int MinVolume = 0;
constexpr int MaxVolume = 100;

}  // namespace

struct TEspeakCallback {
  static int Take(short* samples, int count, espeak_EVENT*) {
    // A null block ends the text; playback never calls here.
    if (!samples || count <= 0) return 0;
    std::lock_guard lock(LiveMutex);
    return Live && Live->TakeSamples(samples, count) ? 0 : 1;
  }
};

TEspeakTTS::TEspeakTTS(TOutput output, std::string dataPath) : Output(output) {
  std::lock_guard lock(LiveMutex);
  if (Live) return;
  // The library starts once per process: this version hangs when it is ended and started
  // again. Later engines share that start when they ask for the same output and data.
  if (!Library.Tried) {
    // The library would look for missing data elsewhere or give up noisily.
    std::error_code error;
    if (!dataPath.empty() && !std::filesystem::is_directory(std::filesystem::path(dataPath) / "espeak-ng-data", error))
      return;
    Library.Tried = true;
    Library.Output = output;
    Library.Path = dataPath;
    // Without DONT_EXIT the library ends the process when its data is missing.
    Library.Rate = espeak_Initialize(output == TOutput::Playback ? AUDIO_OUTPUT_PLAYBACK : AUDIO_OUTPUT_SYNCHRONOUS,
                                     0, dataPath.empty() ? nullptr : dataPath.c_str(), espeakINITIALIZE_DONT_EXIT);
    if (Library.Rate > 0 && output == TOutput::Memory) espeak_SetSynthCallback(&TEspeakCallback::Take);
  }
  if (Library.Rate <= 0 || Library.Output != output || Library.Path != dataPath) return;
  Rate = Library.Rate;
  if (const espeak_VOICE** list = espeak_ListVoices(nullptr)) {
    for (; *list; ++list) {
      const espeak_VOICE* voice = *list;
      // The languages are (priority byte, name, zero) pairs; the first is the one it speaks best.
      const char* language = voice->languages && voice->languages[0] ? voice->languages + 1 : "";
      Voices.push_back({voice->name ? voice->name : "", language});
    }
  }
  if (Voices.empty()) return;
  Live = this;
  Ready = true;
  // A new engine starts from the library's defaults, whatever the last one set.
  for (const espeak_PARAMETER parameter : {espeakRATE, espeakVOLUME, espeakPITCH, espeakPUNCTUATION})
    espeak_SetParameter(parameter, espeak_GetParameter(parameter, 0), 0);
  // British English until told otherwise, as the library starts.
  for (size_t i = 0; i < Voices.size(); ++i)
    if (Voices[i].Language == "en-gb") {
      SelectVoice(static_cast<int>(i));
      break;
    }
}

TEspeakTTS::~TEspeakTTS() {
  std::lock_guard lock(LiveMutex);
  if (Live != this) return;
  // Memory rendering is over when Speak returns, and there the library's cancel waits for an
  // event thread that never answers.
  if (Output == TOutput::Playback) espeak_Cancel();
  Live = nullptr;
}

std::string TEspeakTTS::VoiceName(int number) {
  if (!Ready || number < 0 || number >= VoiceCount()) return {};
  return Voices[number].Name;
}

std::string TEspeakTTS::VoiceLanguage(int number) {
  if (!Ready || number < 0 || number >= VoiceCount()) return {};
  return Voices[number].Language;
}

int TEspeakTTS::CurrentVoice() { return Ready ? Current : -1; }

bool TEspeakTTS::SelectVoice(int number) {
  if (!Ready || number < 0 || number >= VoiceCount()) return false;
  if (espeak_SetVoiceByName(Voices[number].Name.c_str()) != EE_OK) return false;
  Current = number;
  return true;
}

int TEspeakTTS::Speak(const std::string& text, int) {
  if (!Ready) return -1;
  if (text.empty()) {
    Stopping = true;
    // Memory rendering is over when Speak returns (and the library's cancel would hang there);
    // only playback has something to cancel.
    if (Output == TOutput::Playback) espeak_Cancel();
    return 0;
  }
  Stopping = false;
  // Playback: what is still being said gives way to the new text.
  if (Output == TOutput::Playback) espeak_Cancel();
  const std::string utf8 = text::AnsiToUtf8(text);
  const bool single = text.size() == 1;
  // A lone "," is silent unless its name is said.
  if (single) espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_ALL, 0);
  const espeak_ERROR result =
      espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
  if (single) espeak_SetParameter(espeakPUNCTUATION, espeakPUNCT_NONE, 0);
  return result == EE_OK ? 0 : -1;
}

bool TEspeakTTS::TakeSamples(const short* samples, int count) {
  if (Stopping) return false;
  Rendered.insert(Rendered.end(), samples, samples + count);
  if (Sink) Sink(samples, count);
  return !Stopping;
}

void TEspeakTTS::SetParameter(int parameter, int value, int min, int max) {
  if (Ready && value >= min && value <= max) espeak_SetParameter(static_cast<espeak_PARAMETER>(parameter), value, 0);
}

int TEspeakTTS::Parameter(int parameter) const {
  return Ready ? espeak_GetParameter(static_cast<espeak_PARAMETER>(parameter), 1) : 0;
}

int TEspeakTTS::GetMinSpeed() { return Ready ? MinRate : 0; }
int TEspeakTTS::GetMaxSpeed() { return Ready ? MaxRate : 0; }
int TEspeakTTS::GetSpeed() { return Parameter(espeakRATE); }
void TEspeakTTS::SetSpeed(int value) { SetParameter(espeakRATE, value, MinRate, MaxRate); }
int TEspeakTTS::GetMinPitch() { return Ready ? MinPitch : 0; }
int TEspeakTTS::GetMaxPitch() { return Ready ? MaxPitch : 0; }
int TEspeakTTS::GetPitch() { return Parameter(espeakPITCH); }
void TEspeakTTS::SetPitch(int value) { SetParameter(espeakPITCH, value, MinPitch, MaxPitch); }
int TEspeakTTS::GetMinVolume() { return Ready ? MinVolume : 0; }
int TEspeakTTS::GetMaxVolume() { return Ready ? MaxVolume : 0; }
int TEspeakTTS::GetVolume() { return Parameter(espeakVOLUME); }
void TEspeakTTS::SetVolume(int value) { SetParameter(espeakVOLUME, value, MinVolume, MaxVolume); }

}  // namespace orlimo
