// Opening a 2 GB 24-bit stereo Wave file and reading it whole into float samples: our audio file
// object (header read, read windows of the multi-file buffer, the sample conversion into one float
// buffer per channel) against libsndfile's
// sf_readf_float on the same file in the same process. The file is made once (VARNELO_BENCH_DIR,
// default /tmp; VARNELO_BENCH_MIB, default 2048) and is read from the page cache by both sides after
// the first pass, so the figures compare the read paths, not the disk.
#include "BenchWaveFile.h"
#include "core/files/TFile.h"
#include "core/files/TMultiFileBuffer.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"

#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
long long EnvNumber(char const* name, long long fallback)
{
  char const* text = std::getenv(name);
  return text && *text ? std::atoll(text) : fallback;
}

QString const& BenchFile()
{
  static QString const path = []
  {
    long long const bytes = EnvNumber("VARNELO_BENCH_MIB", 2048) << 20;
    return BenchWave::NoiseFile(QStringLiteral("varnelo-wave-bench-%1.wav").arg(bytes), bytes / 6);
  }();
  return path;
}

// Argument 0: read the windows only (the read path without the conversion); 1: convert too.
void BM_OurWaveToFloat(benchmark::State& state)
{
  bool const convert = state.range(0) != 0;
  TFileName const name(BenchFile());
  int const block = 1 << 16;
  std::vector<float> left(block), right(block);
  float* const buffers[2] = {left.data(), right.data()};
  double sum = 0;
  for (auto _ : state)
  {
    TAudioFile file(name, true);
    file.OpenDiskFile(name, TFile::kReadOnly);
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
    TAudioFileSegment const segment(&file, 0, file.GetLength(), 0);
    frame_t const length = file.GetLength();
    int const channels = file.m_channelCount;
    for (frame_t position = 0; position < length;)
    {
      TVirtualFileIterator it;
      it.segment = &segment;
      it.buffer = &buffer;
      it.windowStart = position;
      it.windowEnd = length - 1;
      file.PrepareIterator(it, 0, false, 0);
      if (!it.framePointer)
        break;
      frame_t const frames = it.windowSpan + 1;
      for (frame_t done = 0; done < frames;)
      {
        int const step = int(std::min<frame_t>(frames - done, block));
        if (convert)
          ConvertSamplesToFloat(it.framePointer, done, channels, -1, step, buffers, 0, 0, file.m_formatFlags);
        else
          left[0] = float(static_cast<unsigned char const*>(it.framePointer)[done * 3 * channels]);
        sum += double(left[0]);
        done += step;
      }
      position = it.windowEnd + 1;
    }
    file.Close();
    state.counters["frames"] = double(length);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(BenchFile()).size());
}

void BM_LibsndfileReadfFloat(benchmark::State& state)
{
  QByteArray const name = BenchFile().toUtf8();
  std::vector<float> out(1 << 20);
  double sum = 0;
  for (auto _ : state)
  {
    SF_INFO info{};
    SNDFILE* file = sf_open(name.constData(), SFM_READ, &info);
    if (!file)
    {
      state.SkipWithError("libsndfile cannot open the file");
      return;
    }
    sf_count_t const chunk = sf_count_t(out.size()) / info.channels;
    while (sf_count_t got = sf_readf_float(file, out.data(), chunk))
    {
      sum += double(out[0]);
      if (got < chunk)
        break;
    }
    sf_close(file);
    state.counters["frames"] = double(info.frames);
  }
  benchmark::DoNotOptimize(sum);
  state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(BenchFile()).size());
}
} // namespace

BENCHMARK(BM_OurWaveToFloat)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LibsndfileReadfFloat)->Unit(benchmark::kMillisecond)->Iterations(3);
