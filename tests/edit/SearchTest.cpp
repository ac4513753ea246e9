// Search and replace by elements, on documents of the shipped dictionary (code "en") typed
// with the tool's keys: what matches in each kind, where the document search goes with the
// direction and wrapping, and replacing through the session (one step of undo for all).
#include "edit/Search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/OrlimoMsg.h"
#include "edit/EditKeys.h"
#include "model/ElementDictionary.h"
#include "text/Cp1252.h"

namespace orlimo {
namespace {

const std::filesystem::path DataDir = ORLIMO_DATA_DIR;

void Type(TEditSession& session, const std::string& keys) {
  const TEditKeyParse parsed = ParseEditKeys(text::Utf8ToAnsi(keys));
  ASSERT_EQ(parsed.Error, "") << keys;
  for (const TEditKey& key : parsed.Keys) ApplyEditKey(session, key);
}

std::string Lines(const TOrlimoFormulaList& document) {
  std::string text;
  for (int i = 0; i < document.Count(); ++i) (text += i ? "|" : "") += text::AnsiToUtf8(document.Lines(i)->GetText(0));
  return text;
}

class SearchTest : public ::testing::Test {
 protected:
  SearchTest() : Messages(DataDir / "LANG" / "en" / "MESSAGES.DAT") {
    InstallMessages(&Messages);
    LoadElementDictionaryFile(DataDir / "OrlimoCode.xml", "en", "en");
    InstallFormulaBuffers(&Buffers);
  }
  ~SearchTest() override {
    InstallFormulaBuffers(nullptr);
    ClearElementDictionary();
    InstallMessages(nullptr);
  }

  // The document typed with keys ("\n" between lines); the caret then goes to `caret`.
  void Document(const std::string& keys, TTextPos caret = {}) {
    Type(Session, keys);
    Session.SetCaret(caret);
  }
  // A search or replacement expression typed as in the search window: characters become
  // mathematics, or text characters with `text`.
  static std::unique_ptr<TOrlimoFormula> Pattern(const std::string& keys, bool text = false) {
    TEditSession line(text ? TLineMode::TextLine : TLineMode::MathLine);
    Type(line, keys);
    auto formula = std::make_unique<TOrlimoFormula>();
    formula->CopyFrom(*line.Document().Lines(0), 0, TCopyMode::Copy);
    return formula;
  }
  std::string Selected() const {
    const std::unique_ptr<TOrlimoFormula> formula = Session.SelectedFormula();
    return formula ? text::AnsiToUtf8(formula->GetText(0)) : std::string();
  }
  // The lines a window showed before a change, updated by the change as it mirrors them,
  // must be the document's lines afterwards.
  ::testing::AssertionResult Mirrors(std::vector<std::string> shown, const TEditChange& change) const {
    const TLineChange& c = change.Lines;
    if (!change.Resync && !c.Empty()) {
      shown.erase(shown.begin() + c.First, shown.begin() + c.First + c.OldCount);
      for (int k = 0; k < c.NewCount; ++k)
        shown.insert(shown.begin() + c.First + k, Session.Document().Lines(c.First + k)->GetText(0));
    }
    if (change.Resync || shown == Texts()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the mirrored lines are not the document's";
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < Session.Document().Count(); ++i) texts.push_back(Session.Document().Lines(i)->GetText(0));
    return texts;
  }

