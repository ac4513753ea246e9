#include "speech/SpeechText.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/OrlimoConfig.h"
#include "config/OrlimoMsg.h"
#include "model/ElementDictionary.h"
#include "model/FormulaTestSupport.h"
#include "text/TextPos.h"
#include "support/ModelSupport.h"
#include "support/TestSupport.h"

namespace orlimo {
namespace {

constexpr TWindowHandle EditorHandle = 0x2a001;
constexpr TWindowHandle OtherHandle = 0x2a002;

// A window with one formula control, as a document window answers for its editor.
class TTestForm : public TSpeechForm {
 public:
  TTestForm(TWindowHandle handle, const std::vector<std::string>& lines)
      : Handle(handle), Document(test::MakeDocument(lines)) {}

  std::optional<TFormulaAt> GetCaretFormula(TWindowHandle control) override {
    return GetFormulaAt(control, Caret.Line, Caret.Column);
  }
  std::optional<TFormulaAt> GetFormulaAt(TWindowHandle control, int position, int column) override {
    const TOrlimoFormula* line = Document->Lines(position);
    if (control != Handle || !line) return std::nullopt;
    return TFormulaAt{line, CaretIndex(*line, column)};
  }
  std::unique_ptr<TOrlimoFormulaList> GetAllFormulas(TWindowHandle control) override {
    if (control != Handle) return nullptr;
    auto copy = std::make_unique<TOrlimoFormulaList>();
    copy->AppendCopies(*Document);
    return copy;
  }
  // The selection: elements First..End-1 of the caret's line.
  std::unique_ptr<TOrlimoFormula> GetSelectedFormula(TWindowHandle control) override {
    if (control != Handle || Selected.second <= Selected.first) return nullptr;
    auto formula = std::make_unique<TOrlimoFormula>();
    formula->CopyFrom(*Document->Lines(Caret.Line), Selected.first, TCopyMode::Copy, Selected.second - Selected.first);
    return formula;
  }
  std::string TakeInsertedEcho(TWindowHandle control) override {
    return control == Handle ? std::exchange(EchoText, {}) : std::string();
  }
  std::string TakeDeletedEcho(TWindowHandle control) override {
    return control == Handle ? std::exchange(DeletedText, {}) : std::string();
  }

  TWindowHandle Handle;
  std::unique_ptr<TOrlimoFormulaList> Document;
  TTextPos Caret;
  std::pair<int, int> Selected{0, 0};
  bool Focused = true;
  std::string EchoText;
  std::string DeletedText;
};

// A window that composes its own words: each slot says which it is.
class TTestCompleteForm : public TCompleteSpeechForm {
 public:
  static std::string Place(const char* slot, std::optional<TTextPos> at) {
    return at ? std::string(slot) + " " + std::to_string(at->Line) + "," + std::to_string(at->Column) : slot;
  }
  std::string CharText(TWindowHandle, std::optional<TTextPos> at) override { return Place("char", at); }
  std::string LineText(TWindowHandle, std::optional<TTextPos> at) override { return Place("line", at); }
  std::string ParagraphText(TWindowHandle, std::optional<TTextPos> at) override { return Place("paragraph", at); }
  std::string FromCursorText(TWindowHandle, std::optional<TTextPos> at) override { return Place("from", at); }
  std::string ToCursorText(TWindowHandle, std::optional<TTextPos> at) override { return Place("to", at); }
  std::string WordText(TWindowHandle, std::optional<TTextPos> at) override { return Place("word", at); }
  std::string AllText(TWindowHandle) override { return "all"; }
  std::string InsertedEchoText(TWindowHandle) override { return "inserted"; }
  std::string PreviousElementText(TWindowHandle) override { return "previous"; }
  std::string SelectedText(TWindowHandle) override { return "selection"; }
  std::string SelectionChangeText(TWindowHandle, const std::string& previous) override { return "change " + previous; }
  std::string HighlightedText(TWindowHandle) override { return "highlighted"; }
  std::string DeletedEchoText(TWindowHandle) override { return "deleted"; }
  std::string Element(const TOrlimoElement* e) { return ElementSpeech(e, false); }
};

class SpeechTextTest : public test::ModelTest {
 protected:
  SpeechTextTest() : Msg(test::FixturePath("speech/MESSAGES.DAT")) {
    InstallMessages(&Msg);
    InstallSettings(&Cfg);
  }
  ~SpeechTextTest() override {
    InstallSettings(nullptr);
    InstallMessages(nullptr);
  }

