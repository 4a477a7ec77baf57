// Plain routines on NUL-terminated 8-bit and UTF-16 strings, counted in code units, and the
// process-wide code page number. Stateless and reentrant: safe on any thread, never allocate.
// Case mapping follows the C library in the process locale; pointers must not be null.
#pragma once

#include <cstddef>

#pragma GCC visibility push(default)

// Case-insensitive comparison by upper-case mapping; the difference of the first differing
// mapped units (8-bit units as signed values, UTF-16 units unsigned), 0 when equal.
int Stricmp(char const* left, char const* right);
int Stricmp(char16_t const* left, char16_t const* right);
// At most n units, by lower-case mapping; 0 for n == 0.
int Strnicmp(char16_t const* left, char16_t const* right, unsigned long n);

// The value of a hexadecimal digit ('0'-'9', 'a'-'f', 'A'-'F'), -1 for any other character; callers
// choose what a non-digit means.
int HexDigitValue(char c);

// In place; return the string.
char* Strupr(char* text);
char16_t* Strupr(char16_t* text);
char* Strlwr(char* text);
char16_t* Strlwr(char16_t* text);

// UTF-16 counterparts of the C library's wide-string routines.
size_t Gwcslen(char16_t const* text);
char16_t* Gwcscpy(char16_t* dest, char16_t const* source);
char16_t* Gwcscat(char16_t* dest, char16_t const* source);
// Pads with NULs up to n units; adds no NUL when the source has n units or more.
char16_t* Gwcsncpy(char16_t* dest, char16_t const* source, unsigned long n);
// -1, 0 or 1.
int Gwcscmp(char16_t const* left, char16_t const* right);
// The difference of the first differing units, 0 when equal within n units.
int Gwcsncmp(char16_t const* left, char16_t const* right, unsigned long n);
char16_t const* Gwcschr(char16_t const* text, char16_t unit);
char16_t const* Gwcsrchr(char16_t const* text, char16_t unit);
char16_t const* Gwcsstr(char16_t const* text, char16_t const* sought);
char16_t const* Gwcspbrk(char16_t const* text, char16_t const* set);
size_t Gwcsspn(char16_t const* text, char16_t const* set);
size_t Gwcscspn(char16_t const* text, char16_t const* set);

inline char16_t* Gwcschr(char16_t* text, char16_t unit)
{
  return const_cast<char16_t*>(Gwcschr(const_cast<char16_t const*>(text), unit));
}
inline char16_t* Gwcsrchr(char16_t* text, char16_t unit)
{
  return const_cast<char16_t*>(Gwcsrchr(const_cast<char16_t const*>(text), unit));
}
inline char16_t* Gwcsstr(char16_t* text, char16_t const* sought)
{
  return const_cast<char16_t*>(Gwcsstr(const_cast<char16_t const*>(text), sought));
}
inline char16_t* Gwcspbrk(char16_t* text, char16_t const* set)
{
  return const_cast<char16_t*>(Gwcspbrk(const_cast<char16_t const*>(text), set));
}

// Decimal integers; values beyond the width wrap around without notice.
int _wtol(char16_t const* text);
long long _atoi64(char const* text);
long long _wtoi64(char16_t const* text);

// Base 2 to 36, or 0 to detect "0x" (hex) and "0" (octal); a base of 1 or above 36 gives 0
// without touching *end. Gwcstol gives a 32-bit result with a 32-bit unsigned magnitude and
// saturates on overflow; Gwcstoul gives 0xFFFFFFFF on overflow. end may be null.
int Gwcstol(char16_t const* text, char16_t** end, int base);
unsigned int Gwcstoul(char16_t const* text, char16_t** end, int base);
// Decimal with optional "-", "." and an exponent marker e/E/d/D; end may be null.
double Gwcstod(char16_t const* text, char16_t** end);

// Returns the previous code page; the number starts at 0.
int SetCodePage(int codePage);
int GetCodePage();

#pragma GCC visibility pop
