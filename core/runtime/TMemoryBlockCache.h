// Recycles the page-aligned buffers of the file layer: freed blocks of the 17 size classes go onto
// one stack per class and are handed out again, most recently freed first. Thread-safe: every
// stack is touched under the cache's recursive mutex. Recycled blocks are not cleared.
#pragma once

#include "core/runtime/CoreTypes.h"
#include "core/runtime/TPointerArray.h"

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class QRecursiveMutex;

// A block passed between the cache and its users; size 0 when data is null.
struct TMemoryBlock
{
  char* data = nullptr;
  int32_t size = 0;
};

// The free blocks of one size class, the most recently freed last.
class TMemoryBlockArray : public TPointerArray<char>
{
public:
  TMemoryBlockArray() : TPointerArray<char>(17, 17) {}

  // Blocks ever allocated fresh for the class; never decremented.
  std::atomic<int32_t> freshCount{0};
};

class TMemoryBlockCache
{
public:
  static constexpr int kClassCount = 17;

  TMemoryBlockCache();
  TMemoryBlockCache(TMemoryBlockCache const&) = delete;
  TMemoryBlockCache& operator=(TMemoryBlockCache const&) = delete;
  ~TMemoryBlockCache();

  // mode 0: a cached block, else a fresh one; mode < 0: a cached block only while the class holds
  // more than half of the blocks ever allocated for it; mode > 0: nothing. A negative n fails as
  // running out of memory does: it throws the int 0 when e is non-zero, else gives a null block.
  TMemoryBlock Alloc(int n, ECanException e, int mode);
  // Caches blocks of a class size, gives others back at once; clears the record.
  void Free(TMemoryBlock& block);
  // Gives every cached block back; releaseSlots also releases the stacks' slot buffers.
  void Clear(bool releaseSlots);

private:
  QRecursiveMutex* m_mutex;
  TMemoryBlockArray m_classes[kClassCount];
};

// The process-wide cache, held by the core library's global object and destroyed with it when the
// library unloads (which gives its cached blocks back).
TMemoryBlockCache& GetGlobalMemoryBlockCache();

TMemoryBlock AllocCachedPageAlignedMemory(unsigned int n, ECanException e);
// Never throws.
TMemoryBlock AllocExistingCachedPageAlignedMemory(unsigned int n, int mode);
void FreeCachedPageAlignedMemory(TMemoryBlock& block);
void ClearAllCachedPageAlignedMemory(bool releaseSlots);
// The largest chunk the file layer reads into one cached block.
int LargestReadCacheBuffer();

#pragma GCC visibility pop
