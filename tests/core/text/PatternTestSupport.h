// Helpers of the pattern-template tests: both widths as typed-test parameters, and a capture callback
// that records what a match reports.
#pragma once

#include "core/text/StringOpsTestSupport.h"
#include "core/text/TStringPattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PatternTest
{
using StringOpsTest::Ascii;
using StringOpsTest::Str;
using StringOpsTest::Text;

using Widths = ::testing::Types<char, char16_t>;

struct TReported
{
  int number;
  int start;
  int end;
  bool operator==(TReported const& o) const { return number == o.number && start == o.start && end == o.end; }
};

inline std::ostream& operator<<(std::ostream& os, TReported const& r)
{
  return os << "{" << r.number << ", " << r.start << ", " << r.end << "}";
}

template<class T> int Record(int number, int start, int end, T const*, void* user)
{
  static_cast<std::vector<TReported>*>(user)->push_back(TReported{number, start, end});
  return 0;
}

// FindAt of a pattern compiled from ASCII text, at position in an ASCII text.
template<class T>
int FindAtOf(char const* pattern, char const* text, int position = 0, bool caseSensitive = true,
             std::vector<TReported>* reported = nullptr)
{
  TStringPattern<T> p(Text<T>(pattern).c_str(), caseSensitive);
  EXPECT_TRUE(p.GetSD() && p.GetSD()->m_valid) << pattern;
  return p.FindAt(Text<T>(text).c_str(), position, reported ? &Record<T> : nullptr, reported);
}
} // namespace PatternTest
