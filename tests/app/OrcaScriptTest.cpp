// Installing the screen reader's script, as a user does it: the Speech menu's command in a
// real main window, and "orlimo --install-orca-script" from a shell. Each test has a data
// folder of its own; the user's Orca folder is never touched.
#include <QMessageBox>
#include <QProcess>
#include <cstdlib>
#include <optional>
#include <string>

#include "FrameTestSupport.h"
#include "config/OrlimoMsg.h"

namespace orlimo {
namespace {

namespace fs = std::filesystem;
using test::OnNextModal;
using test::ReadFile;
using test::TempDir;
using test::WriteFile;

class OrcaScriptTest : public test::FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    if (const char* old = std::getenv("XDG_DATA_HOME")) Saved = old;
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
  }
  void TearDown() override {
    if (Saved) setenv("XDG_DATA_HOME", Saved->c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    FrameTest::TearDown();
  }
  fs::path DataHome() const { return Home.path() / "data"; }
  fs::path Installed() const { return DataHome() / "orca" / "orca-scripts" / "Orlimo.py"; }
  static std::string Shipped() { return ReadFile(fs::path(ORLIMO_DATA_DIR) / "Orca" / "Orlimo.py"); }

  // The command from the Speech menu; answers the message box it shows.
  QMessageBox::Icon RunCommand(QString& caption, QString& text) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    OnNextModal<QMessageBox>([&](QMessageBox* box) {
      icon = box->icon();
      caption = box->windowTitle();
      text = box->text();
      box->accept();
    });
    const auto command = Form->Commands().FindCommand("InstallOrcaScript");
    EXPECT_TRUE(command);
    if (command) (*command.Function)(nullptr);
    return icon;
  }

  // The program from a shell without a display: exit code, stdout, stderr.
  struct TRun {
    int Code = -1;
    QString Out, Err;
  };
  TRun RunProgram(const fs::path& dataHome) {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(dataHome.string()));
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(environment);
    program.start(ORLIMO_PROGRAM, {"--install-orca-script"});
    EXPECT_TRUE(program.waitForFinished(20000));
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
  }

  TempDir Home;
  std::optional<std::string> Saved;
};

TEST_F(OrcaScriptTest, TheMenuCommandInstallsTheScriptAndSaysWhere) {
  MakeForm();
  QString caption, text;
  EXPECT_EQ(RunCommand(caption, text), QMessageBox::Information);
  EXPECT_EQ(ReadFile(Installed()), Shipped());
  EXPECT_TRUE(text.contains(QString::fromStdString(Installed().string()))) << text.toStdString();
  EXPECT_TRUE(text.startsWith("The Orca script is installed as ")) << text.toStdString();
}

// The data folder cannot be made (a file stands in its way): a warning says why, and the
// user's files stay as they were.
TEST_F(OrcaScriptTest, TheMenuCommandTellsAFailure) {
  WriteFile(DataHome() / "orca", "not a folder");
  MakeForm();
  QString caption, text;
  EXPECT_EQ(RunCommand(caption, text), QMessageBox::Warning);
  EXPECT_EQ(caption.toStdString(), Form->Msg().Text(TMsgKey::msg_e_title));
  EXPECT_TRUE(text.startsWith("The Orca script could not be installed: ")) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromStdString((DataHome() / "orca").string()))) << text.toStdString();
  EXPECT_EQ(ReadFile(DataHome() / "orca"), "not a folder");
}

// From a shell, before any window: an earlier copy is replaced, Orca's own files in the
// folder are left alone, and the program ends at once.
TEST_F(OrcaScriptTest, TheCommandLineInstallsWithoutADisplay) {
  const fs::path folder = Installed().parent_path();
  WriteFile(folder / "__init__.py", "# Orca's own\n");
  WriteFile(Installed(), "an earlier copy\n");
  const TRun run = RunProgram(DataHome());
  EXPECT_EQ(run.Code, 0) << run.Err.toStdString();
  EXPECT_EQ(run.Out.trimmed().toStdString(), "The Orca script is installed as " + Installed().string());
  EXPECT_EQ(ReadFile(Installed()), Shipped());
  EXPECT_EQ(ReadFile(folder / "__init__.py"), "# Orca's own\n");

  WriteFile(Home.path() / "blocked", "");
  const TRun failed = RunProgram(Home.path() / "blocked");
  EXPECT_EQ(failed.Code, 1);
  EXPECT_TRUE(failed.Err.startsWith("orlimo: the Orca script could not be installed: ")) << failed.Err.toStdString();
  EXPECT_TRUE(failed.Out.isEmpty());
}

}  // namespace
}  // namespace orlimo
