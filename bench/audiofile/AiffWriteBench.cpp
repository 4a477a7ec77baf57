// Copying a 10 minute 48 kHz stereo 16-bit AIFF file into a new one: ours (the source's header read,
// a header written for 0 frames, the samples read and appended in 1 MiB blocks, the header finished
// in place) against `sndfile-convert -pcm16` doing the same with the same files, in one run. The
// source is made once (VARNELO_BENCH_DIR, default /tmp) and both sides read it from the page cache.
#include "core/files/TFile.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/TAudioFile.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace
{
// Measures how fast ten minutes of 16-bit stereo can be copied from one AIFF file to another,
// in-process and by an external converter. SourceFile builds the shared input on first use, and
// both benchmarks ask for it before their timed loops, so making it is never counted. Each then
// writes its own target in the same folder and reports the same number of sample bytes, which
// makes the two throughputs comparable.
constexpr int64_t kFrames = int64_t(48000) * 600;

TSamplePattern Pattern()
{
  TSamplePattern pattern;
  // Two channels of 16 bits make 4 bytes per frame; the size check, the fill loop and the
  // throughput figures all multiply kFrames by that 4.
  pattern.m_formatFlags = EFormatInt16BE;
  pattern.m_bitsPerSample = 16;
  pattern.m_channelCount = 2;
  pattern.m_channelMask = 3;
  pattern.m_sampleRate = 48000;
  return pattern;
}

QString Folder()
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  return dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
}

QString const& SourceFile()
{
  static QString const path = []
  {
    QString const name = Folder() + QStringLiteral("/varnelo-aiff-bench-source.aif");
    // A missing file has size 0 and a cut-off one falls short of the 115,200,000 sample bytes, so
    // either is built again.
    if (QFileInfo(name).size() < kFrames * 4)
    {
      TMetaDataChunkList none;
      int32_t length = int32_t(kFrames);
      WriteAiffHeaderFile(TFileName(name), Pattern(), none, length, nullptr);
      TFile file(TFileName(name), TFile::kReadWrite);
      // Samples are appended after whatever the header writer left; the header already got the
      // full frame count, so it needs no finishing here.
      file.Seek(0, TFile::ESeekEnd, ECanThrow);
      std::vector<char> block(4 << 20);
      uint32_t state = 12345;
      for (int64_t done = 0; done < kFrames * 4; done += int64_t(block.size()))
      {
        for (char& b : block)
        {
          state = state * 1664525u + 1013904223u;
          // The top byte is taken because the low bits of such a generator repeat after short
          // periods.
          b = char(state >> 24);
        }
        // The last write is trimmed: 27 blocks of 4 MiB leave 1,953,792 bytes for the 28th.
        file.Write(block.data(), unsigned(std::min<int64_t>(int64_t(block.size()), kFrames * 4 - done)));
      }
      file.Close();
    }
    return name;
  }();
  return path;
}

void BM_OurAiffCopy(benchmark::State& state)
{
  TFileName const source(SourceFile());
  TFileName const target(Folder() + QStringLiteral("/varnelo-aiff-bench-ours.aif"));
  std::vector<char> block(1 << 20);
  for (auto _ : state)
  {
    TAudioFile input;
    ReadAiffFile(input, source);
    TMetaDataChunkList none;
    int32_t length = 0;
    WriteAiffHeaderFile(target, input, none, length, nullptr);
    TAudioFile output;
    // The new header is read back to learn where the target's samples begin; FinishAiffHeader
    // later needs this object too.
    ReadAiffFile(output, target);
    TFile in(source, TFile::kReadOnly);
    TFile out(target, TFile::kReadWrite);
    in.Seek(input.GetDataOffset(), TFile::ESeekBegin, ECanThrow);
    out.Seek(output.GetDataOffset(), TFile::ESeekBegin, ECanThrow);
    int64_t const bytes = input.GetLength() * input.GetBytesPerFrame();
    for (int64_t done = 0; done < bytes;)
    {
      int const step = int(std::min<int64_t>(bytes - done, int64_t(block.size())));
      in.ReadSecure(block.data(), step, ECanThrow);
      out.Write(block.data(), unsigned(step));
      done += step;
    }
    if (!FinishAiffHeader(output, out, uint32_t(bytes), nullptr))
      state.SkipWithError("the header could not be finished");
    out.Close();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * 4);
}

void BM_SndfileConvertPcm16(benchmark::State& state)
{
  QString const source = SourceFile();
  QString const target = Folder() + QStringLiteral("/varnelo-aiff-bench-sndfile.aif");
  for (auto _ : state)
  {
    QFile::remove(target);
    QProcess process;
    process.start(QStringLiteral("sndfile-convert"), {QStringLiteral("-pcm16"), source, target});
    // False also when the program could not be started, or still runs after ten minutes.
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
    {
      state.SkipWithError("sndfile-convert failed");
      return;
    }
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * kFrames * 4);
}
} // namespace

// Wall-clock time is needed because the converter works in a child process, whose CPU time is not
// counted as this one's.
BENCHMARK(BM_OurAiffCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SndfileConvertPcm16)->Unit(benchmark::kMillisecond)->UseRealTime();
