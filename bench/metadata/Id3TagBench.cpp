// Reading and writing back an ID3v2 tag of 40 text frames and one 1 MB picture (the tags are split out
// of the bytes, the tag object is built and serialised again) against a memcpy of the same bytes and a
// QByteArray::indexOf scan for "APIC" over them. BM_Id3RoundTripAgainstScan runs the three in
// interleaved rounds (20 by default, VARNELO_BENCH_ROUNDS) and reports the medians and the ratio to
// the scan (goal: at most 4).
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Id3TagWriting.h"

#include <QByteArray>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// Builds the tag on the first call and returns the same object afterwards. Each benchmark takes
// the reference before its timed loop, so building the tag is never part of a measurement.
QByteArray const& BenchTag()
{
  static QByteArray const tag = []
  {
    TId3v2Tag object;
    for (int i = 0; i < 40; ++i)
      object.knownFrames.insert("TXXX",
                                BuildId3FrameBody("TXXX", QStringLiteral("field %1").arg(i),
                                                  QStringLiteral("value of the field number %1").arg(i)));
    QByteArray image(1 << 20, '\0');
    // A linear congruential generator with a fixed seed, so the picture has the same bytes in
    // every run. The unsigned product wraps modulo 2^32 by definition, and the top byte is taken
    // because the low bits of such a generator repeat after short periods.
    uint32_t x = 12345;
    for (char& c : image)
    {
      x = x * 1103515245u + 12345u;
      c = char(x >> 24);
    }
    // Four bytes replace four, so the image stays exactly 1 MB; it starts like a PNG, but the rest
    // is noise that no decoder could read.
    image.replace(0, 4, "\x89PNG");
    object.pictures.append(BuildId3PictureBody("image/png", 3, QString(), image));
    return SerialiseId3v2Tag(object);
  }();
  return tag;
}

// The temporaries, the split-out tags and the tag object, are created and destroyed inside the
// call, so their allocations count in the measured time.
QByteArray RoundTrip(QByteArray const& bytes)
{
  return SerialiseId3v2Tag(TId3v2Tag(CollectId3v2Tags(bytes)));
}

void BM_Id3RoundTrip(benchmark::State& state)
{
  QByteArray const& tag = BenchTag();
  for (auto _ : state)
    benchmark::DoNotOptimize(RoundTrip(tag).size());
  state.SetBytesProcessed(int64_t(state.iterations()) * tag.size());
}

void BM_Memcpy(benchmark::State& state)
{
  QByteArray const& tag = BenchTag();
  std::vector<char> copy(size_t(tag.size()));
  for (auto _ : state)
  {
    std::memcpy(copy.data(), tag.constData(), copy.size());
    // Makes the compiler assume the copied bytes are read; otherwise it could drop a memcpy into a
    // buffer nobody looks at.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * tag.size());
}

void BM_ScanForApic(benchmark::State& state)
{
  QByteArray const& tag = BenchTag();
  for (auto _ : state)
    benchmark::DoNotOptimize(tag.indexOf("APIC", 20));
  state.SetBytesProcessed(int64_t(state.iterations()) * tag.size());
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty; with an
// even count the upper middle value is returned, for 20 rounds the eleventh smallest.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

void BM_Id3RoundTripAgainstScan(benchmark::State& state)
{
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  // atoi gives 0 for text that is not a number, so such a value, zero or a negative one falls back
  // to 20.
  int const rounds = value && std::atoi(value) > 0 ? std::atoi(value) : 20;
  QByteArray const& tag = BenchTag();
  std::vector<char> copy(size_t(tag.size()));
  std::vector<double> trips, copies, scans;
  int64_t sink = 0;
  for (auto _ : state)
  {
    trips.clear(), copies.clear(), scans.clear();
    for (int round = 0; round < rounds; ++round)
    {
      QElapsedTimer timer;
      timer.start();
      sink += RoundTrip(tag).size();
      // The elapsed time is read before push_back runs, so growth of the vector isn't timed, and
      // the restart below keeps it out of the next span too.
      trips.push_back(double(timer.nsecsElapsed()));
      timer.restart();
      std::memcpy(copy.data(), tag.constData(), copy.size());
      benchmark::ClobberMemory();
      copies.push_back(double(timer.nsecsElapsed()));
      timer.restart();
      sink += tag.indexOf("APIC", 20);
      scans.push_back(double(timer.nsecsElapsed()));
    }
  }
  benchmark::DoNotOptimize(sink);
  double const trip = Median(trips), memcpyTime = Median(copies), scan = Median(scans);
  state.counters["roundtrip_us"] = trip / 1000;
  state.counters["memcpy_us"] = memcpyTime / 1000;
  state.counters["scan_us"] = scan / 1000;
  state.counters["ratio_to_scan"] = trip / scan;
  state.counters["ratio_to_memcpy"] = trip / memcpyTime;
}
} // namespace

BENCHMARK(BM_Id3RoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScanForApic)->Unit(benchmark::kMicrosecond);
// One iteration, since the rounds inside do the repeating; with more, each iteration would clear
// the samples of the one before.
BENCHMARK(BM_Id3RoundTripAgainstScan)->Iterations(1)->Unit(benchmark::kMillisecond);
