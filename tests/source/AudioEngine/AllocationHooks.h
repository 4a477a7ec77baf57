// Hooks of the test binary's allocator: a counter of the allocations the calling thread makes while
// it lives (global operator new always; every malloc too where the sanitizer's hooks exist), a way to
// make that thread's allocations fail, and a watch that tells whether a block's samples were zero
// when it was freed.
#pragma once

#include <cstddef>

class TAllocationCounter
{
public:
  TAllocationCounter();
  ~TAllocationCounter();
  TAllocationCounter(TAllocationCounter const&) = delete;
  TAllocationCounter& operator=(TAllocationCounter const&) = delete;

  long Count() const;
};

// Whether malloc and free are seen (sanitizer builds).
bool MallocHooksAvailable();
// Records, when block is freed, whether the bytes at data were all zero at that moment.
void WatchFreeOf(void const* block, void const* data, size_t bytes);
// -1 not freed yet, 0 freed with samples left in it, 1 freed zeroed.
int WatchedFreeResult();
