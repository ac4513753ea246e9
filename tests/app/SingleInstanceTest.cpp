// One program per user: a second start hands its one file to the first and ends.
#include <QProcess>
#include <QSignalSpy>
#include <unistd.h>

#include "FrameTestSupport.h"
#include "platform/SingleInstance.h"

namespace orlimo {
namespace {

using test::FrameTest;
using test::TempDir;
using test::WriteFile;

// Each test has its own runtime folder, so that it meets no other program.
class SingleInstanceTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    std::filesystem::create_directories(Runtime.path() / "run");
    RuntimeDir = QString::fromStdString((Runtime.path() / "run").string());
    qputenv("XDG_RUNTIME_DIR", RuntimeDir.toUtf8());
  }
  void TearDown() override {
    qunsetenv("XDG_RUNTIME_DIR");
    FrameTest::TearDown();
  }
  // The built program started as a second instance; its exit code.
  int RunSecond(const QStringList& arguments, const QString& workingDir = {}) {
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_RUNTIME_DIR", RuntimeDir);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    if (!workingDir.isEmpty()) second.setWorkingDirectory(workingDir);
    second.start(ORLIMO_PROGRAM, arguments);
    // The first instance answers from this event loop.
    EXPECT_TRUE(QTest::qWaitFor([&second] { return second.state() == QProcess::NotRunning; }, 20000));
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -1;
  }
  TempDir Runtime;
  QString RuntimeDir;
};

TEST_F(SingleInstanceTest, TheSocketIsTheUsersOwn) {
  const QString name = TSingleInstance::ServerName();
  EXPECT_TRUE(name.startsWith(RuntimeDir));
  EXPECT_TRUE(name.endsWith(QString("orlimo-%1").arg(getuid())));
  TSingleInstance first;
  ASSERT_TRUE(first.Start());
  EXPECT_EQ(QFileInfo(name).permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions{});
}

TEST_F(SingleInstanceTest, ALaterInstanceReachesTheFirst) {
  TSingleInstance first;
  ASSERT_TRUE(first.Start());
  QSignalSpy received(&first, &TSingleInstance::FileNameReceived);
  TSingleInstance second;
  ASSERT_FALSE(second.Start());
  EXPECT_TRUE(second.Send("/tmp/ä file.orlimo"));
  ASSERT_TRUE(QTest::qWaitFor([&received] { return received.size() == 1; }));
  EXPECT_EQ(received[0][0].toString(), "/tmp/ä file.orlimo");
}

TEST_F(SingleInstanceTest, AStaleSocketIsTakenOver) {
  WriteFile(Runtime.path() / "run" / ("orlimo-" + std::to_string(getuid())), "left behind");
  TSingleInstance first;
  EXPECT_TRUE(first.Start());
  TSingleInstance second;
  EXPECT_FALSE(second.Start());
}

TEST_F(SingleInstanceTest, TheSecondProgramHandsItsFileToTheFirstAndEnds) {
  TOrlimoMainForm& form = MakeForm();
  TSingleInstance first;
  ASSERT_TRUE(first.Start());
  QObject::connect(&first, &TSingleInstance::FileNameReceived, &form, &TOrlimoMainForm::OpenFromOtherInstance);
  form.showMinimized();
  const QString file = MakeFile("handed.orlimo");

  // Named relative to the second program's working folder.
  EXPECT_EQ(RunSecond({"handed.orlimo"}, QString::fromStdString(Dir.path().string())), 0);
  ASSERT_TRUE(QTest::qWaitFor([this] { return Active() != nullptr; }));
  EXPECT_EQ(Active()->FileName(), file);
  EXPECT_FALSE(form.isMinimized());

  // The same file again activates its window.
  form.OpenDocument(MakeFile("other.orlimo"));
  EXPECT_EQ(RunSecond({file}), 0);
  EXPECT_TRUE(QTest::qWaitFor([this, &file] { return Active()->FileName() == file; }));
  EXPECT_EQ(form.DocumentWindows().size(), 2u);
}

TEST_F(SingleInstanceTest, WithTwoFilesTheSecondProgramSendsNothing) {
  TOrlimoMainForm& form = MakeForm();
  TSingleInstance first;
  ASSERT_TRUE(first.Start());
  QSignalSpy received(&first, &TSingleInstance::FileNameReceived);
  QObject::connect(&first, &TSingleInstance::FileNameReceived, &form, &TOrlimoMainForm::OpenFromOtherInstance);
  EXPECT_EQ(RunSecond({MakeFile("a.orlimo"), MakeFile("b.orlimo")}), 0);
  EXPECT_EQ(RunSecond({}), 0);
  QTest::qWait(200);  // time for a message that should not come
  EXPECT_EQ(received.size(), 0);
  EXPECT_TRUE(form.DocumentWindows().empty());
}

}  // namespace
}  // namespace orlimo
