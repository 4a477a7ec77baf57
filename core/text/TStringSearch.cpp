// Read-only queries of TString: finding texts, units and set members, counting, prefix, suffix and
// token tests; and the free case-insensitive searches.
#include "core/text/CaseInsensitiveSearch.h"
#include "core/text/TString.h"
#include "core/text/UnitSearch.h"
#include "core/text/WordRoutines.h"

using namespace UnitSearch;

template<class T> T const* Stristr(T const* text, T const* sought)
{
  if (!*sought)
    return text;
  T const first = ToUpperUnit(sought[0]);
  for (; *text; ++text)
  {
    while (*text && ToUpperUnit(*text) != first)
      ++text;
    if (!*text)
      return nullptr;
    int k = 1;
    while (sought[k] && ToUpperUnit(text[k]) == ToUpperUnit(sought[k]))
      ++k;
    if (!sought[k])
      return text;
  }
  return nullptr;
}

template<class T> T const* Strristr(T const* text, T const* sought)
{
  T const* last = nullptr;
  for (T const* hit; (hit = Stristr(text, sought)) != nullptr; text = hit + 1)
  {
    last = hit;
    if (!*hit)
      break;
  }
  return last;
}

template char const* Stristr<char>(char const*, char const*);
template char16_t const* Stristr<char16_t>(char16_t const*, char16_t const*);
template char const* Strristr<char>(char const*, char const*);
template char16_t const* Strristr<char16_t>(char16_t const*, char16_t const*);

template<class T> int TString<T>::Find(T const* text, int start, bool caseSensitive, bool wholeWord) const
{
  int const length = GetLength();
  if (start < 0)
    start = 0;
  if (start > length || !text)
    return -1;
  int const n = UnitSearch::Length(text);
  if (n == 0)
    return start;
  for (int from = start;;)
  {
    int const hit = UnitSearch::Find(m_text, from, length, text, n, caseSensitive);
    if (hit < 0 || !wholeWord || IsWholeWord(m_text, hit, n))
      return hit;
    from = hit + 1;
  }
}

template<class T> int TString<T>::Find(T c, int start, bool caseSensitive) const
{
  int const length = GetLength();
  if (start < 0)
    start = 0;
  if (start > length)
    return -1;
  if (!caseSensitive && c != 0)
  {
    T const needle[2] = {c, 0};
    return FindFolded(m_text, start, length, needle, 1);
  }
  // Seeking NUL finds the terminator.
  T const* const end = m_text + length + 1;
  T const* const hit = FindUnit(m_text + start, end, c);
  return hit == end ? -1 : static_cast<int>(hit - m_text);
}

template<class T> int TString<T>::FindFirst(T const* text, bool caseSensitive) const
{
  return Find(text, 0, caseSensitive, false);
}

template<class T> int TString<T>::FindFirst(T c, bool caseSensitive) const
{
  return Find(c, 0, caseSensitive);
}

template<class T> int TString<T>::FindLast(T const* text, bool caseSensitive) const
{
  int last = -1;
  int const length = GetLength();
  for (int from = 0; from <= length;)
  {
    int const hit = Find(text, from, caseSensitive, false);
    if (hit < 0)
      break;
    last = hit;
    from = hit + 1;
  }
  return last;
}

template<class T> int TString<T>::FindLast(T c, bool caseSensitive) const
{
  if (caseSensitive)
  {
    // Seeking NUL finds the terminator, as the forward search does.
    for (int i = GetLength(); i >= 0; --i)
      if (m_text[i] == c)
        return i;
    return -1;
  }
  T const needle[2] = {c, 0};
  return FindLast(needle, false);
}

template<class T> int TString<T>::FindOccurence(T const* text, int n, bool caseSensitive) const
{
  int const length = GetLength();
  int hit = Find(text, 0, caseSensitive, false);
  for (int i = 1; i <= n && hit >= 0; ++i)
    hit = hit + 1 > length ? -1 : Find(text, hit + 1, caseSensitive, false);
  return hit;
}

template<class T> int TString<T>::FindOccurence(T c, int n, bool caseSensitive) const
{
  int const length = GetLength();
  int hit = Find(c, 0, caseSensitive);
  for (int i = 1; i <= n && hit >= 0; ++i)
    hit = hit + 1 > length ? -1 : Find(c, hit + 1, caseSensitive);
  return hit;
}

template<class T> int TString<T>::FindFirstOf(T const* set, int start) const
{
  int const length = GetLength();
  for (int i = start < 0 ? 0 : start; i < length; ++i)
    if (InSet(set, m_text[i]))
      return i;
  return -1;
}

template<class T> int TString<T>::FindLastOf(T const* set) const
{
  for (int i = GetLength() - 1; i >= 0; --i)
    if (InSet(set, m_text[i]))
      return i;
  return -1;
}