  TOrlimoMsg Messages;
  TFormulaBuffers Buffers;
  TEditSession Session;
};

// --- One line ---------------------------------------------------------------------------

struct TLineCase {
  const char* Name;
  std::string Line;     // keys
  std::string Pattern;  // keys
  bool TextPattern;     // typed as text characters
  TSearchKind Kind;
  bool Up;
  int Start;
  int Index;  // -1: no match
  int Count;
};

class SearchLineTest : public SearchTest, public ::testing::WithParamInterface<TLineCase> {};

TEST_P(SearchLineTest, FindsWholeElements) {
  const TLineCase& c = GetParam();
  Document(c.Line);
  const auto pattern = Pattern(c.Pattern, c.TextPattern);
  const TOrlimoFormula& line = *Session.Document().Lines(0);
  const std::optional<TSearchMatch> match = c.Up ? SearchLineBackward(line, *pattern, c.Kind, c.Start)
                                                 : SearchLineForward(line, *pattern, c.Kind, c.Start);
  if (c.Index < 0) {
    EXPECT_FALSE(match) << "found at " << match->Index;
  } else {
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Index, c.Index);
    EXPECT_EQ(match->Count, c.Count);
  }
}

constexpr TSearchKind Math = TSearchKind::Math, Text = TSearchKind::Text, Both = TSearchKind::MathText;

// "x+«x»" is x, +, the text markers around a text x: elements 0 1 2 3 4.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SearchLineTest,
    ::testing::Values(
        TLineCase{"MathXIsNotTheTextX", "x+«x", "x", false, Math, false, 1, -1, 0},
        TLineCase{"MathXAtTheStart", "x+«x", "x", false, Math, false, 0, 0, 1},
        TLineCase{"TextXIsNotTheMathX", "x+«x", "x", true, Text, false, 0, 3, 1},
        TLineCase{"TextXBackwardPassesTheMathX", "«x{right}+x", "x", true, Text, true, 9, 1, 1},
        TLineCase{"BothFindTheMathX", "x+«x", "x", false, Both, false, 0, 0, 1},
        TLineCase{"BothFindTheTextX", "x+«x", "x", false, Both, false, 1, 3, 1},
        // A run of markers, and a text ending inside a longer marker.
        TLineCase{"BothSpanElements", "x<=y", "<=y", false, Both, false, 0, 1, 2},
        TLineCase{"MathNotAnotherMarker", "x<=y", "x<", false, Math, false, 0, -1, 0},
        TLineCase{"BothNotEndingInsideAMarker", "x<=y", "x<", false, Both, false, 0, -1, 0},
        TLineCase{"BothNotStartingInsideAMarker", "x<=y", "=y", false, Both, false, 0, -1, 0},
        TLineCase{"SinIsNotSinh", "sinh x", "sin", false, Both, false, 0, -1, 0},
        // After a partial match the scan goes back to the element after its start.
        TLineCase{"PartialMatchFirst", "1+1+2", "1+2", false, Math, false, 0, 2, 3},
        TLineCase{"RepeatedElement", "112", "12", false, Math, false, 0, 1, 2},
        // Forward from the start element; backward the match must end at the start.
        TLineCase{"ForwardFromTheStart", "x+x+x", "x", false, Math, false, 1, 2, 1},
        TLineCase{"ForwardAtTheStart", "x+x+x", "x", false, Math, false, 2, 2, 1},
        TLineCase{"BackwardEndingAtTheStart", "1+1+", "1+", false, Math, true, 2, 0, 2},
        TLineCase{"BackwardFromTheEnd", "1+1+", "1+", false, Math, true, 99, 2, 2},
        TLineCase{"BackwardBeforeTheLine", "1+1+", "1+", false, Math, true, -1, -1, 0},
        TLineCase{"EmptyPattern", "x", "", false, Both, false, 0, -1, 0},
        TLineCase{"LongerThanTheLine", "x", "x+1", false, Math, false, 0, -1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The document -----------------------------------------------------------------------

struct TDocumentCase {
  const char* Name;
  std::string Document;
  TTextPos Start;
  bool Up;
  bool Wrap;
  int Line;  // -1: no match
  int Index;
};

class FindMatchTest : public SearchTest, public ::testing::WithParamInterface<TDocumentCase> {};

TEST_P(FindMatchTest, GoesByDirectionAndWrap) {
  const TDocumentCase& c = GetParam();
  Document(c.Document);
  const TSearchMatch start = SearchStart(Session.Document(), c.Start);
  const std::optional<TSearchMatch> match =
      FindMatch(Session.Document(), *Pattern("x"), {Math, c.Up, c.Wrap}, start.Line, start.Index);
  if (c.Line < 0) {
    EXPECT_FALSE(match) << "found in line " << match->Line << " at " << match->Index;
  } else {
    ASSERT_TRUE(match);
    EXPECT_EQ(match->Line, c.Line);
    EXPECT_EQ(match->Index, c.Index);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, FindMatchTest,
    ::testing::Values(
        TDocumentCase{"DownToALaterLine", "x+1\\n2\\n1+x", {0, 1}, false, false, 2, 2},
        TDocumentCase{"DownFromTheCaretElement", "1+x", {0, 2}, false, false, 0, 2},
        TDocumentCase{"DownPastTheLastLine", "x+1\\n2\\n1+x", {2, 3}, false, false, -1, 0},
        TDocumentCase{"DownWrapsToLineZero", "x+1\\n2\\n1+x", {2, 3}, false, true, 0, 0},
        TDocumentCase{"DownBeyondTheLineEnd", "x+1\\n2\\nx", {1, 7}, false, false, 2, 0},
        TDocumentCase{"UpToAnEarlierLine", "x+1\\n2\\n1+x", {2, 2}, true, false, 0, 0},
        TDocumentCase{"UpEndsBeforeTheCaret", "x+x", {0, 2}, true, false, 0, 0},
        TDocumentCase{"UpBeforeLineZero", "x+1\\n2\\n1+x", {0, 0}, true, false, -1, 0},
        TDocumentCase{"UpWrapsToTheLastLine", "x+1\\n2\\n1+x", {0, 0}, true, true, 2, 2},
        // Round to the start line, which is then searched whole, and no further.
        TDocumentCase{"WrapFindsTheStartLineBeforeTheCaret", "x+1\\n2", {0, 1}, false, true, 0, 0},
        TDocumentCase{"WrapUpFindsTheStartLineAfterTheCaret", "1\\n2+x", {1, 0}, true, true, 1, 2},
        TDocumentCase{"WrapFindingNothingStops", "1\\n2", {1, 0}, false, true, -1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// --- The session ------------------------------------------------------------------------

// Each search goes on from the caret the one before left: after the match going down, at
// its start going up. Nothing more: a beep, and the selection stays.
TEST_F(SearchTest, FindNextGoesOnFromTheCaret) {
  Document("x+«x{right}x\\n1+x");
  const auto pattern = Pattern("x");
  for (const bool up : {false, true}) {
    SCOPED_TRACE(up ? "up" : "down");
    Session.SetCaret(up ? TTextPos{1, 3} : TTextPos{0, 0});
    const std::vector<TTextPos> carets =
        up ? std::vector<TTextPos>{{1, 2}, {0, 5}, {0, 0}} : std::vector<TTextPos>{{0, 1}, {0, 6}, {1, 3}};
    for (const TTextPos caret : carets) {
      TSearchMatch found;
      const TEditChange change = FindNext(Session, *pattern, {Math, up, false}, &found);
      EXPECT_TRUE(change.Done);
      EXPECT_EQ(Session.Caret(), caret);
      EXPECT_EQ(change.Caret, caret);
      EXPECT_EQ(Selected(), "x");
      EXPECT_EQ(found.Count, 1);
    }
    const TEditChange none = FindNext(Session, *pattern, {Math, up, false});
    EXPECT_FALSE(none.Done);
    EXPECT_TRUE(none.Beep);
    EXPECT_EQ(Selected(), "x");
    ASSERT_TRUE(none.Anchor);
    EXPECT_EQ(Session.Caret(), carets.back());
    EXPECT_EQ(none.Caret, carets.back());
  }
}

TEST_F(SearchTest, ReplaceAllIsOneStepOfUndoAndKeepsTheCaret) {
  struct TCase {
    const char* Name;
    std::string Pattern, Replacement;
    TSearchKind Kind;
    std::string After;
    int Count;
  };
  const TCase cases[] = {
      {"Math", "x", "y+2", Math, "y+2+1|«x»y+2|1+y+2", 3},
      // The replacement holding the pattern is not searched again.
      {"ReplacementHoldsThePattern", "x", "x+x", Math, "x+x+1|«x»x+x|1+x+x", 3},
      {"EmptyReplacementDeletes", "x", "", Math, "+1|«x»|1+", 3},
      // A replacement in prose becomes prose.
      {"BothIntoText", "x", "y", Both, "y+1|«y»y|1+y", 4},
      {"NothingMatches", "z", "y", Math, "x+1|«x»x|1+x", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Session.Assign(TOrlimoFormulaList());
    Document("x+1\\n«x{right}x\\n1+x", {1, 2});
    const std::string before = Lines(Session.Document());
    const int steps = Session.History().UndoStack.Steps();
    const std::vector<std::string> shown = Texts();
    int replaced = -1;
    const TEditChange change = ReplaceAll(Session, *Pattern(c.Pattern), *Pattern(c.Replacement), c.Kind, &replaced);
    EXPECT_EQ(Lines(Session.Document()), c.After);
    EXPECT_EQ(replaced, c.Count);
    EXPECT_EQ(change.Done, c.Count > 0);
    EXPECT_TRUE(Mirrors(shown, change));
    EXPECT_EQ(Session.Caret(), (TTextPos{1, 2}));
    EXPECT_EQ(change.Caret, (TTextPos{1, 2}));
    EXPECT_FALSE(Session.HasSelection());
    EXPECT_EQ(Session.History().UndoStack.Steps(), steps + (c.Count > 0 ? 1 : 0));
    if (c.Count == 0) continue;
    Session.Undo();
    EXPECT_EQ(Lines(Session.Document()), before);
    EXPECT_EQ(Session.History().UndoStack.Steps(), steps);
    Session.Redo();
    EXPECT_EQ(Lines(Session.Document()), c.After);
  }
}

// A selected match is replaced and the next one selected; a selection that is no match, or
// an empty replacement, changes nothing.
TEST_F(SearchTest, ReplaceNextReplacesOnlyASelectedMatch) {
  Document("x+x+x");
  const auto x = Pattern("x");
  const TSearchOptions down{Math, false, false};
  FindNext(Session, *x, down);
  TEditChange change = ReplaceNext(Session, *x, *Pattern("y"), down);
  EXPECT_EQ(Lines(Session.Document()), "y+x+x");
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 3}));
  EXPECT_EQ(Selected(), "x");
  EXPECT_TRUE(Mirrors({"x+x+x"}, change));

  EXPECT_FALSE(ReplaceNext(Session, *x, TOrlimoFormula(), down).TextChanged());
  Session.Select({0, 0}, {0, 2});  // "y+"
  change = ReplaceNext(Session, *x, *Pattern("y"), down);
  EXPECT_FALSE(change.TextChanged());
  EXPECT_EQ(Lines(Session.Document()), "y+x+x");
  EXPECT_EQ(Selected(), "y+");

  // Without a selection it only finds; going up the caret stays before the replacement.
  Session.SetCaret({0, 5});
  ReplaceNext(Session, *x, *Pattern("z"), {Math, true, false});
  EXPECT_EQ(Lines(Session.Document()), "y+x+x");
  ReplaceNext(Session, *x, *Pattern("z"), {Math, true, false});
  EXPECT_EQ(Lines(Session.Document()), "y+x+z");
  EXPECT_EQ(Session.Caret(), (TTextPos{0, 2}));
  EXPECT_EQ(Selected(), "x");
}

}  // namespace
}  // namespace orlimo
