#include "core/text/NumberFormatting.h"
#include "core/text/TString.h"
#include "core/text/UnitCase.h"

#include <type_traits>

namespace
{
template<class T> struct TTokenTexts
{
  static constexpr T s_dot[] = {'.', 0};
  static constexpr T s_brackets[] = {'<', '>', 0};
  static constexpr T s_commentStart[] = {'/', '*', 0};
};

template<class T> bool IsBlank(T c)
{
  return c == ' ' || c == '\t';
}

template<class T> bool EqualIgnoringCase(T const* a, T const* b, int n)
{
  for (int i = 0; i < n; ++i)
    if (ToUpperUnit(a[i]) != ToUpperUnit(b[i]))
      return false;
  return true;
}

// Whether the "|"-separated list names the extension (ignoring case); "*" anywhere names every one.
// trimEntries drops spaces and tabs around each entry; empty entries never match.
template<class T> bool ListNames(T const* list, T const* extension, int length, bool trimEntries)
{
  for (T const* p = list; *p; ++p)
    if (*p == '*')
      return true;
  T const* entry = list;
  for (;;)
  {
    T const* end = entry;
    while (*end && *end != '|')
      ++end;
    T const* first = entry;
    T const* last = end;
    if (trimEntries)
    {
      while (first < last && IsBlank(*first))
        ++first;
      while (last > first && IsBlank(last[-1]))
        --last;
    }
    int const n = static_cast<int>(last - first);
    if (n > 0 && n == length && EqualIgnoringCase(first, extension, n))
      return true;
    if (!*end)
      return false;
    entry = end + 1;
  }
}

// The index of the extension's dot, or -1: the last "." after the last "/".
template<class T> int ExtensionDot(TString<T> const& s)
{
  int const dot = s.FindLast(T('.'), true);
  if (dot < 0 || dot < s.FindLast(T('/'), true))
    return -1;
  return dot;
}

template<class T> TString<T> FromUtf8(char const* text)
{
  if constexpr (std::is_same<T, char>::value)
    return TString<char>(text);
  else
    return TString<char16_t>(text);
}
} // namespace

template<class T> TString<T> TString<T>::SplitAtFirstOf(T const* set)
{
  int const at = set && *set ? FindFirstOf(set, 0) : -1;
  if (at < 0)
    return TString();
  TString head(*this, offset_t(0), length_t(at));
  KeepFrom(static_cast<unsigned int>(at));
  head.TrimInt(set, 5);
  TrimInt(set, 5);
  return head;
}

template<class T> TString<T> TString<T>::GetExtension(T const* list) const
{
  int const dot = ExtensionDot(*this);
  if (dot < 0)
    return TString();
  T const* extension = m_text + dot + 1;
  int const length = GetLength() - dot - 1;
  if (list && *list && !ListNames(list, extension, length, true))
    return TString();
  return TString(extension, length_t(length));
}

template<class T> TString<char> TString<T>::GetExtensionA(char const* list) const
{
  if constexpr (std::is_same<T, char>::value)
    return GetExtension(list);
  else
    return GetExtension(FromUtf8<T>(list).c_str()).to_astr();
}

template<class T> TString<T>& TString<T>::RemoveExtension(T const* list)
{
  if (list && !*list)
    return *this;
  int const dot = ExtensionDot(*this);
  // A name that begins with its only dot (".profile") has no extension to remove.
  if (dot < 1)
    return *this;
  if (list && !ListNames(list, m_text + dot + 1, GetLength() - dot - 1, false))
    return *this;
  SetEnd(dot);
  return *this;
}

template<class T> TString<T>& TString<T>::SetExtension(T const* extension, T const* list)
{
  if (GetLength() == 0)
    return *this;
  if (!extension)
    return RemoveExtension(list);
  if (list && *list)
  {
    // The requested extension joins the list, so that it is not added twice.
    TString names(list);
    if (*extension)
    {
      T const bar = '|';
      names.InsertMemory(names.GetLength(), &bar, 1);
      names.Append(extension);
    }
    RemoveExtension(names.c_str());
  }
  else
  {
    TrimInt(TTokenTexts<T>::s_dot, 4);
  }
  if (*extension)
  {
    if (GetLastChar() != '.')
      InsertMemory(GetLength(), TTokenTexts<T>::s_dot, 1);
    Append(extension);
  }
  return *this;
}

template<class T> TString<T>& TString<T>::SetExtensionA(char const* extension, char const* list)
{
  if constexpr (std::is_same<T, char>::value)
    return SetExtension(extension, list);
  else
    return SetExtension(FromUtf8<T>(extension).c_str(), FromUtf8<T>(list).c_str());
}

template<class T> TString<T>& TString<T>::AppendExtension(T const* extension)
{
  return SetExtension(extension, nullptr);
}

template<class T> TString<T>& TString<T>::AddExtension(T const* extension)
{
  return SetExtension(extension, nullptr);
}

template<class T> TString<T>& TString<T>::AppendExtensionA(char const* extension)
{
  if constexpr (std::is_same<T, char>::value)
    return SetExtension(extension, nullptr);
  else
    return SetExtensionA(extension, nullptr);
}

