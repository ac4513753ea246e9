/*
 * Tests for TEditorControl, a Qt editor widget whose caret can stand beyond a line's end, with
 * selections, persistent blocks, overwrite, word wrap, bookmarks, a replaceable key map, owner
 * handlers, printing and an accessibility interface. Most tests drive a shown, focused control
 * through QTest key and mouse events or direct calls, then check Text, Line, Caret and
 * SelectedText. Text set with "\n" comes back from Text and SelectedText with "\r\n" breaks.
 * Accessible offsets count each break as one character, while SelStart and SelLength count it as
 * two.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QImage>
#include <QPdfWriter>
#include <QTest>

#include "editor/EditorAccessible.h"
#include "editor/EditorControl.h"
#include "support/TestSupport.h"

namespace orlimo {

// Readable failures for positions.
void PrintTo(const TTextPos& pos, std::ostream* out) { *out << "(" << pos.Line << ", " << pos.Column << ")"; }
// gtest finds these PrintTo overloads by argument-dependent lookup, so they only take effect while
// they sit in the same namespace as the position types.
void PrintTo(const TVisualPos& pos, std::ostream* out) { *out << "row " << pos.Row << ", column " << pos.Column; }

namespace {

using test::TempDir;

// A shown, focused control of about 40 columns by 10 rows holding `text`.
class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The size comes from the control's own cell metrics, so a page is about ten rows; in the
    // three-line texts below Page Down therefore reaches the last line.
    Editor.resize(40 * Editor.CellWidth() + 20, 10 * Editor.RowHeight() + 20);
    Editor.show();
    Editor.activateWindow();
    Editor.setFocus();
    // Keys and clicks sent before the window is exposed could go nowhere; the ASSERT ends the test
    // at once if exposure times out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Editor));
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { QTest::keyClick(&Editor, key, modifiers); }
  // keyClicks sends each character as its own key press, so typed text takes the same path as real
  // keys, through OnKeyDown, OnKeyPress and the key map.
  void Type(const char* text) { QTest::keyClicks(&Editor, text); }
  // The control's lines, joined by "|".
  std::string Shown() const {
    std::string shown;
    // The separator is appended first and the line after it, so "|" stands only between lines; an
    // empty last line shows as a trailing "|", as in "  ab|".
    for (int i = 0; i < Editor.LineCount(); ++i) (shown += i ? "|" : "") += Editor.Line(i);
    return shown;
  }

  TEditorControl Editor;
};

TEST_F(EditorTest, TypingInsertsAtTheCaret) {
  // Text typed and broken with Return reads back with a CR LF break. Up from {1, 1} lands on {0,
  // 1}, and Backspace there removes 'a', leaving the caret at {0, 0}.
  Type("abc");
  Key(Qt::Key_Return);
  Type("d");
  EXPECT_EQ(Editor.Text(), "abc\r\nd");
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 1}));
  Key(Qt::Key_Up);
  Key(Qt::Key_Backspace);
  EXPECT_EQ(Shown(), "bc|d");
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 0}));
}

TEST_F(EditorTest, CaretGoesBeyondTheLineEndAndTypingThereFillsWithBlanks) {
  // End puts the caret at column 2 of "ab"; three Rights take it to column 5, past the end. Typing
  // there pads with 3 blanks, so 'x' lands at column 5.
  Editor.SetText("ab\ncd");
  Key(Qt::Key_End);
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 5}));
  Key(Qt::Key_Down);
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 5}));  // the column is kept
  Key(Qt::Key_Up);
  Type("x");
  EXPECT_EQ(Shown(), "ab   x|cd");
}

TEST_F(EditorTest, DefaultKeyMapMovesAndSelects) {
  // Each case starts from "alpha\nbeta\nchi". For example, "Shift+Down" from {0, 2} moves to {1,
  // 2} and selects "pha\r\nbe", and Ctrl+A puts the caret at the text's end, {2, 3}.
  const struct {
    const char* name;
    TTextPos from;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    TTextPos caret;
    std::string selected;
  } cases[] = {
      {"Left", {1, 2}, Qt::Key_Left, {}, {1, 1}, ""},
      {"Left at a line start", {1, 0}, Qt::Key_Left, {}, {0, 5}, ""},
      {"Left at the text start", {0, 0}, Qt::Key_Left, {}, {0, 0}, ""},
      {"Right", {0, 1}, Qt::Key_Right, {}, {0, 2}, ""},
      {"Up", {2, 1}, Qt::Key_Up, {}, {1, 1}, ""},
      {"Down on the last line", {2, 1}, Qt::Key_Down, {}, {2, 1}, ""},
      {"Home", {1, 3}, Qt::Key_Home, {}, {1, 0}, ""},
      {"End", {1, 0}, Qt::Key_End, {}, {1, 4}, ""},
      {"Ctrl+Home", {2, 1}, Qt::Key_Home, Qt::ControlModifier, {0, 0}, ""},
      {"Ctrl+End", {0, 1}, Qt::Key_End, Qt::ControlModifier, {2, 3}, ""},
      {"Shift+Right", {0, 1}, Qt::Key_Right, Qt::ShiftModifier, {0, 2}, "l"},
      {"Shift+Left across lines", {1, 0}, Qt::Key_Left, Qt::ShiftModifier, {0, 5}, "\r\n"},
      {"Shift+Down", {0, 2}, Qt::Key_Down, Qt::ShiftModifier, {1, 2}, "pha\r\nbe"},
      {"Shift+End", {1, 1}, Qt::Key_End, Qt::ShiftModifier, {1, 4}, "eta"},
      {"Shift+Home", {1, 3}, Qt::Key_Home, Qt::ShiftModifier, {1, 0}, "bet"},
      {"Ctrl+Shift+End", {1, 2}, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier, {2, 3}, "ta\r\nchi"},
      {"Ctrl+Shift+Home", {1, 2}, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier, {0, 0}, "alpha\r\nbe"},
      {"Ctrl+A", {1, 2}, Qt::Key_A, Qt::ControlModifier, {2, 3}, "alpha\r\nbeta\r\nchi"},
      {"Page Down", {0, 1}, Qt::Key_PageDown, {}, {2, 1}, ""},
      {"Shift+Page Up", {2, 1}, Qt::Key_PageUp, Qt::ShiftModifier, {0, 1}, "lpha\r\nbeta\r\nc"},
      {"Ctrl+Page Down", {0, 1}, Qt::Key_PageDown, Qt::ControlModifier, {2, 1}, ""},
      {"Ctrl+Page Up", {2, 2}, Qt::Key_PageUp, Qt::ControlModifier, {0, 2}, ""},
  };
  // Text and caret are reset for every case, so each key is judged on its own and no case depends
  // on the one before it.
  for (const auto& c : cases) {
    Editor.SetText("alpha\nbeta\nchi");
    Editor.SetCaret(c.from);
    Key(c.key, c.modifiers);
    EXPECT_EQ(Editor.Caret(), c.caret) << c.name;
    EXPECT_EQ(Editor.SelectedText(), c.selected) << c.name;
  }
}

TEST_F(EditorTest, EscapeAndPlainMovesDropTheSelectionUnlessBlocksArePersistent) {
  Editor.SetText("alpha beta");
  // One Shift+Right selects 'a'; Escape alone must then clear it.
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Escape);
  EXPECT_FALSE(Editor.HasSelection());

  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right);
  EXPECT_FALSE(Editor.HasSelection());

  // With persistent blocks, End moves the caret to column 10 but the "al" block stays selected.
  Editor.SetPersistentBlocks(true);
  Editor.SetCaret({0, 0});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  Key(Qt::Key_End);
  EXPECT_EQ(Editor.SelectedText(), "al");
  Type("!");  // typing does not replace a persistent block
  EXPECT_EQ(Shown(), "alpha beta!");
  // Extending from a caret away from the block starts a new one.
  Key(Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(Editor.SelectedText(), "!");
}

TEST_F(EditorTest, SelectionBetweenPositions) {
  Editor.SetText("abcd\nefgh\nij");
  // Select takes the anchor first and the caret second, so the caret ends on {1, 2}. SelStart and
  // SelLength are character offsets that count the CR LF as two: 'b' is at 1, and "bcd\r\nef" is 7
  // long.
  Editor.Select({0, 1}, {1, 2});
  EXPECT_TRUE(Editor.HasSelection());
  EXPECT_EQ(Editor.SelectedText(), "bcd\r\nef");
  EXPECT_EQ(Editor.SelStart(), 1);
  EXPECT_EQ(Editor.SelLength(), 7);  // the line break counts two
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 2}));
  Editor.SetCaret({2, 0});  // the program moving the caret keeps the selection
  EXPECT_EQ(Editor.SelectedText(), "bcd\r\nef");

  // {2, 9} is past the end of "ij" and is pulled back to {2, 2}. SelectionStart and SelectionEnd
  // come back ordered even though the caret sits at the start.
  Editor.Select({2, 9}, {1, 3});  // backwards, from beyond a line's end
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 3}));
  EXPECT_EQ(Editor.SelectionStart(), (TTextPos{1, 3}));
  EXPECT_EQ(Editor.SelectionEnd(), (TTextPos{2, 2}));
  EXPECT_EQ(Editor.SelectedText(), "h\r\nij");

  // Both ends are clamped to column 4 of "abcd", so they meet and no selection is left.
  Editor.Select({0, 5}, {0, 7});  // both ends beyond the end: nothing selected
  EXPECT_FALSE(Editor.HasSelection());
  Editor.Select({0, 0}, {0, 2});
  Editor.DropSelection();
  EXPECT_FALSE(Editor.HasSelection());
  EXPECT_EQ(Editor.SelectedText(), "");
}

TEST_F(EditorTest, TypingReplacesTheSelection) {
  Editor.SetText("abcd\nefgh");
  // "bcd\r\ne" is replaced by one 'X', joining the two lines into one, and the caret follows the
  // inserted character at {0, 2}.
  Editor.Select({0, 1}, {1, 1});
  Type("X");
  EXPECT_EQ(Shown(), "aXfgh");
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 2}));
}

TEST_F(EditorTest, InsertKeyTogglesOverwrite) {
  Editor.SetText("abc");
  // In overwrite mode "XY" replaces 'a' and 'b'. Once the caret reaches the end, characters are
  // appended. The second Insert switches back, so '_' is inserted at column 0.
  Key(Qt::Key_Insert);
  EXPECT_TRUE(Editor.Overwrite());
  Type("XY");
  EXPECT_EQ(Shown(), "XYc");
  Key(Qt::Key_End);
  Type("Z");  // at the line's end overwrite inserts
  EXPECT_EQ(Shown(), "XYcZ");
  Key(Qt::Key_Insert);
  Key(Qt::Key_Home);
  Type("_");
  EXPECT_EQ(Shown(), "_XYcZ");
}

TEST_F(EditorTest, TrailingBlanksAreKeptOnlyAfterWrapWasSwitched) {
  struct TCase {
    const char* name;
    std::vector<bool> wrapSwitches;
    bool keep;
  };
  const TCase cases[] = {
      {"new control", {}, false},
      {"wrap on", {true}, true},
      {"wrap on and off again", {true, false}, true},
  };
  for (const auto& c : cases) {
    // Each case builds its own unshown control, because a wrap switch made in one case could not
    // be undone for the next.
    TEditorControl editor;
    for (bool on : c.wrapSwitches) editor.SetWordWrap(on);
    editor.SetKeepTrailingBlanks(false);  // cannot undo a switch of wrap
    EXPECT_EQ(editor.KeepTrailingBlanks(), c.keep) << c.name;

    editor.SetText("ab  cd");
    editor.SetCaret({0, 4});
    editor.ExecuteCommand(ecInsertLineBreak);
    EXPECT_EQ(editor.Line(0), c.keep ? "ab  " : "ab") << c.name;

    editor.SetText("ab  cd");
    editor.SetCaret({0, 4});
    // Deleting "cd" leaves "ab  "; without keeping, the blanks are trimmed to "ab", yet the caret
    // stays at column 4 either way.
    editor.DeleteChars(2);
    EXPECT_EQ(editor.Line(0), c.keep ? "ab  " : "ab") << c.name;
    EXPECT_EQ(editor.Caret(), (TTextPos{0, 4})) << c.name;  // a virtual blank now

    editor.SetText("ab  \ncd");  // joining keeps the blanks that join
    editor.SetCaret({0, 6});
    // The caret at column 6 is two past the end of "ab  ", so deleting pads with 2 blanks before
    // joining: 2 letters, 4 blanks, then "cd".
    editor.ExecuteCommand(ecDeleteChar);
    EXPECT_EQ(editor.Line(0), "ab    cd") << c.name;
  }
}

TEST_F(EditorTest, LineBreakIndentsLikeTheLineItBreaks) {
  const struct {
    const char* text;
    int column;
    std::string lines;
    TTextPos caret;
  } cases[] = {
      {"  ab", 3, "  a|  b", {1, 2}}, {"  ab", 4, "  ab|", {1, 2}},  // an empty new line gets virtual blanks only
      {"    x", 2, "|    x", {1, 2}}, {"ab", 1, "a|b", {1, 0}},     {"ab", 7, "ab|", {1, 0}},
  };
  for (const auto& c : cases) {
    Editor.SetText(c.text);
    Editor.SetCaret({0, c.column});
    Key(Qt::Key_Return);
    EXPECT_EQ(Shown(), c.lines) << c.text << " at " << c.column;
    EXPECT_EQ(Editor.Caret(), c.caret) << c.text << " at " << c.column;
  }
}

TEST_F(EditorTest, BuiltInEditCommands) {
  const struct {
    const char* name;
    const char* text;
    TTextPos caret;
    int command;
    std::string lines;
    TTextPos after;
  } cases[] = {
      {"delete a character", "abc", {0, 1}, ecDeleteChar, "ac", {0, 1}},
      {"delete at the end joins", "ab\ncd", {0, 2}, ecDeleteChar, "abcd", {0, 2}},
      {"delete beyond the end fills and joins", "ab\ncd", {0, 4}, ecDeleteChar, "ab  cd", {0, 4}},
      {"delete at the very end", "ab", {0, 2}, ecDeleteChar, "ab", {0, 2}},
      {"backspace", "abc", {0, 2}, ecBackspace, "ac", {0, 1}},
      {"backspace at a line start joins", "ab\ncd", {1, 0}, ecBackspace, "abcd", {0, 2}},
      {"backspace beyond the end only moves", "ab", {0, 5}, ecBackspace, "ab", {0, 4}},
      {"line break", "abcd", {0, 2}, ecInsertLineBreak, "ab|cd", {1, 0}},
  };
  // ExecuteCommand runs each edit without a key. Delete at a line's end pulls the next line up,
  // and past the end it first pads with blanks. Backspace past the end only moves the caret one
  // column left, from 5 to 4, and changes no text.
  for (const auto& c : cases) {
    Editor.SetText(c.text);
    Editor.SetCaret(c.caret);
    Editor.ExecuteCommand(c.command);
    EXPECT_EQ(Shown(), c.lines) << c.name;
    EXPECT_EQ(Editor.Caret(), c.after) << c.name;
  }

  Editor.SetText("abcd\nefgh");
  Editor.Select({0, 2}, {1, 1});
  // Deleting the selection {0, 2}..{1, 1} removes "cd\r\ne", leaves the caret at the selection's
  // start and clears the selection.
  Editor.ExecuteCommand(ecDeleteSelection);
  EXPECT_EQ(Shown(), "abfgh");
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 2}));
  EXPECT_FALSE(Editor.HasSelection());
}

TEST_F(EditorTest, InsertAtCaretTakesLineBreaksAndMovesMarks) {
  Editor.SetText("ab\ncd");
  Editor.SetBookmark(1, {1, 1});
  Editor.SetCaret({0, 1});
  EXPECT_TRUE(Editor.InsertAtCaret("X\r\nY\nZ"));
  EXPECT_EQ(Shown(), "aX|Y|Zb|cd");
  EXPECT_EQ(Editor.Caret(), (TTextPos{2, 1}));
  EXPECT_EQ(Editor.Bookmark(1), (TTextPos{3, 1}));
  Editor.SetCaret({0, 0});
  Editor.Select({2, 0}, {3, 0});
  Editor.ExecuteCommand(ecDeleteSelection);
  EXPECT_EQ(Editor.Bookmark(1), (TTextPos{2, 1}));
}

TEST_F(EditorTest, WithoutWrapLinesStopAt1024Columns) {
  Editor.SetText(std::string(1020, 'a'));
  Key(Qt::Key_End);
  EXPECT_TRUE(Editor.InsertAtCaret("bbbb"));
  EXPECT_FALSE(Editor.InsertAtCaret("c"));
  EXPECT_FALSE(Editor.InsertAtCaret("c\nd"));
  // Typing at the limit is dropped without an error: the length stays 1024.
  Type("e");
  EXPECT_EQ(Editor.Line(0).size(), 1024u);
  EXPECT_EQ(Editor.LineCount(), 1);
  EXPECT_TRUE(Editor.InsertAtCaret("\nd"));  // a break keeps every line within the limit
  EXPECT_EQ(Editor.LineCount(), 2);

  Editor.SetText("x");
  // SetCaret clamps the column to MaxLineLength, so inserting one more character there fails.
  Editor.SetCaret({0, 5000});
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, TEditorControl::MaxLineLength}));
  EXPECT_FALSE(Editor.InsertAtCaret("y"));

  // With wrap on, 30 more characters after 1020 are accepted, and the reported limit equals the
  // right margin.
  Editor.SetWordWrap(true);
  Editor.SetText(std::string(1020, 'a'));
  Editor.SetCaret({0, 1020});
  EXPECT_TRUE(Editor.InsertAtCaret(std::string(30, 'c')));
  EXPECT_EQ(Editor.LineLengthLimit(), Editor.RightMargin());
}

TEST_F(EditorTest, EveryLineAnInsertMakesKeepsTheLimit) {
  const std::string a1000(1000, 'a');
  const std::string a1023(1023, 'a');
  // The numbers sit on the 1024 limit. 1000 'a' + 24 'b' = 1024 fits and 25 'b' does not. Inserted
  // at column 0, the last piece is joined by the 1000 'a' after the caret. With the caret at 1000
  // on "ab", the 998 blanks up to it count: 1000 + 24 = 1024.
  const struct {
    const char* name;
    std::string line;
    int column;
    std::string inserted;
    bool fits;
  } cases[] = {
      {"a middle line at the limit", "", 0, "x\r\n" + std::string(1024, 'b') + "\r\ny", true},
      {"a middle line beyond it", "", 0, "x\n" + std::string(1025, 'b') + "\ny", false},
      {"the first piece joins the text before the caret", a1000, 1000, std::string(24, 'b') + "\r\nc", true},
      {"the first piece too long", a1000, 1000, std::string(25, 'b') + "\r\nc", false},
      {"the last piece joins the text after the caret", a1000, 0, "c\r\n" + std::string(24, 'b'), true},
      {"the last piece too long", a1000, 0, "c\r\n" + std::string(25, 'b'), false},
      {"CR LF is one break and no character", a1023, 1023, "b\r\nc", true},
      {"a lone CR breaks too", a1023, 1023, "b\rc", true},
      {"blanks up to a caret beyond the line end count", "ab", 1000, std::string(24, 'b') + "\nc", true},
      {"and can make the first piece too long", "ab", 1000, std::string(25, 'b') + "\nc", false},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE puts the case name on any failure inside this iteration.
    SCOPED_TRACE(c.name);
    Editor.SetText(c.line);
    Editor.SetCaret({0, c.column});
    EXPECT_EQ(Editor.InsertAtCaret(c.inserted), c.fits);
  }
}

TEST(EditorWrap, RowsBreakAfterTheLastBlankThatFits) {
  const struct {
    const char* text;
    int width;
    std::vector<int> breaks;
  } cases[] = {
      {"short", 10, {}},
      {"aaaa bbbb cccc dddd", 10, {10}},
      {"aaaa bbbb cccc dddd", 5, {5, 10, 15}},
      {"abcdefghijklmno", 10, {10}},  // no blank: a hard break
      {"ab cdefghijklmno", 10, {3, 13}},
      {"text\xA0with\xA0no-break\xA0spaces", 10, {10, 19}},
      {"exactly10!", 10, {}},
  };
  // BreakLine returns the column where each further row starts. For "ab cdefghijklmno" at width
  // 10, the only blank is at 2, so the first row ends after it at 3. The rest has no blank within
  // 10 columns, so it breaks hard at 13. The 0xA0 bytes break like blanks: "text\xA0with\xA0" is
  // 10 long, giving 10. A text exactly as long as the width gets no break.
  for (const auto& c : cases) EXPECT_EQ(TEditorText::BreakLine(c.text, c.width), c.breaks) << c.text;
}

TEST_F(EditorTest, WrapConvertsBetweenRowsAndLines) {
  Editor.SetRightMargin(10);
  Editor.SetWordWrap(true);
  Editor.SetText("aaaa bbbb cccc dddd\nx\nabcdefghijklmnop");
  EXPECT_EQ(Editor.RowCount(), 5);
  const struct { int row, line, start; } rows[] = {{0, 0, 0}, {1, 0, 10}, {2, 1, 0}, {3, 2, 0}, {4, 2, 10}};
  for (const auto& r : rows) {
    EXPECT_EQ(Editor.RowToLine(r.row), r.line) << r.row;
    EXPECT_EQ(Editor.RowStartColumn(r.row), r.start) << r.row;
  }
  EXPECT_EQ(Editor.LineToRow(2), 3);
  // The break column starts the next row, so column 10 is row 1, column 0, and column 12 is row 1,
  // column 2.
  EXPECT_EQ(Editor.VisualOf({0, 12}), (TVisualPos{1, 2}));
  EXPECT_EQ(Editor.VisualOf({0, 10}), (TVisualPos{1, 0}));
  EXPECT_EQ(Editor.PosOf({1, 3}), (TTextPos{0, 13}));
  // Row 0 ends where row 1 begins, so column 15 on it is pulled back to its last column, 9. Row 2
  // is the last row of its line, so column 15 passes through.
  EXPECT_EQ(Editor.PosOf({0, 15}), (TTextPos{0, 9}));   // kept on its row
  EXPECT_EQ(Editor.PosOf({2, 15}), (TTextPos{1, 15}));  // beyond the last row's end

  // Down goes by rows, and typing that pushes a word on adds a row.
  Editor.SetCaret({0, 2});
  Key(Qt::Key_Down);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 12}));
  Editor.SetCaret({1, 1});
  Type(" yyyyyyyyy");
  EXPECT_EQ(Editor.RowCount(), 6);
  EXPECT_EQ(Editor.RowToLine(3), 1);
  EXPECT_EQ(Editor.RowStartColumn(3), 2);

  // Switching wrap off and on keeps the caret on its document place.
  Editor.SetCaret({2, 12});
  // With wrap off, each line is one row, so visual and text positions match.
  Editor.SetWordWrap(false);
  EXPECT_EQ(Editor.RowCount(), 3);
  EXPECT_EQ(Editor.Caret(), (TTextPos{2, 12}));
  EXPECT_EQ(Editor.VisualOf(Editor.Caret()), (TVisualPos{2, 12}));
}

TEST_F(EditorTest, KeyMapCanBeReplacedAndCarriesUserCommands) {
  std::vector<int> commands;
  // OnUserCommand receives the mapped number; the expected 0x8001 and 0x8008 show ecUser to be
  // 0x8000.
  Editor.OnUserCommand = [&](int command) { commands.push_back(command); };
  Editor.KeyMap().Add(scCtrl | 'K', ecUser + 1);
  // 0x25 is the code the control gives Key_Left, as the Ctrl+Shift+Left press below shows.
  Editor.KeyMap().Add(scCtrl | scShift | 0x25, ecUser + 8);
  Key(Qt::Key_K, Qt::ControlModifier);
  Key(Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(commands, (std::vector<int>{0x8001, 0x8008}));

  Editor.SetText("abc");
  // After Clear, Right is bound to nothing and the caret stays put. Binding its code (0x27) to
  // ecLineEnd then makes Right jump to column 3.
  Editor.KeyMap().Clear();
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 0}));
  Editor.KeyMap().Add(0x27, ecLineEnd);
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 3}));

  // Keys the default map leaves to the owner.
  const TEditorKeyMap defaults = TEditorKeyMap::Default();
  // Each stroke here maps to ecNone in the default map, so the control leaves them to its owner's
  // handlers.
  for (TKeyStroke stroke : {TKeyStroke(0x0D), TKeyStroke(0x08), TKeyStroke(0x2E), TKeyStroke(0x09),
                            TKeyStroke(scCtrl | 0x25), TKeyStroke(scCtrl | 'C'), TKeyStroke(scCtrl | 'Z')})
    EXPECT_EQ(defaults.CommandOf(stroke), ecNone) << std::hex << stroke;
  // Ctrl+Shift+digit sets bookmark n, and Ctrl+digit jumps to it.
  EXPECT_EQ(defaults.CommandOf(scCtrl | scShift | '7'), ecSetBookmark0 + 7);
  EXPECT_EQ(defaults.CommandOf(scCtrl | '7'), ecGotoBookmark0 + 7);
}

TEST_F(EditorTest, TenBookmarksFromTheKeyboard) {
  Editor.SetText("one\ntwo\nthree");
  Editor.SetCaret({1, 2});
  // Ctrl+Shift+3 marks {1, 2} as bookmark 3, and Ctrl+Shift+0 marks {2, 4} as bookmark 0.
  Key(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
  Editor.SetCaret({2, 4});
  Key(Qt::Key_0, Qt::ControlModifier | Qt::ShiftModifier);
  Key(Qt::Key_Home, Qt::ControlModifier);
  Key(Qt::Key_3, Qt::ControlModifier);
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 2}));
  Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(Editor.Caret(), (TTextPos{2, 4}));
  Key(Qt::Key_5, Qt::ControlModifier);  // unset: nothing happens
  EXPECT_EQ(Editor.Caret(), (TTextPos{2, 4}));
  EXPECT_FALSE(Editor.Bookmark(5).has_value());
  // Only indices 0 to 9 exist, so 10 gives no value, just like an unset one.
  EXPECT_FALSE(Editor.Bookmark(10).has_value());
}

TEST_F(EditorTest, KeyHandlersComeFirstAndCanConsume) {
  std::vector<std::string> seen;
  Editor.OnKeyDown = [&](int& key, Qt::KeyboardModifiers) {
    seen.push_back("down " + std::to_string(key));
    // Setting the key code to 0 consumes the key, so Backspace deletes nothing. Key-up is still
    // reported, and no press follows.
    if (key == 0x08) key = 0;  // Backspace is the owner's
  };
  Editor.OnKeyPress = [&](char& key) {
    seen.push_back(std::string("press ") + key);
    // A zeroed character is not inserted, so 'q' is swallowed while 'w' goes in. Each key reports
    // down, then press (for characters only), then up. OnKeyPress gets the lowercase character,
    // while the key codes are the letter codes 81 and 87.
    if (key == 'q') key = 0;
  };
  Editor.OnKeyUp = [&](int& key, Qt::KeyboardModifiers) { seen.push_back("up " + std::to_string(key)); };
  Editor.SetText("ab");
  Editor.SetCaret({0, 2});
  Key(Qt::Key_Backspace);
  Key(Qt::Key_Q);
  Key(Qt::Key_W);
  Key(Qt::Key_Left);
  EXPECT_EQ(Shown(), "abw");
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 2}));
  EXPECT_EQ(seen, (std::vector<std::string>{"down 8", "up 8", "down 81", "press q", "up 81", "down 87", "press w",
                                            "up 87", "down 37", "up 37"}));
}

TEST_F(EditorTest, CaretMovesAskTheOwnerFirst) {
  // The owner keeps the caret off odd columns, moving forward or back as the caret goes.
  std::vector<std::pair<TTextPos, TTextPos>> asked;
  Editor.OnSetCaret = [&](TTextPos& target) {
    asked.push_back({Editor.Caret(), target});
    // Right from 0 asks for 1 and gets 2; the next Right asks for 3 and gets 4; Left from 4 asks
    // for 3 and gets 2. SetCaret to 5 is rounded up to 6. That makes four requests in all.
    if (target.Column % 2) target.Column += target.Column > Editor.Caret().Column ? 1 : -1;
  };
  Editor.SetText("abcdef");
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 2}));
  Key(Qt::Key_Right);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 4}));
  Key(Qt::Key_Left);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 2}));
  Editor.SetCaret({0, 5});
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 6}));
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0], (std::pair<TTextPos, TTextPos>{{0, 0}, {0, 1}}));
  // Edits place the caret themselves.
  Type("x");
  EXPECT_EQ(asked.size(), 4u);
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 7}));
}

TEST_F(EditorTest, MouseClicksGoThroughTheOwner) {
  Editor.SetText("abcdef\nghij");
  std::vector<TTextPos> clicked;
  Editor.OnMouseToCaret = [&](TTextPos& pos) {
    clicked.push_back(pos);
    // OnMouseToCaret can rewrite the clicked position; here every click is sent to column 0 of its
    // line.
    pos.Column = 0;
  };
  int ups = 0;
  Editor.OnMouseUp = [&](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    ++ups;
    return false;
  };
  const QRect cell = Editor.CellRect({1, 3});
  // The click lands in the left half of the cell at {1, 3}; the handler still sees column 3.
  QTest::mouseClick(Editor.viewport(), Qt::LeftButton, {}, cell.center() - QPoint(cell.width() / 4, 0));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], (TTextPos{1, 3}));
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 0}));
  // OnMouseUp returning false still counts as one call.
  EXPECT_EQ(ups, 1);

  // An owner that takes the press keeps the caret where it is.
  Editor.OnMouseDown = [](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { return true; };
  QTest::mouseClick(Editor.viewport(), Qt::LeftButton, {}, Editor.CellRect({0, 4}).center());
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 0}));
}

TEST_F(EditorTest, ChangeAndStatusHandlersComeOncePerUpdate) {
  int changes = 0, statuses = 0;
  Editor.OnChange = [&] { ++changes; };
  Editor.OnChangeStatus = [&] { ++statuses; };
  Type("ab");
  // Each typed character makes one change and one status call. Left and Insert change only the
  // caret and the mode, so each adds a status call and no change call.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(statuses, 2);
  Key(Qt::Key_Left);
  Key(Qt::Key_Insert);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(statuses, 4);

  // Between BeginUpdate and EndUpdate no handler fires. EndUpdate then reports the three edits
  // once: one change and one status.
  Editor.BeginUpdate();
  Editor.InsertAtCaret("xyz");
  Editor.SetCaret({0, 0});
  Editor.ExecuteCommand(ecDeleteChar);
  EXPECT_EQ(statuses, 4);
  Editor.EndUpdate();
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(statuses, 5);
}

TEST_F(EditorTest, ReadOnlyRefusesEditsAndSaysSo) {
  int refused = 0;
  Editor.OnProtectChange = [&] { ++refused; };
  Editor.SetText("abc");
  Editor.SetReadOnly(true);
  // Four edit attempts: typed 'x', Return, InsertAtCaret and ExecuteCommand(ecDeleteChar). Each is
  // refused and counted once by OnProtectChange.
  Type("x");
  Key(Qt::Key_Return);
  EXPECT_FALSE(Editor.InsertAtCaret("y"));
  Editor.ExecuteCommand(ecDeleteChar);
  EXPECT_EQ(Shown(), "abc");
  EXPECT_EQ(refused, 4);
  Key(Qt::Key_End);  // moving is fine
  EXPECT_EQ(Editor.Caret(), (TTextPos{0, 3}));
}

TEST_F(EditorTest, RowsAreColouredByTheOwnerInFixedCells) {
  Editor.SetText("abc\nxyz");
  std::vector<std::pair<int, std::string>> rows;
  Editor.OnGetLineAttr = [&](int row, std::string_view text, std::vector<TCharAttr>& attrs) {
    rows.push_back({row, std::string(text)});
    // attrs comes with one entry per character of the row.
    ASSERT_EQ(attrs.size(), text.size());
    if (row == 1) {
      attrs[1].Foreground = Qt::red;
      attrs[1].Style = fsBold;
      attrs[1].Font = Editor.FontIndex("DejaVu Sans");  // proportional: still one cell
    }
  };
  // Grabbing the viewport paints it, which is what calls OnGetLineAttr. It may run more than once,
  // hence the >= check.
  const QImage image = Editor.viewport()->grab().toImage();
  ASSERT_GE(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::pair<int, std::string>{0, "abc"}));
  EXPECT_EQ(rows[1], (std::pair<int, std::string>{1, "xyz"}));

  // Red ink only in and around the cell of row 1, column 1.
  const QRect cell = Editor.CellRect({1, 1});
  int red = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      // A pixel counts as red ink when red is at least 160 and both green and blue are at most
      // 100.
      if (pixel.red() < 160 || pixel.green() > 100 || pixel.blue() > 100) continue;
      ++red;
      // The cell is widened by half its width on each side, so a bold glyph in another font may
      // overhang yet must stay near its single cell.
      EXPECT_TRUE(cell.adjusted(-cell.width() / 2, 0, cell.width() / 2, 0).contains(x, y)) << x << "," << y;
    }
  }
  EXPECT_GT(red, 0);
}

TEST_F(EditorTest, PrintsPagesWithLinesBrokenToThePage) {
  TempDir dir;
  const auto print = [&](const std::string& text) {
    Editor.SetText(text);
    // Every print writes the same file. The writer lives only for one call, so the file read at
    // the end holds the last print.
    QPdfWriter pdf(QString::fromStdString((dir / "out.pdf").string()));
    pdf.setResolution(300);
    // At 300 dpi, 295 dots on each side is the 25 mm noted.
    return Editor.Print(pdf, "Title.omf", QMargins(295, 295, 295, 295));  // 25 mm
  };
  std::string shortLines, longLines;
  for (int i = 0; i < 300; ++i) {
    shortLines += "line " + std::to_string(i) + "\n";
    longLines += std::string(300, 'x') + "\n";
  }
  // Print returns the page count, and even empty text gives one page.
  EXPECT_EQ(print(""), 1);
  const int shortPages = print(shortLines);
  EXPECT_GT(shortPages, 1);
  // Each 300-character line continues over several rows, so the same 300 lines need more than
  // twice the pages of the short ones.
  EXPECT_GT(print(longLines), 2 * shortPages);  // long lines go on over several rows
  const int pages = print(shortLines);
  // The PDF's page count entry must match the number Print returned.
  EXPECT_NE(test::ReadFile(dir / "out.pdf").find("/Count " + std::to_string(pages)), std::string::npos);
}

TEST_F(EditorTest, AccessibleTextCaretAndSelection) {
  Editor.SetText("alpha beta\ngamma");
  Editor.SetCaret({1, 2});
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&Editor);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::EditableText);
  EXPECT_TRUE(accessible->state().multiLine);
  QAccessibleTextInterface* text = accessible->textInterface();
  ASSERT_NE(text, nullptr);
  // Accessible text uses a single "\n" and counts it as one character: 10 + 1 + 5 = 16. Caret {1,
  // 2} is therefore offset 11 + 2 = 13.
  EXPECT_EQ(text->text(0, -1), "alpha beta\ngamma");
  EXPECT_EQ(text->characterCount(), 16);
  EXPECT_EQ(text->cursorPosition(), 13);
  Key(Qt::Key_Up);
  EXPECT_EQ(text->cursorPosition(), 2);
  Key(Qt::Key_End);
  Key(Qt::Key_Right);  // beyond the end the caret is at the end for a screen reader
  // Past the end of "alpha beta", the caret is reported at offset 10.
  EXPECT_EQ(text->cursorPosition(), 10);

  text->setCursorPosition(12);
  EXPECT_EQ(Editor.Caret(), (TTextPos{1, 1}));
  text->setSelection(0, 6, 13);
  EXPECT_EQ(Editor.SelectedText(), "beta\r\nga");
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(6, 13));
  EXPECT_EQ(text->selectionCount(), 1);
  text->removeSelection(0);
  EXPECT_EQ(text->selectionCount(), 0);

  // Characters sent as text go the keyboard's way.
  std::string pressed;
  Editor.OnKeyPress = [&](char& key) { pressed += key; };
  // Offset 11 is the start of "gamma". The inserted characters pass through OnKeyPress like typed
  // keys before they land there.
  accessible->editableTextInterface()->insertText(11, "XY");
  EXPECT_EQ(pressed, "XY");
  EXPECT_EQ(text->text(0, -1), "alpha beta\nXYgamma");
}

TEST_F(EditorTest, AccessibleUnitsAroundAnOffset) {
  Editor.SetRightMargin(6);
  Editor.SetWordWrap(true);
  Editor.SetText("one two three\nfour");  // rows "one ", "two ", "three", "four"
  QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(&Editor)->textInterface();
  const struct {
    int offset;
    QAccessible::TextBoundaryType type;
    QString at, before, after;
  } cases[] = {
      {5, QAccessible::CharBoundary, "w", "t", "o"},
      {5, QAccessible::LineBoundary, "two ", "one ", "three\n"},
      {0, QAccessible::LineBoundary, "one ", "", "two "},
      {15, QAccessible::LineBoundary, "four", "three\n", ""},
      {5, QAccessible::ParagraphBoundary, "one two three\n", "", "four"},
      {5, QAccessible::WordBoundary, "two", " ", " "},
      {18, QAccessible::NoBoundary, "one two three\nfour", "", ""},
  };
  for (const auto& c : cases) {
    int start = 0, end = 0;
    // Offset 5 is the 'w' of "two". A line unit is a row and keeps the trailing "\n" of a text
    // line's last row. A paragraph is the whole text line. For a word, the units before and after
    // are the blanks around it. NoBoundary at the end offset 18 returns the whole text.
    EXPECT_EQ(text->textAtOffset(c.offset, c.type, &start, &end), c.at) << c.offset << " " << c.type;
    EXPECT_EQ(text->textBeforeOffset(c.offset, c.type, &start, &end), c.before) << c.offset << " " << c.type;
    EXPECT_EQ(text->textAfterOffset(c.offset, c.type, &start, &end), c.after) << c.offset << " " << c.type;
  }
}

}  // namespace
}  // namespace orlimo
