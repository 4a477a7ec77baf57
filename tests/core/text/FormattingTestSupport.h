// Shared by the formatting tests: a fixture that runs each test under a pinned C library locale,
// and a check that the 8-bit and UTF-16 forms of a formatter give the same expected text.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>

class TPinnedLocaleTest : public ::testing::TestWithParam<char const*>
{
protected:
  void SetUp() override
  {
    m_saved = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << GetParam();
  }
  void TearDown() override { std::setlocale(LC_ALL, m_saved.c_str()); }

private:
  std::string m_saved;
};

#define VARNELO_PINNED_LOCALES(Fixture)                                                                      \
  INSTANTIATE_TEST_SUITE_P(Locales, Fixture, ::testing::Values("C", "C.UTF-8"),                              \
                           [](::testing::TestParamInfo<char const*> const& info)                             \
                           { return std::string(info.param[1] ? "CUtf8" : "C"); })

// UTF-16 of an ASCII or UTF-8 expectation (only the few non-ASCII texts the formatters write).
inline std::u16string Utf16Of(std::string const& utf8)
{
  std::u16string out;
  for (size_t i = 0; i < utf8.size(); ++i)
  {
    unsigned char const c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80)
      out += static_cast<char16_t>(c);
    else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size())
    {
      out += static_cast<char16_t>(((c & 0x1F) << 6) | (utf8[i + 1] & 0x3F));
      i += 1;
    }
    else if ((c & 0xF0) == 0xE0 && i + 2 < utf8.size())
    {
      out += static_cast<char16_t>(((c & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F));
      i += 2;
    }
  }
  return out;
}

// format(buffer) writes into a buffer of 200 units of the width it is given and returns the length
// it reports (or -1 when the routine reports none). Both widths must give expected.
template<class F> void ExpectBothWidths(F format, std::string const& expected)
{
  char narrow[200];
  std::fill(narrow, narrow + 200, '#');
  int const n8 = format(narrow);
  EXPECT_EQ(std::string(narrow), expected) << "8-bit";
  if (n8 >= 0)
  {
    EXPECT_EQ(n8, static_cast<int>(expected.size())) << "8-bit length";
  }

  char16_t wide[200];
  std::fill(wide, wide + 200, u'#');
  int const n16 = format(wide);
  std::u16string const expectedWide = Utf16Of(expected);
  EXPECT_TRUE(std::u16string(wide) == expectedWide) << "UTF-16 differs from " << expected;
  if (n16 >= 0)
  {
    EXPECT_EQ(n16, static_cast<int>(expectedWide.size())) << "UTF-16 length";
  }
}
