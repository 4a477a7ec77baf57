/*
 * Hashes strings with or without regard to case, and fills a string with random units drawn from
 * an alphabet. Both work for either width, through the instantiations at the end.
 */
#include "core/runtime/TRandomizer.h"
#include "core/text/TString.h"
#include "core/text/UnitCase.h"

#include <QHash>

#include <string>

namespace
{
template<class T>
T const s_defaultAlphabet[] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M', 'N', 'O', 'P',
                               'Q', 'R', 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 'a', 'b', 'c', 'd', 'e', 'f',
                               'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's', 't', 'u', 'v',
                               'w', 'x', 'y', 'z', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0};

// The folded unit as the hash adds it: 8-bit units as signed bytes, UTF-16 units unsigned.
inline uint32_t HashUnit(char c)
{
  // The sign is extended whatever the platform's plain char is: a folded byte of 0xE9 adds
  // 0xFFFFFFE9, which is -23 modulo 2^32.
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(ToUpperUnit(c))));
}
inline uint32_t HashUnit(char16_t c)
{
  return ToUpperUnit(c);
}
} // namespace

template<class T> uint32_t TString<T>::GetHashValue(bool exact, unsigned int seed) const
{
  int const length = GetLength();
  // Exact hashing covers the raw bytes, so the two modes give unrelated values: a table must keep
  // to one of them.
  if (exact)
    return qHashBits(m_text, static_cast<size_t>(length) * sizeof(T), seed);
  // With seed 0, "AB" gives 65 * 31 + 66 = 2081; long texts wrap modulo 2^32, and an empty text
  // gives the seed.
  uint32_t h = seed;
  for (int i = 0; i < length; ++i)
    h = h * 31u + HashUnit(m_text[i]);
  return h;
}

template<class T>
TString<T>& TString<T>::Randomize(TRandomizer& random, int minimum, int maximum, T const* alphabet)
{
  // Cleared first, so a bad range leaves the string empty.
  Clear();
  if (maximum < minimum || minimum < 0)
    return *this;
  if (!alphabet || !alphabet[0])
    alphabet = s_defaultAlphabet<T>;
  unsigned int const size = static_cast<unsigned int>(std::char_traits<T>::length(alphabet));
  // Both bounds are included: 3 and 5 draw Get(3), for 3 to 5 units. Unsigned arithmetic keeps the
  // range 0 to INT_MAX from overflowing.
  int const length = minimum + static_cast<int>(random.Get(static_cast<unsigned int>(maximum) -
                                                           static_cast<unsigned int>(minimum) + 1u));
  // The draws stay in this order (length, then one per unit): a given generator state always gives
  // the same text.
  TString text{length_t(length)};
  T* out = text.Buffer();
  for (int i = 0; i < length; ++i)
    out[i] = alphabet[random.Get(size)];
  text.SetEnd(length);
  return *this = text;
}

template uint32_t TString<char>::GetHashValue(bool, unsigned int) const;
template uint32_t TString<char16_t>::GetHashValue(bool, unsigned int) const;
template TString<char>& TString<char>::Randomize(TRandomizer&, int, int, char const*);
template TString<char16_t>& TString<char16_t>::Randomize(TRandomizer&, int, int, char16_t const*);
