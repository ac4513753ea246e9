#pragma once
// Shared helpers for the core tests: fixture paths and a scratch folder per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace orlimo::test {

inline std::filesystem::path FixturePath(const std::string& name) {
  return std::filesystem::path(ORLIMO_FIXTURES_DIR) / name;
}

// A fresh, empty folder for one test, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return Dir; }
  std::filesystem::path operator/(const std::string& name) const { return Dir / name; }

 private:
  std::filesystem::path Dir;
};

std::string ReadFile(const std::filesystem::path& file);
void WriteFile(const std::filesystem::path& file, const std::string& content);

}  // namespace orlimo::test
