#include "platform/SharedMemory.h"

#ifdef _WIN32
#include <windows.h>

#include <map>
#include <mutex>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace orlimo {

TSharedMemory::~TSharedMemory() { Close(); }

#ifdef _WIN32

namespace {

// A file mapping lives only while a handle to it is open, so the blocks this program
// creates keep their handle until Remove.
std::mutex CreatedGuard;
std::map<std::string, HANDLE> Created;

}  // namespace

bool TSharedMemory::Open(const std::string& name) {
  Close();
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str());
  if (!mapping) return false;
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0);
  // The view keeps the mapping alive on its own.
  CloseHandle(mapping);
  if (!view) return false;
  MEMORY_BASIC_INFORMATION info{};
  if (!VirtualQuery(view, &info, sizeof info)) {
    UnmapViewOfFile(view);
    return false;
  }
  Data = static_cast<char*>(view);
  Size = info.RegionSize;
  return true;
}

void TSharedMemory::Close() {
  if (Data) UnmapViewOfFile(Data);
  Data = nullptr;
  Size = 0;
}

bool TSharedMemory::Create(const std::string& name, size_t size) {
  Remove(name);
  const unsigned long long n = size;
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                      static_cast<DWORD>(n >> 32), static_cast<DWORD>(n), name.c_str());
  if (!mapping) return false;
  std::lock_guard lock(CreatedGuard);
  Created[name] = mapping;
  return true;
}

void TSharedMemory::Remove(const std::string& name) {
  std::lock_guard lock(CreatedGuard);
  auto it = Created.find(name);
  if (it == Created.end()) return;
  CloseHandle(it->second);
  Created.erase(it);
}

#else

namespace {

// POSIX names start with one slash; callers use the Windows-style bare name.
std::string PosixName(const std::string& name) { return name.starts_with('/') ? name : "/" + name; }

}  // namespace

bool TSharedMemory::Open(const std::string& name) {
  Close();
  const int fd = shm_open(PosixName(name).c_str(), O_RDWR, 0);
  if (fd < 0) return false;
  struct stat info {};
  void* view = MAP_FAILED;
  // An empty block cannot be mapped and holds nothing to use: the same as none.
  if (fstat(fd, &info) == 0 && info.st_size > 0)
    view = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (view == MAP_FAILED) return false;
  Data = static_cast<char*>(view);
  Size = static_cast<size_t>(info.st_size);
  return true;
}

void TSharedMemory::Close() {
  if (Data) munmap(Data, Size);
  Data = nullptr;
  Size = 0;
}

bool TSharedMemory::Create(const std::string& name, size_t size) {
  const int fd = shm_open(PosixName(name).c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  // Truncation to zero then growth gives a zero-filled block.
  const bool sized = ftruncate(fd, static_cast<off_t>(size)) == 0;
  close(fd);
  if (!sized) Remove(name);
  return sized;
}

void TSharedMemory::Remove(const std::string& name) { shm_unlink(PosixName(name).c_str()); }

#endif

}  // namespace orlimo
