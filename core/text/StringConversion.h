// Width conversions of TString: UTF-8 <-> UTF-16 with the prefix-keeping forms, plain byte widening
// and narrowing for ASCII texts, Qt conversions and the argument adapter TXString.
// Stateless; callable from any thread. Lengths are code units.
#pragma once

#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

class QDebug;

// A text literal with its length, measured where the literal is written.
struct TLiteral
{
  template<int N> constexpr TLiteral(char const (&text)[N]) : m_length(N - 1), m_text(text) {}
  constexpr TLiteral(char const* text, int32_t length) : m_length(length), m_text(text) {}

  int32_t m_length;
  char const* m_text;
};

// Argument adapter: keeps a text of its own width as it is, converts one of the other width.
// A kept text is not copied, so it must outlive the adapter.
template<class T> class TXString
{
public:
  using TOther = typename TString<T>::TOther;

  TXString(T const* text) : m_text(text) {}
  TXString(TOther const* text) : m_string(text), m_text(nullptr) {}

  T const* c_str() const { return m_text ? m_text : m_string.c_str(); }

private:
  TString<T> m_string;
  T const* m_text;
};

// Byte widening (no UTF-8 decoding): every byte becomes one unit of the same value.
TString<char16_t> WStrA(TLiteral literal);
TString<char16_t> WStrA1(char const* bytes, int n);
// Into caller buffers of n + 1 units: stop at a NUL (or a unit whose low byte is 0), always terminate;
// return the units written without the terminator.
int FastAnsiToWide(char const* src, char16_t* dst, int n);
int FastWideToAnsi(char16_t const* src, char* dst, int n);

// UTF-8 <-> UTF-16 up to the first NUL, keeping the valid prefix of malformed input.
void ConvertToUtf8(char16_t const* text, TString<char>& out);
TString<char> ConvertToUtf8(char16_t const* text);
void ConvertFromUtf8(char const* text, TString<char16_t>& out);
TString<char16_t> ConvertFromUtf8(char const* text);
void ConvertFromUtf8(char const* text, QString& out);
// UTF-16 units that n bytes of UTF-8 convert to (n < 0: up to the first NUL); 0 when malformed.
int CountUft8Char(char const* text, int n);

TString<char> ConvertToUtf8(QString const& s);
TString<char> ConvertToAscii(QString const& s);
// UTF-8 of the longest prefix of s whose UTF-8 has at most n bytes, for fixed fields of n + 1 bytes.
QByteArray GetLimitedUtf8(QString const& s, int n);

QDebug operator<<(QDebug stream, TString<char> const& s);
QDebug operator<<(QDebug stream, TString<char16_t> const& s);

#pragma GCC visibility pop
