/*
 * Runs a Qt text-to-speech engine on its own thread and answers the TInterface_TTS calls from
 * cached copies. The constructor starts the thread and queues Start on the worker. Start creates
 * the engine, lists every voice of every locale, and reports names, languages, the current voice,
 * rate, pitch and volume through Came. The Came slot stores them in the program's encoding, scaled
 * to -10..10 and 0..100, and then runs the settled callback. Until a ready Came arrives, the calls
 * answer nothing. Voice selection, speech and settings are queued to the worker, so they run in
 * call order after the listing.
 */
#include "speech/SystemSpeechTTS.h"

#include <QLocale>
#include <QTextToSpeech>
#include <QThread>
#include <QVoice>
#include <algorithm>
#include <cmath>

#include "text/Cp1252.h"

namespace orlimo {

// Lives on the speech thread and owns the Qt engine; reached only through queued calls.
class TSystemSpeechWorker : public QObject {
  Q_OBJECT
 public:
  explicit TSystemSpeechWorker(QString engine) : EngineName(std::move(engine)) {}

  void Start() {
    // The engine is made here on the speech thread, parented to the worker, so it belongs to that
    // thread.
    Engine = new QTextToSpeech(EngineName, this);
    // A failed engine, or another backend chosen in place of the named one, reports not ready with
    // no voices.
    if (Engine->state() == QTextToSpeech::Error || Engine->engine() != EngineName) {
      emit Came(false, {}, {}, -1, 0, 0, 0);
      return;
    }
    // Qt lists the voices of one locale at a time. With eSpeak NG behind it the service offers
    // every voice with every variant (over 10,000); the program side keeps names and languages.
    QStringList names;
    QStringList languages;
    // The starting locale and voice are kept because the listing below changes the locale.
    const QLocale start = Engine->locale();
    const QVoice startVoice = Engine->voice();
    int current = -1;
    for (const QLocale& locale : Engine->availableLocales()) {
      // The listing takes seconds; a program that ends meanwhile does not wait for it.
      if (QThread::currentThread()->isInterruptionRequested()) return;
      Engine->setLocale(locale);
      for (const QVoice& voice : Engine->availableVoices()) {
        const QLocale own = voice.locale();
        // current is the starting voice's 1-based position, taken at its first occurrence only:
        // with 2 voices listed before it, it is 3.
        if (voice == startVoice && current < 0) current = static_cast<int>(Voices.size()) + 1;
        Voices.push_back(voice);
        names << voice.name();
        // The native language name is used when Qt has one; otherwise the locale's name is used.
        languages << (own.nativeLanguageName().isEmpty() ? own.name() : own.nativeLanguageName());
      }
    }
    Engine->setLocale(start);
    if (!startVoice.name().isEmpty()) Engine->setVoice(startVoice);
    // Qt's rate and pitch run from -1 to 1 and become -10..10; volume runs from 0 to 1 and becomes
    // 0..100.
    emit Came(true, names, languages, current, static_cast<int>(std::lround(Engine->rate() * 10)),
              static_cast<int>(std::lround(Engine->pitch() * 10)), static_cast<int>(std::lround(Engine->volume() * 100)));
  }

  void Say(const QString& text) {
    if (!Engine) return;
    // What is still being said gives way at once.
    Engine->stop(QTextToSpeech::BoundaryHint::Immediate);
    // An empty text only stops the engine.
    if (!text.isEmpty()) Engine->say(text);
  }
  void SetVoice(int index) {
    // The index is 0-based into the listed voices, and an index out of range is ignored; the
    // voice's locale is set first, as the listing found the voice under it.
    if (Engine && index >= 0 && index < static_cast<int>(Voices.size())) {
      Engine->setLocale(Voices[index].locale());
      Engine->setVoice(Voices[index]);
    }
  }
  void SetRate(double value) {
    if (Engine) Engine->setRate(value);
  }
  void SetPitch(double value) {
    if (Engine) Engine->setPitch(value);
  }
  void SetVolume(double value) {
    if (Engine) Engine->setVolume(value);
  }

 signals:
  void Came(bool ready, const QStringList& names, const QStringList& languages, int current, int speed, int pitch,
            int volume);

