#pragma once
// A program folder of its own for a benchmark's main window: the shipped dictionary and
// language files copied from the benchmark's program folder, and the settings store beside
// them, so that nothing the window reads or writes is the user's.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "errors/Log.h"
#include "platform/ProgramPaths.h"

namespace orlimo::bench {

struct TProgramFolder {
  // `name` tells the benchmarks' folders apart.
  explicit TProgramFolder(std::string name) : Name(std::move(name)) {}
  std::string Name;
  std::filesystem::path Dir;
  bool Make() {
    const std::filesystem::path shipped = ProgramDir();
    Dir = std::filesystem::temp_directory_path() / ("orlimo-bench-" + Name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(Dir, ec);
    std::filesystem::copy(ProgramFile("OrlimoCode.xml"), Dir / "OrlimoCode.xml", ec);
    if (ec) return false;
    std::filesystem::copy(shipped / "LANG", Dir / "LANG", std::filesystem::copy_options::recursive, ec);
    if (ec) return false;
    SetProgramDir(Dir);
    ResetAppLog(Dir / "Orlimo.Log");
    return true;
  }
  ~TProgramFolder() {
    ResetAppLog();
    std::error_code ec;
    if (!Dir.empty()) std::filesystem::remove_all(Dir, ec);
  }
};

}  // namespace orlimo::bench
