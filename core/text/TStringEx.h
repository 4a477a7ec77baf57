// TStringEx<T>: a string that carries a signed 64-bit value beside its text (the base of the file
// name type, which gives the value its meaning), and the free tagged-stream functions of both string
// types (all defined in TStringPersistence.cpp). Value semantics like TString: one thread at a time.
#pragma once

#include "core/text/TString.h"

#include <QString>

#include <cstdint>

#include "core/runtime/CoreExport.h"

#pragma GCC visibility push(default)

class TTaggedOutputStream;
class TTaggedInputStream;

template<class T> class TStringEx : public TString<T>
{
public:
  TStringEx() = default;
  TStringEx(T const* text, long long value = 0) : TString<T>(text), m_value(value) {}
  TStringEx(TString<T> const& text, long long value = 0) : TString<T>(text), m_value(value) {}

  // One group (tag, index): the text under "s", the value under "v64". Files written before the
  // value was 64-bit hold it under "v" as a 32-bit integer; reading accepts both.
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  // False, with the string unchanged, when the group is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  int64_t m_value = 0;
};

extern template class TStringEx<char>;
extern template class TStringEx<char16_t>;

// The free forms through which containers store strings like any other value; they forward to the
// members (the long is not read).
template<class V>
CORE_EXPORT void WriteState(V const& value, TTaggedOutputStream& stream, long context, char const* tag,
                            int index);
template<class V>
CORE_EXPORT bool RestoreState(V& value, TTaggedInputStream& stream, long context, char const* tag, int index);

template<>
CORE_EXPORT void WriteState<TString<char>>(TString<char> const& value, TTaggedOutputStream& stream,
                                           long context, char const* tag, int index);
template<>
CORE_EXPORT void WriteState<TString<char16_t>>(TString<char16_t> const& value, TTaggedOutputStream& stream,
                                               long context, char const* tag, int index);
template<>
CORE_EXPORT void WriteState<TStringEx<char>>(TStringEx<char> const& value, TTaggedOutputStream& stream,
                                             long context, char const* tag, int index);
template<>
CORE_EXPORT void WriteState<TStringEx<char16_t>>(TStringEx<char16_t> const& value,
                                                 TTaggedOutputStream& stream, long context, char const* tag,
                                                 int index);
template<>
CORE_EXPORT bool RestoreState<TString<char>>(TString<char>& value, TTaggedInputStream& stream, long context,
                                             char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<TString<char16_t>>(TString<char16_t>& value, TTaggedInputStream& stream,
                                                 long context, char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<TStringEx<char>>(TStringEx<char>& value, TTaggedInputStream& stream,
                                               long context, char const* tag, int index);
template<>
CORE_EXPORT bool RestoreState<TStringEx<char16_t>>(TStringEx<char16_t>& value, TTaggedInputStream& stream,
                                                   long context, char const* tag, int index);

// Texts of the diagnostics settings ("diagCode1", "diagCode2"), kept by the application and shown in
// its diagnostics dialog; empty until it sets them. Main thread.
extern QString g_diagCode1;
extern QString g_diagCode2;

#pragma GCC visibility pop
