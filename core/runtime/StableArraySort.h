// Stable merge sort of an array of pointers, used by the lists to sort their members: the
// objects behind the pointers are prefetched ahead of the merge, whose comparisons chase them.
// Internal to the containers. greater(earlier, later) tells whether the later one must go first.
#pragma once

#include <algorithm>
#include <cstring>

namespace StableArraySort
{
template<typename T, typename Greater> void Sort(T** items, T** buffer, int n, Greater greater)
{
  int const kRun = 16;
  int const kAhead = 6;
  for (int start = 0; start < n; start += kRun)
  {
    int const end = std::min(n, start + kRun);
    for (int i = start + 1; i < end; ++i)
    {
      T* const x = items[i];
      int j = i;
      for (; j > start && greater(items[j - 1], x); --j)
        items[j] = items[j - 1];
      items[j] = x;
    }
  }
  T** source = items;
  T** target = buffer;
  for (int width = kRun; width < n; width *= 2)
  {
    for (int start = 0; start < n; start += 2 * width)
    {
      T** p = source + start;
      T** const pEnd = source + std::min(n, start + width);
      T** q = pEnd;
      T** const qEnd = source + std::min(n, start + 2 * width);
      T** out = target + start;
      while (p < pEnd && q < qEnd)
      {
        // On ties the earlier run's item goes first.
        if (!greater(*p, *q))
        {
          *out++ = *p++;
          if (p + kAhead < pEnd)
            __builtin_prefetch(p[kAhead]);
        }
        else
        {
          *out++ = *q++;
          if (q + kAhead < qEnd)
            __builtin_prefetch(q[kAhead]);
        }
      }
      while (p < pEnd)
        *out++ = *p++;
      while (q < qEnd)
        *out++ = *q++;
    }
    std::swap(source, target);
  }
  if (source != items)
    std::memcpy(items, source, sizeof(T*) * static_cast<size_t>(n));
}
} // namespace StableArraySort
