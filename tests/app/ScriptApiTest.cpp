// The script module's functions on a real document window, called as a script calls them:
// the str() texts of the arguments in, Python-like values out.
#include <QMessageBox>
#include <algorithm>
#include <variant>

#include "DocumentTestSupport.h"
#include "app/ScriptApi.h"
#include "edit/FormulaBuffers.h"
#include "model/ElementDictionary.h"

namespace orlimo {
namespace {

using test::FracClose;
using test::FracSep;
using test::TextClose;
using test::TextOpen;

constexpr int Fraction = 12;  // "#a÷b¤"

// A value as Python would print it.
std::string Repr(const TScriptValue& value) {
  struct {
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(long long n) const { return std::to_string(n); }
    std::string operator()(const std::pair<long long, long long>& p) const {
      return "(" + std::to_string(p.first) + ", " + std::to_string(p.second) + ")";
    }
    std::string operator()(const std::string& s) const { return "'" + s + "'"; }
  } repr;
  return std::visit(repr, value);
}

struct TCase {
  const char* Function;
  std::vector<std::string> Args;
  const char* Result;
};

class ScriptApiTest : public test::DocumentWindowTest {
 protected:
  void Open(const QString& typed = {}) {
    OpenWindow();
    Api = std::make_unique<TScriptApi>(*Form);
    if (!typed.isEmpty()) Type(typed);
  }
  TScriptValue Call(std::string_view function, std::vector<std::string> args = {}) {
    const auto& names = TScriptApi::FunctionNames();
    const auto it = std::find(names.begin(), names.end(), function);
    EXPECT_NE(it, names.end()) << function;
    return Api->Call(static_cast<size_t>(it - names.begin()), args);
  }
  std::string Result(std::string_view function, std::vector<std::string> args = {}) {
    std::string result = Repr(Call(function, std::move(args)));
    EXPECT_TRUE(InStep()) << function;
    return result;
  }
  // Each case in turn on the same window.
  void Check(const std::vector<TCase>& cases) {
    for (const TCase& c : cases) EXPECT_EQ(Result(c.Function, c.Args), c.Result) << c.Function << " " << c.Args.size();
  }
  std::string Message(std::string_view function, std::vector<std::string> args) {
    try {
      Call(function, std::move(args));
    } catch (const EScriptException& e) {
      return e.what();
    }
    return "no exception";
  }
  void Undo() {
    Run("EditUndo");
    ASSERT_TRUE(InStep());
  }

