#pragma once
// The automation object on the D-Bus session bus: a screen reader's script asks it for the
// program's own words about the formula control it names, instead of reading the markers.
//
//   bus name ORLIMO.OrlimoObj, object /OrlimoObj, interface ORLIMO.IOrlimoObj
//
// Every answer comes from the program-wide speech texts (SpeechTextProvider) on the GUI
// thread. Hwnd is the control's native window id; 0 names the formula control that has the
// keyboard focus, since a screen reader on Linux sees no window ids.
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "speech/SpeechText.h"

namespace orlimo {

class TOrlimoObj : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "ORLIMO.IOrlimoObj")

 public:
  explicit TOrlimoObj(QObject* parent = nullptr);
  ~TOrlimoObj() override;

  // Enters the object on the session bus (its own connection, to the address in
  // DBUS_SESSION_BUS_ADDRESS as it is now) and takes the bus name. False, with the reason
  // in Failure(), when there is no bus or the name is taken.
  bool RegisterRunningObject();
  // Gives the name and the object up and leaves the bus; callers asking later get an error.
  void RevokeRunningObject();
  bool Registered() const { return IsRegistered; }
  const QString& Failure() const { return FailureText; }

 public slots:
  QString GetChar(uint Hwnd, int Row, int Col);
  QString GetLine(uint Hwnd, int Row, int Col);
  QString GetSelected(uint Hwnd);
  QString GetWord(uint Hwnd, int Row, int Col);
  QString GetAll(uint Hwnd);
  QString GetParagraph(uint Hwnd, int Row, int Col);
  QString GetFromCursor(uint Hwnd, int Row, int Col);
  QString GetToCursor(uint Hwnd, int Row, int Col);
  QString GetNone();
  QString GetDeleted(uint Hwnd);
  QString GetLastInsertedEl(uint Hwnd, bool EchoOn);
  QString GetObjectTypeAndText(uint Hwnd);
  bool NeedKeyEcho(uint Hwnd);
  QString GetHighLightedText(uint Hwnd);
  QString GetLastDeleted(uint Hwnd);
  bool NeedSixDots(uint Hwnd);

 private:
  // What a string method answers when the program speaks itself (SpeechType not 1).
  enum class TSilent { NoSpeech, Empty };
  using TReading = std::function<std::string(TWindowHandle)>;

  QString Answer(uint hwnd, TSilent silent, const TReading& read);
  bool Flag(uint hwnd, const std::function<bool(TWindowHandle)>& test);
  void Fail(const char* what);
  static TWindowHandle ControlHandle(uint hwnd);

  QString ConnectionName;
  bool IsRegistered = false;
  QString FailureText;
};

}  // namespace orlimo
