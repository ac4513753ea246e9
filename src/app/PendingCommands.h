#pragma once
// The commands and enabling conditions that the shipped menu files name but the main window
// does not register yet: their items stay disabled until it does. Shrink this list as
// commands are registered (one name a line, in plain byte order); a test checks that every
// name of the menu files is registered or listed here, and never both.
#include <string_view>

namespace orlimo {

inline constexpr std::string_view PendingCommands[] = {
    "ShowMatrix",
};

}  // namespace orlimo
