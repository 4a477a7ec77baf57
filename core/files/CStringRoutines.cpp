#include "core/files/CStringRoutines.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cwctype>

namespace
{
std::atomic<int> s_codePage{0};

// The 8-bit C functions are defined only for unsigned char values, so the byte goes in
// unsigned; the mapped unit comes back as the signed char value it stands for.
inline int UpperByte(char c)
{
  return static_cast<signed char>(std::toupper(static_cast<unsigned char>(c)));
}

inline int LowerByte(char c)
{
  return static_cast<signed char>(std::tolower(static_cast<unsigned char>(c)));
}

// UTF-16 units go through the wide mapping, which covers the whole unit range; a mapping that
// would leave 16 bits keeps the unit.
inline char16_t UpperUnit(char16_t u)
{
  std::wint_t const mapped = std::towupper(static_cast<std::wint_t>(u));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : u;
}

inline char16_t LowerUnit(char16_t u)
{
  std::wint_t const mapped = std::towlower(static_cast<std::wint_t>(u));
  return mapped <= 0xFFFF ? static_cast<char16_t>(mapped) : u;
}

inline bool IsBlank(char16_t u)
{
  return u == u'\t' || u == u' ';
}

inline bool IsDecimal(char16_t u)
{
  return u >= u'0' && u <= u'9';
}

// Digit value in bases up to 36, or 36 for anything that is no digit at all. Only ASCII
// letters count, whatever the locale, so that no locale turns a foreign letter into a digit.
inline unsigned DigitValue(char16_t u)
{
  if (IsDecimal(u))
    return u - u'0';
  if (u >= u'A' && u <= u'Z')
    return u - u'A' + 10;
  if (u >= u'a' && u <= u'z')
    return u - u'a' + 10;
  return 36;
}

bool InSet(char16_t u, char16_t const* set)
{
  for (; *set; ++set)
  {
    if (*set == u)
      return true;
  }
  return false;
}

// Decimal digits accumulated in unsigned arithmetic: overflow wraps by definition.
template<typename Unsigned, typename Unit> Unsigned ParseWrapping(Unit const* p, bool (*isBlank)(Unit))
{
  while (isBlank(*p))
    ++p;
  bool negative = false;
  if (*p == Unit('+') || *p == Unit('-'))
  {
    negative = *p == Unit('-');
    ++p;
  }
  Unsigned value = 0;
  for (; *p >= Unit('0') && *p <= Unit('9'); ++p)
    value = value * 10u + static_cast<Unsigned>(*p - Unit('0'));
  return negative ? Unsigned(0) - value : value;
}

bool IsBlankW(char16_t u)
{
  return IsBlank(u);
}

bool IsSpaceA(char c)
{
  return c == ' ' || (c >= '\t' && c <= '\r');
}

struct TParsedInteger
{
  uint32_t magnitude = 0;
  bool negative = false;
  bool overflow = false;
  bool valid = false; // false: the base was refused and nothing is stored
};

TParsedInteger ParseInteger(char16_t const* text, char16_t** end, int base)
{
  TParsedInteger result;
  if (base < 0 || base == 1 || base > 36)
    return result;
  result.valid = true;

  char16_t const* p = text;
  char16_t const* stop = text; // where the number ends when no digit is read
  while (IsBlank(*p))
    ++p;
  if (*p == u'+' || *p == u'-')
  {
    result.negative = *p == u'-';
    ++p;
  }
  if (p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && (base == 0 || base == 16))
  {
    base = 16;
    stop = p + 1; // "0x" without hex digits is the number 0 followed by "x"
    p += 2;
  }
  else if (base == 0)
  {
    base = p[0] == u'0' ? 8 : 10;
  }

  uint32_t const limit = 0xFFFFFFFFu;
  uint32_t const ubase = static_cast<uint32_t>(base);
  for (unsigned digit; (digit = DigitValue(*p)) < ubase; ++p)
  {
    stop = p + 1;
    if (result.overflow)
      continue;
    if (result.magnitude > (limit - digit) / ubase)
      result.overflow = true;
    else
      result.magnitude = result.magnitude * ubase + digit;
  }
  if (end)
    *end = const_cast<char16_t*>(stop);
  return result;
}
} // namespace

int HexDigitValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

int Stricmp(char const* left, char const* right)
{
  for (;; ++left, ++right)
  {
    int const l = UpperByte(*left);
    int const r = UpperByte(*right);
    if (l != r || *left == 0)
      return l - r;
  }
}

int Stricmp(char16_t const* left, char16_t const* right)
{
  for (;; ++left, ++right)
  {
    int const l = UpperUnit(*left);
    int const r = UpperUnit(*right);
    if (l != r || *left == 0)
      return l - r;
  }
}

int Strnicmp(char16_t const* left, char16_t const* right, unsigned long n)
{
  for (; n; --n, ++left, ++right)
  {
    int const l = LowerUnit(*left);
    int const r = LowerUnit(*right);
    if (l != r || *left == 0)
      return l - r;
  }
  return 0;
}

char* Strupr(char* text)
{
  for (char* p = text; *p; ++p)
    *p = static_cast<char>(UpperByte(*p));
  return text;
}

char16_t* Strupr(char16_t* text)
{
  for (char16_t* p = text; *p; ++p)
    *p = UpperUnit(*p);
  return text;
}

char* Strlwr(char* text)
{
  for (char* p = text; *p; ++p)
    *p = static_cast<char>(LowerByte(*p));
  return text;
}

