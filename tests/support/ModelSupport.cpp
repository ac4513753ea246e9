#include "support/ModelSupport.h"

#include "model/ElementDictionary.h"
#include "support/TestSupport.h"

namespace orlimo::test {

FixtureDictionary::FixtureDictionary() : Msg(FixturePath("model/MESSAGES.DAT")) {
  InstallMessages(&Msg);
  LoadElementDictionaryFile(FixturePath("model/dict.xml"), "en", "t");
}

FixtureDictionary::~FixtureDictionary() {
  ClearElementDictionary();
  InstallMessages(nullptr);
}

::testing::AssertionResult LineIsConsistent(const TOrlimoFormula& line) {
  const std::string text = line.GetText(0);
  if (static_cast<int>(text.size()) != line.TextLength())
    return ::testing::AssertionFailure() << "TextLength " << line.TextLength() << " but text \"" << text << "\"";
  int column = 0;
  for (int i = 0; i < line.Count(); ++i) {
    const TOrlimoElement* e = line.GetElement(i);
    if (line.PosOfIndex(i) != column)
      return ::testing::AssertionFailure() << "element " << i << " starts at " << line.PosOfIndex(i)
                                           << ", expected " << column;
    for (size_t k = 0; k < e->Marker.size(); ++k) {
      if (line.ElementAtPos(column + static_cast<int>(k)) != e)
        return ::testing::AssertionFailure() << "column " << column + k << " does not find element " << i;
    }
    column += static_cast<int>(e->Marker.size());
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DocumentIsConsistent(const TOrlimoFormulaList& document) {
  for (int i = 0; i < document.Count(); ++i) {
    auto result = LineIsConsistent(*document.Lines(i));
    if (!result) return result << " (line " << i << ")";
  }
  return ::testing::AssertionSuccess();
}

std::vector<int32_t> IdsOf(const TOrlimoFormula& line) {
  std::vector<int32_t> ids;
  for (const TOrlimoElement* e : line.Elements()) ids.push_back(e->Id);
  return ids;
}

}  // namespace orlimo::test
