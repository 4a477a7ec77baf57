#include "core/runtime/TMemoryBlockCache.h"

#include "core/files/TCommonGlobal.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/NumericUtilities.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

#include <climits>

namespace
{
TSmartGlobalInit const s_smartGlobalInit;

constexpr int kLastClass = TMemoryBlockCache::kClassCount - 1;

int CompareInts(int const& a, int const& b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

int const* ClassSizes()
{
  static int const* const sizes = []
  {
    static int table[TMemoryBlockCache::kClassCount] = {4096,   8192,   12288,  16384,  20480,  24576,
                                                        28672,  32768,  65536,  98304,  131072, 163840,
                                                        196608, 229376, 262144, 524288, 4194304};
    IMP_QuickSort<int>(table, table + kLastClass, CompareInts, nullptr, nullptr, false);
    return table;
  }();
  return sizes;
}

int ClassOfSize(int size)
{
  int const* sizes = ClassSizes();
  for (int i = 0; i < TMemoryBlockCache::kClassCount; ++i)
    if (sizes[i] == size)
      return i;
  return -1;
}

TMemoryBlock FailedBlock(ECanException e)
{
  if (e != ENoException)
    throw 0; // the out-of-memory exception of the allocators
  return {};
}
} // namespace

TMemoryBlockCache::TMemoryBlockCache() : m_mutex(new QRecursiveMutex)
{
  ClassSizes();
}

TMemoryBlockCache::~TMemoryBlockCache()
{
  {
    QMutexLocker lock(m_mutex);
    for (auto& stack : m_classes)
    {
      for (char* block : stack)
        FreePageAlignedMemory(block);
      stack.count = 0;
    }
  }
  delete m_mutex;
}

TMemoryBlock TMemoryBlockCache::Alloc(int n, ECanException e, int mode)
{
  if (n < 0)
    return mode == 0 ? FailedBlock(e) : TMemoryBlock{};

  int const* sizes = ClassSizes();
  int index = 0;
  while (index < kClassCount && sizes[index] < n)
    ++index;

  // Only an exact 4 MiB request goes through the largest class; sizes between 512 KiB and
  // 4 MiB get a block of their own size, counted in that class but never recycled.
  int blockSize = n;
  int countedClass = -1;
  bool cached = false;
  if (index < kClassCount)
  {
    countedClass = index;
    if (index < kLastClass || n == sizes[kLastClass])
    {
      blockSize = sizes[index];
      cached = true;
    }
  }

  TMemoryBlock block;
  if (cached && mode <= 0)
  {
    QMutexLocker lock(m_mutex);
    TMemoryBlockArray& stack = m_classes[index];
    int const k = stack.count;
    if (k > 0 && (mode == 0 || k > stack.freshCount.load() / 2))
    {
      block.data = stack[k - 1];
      stack.CutSlots(k - 1, 1);
    }
  }

  if (!block.data && mode == 0)
  {
    block.data = static_cast<char*>(AllocPageAlignedMemory(static_cast<unsigned int>(blockSize), e));
    if (block.data && countedClass >= 0)
      m_classes[countedClass].freshCount.fetch_add(1);
  }
  block.size = block.data ? blockSize : 0;
  return block;
}

void TMemoryBlockCache::Free(TMemoryBlock& block)
{
  if (block.data)
  {
    int const index = ClassOfSize(block.size);
    if (index >= 0)
    {
      // The locker releases the mutex when growing the stack throws.
      QMutexLocker lock(m_mutex);
      m_classes[index].Append(block.data);
    }
    else
      FreePageAlignedMemory(block.data);
  }
  block.data = nullptr;
  block.size = 0;
}

void TMemoryBlockCache::Clear(bool releaseSlots)
{
  QMutexLocker lock(m_mutex);
  for (auto& stack : m_classes)
  {
    for (char* block : stack)
      FreePageAlignedMemory(block);
    if (releaseSlots)
      stack.FreeMemory();
    else
      stack.count = 0;
  }
}

TMemoryBlockCache& GetGlobalMemoryBlockCache()
{
  return GetCommonGlobal().GetBlockCache();
}

namespace
{
// Sizes beyond the int range of the cache cannot be served.
int RequestSize(unsigned int n)
{
  return n > static_cast<unsigned int>(INT_MAX) ? -1 : static_cast<int>(n);
}
} // namespace

TMemoryBlock AllocCachedPageAlignedMemory(unsigned int n, ECanException e)
{
  return GetGlobalMemoryBlockCache().Alloc(RequestSize(n), e, 0);
}

TMemoryBlock AllocExistingCachedPageAlignedMemory(unsigned int n, int mode)
{
  return GetGlobalMemoryBlockCache().Alloc(RequestSize(n), ENoException, mode);
}

void FreeCachedPageAlignedMemory(TMemoryBlock& block)
{
  GetGlobalMemoryBlockCache().Free(block);
}

void ClearAllCachedPageAlignedMemory(bool releaseSlots)
{
  GetGlobalMemoryBlockCache().Clear(releaseSlots);
}

int LargestReadCacheBuffer()
{
  return 262144;
}
