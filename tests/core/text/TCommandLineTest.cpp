#include "core/text/TCommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::string Utf8(TString<char16_t> const& s)
{
  return std::string(s.to_astr().c_str());
}

std::vector<std::string> Arguments(TCommandLine const& line)
{
  std::vector<std::string> out;
  for (TString<char> const& a : line.GetArguments())
    out.push_back(a.c_str());
  return out;
}

std::vector<std::string> All(TVector<TString<char16_t>> const& v)
{
  std::vector<std::string> out;
  for (TString<char16_t> const& s : v)
    out.push_back(Utf8(s));
  return out;
}

using Strings = std::vector<std::string>;
} // namespace

TEST(TCommandLine, ClassifiesArguments)
{
  char a0[] = "-v", a1[] = "-out=file.txt", a2[] = "in.wav", a3[] = "-x=", a4[] = "-", a5[] = "caf\xc3\xa9";
  char* argv[] = {a0, a1, a2, a3, a4, a5};
  TCommandLine line(6, argv);
  for (char const* name : {"v", ""})
    EXPECT_TRUE(line.ExistSwitch(name)) << name;
  for (char const* name : {"out", "out=file.txt", "x", "in.wav", "-v"})
    EXPECT_FALSE(line.ExistSwitch(name)) << name;
  EXPECT_EQ(All(line.GetOptions()), (Strings{"out=file.txt", "x="}));
  EXPECT_EQ(Utf8(line.GetItem(0)), "in.wav");
  EXPECT_EQ(Utf8(line.GetItem(1)), "caf\xc3\xa9");
  EXPECT_EQ(Utf8(line.GetItem(2)), "");
  EXPECT_EQ(Arguments(line), (Strings{"-v", "-out=file.txt", "in.wav", "-x=", "-", "caf\xc3\xa9"}));

  EXPECT_EQ(Utf8(line.GetOption("out")), "file.txt");
  EXPECT_TRUE(line.ExistOption("x"));
  EXPECT_EQ(Utf8(line.GetOption("x")), "");
  EXPECT_FALSE(line.ExistOption("ou"));
  EXPECT_FALSE(line.ExistOption("out=file"));
  EXPECT_TRUE(line.ExistSwitch("v"));
  EXPECT_FALSE(line.ExistSwitch("V"));
  EXPECT_TRUE(line.ExistSwitch(""));
  EXPECT_EQ(Utf8(line.GetItem(1)), "caf\xc3\xa9");
  EXPECT_EQ(Utf8(line.GetItem(2)), "");
}

TEST(TCommandLine, SplitsACommandLineText)
{
  struct
  {
    char const* line;
    Strings arguments;
  } const cases[] = {
      {"a \"b c\" d", {"a", "b c", "d"}},
      {"\"a\"\"b c\"", {"a\"b", "c"}},
      {"a\\\\\\\"b", {"a\\\"b"}},            // three backslashes and a quote
      {"\"a\\\\\\\\\" b\"", {"a\\\\", "b"}}, // four backslashes before a quote end the quoted part
      {"a\\b \\\\c", {"a\\b", "\\\\c"}},     // backslashes elsewhere stay
      {"  \t x\t\"y z", {"x", "y z"}},       // a quote left open ends with the line
      {"\"\" x", {"", "x"}},
      {"", {}},
      {" \t ", {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.line);
    TCommandLine line(c.line);
    EXPECT_EQ(Arguments(line), c.arguments);
  }
  TCommandLine line("prog -n=1 file");
  EXPECT_EQ(Utf8(line.GetItem(0)), "prog");
  EXPECT_EQ(Utf8(line.GetOption("n")), "1");
}

TEST(TCommandLine, PrintsTheOriginalArguments)
{
  TCommandLine line("a %s \"b c\"");
  testing::internal::CaptureStdout();
  line.PrintOriginalArguments();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Number of arguments: 3\n<<<\na\n%s\nb c\n>>>\n");
}

TEST(PrintfNl, CountsTheLineFeedsItWrote)
{
  testing::internal::CaptureStdout();
  printf_nl(0, 2, "first %d", 1);
  printf_nl(2, 0, "second");
  printf_nl(1, 1, nullptr);
  printf_nl(3, 1, "third");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "first 1\n\nsecond\n\n\nthird\n");
}
