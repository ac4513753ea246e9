#include "platform/SharedMemory.h"
// (placeholder, being written)
namespace orlimo {
TSharedMemory::~TSharedMemory() { Close(); }
bool TSharedMemory::Open(const std::string&) { return false; }
void TSharedMemory::Close() {}
bool TSharedMemory::Create(const std::string&, size_t) { return false; }
void TSharedMemory::Remove(const std::string&) {}
}  // namespace orlimo
