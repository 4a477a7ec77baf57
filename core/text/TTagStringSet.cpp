#include "core/text/TTagStringSet.h"

#include "core/files/CStringRoutines.h"
#include "core/text/TextSplitting.h"

#include <new>
#include <string>

namespace
{
template<class T> struct TUnits
{
  static constexpr T kKind[2] = {T('s'), T(0)};
  static constexpr T kSpace[2] = {T(' '), T(0)};
  static constexpr T kEmpty[1] = {T(0)};
};

template<class T> T const* NotNull(T const* text)
{
  return text ? text : TUnits<T>::kEmpty;
}

template<class T> bool Equal(T const* a, T const* b)
{
  return std::char_traits<T>::compare(a, b, std::char_traits<T>::length(a) + 1) == 0;
}
} // namespace

template<class T> TTagStringSet<T>::TTagStringSet(bool caseSensitive) : m_caseSensitive(caseSensitive) {}

template<class T> TTagStringSet<T>::TTagStringSet(T const* buffer, int length) : m_caseSensitive(false)
{
  InitFromBuffer(buffer, length);
}

template<class T> bool TTagStringSet<T>::SameTag(TString<T> const& stored, T const* tag) const
{
  // Stricmp maps 8-bit units as unsigned bytes, so UTF-8 tags never reach the C library negative.
  return m_caseSensitive ? Equal(stored.c_str(), tag) : Stricmp(stored.c_str(), tag) == 0;
}

template<class T> void TTagStringSet<T>::InitFromBuffer(T const* buffer, int length)
{
  Clear();
  if (!buffer || length <= 0)
    return;

  // Count the strings up to the first empty one, never reading past length units.
  int strings = 0;
  int end = -1;
  int current = 0;
  for (int i = 0; i < length; ++i)
  {
    if (buffer[i] != 0)
    {
      ++current;
      continue;
    }
    if (current == 0)
    {
      end = i;
      break;
    }
    ++strings;
    current = 0;
  }
  if (end != length - 1 || strings == 0 || strings % 3 != 0)
    return;

  // The vectors grow by a fixed step: reserving first keeps a long set linear.
  Reserve(strings / 3);
  TVector<TString<T>>* const columns[3] = {&m_tags, &m_kinds, &m_texts};
  T const* p = buffer;
  for (int i = 0; i < strings; ++i)
  {
    int const n = static_cast<int>(std::char_traits<T>::length(p));
    TString<T> piece(p, length_t(n));
    piece.TrimInt(nullptr, 5);
    columns[i % 3]->Append(piece);
    p += n + 1;
  }
}

template<class T> void TTagStringSet<T>::Reserve(int entries)
{
  m_tags.ResizeSlotBuffer(entries, false);
  m_kinds.ResizeSlotBuffer(entries, false);
  m_texts.ResizeSlotBuffer(entries, false);
}

template<class T> void TTagStringSet<T>::SetTagString(T const* tag, T const* text)
{
  tag = NotNull(tag);
  int const index = GetTagIndex(tag);
  if (index >= 0)
  {
    m_texts[index] = NotNull(text);
    return;
  }
  AppendTagString(tag, text);
}

template<class T> void TTagStringSet<T>::AppendTagString(T const* tag, T const* text)
{
  m_tags.Append(TString<T>(NotNull(tag)));
  m_kinds.Append(TString<T>(TUnits<T>::kKind));
  m_texts.Append(TString<T>(NotNull(text)));
}

template<class T> int TTagStringSet<T>::GetTagIndex(T const* tag) const
{
  tag = NotNull(tag);
  for (int i = 0; i < m_tags.GetCount(); ++i)
    if (SameTag(m_tags[i], tag))
      return i;
  return -1;
}

template<class T> TString<T> TTagStringSet<T>::GetStringFromTag(T const* tag, int* index) const
{
  int const i = GetTagIndex(tag);
  if (index)
    *index = i;
  return i >= 0 ? m_texts[i] : TString<T>();
}

template<class T> bool TTagStringSet<T>::ReplaceString(T const* tag, T const* oldText, T const* newText)
{
  int const i = GetTagIndex(tag);
  if (i < 0 || !Equal(m_texts[i].c_str(), NotNull(oldText)))
    return false;
  m_texts[i] = NotNull(newText);
  m_kinds[i] = TUnits<T>::kKind;
  return true;
}

template<class T> void TTagStringSet<T>::ReplaceInAllStrings(T c, T const* find, T const* replace)
{
  for (int i = 0; i < m_texts.GetCount(); ++i)
    if (m_texts[i].Contains(c))
      m_texts[i].Replace(find, replace, true, false, false);
}

template<class T> void TTagStringSet<T>::Remove(int index)
{
  if (index < 0 || index >= GetCount())
    return;
  m_tags.CutSlots(index, 1);
  m_kinds.CutSlots(index, 1);
  m_texts.CutSlots(index, 1);
}

template<class T> void TTagStringSet<T>::Clear()
{
  m_tags.FreeMemory();
  m_kinds.FreeMemory();
  m_texts.FreeMemory();
}

template<class T> bool TTagStringSet<T>::IsEmpty() const
{
  for (int i = 0; i < m_texts.GetCount(); ++i)
    if (!m_texts[i].IsEmpty())
      return false;
  return true;
}

template<class T> void TTagStringSet<T>::SetBuffer(TBuffer<T>& buffer) const
{
  TVector<TString<T>> strings;
  strings.ResizeSlotBuffer(3 * GetCount(), false);
  // A single space keeps the triple whole: the multi-string cannot hold an empty string, and a
  // triple short of one string would make the reader refuse the whole buffer. Reading trims it away.
  auto const whole = [](TString<T> const& s) { return s.IsEmpty() ? TString<T>(TUnits<T>::kSpace) : s; };
  for (int i = 0; i < GetCount(); ++i)
  {
    strings.Append(whole(m_tags[i]));
    strings.Append(whole(m_kinds[i]));
    strings.Append(whole(m_texts[i]));
  }
  int n = 1;
  for (int i = 0; i < strings.GetCount(); ++i)
    if (!strings[i].IsEmpty())
      n += strings[i].GetLength() + 1;
  if (n == 1)
    n = 2;

  if (buffer.size != n || !buffer.data)
  {
    if (buffer.owns)
      delete[] buffer.data;
    buffer.data = new (std::nothrow) T[static_cast<size_t>(n)];
    buffer.owns = 1;
    buffer.size = buffer.data ? n : 0;
    buffer.count = buffer.size;
    if (!buffer.data)
      return;
  }
  BuildMultiString(strings, buffer.data, n);
}

template<class T> QByteArray TTagStringSet<T>::Externalize() const
{
  TBuffer<T> buffer;
  SetBuffer(buffer);
  if (!buffer.data)
    return QByteArray();
  return QByteArray(reinterpret_cast<char const*>(buffer.data), static_cast<int>(buffer.size * sizeof(T)));
}

template class TTagStringSet<char>;
template class TTagStringSet<char16_t>;
