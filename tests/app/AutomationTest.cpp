// The automation object as a screen reader's script reaches it: a D-Bus client on a bus of
// the test's own, asking a real main window with a document window about its editor.
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTimer>
#include <QVariant>
#include <optional>
#include <vector>

#include "DocumentTestSupport.h"
#include "calc/CalculatorWindows.h"

namespace orlimo {
namespace {

const QString ClientName = QStringLiteral("automation-test-client");

class AutomationTest : public test::DocumentWindowTest {
 protected:
  void SetUp() override {
    DocumentWindowTest::SetUp();
    Bus.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(Bus.waitForStarted()) << "dbus-daemon is not installed";
    while (!Bus.canReadLine()) ASSERT_TRUE(Bus.waitForReadyRead()) << Bus.readAllStandardError().toStdString();
    const QByteArray address = Bus.readLine().trimmed();
    SavedAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // The main window made later enters its object on this bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    Client.emplace(QDBusConnection::connectToBus(QString::fromUtf8(address), ClientName));
    ASSERT_TRUE(Client->isConnected());
  }
  void TearDown() override {
    Window = nullptr;
    Form.reset();
    Client.reset();
    QDBusConnection::disconnectFromBus(ClientName);
    qputenv("DBUS_SESSION_BUS_ADDRESS", SavedAddress);
    Bus.terminate();
    Bus.waitForFinished();
    DocumentWindowTest::TearDown();
  }

  // A window showing "x<=y" and "2" with the caret on "<=". The program's words are the full
  // ones: "x", "is less than or equal to", "y", "2".
  void OpenDocument(const std::string& settings) {
    OpenWindow(settings);
    Type("x<=y");
    Press(Qt::Key_Return);
    Type("2");
  }

  QDBusMessage Call(const char* method, const QVariantList& arguments) {
    QDBusMessage call = QDBusMessage::createMethodCall("ORLIMO.OrlimoObj", "/OrlimoObj", "ORLIMO.IOrlimoObj", method);
    call.setArguments(arguments);
    // The object answers on this thread: the call waits in an event loop.
    return Client->call(call, QDBus::BlockWithGui);
  }
  // A method's answer; a D-Bus error reads as its name in brackets.
  QVariant Ask(const char* method, const QVariantList& arguments) {
    const QDBusMessage reply = Call(method, arguments);
    if (reply.type() != QDBusMessage::ReplyMessage) return "[" + reply.errorName() + "]";
    return reply.arguments().value(0);
  }
  std::string Say(const char* method, uint hwnd, QVariantList rest = {}) {
    rest.prepend(QVariant::fromValue(hwnd));
    return Ask(method, rest).toString().toStdString();
  }
  QVariant Flag(const char* method, uint hwnd) { return Ask(method, {QVariant::fromValue(hwnd)}); }

  uint EditorHwnd() { return static_cast<uint>(Editor().winId()); }

