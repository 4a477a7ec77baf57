// Cutting and keeping parts of TString by position, at a found unit, set member or text, and the
// const members that copy a part into a new string.
#include "core/text/TString.h"
#include "core/text/UnitSearch.h"

#include <climits>

namespace
{
int Clamped(unsigned int n, int length)
{
  return n > static_cast<unsigned int>(length) ? length : static_cast<int>(n);
}

// Keeps the units before the cut; cut = found (before) or found + 1.
template<class T> void DropAfter(TString<T>& s, int found, bool before)
{
  if (found < 0)
    return;
  long long const cut = before ? found : found + 1LL;
  if (cut < s.GetLength())
    s.SetEnd(static_cast<int>(cut));
}

// Drops the units before the cut.
template<class T> void DropBefore(TString<T>& s, int found, bool before)
{
  if (found < 0)
    return;
  long long const cut = before ? found : found + 1LL;
  if (cut > 0 && cut < s.GetLength())
    s.CutRange(0, length_t(static_cast<int>(cut)));
}
} // namespace

template<class T> TString<T>& TString<T>::KeepLeft(unsigned int n)
{
  if (n < static_cast<unsigned int>(GetLength()))
    SetEnd(static_cast<int>(n));
  return *this;
}

template<class T> TString<T>& TString<T>::KeepRight(unsigned int n)
{
  int const length = GetLength();
  if (n < static_cast<unsigned int>(length))
    CutRange(0, length_t(length - static_cast<int>(n)));
  return *this;
}

template<class T> TString<T>& TString<T>::KeepRange(unsigned int position, length_t n)
{
  if (position > static_cast<unsigned int>(INT_MAX))
    position = 0;
  if (position > 0 && GetLength() > 0)
    CutRange(0, length_t(Clamped(position, GetLength())));
  if (n < GetLength())
    SetEnd(n < 0 ? 0 : static_cast<int>(n));
  return *this;
}

template<class T> TString<T>& TString<T>::KeepFrom(unsigned int position)
{
  if (position > 0)
    CutRange(0, length_t(Clamped(position, GetLength())));
  return *this;
}

template<class T> TString<T>& TString<T>::CutLeft(unsigned int n)
{
  return KeepFrom(n);
}

template<class T> TString<T>& TString<T>::CutRight(unsigned int n)
{
  int const length = GetLength();
  if (n > 0 && length > 0)
    SetEnd(n >= static_cast<unsigned int>(length) ? 0 : length - static_cast<int>(n));
  return *this;
}

template<class T> TString<T>& TString<T>::CutFrom(unsigned int position)
{
  if (position < static_cast<unsigned int>(GetLength()))
    SetEnd(static_cast<int>(position));
  return *this;
}

template<class T> TString<T>& TString<T>::CutRange(unsigned int position, length_t n)
{
  int const length = GetLength();
  if (n <= 0 || position >= static_cast<unsigned int>(length))
    return *this;
  int const from = static_cast<int>(position);
  int const count = n < length - from ? static_cast<int>(n) : length - from;
  T* text = Buffer();
  // The rest moves down with its terminator.
  std::char_traits<T>::move(text + from, text + from + count, static_cast<size_t>(length - from - count + 1));
  SetEnd(length - count);
  return *this;
}

template<class T> TString<T>& TString<T>::CutOneChar(unsigned int position)
{
  return CutRange(position, length_t(1));
}

template<class T> bool TString<T>::CutAfterXthChar(T c, int x)
{
  if (x <= 0)
    return false;
  int const length = GetLength();
  for (int i = 0; i < length; ++i)
    if (m_text[i] == c && --x == 0)
    {
      SetEnd(i);
      return true;
    }
  return false;
}

template<class T> TString<T> TString<T>::GetLeft(unsigned int n) const
{
  return TString(*this, offset_t(0), length_t(Clamped(n, GetLength())));
}

template<class T> TString<T> TString<T>::GetRight(unsigned int n) const
{
  int const count = Clamped(n, GetLength());
  return TString(*this, offset_t(GetLength() - count), length_t(count));
}

template<class T> TString<T> TString<T>::GetRange(unsigned int position, unsigned int n) const
{
  int const from = Clamped(position, GetLength());
  return TString(*this, offset_t(from), length_t(Clamped(n, GetLength() - from)));
}

template<class T> TString<T> TString<T>::GetFrom(unsigned int position) const
{
  int const from = Clamped(position, GetLength());
  return TString(*this, offset_t(from), length_t(GetLength() - from));
}

