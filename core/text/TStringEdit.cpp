// Editing members of TString: insertion, appending, padding, range and find-and-replace
// replacement, unit replacement and stripping, the filtering constructor and exact-size joins.
#include "core/text/TString.h"
#include "core/text/UnitSearch.h"
#include "core/text/WordRoutines.h"

#include <climits>
#include <cstdint>
#include <vector>

using namespace UnitSearch;

namespace
{
// Lengths are 32-bit; a longer result is treated like running out of memory.
[[noreturn]] void ThrowTooLarge()
{
  throw 0;
}

template<class T> bool InsideBuffer(TString<T> const& s, T const* p)
{
  uintptr_t const at = reinterpret_cast<uintptr_t>(p);
  uintptr_t const begin = reinterpret_cast<uintptr_t>(s.c_str());
  return at >= begin && at < begin + static_cast<uintptr_t>(s.GetStringRef()->m_capacity);
}

int Clamped(unsigned int position, int length)
{
  return position > static_cast<unsigned int>(length) ? length : static_cast<int>(position);
}

// First index in [0, length) whose unit the predicate accepts, or -1.
template<class T, class P> int FirstWhere(TString<T> const& s, P accept)
{
  T const* text = s.c_str();
  int const length = s.GetLength();
  for (int i = 0; i < length; ++i)
    if (accept(text[i]))
      return i;
  return -1;
}

// Removes every unit the predicate accepts, in one pass from the first one; the capacity stays.
template<class T, class P> void StripWhere(TString<T>& s, P remove)
{
  int const first = FirstWhere(s, remove);
  if (first < 0)
    return;
  int const length = s.GetLength();
  T* text = s.Buffer();
  int out = first;
  for (int i = first + 1; i < length; ++i)
    if (!remove(text[i]))
      text[out++] = text[i];
  s.SetEnd(out);
}

// Every unit the predicate accepts becomes to.
template<class T, class P> void ReplaceWhere(TString<T>& s, P accept, T to)
{
  int const first = FirstWhere(s, accept);
  if (first < 0)
    return;
  int const length = s.GetLength();
  T* text = s.Buffer();
  for (int i = first; i < length; ++i)
    if (accept(text[i]))
      text[i] = to;
}
} // namespace

template<class T>
TString<T>& TString<T>::Insert(unsigned int position, TString const& other, unsigned int count)
{
  unsigned int const available = static_cast<unsigned int>(other.GetLength());
  int const n = static_cast<int>(count < available ? count : available);
  // InsertMemory copies units that lie in this string's own buffer before it moves anything.
  if (n > 0)
    InsertMemory(Clamped(position, GetLength()), other.m_text, n);
  return *this;
}

template<class T> TString<T>& TString<T>::Insert(unsigned int position, T const* text, unsigned int count)
{
  if (text && count)
  {
    unsigned int const n = BoundedLength(text, count);
    if (n > static_cast<unsigned int>(INT_MAX))
      ThrowTooLarge();
    InsertMemory(Clamped(position, GetLength()), text, static_cast<int>(n));
  }
  return *this;
}

template<class T> TString<T>& TString<T>::Insert(unsigned int position, T c, unsigned int count)
{
  if (count == 1)
  {
    InsertMemory(Clamped(position, GetLength()), &c, 1);
  }
  else if (count > 1)
  {
    if (count > static_cast<unsigned int>(INT_MAX))
      ThrowTooLarge();
    TString const fill(c, count_t(static_cast<int>(count)));
    InsertMemory(Clamped(position, GetLength()), fill.m_text, static_cast<int>(count));
  }
  return *this;
}

template<class T> TString<T>& TString<T>::Append(TString const& other)
{
  return Insert(static_cast<unsigned int>(GetLength()), other);
}

template<class T> TString<T>& TString<T>::Append(T const* text, unsigned int count)
{
  return Insert(static_cast<unsigned int>(GetLength()), text, count);
}

template<class T> TString<T>& TString<T>::Append(T c, unsigned int count)
{
  return Insert(static_cast<unsigned int>(GetLength()), c, count);
}

template<class T> TString<T>& TString<T>::Prepend(T c, unsigned int count)
{
  return Insert(0, c, count);
}

template<class T> TString<T>& TString<T>::Prepend(TString const& other)
{
  return Insert(0, other);
}

template<class T> TString<T>& TString<T>::Prepend(T const* text)
{
  return Insert(0, text);
}

template<class T> TString<T>& TString<T>::SetChar(int index, T c)
{
  // A unit beyond the text would land outside the buffer or after the terminator.
  if (index >= 0 && index < GetLength())
    Buffer()[index] = c;
  return *this;
}

template<class T> TString<T>& TString<T>::Pad(T fill, int width, int tabSize, bool atStart)
{
  int current = GetLength();
  if (tabSize > 0)
  {
    current = 0;
    for (int i = 0; i < GetLength(); ++i)
      current = m_text[i] == T('\t') ? (current / tabSize + 1) * tabSize : current + 1;
  }
  if (current >= width)
    return *this;
  unsigned int const missing = static_cast<unsigned int>(width - current);
  if (fill == T('\t'))
  {
    // Without a tab size each tab counts one column, like every other unit.
    unsigned int const size = tabSize > 0 ? static_cast<unsigned int>(tabSize) : 1u;
    return Append(fill, (missing + size - 1) / size);
  }
  return atStart ? Prepend(fill, missing) : Append(fill, missing);
}

