// Helpers of the string-operation tests: texts of either width from ASCII literals, the content and
// sharing state of a string, and a pinned locale for the case tests.
#pragma once

#include "core/text/TString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace StringOpsTest
{
// ASCII text widened unit by unit; "\x01" stands for an embedded NUL where a test needs one.
template<class T> std::basic_string<T> Text(char const* ascii)
{
  std::basic_string<T> s;
  for (char const* p = ascii; *p; ++p)
    s.push_back(*p == '\x01' ? T(0) : static_cast<T>(static_cast<unsigned char>(*p)));
  return s;
}

template<class T> TString<T> Str(char const* ascii)
{
  std::basic_string<T> const s = Text<T>(ascii);
  return TString<T>(s.c_str(), length_t(static_cast<int>(s.size())));
}

// The string's content up to its length field, as plain ASCII for readable failures.
template<class T> std::string Ascii(TString<T> const& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i)
    out.push_back(s.c_str()[i] == 0 ? '\x01' : static_cast<char>(s.c_str()[i]));
  return out;
}

template<class T> int Count(TString<T> const& s)
{
  return s.GetStringRef()->GetRefCount();
}

template<class T> int Capacity(TString<T> const& s)
{
  return s.GetStringRef()->m_capacity;
}

// Runs the test under one locale and puts the previous one back.
class TLocaleGuard
{
public:
  explicit TLocaleGuard(char const* name)
  {
    char const* current = std::setlocale(LC_ALL, nullptr);
    m_previous = current ? current : "C";
    m_active = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~TLocaleGuard() { std::setlocale(LC_ALL, m_previous.c_str()); }
  bool IsActive() const { return m_active; }

private:
  std::string m_previous;
  bool m_active = false;
};

using Widths = testing::Types<char, char16_t>;
} // namespace StringOpsTest
