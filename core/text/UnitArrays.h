// Counted arrays of UTF-16 units (not NUL-terminated unless said): fill, find, compare, and a
// substring search that treats an empty sought text as found at the start. Stateless; any thread.
#pragma once

#pragma GCC visibility push(default)

// Stores c in the first n units.
void FillChar(char16_t* units, char16_t c, unsigned long n);
// The first of the first n units equal to c; null when there is none or n <= 0.
char16_t const* FindChar(char16_t const* units, char16_t c, int n);
// n units compared as unsigned values: -1 or 1 at the first difference, 0 when all are equal.
int Wmemcmp(char16_t const* a, char16_t const* b, unsigned long n);
// NUL-terminated texts: text itself when sought is empty, else the first occurrence or null.
char16_t const* wcsstr_ex(char16_t const* text, char16_t const* sought);

#pragma GCC visibility pop