  // Makes the form's editor the active document window's editor.
  TTestForm& Show(const std::vector<std::string>& lines) {
    Form = std::make_unique<TTestForm>(EditorHandle, lines);
    Controls.Install(TSpeechControlKind::DocumentEditor, [this]() -> std::optional<TSpeechControl> {
      if (!Form) return std::nullopt;
      return TSpeechControl{Form->Handle, {Form.get(), nullptr}, Form->Focused};
    });
    return *Form;
  }

  static std::string Speech(int32_t id) {
    const TOrlimoElement* e = ElementDictionary[ElementDictionary.IndexOfId(id)];
    return e ? std::string(e->SpeechText) : "?";
  }

  TOrlimoMsg Msg;
  TOrlimoConfig Cfg;
  TSpeechControls Controls;
  TSpeechText Provider{Controls};
  std::unique_ptr<TTestForm> Form;
};

TEST_F(SpeechTextTest, CleanSpeechHalvesBlanksAndJoinsDigits) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"  ", " "},
      {"   ", "  "},           // pairs do not overlap
      {"    ", "  "},
      {" 1  2  3  plus  x ", " 123 plus x "},
      {"1   2", "1  2"},        // two blanks stay between the digits
      {"a 1 2 b", "a 12 b"},
      {" 1", " 1"},             // the first and the last character always stay
      {"1 ", "1 "},
      {"x 1", "x 1"},
  };
  for (const auto& [text, clean] : cases) EXPECT_EQ(TSpeechText::CleanSpeech(text), clean) << '"' << text << '"';
}

TEST_F(SpeechTextTest, CaretPastTheLastElementReadsTheWordForSpace) {
  TTestForm& form = Show({"1+x", ""});
  struct Case {
    TTextPos Caret;
    int Level;
    std::string Expected;
  };
  for (const Case& c : std::vector<Case>{{{0, 3}, 0, " space "}, {{0, 3}, 1, " sp "}, {{0, 9}, 0, " space "},
                                         {{1, 0}, 1, " sp "}, {{0, 1}, 0, " plus "}, {{0, 2}, 0, " x "}}) {
    form.Caret = c.Caret;
    Cfg.SpeechLevel = c.Level;
    EXPECT_EQ(Provider.CharSpeech(EditorHandle), c.Expected) << c.Caret.Line << ":" << c.Caret.Column;
  }
}

TEST_F(SpeechTextTest, LineReadingsJoinDigitsAndKeepSingleBlanks) {
  TTestForm& form = Show({"123+x"});
  form.Caret = {0, 3};
  EXPECT_EQ(Provider.LineSpeech(EditorHandle), " 123 plus x ");
  EXPECT_EQ(Provider.FromCursorSpeech(EditorHandle), " plus x ");
  EXPECT_EQ(Provider.ToCursorSpeech(EditorHandle), " 123 ");
  EXPECT_EQ(Provider.PreviousElementSpeech(EditorHandle), " 3 ");
  EXPECT_EQ(Provider.ParagraphSpeech(EditorHandle), "");
  form.Caret = {0, 0};
  EXPECT_EQ(Provider.PreviousElementSpeech(EditorHandle), "");
  // A position given by the caller instead of the caret.
  EXPECT_EQ(Provider.CharSpeech(EditorHandle, TTextPos{0, 4}), " x ");
  EXPECT_EQ(Provider.ToCursorSpeech(EditorHandle, TTextPos{0, 1}), " 1 ");
  EXPECT_EQ(Provider.CharSpeech(EditorHandle, TTextPos{5, 0}), "");  // no such line
}

