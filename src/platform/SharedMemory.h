#pragma once
// A named shared memory block that another program created (POSIX shared memory here,
// a file mapping on Windows). Opening never creates one.
#include <cstddef>
#include <string>

namespace orlimo {

class TSharedMemory {
 public:
  TSharedMemory() = default;
  ~TSharedMemory();
  TSharedMemory(const TSharedMemory&) = delete;
  TSharedMemory& operator=(const TSharedMemory&) = delete;

  // Maps an existing block for reading and writing; false when there is none.
  bool Open(const std::string& name);
  void Close();

  bool IsOpen() const { return Data != nullptr; }
  char* data() const { return Data; }
  // The real size of the block: no access may pass it.
  size_t size() const { return Size; }

  // For the tests and the tool that act as the controlling program: creates (or replaces)
  // a zero-filled block of that size. Remove() deletes the name.
  static bool Create(const std::string& name, size_t size);
  static void Remove(const std::string& name);

 private:
  char* Data = nullptr;
  size_t Size = 0;
};

}  // namespace orlimo
