// The zero-crossing search over a 10-minute 16-bit stereo file with the default 50 ms window, against a
// plain loop that reads the same frames from the same kind of read buffer and compares them: what the
// search's iterators add to the comparisons. 10,000 searches at positions from a fixed-seed generator
// per iteration; the counters give both sides' time and their ratio.
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/ZeroCrossing.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int64_t kFrames = int64_t(kRate) * 600;
constexpr int kSearches = 10000;

// A slow sine on both channels (a quarter turn apart), so that most windows hold no crossing and are
// scanned whole.
QString const& BenchFile()
{
  static QString const path = QDir::temp().filePath("varnelo_zerocrossing_bench.wav");
  static bool const made = []
  {
    int64_t const bytes = kFrames * 4;
    if (QFile(path).size() == 44 + bytes)
      return true;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      return false;
    QByteArray header = "RIFF";
    Riff::AppendU32(header, uint32_t(bytes + 36));
    header.append("WAVEfmt ");
    Riff::AppendU32(header, 16);
    Riff::AppendU16(header, 1);
    Riff::AppendU16(header, 2);
    Riff::AppendU32(header, kRate);
    Riff::AppendU32(header, kRate * 4);
    Riff::AppendU16(header, 4);
    Riff::AppendU16(header, 16);
    header.append("data");
    Riff::AppendU32(header, uint32_t(bytes));
    out.write(header);
    QByteArray block;
    for (int64_t n = 0; n < kFrames; ++n)
    {
      double const phase = 2 * M_PI * double(n) / kRate;
      Riff::AppendU16(block, uint16_t(int16_t(std::lround(12000 * std::sin(phase)))));
      Riff::AppendU16(block, uint16_t(int16_t(std::lround(12000 * std::cos(phase)))));
      if (block.size() >= (1 << 22))
      {
        out.write(block);
        block.clear();
      }
    }
    out.write(block);
    return true;
  }();
  (void)made;
  return path;
}

// The rising crossing of both channels, read in the given direction, as the search defines it.
frame_t PlainSearch(TWave const& document, frame_t c, frame_t d, int window)
{
  bool const forward = c < d;
  frame_t const from =
      forward ? std::max<frame_t>(c - 1, 0) : std::min<frame_t>(document.GetLength() - 1, c + 1);
  frame_t const lo = forward ? from : std::max<frame_t>(d, from - window + 1);
  frame_t const hi = forward ? std::min<frame_t>(d, from + window - 1) : from;
  int const mode = forward ? 1 : 0;
  TSampleReadOptions options;
  options.Set(0x25, 0, 4, 1);
  TAudioFileReadBuffer buffer(document, options, 0, true);
  // The frames of both channels straight from the buffer's window when it holds them all (both
  // channels read one file), else copied window by window.
  TVirtualFileIterator it;
  it.buffer = &buffer;
  it.readOptions = options;
  if (!SetIteratorRange(it, document.GetChannels()[0], lo, hi, true) || !it.framePointer)
    return c;
  auto const* first = static_cast<int16_t const*>(it.framePointer) + it.offset * 2;
  std::vector<int16_t> copied;
  if (it.windowSpan - it.offset < hi - lo)
  {
    copied.reserve(size_t(hi - lo + 1) * 2);
    for (frame_t at = lo; at <= hi;)
    {
      if (at > lo && (!SetIteratorRange(it, document.GetChannels()[0], at, hi, true) || !it.framePointer))
        return c;
      auto const* bytes = static_cast<int16_t const*>(it.framePointer) + it.offset * 2;
      int64_t const n = it.windowSpan - it.offset + 1;
      copied.insert(copied.end(), bytes, bytes + n * 2);
      at += n;
    }
    first = copied.data();
  }
  int previous[2] = {0, 0};
  frame_t lastRead = c;
  int64_t const count = hi - lo + 1;
  for (int64_t n = 0; n < count; ++n)
  {
    frame_t const position = forward ? lo + n : hi - n;
    for (int ch = 0; ch < 2; ++ch)
    {
      int const s = first[(position - lo) * 2 + ch];
      int const p = previous[ch];
      bool const crossing = mode == 1 ? p <= 0 && s >= 0 && s >= p : p >= 0 && s <= 0 && s <= p;
      if (n >= 1 && crossing)
        return lastRead;
      previous[ch] = s;
      lastRead = position;
    }
  }
  return c;
}

// range(0): 1 searches towards the end (an end snapped), 0 towards the beginning (a start snapped).
void FindZeroCrossingAgainstPlainLoop(benchmark::State& state)
{
  QString const path = BenchFile();
  auto* file = new TAudioFile();
  file->Open(TFileName(path), false);
  file->OpenDiskFile(TFileName(path), 0);
  bool const towardsEnd = state.range(0) != 0;
  {
    TWave wave(file, TFileName(path), true, TWaveMementoRef());
    frame_t const length = wave.GetLength();
    int const window = kRate * g_waveDocumentOptions.snapScanRangeMs / 1000;
    std::vector<frame_t> positions(kSearches);
    std::mt19937_64 generator(69);
    std::uniform_int_distribution<frame_t> draw(1, length - 2);
    for (frame_t& p : positions)
      p = draw(generator);
    double ours = 0;
    double plain = 0;
    for (auto _ : state)
    {
      int64_t sum = 0;
      auto const t0 = std::chrono::steady_clock::now();
      for (frame_t p : positions)
        sum += FindZeroCrossing(wave, 1, 3, p, towardsEnd ? length - 1 : 0, 0);
      auto const t1 = std::chrono::steady_clock::now();
      int64_t plainSum = 0;
      for (frame_t p : positions)
        plainSum += PlainSearch(wave, p, towardsEnd ? length - 1 : 0, window);
      auto const t2 = std::chrono::steady_clock::now();
      if (sum != plainSum)
      {
        state.SkipWithError("the plain loop found other crossings");
        break;
      }
      ours += std::chrono::duration<double, std::milli>(t1 - t0).count();
      plain += std::chrono::duration<double, std::milli>(t2 - t1).count();
      benchmark::DoNotOptimize(sum);
    }
    state.counters["ours_ms"] = ours / double(state.iterations());
    state.counters["plain_ms"] = plain / double(state.iterations());
    state.counters["ratio"] = plain > 0 ? ours / plain : 0;
  }
  if (file->GetUserCount() == 0)
    file->DeleteSelf();
}
} // namespace

BENCHMARK(FindZeroCrossingAgainstPlainLoop)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(7);