template<class T>
TString<T>& TString<T>::Replace(unsigned int position, length_t length, TString const& other)
{
  TString const keep(other); // the replacement may be this very string
  if (length > 0 && position < static_cast<unsigned int>(GetLength()))
    CutRange(position, length);
  return Insert(position, keep);
}

template<class T>
TString<T>& TString<T>::Replace(unsigned int position, length_t length, T const* text, int count)
{
  int const n =
      text && count > 0 ? static_cast<int>(BoundedLength(text, static_cast<unsigned int>(count))) : 0;
  if (n > 0 && InsideBuffer(*this, text))
    return Replace(position, length, TString(text, length_t(n)));
  int const oldLength = GetLength();
  if (length > 0 && position < static_cast<unsigned int>(oldLength))
  {
    if (length == n && static_cast<long long>(position) + n <= oldLength)
    {
      std::char_traits<T>::copy(Buffer() + position, text, static_cast<size_t>(n));
      return *this;
    }
    CutRange(position, length);
  }
  if (n > 0)
    InsertMemory(Clamped(position, GetLength()), text, n);
  return *this;
}

template<class T>
int TString<T>::Replace(T const* sought, T const* replacement, bool caseSensitive, bool wholeWord,
                        bool adaptCase, TReplaceConfirmation confirm, void* userData)
{
  if (!sought || !*sought)
    return 0;
  static T const s_nothing[1] = {0};
  if (!replacement)
    replacement = s_nothing;
  int const n = UnitSearch::Length(sought);
  int const r = UnitSearch::Length(replacement);

  // Held so that the text stays valid even if the callback changes this string.
  TString const original(*this);
  T const* const text = original.m_text;
  int const length = original.GetLength();

  // Replacement variants by the hit's case pattern: 0 as given, 1 lower, 2 upper, 3 capitalised.
  TString variants[4];
  T const* variantText[4] = {replacement, nullptr, nullptr, nullptr};
  std::vector<int> hits;
  std::vector<unsigned char> hitVariant;

  int line = 0;
  int lineStart = 0;
  int scanned = 0;
  for (int from = 0; from <= length - n;)
  {
    int const hit = UnitSearch::Find(text, from, length, sought, n, caseSensitive);
    if (hit < 0)
      break;
    if (wholeWord && !IsWholeWord(text, hit, n))
    {
      from = hit + 1;
      continue;
    }
    from = hit + n;
    if (confirm)
    {
      for (; scanned < hit; ++scanned)
        if (text[scanned] == T('\n'))
        {
          ++line;
          lineStart = scanned + 1;
        }
      if (!confirm(hit, n, line, hit - lineStart, userData))
        continue;
    }
    hits.push_back(hit);
    if (adaptCase)
    {
      int const pattern = FindTextCase(text + hit, n);
      int const variant = pattern >= EWordCaseLower && pattern <= EWordCaseCapitalized ? pattern : 0;
      if (!variantText[variant])
      {
        variants[variant] = TString(replacement);
        variants[variant].SetCase(variant);
        variantText[variant] = variants[variant].m_text;
      }
      hitVariant.push_back(static_cast<unsigned char>(variant));
    }
  }
  if (hits.empty())
    return 0;

  long long const newLength = length + static_cast<long long>(hits.size()) * (r - n);
  if (newLength > INT_MAX - 8)
    ThrowTooLarge();
  TString result{length_t(static_cast<int>(newLength))};
  T* out = result.Buffer();
  int previous = 0;
  for (size_t i = 0; i < hits.size(); ++i)
  {
    int const hit = hits[i];
    std::char_traits<T>::copy(out, text + previous, static_cast<size_t>(hit - previous));
    out += hit - previous;
    std::char_traits<T>::copy(out, variantText[adaptCase ? hitVariant[i] : 0], static_cast<size_t>(r));
    out += r;
    previous = hit + n;
  }
  std::char_traits<T>::copy(out, text + previous, static_cast<size_t>(length - previous));
  result.SetEnd(static_cast<int>(newLength));
  *this = result;
  return static_cast<int>(hits.size());
}

template<class T> TString<T>& TString<T>::ReplaceChar(T from, T to)
{
  if (to == 0)
    return StripChar(from);
  ReplaceWhere(
      *this, [from](T u) { return u == from; }, to);
  return *this;
}

template<class T> TString<T>& TString<T>::BackSlahesToSlashes()
{
  return ReplaceChar(T('\\'), T('/'));
}

template<class T> TString<T>& TString<T>::ReplaceLastChar(T from, T to)
{
  int const first = FirstWhere(*this, [from](T u) { return u == from; });
  if (first >= 0)
    Buffer()[first] = to;
  return *this;
}

