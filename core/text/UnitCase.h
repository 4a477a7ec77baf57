// Case mapping of single code units in the process locale, the one rule by which every string
// operation of both widths folds and maps case: 8-bit units change only when they are ASCII (bytes from
// 0x80 up are parts of UTF-8 sequences), UTF-16 units through the wide mapping, one unit at a time.
#pragma once

#include <cctype>
#include <cwctype>

#pragma GCC visibility push(default)

// The C library's 8-bit mapping is defined only for unsigned char values: the byte never goes in
// negative, and only ASCII bytes are mapped at all.
inline char ToUpperUnit(char c)
{
  unsigned char const u = static_cast<unsigned char>(c);
  return u < 0x80 ? static_cast<char>(std::toupper(u)) : c;
}

inline char ToLowerUnit(char c)
{
  unsigned char const u = static_cast<unsigned char>(c);
  return u < 0x80 ? static_cast<char>(std::tolower(u)) : c;
}

// Surrogates are mapped on their own (the locale leaves them as they are); a mapping that would not
// fit 16 bits keeps the unit.
inline char16_t ToUpperUnit(char16_t c)
{
  std::wint_t const mapped = std::towupper(static_cast<std::wint_t>(c));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

inline char16_t ToLowerUnit(char16_t c)
{
  std::wint_t const mapped = std::towlower(static_cast<std::wint_t>(c));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : c;
}

#pragma GCC visibility pop
