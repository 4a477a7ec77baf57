// Trimming, case mapping, reversal and delimiters of TString. Members that would change nothing leave
// the buffer as it is, so a string that needs no change stays shared.
#include "core/text/TString.h"
#include "core/text/UnitSearch.h"

#include <algorithm>

using namespace UnitSearch;

namespace
{
// Writes map(index, unit, unit written before) over the text, unsharing the buffer only at the first
// unit that changes.
template<class T, class M> void MapUnits(TString<T>& s, M map)
{
  T const* text = s.c_str();
  T* out = nullptr;
  int const length = s.GetLength();
  T previous = 0;
  for (int i = 0; i < length; ++i)
  {
    T const unit = text[i];
    T const mapped = map(i, unit, previous);
    if (mapped != unit && !out)
    {
      out = s.Buffer();
      text = out;
    }
    if (out)
      out[i] = mapped;
    previous = mapped;
  }
}

template<class T> bool IsBlankOrStop(T c)
{
  return c == T(' ') || c == T('.');
}
} // namespace

template<class T> TString<T>& TString<T>::TrimInt(T const* set, int flags)
{
  static T const s_blanks[3] = {T(' '), T('\t'), 0};
  if (!set)
    set = s_blanks;
  int length = GetLength();
  if (flags & 1)
  {
    int lead = 0;
    while (lead < length && InSet(set, m_text[lead]))
      ++lead;
    if (lead)
    {
      CutRange(0, length_t(lead));
      length -= lead;
    }
  }
  if ((flags & 4) && length > 0 && InSet(set, m_text[length - 1]))
  {
    int end = length - 1;
    while (end > 0 && InSet(set, m_text[end - 1]))
      --end;
    SetEnd(end);
  }
  return *this;
}

template<class T> TString<T>& TString<T>::Trim(T c)
{
  T const set[2] = {c, 0};
  return TrimInt(set, 5);
}

template<class T> TString<T>& TString<T>::TrimLeft(T c)
{
  T const set[2] = {c, 0};
  return TrimInt(set, 1);
}

template<class T> TString<T>& TString<T>::TrimRight(T c)
{
  T const set[2] = {c, 0};
  return TrimInt(set, 4);
}

template<class T> TString<T>& TString<T>::MakeUpper()
{
  MapUnits(*this, [](int, T u, T) { return ToUpperUnit(u); });
  return *this;
}

template<class T> TString<T>& TString<T>::MakeLower()
{
  MapUnits(*this, [](int, T u, T) { return ToLowerUnit(u); });
  return *this;
}

template<class T> TString<T>& TString<T>::MakeCapital(bool eachWord)
{
  if (eachWord)
    MapUnits(*this, [](int i, T u, T previous)
             { return i == 0 || previous == T(' ') ? ToUpperUnit(u) : ToLowerUnit(u); });
  else
    MapUnits(*this, [](int i, T u, T) { return i == 0 ? ToUpperUnit(u) : ToLowerUnit(u); });
  return *this;
}

template<class T> TString<T>& TString<T>::SetCase(int wordCase)
{
  switch (wordCase)
  {
  case 1:
    return MakeLower();
  case 2:
    return MakeUpper();
  case 3:
    return MakeCapital(false);
  default:
    return *this;
  }
}

template<class T> TString<T>& TString<T>::MakeUpperInitials()
{
  // Spaces and full stops map to themselves, so the unit written before tells where a word starts.
  MapUnits(*this,
           [this](int i, T u, T previous)
           {
             bool const wordStart = i == 0 || IsBlankOrStop(previous);
             T const next = m_text[i + 1];
             return wordStart && (next == 0 || IsBlankOrStop(next)) ? ToUpperUnit(u) : u;
           });
  return *this;
}

template<class T> TString<T>& TString<T>::Inverse()
{
  if (GetLength() > 1)
  {
    T* text = Buffer();
    std::reverse(text, text + GetLength());
  }
  return *this;
}

