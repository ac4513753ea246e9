// One element object held by several lines: freed after its last owner, OnDestroy once.
#include <gtest/gtest.h>

#include <memory>

#include "model/FormulaTestSupport.h"
#include "model/OrlimoFormula.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

using test::MakeDocument;
using test::MakeLine;

// Each test watches one element object through OnDestroy and checks that Destroyed reaches 1 only
// once the last owner has let go.
class FormulaSharingTest : public test::ModelTest {
 protected:
  // Counts how often the watched element is destroyed.
  TOrlimoElement* Watch(TOrlimoElement* element) {
    element->OnDestroy = [this](TOrlimoElement*) { ++Destroyed; };
    return element;
  }
  int Destroyed = 0;
};

TEST_F(FormulaSharingTest, BufferKeepsADeletedElementAlive) {
  auto document = MakeDocument({"1+2"});
  TOrlimoElement* plus = Watch(document->Lines(0)->GetElement(1));
  TOrlimoFormula buffer;
  buffer.CopyFrom(*document->Lines(0), 0, TCopyMode::Share);
  EXPECT_EQ(plus->ShareCount, 1);

  EXPECT_EQ(document->DeleteAt(0, 1), 1);
  EXPECT_EQ(Destroyed, 0);
  EXPECT_EQ(plus->ShareCount, 0);
  EXPECT_EQ(buffer.GetElement(1), plus);
  EXPECT_EQ(buffer.GetText(), "1+2");

  buffer.Clear();
  EXPECT_EQ(Destroyed, 1);
}

// Three holders give a ShareCount of 2. Both orders leave second as the last owner, so the object
// must survive first.reset() and go only when the block ends.
TEST_F(FormulaSharingTest, LastOwnerFreesWhateverTheOrder) {
  for (const bool lineFirst : {true, false}) {
    Destroyed = 0;
    {
      auto line = MakeLine("1");
      Watch(line->GetElement(0));
      auto first = std::make_unique<TOrlimoFormula>();
      auto second = std::make_unique<TOrlimoFormula>();
      first->CopyFrom(*line, 0, TCopyMode::Share);
      second->CopyFrom(*first, 0, TCopyMode::Share);
      EXPECT_EQ(second->GetElement(0)->ShareCount, 2);
      if (lineFirst) line.reset();
      first.reset();
      EXPECT_EQ(Destroyed, 0);
    }
    EXPECT_EQ(Destroyed, 1);
  }
}

// The buffer shares just one element, so the digit has two owners. Moving the whole line hands the
// line's reference over to target without touching ShareCount, which stays 1 until target lets go.
TEST_F(FormulaSharingTest, MoveKeepsTheCount) {
  auto line = MakeLine("12");
  TOrlimoElement* one = Watch(line->GetElement(0));
  TOrlimoFormula buffer;
  buffer.CopyFrom(*line, 0, TCopyMode::Share, 1);
  TOrlimoFormula target;
  target.CopyFrom(*line, 0, TCopyMode::Move);
  EXPECT_TRUE(line->Empty());
  EXPECT_EQ(line->TextLength(), 0);
  EXPECT_EQ(one->ShareCount, 1);
  EXPECT_EQ(target.GetElement(0), one);
  target.Clear();
  EXPECT_EQ(Destroyed, 0);
  EXPECT_EQ(one->ShareCount, 0);
  buffer.Clear();
  EXPECT_EQ(Destroyed, 1);
}

// A copy is a new object, so clearing it fires no callback of the watched element; only releasing
// the line frees the original.
TEST_F(FormulaSharingTest, CopiesAreNewObjectsWithoutTheNotification) {
  auto line = MakeLine("1");
  TOrlimoElement* one = Watch(line->GetElement(0));
  one->ShareCount = 0;
  TOrlimoFormula copy;
  copy.CopyFrom(*line, 0, TCopyMode::Copy);
  EXPECT_NE(copy.GetElement(0), one);
  EXPECT_EQ(copy.GetElement(0)->ShareCount, 0);
  copy.Clear();
  EXPECT_EQ(Destroyed, 0);
  line.reset();
  EXPECT_EQ(Destroyed, 1);
}

// Copying a line into itself puts each object in it twice, and removing both blanks must free the
// shared blank object once.
TEST_F(FormulaSharingTest, SharedElementTwiceInOneLine) {
  auto line = MakeLine(" 1 ");
  Watch(line->GetElement(0));
  line->CopyFrom(*line, 0, TCopyMode::Share);  // " 1  1 ", each object twice
  EXPECT_EQ(line->GetText(), " 1  1 ");
  line->TrimTrailingBlanks();
  line->RemoveBlanks();
  EXPECT_EQ(line->GetText(), "11");
  EXPECT_EQ(Destroyed, 1);
  EXPECT_TRUE(test::LineIsConsistent(*line));
}

// The buffer shares every element before the edits, so the deletions and the split release only
// the document's references. The buffer keeps its text and is the last to free the minus.
TEST_F(FormulaSharingTest, DocumentEditsReleaseSharedElements) {
  auto document = MakeDocument({"12", "+-", "=1"});
  TOrlimoFormulaList buffer;
  for (int i = 0; i < document->Count(); ++i) buffer.AddLine()->CopyFrom(*document->Lines(i), 0, TCopyMode::Share);
  TOrlimoElement* minus = Watch(document->Lines(1)->GetElement(1));

  EXPECT_TRUE(document->DeleteSelection(0, 1, 2, 1));
  document->SplitLine(0, 1);
  EXPECT_EQ(document->DeleteAt(0, 1), 1);
  EXPECT_EQ(Destroyed, 0);
  EXPECT_EQ(buffer.GetText(), "12\r\n+-\r\n=1");
  EXPECT_EQ(minus->ShareCount, 0);
  document.reset();
  EXPECT_EQ(Destroyed, 0);
  buffer.Clear();
  EXPECT_EQ(Destroyed, 1);
}

// A move takes elements out of its source, so a const source is refused and keeps its element.
TEST_F(FormulaSharingTest, MoveFromAConstLineIsRefused) {
  const auto line = MakeLine("1");
  TOrlimoFormula target;
  const TOrlimoFormula& source = *line;
  EXPECT_THROW(target.CopyFrom(source, 0, TCopyMode::Move), std::invalid_argument);
  EXPECT_EQ(line->Count(), 1);
}

}  // namespace
}  // namespace orlimo
