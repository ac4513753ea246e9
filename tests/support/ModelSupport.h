#pragma once
// Helpers for tests of the formula model: the shared fixture dictionary and the invariant
// every line must keep after every operation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/OrlimoMsg.h"
#include "model/OrlimoFormula.h"

namespace orlimo::test {

// Loads tests/fixtures/model/dict.xml (code "t") and its messages for the test's lifetime.
class FixtureDictionary {
 public:
  FixtureDictionary();
  ~FixtureDictionary();

 private:
  TOrlimoMsg Msg;
};

// A test base that holds the fixture dictionary.
class ModelTest : public ::testing::Test {
 protected:
  FixtureDictionary Dictionary;
};

// TextLength equals the length of GetText(0), and every column of every element finds
// that element again.
::testing::AssertionResult LineIsConsistent(const TOrlimoFormula& line);
::testing::AssertionResult DocumentIsConsistent(const TOrlimoFormulaList& document);

// The ids of a line, for compact expectations.
std::vector<int32_t> IdsOf(const TOrlimoFormula& line);

}  // namespace orlimo::test
