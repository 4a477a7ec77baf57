/*
 * Runs plain counted loops over UTF-16 units, in which a NUL is a unit like the others, and wraps
 * Gwcsstr for substring search.
 */
#include "core/text/UnitArrays.h"

#include "core/files/CStringRoutines.h"

void FillChar(char16_t* units, char16_t c, unsigned long n)
{
  for (unsigned long i = 0; i < n; ++i)
    units[i] = c;
}

char16_t const* FindChar(char16_t const* units, char16_t c, int n)
{
  for (int i = 0; i < n; ++i)
    if (units[i] == c)
      return units + i;
  return nullptr;
}

int Wmemcmp(char16_t const* a, char16_t const* b, unsigned long n)
{
  for (unsigned long i = 0; i < n; ++i)
    if (a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  return 0;
}

char16_t const* wcsstr_ex(char16_t const* text, char16_t const* sought)
{
  // Settled before the call, so Gwcsstr gets only non-empty sought texts from here.
  if (!*sought)
    return text;
  return Gwcsstr(text, sought);
}
