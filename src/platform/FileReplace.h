#pragma once
// Replacing a file's contents without ever leaving a half-written file: the new contents go
// to a temporary file beside the old one, which is then renamed over it. A symlink keeps
// pointing at the replaced file, and the old file's permissions are kept.
#include <filesystem>
#include <string_view>

namespace orlimo {

// False when the file could not be written; the old file is then untouched.
bool ReplaceFileContents(const std::filesystem::path& fileName, std::string_view bytes);

}  // namespace orlimo
