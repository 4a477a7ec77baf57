// Find-and-replace over 1 MB of text: TString (both widths) against QString::replace, for a short
// pattern that occurs often and for a pattern replaced by a longer text. Compare the times of the
// pairs with the same arguments.
#include "core/text/TString.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace
{
// About 1 MB of words, the same every run.
std::string const& SampleText()
{
  // Built once and shared, so each benchmark starts from the same text. The words and separators
  // are all lower-case ASCII, which the case-insensitive benchmarks below depend on.
  static std::string const text = []
  {
    char const* const words[] = {"the",  "quick",  "brown", "fox",   "jumps",  "over", "lazy", "dog",
                                 "then", "thinks", "about", "other", "things", "with", "a",    "path"};
    std::string s;
    uint32_t seed = 12345;
    // The size is tested before each word, so the text ends with a complete word and separator, at
    // most six characters over the million.
    while (s.size() < 1000000)
    {
      seed = seed * 1103515245u + 12345u;
      s += words[(seed >> 16) % (sizeof(words) / sizeof(words[0]))];
      s += (seed >> 8) % 11 == 0 ? "\n" : " ";
    }
    return s;
  }();
  return text;
}

struct TCase
{
  char const* sought;
  char const* replacement;
};
// 0: short and frequent, same length ("th" is in about one word of two); 1: a longer replacement.
TCase const s_cases[] = {{"th", "TH"}, {"the", "the quick brown"}};

template<class T> TString<T> Make(char const* ascii)
{
  // Widens unit by unit, which is correct for the ASCII passed here. The length comes from the
  // terminating zero, so the text must not contain one.
  std::basic_string<T> s(ascii, ascii + std::char_traits<char>::length(ascii));
  return TString<T>(s.c_str(), length_t(static_cast<int>(s.size())));
}

template<class T> void BM_Replace_TString(benchmark::State& state)
{
  // The argument is the index into s_cases, so a new case also needs its own Arg in the
  // registrations below.
  TCase const& c = s_cases[state.range(0)];
  TString<T> const original = Make<T>(SampleText().c_str());
  TString<T> const sought = Make<T>(c.sought);
  TString<T> const replacement = Make<T>(c.replacement);
  int hits = 0;
  for (auto _ : state)
  {
    // Replace changes the string in place, so each iteration needs a fresh copy; on a used one,
    // case 0 would find no "th" any more. The copy is part of the measured time, as in the QString
    // version.
    TString<T> s(original);
    hits = s.Replace(sought.c_str(), replacement.c_str(), true, false, false, nullptr, nullptr);
    benchmark::DoNotOptimize(s.c_str());
  }
  state.counters["hits"] = hits;
  // Counts the original text, not the longer result. The 16-bit run handles twice the bytes for
  // the same number of characters, so its byte rate cannot be set directly against the 8-bit one.
  state.SetBytesProcessed(state.iterations() * original.GetLength() * static_cast<int64_t>(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_Replace_TString, char)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Replace_TString, char16_t)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Replace_QString(benchmark::State& state)
{
  TCase const& c = s_cases[state.range(0)];
  QString const original = QString::fromLatin1(SampleText().c_str());
  QString const sought = QString::fromLatin1(c.sought);
  QString const replacement = QString::fromLatin1(c.replacement);
  int size = 0;
  for (auto _ : state)
  {
    QString s(original);
    // The copy above still shares its data with original; the characters are copied when replace
    // first changes it, so that cost falls inside the loop as well.
    s.replace(sought, replacement, Qt::CaseSensitive);
    size = s.size();
    benchmark::DoNotOptimize(s.constData());
  }
  // QString::replace does not return a count, so the final size is reported. In case 1 the hits
  // follow from it: the growth divided by 12.
  state.counters["size"] = size;
  state.SetBytesProcessed(state.iterations() * original.size() * static_cast<int64_t>(sizeof(QChar)));
}
BENCHMARK(BM_Replace_QString)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Ignoring case costs a folding per unit; the reference is Qt's case-insensitive replace.
template<class T> void BM_ReplaceNoCase_TString(benchmark::State& state)
{
  TString<T> const original = Make<T>(SampleText().c_str());
  // The text has no capitals, so an exact search for "TH" would find nothing: every hit here comes
  // from ignoring case. Replacing it with "th" leaves the text as it was, with the same length.
  TString<T> const sought = Make<T>("TH");
  TString<T> const replacement = Make<T>("th");
  for (auto _ : state)
  {
    TString<T> s(original);
    // The third argument is false here and true in BM_Replace_TString: it is what selects exact
    // case.
    s.Replace(sought.c_str(), replacement.c_str(), false, false, false, nullptr, nullptr);
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetBytesProcessed(state.iterations() * original.GetLength() * static_cast<int64_t>(sizeof(T)));
}
BENCHMARK_TEMPLATE(BM_ReplaceNoCase_TString, char)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReplaceNoCase_TString, char16_t)->Unit(benchmark::kMicrosecond);

void BM_ReplaceNoCase_QString(benchmark::State& state)
{
  QString const original = QString::fromLatin1(SampleText().c_str());
  for (auto _ : state)
  {
    QString s(original);
    // QStringLiteral lays out both texts at compile time, so no conversion from Latin-1 slips into
    // the loop.
    s.replace(QStringLiteral("TH"), QStringLiteral("th"), Qt::CaseInsensitive);
    benchmark::DoNotOptimize(s.constData());
  }
  state.SetBytesProcessed(state.iterations() * original.size() * static_cast<int64_t>(sizeof(QChar)));
}
BENCHMARK(BM_ReplaceNoCase_QString)->Unit(benchmark::kMicrosecond);
} // namespace
