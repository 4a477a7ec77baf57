/*
 * Cuts texts into strings and joins them again, with one template for both character widths behind
 * each pair of overloads. Explode cuts at single separator units and feeds a callback, which lets
 * the vector and the list overloads share it; ExplodeStringExT cuts at a whole separator text.
 * JoinT and BuildMultiStringT go the other way, and the multi-string that the latter writes is
 * what Explode reads when it gets no separators. Output containers are emptied first, so the
 * source text must not lie inside them.
 */
#include "core/text/TextSplitting.h"

#include "core/files/CStringRoutines.h"

#include <cstring>
#include <string>
#include <type_traits>

// LString

template<class T> int LString<T>::Compare(TObject const& other, long context) const
{
  TString<T> const& mine = m_string;
  // The cast is unchecked: both entries must be LStrings of the same character type.
  TString<T> const& theirs = static_cast<LString const&>(other).m_string;
  if (context != 0)
  {
    int const r = Stricmp(mine.c_str(), theirs.c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
  }
  int const n = mine.GetLength() < theirs.GetLength() ? mine.GetLength() : theirs.GetLength();
  using TUnsigned = typename std::make_unsigned<T>::type;
  for (int i = 0; i < n; ++i)
  {
    // Compared as unsigned units, because char may be signed: 0xE9 would then be -23 and sort
    // before "a" instead of after it.
    TUnsigned const a = static_cast<TUnsigned>(mine.c_str()[i]);
    TUnsigned const b = static_cast<TUnsigned>(theirs.c_str()[i]);
    if (a != b)
      return a < b ? -1 : 1;
  }
  // With all common units equal the shorter string comes first, so "ab" sorts before "abc".
  return mine.GetLength() == theirs.GetLength() ? 0 : (mine.GetLength() < theirs.GetLength() ? -1 : 1);
}

template<class T> TObject* LString<T>::CreateClone(void*) const
{
  return new LString(m_string);
}

template<class T> TObject* LString<T>::CreateNew() const
{
  return new LString();
}

// The member bodies exist only here and the header declares these instances extern, so a further
// character type needs a line in both places.
template class LString<char>;
template class LString<char16_t>;

namespace
{
template<class T> bool IsSeparator(T c, T const* separators)
{
  for (T const* s = separators; *s; ++s)
    if (*s == c)
      return true;
  return false;
}

// Calls add(piece) for every piece kept, in order.
template<class T, class Add>
void Explode(T const* text, T const* separators, bool trim, bool keepEmpty, Add const& add)
{
  // An empty text gives no piece at all, even with keepEmpty.
  if (!text || !*text)
    return;
  auto keep = [&](T const* first, T const* last)
  {
    TString<T> piece(first, length_t(static_cast<int>(last - first)));
    // Trimmed before the test for emptiness, so without keepEmpty a piece of nothing but spaces is
    // dropped too.
    if (trim)
      piece.TrimInt(nullptr, 5);
    if (keepEmpty || piece.GetLength() > 0)
      add(piece);
  };
  if (!separators || !*separators)
  {
    // A multi-string: its texts one after the other, up to the empty one.
    for (T const* p = text; *p;)
    {
      T const* end = p + std::char_traits<T>::length(p);
      keep(p, end);
      p = end + 1;
    }
    return;
  }
  T const* p = text;
  for (;;)
  {
    // Skips a whole run of separators. With "," as separator, ",a,,b," gives "a" and "b"; with
    // keepEmpty it gives "", "a", "", "b" and "".
    if (!keepEmpty)
      while (*p && IsSeparator(*p, separators))
        ++p;
    T const* end = p;
    while (*end && !IsSeparator(*end, separators))
      ++end;
    if (keepEmpty || end > p)
      keep(p, end);
    // Must come before the step to end + 1, which would otherwise pass the terminating NUL.
    if (!*end)
      return;
    p = end + 1;
  }
}

template<class T> T const* FindText(T const* text, T const* sought)
{
  if constexpr (std::is_same<T, char>::value)
    return std::strstr(text, sought);
  else
    return Gwcsstr(text, sought);
}

template<class T>
void ExplodeStringExT(TVector<TString<T>>& out, T const* text, T const* separator, bool trim, bool keepEmpty)
{
  out.Clear();
  static T const s_empty[] = {0};
  if (!text)
    text = s_empty;
  if (!separator || !*separator)
  {
    // The text is taken over as it stands; trim does not apply to it.
    if (*text || keepEmpty)
      out.Append(TString<T>(text));
    return;
  }
  int const separatorLength = static_cast<int>(std::char_traits<T>::length(separator));
  for (T const* p = text;;)
  {
    T const* hit = FindText(p, separator);
    // Ends the loop after a separator that closes the text: "a::b::" cut at "::" gives "a" and "b"
    // and no third piece. A leading separator does give an empty first piece when keepEmpty is
    // set.
    if (!hit && !*p)
      return;
    T const* end = hit ? hit : p + std::char_traits<T>::length(p);
    TString<T> piece(p, length_t(static_cast<int>(end - p)));
    if (trim)
      piece.TrimInt(nullptr, 5);
    if (keepEmpty || piece.GetLength() > 0)
      out.Append(piece);
    if (!hit)
      return;
    // Goes on behind the whole separator, so matches never overlap: ":::" cut at "::" leaves ":"
    // as the rest.
    p = hit + separatorLength;
  }
}

template<class T> TString<T> JoinT(TVector<TString<T>> const& lines, T const* separator, bool trailing)
{
  static T const s_lineFeed[] = {'\n', 0};
  if (!separator)
    separator = s_lineFeed;
  int const separatorLength = static_cast<int>(std::char_traits<T>::length(separator));
  int const n = lines.GetCount();
  // Added up in 64 bits, so that the size test below sees the true length before anything is
  // allocated.
  long long total = 0;
  for (TString<T> const& line : lines)
    total += line.GetLength();
  if (n > 1)
    total += static_cast<long long>(n - 1) * separatorLength;
  // Depends on the joined length, not on the number of strings: two empty strings joined with ","
  // give ",", which becomes ",," with trailing, while one empty string stays empty.
  bool const addTrailing = trailing && total > 0;
  if (addTrailing)
    total += separatorLength;
  if (total > 2147483647 - 8)
    throw 0; // too large for a string: as running out of memory
  TString<T> result{length_t(static_cast<int>(total))};
  T* out = result.Buffer();
  int w = 0;
  for (int i = 0; i < n; ++i)
  {
    if (i > 0)
    {
      std::memcpy(out + w, separator, static_cast<size_t>(separatorLength) * sizeof(T));
      w += separatorLength;
    }
    TString<T> const& line = lines[i];
    std::memcpy(out + w, line.c_str(), static_cast<size_t>(line.GetLength()) * sizeof(T));
    w += line.GetLength();
  }
  if (addTrailing)
  {
    std::memcpy(out + w, separator, static_cast<size_t>(separatorLength) * sizeof(T));
    w += separatorLength;
  }
  // By now w equals total, because the loop and the trailing copy add the same lengths that were
  // summed above.
  result.SetEnd(w);
  return result;
}

template<class T> int BuildMultiStringT(TVector<TString<T>> const& strings, T* buffer, int capacity)
{
  long long position = 0;
  for (TString<T> const& s : strings)
  {
    int const length = s.GetLength();
    // An empty string would read as the end of the multi-string, so it is left out.
    if (length == 0)
      continue;
    // The 2 stands for this string's NUL and the final one. "ab" and "c" need 6 units; with a
    // capacity of 5, "ab" still fits (0 + 2 + 2), "c" does not (3 + 1 + 2), and the result is 4.
    // Writing stops there, even if a later string were shorter. The limit also applies when buffer
    // is null.
    if (position + length + 2 > capacity)
      break;
    if (buffer)
    {
      std::memcpy(buffer + position, s.c_str(), static_cast<size_t>(length) * sizeof(T));
      buffer[position + length] = 0;
    }
    position += length + 1;
  }
  if (position == 0)
  {
    // An empty multi-string is two NULs, as far as the buffer holds them.
    for (int i = 0; buffer && i < 2 && i < capacity; ++i)
      buffer[i] = 0;
    return 2;
  }
  // Room for this NUL is certain, since the test above reserved it for each string written.
  if (buffer)
    buffer[position] = 0;
  return static_cast<int>(position + 1);
}
} // namespace

void ExplodeString(TVector<TString<char>>& out, char const* text, char const* separators, bool trim,
                   bool keepEmpty)
{
  out.Clear();
  Explode(text, separators, trim, keepEmpty, [&out](TString<char> const& piece) { out.Append(piece); });
}

void ExplodeString(TVector<TString<char16_t>>& out, char16_t const* text, char16_t const* separators,
                   bool trim, bool keepEmpty)
{
  out.Clear();
  Explode(text, separators, trim, keepEmpty, [&out](TString<char16_t> const& piece) { out.Append(piece); });
}

namespace
{
template<class T>
void ExplodeIntoList(TFlexList<LString<T>>& out, T const* text, T const* separators, bool trim,
                     bool keepEmpty)
{
  out.DeleteAll();
  // The entries appended below are made with new; this flag hands their deletion to the list, and
  // it stays set after the call.
  out.GetList().flags |= TCollection::kAutoDeleteBit;
  Explode(text, separators, trim, keepEmpty,
          [&out](TString<T> const& piece) { out.Append(new LString<T>(piece)); });
}
} // namespace

void ExplodeString(TFlexList<LString<char>>& out, char const* text, char const* separators, bool trim,
                   bool keepEmpty)
{
  ExplodeIntoList(out, text, separators, trim, keepEmpty);
}

void ExplodeString(TFlexList<LString<char16_t>>& out, char16_t const* text, char16_t const* separators,
                   bool trim, bool keepEmpty)
{
  ExplodeIntoList(out, text, separators, trim, keepEmpty);
}

void ExplodeStringEx(TVector<TString<char>>& out, char const* text, char const* separator, bool trim,
                     bool keepEmpty)
{
  ExplodeStringExT(out, text, separator, trim, keepEmpty);
}

void ExplodeStringEx(TVector<TString<char16_t>>& out, char16_t const* text, char16_t const* separator,
                     bool trim, bool keepEmpty)
{
  ExplodeStringExT(out, text, separator, trim, keepEmpty);
}

void TextToStringVector(char const* text, TVector<TString<char>>& lines, bool trim, bool keepEmpty)
{
  ExplodeString(lines, text, "\r\n", trim, keepEmpty);
}

void TextToStringVector(char16_t const* text, TVector<TString<char16_t>>& lines, bool trim, bool keepEmpty)
{
  ExplodeString(lines, text, u"\r\n", trim, keepEmpty);
}

TString<char> StringFromStringVector(TVector<TString<char>> const& lines, char const* separator,
                                     bool trailing)
{
  return JoinT(lines, separator, trailing);
}

TString<char16_t> StringFromStringVector(TVector<TString<char16_t>> const& lines, char16_t const* separator,
                                         bool trailing)
{
  return JoinT(lines, separator, trailing);
}

int BuildMultiString(TVector<TString<char>> const& strings, char* buffer, int capacity)
{
  return BuildMultiStringT(strings, buffer, capacity);
}

int BuildMultiString(TVector<TString<char16_t>> const& strings, char16_t* buffer, int capacity)
{
  // The capacity and the result count 16-bit units, not bytes.
  return BuildMultiStringT(strings, buffer, capacity);
}
