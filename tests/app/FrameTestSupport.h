#pragma once
// The frame under test: a program folder with the shipped data and the fixture menus, a
// stand-in document window that records what the frame asks of it, and answers to modal
// dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "app/DocumentWindow.h"
#include "app/OrlimoMainForm.h"
#include "config/Profile.h"
#include "errors/Log.h"
#include "model/OrlimoFormula.h"
#include "platform/ProgramPaths.h"
#include "support/TestSupport.h"

namespace orlimo::test {

class TStandInWindow : public QWidget, public TDocumentWindowBase {
 public:
  TStandInWindow() { Doc.AddLine(); }

  QWidget* Widget() override { return this; }
  QString FileName() const override { return Name; }
  void SetFileName(const QString& fileName) override { Name = fileName; }
  bool Modified() const override { return IsModified; }
  void LoadDocument(const QString& fileName) override {
    LoadedFrom = fileName;
    IsModified = false;
  }
  bool SaveDocument(const QString& fileName, bool clearUndo) override {
    if (FailSaving) return false;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write("saved by the stand-in");
    SavedTo.append(fileName);
    UndoCleared = clearUndo;
    IsModified = false;
    return true;
  }
  const TOrlimoFormulaList& Document() const override { return Doc; }
  TTextPos Caret() const override { return CaretPos; }
  void SetCaret(TTextPos pos) override { CaretPos = pos; }
  std::optional<TTextRange> Selection() const override { return Selected; }
  bool Wrap() const override { return Wrapping; }
  void SetWrap(bool wrap) override { Wrapping = wrap; }
  int RightMargin() const override { return Margin; }
  bool RightMarginVisible() const override { return MarginShown; }
  void SetMargin(int margin, bool visible) override {
    Margin = margin;
    MarginShown = visible;
  }
  void SetPersistentBlocks(bool persistent) override { Persistent = persistent; }
  void SetEditorFontSize(int size) override { FontSize = size; }
  bool InsertAtCaret(int32_t id, std::string_view) override {
    Inserted.push_back(id);
    return true;
  }
  void ToggleTitle(int level) override { Titles.push_back(level); }
  void CompleteAllLines() override { ++Completions; }
  void Print(QPrinter&, const QString& title, const QMargins& margins) override {
    PrintedTitle = title;
    PrintedMargins = margins;
  }

  // A document as the file format writes it.
  void SetDocument(const std::string& xml) { Doc.LoadFromString(xml); }

  QString Name;
  bool IsModified = false;
  bool FailSaving = false;
  QString LoadedFrom;
  QStringList SavedTo;
  bool UndoCleared = false;
  TOrlimoFormulaList Doc;
  TTextPos CaretPos;
  std::optional<TTextRange> Selected;
  bool Wrapping = false;
  int Margin = 0;
  bool MarginShown = false;
  bool Persistent = false;
  int FontSize = 0;
  std::vector<int32_t> Inserted;
  std::vector<int> Titles;
  int Completions = 0;
  QString PrintedTitle;
  QMargins PrintedMargins;
};

inline TStandInWindow* StandIn(TDocumentWindowBase* window) { return dynamic_cast<TStandInWindow*>(window); }

// Calls handle with the next modal dialog of type T once it is shown; gives up after a while.
template <typename T>
void OnNextModal(std::function<void(T*)> handle) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, handle, tries] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    if (!dialog && ++*tries < 1000) return;
    timer->stop();
    timer->deleteLater();
    if (dialog) handle(dialog);
  });
  timer->start(5);
}

// Empties the temporary store that the test program's settings point to.
inline void ClearUserStore() {
  for (const char* key : {"Orlimo", "WSFiles"}) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, "ORLIMO", key);
    store.clear();
  }
}

// A program folder with the shipped data and the frame's fixture menus.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy(ORLIMO_DATA_DIR, Dir.path(), std::filesystem::copy_options::recursive);
    WriteFile(Dir / "LANG/en/STANDARDMENU.XML", ReadFile(FixturePath("app/standard.xml")));
    WriteFile(Dir / "LANG/en/ORLIMOMENU.XML", ReadFile(FixturePath("app/elements.xml")));
    SetProgramDir(Dir.path());
    ResetAppLog(Dir / "Orlimo.Log");
    ClearUserStore();
    ProfileTable().LoadProfileTable({});  // none left by an earlier test
  }
  void TearDown() override {
    Form.reset();
    ClearUserStore();
    SetProgramDir({});
    ResetAppLog();
  }

  // The frame, shown, making stand-in document windows.
  TOrlimoMainForm& MakeForm() {
    Form = std::make_unique<TOrlimoMainForm>();
    Form->SetDocumentWindowFactory([](TOrlimoMainForm&) { return new TStandInWindow; });
    Form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    return *Form;
  }
  TStandInWindow* Active() const { return StandIn(Form->ActiveDocumentWindow()); }
  // A key as the user presses it in the frame.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Form->windowHandle(), key, modifiers);
  }
  QString FilePath(const std::string& name) const { return QString::fromStdString((Dir / name).string()); }
  QString MakeFile(const std::string& name) const {
    WriteFile(Dir / name, "<orlimo/>");
    return FilePath(name);
  }

  TempDir Dir;
  std::unique_ptr<TOrlimoMainForm> Form;
};

}  // namespace orlimo::test
