// orlimo-tool type and a document window given the same keys make the same document: the
// tool is run as a user runs it, on the window's program folder, and the window gets the
// keys as the keyboard sends them. After every key the window's editor shows its document.
#include <QProcess>

#include "DocumentTestSupport.h"
#include "edit/EditKeys.h"
#include "text/Cp1252.h"

namespace orlimo {
namespace {

using test::DocumentWindowTest;

struct TSameKeysCase {
  const char* Name;
  const char* Keys;  // the tool's notation, UTF-8
  const char* Settings = "";
};

class SameKeysTest : public DocumentWindowTest, public ::testing::WithParamInterface<TSameKeysCase> {
 protected:
  // The document orlimo-tool types, as the XML the document format writes.
  std::string ToolDocument(const char* keys) const {
    QProcess tool;
    tool.start(ORLIMO_TOOL, {"--program-dir", QString::fromStdString(Dir.path().string()), "type", "--format", "xml",
                             "--", QString::fromUtf8(keys)});
    EXPECT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput().toStdString();
  }

  // The same keys pressed in the window.
  void PressKeys(const char* keys) {
    const TEditKeyParse parsed = ParseEditKeys(text::Utf8ToAnsi(keys));
    ASSERT_EQ(parsed.Error, "");
    using TKind = TEditKey::TKind;
    for (const TEditKey& key : parsed.Keys) {
      switch (key.Kind) {
        case TKind::Char:
          Type(QString::fromStdString(text::AnsiToUtf8(std::string(1, key.Char))));
          break;
        case TKind::Element:
          Window->InsertAtCaret(key.Id, {});  // as the elements menu does
          ASSERT_TRUE(InStep());
          break;
        case TKind::LineBreak: Press(Qt::Key_Return); break;
        case TKind::Delete: Press(Qt::Key_Delete); break;
        case TKind::Backspace: Press(Qt::Key_Backspace); break;
        case TKind::Left: Press(Qt::Key_Left); break;
        case TKind::Right: Press(Qt::Key_Right); break;
        case TKind::Up: Press(Qt::Key_Up); break;
        case TKind::Down: Press(Qt::Key_Down); break;
        case TKind::Home: Press(Qt::Key_Home); break;
        case TKind::End: Press(Qt::Key_End); break;
        case TKind::ShiftLeft: Press(Qt::Key_Left, Qt::ShiftModifier); break;
        case TKind::ShiftRight: Press(Qt::Key_Right, Qt::ShiftModifier); break;
        case TKind::Undo: Run("EditUndo"); break;
        case TKind::Redo: Run("EditRedo"); break;
      }
    }
  }
};

TEST_P(SameKeysTest, GiveTheSameDocumentInTheToolAndInAWindow) {
  const TSameKeysCase& c = GetParam();
  OpenWindow(c.Settings);
  PressKeys(c.Keys);
  EXPECT_EQ(ToolDocument(c.Keys), Window->Document().SaveToString()) << "window: " << Shown();
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SameKeysTest,
    ::testing::Values(
        TSameKeysCase{"Completion", "x<=sin y+arcsin(2)"},
        TSameKeysCase{"CompletionOff", "x<=sin y", "AutomaticCompletion=0\n"},
        TSameKeysCase{"Structures", "#1÷2¤+root x¿"},
        TSameKeysCase{"InsertAll", "#1{right}2", "InsertAll=1\n"},
        TSameKeysCase{"TextSections", "1«ab c{right}+«d"},
        TSameKeysCase{"BlanksAtTheEnd", "1  2 \n  3{left}\n"},
        TSameKeysCase{"DeleteAndBackspaceOnMarkers", "«ab{home}{del}{right}{bs}{end}{bs}{left}{bs}"},
        TSameKeysCase{"DeleteOnAStructure", "#1÷2¤{home}{del}{right}{right}{del}{bs}"},
        TSameKeysCase{"JoinsAndGaps", "12\n34{up}{end}{right}{right}{del}\n{home}{bs}"},
        TSameKeysCase{"CaretBeyondTheEnd", "1{right}{right}2\n{up}{right}3{down}{down}4"},
        TSameKeysCase{"SelectionsReplaced", "123{shift-left}{shift-left}x{home}{shift-right}{del}"},
        TSameKeysCase{"UndoAndRedo", "1+2\n3{undo}{undo}{redo}4{shift-left}5{undo}{undo}{redo}"},
        TSameKeysCase{"UndoPastCompletion", "x<=1{undo}{undo}{redo}"},
        TSameKeysCase{"ElementsById", "{id:12}1{id:-1}2{id:-2}{id:-3}a{undo}"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace orlimo
