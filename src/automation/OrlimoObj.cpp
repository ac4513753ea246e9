#include "automation/OrlimoObj.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QWidget>
#include <exception>

#include "automation/ServiceFile.h"
#include "config/OrlimoConfig.h"
#include "editor/QtText.h"

namespace orlimo {

namespace {

const QString ObjectPath = QStringLiteral("/OrlimoObj");
const QString FailedError = QStringLiteral("ORLIMO.Error.Failed");

QString BusName() { return QString::fromLatin1(AutomationBusName.data(), AutomationBusName.size()); }

// A place a screen reader gives: the caret when it gives none. The reader's Col is the
// speech texts' line and its Row their column, as the readers' scripts have always passed them.
std::optional<TTextPos> Place(int row, int col, bool rowAlone) {
  if (row < 0 || (!rowAlone && col < 0)) return std::nullopt;
  return TTextPos{col, row};
}

}  // namespace

TOrlimoObj::TOrlimoObj(QObject* parent) : QObject(parent) {}

TOrlimoObj::~TOrlimoObj() { RevokeRunningObject(); }

bool TOrlimoObj::RegisterRunningObject() {
  RevokeRunningObject();
  // A connection of its own, opened now: a window made later (or a test with a bus of its
  // own) reaches the bus that is current then, and revoking can leave it whole.
  ConnectionName = QStringLiteral("orlimo-automation-%1").arg(reinterpret_cast<quintptr>(this), 0, 16);
  const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
  QDBusConnection bus = address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnectionName)
                                          : QDBusConnection::connectToBus(address, ConnectionName);
  if (!bus.isConnected()) {
    FailureText = QStringLiteral("no session bus: ") + bus.lastError().message();
  } else if (!bus.registerObject(ObjectPath, this, QDBusConnection::ExportAllSlots)) {
    FailureText = QStringLiteral("the object could not be entered on the bus");
  } else if (!bus.registerService(BusName())) {
    FailureText = QStringLiteral("the bus name %1 is taken: %2").arg(BusName(), bus.lastError().message());
    bus.unregisterObject(ObjectPath);
  } else {
    IsRegistered = true;
    FailureText.clear();
    return true;
  }
  QDBusConnection::disconnectFromBus(ConnectionName);
  ConnectionName.clear();
  return false;
}

void TOrlimoObj::RevokeRunningObject() {
  if (ConnectionName.isEmpty()) return;
  if (IsRegistered) {
    QDBusConnection bus(ConnectionName);
    bus.unregisterService(BusName());
    bus.unregisterObject(ObjectPath);
  }
  QDBusConnection::disconnectFromBus(ConnectionName);
  ConnectionName.clear();
  IsRegistered = false;
}

TWindowHandle TOrlimoObj::ControlHandle(uint hwnd) {
  if (hwnd != 0) return hwnd;
  // The focused formula control of any window is the focus widget; only it gets a native
  // window for this, other widgets keep theirs lazy.
  const std::optional<TSpeechControl> focused = SpeechControls().FocusedSpeechControl();
  if (!focused) return 0;
  if (focused->Handle != 0) return focused->Handle;
  QWidget* widget = QApplication::focusWidget();
  return widget ? widget->winId() : 0;
}

void TOrlimoObj::Fail(const char* what) {
  if (calledFromDBus()) sendErrorReply(FailedError, QString::fromUtf8(what));
}

QString TOrlimoObj::Answer(uint hwnd, TSilent silent, const TReading& read) {
  try {
    const TWindowHandle handle = ControlHandle(hwnd);
    if (!SpeechTextProvider.IsSpeechControl(handle)) return {};
    if (Settings().SpeechType != 1)
      return silent == TSilent::NoSpeech ? ScreenText(NoSpeech) : QString();
    return ScreenText(read(handle));
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unexpected failure");
  }
  return {};
}

bool TOrlimoObj::Flag(uint hwnd, const std::function<bool(TWindowHandle)>& test) {
  try {
    return test(ControlHandle(hwnd));
  } catch (const std::exception& e) {
    Fail(e.what());
  } catch (...) {
    Fail("unexpected failure");
  }
  return false;
}

QString TOrlimoObj::GetChar(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech, [=](TWindowHandle h) { return SpeechTextProvider.CharSpeech(h, Place(Row, Col, false)); });
}

QString TOrlimoObj::GetLine(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech, [=](TWindowHandle h) { return SpeechTextProvider.LineSpeech(h, Place(Row, Col, true)); });
}

QString TOrlimoObj::GetSelected(uint Hwnd) {
  return Answer(Hwnd, TSilent::NoSpeech, [](TWindowHandle h) { return SpeechTextProvider.SelectedSpeech(h); });
}

QString TOrlimoObj::GetWord(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech,
                [=](TWindowHandle h) { return SpeechTextProvider.WordAtCaretSpeech(h, Place(Row, Col, false)); });
}

QString TOrlimoObj::GetAll(uint Hwnd) {
  return Answer(Hwnd, TSilent::NoSpeech, [](TWindowHandle h) { return SpeechTextProvider.AllSpeech(h); });
}

QString TOrlimoObj::GetParagraph(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech,
                [=](TWindowHandle h) { return SpeechTextProvider.ParagraphSpeech(h, Place(Row, Col, true)); });
}

QString TOrlimoObj::GetFromCursor(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech,
                [=](TWindowHandle h) { return SpeechTextProvider.FromCursorSpeech(h, Place(Row, Col, false)); });
}

QString TOrlimoObj::GetToCursor(uint Hwnd, int Row, int Col) {
  return Answer(Hwnd, TSilent::NoSpeech,
                [=](TWindowHandle h) { return SpeechTextProvider.ToCursorSpeech(h, Place(Row, Col, false)); });
}

QString TOrlimoObj::GetNone() { return ScreenText(NoSpeech); }

QString TOrlimoObj::GetDeleted(uint Hwnd) {
  return Answer(Hwnd, TSilent::Empty, [](TWindowHandle h) { return SpeechTextProvider.PreviousElementSpeech(h); });
}

// EchoOn is not looked at: the program's own setting decides whether there is an echo.
QString TOrlimoObj::GetLastInsertedEl(uint Hwnd, bool) {
  return Answer(Hwnd, TSilent::Empty, [](TWindowHandle h) {
    return Settings().SpeechEchoElement ? SpeechTextProvider.InsertedEchoSpeech(h) : std::string();
  });
}

QString TOrlimoObj::GetObjectTypeAndText(uint Hwnd) {
  return Answer(Hwnd, TSilent::NoSpeech, [](TWindowHandle h) {
    std::string all = SpeechTextProvider.AllSpeech(h);
    return all.empty() ? std::string(NoSpeech) : all;
  });
}

bool TOrlimoObj::NeedKeyEcho(uint Hwnd) {
  return Flag(Hwnd, [](TWindowHandle h) { return !SpeechTextProvider.IsSpeechControl(h); });
}

QString TOrlimoObj::GetHighLightedText(uint Hwnd) {
  return Answer(Hwnd, TSilent::NoSpeech, [](TWindowHandle h) { return SpeechTextProvider.HighlightedSpeech(h); });
}

QString TOrlimoObj::GetLastDeleted(uint Hwnd) {
  return Answer(Hwnd, TSilent::Empty, [](TWindowHandle h) { return SpeechTextProvider.DeletedEchoSpeech(h); });
}

bool TOrlimoObj::NeedSixDots(uint Hwnd) {
  return Flag(Hwnd, [](TWindowHandle h) { return SpeechTextProvider.NeedsSixDots(h); });
}

}  // namespace orlimo
