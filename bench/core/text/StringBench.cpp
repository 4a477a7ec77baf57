// TString against std::string and QString: appending one unit at a time, copying a 1 kB string,
// and decoding 1 MB of mixed UTF-8 text.
#include "core/text/StringConversion.h"
#include "core/text/TString.h"

#include <QByteArray>
#include <QString>

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// Gives all the append benchmarks the same three sizes. If the rate per item falls as the size
// rises, growing the string costs more than a constant amount per unit.
void AppendArgs(benchmark::internal::Benchmark* b)
{
  b->Arg(1000)->Arg(100000)->Arg(1000000);
}

void BM_Append8_TString(benchmark::State& state)
{
  // Append is given a zero-terminated string of one unit, whereas the std::string and QString
  // versions pass a single character.
  char const one[] = {'a', 0};
  for (auto _ : state)
  {
    // Starts from an empty string in each iteration, so all growth on the way to the full size,
    // and the release at the end, are measured.
    TString<char> s;
    for (int64_t i = 0; i < state.range(0); ++i)
      s.Append(one);
    benchmark::DoNotOptimize(s.c_str());
  }
  // One item is one appended unit, which makes the rates of the three sizes comparable.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append8_TString)->Apply(AppendArgs);

void BM_Append8_StdString(benchmark::State& state)
{
  for (auto _ : state)
  {
    std::string s;
    for (int64_t i = 0; i < state.range(0); ++i)
      s.push_back('a');
    benchmark::DoNotOptimize(s.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append8_StdString)->Apply(AppendArgs);

void BM_Append16_TString(benchmark::State& state)
{
  char16_t const one[] = {u'a', 0};
  for (auto _ : state)
  {
    TString<char16_t> s;
    for (int64_t i = 0; i < state.range(0); ++i)
      s.Append(one);
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append16_TString)->Apply(AppendArgs);

void BM_Append16_QString(benchmark::State& state)
{
  for (auto _ : state)
  {
    QString s;
    for (int64_t i = 0; i < state.range(0); ++i)
      s.append(QChar(u'a'));
    benchmark::DoNotOptimize(s.constData());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append16_QString)->Apply(AppendArgs);

void BM_Copy1k_TString(benchmark::State& state)
{
  // The std::string is a temporary that is gone after this statement, so source must hold its own
  // characters by then.
  TString<char> const source(std::string(1024, 'c').c_str());
  for (auto _ : state)
  {
    TString<char> copy(source);
    benchmark::DoNotOptimize(copy.c_str());
  }
}
BENCHMARK(BM_Copy1k_TString);

void BM_Copy1k_StdString(benchmark::State& state)
{
  // 1024 characters are far more than the small buffer inside a std::string can take, so each copy
  // allocates memory and copies the characters.
  std::string const source(1024, 'c');
  for (auto _ : state)
  {
    std::string copy(source);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_Copy1k_StdString);

void BM_Copy1k_QString(benchmark::State& state)
{
  QString const source(1024, QChar(u'c'));
  for (auto _ : state)
  {
    // QString shares its data: the copy only raises a reference count, and constData does not
    // separate the two. No characters are copied here, so the time is not that of a 1 kB copy.
    QString copy(source);
    benchmark::DoNotOptimize(copy.constData());
  }
}
BENCHMARK(BM_Copy1k_QString);

// About 1 MB of text: mostly ASCII words with accented Latin, Cyrillic, CJK and emoji mixed in.
QByteArray const& MixedText()
{
  static QByteArray const text = []
  {
    // A hex escape in C++ takes in every hex digit after it. That is why an a, d or e right after
    // an accented letter is written as \x61, \x64 or \x65: a plain letter there would become part
    // of the escape.
    char const* const samples[] = {
        "The quick brown fox jumps over the lazy dog. ",
        "Caf\xC3\xA9 cr\xC3\xA8me br\xC3\xBBl\xC3\xA9\x65, na\xC3\xAFve fa\xC3\xA7\x61\x64\x65. ",
        "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80. ",
        "Track 12 \xE2\x80\x93 4:33 \xE2\x82\xAC 9,99. ",
        "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88. ",
        "Music \xF0\x9F\x8E\xB5\xF0\x9F\x8E\xB6 mastering session notes. "};
    QByteArray t;
    t.reserve(1 << 20);
    // Only whole samples are appended, so no multi-byte sequence is cut. The loop ends once
    // 1,048,448 bytes are reached; each sample is shorter than 128 bytes, so the text stays within
    // the reserved 1 MiB.
    for (int i = 0; t.size() < (1 << 20) - 128; ++i)
      t.append(samples[i % 6]);
    return t;
  }();
  return text;
}

void BM_Utf8ToUtf16_TString(benchmark::State& state)
{
  QByteArray const& text = MixedText();
  for (auto _ : state)
  {
    // The length given is in UTF-8 bytes, not in characters or 16-bit units.
    TString<char16_t> s(text.constData(), length_t(text.size()));
    benchmark::DoNotOptimize(s.c_str());
  }
  // The rate counts UTF-8 input bytes in all three decoding benchmarks, so it does not depend on
  // the size of the result.
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8ToUtf16_TString);

void BM_Utf8ToUtf16_ConvertFromUtf8(benchmark::State& state)
{
  QByteArray const& text = MixedText();
  for (auto _ : state)
  {
    // Gets no length, so the end has to come from the terminating zero, which QByteArray keeps
    // after its data. The text itself contains no zero byte.
    TString<char16_t> s = ConvertFromUtf8(text.constData());
    benchmark::DoNotOptimize(s.c_str());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8ToUtf16_ConvertFromUtf8);

void BM_Utf8ToUtf16_QString(benchmark::State& state)
{
  QByteArray const& text = MixedText();
  for (auto _ : state)
  {
    QString s = QString::fromUtf8(text.constData(), text.size());
    benchmark::DoNotOptimize(s.constData());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_Utf8ToUtf16_QString);
} // namespace
