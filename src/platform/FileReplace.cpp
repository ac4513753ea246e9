#include "platform/FileReplace.h"

#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace orlimo {

// Writes the file beside the old one and renames it over it, so the old file stays whole
// until the new one is complete.
bool ReplaceFileContents(const fs::path& fileName, std::string_view bytes) {
  std::error_code ec;
  fs::path target = fileName;
  if (fs::is_symlink(fileName, ec)) {
    target = fs::weakly_canonical(fileName, ec);  // replace the file, not the link
    if (ec) return false;
  }
  const fs::file_status old = fs::status(target, ec);
  const bool exists = !ec && fs::exists(old);
  if (exists && fs::is_directory(old)) return false;
  // Renaming would replace a file that could not be written in place.
  constexpr fs::perms anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if (exists && (old.permissions() & anyWrite) == fs::perms::none) return false;
  fs::path temp;
  for (int n = 0; n < 100 && temp.empty(); ++n) {
    fs::path candidate = target;
    candidate += ".~" + std::to_string(n) + ".tmp";
    if (!fs::exists(candidate, ec) && !ec) temp = candidate;
  }
  if (temp.empty()) return false;
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      return false;
    }
  }
  if (exists) fs::permissions(temp, old.permissions(), ec);
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace orlimo
