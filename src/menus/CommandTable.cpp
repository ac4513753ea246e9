/*
 * Keeps commands and conditions in maps ordered without regard to letter case, so a name in any
 * case finds its one entry. A lookup returns pointers to the stored name and function.
 */
#include "menus/CommandTable.h"

#include <algorithm>

#include "text/Strings.h"

namespace orlimo {

bool TCommandTable::TLessNoCase::operator()(std::string_view a, std::string_view b) const {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return text::ToLowerAscii(x) < text::ToLowerAscii(y);
  });
}

void TCommandTable::AddCommand(const std::string& name, TCommand command) {
  // Names that differ only in case are one key. Because insert_or_assign keeps an existing key,
  // the first spelling stays and only the function is replaced.
  Commands.insert_or_assign(name, std::move(command));
}

void TCommandTable::AddCondition(const std::string& name, TCondition condition) {
  Conditions.insert_or_assign(name, std::move(condition));
}

TCommandTable::TEntry<TCommandTable::TCommand> TCommandTable::FindCommand(std::string_view name) const {
  const auto it = Commands.find(name);
  // An entry whose function is empty counts as absent. The returned pointers point into the map's
  // node.
  if (it == Commands.end() || !it->second) return {};
  return {&it->first, &it->second};
}

TCommandTable::TEntry<TCommandTable::TCondition> TCommandTable::FindCondition(std::string_view name) const {
  const auto it = Conditions.find(name);
  if (it == Conditions.end() || !it->second) return {};
  return {&it->first, &it->second};
}

}  // namespace orlimo