TEST_F(SpeechTextTest, TextMarkersAreSpokenInLinesOnlyWhenAsked) {
  TTestForm& form = Show({"1\"ab\"2"});
  const std::string open = Speech(TextOpenId());
  const std::string close = Speech(TextCloseId());
  ASSERT_FALSE(open.empty());
  EXPECT_EQ(Provider.LineSpeech(EditorHandle), " 1 ab 2 ");
  Cfg.ReadTextMarker = true;
  EXPECT_EQ(Provider.LineSpeech(EditorHandle), " 1 " + open + " ab " + close + " 2 ");
  // A single element is read with its words whatever the setting.
  Cfg.ReadTextMarker = false;
  form.Caret = {0, 1};
  EXPECT_EQ(Provider.CharSpeech(EditorHandle), " " + open + " ");
}

TEST_F(SpeechTextTest, BriefTextsFollowTheSpeechLevel) {
  TTestForm& form = Show({"1+2"});
  form.Document->Lines(0)->GetElement(1)->BriefSpeechText = "p";
  form.Caret = {0, 1};
  EXPECT_EQ(Provider.CharSpeech(EditorHandle), " plus ");
  Cfg.SpeechLevel = 1;
  EXPECT_EQ(Provider.CharSpeech(EditorHandle), " p ");
  EXPECT_EQ(Provider.LineSpeech(EditorHandle), " 1 p 2 ");
}

TEST_F(SpeechTextTest, WordAtCaret) {
  TTestForm& form = Show({"\"hello big world\"+1", ""});
  struct Case {
    TTextPos Caret;
    std::string Expected;
  };
  for (const Case& c : std::vector<Case>{{{0, 3}, "hello"},      // inside a word
                                         {{0, 1}, "hello"},      // its first letter
                                         {{0, 7}, "big"},
                                         {{0, 6}, " "},          // a blank in text is its own word
                                         {{0, 17}, " plus "},    // mathematics: the element alone
                                         {{0, 19}, " space "},   // past the end
                                         {{1, 0}, ""}}) {        // an empty line says nothing
    form.Caret = c.Caret;
    EXPECT_EQ(Provider.WordAtCaretSpeech(EditorHandle), c.Expected) << c.Caret.Line << ":" << c.Caret.Column;
  }
}

TEST_F(SpeechTextTest, SelectionChangeSaysWhatWasAddedOrTakenAway) {
  TTestForm& form = Show({"x+1"});
  form.Selected = {0, 1};
  const std::string one = Provider.SelectedSpeech(EditorHandle);
  EXPECT_EQ(one, " x ");
  form.Selected = {0, 2};
  const std::string two = Provider.SelectedSpeech(EditorHandle);
  EXPECT_EQ(Provider.SelectionChangeSpeech(EditorHandle, one), "plus, selected");
  form.Selected = {0, 1};
  EXPECT_EQ(Provider.SelectionChangeSpeech(EditorHandle, two), "plus, deselected");
  EXPECT_EQ(Provider.SelectionChangeSpeech(EditorHandle, one), "");  // same length: nothing
  // From no selection to one element.
  EXPECT_EQ(Provider.SelectionChangeSpeech(EditorHandle, ""), " x, selected");
}

TEST_F(SpeechTextTest, HighlightedTextNeedsTheFocus) {
  TTestForm& form = Show({"x+1"});
  form.Selected = {1, 3};
  EXPECT_EQ(Provider.HighlightedSpeech(EditorHandle), " plus 1 ");
  form.Focused = false;
  EXPECT_EQ(Provider.HighlightedSpeech(EditorHandle), "@@@");
  EXPECT_FALSE(Provider.IsSpeechControlFocused(EditorHandle));
  EXPECT_TRUE(Provider.IsSpeechControl(EditorHandle));
}

