#include "core/runtime/MemoryAllocation.h"

#include <cstdlib>

namespace
{
[[noreturn]] void ThrowOutOfMemory()
{
  // A plain int, on purpose: only catch-all handlers see it.
  throw 0;
}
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
  if (n == 0)
  {
    std::free(p);
    return nullptr;
  }
  void* q = std::realloc(p, n);
  if (!q)
    ThrowOutOfMemory();
  return q;
}