template<class T> TString<T>& TString<T>::CutFromFirstChar(T c, bool before)
{
  DropAfter(*this, FindFirst(c, true), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutFromFirstOf(T const* set, bool before)
{
  DropAfter(*this, FindFirstOf(set, 0), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutFromLastChar(T c, bool before)
{
  DropAfter(*this, FindLast(c, true), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutFromLastOf(T const* set, bool before)
{
  DropAfter(*this, FindLastOf(set), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutUntilFirstChar(T c, bool before)
{
  DropBefore(*this, FindFirst(c, true), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutUntilFirstOf(T const* set, bool before)
{
  DropBefore(*this, FindFirstOf(set, 0), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutUntilLastChar(T c, bool before)
{
  DropBefore(*this, FindLast(c, true), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutUntilLastOf(T const* set, bool before)
{
  DropBefore(*this, FindLastOf(set), before);
  return *this;
}

template<class T> TString<T>& TString<T>::CutFromString(T const* text, bool caseSensitive, bool trim)
{
  int const found = Find(text, 0, caseSensitive, false);
  if (found < 0)
    return *this;
  if (found < GetLength())
    SetEnd(found);
  return trim ? Trim() : *this;
}

template<class T> TString<T>& TString<T>::CutAfterString(T const* text, bool caseSensitive, bool trim)
{
  int const found = Find(text, 0, caseSensitive, false);
  if (found < 0)
    return *this;
  int const end = found + UnitSearch::Length(text);
  if (end < GetLength())
    SetEnd(end);
  return trim ? Trim() : *this;
}

template<class T> TString<T>& TString<T>::KeepAfterString(T const* text, bool caseSensitive, bool trim)
{
  int const found = Find(text, 0, caseSensitive, false);
  if (found < 0)
    return *this;
  CutRange(0, length_t(found + UnitSearch::Length(text)));
  return trim ? Trim() : *this;
}

template<class T>
int TString<T>::CutTextBetween(T const* opening, T const* closing, int n, bool withDelimiters)
{
  if (!opening || !closing)
    return -1;
  int const openingLength = UnitSearch::Length(opening);
  int const closingLength = UnitSearch::Length(closing);
  // Occurrence k of opening and the first closing after it; false when either is missing.
  auto locate = [&](int k, int& start, int& close)
  {
    start = FindOccurence(opening, k, true);
    close = start < 0 ? -1 : Find(closing, start + openingLength, true, false);
    return close >= 0;
  };
  if (n >= 0)
  {
    int start = 0;
    int close = 0;
    if (!locate(n, start, close))
      return -1;
    int const inside = start + openingLength;
    if (withDelimiters)
    {
      CutRange(static_cast<unsigned int>(start), length_t(close + closingLength - start));
      return start;
    }
    if (close == inside)
      return -1;
    CutRange(static_cast<unsigned int>(inside), length_t(close - inside));
    return inside;
  }
  // Every part in turn. Without the delimiters an emptied part stays between them, so the next round
  // moves on to the next opening; with them, a round that removes nothing (empty delimiters) ends it.
  int last = -1;
  for (int k = 0;;)
  {
    int const before = GetLength();
    int const at = CutTextBetween(opening, closing, k, withDelimiters);
    if (at >= 0)
    {
      last = at;
      if (withDelimiters && GetLength() == before)
        break;
      continue;
    }
    int start = 0;
    int close = 0;
    if (withDelimiters || !locate(k, start, close))
      break;
    ++k; // an empty part
  }
  return last;
}

#define INSTANTIATE_CUT(T)                                                                                   \
  template TString<T>& TString<T>::KeepLeft(unsigned int);                                                   \
  template TString<T>& TString<T>::KeepRight(unsigned int);                                                  \
  template TString<T>& TString<T>::KeepRange(unsigned int, length_t);                                        \
  template TString<T>& TString<T>::KeepFrom(unsigned int);                                                   \
  template TString<T>& TString<T>::CutLeft(unsigned int);                                                    \
  template TString<T>& TString<T>::CutRight(unsigned int);                                                   \
  template TString<T>& TString<T>::CutFrom(unsigned int);                                                    \
  template TString<T>& TString<T>::CutRange(unsigned int, length_t);                                         \
  template TString<T>& TString<T>::CutOneChar(unsigned int);                                                 \
  template bool TString<T>::CutAfterXthChar(T, int);                                                         \
  template TString<T> TString<T>::GetLeft(unsigned int) const;                                               \
  template TString<T> TString<T>::GetRight(unsigned int) const;                                              \
  template TString<T> TString<T>::GetRange(unsigned int, unsigned int) const;                                \
  template TString<T> TString<T>::GetFrom(unsigned int) const;                                               \
  template TString<T>& TString<T>::CutFromFirstChar(T, bool);                                                \
  template TString<T>& TString<T>::CutFromFirstOf(T const*, bool);                                           \
  template TString<T>& TString<T>::CutFromLastChar(T, bool);                                                 \
  template TString<T>& TString<T>::CutFromLastOf(T const*, bool);                                            \
  template TString<T>& TString<T>::CutUntilFirstChar(T, bool);                                               \
  template TString<T>& TString<T>::CutUntilFirstOf(T const*, bool);                                          \
  template TString<T>& TString<T>::CutUntilLastChar(T, bool);                                                \
  template TString<T>& TString<T>::CutUntilLastOf(T const*, bool);                                           \
  template TString<T>& TString<T>::CutFromString(T const*, bool, bool);                                      \
  template TString<T>& TString<T>::CutAfterString(T const*, bool, bool);                                     \
  template TString<T>& TString<T>::KeepAfterString(T const*, bool, bool);                                    \
  template int TString<T>::CutTextBetween(T const*, T const*, int, bool);

INSTANTIATE_CUT(char)
INSTANTIATE_CUT(char16_t)
