// The test binary's allocator hooks, and the proof that the counter sees what it must.
#include "AllocationHooks.h"
#include "RecordingElement.h"

#include "core/runtime/MemoryAllocation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define VARNELO_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARNELO_MALLOC_HOOKS 1
#endif
#endif

#ifdef VARNELO_MALLOC_HOOKS
// The sanitizer runtime's hook entry (its header is not installed with every compiler).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(void const volatile*, size_t),
                                                         void (*free_hook)(void const volatile*));
#endif

// Read by CountedNew alone, so it fails operator new on this thread but not a direct malloc.
thread_local bool t_failAllocations = false;

namespace
{
thread_local bool t_counting = false;
thread_local long t_count = 0;

std::atomic<void const*> g_watchedBlock{nullptr};
std::atomic<void const*> g_watchedData{nullptr};
std::atomic<size_t> g_watchedBytes{0};
std::atomic<int> g_watchResult{-1};

void* CountedNew(std::size_t n)
{
  // Tested before the count, so a refused allocation is not counted.
  if (t_failAllocations)
    throw std::bad_alloc();
  if (t_counting)
    ++t_count;
  // malloc(0) may return null, but operator new must give a real pointer even for size 0. With the
  // hooks installed this malloc is counted by OnMalloc too, so one new can count twice.
  if (void* p = std::malloc(n ? n : 1))
    return p;
  throw std::bad_alloc();
}

#ifdef VARNELO_MALLOC_HOOKS
void OnMalloc(void const volatile*, size_t)
{
  if (t_counting)
    ++t_count;
}

void OnFree(void const volatile* p)
{
  // The null test matters: with no watch set, g_watchedBlock is null as well and free(nullptr)
  // would match it.
  if (p == nullptr || const_cast<void const*>(p) != g_watchedBlock.load())
    return;
  // The hook runs before the memory is given back, so the samples can still be read.
  auto const* bytes = static_cast<unsigned char const*>(g_watchedData.load());
  size_t const n = g_watchedBytes.load();
  int zero = 1;
  for (size_t i = 0; i < n; ++i)
    zero &= bytes[i] == 0 ? 1 : 0;
  g_watchResult.store(zero);
  // Ends the watch, so a later block at the same address does not overwrite the result.
  g_watchedBlock.store(nullptr);
}

struct THookInstaller
{
  // Runs during static initialisation; allocations made before that are not seen by the hooks.
  THookInstaller() { __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree); }
} g_hookInstaller;
#endif
} // namespace

void* operator new(std::size_t n)
{
  return CountedNew(n);
}
void* operator new[](std::size_t n)
{
  return CountedNew(n);
}
void* operator new(std::size_t n, std::nothrow_t const&) noexcept
{
  try
  {
    // Going through CountedNew keeps the count and the forced failure, which arrives here as null.
    return CountedNew(n);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new[](std::size_t n, std::nothrow_t const&) noexcept
{
  try
  {
    return CountedNew(n);
  }
  catch (...)
  {
    return nullptr;
  }
}
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}

// There is one count per thread: a nested counter would reset the outer one's count and stop its
// counting when it ends.
TAllocationCounter::TAllocationCounter()
{
  t_count = 0;
  t_counting = true;
}

TAllocationCounter::~TAllocationCounter()
{
  t_counting = false;
}

long TAllocationCounter::Count() const
{
  return t_count;
}

bool MallocHooksAvailable()
{
#ifdef VARNELO_MALLOC_HOOKS
  return true;
#else
  return false;
#endif
}

void WatchFreeOf(void const* block, void const* data, size_t bytes)
{
  g_watchResult.store(-1);
  g_watchedData.store(data);
  g_watchedBytes.store(bytes);
  // Stored last, because OnFree tests the block first: a match on any thread then finds the data,
  // the size and the reset result in place.
  g_watchedBlock.store(block);
}

int WatchedFreeResult()
{
  return g_watchResult.load();
}

TEST(AllocationCounterTest, SeesAllocationsOfThisThreadOnly)
{
  long counted;
  {
    TAllocationCounter counter;
    // Through a volatile pointer: the optimiser may drop an allocation whose block nobody uses.
    int* volatile block = new int(1);
    delete block;
    counted = counter.Count();
  }
  EXPECT_GE(counted, 1);
  if (MallocHooksAvailable())
  {
    TAllocationCounter counter;
    free_ex(malloc_ex(16));
    EXPECT_GE(counter.Count(), 1);
  }
  {
    // Starts and ends a counter, so the allocation after this scope would show if counting had
    // stayed on.
    TAllocationCounter counter;
  }
  delete new int(3);
  EXPECT_EQ(TAllocationCounter().Count(), 0);
}