template<class T> int TString<T>::FindFirstNotOf(T const* set, unsigned int start) const
{
  unsigned int const length = static_cast<unsigned int>(GetLength());
  for (unsigned int i = start; i < length; ++i)
    if (!InSet(set, m_text[i]))
      return static_cast<int>(i);
  return -1;
}

template<class T> int TString<T>::FindLastNotOf(T const* set) const
{
  for (int i = GetLength() - 1; i >= 0; --i)
    if (!InSet(set, m_text[i]))
      return i;
  return -1;
}

template<class T> bool TString<T>::Contains(T c, bool caseSensitive) const
{
  return Find(c, 0, caseSensitive) >= 0;
}

template<class T> bool TString<T>::Contains(T const* text, bool caseSensitive) const
{
  return Find(text, 0, caseSensitive, false) >= 0;
}

template<class T> bool TString<T>::ContainsAnyOf(T const* set) const
{
  return FindFirstOf(set, 0) >= 0;
}

template<class T> int TString<T>::GetNumberOf(T c) const
{
  // A plain counting loop: the compiler compares several units per step.
  int count = 0;
  int const length = GetLength();
  for (int i = 0; i < length; ++i)
    count += m_text[i] == c;
  return count;
}

namespace
{
// Whether the n units at text equal sought, exactly or folded.
template<class T> bool SameUnits(T const* text, T const* sought, int n, bool caseSensitive)
{
  if (caseSensitive)
    return std::char_traits<T>::compare(text, sought, static_cast<size_t>(n)) == 0;
  for (int i = 0; i < n; ++i)
    if (ToUpperUnit(text[i]) != ToUpperUnit(sought[i]))
      return false;
  return true;
}
} // namespace

template<class T> bool TString<T>::StartsWith(T const* text, bool caseSensitive) const
{
  if (!text)
    return true;
  int const n = UnitSearch::Length(text);
  return n <= GetLength() && SameUnits(m_text, text, n, caseSensitive);
}

template<class T> bool TString<T>::StartsWith(T c) const
{
  return GetLength() > 0 && m_text[0] == c;
}

template<class T> bool TString<T>::StartsWithToken(T const* token, bool caseSensitive) const
{
  int const length = GetLength();
  if (length == 0 || !token)
    return false;
  int start = 0;
  while (start < length && (m_text[start] == T(' ') || m_text[start] == T('\t')))
    ++start;
  if (start == length)
    return false;
  int const n = UnitSearch::Length(token);
  if (n > length - start || !SameUnits(m_text + start, token, n, caseSensitive))
    return false;
  // The unit before the token is a blank or the start, so only the one after it decides.
  return IsWholeWord(m_text, start, n);
}

template<class T> bool TString<T>::EndsWith(T const* suffix, bool caseSensitive, T const* separators) const
{
  int const length = GetLength();
  int const n = suffix ? UnitSearch::Length(suffix) : 0;
  if (n > length)
    return false;
  if (separators && *separators && length > n && !InSet(separators, m_text[length - n - 1]))
    return false;
  return SameUnits(m_text + length - n, suffix, n, caseSensitive);
}

template<class T> bool TString<T>::EndsWith(T c) const
{
  int const length = GetLength();
  return length == 0 ? c == 0 : m_text[length - 1] == c;
}

#define INSTANTIATE_SEARCH(T)                                                                                \
  template int TString<T>::Find(T const*, int, bool, bool) const;                                            \
  template int TString<T>::Find(T, int, bool) const;                                                         \
  template int TString<T>::FindFirst(T const*, bool) const;                                                  \
  template int TString<T>::FindFirst(T, bool) const;                                                         \
  template int TString<T>::FindLast(T const*, bool) const;                                                   \
  template int TString<T>::FindLast(T, bool) const;                                                          \
  template int TString<T>::FindOccurence(T const*, int, bool) const;                                         \
  template int TString<T>::FindOccurence(T, int, bool) const;                                                \
  template int TString<T>::FindFirstOf(T const*, int) const;                                                 \
  template int TString<T>::FindLastOf(T const*) const;                                                       \
  template int TString<T>::FindFirstNotOf(T const*, unsigned int) const;                                     \
  template int TString<T>::FindLastNotOf(T const*) const;                                                    \
  template bool TString<T>::Contains(T, bool) const;                                                         \
  template bool TString<T>::Contains(T const*, bool) const;                                                  \
  template bool TString<T>::ContainsAnyOf(T const*) const;                                                   \
  template int TString<T>::GetNumberOf(T) const;                                                             \
  template bool TString<T>::StartsWith(T const*, bool) const;                                                \
  template bool TString<T>::StartsWith(T) const;                                                             \
  template bool TString<T>::StartsWithToken(T const*, bool) const;                                           \
  template bool TString<T>::EndsWith(T const*, bool, T const*) const;                                        \
  template bool TString<T>::EndsWith(T) const;

INSTANTIATE_SEARCH(char)
INSTANTIATE_SEARCH(char16_t)
