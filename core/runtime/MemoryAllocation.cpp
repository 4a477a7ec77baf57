/*
 * Wraps the C heap so that running out of memory arrives as an exception, and builds byte-block
 * helpers on top. Blocks from malloc_ex, realloc_ex and CopyHL come straight from malloc, so
 * free_ex or FreeHL can release them. Page-aligned blocks must go back through
 * FreePageAlignedMemory, because the pointer handed out is not the one malloc returned.
 */
#include "core/runtime/MemoryAllocation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{
[[noreturn]] void ThrowOutOfMemory()
{
  // A plain int, on purpose: only catch-all handlers see it.
  throw 0;
}

constexpr uintptr_t kPageSize = 4096;
} // namespace

void* malloc_ex(unsigned long n)
{
  if (n == 0)
    return nullptr;
  void* p = std::malloc(n);
  if (!p)
    ThrowOutOfMemory();
  return p;
}

void free_ex(void* p)
{
  if (p)
    std::free(p);
}

void* realloc_ex(void* p, unsigned long n)
{
  if (!p)
    return malloc_ex(n);
  // Size 0 is settled here because C libraries differ on what realloc does with it.
  if (n == 0)
  {
    std::free(p);
    return nullptr;
  }
  void* q = std::realloc(p, n);
  // A failed realloc leaves p allocated, so the caller still owns it when the exception arrives.
  if (!q)
    ThrowOutOfMemory();
  return q;
}

void* AllocPageAlignedMemory(unsigned int n, ECanException e)
{
  // The extra page pays for moving up to the next boundary: m = 0x12010 gives block 0x13000. An m
  // already on a boundary moves a full page, which keeps room for the stored address.
  void* m = std::malloc(static_cast<size_t>(n) + kPageSize);
  if (!m)
  {
    if (e)
      ThrowOutOfMemory();
    return nullptr;
  }
  // Always at least 16 bytes above m, so the address fits in front of the block.
  uintptr_t const block = (reinterpret_cast<uintptr_t>(m) & ~(kPageSize - 1)) + kPageSize;
  void* p = reinterpret_cast<void*>(block);
  std::memcpy(static_cast<char*>(p) - sizeof(void*), &m, sizeof(void*));
  return p;
}

void FreePageAlignedMemory(void* p)
{
  if (!p)
    return;
  void* m;
  std::memcpy(&m, static_cast<char*>(p) - sizeof(void*), sizeof(void*));
  std::free(m);
}

void FreeHL(void** p)
{
  if (p && *p)
  {
    std::free(*p);
    *p = nullptr;
  }
}

void CopyHL(void const* src, int n, void** dst, int* outSize)
{
  if (outSize)
    *outSize = n;
  if (!dst)
    return;
  // *dst is cleared before allocating, so a throw leaves null there instead of a pointer to the
  // freed block.
  void* old = *dst;
  *dst = nullptr;
  void* copy = nullptr;
  if (src && n > 0)
  {
    // Copied before the old block goes: src may point into it.
    try
    {
      copy = malloc_ex(static_cast<unsigned long>(n));
    }
    catch (...)
    {
      std::free(old);
      throw;
    }
    std::memcpy(copy, src, static_cast<size_t>(n));
  }
  std::free(old);
  *dst = copy;
}

bool AreEqualHL(void const* a, int na, void const* b, int nb)
{
  if (!a || !b)
    return !a && !b;
  if (na != nb)
    return false;
  return na <= 0 || std::memcmp(a, b, static_cast<size_t>(na)) == 0;
}

QByteArray QByteArrayFrom(void const* data, int n)
{
  if (!data || n <= 0)
    return QByteArray();
  return QByteArray(static_cast<char const*>(data), n);
}

void* GetSlotPtr(int size, void** slotArray, int count)
{
  // The second pass serves the call that had to refill. With four slots, one call allocates four
  // blocks and the next three allocate none; a count of 0 returns null.
  for (int pass = 0; pass < 2; ++pass)
  {
    for (int i = 0; i < count; ++i)
    {
      if (slotArray[i])
      {
        void* p = slotArray[i];
        slotArray[i] = nullptr;
        return p;
      }
    }
    for (int i = count - 1; i >= 0; --i)
      slotArray[i] = new char[static_cast<size_t>(size)];
  }
  return nullptr;
}

bool IsZeroedMemory(void const* p, int n)
{
  unsigned char const* bytes = static_cast<unsigned char const*>(p);
  for (int i = 0; i < n; ++i)
    if (bytes[i])
      return false;
  return true;
}

void SwapBinaryData(void* a, void* b, int n)
{
  if (n <= 0)
    return;
  unsigned char* x = static_cast<unsigned char*>(a);
  std::swap_ranges(x, x + n, static_cast<unsigned char*>(b));
}