template<class T> TString<T>& TString<T>::EnsureFirstCharIs(T c)
{
  // A NUL unit in front would hide the whole text.
  if (c != 0 && !StartsWith(c))
    Prepend(c);
  return *this;
}

template<class T> TString<T>& TString<T>::EnsureFirstCharIs(T const* set)
{
  if (set && *set && !(GetLength() > 0 && InSet(set, m_text[0])))
    Prepend(set[0]);
  return *this;
}

template<class T> TString<T>& TString<T>::EnsureLastCharIs(T c)
{
  if (c != 0 && !EndsWith(c))
    Append(c);
  return *this;
}

template<class T> TString<T>& TString<T>::EnsureLastCharIs(T const* set)
{
  if (set && *set && !(GetLength() > 0 && InSet(set, m_text[GetLength() - 1])))
    Append(set[0]);
  return *this;
}

template<class T> TString<T>& TString<T>::SetDelimiters(T const* set)
{
  EnsureFirstCharIs(set);
  return EnsureLastCharIs(set);
}

template<class T> TString<T>& TString<T>::SetDelimiters(T opening, T closing)
{
  if (GetLength() == 0)
  {
    T const both[3] = {opening, closing, 0};
    return Append(both, 2);
  }
  if (!StartsWith(opening))
    Prepend(opening);
  if (!EndsWith(closing))
    Append(closing);
  return *this;
}

template<class T> TString<T>& TString<T>::SetBraces(T opening, T closing)
{
  if (GetLength() == 0 && opening == closing)
    return Append(opening);
  return SetDelimiters(opening, closing);
}

template<class T> TString<T>& TString<T>::SetQuotes()
{
  return SetDelimiters(T('"'), T('"'));
}

template<class T> TString<T> TString<T>::Quoted() const
{
  TString quoted(*this);
  quoted.SetQuotes();
  return quoted;
}

template<class T> TString<T>& TString<T>::RemoveQuotes()
{
  return Trim(T('"'));
}

template<class T> TString<T>& TString<T>::SetBrackets()
{
  return SetDelimiters(T('<'), T('>'));
}

template<class T> TString<T>& TString<T>::SetXmlBraces(bool opening)
{
  T const start[3] = {T('<'), opening ? T(0) : T('/'), 0};
  Prepend(start);
  return Append(T('>'));
}

#define INSTANTIATE_TRIM(T)                                                                                  \
  template TString<T>& TString<T>::TrimInt(T const*, int);                                                   \
  template TString<T>& TString<T>::Trim(T);                                                                  \
  template TString<T>& TString<T>::TrimLeft(T);                                                              \
  template TString<T>& TString<T>::TrimRight(T);                                                             \
  template TString<T>& TString<T>::MakeUpper();                                                              \
  template TString<T>& TString<T>::MakeLower();                                                              \
  template TString<T>& TString<T>::MakeCapital(bool);                                                        \
  template TString<T>& TString<T>::SetCase(int);                                                             \
  template TString<T>& TString<T>::MakeUpperInitials();                                                      \
  template TString<T>& TString<T>::Inverse();                                                                \
  template TString<T>& TString<T>::EnsureFirstCharIs(T);                                                     \
  template TString<T>& TString<T>::EnsureFirstCharIs(T const*);                                              \
  template TString<T>& TString<T>::EnsureLastCharIs(T);                                                      \
  template TString<T>& TString<T>::EnsureLastCharIs(T const*);                                               \
  template TString<T>& TString<T>::SetDelimiters(T const*);                                                  \
  template TString<T>& TString<T>::SetDelimiters(T, T);                                                      \
  template TString<T>& TString<T>::SetBraces(T, T);                                                          \
  template TString<T>& TString<T>::SetQuotes();                                                              \
  template TString<T> TString<T>::Quoted() const;                                                            \
  template TString<T>& TString<T>::RemoveQuotes();                                                           \
  template TString<T>& TString<T>::SetBrackets();                                                            \
  template TString<T>& TString<T>::SetXmlBraces(bool);

INSTANTIATE_TRIM(char)
INSTANTIATE_TRIM(char16_t)