 private:
  QString EngineName;
  QTextToSpeech* Engine = nullptr;
  std::vector<QVoice> Voices;
};

namespace {

std::string ProgramText(const QString& text) {
  const QByteArray utf8 = text.toUtf8();
  // Qt text goes through UTF-8 into the program's encoding by Utf8ToAnsi.
  return text::Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace

TSystemSpeechTTS::TSystemSpeechTTS(const QString& engine, std::function<void()> settled)
    : OnSettled(std::move(settled)) {
  Thread = new QThread;
  Thread->setObjectName("speech service");
  Worker = new TSystemSpeechWorker(engine);
  Worker->moveToThread(Thread);
  // The worker, and with it the engine it parents, is deleted on the speech thread once that
  // thread's event loop ends.
  connect(Thread, &QThread::finished, Worker, &QObject::deleteLater);
  // Came runs queued on this object's thread, where the cached fields are read.
  connect(Worker, &TSystemSpeechWorker::Came, this, &TSystemSpeechTTS::Came, Qt::QueuedConnection);
  Thread->start();
  // Start is queued rather than called, so it runs on the speech thread's event loop.
  QMetaObject::invokeMethod(Worker, &TSystemSpeechWorker::Start, Qt::QueuedConnection);
}

TSystemSpeechTTS::~TSystemSpeechTTS() {
  // Disconnecting first keeps a late Came from reaching an object being destroyed.
  disconnect(Worker, nullptr, this, nullptr);
  // The interruption makes a listing in progress return early, so quit can end the event loop.
  Thread->requestInterruption();
  Thread->quit();
  // A hung service keeps its thread: the program ends without it rather than wait.
  if (Thread->wait(2000))
    delete Thread;
  else
    qWarning("The speech service does not answer; its thread is left behind.");
}

void TSystemSpeechTTS::Came(bool ready, const QStringList& names, const QStringList& languages, int current,
                            int speed, int pitch, int volume) {
  Ready = ready;
  Names.clear();
  Languages.clear();
  Names.reserve(static_cast<size_t>(names.size()));
  Languages.reserve(static_cast<size_t>(languages.size()));
  for (const QString& name : names) Names.push_back(ProgramText(name));
  // Voices of one language share the language's text.
  QString last;
  std::string lastText;
  for (const QString& language : languages) {
    // Conversion runs once for each run of equal language strings: 40 voices of one language
    // listed together are converted once.
    if (language != last) {
      last = language;
      lastText = ProgramText(language);
    }
    Languages.push_back(lastText);
  }
  Current = current;
  // Clamped to the ranges that the setters below accept.
  Speed = std::clamp(speed, -10, 10);
  Pitch = std::clamp(pitch, -10, 10);
  Volume = std::clamp(volume, 0, 100);
  HasSettled = true;
  // The callback runs with all fields already stored and before SettledChanged is emitted.
  if (OnSettled) OnSettled();
  emit SettledChanged();
}

std::string TSystemSpeechTTS::VoiceName(int number) {
  // Voice numbers count from 1: number n reads entry n - 1.
  if (!Ready || number < 1 || number > VoiceCount()) return {};
  return Names[static_cast<size_t>(number - 1)];
}

std::string TSystemSpeechTTS::VoiceLanguage(int number) {
  if (!Ready || number < 1 || number > VoiceCount()) return {};
  return Languages[static_cast<size_t>(number - 1)];
}

bool TSystemSpeechTTS::SelectVoice(int number) {
  if (!Ready || number < 1 || number > VoiceCount()) return false;
  // Current changes at once, before the worker has switched the voice.
  Current = number;
  // The worker takes 0-based indexes.
  QMetaObject::invokeMethod(Worker, [worker = Worker, number] { worker->SetVoice(number - 1); }, Qt::QueuedConnection);
  return true;
}

int TSystemSpeechTTS::Speak(const std::string& text, int) {
  if (!Ready) return -1;
  // Converted to UTF-8 here; the flags are ignored.
  const std::string utf8 = text::AnsiToUtf8(text);
  QMetaObject::invokeMethod(Worker, [worker = Worker, said = QString::fromUtf8(utf8)] { worker->Say(said); },
                            Qt::QueuedConnection);
  // 0 means the text was queued, not that it has been spoken.
  return 0;
}

void TSystemSpeechTTS::SetSpeed(int value) {
  // Values outside -10..10 are ignored, not clamped; 5 becomes a rate of 0.5.
  if (!Ready || value < -10 || value > 10) return;
  Speed = value;
  QMetaObject::invokeMethod(Worker, [worker = Worker, value] { worker->SetRate(value / 10.0); }, Qt::QueuedConnection);
}

void TSystemSpeechTTS::SetPitch(int value) {
  if (!Ready || value < -10 || value > 10) return;
  Pitch = value;
  QMetaObject::invokeMethod(Worker, [worker = Worker, value] { worker->SetPitch(value / 10.0); },
                            Qt::QueuedConnection);
}

void TSystemSpeechTTS::SetVolume(int value) {
  // A volume of 80 becomes 0.8 on the worker.
  if (!Ready || value < 0 || value > 100) return;
  Volume = value;
  QMetaObject::invokeMethod(Worker, [worker = Worker, value] { worker->SetVolume(value / 100.0); },
                            Qt::QueuedConnection);
}

}  // namespace orlimo

#include "SystemSpeechTTS.moc"