template<class T> TString<T>& TString<T>::AddExtensionA(char const* extension)
{
  return AppendExtensionA(extension);
}

template<class T> TString<T> TString<T>::UpdatedWithExtension(T const* extension, T const* list) const
{
  TString copy(*this);
  copy.SetExtension(extension, list);
  return copy;
}

namespace
{
template<class T> void XmlTags(T const* name, TString<T>& opening, TString<T>& closing)
{
  opening = name;
  opening.SetBrackets();
  closing = name;
  closing.TrimInt(TTokenTexts<T>::s_brackets, 5);
  closing.Prepend(T('/'), 1);
  closing.SetBrackets();
}
} // namespace

template<class T> bool TString<T>::ExistXmlSection(T const* name, int start) const
{
  TString opening;
  TString closing;
  XmlTags(name, opening, closing);
  int const at = Find(opening.c_str(), start, true, false);
  return at >= 0 && Find(closing.c_str(), at, true, false) >= 0;
}

template<class T> TString<T> TString<T>::GetXmlSection(T const* name, int start) const
{
  TString opening;
  TString closing;
  XmlTags(name, opening, closing);
  int const at = Find(opening.c_str(), start, true, false);
  if (at < 0)
    return TString();
  int const from = at + opening.GetLength();
  int const end = Find(closing.c_str(), from, true, false);
  if (end < 0)
    return TString();
  return TString(*this, offset_t(from), length_t(end - from));
}

template<class T> TString<T>& TString<T>::RemoveCComments()
{
  if (Find(TTokenTexts<T>::s_commentStart, 0, true, false) < 0)
    return *this;
  int const length = GetLength();
  TString result{length_t(length)};
  T* out = result.Buffer();
  int w = 0;
  bool inComment = false;
  int i = 0;
  while (i < length)
  {
    T const c = m_text[i];
    if (i + 1 < length)
    {
      T const next = m_text[i + 1];
      if (inComment && c == '*' && next == '/')
      {
        inComment = false;
        i += 2;
        continue;
      }
      if (!inComment && c == '/' && next == '*')
      {
        inComment = true;
        i += 2;
        continue;
      }
    }
    if (!inComment)
      out[w++] = c;
    ++i;
  }
  result.SetEnd(w);
  return *this = result;
}

template<class T> TString<T>& TString<T>::AddCount(int number, int total, char const* format, bool atStart)
{
  char digits[32];
  ::IntToString<char>(number, digits, GetNumDigitsOf(total), 0);
  TString<char> piece;
  piece.Format(format ? format : "(%s)", digits);
  TString const units = FromUtf8<T>(piece.c_str());
  InsertMemory(atStart ? 0 : GetLength(), units.c_str(), units.GetLength());
  return *this;
}

template<class T> TString<T>& TString<T>::Space(int n)
{
  if (n < 0)
    return *this;
  if (n == 0)
    return StripChar(T(' '));
  int const length = GetLength();
  if (length < 2)
    return *this;
  long long const grown = static_cast<long long>(length) + static_cast<long long>(length - 1) * n;
  if (grown > 2147483647 - 8)
    throw 0; // too large for a string: as running out of memory
  TString result{length_t(static_cast<int>(grown))};
  T* out = result.Buffer();
  int w = 0;
  for (int i = 0; i < length; ++i)
  {
    out[w++] = m_text[i];
    if (i + 1 < length)
      for (int k = 0; k < n; ++k)
        out[w++] = ' ';
  }
  result.SetEnd(w);
  return *this = result;
}

#define VARNELO_STRING_TOKENS(T)                                                                             \
  template TString<T> TString<T>::SplitAtFirstOf(T const*);                                                  \
  template TString<T> TString<T>::GetExtension(T const*) const;                                              \
  template TString<char> TString<T>::GetExtensionA(char const*) const;                                       \
  template TString<T>& TString<T>::RemoveExtension(T const*);                                                \
  template TString<T>& TString<T>::SetExtension(T const*, T const*);                                         \
  template TString<T>& TString<T>::SetExtensionA(char const*, char const*);                                  \
  template TString<T>& TString<T>::AppendExtension(T const*);                                                \
  template TString<T>& TString<T>::AddExtension(T const*);                                                   \
  template TString<T>& TString<T>::AppendExtensionA(char const*);                                            \
  template TString<T>& TString<T>::AddExtensionA(char const*);                                               \
  template TString<T> TString<T>::UpdatedWithExtension(T const*, T const*) const;                            \
  template bool TString<T>::ExistXmlSection(T const*, int) const;                                            \
  template TString<T> TString<T>::GetXmlSection(T const*, int) const;                                        \
  template TString<T>& TString<T>::RemoveCComments();                                                        \
  template TString<T>& TString<T>::AddCount(int, int, char const*, bool);                                    \
  template TString<T>& TString<T>::Space(int);

VARNELO_STRING_TOKENS(char)
VARNELO_STRING_TOKENS(char16_t)
#undef VARNELO_STRING_TOKENS
