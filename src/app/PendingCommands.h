#pragma once
// The commands and enabling conditions that the shipped menu files name but the main window
// does not register yet: their items stay disabled until it does. Shrink this list as
// commands are registered (one name a line, in plain byte order); a test checks that every
// name of the menu files is registered or listed here, and never both.
#include <initializer_list>
#include <string_view>

namespace orlimo {

// A list rather than an array: it may be empty.
inline constexpr std::initializer_list<std::string_view> PendingCommands = {
};

}  // namespace orlimo
