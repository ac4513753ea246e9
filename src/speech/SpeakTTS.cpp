/*
 * Routes calls on one combined voice list to two engines. Install stores the engines, and Arrange
 * picks the active engine and sets SecondEngineBase, the combined number from which voices belong
 * to the second engine. Arrange then runs the listeners registered through WhenArranged. Owner and
 * CombinedNumber translate between combined and engine-local numbers using that base, so their
 * answers hold only as of the latest Arrange. ApplyStoredVoice and SpeakNow reach the single front
 * end returned by SpeakTTS() and act only when SpeechType is 2.
 */
#include "speech/SpeakTTS.h"

#include "config/OrlimoConfig.h"

namespace orlimo {

TSpeakTTS::TSpeakTTS(std::unique_ptr<TInterface_TTS> first, std::unique_ptr<TInterface_TTS> second) {
  Install(std::move(first), std::move(second));
}

void TSpeakTTS::Install(std::unique_ptr<TInterface_TTS> first, std::unique_ptr<TInterface_TTS> second) {
  // Cleared before the moves below destroy the old engines, so ActiveEngine never points into an
  // engine that is gone while Arrange has not yet run.
  ActiveEngine = nullptr;
  First = std::move(first);
  Second = std::move(second);
  Arrange();
}

void TSpeakTTS::Arrange() {
  if (Present(First)) {
    // The first engine counts from 1: with 3 voices it owns combined numbers 1 to 3, and the
    // second engine's local 0 becomes combined 4.
    SecondEngineBase = First->VoiceCount() + 1;
    ActiveEngine = First.get();
  } else if (Present(Second)) {
    // With only the second engine ready, its local 0 is combined 1.
    SecondEngineBase = 1;
    ActiveEngine = Second.get();
  } else {
    SecondEngineBase = 0;
    ActiveEngine = nullptr;
  }
  // Expired tokens are dropped so the list does not grow with listeners whose owners are gone.
  std::erase_if(Listeners, [](const auto& listener) { return listener.expired(); });
  // A call may end another listener (or itself): each is taken while it still lives.
  const auto listeners = Listeners;
  for (const auto& listener : listeners)
    if (const auto call = listener.lock()) (*call)();
}

TSpeakTTS::TArrangedToken TSpeakTTS::WhenArranged(std::function<void()> call) {
  auto token = std::make_shared<std::function<void()>>(std::move(call));
  Listeners.push_back(token);
  return token;
}

TInterface_TTS* TSpeakTTS::Owner(int number, int& local) const {
  local = -1;
  // A base of 0 means no engine was ready at the last Arrange, so no number has an owner.
  if (!ActiveEngine || SecondEngineBase <= 0) return nullptr;
  // Numbers below the base go to the first engine unchanged; with base 4, number 2 is the first
  // engine's 2.
  if (number < SecondEngineBase) {
    if (!Present(First)) return nullptr;
    local = number;
    return First.get();
  }
  // With base 4, number 5 is the second engine's 1; with base 1 every number from 1 up goes to the
  // second engine.
  if (!Present(Second)) return nullptr;
  local = number - SecondEngineBase;
  return Second.get();
}

int TSpeakTTS::CombinedNumber(const TInterface_TTS* engine, int local) const {
  if (!engine || local < 0 || !ActiveEngine || SecondEngineBase <= 0) return -1;
  // The first engine's local numbers are already combined numbers, but only within 1 to
  // SecondEngineBase - 1.
  if (engine == First.get() && Present(First) && local >= 1 && local < SecondEngineBase) return local;
  // This is the inverse of Owner for the second engine: local 2 with base 4 gives 6.
  if (engine == Second.get() && Present(Second)) return local + SecondEngineBase;
  return -1;
}

std::string TSpeakTTS::VoiceName(int number) const {
  int local = -1;
  TInterface_TTS* engine = Owner(number, local);
  return engine ? engine->VoiceName(local) : std::string();
}

std::string TSpeakTTS::VoiceLanguage(int number) const {
  int local = -1;
  TInterface_TTS* engine = Owner(number, local);
  return engine ? engine->VoiceLanguage(local) : std::string();
}

int TSpeakTTS::CurrentVoice() const {
  if (!ActiveEngine) return -1;
  const int local = ActiveEngine->CurrentVoice();
  // Only the second engine's numbers are shifted; the first engine's are returned as they are.
  if (local < 0 || ActiveEngine != Second.get()) return local;
  return local + SecondEngineBase;
}

bool TSpeakTTS::SelectVoice(int number) {
  int local = -1;
  TInterface_TTS* engine = Owner(number, local);
  // ActiveEngine changes only when the owner accepts the voice, so a refused selection leaves the
  // previous engine active.
  if (!engine || !engine->SelectVoice(local)) return false;
  ActiveEngine = engine;
  return true;
}

TSpeakTTS& SpeakTTS() {
  // A function-local instance, made on the first call.
  static TSpeakTTS speech;
  return speech;
}

void ApplyStoredVoice() {
  const TOrlimoConfig& cfg = Settings();
  if (cfg.SpeechType != 2) return;
  // Speed and pitch are set after the selection because they go to whichever engine that selection
  // made active.
  SpeakTTS().SelectVoice(cfg.SpeechVoice + 1);
  SpeakTTS().SetSpeed(cfg.SpeechSpeed);
  SpeakTTS().SetPitch(cfg.SpeechPitch);
}

void SpeakNow(const std::string& text) {
  if (Settings().SpeechType == 2) SpeakTTS().Speak(text, 0);
}

}  // namespace orlimo
