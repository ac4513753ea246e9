#pragma once
// The main window's commands and enabling conditions by name: menus, toolbars and
// shortcuts reach them through this one table.
#include <functional>
#include <map>
#include <string>
#include <string_view>

class QObject;

namespace orlimo {

class TCommandTable {
 public:
  // A command gets the object that invoked it: a menu item or a toolbar button.
  using TCommand = std::function<void(QObject* sender)>;
  using TCondition = std::function<bool()>;

  // An entry with its name as registered, which is also the name written back to files.
  template <typename T>
  struct TEntry {
    const std::string* Name = nullptr;
    const T* Function = nullptr;
    explicit operator bool() const { return Function != nullptr; }
  };

  void AddCommand(const std::string& name, TCommand command);
  void AddCondition(const std::string& name, TCondition condition);

  // Names are compared without regard to ASCII letter case, as the menu files were written
  // for a program that looked them up so.
  TEntry<TCommand> FindCommand(std::string_view name) const;
  TEntry<TCondition> FindCondition(std::string_view name) const;

 private:
  struct TLessNoCase {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const;
  };
  std::map<std::string, TCommand, TLessNoCase> Commands;
  std::map<std::string, TCondition, TLessNoCase> Conditions;
};

}  // namespace orlimo
