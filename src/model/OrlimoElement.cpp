#include "model/OrlimoElement.h"

#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ORLIMO_ELEMENT_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLIMO_ELEMENT_POOL 0
#endif
#endif
#ifndef ORLIMO_ELEMENT_POOL
#define ORLIMO_ELEMENT_POOL 1
#endif

namespace orlimo {

#if ORLIMO_ELEMENT_POOL
namespace {

// The element blocks. Each thread takes from and returns to its own list of free blocks (a
// block freed on another thread joins that thread's list); the memory itself is never given
// back, so a block stays valid whichever thread freed it or has ended. The free blocks are
// listed apart from them, so that taking one does not wait for its memory to be read. Under
// AddressSanitizer elements come from the system allocator instead, so that a use after the
// last owner is caught.
// Each block is one cache line, and chunks begin on one.
constexpr size_t BlockSize = TOrlimoElement::CacheLine;
constexpr size_t BlocksPerChunk = 1024;
static_assert(sizeof(TOrlimoElement) <= BlockSize && alignof(TOrlimoElement) <= BlockSize);

struct TThreadBlocks {
  std::vector<void*> Free;
  std::byte* Unused = nullptr;  // the rest of this thread's newest chunk
  std::byte* UnusedEnd = nullptr;
};

// Chunks and every thread's lists, made once and never freed: elements may be freed during
// the program's exit, after the thread's own objects are gone.
struct TPool {
  std::mutex Lock;
  std::vector<std::byte*> Chunks;
  std::vector<std::unique_ptr<TThreadBlocks>> Threads;
};

TPool& Pool() {
  static TPool* const pool = new TPool;
  return *pool;
}

std::byte* NewChunk() {
  TPool& pool = Pool();
  const std::lock_guard<std::mutex> hold(pool.Lock);
  pool.Chunks.reserve(pool.Chunks.size() + 1);  // first, so that the chunk is never lost
  return pool.Chunks.emplace_back(
      static_cast<std::byte*>(::operator new(BlockSize * BlocksPerChunk, std::align_val_t{BlockSize})));
}

TThreadBlocks& ThreadBlocks() {
  thread_local TThreadBlocks* blocks = nullptr;
  if (!blocks) {
    TPool& pool = Pool();
    const std::lock_guard<std::mutex> hold(pool.Lock);
    blocks = pool.Threads.emplace_back(std::make_unique<TThreadBlocks>()).get();
  }
  return *blocks;
}

}  // namespace

void* TOrlimoElement::operator new(size_t) {
  TThreadBlocks& blocks = ThreadBlocks();
  if (!blocks.Free.empty()) {
    void* block = blocks.Free.back();
    blocks.Free.pop_back();
    // Freed blocks are seldom in the cache any more: the next ones are fetched meanwhile.
    if (blocks.Free.size() > PrefetchDistance) PrefetchElement(blocks.Free[blocks.Free.size() - 1 - PrefetchDistance]);
    return block;
  }
  if (blocks.Unused == blocks.UnusedEnd) {
    blocks.Unused = NewChunk();
    blocks.UnusedEnd = blocks.Unused + BlockSize * BlocksPerChunk;
  }
  void* block = blocks.Unused;
  blocks.Unused += BlockSize;
  return block;
}

void TOrlimoElement::operator delete(void* memory, size_t) noexcept {
  if (!memory) return;
  try {
    ThreadBlocks().Free.push_back(memory);
  } catch (...) {
    // No memory to list it in: the block stays unused rather than the program ending here.
  }
}
#else
void* TOrlimoElement::operator new(size_t size) { return ::operator new(size); }
void TOrlimoElement::operator delete(void* memory, size_t) noexcept { ::operator delete(memory); }
#endif

TOrlimoElement::~TOrlimoElement() {
  if (OnDestroy) OnDestroy(this);
}

}  // namespace orlimo
