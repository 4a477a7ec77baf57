// The fast text search over 10 MB of words for a literal that only occurs at the very end: FindTextFast
// (both widths) against std::search, std::boyer_moore_horspool_searcher and memmem over the same bytes.
// The "Matcher" cases force the interpreted matcher (a leading empty capture), and "LeadSkip" a pattern
// whose first character is skipped to with memchr, to show what the shortcuts save.
#include "core/text/FastTextSearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

namespace
{
// Shares "qui" with "quick", one of the sixteen words of the text, so the searches keep meeting
// partial matches that fail at the fourth character. The array ends in a zero, so its length is
// taken with strlen (14) and not with sizeof (15).
char const s_needle[] = "quixotic zebra";

// About 10 MB of words, the same every run, with the needle once at the end.
std::string const& SampleText()
{
  // Built once, on the first call. The benchmarks fetch the text before their timed loops, so
  // building it is not measured.
  static std::string const text = []
  {
    char const* const words[] = {"the",  "quick",  "brown", "fox",   "jumps",  "over", "lazy", "dog",
                                 "then", "thinks", "about", "other", "things", "with", "a",    "path"};
    std::string s;
    uint32_t seed = 12345;
    // Whole words are added, so the text runs a little over: at most 9,999,999 characters before
    // the last word, then up to six letters and a separator.
    while (s.size() < 10 * 1000 * 1000)
    {
      // Unsigned arithmetic wraps modulo 2^32, which makes the sequence the same on every run. The
      // first step gives 3554416254; shifted by 16 that is 54236, and 54236 % 16 = 12 picks
      // "things". Shifted by 8 it is 13884438, whose remainder by 11 is 7, so a space follows.
      seed = seed * 1103515245u + 12345u;
      s += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
      s += (seed >> 8) % 11 == 0 ? "\n" : " ";
    }
    s += s_needle;
    // The needle thus ends three characters before the end of the text, and a pattern that goes on
    // after "zebra" has a space and a number to work on.
    s += " 42";
    return s;
  }();
  return text;
}

std::u16string const& SampleText16()
{
  // One 16-bit unit per char. This is right because the text is plain ASCII, and it keeps the
  // offsets equal in both widths.
  static std::u16string const text(SampleText().begin(), SampleText().end());
  return text;
}

// Call it after the timed loop, when the iteration count is final. The "at" counter carries the
// end of the match, so runs over the same text should show the same number whatever the algorithm.
void Report(benchmark::State& state, size_t bytes, long found)
{
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["at"] = static_cast<double>(found);
}

template<class T> std::basic_string<T> Widen(char const* ascii)
{
  // Converts char by char, with no decoding: correct for ASCII patterns only.
  return std::basic_string<T>(ascii, ascii + std::strlen(ascii));
}

template<class T>
void RunFindTextFast(benchmark::State& state, std::basic_string<T> const& text, char const* pattern)
{
  std::basic_string<T> const p = Widen<T>(pattern);
  int end = 0;
  for (auto _ : state)
  {
    // The returned string is created and destroyed in each iteration, so its cost belongs to the
    // measured time. The end of the match comes back through the last argument.
    TString<T> const match = FindTextFast(text.c_str(), p.c_str(), nullptr, &end);
    benchmark::DoNotOptimize(match.c_str());
  }
  Report(state, text.size() * sizeof(T), end);
}

void BM_FindTextFast_Literal8(benchmark::State& state)
{
  RunFindTextFast<char>(state, SampleText(), s_needle);
}
void BM_FindTextFast_Literal16(benchmark::State& state)
{
  RunFindTextFast<char16_t>(state, SampleText16(), s_needle);
}
void BM_FindTextFast_LeadSkip8(benchmark::State& state)
{
  RunFindTextFast<char>(state, SampleText(), "quixotic zebra /d+");
}
void BM_FindTextFast_Matcher8(benchmark::State& state)
{
  RunFindTextFast<char>(state, SampleText(), "()quixotic zebra");
}
void BM_FindTextFast_Matcher16(benchmark::State& state)
{
  RunFindTextFast<char16_t>(state, SampleText16(), "()quixotic zebra");
}

void BM_StdSearch8(benchmark::State& state)
{
  std::string const& text = SampleText();
  // Stops before the terminating zero. With the zero included nothing would be found, since a
  // space follows the needle in the text.
  char const* const needleEnd = s_needle + std::strlen(s_needle);
  long at = 0;
  for (auto _ : state)
  {
    auto it = std::search(text.begin(), text.end(), s_needle, needleEnd);
    at = static_cast<long>(it - text.begin());
    benchmark::DoNotOptimize(at);
  }
  // std::search gives the start of the match; adding the 14 characters of the needle turns it into
  // the end position that FindTextFast reports.
  Report(state, text.size(), at + static_cast<long>(std::strlen(s_needle)));
}

void BM_StdSearch16(benchmark::State& state)
{
  std::u16string const& text = SampleText16();
  std::u16string const needle = Widen<char16_t>(s_needle);
  long at = 0;
  for (auto _ : state)
  {
    auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end());
    at = static_cast<long>(it - text.begin());
    benchmark::DoNotOptimize(at);
  }
  Report(state, text.size() * 2, at + static_cast<long>(needle.size()));
}

void BM_StdBoyerMooreHorspool8(benchmark::State& state)
{
  std::string const& text = SampleText();
  // The searcher is built once, outside the loop, so preparing its skip table is not timed. It
  // keeps pointers into s_needle, which lives as long as the program.
  std::boyer_moore_horspool_searcher searcher(s_needle, s_needle + std::strlen(s_needle));
  long at = 0;
  for (auto _ : state)
  {
    auto it = std::search(text.begin(), text.end(), searcher);
    at = static_cast<long>(it - text.begin());
    benchmark::DoNotOptimize(at);
  }
  Report(state, text.size(), at + static_cast<long>(std::strlen(s_needle)));
}

void BM_Memmem8(benchmark::State& state)
{
  std::string const& text = SampleText();
  size_t const n = std::strlen(s_needle);
  long at = 0;
  for (auto _ : state)
  {
    void const* hit = memmem(text.data(), text.size(), s_needle, n);
    // The subtraction needs a hit. memmem returns null when nothing matches, so this relies on
    // SampleText ending with the needle.
    at = static_cast<long>(static_cast<char const*>(hit) - text.data());
    benchmark::DoNotOptimize(at);
  }
  Report(state, text.size(), at + static_cast<long>(n));
}
} // namespace

BENCHMARK(BM_FindTextFast_Literal8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memmem8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSearch8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdBoyerMooreHorspool8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextFast_LeadSkip8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextFast_Matcher8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextFast_Literal16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdSearch16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindTextFast_Matcher16)->Unit(benchmark::kMillisecond);