char16_t* Strlwr(char16_t* text)
{
  for (char16_t* p = text; *p; ++p)
    *p = LowerUnit(*p);
  return text;
}

size_t Gwcslen(char16_t const* text)
{
  char16_t const* p = text;
  while (*p)
    ++p;
  return static_cast<size_t>(p - text);
}

char16_t* Gwcscpy(char16_t* dest, char16_t const* source)
{
  char16_t* d = dest;
  while ((*d++ = *source++) != 0)
  {
  }
  return dest;
}

char16_t* Gwcscat(char16_t* dest, char16_t const* source)
{
  Gwcscpy(dest + Gwcslen(dest), source);
  return dest;
}

char16_t* Gwcsncpy(char16_t* dest, char16_t const* source, unsigned long n)
{
  unsigned long i = 0;
  for (; i < n && source[i]; ++i)
    dest[i] = source[i];
  for (; i < n; ++i)
    dest[i] = 0;
  return dest;
}

int Gwcscmp(char16_t const* left, char16_t const* right)
{
  for (; *left == *right; ++left, ++right)
  {
    if (*left == 0)
      return 0;
  }
  return *left < *right ? -1 : 1;
}

int Gwcsncmp(char16_t const* left, char16_t const* right, unsigned long n)
{
  for (; n; --n, ++left, ++right)
  {
    if (*left != *right)
      return int(*left) - int(*right);
    if (*left == 0)
      break;
  }
  return 0;
}

char16_t const* Gwcschr(char16_t const* text, char16_t unit)
{
  for (;; ++text)
  {
    if (*text == unit)
      return text;
    if (*text == 0)
      return nullptr;
  }
}

char16_t const* Gwcsrchr(char16_t const* text, char16_t unit)
{
  char16_t const* found = nullptr;
  for (;; ++text)
  {
    if (*text == unit)
      found = text;
    if (*text == 0)
      return found;
  }
}

char16_t const* Gwcsstr(char16_t const* text, char16_t const* sought)
{
  if (*sought == 0)
    return text;
  for (; *text; ++text)
  {
    char16_t const* t = text;
    char16_t const* s = sought;
    while (*s && *t == *s)
    {
      ++t;
      ++s;
    }
    if (*s == 0)
      return text;
  }
  return nullptr;
}

char16_t const* Gwcspbrk(char16_t const* text, char16_t const* set)
{
  for (; *text; ++text)
  {
    if (InSet(*text, set))
      return text;
  }
  return nullptr;
}

size_t Gwcsspn(char16_t const* text, char16_t const* set)
{
  size_t n = 0;
  while (text[n] && InSet(text[n], set))
    ++n;
  return n;
}

size_t Gwcscspn(char16_t const* text, char16_t const* set)
{
  size_t n = 0;
  while (text[n] && !InSet(text[n], set))
    ++n;
  return n;
}

int _wtol(char16_t const* text)
{
  return static_cast<int>(ParseWrapping<uint32_t>(text, IsBlankW));
}

long long _atoi64(char const* text)
{
  return static_cast<long long>(ParseWrapping<uint64_t>(text, IsSpaceA));
}

long long _wtoi64(char16_t const* text)
{
  return static_cast<long long>(ParseWrapping<uint64_t>(text, IsBlankW));
}

int Gwcstol(char16_t const* text, char16_t** end, int base)
{
  TParsedInteger const n = ParseInteger(text, end, base);
  if (!n.valid)
    return 0;
  if (n.overflow)
    return n.negative ? INT32_MIN : INT32_MAX;
  if (!n.negative)
    return static_cast<int>(n.magnitude); // magnitudes above INT32_MAX keep their bit pattern
  if (n.magnitude >= 0x80000000u)
    return INT32_MIN;
  return -static_cast<int>(n.magnitude);
}

unsigned int Gwcstoul(char16_t const* text, char16_t** end, int base)
{
  TParsedInteger const n = ParseInteger(text, end, base);
  if (!n.valid)
    return 0;
  if (n.overflow)
    return 0xFFFFFFFFu;
  return n.negative ? 0u - n.magnitude : n.magnitude;
}

double Gwcstod(char16_t const* text, char16_t** end)
{
  char16_t const* p = text;
  while (IsBlank(*p))
    ++p;
  bool const negative = *p == u'-';
  if (negative)
    ++p;

  double value = 0;
  for (; IsDecimal(*p); ++p)
    value = value * 10 + (*p - u'0');
  if (*p == u'.')
  {
    ++p;
    double divisor = 10;
    for (; IsDecimal(*p); ++p, divisor *= 10)
      value += (*p - u'0') / divisor;
  }
  if (*p == u'e' || *p == u'E' || *p == u'd' || *p == u'D')
  {
    ++p;
    bool const negativeExponent = *p == u'-';
    if (negativeExponent)
      ++p;
    // Any exponent beyond a double's range gives the same result, so the count stops growing
    // there instead of overflowing.
    int exponent = 0;
    for (; IsDecimal(*p); ++p)
    {
      if (exponent < 100000)
        exponent = exponent * 10 + (*p - u'0');
    }
    if (exponent != 0)
    {
      double const scale = std::pow(10.0, exponent);
      value = negativeExponent ? value / scale : value * scale;
    }
  }
  if (end)
    *end = const_cast<char16_t*>(p);
  return negative ? -value : value;
}

int SetCodePage(int codePage)
{
  return s_codePage.exchange(codePage);
}

int GetCodePage()
{
  return s_codePage.load();
}