  QProcess Bus;
  QByteArray SavedAddress;
  std::optional<QDBusConnection> Client;
};

// A string method with its arguments after Hwnd: Row and Col, or EchoOn, or nothing.
struct TQuestion {
  const char* Method;
  QVariantList Rest;
};

QVariantList At(int row, int col) { return {row, col}; }

const std::vector<TQuestion> StringMethods = {
    {"GetChar", At(-1, -1)},     {"GetLine", At(-1, -1)},       {"GetSelected", {}},
    {"GetWord", At(-1, -1)},     {"GetAll", {}},                {"GetParagraph", At(-1, -1)},
    {"GetFromCursor", At(-1, -1)}, {"GetToCursor", At(-1, -1)}, {"GetDeleted", {}},
    {"GetLastInsertedEl", {true}}, {"GetObjectTypeAndText", {}}, {"GetHighLightedText", {}},
    {"GetLastDeleted", {}}};

// With a screen reader (SpeechType 1) each method answers the words of its reading, at the
// caret or at the place given (the reader's Col is the line, its Row the column), for the
// editor named by its window id and for the focused editor named by 0.
TEST_F(AutomationTest, EachMethodAnswersTheEditorsWords) {
  OpenDocument("SpeechType=1\nSpeechEchoElement=1\n");
  Press(Qt::Key_Up);  // onto "<="
  struct Case {
    const char* Method;
    QVariantList Rest;
    std::string Said;
  };
  const std::vector<Case> cases = {
      {"GetChar", At(-1, -1), " is less than or equal to "},
      {"GetChar", At(3, 0), " y "},
      {"GetChar", At(3, -1), " is less than or equal to "},  // either place missing: the caret
      {"GetChar", At(-1, 1), " is less than or equal to "},
      {"GetChar", At(9, 1), " space "},                       // past the line's end
      {"GetLine", At(-1, 5), " x is less than or equal to y "},  // Row alone chooses the caret
      {"GetLine", At(0, 1), " 2 "},
      {"GetLine", At(3, -1), " x is less than or equal to y "},  // a place: row -1, which the editor keeps to the first
      {"GetWord", At(-1, -1), " is less than or equal to "},
      {"GetWord", At(0, 1), " 2 "},
      {"GetParagraph", At(-1, -1), ""},                        // a document has no paragraphs to read
      {"GetFromCursor", At(-1, -1), " is less than or equal to y "},
      {"GetFromCursor", At(3, 0), " y "},
      {"GetToCursor", At(-1, -1), " x "},
      {"GetToCursor", At(3, 0), " x is less than or equal to "},
      {"GetAll", {}, " x is less than or equal to y \r\n 2 \r\n"},
      {"GetObjectTypeAndText", {}, " x is less than or equal to y \r\n 2 \r\n"},
      {"GetSelected", {}, ""},
      {"GetHighLightedText", {}, ""},
      {"GetDeleted", {}, " x "},                               // what Backspace would take
      {"GetLastDeleted", {}, ""},
  };
  for (const uint hwnd : {EditorHwnd(), 0u}) {
    SCOPED_TRACE(hwnd);
    for (const Case& c : cases) EXPECT_EQ(Say(c.Method, hwnd, c.Rest), c.Said) << c.Method << " " << c.Rest[0].toInt();
    EXPECT_EQ(Flag("NeedKeyEcho", hwnd), QVariant(false));
    EXPECT_EQ(Flag("NeedSixDots", hwnd), QVariant(false));
    EXPECT_EQ(Ask("GetNone", {}), QVariant("@@@"));
  }

  Press(Qt::Key_Right, Qt::ShiftModifier);
  for (const uint hwnd : {EditorHwnd(), 0u}) {
    EXPECT_EQ(Say("GetSelected", hwnd), " is less than or equal to ");
    EXPECT_EQ(Say("GetHighLightedText", hwnd), " is less than or equal to ");
  }
  // The selection of an editor without the focus is not the highlighted text.
  Form->setFocus();
  Editor().clearFocus();
  EXPECT_EQ(Say("GetSelected", EditorHwnd()), " is less than or equal to ");
  EXPECT_EQ(Say("GetHighLightedText", EditorHwnd()), "@@@");
}

// The pending echo of the element typed or deleted last is given to the first who asks.
TEST_F(AutomationTest, AnEchoIsAnsweredOnce) {
  OpenDocument("SpeechType=1\nSpeechEchoElement=1\n");
  EXPECT_EQ(Say("GetLastInsertedEl", 0, {false}), "2");  // EchoOn is not looked at
  EXPECT_EQ(Say("GetLastInsertedEl", EditorHwnd(), {true}), "");
  Type("<");
  EXPECT_EQ(Say("GetLastInsertedEl", EditorHwnd(), {true}), "is less than");
  EXPECT_EQ(Say("GetLastInsertedEl", 0, {true}), "");

  Press(Qt::Key_Backspace);
  EXPECT_EQ(Say("GetLastDeleted", 0), " is less than ");
  EXPECT_EQ(Say("GetLastDeleted", EditorHwnd()), "");
  Press(Qt::Key_Home);
  Press(Qt::Key_Delete);
  EXPECT_EQ(Say("GetLastDeleted", EditorHwnd()), " 2 ");
  EXPECT_EQ(Say("GetLastDeleted", 0), "");
}

TEST_F(AutomationTest, WithoutTheEchoSettingNothingIsEchoed) {
  OpenDocument("SpeechType=1\nSpeechEchoElement=0\n");
  EXPECT_EQ(Say("GetLastInsertedEl", EditorHwnd(), {true}), "");
}

// With the program's own speech (SpeechType 2) or none (0) the reader is told there is
// nothing to say, and gets no echo.
TEST_F(AutomationTest, WhenTheProgramSpeaksItselfTheReaderHearsNothing) {
  for (const int speechType : {0, 2}) {
    SCOPED_TRACE(speechType);
    OpenDocument("SpeechType=" + std::to_string(speechType) + "\nSpeechEchoElement=1\n");
    Press(Qt::Key_Backspace);
    for (const uint hwnd : {EditorHwnd(), 0u}) {
      for (const TQuestion& q : StringMethods) {
        const bool echo = std::string_view(q.Method) == "GetDeleted" || std::string_view(q.Method) == "GetLastInsertedEl" ||
                          std::string_view(q.Method) == "GetLastDeleted";
        EXPECT_EQ(Say(q.Method, hwnd, q.Rest), echo ? "" : "@@@") << q.Method;
      }
      EXPECT_EQ(Flag("NeedKeyEcho", hwnd), QVariant(false));
      EXPECT_EQ(Flag("NeedSixDots", hwnd), QVariant(false));
    }
    Window = nullptr;
    Form.reset();
  }
}

// A window that is no formula editor (the main window, an unknown id, or 0 while no editor
// has the focus) gets empty answers and the advice to echo keys itself, whatever SpeechType.
TEST_F(AutomationTest, WindowsThatAreNoFormulaEditorsGetNothing) {
  for (const int speechType : {1, 2}) {
    SCOPED_TRACE(speechType);
    OpenDocument("SpeechType=" + std::to_string(speechType) + "\nSpeechEchoElement=1\n");
    const uint frame = static_cast<uint>(Form->winId());
    Editor().clearFocus();
    for (const uint hwnd : {frame, 0x7ffffff0u, 0u}) {
      for (const TQuestion& q : StringMethods) EXPECT_EQ(Say(q.Method, hwnd, q.Rest), "") << q.Method << " " << hwnd;
      EXPECT_EQ(Flag("NeedKeyEcho", hwnd), QVariant(true));
      EXPECT_EQ(Flag("NeedSixDots", hwnd), QVariant(false));
    }
    EXPECT_EQ(Ask("GetNone", {}), QVariant("@@@"));
    // The echo is still there for the editor itself.
    if (speechType == 1) EXPECT_EQ(Say("GetLastInsertedEl", EditorHwnd(), {true}), "2");
    Window = nullptr;
    Form.reset();
  }
}

// The focused formula control named by 0 is any window's, not only a document editor: here
// the pocket calculator's expression, which has no native window until a reader asks.
TEST_F(AutomationTest, ZeroNamesTheFocusedFormulaControlOfAnyWindow) {
  OpenDocument("SpeechType=1\n");
  std::string line, character;
  QTimer::singleShot(0, Form.get(), [&] {
    auto* calculator = qobject_cast<TFrm_Calculator_Simple*>(QApplication::activeModalWidget());
    if (!calculator) return;
    for (const char key : {'2', '+', '3'}) QTest::keyClick(calculator->windowHandle(), key);
    line = Say("GetLine", 0, At(-1, -1));
    character = Say("GetChar", 0, At(-1, -1));
    calculator->reject();
  });
  Run("OpenCalculator");
  EXPECT_NE(line.find("plus"), std::string::npos) << line;
  EXPECT_NE(line.find('3'), std::string::npos) << line;
  EXPECT_EQ(character.find("plus"), std::string::npos) << character;
  // Back in the document, 0 is its editor again.
  Editor().setFocus();
  EXPECT_EQ(Say("GetLine", 0, At(-1, -1)), Say("GetLine", EditorHwnd(), At(-1, -1)));
}

TEST_F(AutomationTest, TheObjectIsOnTheBusWhileTheMainWindowIsOpen) {
  OpenWindow();
  QDBusConnectionInterface* bus = Client->interface();
  EXPECT_TRUE(bus->isServiceRegistered("ORLIMO.OrlimoObj"));
  const QDBusMessage wrong = Call("GetChar", {QString("not a handle"), 0, 0});
  EXPECT_EQ(wrong.type(), QDBusMessage::ErrorMessage);
  ASSERT_TRUE(Form->close());
  EXPECT_FALSE(bus->isServiceRegistered("ORLIMO.OrlimoObj"));
  EXPECT_EQ(Call("GetNone", {}).type(), QDBusMessage::ErrorMessage);
}

}  // namespace
}  // namespace orlimo
