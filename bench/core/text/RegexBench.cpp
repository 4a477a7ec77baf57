// Searching 10 MB of text for a literal and for a pattern with classes, each found once at the very end:
// TRegex (PCRE) and TRegExpr (both widths) against QRegularExpression and std::regex. std::regex searches
// only the last megabyte. "Bytes" per second count characters of the text, whatever their width.
#include "core/text/TRegExpr.h"
#include "core/text/TRegex.h"

#include <QRegularExpression>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <regex>
#include <string>

namespace
{
// Counted in characters: the 16-bit texts have the same length and take twice the memory.
constexpr size_t kTextBytes = 10 * 1024 * 1024;
constexpr size_t kStdRegexBytes = 1024 * 1024;

// Lower-case words with a number now and then; no capital letters, no hyphen.
std::string MakeText(size_t bytes, char const* needle)
{
  std::string text;
  // The slack covers what goes past the limit: the last word takes at most nine letters and a
  // space, and the longer needle twelve characters, so the string never has to grow.
  text.reserve(bytes + 64);
  uint32_t seed = 12345;
  auto next = [&seed]()
  {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after very short periods, so they are dropped before
    // the remainders are taken.
    return seed >> 8;
  };
  while (text.size() < bytes)
  {
    // About one item in twenty is a number from 0 to 99999, the others are words of two to nine
    // letters. Each call of next() advances the seed, so adding, removing or reordering calls
    // changes the whole text.
    if (next() % 20 == 0)
      text += std::to_string(next() % 100000);
    else
      for (uint32_t n = 2 + next() % 8; n > 0; --n)
        text += static_cast<char>('a' + next() % 26);
    // The space also separates the last item from the needle. Without it a final "57" would join
    // "2024abcQ", the class pattern would match two characters early, and Report would reject the
    // position.
    text += ' ';
  }
  text += needle;
  return text;
}

// Found once, at the end of the text.
char const kLiteralNeedle[] = "zebra-quartz";
// Digits, letters, then a capital: every number in the text starts a partial match.
char const kClassNeedle[] = "2024abcQ";
// In the text a space follows each number, so an attempt takes the digits, finds no letters and
// fails at the capital; the engine may then retry with fewer digits. Only the needle gets as far
// as Q.
char const kClassPattern[] = "[0-9]+[a-z]*Q";

std::string const& Text(bool literal)
{
  // The first call builds both texts, whichever one is asked for. The benchmarks make that call
  // before their timed loops.
  static std::string const literalText = MakeText(kTextBytes, kLiteralNeedle);
  static std::string const classText = MakeText(kTextBytes, kClassNeedle);
  return literal ? literalText : classText;
}

std::u16string const& Text16(bool literal)
{
  static std::u16string const literalText(Text(true).begin(), Text(true).end());
  static std::u16string const classText(Text(false).begin(), Text(false).end());
  return literal ? literalText : classText;
}

char const* Pattern(bool literal)
{
  // The literal can serve as a pattern unchanged: a hyphen outside square brackets stands for
  // itself.
  return literal ? kLiteralNeedle : kClassPattern;
}

void Report(benchmark::State& state, size_t bytes, int position, size_t expected)
{
  // Checks that the engine really went through the whole text: an early match or the -1 of a
  // failed search marks the run as an error, so a fast but wrong search gives no result.
  if (position != static_cast<int>(expected))
    state.SkipWithError("the needle was not found at the end");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_Search_TRegex(benchmark::State& state)
{
  bool const literal = state.range(0) != 0;
  std::string const& text = Text(literal);
  // The pattern is prepared once, before the loop, so only searching is timed. The other engines
  // are set up the same way.
  TRegex expression(Pattern(literal), 0);
  int position = -1;
  for (auto _ : state)
  {
    // This call is given the length of the text; the TRegExpr calls below pass only a pointer to
    // zero-terminated text.
    TString<char> const found =
        expression.FindFirst(text.c_str(), static_cast<int>(text.size()), &position, nullptr);
    benchmark::DoNotOptimize(found.c_str());
  }
  // The expected start is the text size less the needle's length. sizeof counts the terminating
  // zero, hence the + 1: for the literal, size - 13 + 1 = size - 12.
  Report(state, text.size(), position,
         text.size() - (literal ? sizeof kLiteralNeedle : sizeof kClassNeedle) + 1);
}

void BM_Search_TRegExpr8(benchmark::State& state)
{
  bool const literal = state.range(0) != 0;
  std::string const& text = Text(literal);
  TRegExpr<char> expression;
  expression.Parse(Pattern(literal), true);
  int position = -1;
  for (auto _ : state)
  {
    TString<char> const found = expression.FindFirst(text.c_str(), &position);
    benchmark::DoNotOptimize(found.c_str());
  }
  Report(state, text.size(), position,
         text.size() - (literal ? sizeof kLiteralNeedle : sizeof kClassNeedle) + 1);
}

void BM_Search_TRegExpr16(benchmark::State& state)
{
  bool const literal = state.range(0) != 0;
  std::u16string const& text = Text16(literal);
  // Held as a std::string only to have a range that can be widened unit by unit, which suits these
  // ASCII patterns.
  std::string const pattern = Pattern(literal);
  std::u16string const pattern16(pattern.begin(), pattern.end());
  TRegExpr<char16_t> expression;
  expression.Parse(pattern16.c_str(), true);
  int position = -1;
  for (auto _ : state)
  {
    TString<char16_t> const found = expression.FindFirst(text.c_str(), &position);
    benchmark::DoNotOptimize(found.c_str());
  }
  Report(state, text.size(), position,
         text.size() - (literal ? sizeof kLiteralNeedle : sizeof kClassNeedle) + 1);
}

void BM_Search_QRegularExpression(benchmark::State& state)
{
  bool const literal = state.range(0) != 0;
  QString const text = QString::fromStdString(Text(literal));
  QRegularExpression expression(QString::fromLatin1(Pattern(literal)));
  // Compiles the pattern now; otherwise Qt would do it during the first matches, inside the timed
  // loop.
  expression.optimize();
  int position = -1;
  for (auto _ : state)
  {
    QRegularExpressionMatch const match = expression.match(text);
    // capturedStart gives -1 when there is no match, the value that Report takes as a failure.
    position = match.capturedStart();
    benchmark::DoNotOptimize(position);
  }
  Report(state, static_cast<size_t>(text.size()), position,
         static_cast<size_t>(text.size()) - (literal ? sizeof kLiteralNeedle : sizeof kClassNeedle) + 1);
}

void BM_Search_StdRegex(benchmark::State& state)
{
  bool const literal = state.range(0) != 0;
  std::string const& full = Text(literal);
  // Keeps the tail, because the needle is at the end. The cut may fall inside a word, which does
  // no harm, and the expected position is computed from the shortened text.
  std::string const text = full.substr(full.size() - kStdRegexBytes);
  std::regex const expression(Pattern(literal));
  int position = -1;
  for (auto _ : state)
  {
    std::smatch match;
    // The position is read only after a successful search; otherwise -1 is passed on to Report.
    position = std::regex_search(text, match, expression) ? static_cast<int>(match.position(0)) : -1;
    benchmark::DoNotOptimize(position);
  }
  Report(state, text.size(), position,
         text.size() - (literal ? sizeof kLiteralNeedle : sizeof kClassNeedle) + 1);
}

// Argument 1: the literal, 0: the pattern with classes.
BENCHMARK(BM_Search_TRegex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_TRegExpr8)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_TRegExpr16)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_QRegularExpression)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search_StdRegex)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
} // namespace
