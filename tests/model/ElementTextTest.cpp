// The texts of elements: read as strings, shared by copies, and each copy's own once changed.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "model/ElementDictionary.h"
#include "model/ElementText.h"
#include "model/OrlimoElement.h"
#include "model/OrlimoFormula.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

// The sign alone is compared, because compare guarantees only the sign of its result; a result of
// 5 becomes 1 and one of -3 becomes -1.
int Sign(int v) { return (v > 0) - (v < 0); }

// Each way a text is made: assigned (counted), kept for the run, or constructed.
std::vector<TElementText> MadeEachWay(const std::string& s) {
  TElementText assigned;
  assigned = s;
  // The brace list copies each of the three texts into the vector, so every check below runs on a
  // copy of each kind rather than the original.
  return {assigned, TElementText::Lasting(s), TElementText(s)};
}

TEST(ElementTextTest, ReadsAsTheStringItWasMadeOf) {
  // The cases cover the empty string, a single byte outside ASCII, a lone blank, and one text long
  // enough to fall outside any short-string buffer.
  const std::vector<std::string> texts = {"", "x", "\xAB", " ", "open fraction", "a speech text longer than a short string"};
  for (const std::string& s : texts) {
    SCOPED_TRACE("text \"" + s + "\"");
    for (const TElementText& t : MadeEachWay(s)) {
      EXPECT_EQ(t.str(), s);
      EXPECT_EQ(t.size(), s.size());
      EXPECT_EQ(t.empty(), s.empty());
      EXPECT_TRUE(t == s);
      // Equality is checked against a std::string and against a NUL-terminated C string.
      EXPECT_TRUE(t == s.c_str());
      EXPECT_EQ(std::string(t.c_str()), s);
      EXPECT_EQ(t + "!", s + "!");
      // The conversion to const std::string& must give the same contents as str().
      EXPECT_EQ(static_cast<const std::string&>(t), s);
    }
  }
}

TEST(ElementTextTest, OrdersBytesAsStringsDo) {
  struct Case {
    std::string A, B;
  };
  const std::vector<Case> cases = {
      {"", "a"}, {"a", "b"}, {"a", "\xAB"}, {"ab", "a"}, {"\xF7", "\xA4"}, {"same", "same"}, {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.A + "\" against \"" + c.B + "\"");
    // The expectation comes from std::string::compare, which orders char by unsigned value, so
    // "\xAB" sorts after "a" and "\xF7" after "\xA4".
    const int expected = Sign(c.A.compare(c.B));
    TElementText a;
    a = c.A;
    // Here a is counted and b is lasting, so each operator below compares across the two kinds.
    const TElementText b = TElementText::Lasting(c.B);
    EXPECT_EQ(Sign(a.compare(c.B)), expected);
    EXPECT_EQ(a < b, expected < 0);
    EXPECT_EQ(a == b, expected == 0);
    EXPECT_EQ(a != b, expected != 0);
  }
}

TEST(ElementTextTest, EqualLastingTextsShareOneString) {
  const TElementText a = TElementText::Lasting("integral from");
  const TElementText b = TElementText::Lasting(std::string("integral ") + "from");
  // The second argument is built at run time, so equal data pointers show that lasting texts are
  // pooled by content and not by the argument's storage.
  EXPECT_EQ(a.data(), b.data());
  EXPECT_NE(a.data(), TElementText::Lasting("integral to").data());
}

// Assignments whose source lies in the text being replaced.
TEST(ElementTextTest, TakesAPartOfItself) {
  TElementText t;
  t = "hello wide world";
  // The view points into t's own buffer, so the assignment must read its source before it releases
  // the old string.
  t = std::string_view(t).substr(6);
  EXPECT_EQ(t.str(), "wide world");
  // Appending to itself doubles the text, so the operator must read the old contents before
  // growing.
  t += t;
  EXPECT_EQ(t.str(), "wide worldwide world");
  const TElementText& same = t;
  // Self-assignment through a reference must leave the contents as they were.
  t = same;
  EXPECT_EQ(t.str(), "wide worldwide world");
  t = std::string_view(t).substr(0, 1);
  EXPECT_EQ(t.str(), "w");
}

TEST(ElementTextTest, ACountedTextLivesWhileACopyHoldsIt) {
  auto first = std::make_unique<TElementText>();
  *first = "a text of its own, long enough to be allocated";
  // The copy holds the same counted string as *first.
  const TElementText copy = *first;
  *first = "x";
  // Assigning "x" to the original must not change the copy's text.
  EXPECT_EQ(copy.str(), "a text of its own, long enough to be allocated");
  first.reset();
  // The string outlives the element it was made in, for as long as a copy holds it.
  EXPECT_EQ(copy.str(), "a text of its own, long enough to be allocated");
}

// Texts made, copied and freed on several threads at once: each keeps its own contents
// while the places of freed texts are taken again.
TEST(ElementTextTest, TextsMadeAndFreedOnSeveralThreadsKeepTheirContents) {
  constexpr int Threads = 4;
  constexpr int Rounds = 2000;
  std::vector<std::thread> workers;
  std::atomic<int> wrong{0};
  const TElementText shared = TElementText("a text every thread copies and lets go");
  for (int t = 0; t < Threads; ++t) {
    workers.emplace_back([t, &wrong, &shared] {
      std::vector<TElementText> held;
      for (int i = 0; i < Rounds; ++i) {
        const std::string expected = "thread " + std::to_string(t) + " text " + std::to_string(i);
        held.emplace_back(expected);
        held.push_back(shared);
        if (held[held.size() - 2] != expected) ++wrong;
        // Every third round frees the first half of the held texts, so later texts can take their
        // places; at i == 0 the size is 2 and one text is erased.
        if (i % 3 == 0) held.erase(held.begin(), held.begin() + static_cast<long>(held.size() / 2));
      }
      // rfind with position 0 is a starts-with test, so any text that is not shared must carry
      // this thread's prefix.
      for (const TElementText& text : held)
        if (text != shared && text.str().rfind("thread " + std::to_string(t) + " ", 0) != 0) ++wrong;
    });
  }
  for (std::thread& worker : workers) worker.join();
  EXPECT_EQ(wrong.load(), 0);
  // After every thread has copied shared and let its copies go, shared still holds its string.
  EXPECT_EQ(shared.str(), "a text every thread copies and lets go");
}

