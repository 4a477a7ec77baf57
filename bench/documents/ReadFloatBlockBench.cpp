// Reading a document's audio as float blocks through a read agent, against converting the same file's
// bytes with ConvertSamplesToFloat straight from a memory map: what the agent, its iterators and the
// multi-file buffer add. The file is a 2 GB 24-bit stereo Wave written once into the temporary folder.
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// 2,000,000,000 bytes do not divide by 6: they hold 333,333,333 whole frames with 2 bytes over. A
// walk over kFrames takes 5087 blocks, and only 17,237 frames are left for the last one. The size
// must stay below 4 GiB because the Wave header stores it in 32 bits.
constexpr int64_t kBytes = 2000000000;
constexpr int kFrameBytes = 6;
constexpr int64_t kFrames = kBytes / kFrameBytes;
constexpr int kBlock = 65536;
constexpr int kHeader = 44;

// Every segment created here is a TAudioFileSegment, and the casts to that type are valid only for
// such segments.
class TFileSegmentFactory : public IAudioFileSegmentFactory
{
public:
  virtual ~TFileSegmentFactory() = default;
  TAbstractAudioFileSegment* CreateSilence(frame_t length) override
  {
    return new TAudioFileSegment(nullptr, 0, length, 0);
  }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    return new TAudioFileSegment(static_cast<TAudioFileSegment const&>(segment));
  }
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return a.length == b.length && a.source == b.source && a.sourceStart == b.sourceStart &&
           GetChannel(a) == GetChannel(b);
  }
  // True when b carries on where a stops: 50 frames from 100 are continued by a segment at 150 of
  // the same source and channel. Silence has no source, so its start is ignored.
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return a.source == b.source && GetChannel(a) == GetChannel(b) &&
           (!a.source || a.sourceStart + a.length == b.sourceStart);
  }
  int GetChannel(TAbstractAudioFileSegment const& segment) const override
  {
    return static_cast<TAudioFileSegment const&>(segment).channel;
  }
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                               int channel) override
  {
    return new TAudioFileSegment(file, sourceStart, length, channel);
  }
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override { return file; }
};

QString const& BenchFile()
{
  static QString const path = QDir::temp().filePath("varnelo_readfloatblock_bench.wav");
  static bool const made = []
  {
    // An existing file is kept on its size alone, so after a change to the header or the pattern
    // that leaves the size equal, the old file has to be deleted by hand.
    if (QFile(path).size() == kHeader + kBytes)
      return true;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
      return false;
    QByteArray header = "RIFF";
    Riff::AppendU32(header, uint32_t(kBytes + kHeader - 8));
    header.append("WAVEfmt ");
    Riff::AppendU32(header, 16);
    Riff::AppendU16(header, 1);
    Riff::AppendU16(header, 2);
    Riff::AppendU32(header, 44100);
    Riff::AppendU32(header, 44100 * kFrameBytes);
    Riff::AppendU16(header, kFrameBytes);
    Riff::AppendU16(header, 24);
    header.append("data");
    Riff::AppendU32(header, uint32_t(kBytes));
    out.write(header);
    QByteArray block(1 << 22, '\0');
    for (int i = 0; i < block.size(); ++i)
      block[i] = char((i * 131) ^ (i >> 7));
    // The block of 4,194,304 bytes is no multiple of 6, so each repeat starts at another place
    // within a frame. The 477th write is cut to the 3,511,296 bytes that remain.
    for (int64_t left = kBytes; left > 0; left -= block.size())
      out.write(block.constData(), std::min<int64_t>(left, block.size()));
    return true;
  }();
  (void)made;
  return path;
}

// range(0): the window size in bytes (0: the readers' default, 64 KiB); range(1): the read flags (5
// plain, 7 with read-ahead).
void AgentReadFloatBlock(benchmark::State& state)
{
  TFileSegmentFactory factory;
  IAudioFileSegmentFactory* const previous = GetSegmentFactory();
  // The global pointer refers to a local object, so the previous factory must be back in place
  // before this function returns.
  SetSegmentFactory(&factory);
  QString const path = BenchFile();
  auto* file = new TAudioFile();
  file->Open(TFileName(path), false);
  file->OpenDiskFile(TFileName(path), 0);
  {
    // This scope ends the agent first and then the wave, so that the user count below is read
    // after both are gone.
    TWave wave(file, TFileName(path), true, TWaveMementoRef());
    TSampleReadOptions options;
    options.Set(int(state.range(1)), state.range(0), int(0xC0000000u), 2);
    std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(wave, TChannelSet(2, 3, 0, 0), options));
    std::vector<float> left(kBlock);
    std::vector<float> right(kBlock);
    float* rows[2] = {left.data(), right.data()};
    for (auto _ : state)
    {
      // One agent serves all blocks in rising order, so what it keeps between calls is part of the
      // measurement.
      for (frame_t start = 0; start < kFrames; start += kBlock)
        ReadFloatBlock(wave, *agent, rows, 0, start, kBlock, false, options, 0, false);
      benchmark::DoNotOptimize(left.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
  }
  if (file->GetUserCount() == 0)
    file->DeleteSelf();
  SetSegmentFactory(previous);
}

void MappedConvertSamplesToFloat(benchmark::State& state)
{
  QFile in(BenchFile());
  in.open(QIODevice::ReadOnly);
  // The map starts at the header, hence the kHeader added below, and it is valid only while the
  // QFile lives.
  uchar const* map = in.map(0, kHeader + kBytes);
  std::vector<float> left(kBlock);
  std::vector<float> right(kBlock);
  float* rows[2] = {left.data(), right.data()};
  for (auto _ : state)
  {
    for (frame_t start = 0; start < kFrames; start += kBlock)
    {
      // Clips the last block to the frames that exist: at start 333,316,096 n is 17,237. A full
      // block would read beyond the map.
      int const n = int(std::min<frame_t>(kBlock, kFrames - start));
      ConvertSamplesToFloat(map + kHeader, start, 2, -1, n, rows, 0, -1, EFormatInt24);
    }
    benchmark::DoNotOptimize(left.data());
  }
  // Counts bytes of the file, not of the floats, as the agent's benchmark does, so the two rates
  // compare directly.
  state.SetBytesProcessed(int64_t(state.iterations()) * kBytes);
}
} // namespace

BENCHMARK(MappedConvertSamplesToFloat)->Unit(benchmark::kMillisecond)->Iterations(3);
// 0x80000 is a window of 512 KiB. Each window size runs with both flag values, so either effect
// can be read alone.
BENCHMARK(AgentReadFloatBlock)
    ->Args({0, 5})
    ->Args({0x80000, 5})
    ->Args({0, 7})
    ->Args({0x80000, 7})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