TEST_F(SpeechTextTest, EchoesAreTakenOnce) {
  TTestForm& form = Show({"x"});
  form.EchoText = "plus";
  form.DeletedText = "x";
  EXPECT_EQ(Provider.InsertedEchoSpeech(EditorHandle), "plus");
  EXPECT_EQ(Provider.InsertedEchoSpeech(EditorHandle), "");
  EXPECT_EQ(Provider.DeletedEchoSpeech(EditorHandle), "x");
  EXPECT_EQ(Provider.DeletedEchoSpeech(EditorHandle), "");
}

TEST_F(SpeechTextTest, AllLinesEachEndWithALineBreak) {
  Show({"1+2", "", "\"a b\""});
  EXPECT_EQ(Provider.AllSpeech(EditorHandle), " 1 plus 2 \r\n" "\r\n" " a b \r\n");
}

TEST_F(SpeechTextTest, UnknownControlsSayNothing) {
  TTestForm& form = Show({"x+1"});
  form.Selected = {0, 2};
  form.EchoText = "x";
  for (const TWindowHandle handle : {OtherHandle, TWindowHandle{0}}) {
    EXPECT_FALSE(Provider.IsSpeechControl(handle));
    EXPECT_FALSE(Provider.SpeechOwnerForm(handle));
    const std::vector<std::string> texts = {
        Provider.CharSpeech(handle),        Provider.LineSpeech(handle),          Provider.FromCursorSpeech(handle),
        Provider.ToCursorSpeech(handle),    Provider.WordAtCaretSpeech(handle),   Provider.AllSpeech(handle),
        Provider.SelectedSpeech(handle),    Provider.PreviousElementSpeech(handle), Provider.HighlightedSpeech(handle),
        Provider.InsertedEchoSpeech(handle), Provider.DeletedEchoSpeech(handle),
        Provider.SelectionChangeSpeech(handle, " x ")};
    for (const std::string& text : texts) EXPECT_EQ(text, "");
  }
  EXPECT_EQ(form.EchoText, "x");  // not taken by a question about another control
  // A window that has no such control at the moment (no active document window).
  Form.reset();
  EXPECT_FALSE(Provider.IsSpeechControl(EditorHandle));
  EXPECT_EQ(Provider.LineSpeech(EditorHandle), "");
}

TEST_F(SpeechTextTest, CompleteFormsComposeTheirOwnWords) {
  TTestCompleteForm matrix;
  Controls.Install(TSpeechControlKind::MatrixCell, [&matrix]() -> std::optional<TSpeechControl> {
    return TSpeechControl{OtherHandle, {nullptr, &matrix}, false};
  });
  EXPECT_EQ(Provider.CharSpeech(OtherHandle), "char");
  EXPECT_EQ(Provider.LineSpeech(OtherHandle, TTextPos{2, 3}), "line 2,3");
  EXPECT_EQ(Provider.ParagraphSpeech(OtherHandle), "paragraph");
  EXPECT_EQ(Provider.WordAtCaretSpeech(OtherHandle, TTextPos{1, 0}), "word 1,0");
  EXPECT_EQ(Provider.AllSpeech(OtherHandle), "all");
  EXPECT_EQ(Provider.HighlightedSpeech(OtherHandle), "highlighted");  // its own rule, focused or not
  EXPECT_EQ(Provider.SelectionChangeSpeech(OtherHandle, "before"), "change before");
  EXPECT_EQ(Provider.DeletedEchoSpeech(OtherHandle), "deleted");
  EXPECT_EQ(matrix.Element(nullptr), " space ");
  // Forgetting the source forgets the control.
  Controls.Install(TSpeechControlKind::MatrixCell, nullptr);
  EXPECT_EQ(Provider.CharSpeech(OtherHandle), "");
}

}  // namespace
}  // namespace orlimo
