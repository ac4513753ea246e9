/*
 * Checks a registry that ties a MatrixState record to a matrix's opening element, optionally under
 * a unique integer key, and a stack of matrix snapshots. A keyed registry accepts only keyed
 * additions and an unkeyed one only unkeyed ones. A watching registry keeps a record after its
 * element is freed but marks it destroyed: the element and state are no longer handed out, and the
 * key stays taken until RemoveDestroyed. The stack copies each pushed matrix and drops its oldest
 * entries once full.
 */
#include "matrix/SavedMatrixData.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "model/FormulaTestSupport.h"
#include "support/ModelSupport.h"

namespace orlimo {
namespace {

class SavedMatrixDataTest : public test::ModelTest {
 protected:
  // Every field but Line is fixed, so comparing states tells records apart by that one number.
  static MatrixState StateOf(int line) {
    MatrixState state;
    state.Rows = 2;
    state.Columns = 3;
    state.Line = line;
    state.ExtendingUp = 1;
    return state;
  }
};

TEST_F(SavedMatrixDataTest, KeyedAndUnkeyedEntries) {
  auto document = test::MakeDocument({"<mat>1</mat>", "<mat>2</mat>"});
  TOrlimoElement* first = (*document->Lines(0))[0];
  TOrlimoElement* second = (*document->Lines(1))[0];

  TSavedMatrixData plain;
  EXPECT_FALSE(plain.Keyed());
  EXPECT_FALSE(plain.Watched());
  EXPECT_TRUE(plain.Add(first, StateOf(0)));
  // An unkeyed registry holds one record per element and refuses keys and null elements; KeyOf
  // gives -1 there.
  EXPECT_FALSE(plain.Add(first));         // once per element
  EXPECT_FALSE(plain.Add(second, 1));     // no keys here
  EXPECT_FALSE(plain.Add(nullptr));
  EXPECT_EQ(plain.KeyOf(first), -1);
  MatrixState state;
  EXPECT_FALSE(plain.GetStateOfKey(-1, state));
  ASSERT_TRUE(plain.GetState(first, state));
  EXPECT_EQ(state, StateOf(0));

  // Here both the key and the element must be new: key 3 and the first element are each refused a
  // second time.
  TSavedMatrixData keyed(true, false);
  EXPECT_FALSE(keyed.Add(first));         // keys required
  EXPECT_TRUE(keyed.Add(first, 3, StateOf(0)));
  EXPECT_FALSE(keyed.Add(second, 3));     // key taken
  EXPECT_FALSE(keyed.Add(first, 4));      // element taken
  EXPECT_TRUE(keyed.Add(second, 4));
  EXPECT_EQ(keyed.KeyOf(second), 4);
  EXPECT_EQ(keyed.ElementOfKey(3), first);
  EXPECT_EQ(keyed.ElementOfKey(5), nullptr);
  EXPECT_TRUE(keyed.SetState(second, StateOf(1)));
  ASSERT_TRUE(keyed.GetStateOfKey(4, state));
  EXPECT_EQ(state, StateOf(1));

  // The matrix got a new opening marker: its record follows it.
  ASSERT_TRUE(keyed.ReplaceElement(first, (*document->Lines(1))[2]));
  EXPECT_FALSE(keyed.IsEntered(first));
  EXPECT_EQ(keyed.ElementOfKey(3), (*document->Lines(1))[2]);
  EXPECT_FALSE(keyed.ReplaceElement(second, (*document->Lines(1))[2]));  // entered already

  EXPECT_TRUE(keyed.RemoveKey(3));
  EXPECT_FALSE(keyed.RemoveKey(3));
  EXPECT_TRUE(keyed.Remove(second));
  EXPECT_EQ(keyed.Count(), 0);
}

TEST_F(SavedMatrixDataTest, RecordsLearnTheirMatrixWasFreed) {
  auto document = test::MakeDocument({"<mat>1</mat>", "<mat>2</mat>", "<mat>3</mat>"});
  TOrlimoElement* first = (*document->Lines(0))[0];
  TOrlimoElement* second = (*document->Lines(1))[0];
  TOrlimoElement* third = (*document->Lines(2))[0];
  TSavedMatrixData saved(true, true);
  ASSERT_TRUE(saved.Add(first, 1, StateOf(0)));
  ASSERT_TRUE(saved.Add(second, 2, StateOf(1)));
  ASSERT_TRUE(saved.Add(third, 3, StateOf(2)));

  // A removed entry lets its element go unwatched.
  ASSERT_TRUE(saved.Remove(third));
  document->DeleteLine(2);

  document->DeleteLine(0);
  // Deleting the first line frees a watched element whose record is still present, so only key 1
  // reports it destroyed.
  EXPECT_TRUE(saved.IsDestroyedKey(1));
  EXPECT_EQ(saved.ElementOfKey(1), nullptr);
  MatrixState state;
  EXPECT_FALSE(saved.GetStateOfKey(1, state));
  EXPECT_FALSE(saved.Add(second, 1));  // the key stays taken until the record goes

  // An element made at the freed one's address is not the freed matrix.
  auto line = test::MakeLine("<mat>4</mat>");
  EXPECT_FALSE(saved.GetState((*line)[0], state));
  EXPECT_EQ(saved.KeyOf((*line)[0]), -1);

  // This drops key 1's destroyed record; only the second element's record remains, and key 1
  // becomes free for the new element.
  saved.RemoveDestroyed();
  EXPECT_EQ(saved.Count(), 1);
  EXPECT_TRUE(saved.Add((*line)[0], 1, StateOf(5)));
  ASSERT_TRUE(saved.GetState(second, state));
  EXPECT_EQ(state, StateOf(1));

  // The registry goes first: the elements it watched are freed later without it.
  {
    TSavedMatrixData shortLived(false, true);
    ASSERT_TRUE(shortLived.Add((*document->Lines(0))[2]));
  }
  saved.Clear();
  document.reset();
  line.reset();
}

TEST_F(SavedMatrixDataTest, SnapshotStackKeepsTheNewest) {
  TBuffer stack(7);
  for (int i = 1; i <= 8; ++i) {
    TOrlimoMatrix matrix;
    ASSERT_TRUE(matrix.SetDimensions(i, 1));
    stack.PushSnapshot(matrix, StateOf(i));
  }
  // Eight pushes into a stack built with 7 leave seven: the newest is on top at index 6, the pops
  // return 8 down to 2, and the first push is gone.
  EXPECT_EQ(stack.Top(), 6);
  for (int i = 8; i >= 2; --i) {
    auto [matrix, state] = stack.PopSnapshot();
    EXPECT_EQ(matrix->RowCount(), i);
    EXPECT_EQ(state.Line, i);
  }
  EXPECT_EQ(stack.Top(), -1);
  try {
    stack.PopSnapshot();
    FAIL() << "popped an empty stack";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Empty stack");
  }

  // A snapshot is a copy: the matrix it came from may change or go.
  TBuffer one(0);
  auto source = std::make_unique<TOrlimoMatrix>();
  ASSERT_TRUE(source->ReadFromFormula(*test::MakeLine("<mat>1<col>2</mat>")));
  one.PushSnapshot(*source, {});
  one.PushSnapshot(*source, StateOf(9));
  source.reset();
  EXPECT_EQ(one.Count(), 1);
  EXPECT_EQ(one.PopSnapshot().first->CellAt(1, 2)->GetText(0), "2");
  stack.PushSnapshot(TOrlimoMatrix(), {});
  stack.ClearSnapshots();
  EXPECT_EQ(stack.Top(), -1);
}

}  // namespace
}  // namespace orlimo
