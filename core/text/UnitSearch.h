// Search kernels over counted runs of code units (char, char16_t), shared by the string members:
// exact and upper-case-folded substring search, single-unit search and set membership. Stateless.
#pragma once

#include "core/text/UnitCase.h"

#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace UnitSearch
{
// First unit equal to c in [p, end), or end.
inline char const* FindUnit(char const* p, char const* end, char c)
{
  void const* hit =
      p < end ? std::memchr(p, static_cast<unsigned char>(c), static_cast<size_t>(end - p)) : nullptr;
  return hit ? static_cast<char const*>(hit) : end;
}

inline char16_t const* FindUnit(char16_t const* p, char16_t const* end, char16_t c)
{
#if defined(__SSE2__)
  // Eight units per step; the plain loop below takes the tail.
  __m128i const wanted = _mm_set1_epi16(static_cast<short>(c));
  for (; end - p >= 8; p += 8)
  {
    __m128i const units = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    int const mask = _mm_movemask_epi8(_mm_cmpeq_epi16(units, wanted));
    if (mask)
      return p + __builtin_ctz(static_cast<unsigned>(mask)) / 2;
  }
#endif
  for (; p < end; ++p)
    if (*p == c)
      return p;
  return end;
}

#if defined(__SSE2__)
inline __m128i Splat(char c)
{
  return _mm_set1_epi8(c);
}
inline __m128i Splat(char16_t c)
{
  return _mm_set1_epi16(static_cast<short>(c));
}
inline __m128i Equal(__m128i a, __m128i b, char)
{
  return _mm_cmpeq_epi8(a, b);
}
inline __m128i Equal(__m128i a, __m128i b, char16_t)
{
  return _mm_cmpeq_epi16(a, b);
}
#endif

// Exact search of sought (n > 0 units) in text[from, length); the index or -1. A start is a
// candidate when its first and last units match; 16 bytes of candidates are tested per step.
template<class T> int FindExact(T const* text, int from, int length, T const* sought, int n)
{
  if (length - from < n)
    return -1;
  if (n == 1)
  {
    T const* const end = text + length;
    T const* const hit = FindUnit(text + from, end, sought[0]);
    return hit == end ? -1 : static_cast<int>(hit - text);
  }
  size_t const middle = static_cast<size_t>(n - 2) * sizeof(T);
  int i = from;
#if defined(__SSE2__)
  constexpr int step = 16 / static_cast<int>(sizeof(T));
  __m128i const first = Splat(sought[0]);
  __m128i const last = Splat(sought[n - 1]);
  for (; i + step - 1 <= length - n; i += step)
  {
    __m128i const a = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text + i));
    __m128i const b = _mm_loadu_si128(reinterpret_cast<__m128i const*>(text + i + n - 1));
    unsigned mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(Equal(a, first, T()), Equal(b, last, T()))));
    if (sizeof(T) == 2)
      mask &= 0x5555u; // one bit per unit
    for (; mask; mask &= mask - 1)
    {
      int const k = i + __builtin_ctz(mask) / static_cast<int>(sizeof(T));
      if (std::memcmp(text + k + 1, sought + 1, middle) == 0)
        return k;
    }
  }
#endif
  for (; i <= length - n; ++i)
    if (text[i] == sought[0] && text[i + n - 1] == sought[n - 1] &&
        std::memcmp(text + i + 1, sought + 1, middle) == 0)
      return i;
  return -1;
}

// Search of sought (n > 0 units) in text[from, length) with both sides folded to upper case: each
// candidate is first advanced to a unit that folds like the first sought unit.
template<class T> int FindFolded(T const* text, int from, int length, T const* sought, int n)
{
  T const first = ToUpperUnit(sought[0]);
  for (int i = from; i <= length - n; ++i)
  {
    if (ToUpperUnit(text[i]) != first)
      continue;
    int k = 1;
    while (k < n && ToUpperUnit(text[i + k]) == ToUpperUnit(sought[k]))
      ++k;
    if (k == n)
      return i;
  }
  return -1;
}

template<class T> int Find(T const* text, int from, int length, T const* sought, int n, bool caseSensitive)
{
  return caseSensitive ? FindExact(text, from, length, sought, n) : FindFolded(text, from, length, sought, n);
}

// Whether c is one of the units of the NUL-terminated set (the terminator is no member).
template<class T> bool InSet(T const* set, T c)
{
  if (!set || c == 0)
    return false;
  for (; *set; ++set)
    if (*set == c)
      return true;
  return false;
}

template<class T> int Length(T const* text)
{
  return static_cast<int>(std::char_traits<T>::length(text));
}

// Units of text before its NUL, but at most limit.
template<class T> unsigned int BoundedLength(T const* text, unsigned int limit)
{
  unsigned int n = 0;
  while (n < limit && text[n])
    ++n;
  return n;
}
} // namespace UnitSearch