template<class T> TString<T>& TString<T>::ReplaceAnyOf(T const* set, T to)
{
  if (to == 0)
    return StripAnyOf(set);
  ReplaceWhere(
      *this, [set](T u) { return InSet(set, u); }, to);
  return *this;
}

template<class T> TString<T>& TString<T>::StripChar(T c)
{
  StripWhere(*this, [c](T u) { return u == c; });
  return *this;
}

template<class T> TString<T>& TString<T>::StripAnyOf(T const* set)
{
  StripWhere(*this, [set](T u) { return InSet(set, u); });
  return *this;
}

template<class T> TString<T>& TString<T>::StripDoubloons(T c)
{
  int const length = GetLength();
  int first = -1;
  for (int i = 1; i < length && first < 0; ++i)
    if (m_text[i] == c && m_text[i - 1] == c)
      first = i;
  if (first < 0)
    return *this;
  T* text = Buffer();
  int out = first;
  for (int i = first + 1; i < length; ++i)
    if (text[i] != c || text[out - 1] != c)
      text[out++] = text[i];
  SetEnd(out);
  return *this;
}

template<class T> TString<T>::TString(T const* text, TCharFilter const& filter) : TString(text)
{
  ReplaceAnyOf(filter.m_set, filter.m_replacement);
}

namespace
{
template<class T> TString<T> Join(T const* a, unsigned int na, T const* b, unsigned int nb)
{
  if (static_cast<unsigned long long>(na) + nb > static_cast<unsigned long long>(INT_MAX - 8))
    ThrowTooLarge();
  int const total = static_cast<int>(na + nb);
  TString<T> joined{length_t(total)};
  T* out = joined.Buffer();
  std::char_traits<T>::copy(out, a, na);
  std::char_traits<T>::copy(out + na, b, nb);
  joined.SetEnd(total);
  return joined;
}

template<class T> unsigned int WholeLength(T const* text)
{
  size_t const n = std::char_traits<T>::length(text);
  if (n > static_cast<size_t>(INT_MAX))
    ThrowTooLarge();
  return static_cast<unsigned int>(n);
}
} // namespace

template<class T> TString<T> TString<T>::Concatenate(T const* a, T const* b)
{
  return Join(a, WholeLength(a), b, WholeLength(b));
}

template<class T>
TString<T> TString<T>::Concatenate(T const* a, unsigned int countA, T const* b, unsigned int countB)
{
  return Join(a, BoundedLength(a, countA), b, BoundedLength(b, countB));
}

template<class T> TString<T> TString<T>::Concatenate(T const* a, unsigned int countA, T const* b)
{
  return Join(a, BoundedLength(a, countA), b, WholeLength(b));
}

template<class T> TString<T> TString<T>::Concatenate(T const* a, T const* b, unsigned int countB)
{
  return Join(a, WholeLength(a), b, BoundedLength(b, countB));
}

#define INSTANTIATE_EDIT(T)                                                                                  \
  template TString<T>& TString<T>::Insert(unsigned int, TString<T> const&, unsigned int);                    \
  template TString<T>& TString<T>::Insert(unsigned int, T const*, unsigned int);                             \
  template TString<T>& TString<T>::Insert(unsigned int, T, unsigned int);                                    \
  template TString<T>& TString<T>::Append(TString<T> const&);                                                \
  template TString<T>& TString<T>::Append(T const*, unsigned int);                                           \
  template TString<T>& TString<T>::Append(T, unsigned int);                                                  \
  template TString<T>& TString<T>::Prepend(T, unsigned int);                                                 \
  template TString<T>& TString<T>::Prepend(TString<T> const&);                                               \
  template TString<T>& TString<T>::Prepend(T const*);                                                        \
  template TString<T>& TString<T>::SetChar(int, T);                                                          \
  template TString<T>& TString<T>::Pad(T, int, int, bool);                                                   \
  template TString<T>& TString<T>::Replace(unsigned int, length_t, TString<T> const&);                       \
  template TString<T>& TString<T>::Replace(unsigned int, length_t, T const*, int);                           \
  template int TString<T>::Replace(T const*, T const*, bool, bool, bool, TReplaceConfirmation, void*);       \
  template TString<T>& TString<T>::ReplaceChar(T, T);                                                        \
  template TString<T>& TString<T>::BackSlahesToSlashes();                                                    \
  template TString<T>& TString<T>::ReplaceLastChar(T, T);                                                    \
  template TString<T>& TString<T>::ReplaceAnyOf(T const*, T);                                                \
  template TString<T>& TString<T>::StripChar(T);                                                             \
  template TString<T>& TString<T>::StripAnyOf(T const*);                                                     \
  template TString<T>& TString<T>::StripDoubloons(T);                                                        \
  template TString<T>::TString(T const*, TCharFilter const&);                                                \
  template TString<T> TString<T>::Concatenate(T const*, T const*);                                           \
  template TString<T> TString<T>::Concatenate(T const*, unsigned int, T const*, unsigned int);               \
  template TString<T> TString<T>::Concatenate(T const*, unsigned int, T const*);                             \
  template TString<T> TString<T>::Concatenate(T const*, T const*, unsigned int);

INSTANTIATE_EDIT(char)
INSTANTIATE_EDIT(char16_t)
