#include "core/files/TStream.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TString.h"
#include "core/text/TStringEx.h"

#include <type_traits>

QString g_diagCode1;
QString g_diagCode2;

namespace
{
template<class T> TString<T> ReadText(TTaggedInputStream& stream)
{
  if constexpr (std::is_same<T, char>::value)
    return stream.GetValueA("", "s", 0);
  else
    return stream.GetValue(u"", "s", 0);
}
} // namespace

template<class T> void TString<T>::Write(TOutputStream& stream, int format) const
{
  if (format == ETextFormat)
  {
    if constexpr (std::is_same<T, char>::value)
      stream.WriteXML(nullptr, 0, m_text, 0);
    else
      ::WriteXML(stream, m_text);
  }
  else
  {
    stream.WriteString(*this, true);
  }
}

template<class T> void TString<T>::Read(TInputStream& stream, int)
{
  // The stream knows how it stores a string of this width.
  stream.ReadString(*this);
}

template<class T>
void TString<T>::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(m_text, "s", 0);
}

template<class T> bool TString<T>::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  *this = ReadText<T>(stream);
  return true;
}

#define VARNELO_STRING_PERSISTENCE(T)                                                                        \
  template void TString<T>::Write(TOutputStream&, int) const;                                                \
  template void TString<T>::Read(TInputStream&, int);                                                        \
  template void TString<T>::WriteState(TTaggedOutputStream&, long, char const*, int) const;                  \
  template bool TString<T>::RestoreState(TTaggedInputStream&, long, char const*, int);

VARNELO_STRING_PERSISTENCE(char)
VARNELO_STRING_PERSISTENCE(char16_t)
#undef VARNELO_STRING_PERSISTENCE

template<>
void WriteState<TString<char>>(TString<char> const& value, TTaggedOutputStream& stream, long context,
                               char const* tag, int index)
{
  value.WriteState(stream, context, tag, index);
}

template<>
void WriteState<TString<char16_t>>(TString<char16_t> const& value, TTaggedOutputStream& stream, long context,
                                   char const* tag, int index)
{
  value.WriteState(stream, context, tag, index);
}

template<>
bool RestoreState<TString<char>>(TString<char>& value, TTaggedInputStream& stream, long context,
                                 char const* tag, int index)
{
  return value.RestoreState(stream, context, tag, index);
}

template<>
bool RestoreState<TString<char16_t>>(TString<char16_t>& value, TTaggedInputStream& stream, long context,
                                     char const* tag, int index)
{
  return value.RestoreState(stream, context, tag, index);
}

// TStringEx

template<class T>
void TStringEx<T>::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  stream.SetValue(this->c_str(), "s", 0);
  stream.SetValue(static_cast<long long>(m_value), "v64", 0);
}

template<class T>
bool TStringEx<T>::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  TString<T> text = ReadText<T>(stream);
  long long value;
  if (stream.ExistKey("v64", 0, 0))
    value = stream.GetValue(0LL, "v64", 0);
  else
    value = stream.GetValue(0, "v", 0); // older files: 32 bits, sign-extended
  TString<T>::operator=(text);
  m_value = value;
  return true;
}

template class TStringEx<char>;
template class TStringEx<char16_t>;

template<>
void WriteState<TStringEx<char>>(TStringEx<char> const& value, TTaggedOutputStream& stream, long context,
                                 char const* tag, int index)
{
  value.WriteState(stream, context, tag, index);
}

template<>
void WriteState<TStringEx<char16_t>>(TStringEx<char16_t> const& value, TTaggedOutputStream& stream,
                                     long context, char const* tag, int index)
{
  value.WriteState(stream, context, tag, index);
}

template<>
bool RestoreState<TStringEx<char>>(TStringEx<char>& value, TTaggedInputStream& stream, long context,
                                   char const* tag, int index)
{
  return value.RestoreState(stream, context, tag, index);
}

template<>
bool RestoreState<TStringEx<char16_t>>(TStringEx<char16_t>& value, TTaggedInputStream& stream, long context,
                                       char const* tag, int index)
{
  return value.RestoreState(stream, context, tag, index);
}
