// Vorbis comments stored into the tag set: 100,000 comments against 10,000, and reading the bigger set
// back with one field written. Interleaved, VARNELO_BENCH_ROUNDS rounds (5); CPU seconds of this
// thread. Reports the medians and the ratio of the large store to the small one: a linear store gives
// about 10 (up to 20 where the large one outgrows the caches), one that looks every name up in a list
// about 100 and more.
#include "bench/support/BenchStatistics.h"
#include "source/audiofile/FioInterface.h"
#include "source/codecs/vorbiscomments/VorbisComments.h"

#include <QByteArray>
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

namespace
{
double ThreadCpuMs()
{
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// The texts of `count` comments with distinct names and one repeating the sixth name in other case.
std::vector<std::string> CommentTexts(int count)
{
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i)
    texts.push_back("NAME" + std::to_string(i) + "=value " + std::to_string(i));
  texts.push_back("name5=last");
  return texts;
}

QByteArray Store(std::vector<std::string> const& texts)
{
  std::vector<char const*> comments;
  for (std::string const& text : texts)
    comments.push_back(text.c_str());
  comments.push_back(nullptr);
  TFIO_FileProperties properties;
  StoreVorbisComments(&properties, comments.data());
  return properties.metaData;
}

void BM_StoreVorbisCommentsGrowth(benchmark::State& state)
{
  std::vector<std::string> const small = CommentTexts(10000);
  std::vector<std::string> const large = CommentTexts(100000);
  std::vector<double> smallMs, largeMs, readMs;
  for (auto _ : state)
  {
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      double start = ThreadCpuMs();
      benchmark::DoNotOptimize(Store(small));
      smallMs.push_back(ThreadCpuMs() - start);
      start = ThreadCpuMs();
      QByteArray const block = Store(large);
      largeMs.push_back(ThreadCpuMs() - start);
      TFIO_FileProperties properties;
      properties.metaData = block;
      TVorbisCommentField field{"album", "Big"};
      start = ThreadCpuMs();
      benchmark::DoNotOptimize(VorbisCommentMetaData(0, &properties, 1, 0, nullptr));
      benchmark::DoNotOptimize(VorbisCommentMetaData(0, &properties, 3, 0, &field));
      readMs.push_back(ThreadCpuMs() - start);
    }
  }
  state.counters["read_and_write_100k_ms"] = bench::Median(readMs);
  bench::ReportAgainst(state, largeMs, "store_10k", smallMs);
}
} // namespace

BENCHMARK(BM_StoreVorbisCommentsGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);