  std::unique_ptr<TScriptApi> Api;
};

TEST_F(ScriptApiTest, FunctionsAreRegisteredInTheirOrder) {
  const auto& names = TScriptApi::FunctionNames();
  ASSERT_EQ(names.size(), 40u);
  EXPECT_EQ(names.front(), "MessBox");
  EXPECT_EQ(names[13], "InsertRow");
  EXPECT_EQ(names[35], "GotoPrevTextWord");
  EXPECT_EQ(names.back(), "TextFromElement");
}

TEST_F(ScriptApiTest, ANewDocumentHasOneEmptyLineWithTheCaretAtItsStart) {
  Open();
  Check({{"GetRC", {}, "(1, 1)"},
         {"GoToRC", {"1", "1"}, "(1, 1)"},
         {"GoToRC", {"1", "2"}, "(-1, -1)"},  // an empty line has only column 1
         {"GoToRC", {"0", "1"}, "(-1, -1)"},
         {"GoToRC", {"2", "1"}, "(-1, -1)"},
         {"GetRows", {}, "1"},
         {"GetRowLength", {}, "0"},
         {"GetRowLength", {"0"}, "-1"},
         {"GetRowLength", {"2"}, "-1"},
         {"InsertRow", {"0"}, "(-1, -1)"},
         {"InsertRow", {"2"}, "(-1, -1)"},
         {"GetElement", {}, "-2"},
         {"IsBOL", {}, "1"},
         {"IsEOL", {}, "1"},
         {"IsBOF", {}, "1"},
         {"IsEOF", {}, "1"},
         {"ClearSpaces", {}, "-1"},
         {"DeleteElement", {}, "-2"},
         {"GetRows", {}, "1"}});
}

TEST_F(ScriptApiTest, PositionsAreCheckedAndSnappedToElementBoundaries) {
  Open("x<=y z");
  ASSERT_EQ(ElementCount(), 5);  // x <= y blank z
  const std::string lessEqual = std::to_string(Window->Document().Lines(0)->GetElement(1)->Id);
  Check({{"GoToRC", {"1", "3"}, "(1, 2)"},  // inside "<=": its first column
         {"GetRC", {}, "(1, 2)"},
         {"GoToRC", {"1", "0"}, "(-1, -1)"},
         {"GetRC", {}, "(1, 2)"},
         {"GoToRC", {"1", "40"}, "(1, 40)"},  // beyond a line's end
         {"GetElement", {}, "-2"},
         {"GetElement", {"1", "3"}, lessEqual.c_str()},
         {"GetElement", {"1", "5"}, "0"},  // a blank
         {"GetElement", {"1", "7"}, "-2"},
         {"GetElement", {"2", "1"}, "-2"},
         {"GetRowLength", {"1"}, "6"},
         {"Select", {"1", "1", "1", "3"}, "True"}});
  EXPECT_EQ(Selected(), "x<=");  // the end goes after the element it falls in
  Check({{"Select", {"1", "3", "1", "5"}, "True"}});
  EXPECT_EQ(Selected(), "<=y");
  Check({{"Select", {"1", "1", "2", "1"}, "False"}});
  EXPECT_EQ(Selected(), "<=y");
  Check({{"DeSelect", {}, "True"}});
  EXPECT_EQ(Selected(), "");

  Check({{"GoToBOL", {}, "True"},
         {"IsBOL", {}, "1"},
         {"IsEOL", {}, "0"},
         {"IsBOF", {}, "1"},
         {"GoToEOL", {}, "True"},
         {"GetRC", {}, "(1, 7)"},
         {"IsEOL", {}, "1"},
         {"IsEOF", {}, "1"},
         {"IsBOF", {}, "0"},
         {"InsertRow", {"-1"}, "(0, 6)"},  // the caret as it was, counted from 0
         {"GetRows", {}, "2"},
         {"GetRC", {}, "(1, 7)"},
         {"IsEOF", {}, "0"},
         {"GoToEOF", {}, "True"},
         {"GetRC", {}, "(2, 1)"},
         {"GoToBOF", {}, "True"},
         {"GetRC", {}, "(1, 1)"}});
  EXPECT_EQ(Shown(), "x<=y z|");
}

TEST_F(ScriptApiTest, TextCharactersAreElementTwo) {
  Open(TextOpen + "ab c" + TextClose);
  Check({{"GetElement", {"1", "2"}, "2"}, {"GetElement", {"1", "4"}, "2"}});
}

TEST_F(ScriptApiTest, ArgumentsThatFitNoFormEndTheScriptWithTheFunctionsName) {
  Open();
  EXPECT_EQ(Message("DeSelect", {"1"}), "DeSelect(): wrong number or type of arguments");
  const std::vector<std::pair<const char*, std::vector<std::string>>> calls = {
      {"GetRowLength", {"x"}},
      {"IsBOL", {"1"}},
      {"GoToRC", {"1"}},
      {"GoToRC", {"1", "1.5"}},
      {"InsertElement", {"True"}},  // not an integer
      {"FindElement", {"12", "1", "maybe"}},
      {"BufferPaste", {"1", "1"}},  // neither one argument nor three
      {"MessBox", {"only the text"}},
      {"EndUpdate", {}},  // no BeginUpdate to end
  };
  for (const auto& [function, args] : calls)
    EXPECT_EQ(Message(function, args).rfind(std::string(function) + "(): ", 0), 0u) << function;
  EXPECT_EQ(Shown(), "");

  // Without a document window the failure value comes before the arguments are read.
  Window = nullptr;
  Run("FileClose");
  ASSERT_EQ(Form->ActiveDocumentWindow(), nullptr);
  const std::vector<std::pair<const char*, const char*>> failures = {
      {"DeSelect", "False"},  {"GetRC", "(-1, -1)"},   {"GetRows", "-1"},     {"GetElement", "-2"},
      {"EndUpdate", "False"}, {"IsInsertMode", "-1"}, {"Find", "(-1, -1)"}, {"DeleteElement", "-2"}};
  for (const auto& [function, result] : failures) EXPECT_EQ(Repr(Call(function, {"1"})), result) << function;
  EXPECT_EQ(Repr(Call("TextFromElement", {std::to_string(Fraction), "1"})), "'#'");
}

TEST_F(ScriptApiTest, TextFromElementGivesMarkersAndNeverRefuses) {
  Open();
  const std::string fraction = std::to_string(Fraction);
  Check({{"TextFromElement", {fraction, "0"}, "'#'"},
         {"TextFromElement", {fraction, "1"}, "'#'"},
         {"TextFromElement", {fraction, "2"}, "'\xC3\xB7'"},  // ÷
         {"TextFromElement", {fraction, "3"}, "''"},          // a fraction has one separator
         {"TextFromElement", {fraction, "4"}, "'\xC2\xA4'"},  // ¤
         {"TextFromElement", {fraction, "5"}, "''"},
         {"TextFromElement", {"a", "1"}, "''"},
         {"TextFromElement", {fraction}, "''"},
         {"TextFromElement", {"65000", "1"}, "''"}});
  // Quotes and backslashes come back as they are.
  int checked = 0;
  for (const TOrlimoElement* e : ElementDictionary.Elements()) {
    if (e->Marker.str().find_first_of("\"\\'") == std::string::npos) continue;
    ++checked;
    // The script's kinds: 1 opening or single, 2 and 3 the separators, 4 closing.
    const int kind = e->MarkerKind == mkClose ? 4 : e->MarkerKind == mkSep ? 2 : e->MarkerKind == mkSep2 ? 3 : 1;
    EXPECT_EQ(Call("TextFromElement", {std::to_string(BaseIdOf(e->Id)), std::to_string(kind)}),
              TScriptValue(text::AnsiToUtf8(e->Marker)))
        << e->Marker.str();
  }
  EXPECT_GT(checked, 2);
}

TEST_F(ScriptApiTest, MessBoxShowsTextAndCaptionInABoxOfTheMainWindow) {
  Open();
  QString text, caption;
  QWidget* parent = nullptr;
  test::OnNextModal<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    caption = box->windowTitle();
    parent = box->parentWidget();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(Repr(Call("MessBox", {"Bonjour \xC3\xA0 tous", "Salut"})), "True");
  EXPECT_EQ(text, QString::fromUtf8("Bonjour \xC3\xA0 tous"));
  EXPECT_EQ(caption, "Salut");
  EXPECT_EQ(parent, Form.get());
}

// Each edit is one step of the document's undo.
TEST_F(ScriptApiTest, EditsAreUndoneByTheDocumentsUndo) {
  struct TEdit {
    QString Typed;
    std::vector<TCase> Steps;  // the last one is the edit
    const char* After;
  };
  const std::string fraction = std::to_string(Fraction);
  const std::string fractionClose = std::to_string(Fraction + 2 * 65536);
  const std::vector<TEdit> edits = {
      {"x+y", {{"InsertElement", {fraction, "1", "3"}, "(1, 4)"}, {"GetRC", {}, "(1, 4)"}}, "x+#y"},
      {"x+y", {{"InsertElement", {fraction}, "(1, 4)"}}, "x+y#"},
      {"x+y", {{"DeleteElement", {"1", "2"}, "53"}, {"GetRC", {}, "(1, 4)"}}, "xy"},
      {"#a" + FracSep + "b" + FracClose + "c", {{"DeleteElement", {"1", "5"}, fractionClose.c_str()}}, "#a÷bc"},
      {"ab", {{"InsertRow", {}, "(0, 2)"}, {"GetRC", {}, "(1, 3)"}}, "|ab"},
      {"ab", {{"InsertRow", {"1"}, "(0, 2)"}}, "|ab"},
      {"x  y z", {{"ClearSpaces", {}, "3"}}, "xyz"},
      {"ab", {{"Select", {"1", "1", "1", "2"}, "True"}, {"BufferCopy", {"3"}, "True"}, {"BufferPaste", {"3", "1", "3"}, "(1, 3)"}}, "aba"},
      {"ab", {{"Select", {"1", "1", "1", "2"}, "True"}, {"BufferCut", {"4"}, "True"}}, "b"},
      {"ab", {{"Select", {"1", "1", "1", "2"}, "True"}, {"Copy", {}, "True"}, {"Paste", {"1", "3"}, "(1, 3)"}}, "aba"},
      {"ab", {{"Select", {"1", "1", "1", "2"}, "True"}, {"Cut", {}, "True"}}, "b"},
      {"ab", {{"Select", {"1", "2", "1", "3"}, "True"}, {"DeleteSelection", {}, "True"}}, "a"},
  };
  for (const TEdit& edit : edits) {
    Open(edit.Typed);
    Check(edit.Steps);
    EXPECT_EQ(Shown(), edit.After) << edit.Steps.back().Function;
    Undo();
    EXPECT_EQ(Shown(), edit.Typed.toStdString()) << "undo of " << edit.Steps.back().Function;
  }
}

TEST_F(ScriptApiTest, BufferNumbersRunFromOneToNine) {
  Open("ab");
  Check({{"Select", {"1", "1", "1", "2"}, "True"},
         {"BufferCopy", {"0"}, "False"},
         {"BufferCopy", {"10"}, "False"},
         {"BufferCut", {"10"}, "False"},
         {"BufferPaste", {"10"}, "(-1, -1)"},
         {"BufferPaste", {"0", "1", "1"}, "(-1, -1)"},
         {"BufferPaste", {"1", "2", "1"}, "(-1, -1)"}});
  EXPECT_EQ(Shown(), "ab");
}

TEST_F(ScriptApiTest, MarkersOfAStructureAreFoundOnTheLine) {
  Open("#a" + FracSep + "b" + FracClose + "+#c" + FracSep + "d" + FracClose);
  const std::string f = std::to_string(Fraction);
  // # a ÷ b ¤ + # c ÷ d ¤ in columns 1 to 11; the caret stays at the end.
  Check({{"FindElement", {f, "1", "False"}, "(-1, -1)"},
         {"FindElement", {f, "1", "True"}, "(1, 7)"},
         {"FindElement", {f, "4", "False", "1", "1"}, "(1, 5)"},
         {"FindElement", {f, "4", "0", "1", "5"}, "(1, 5)"},  // the start is examined first
         {"FindElement", {f, "2", "True", "1", "8"}, "(1, 3)"},
         {"FindElement", {f, "3", "False", "1", "1"}, "(-1, -1)"},
         {"FindElement", {f, "7", "False", "1", "1"}, "(-1, -1)"},
         {"FindElement", {f, "1", "False", "1", "13"}, "(-1, -1)"},
         {"FindNextSepClose", {"4", "False", "1", "1"}, "(1, 5)"},
         {"FindNextSepClose", {"2", "False", "1", "7"}, "(1, 9)"},
         {"FindNextSepClose", {"1", "True", "1", "11"}, "(1, 7)"},
         {"FindNextSepClose", {"4", "False", "1", "2"}, "(-1, -1)"},  // no marker
         {"FindNextSepClose", {"3", "False", "1", "1"}, "(-1, -1)"},
         {"FindNextSepClose", {"4", "False"}, "(-1, -1)"},  // at the line's end
         {"IsInsideElement", {f, "1", "2"}, "1"},
         {"IsInsideElement", {f, "1", "5"}, "1"},
         {"IsInsideElement", {f, "1", "1"}, "0"},
         {"IsInsideElement", {f, "1", "6"}, "0"},
         {"IsInsideElement", {f, "1", "10"}, "1"},
         {"IsInsideElement", {f}, "0"},
         {"IsInsideElement", {"53", "1", "2"}, "0"},
         {"IsInsideElement", {f, "0", "1"}, "-1"},
         {"GetRC", {}, "(1, 12)"}});
}

TEST_F(ScriptApiTest, FindDrivesTheSearchWindow) {
  Open("x+y+x");
  Check({{"Find", {"False", "False", "x", "1", "2"}, "(1, 5)"}});
  EXPECT_EQ(Selected(), "x");
  Check({{"Find", {"False", "False", "q"}, "(-1, -1)"},
         {"Find", {"True", "False", "y", "1", "6"}, "(1, 3)"},
         {"Find", {"False", "False", "y", "2", "1"}, "(-1, -1)"}});
  EXPECT_EQ(Selected(), "y");
}

TEST_F(ScriptApiTest, TextWordsAreReachedOnlyInText) {
  Open("x+" + TextOpen + "ab cd" + TextClose);
  Check({{"GoToRC", {"1", "8"}, "(1, 8)"},
         {"GotoPrevTextWord", {}, "True"},
         {"GetElement", {}, "2"},
         {"GoToRC", {"1", "1"}, "(1, 1)"},
         {"GotoPrevTextWord", {}, "False"},
         {"GotoNextTextWord", {"0", "0"}, "False"},
         {"GotoNextTextWord", {"5", "0"}, "False"},
         {"GetRC", {}, "(1, 1)"}});
}

TEST_F(ScriptApiTest, ModesAndRepaintingLevels) {
  Open("ab");
  Check({{"IsInsertMode", {}, "1"},
         {"SetOverwriteMode", {}, "True"},
         {"IsOverwriteMode", {}, "1"},
         {"IsInsertMode", {}, "0"},
         {"SetInsertMode", {}, "True"},
         {"IsOverwriteMode", {}, "0"},
         {"BeginUpdate", {}, "True"},
         {"BeginUpdate", {}, "True"},
         {"EndUpdate", {}, "True"},
         {"EndUpdate", {}, "True"}});
  EXPECT_FALSE(Editor().Updating());
  EXPECT_EQ(Message("EndUpdate", {}).rfind("EndUpdate(): ", 0), 0u);
  EXPECT_FALSE(Editor().Updating());
}

}  // namespace
}  // namespace orlimo