using TTextField = TElementText TElementFields::*;

struct FieldCase {
  const char* Name;
  TTextField Field;
};

// These are the seven text fields of TElementFields that the copy cases run over.
const std::vector<FieldCase> TextFields = {
    {"Name", &TElementFields::Name},
    {"ParserName", &TElementFields::ParserName},
    {"Marker", &TElementFields::Marker},
    {"DisplayName", &TElementFields::DisplayName},
    {"PlainName", &TElementFields::PlainName},
    {"SpeechText", &TElementFields::SpeechText},
    {"BriefSpeechText", &TElementFields::BriefSpeechText},
};

// A copy starts with the source's texts and then goes its own way, whichever side changes.
TEST(ElementTextTest, ACopyChangesOnlyItsOwnFields) {
  // Each field is filled once from a lasting source and once from a counted one.
  for (const bool lasting : {true, false}) {
    for (const FieldCase& f : TextFields) {
      SCOPED_TRACE(std::string(f.Name) + (lasting ? " (lasting)" : " (counted)"));
      TOrlimoElement entry;
      const std::string original = std::string("the entry's ") + f.Name;
      if (lasting)
        entry.*f.Field = TElementText::Lasting(original);
      else
        entry.*f.Field = original;
      const auto copy = TOrlimoElement::CopyOf(entry);
      EXPECT_EQ(((*copy).*f.Field).str(), original);
      (*copy).*f.Field = "changed in the copy";
      EXPECT_EQ((entry.*f.Field).str(), original);
      entry.*f.Field = "changed in the entry";
      EXPECT_EQ(((*copy).*f.Field).str(), "changed in the copy");

      TOrlimoElement assigned;
      // Assign copies into an element that already exists; clearing the entry afterwards must
      // leave the assigned text alone.
      assigned.Assign(entry);
      entry.*f.Field = "";
      EXPECT_EQ((assigned.*f.Field).str(), "changed in the entry");
    }
  }
}

TEST(ElementTextTest, ACopyTakesEveryFieldButShareCountAndOnDestroy) {
  int destroyed = 0;
  {
    TOrlimoElement entry;
    entry.Id = 0x2000C;
    entry.TitleLevel = 3;
    entry.NestingLevel = 2;
    entry.Tags = tagGrk;
    entry.CloseNotRequired = true;
    entry.ShareCount = 4;
    entry.OnDestroy = [&](TOrlimoElement*) { ++destroyed; };
    const auto copy = TOrlimoElement::CopyOf(entry);
    EXPECT_EQ(copy->Id, 0x2000C);
    EXPECT_EQ(copy->TitleLevel, 3);
    EXPECT_EQ(copy->NestingLevel, 2);
    EXPECT_EQ(copy->Tags, tagGrk);
    EXPECT_TRUE(copy->CloseNotRequired);
    // ShareCount starts over at 0 in the copy instead of taking the entry's 4.
    EXPECT_EQ(copy->ShareCount, 0);
    // OnDestroy is left empty in the copy, so the copy's destruction calls nothing.
    EXPECT_FALSE(copy->OnDestroy);
    copy->TitleLevel = 1;
    copy->NestingLevel = 0;
    EXPECT_EQ(entry.TitleLevel, 3);
    EXPECT_EQ(entry.NestingLevel, 2);
  }
  // Both elements are destroyed at the end of the scope, so a count of one shows that only the
  // entry called back.
  EXPECT_EQ(destroyed, 1);  // the entry's own notification, once
}

class ElementTextDictionaryTest : public test::ModelTest {};

// The dictionary's texts outlast the dictionary: copies made from it stay readable after it
// is emptied or loaded again.
TEST_F(ElementTextDictionaryTest, CopiesKeepTheirTextsWhenTheDictionaryGoes) {
  TOrlimoFormula line;
  // Every dictionary entry is copied into one formula line.
  for (int i = 0; i < ElementDictionary.Count(); ++i) line.AppendCopy(*ElementDictionary[i]);
  std::vector<std::string> expected;
  for (const TOrlimoElement* e : line.Elements())
    expected.push_back(e->Name + "|" + e->Marker + "|" + e->DisplayName + "|" + e->SpeechText + "|" + e->BriefSpeechText);
  // An empty dictionary would make the comparison below prove nothing.
  ASSERT_FALSE(expected.empty());
  // The line is compared again after the dictionary is emptied, field by field, joined with "|" in
  // the same order.
  ClearElementDictionary();
  for (int i = 0; i < line.Count(); ++i) {
    const TOrlimoElement* e = line[i];
    EXPECT_EQ(e->Name + "|" + e->Marker + "|" + e->DisplayName + "|" + e->SpeechText + "|" + e->BriefSpeechText,
              expected[static_cast<size_t>(i)]);
  }
}

}  // namespace
}  // namespace orlimo
