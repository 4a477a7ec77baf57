// Cutting and pasting on the channels of an audio file document costs a walk of the segment lists
// and never touches samples: 1000 cut/insert pairs on a document over a 2 GB file against the same
// over a 10 s file.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TVirtualAudioFile.h"
#include "source/documents/TWave.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <map>
#include <memory>

namespace
{
// Supplies a length and a name but no samples: PrepareIterator does nothing, so a document over it
// can be edited but not read. Since the name is the same for all, sources are told apart by
// address.
class TSource : public IPhysicalAudioFile
{
public:
  explicit TSource(frame_t length) : m_length(length) {}
  virtual ~TSource() = default;
  void PrepareIterator(TVirtualFileIterator&, int, bool, frame_t) override {}
  frame_t GetLength() const override { return m_length; }
  TFileName GetFileName() const override { return TFileName(QString("take.wav")); }

private:
  frame_t m_length;
};

class TSegment : public TAbstractAudioFileSegment
{
public:
  TSegment(IPhysicalAudioFile* source, frame_t sourceStart, frame_t length, int channel_)
      : TAbstractAudioFileSegment(source, sourceStart, length), channel(channel_)
  {
  }
  int channel;
};

// Owns the sources its segments point to, so it has to outlive every segment it made.
class TFactory : public IAudioFileSegmentFactory
{
public:
  virtual ~TFactory() = default;
  TAbstractAudioFileSegment* CreateSilence(frame_t length) override
  {
    return new TSegment(nullptr, 0, length, 0);
  }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& s) override
  {
    return new TSegment(s.source, s.sourceStart, s.length, GetChannel(s));
  }
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return a.length == b.length && a.source == b.source && a.sourceStart == b.sourceStart &&
           GetChannel(a) == GetChannel(b);
  }
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return a.source == b.source && GetChannel(a) == GetChannel(b) &&
           (!a.source || a.sourceStart + a.length == b.sourceStart);
  }
  int GetChannel(TAbstractAudioFileSegment const& s) const override
  {
    return static_cast<TSegment const&>(s).channel;
  }
  // Segments of one file must share one TSource, because the comparisons above go by pointer. The
  // length is taken when the file is first seen, so it must be set on the file before that.
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t start, frame_t length,
                                               int channel) override
  {
    std::unique_ptr<TSource>& source = m_sources[file];
    if (!source)
      source = std::make_unique<TSource>(file->GetNumFrames());
    return new TSegment(source.get(), start, length, channel);
  }
  // Only looks up: a file for which no segment was created yet gives null, and no entry is added.
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override
  {
    auto const found = m_sources.find(file);
    return found == m_sources.end() ? nullptr : found->second.get();
  }

private:
  std::map<TAudioFile const*, std::unique_ptr<TSource>> m_sources;
};

void CutAndInsert(benchmark::State& state, frame_t frames)
{
  TFactory factory;
  IAudioFileSegmentFactory* const previous = GetSegmentFactory();
  SetSegmentFactory(&factory);
  auto* file = new TAudioFile();
  // Sets only the format part of the file object. No file on disk is opened, so the 2 GB exist as
  // a length alone.
  static_cast<TSamplePattern&>(*file) = TSamplePattern(EFormatInt16, 2, true, 44100);
  file->SetLength(frames);
  {
    TWave document(file);
    // Places and pieces in thousandths of the file, so that both segment lists take the same shape.
    frame_t const unit = frames / 1000;
    // For 536,870,912 frames the unit is 536,870 and a piece 5,368,700; for 441,000 frames they
    // are 441 and 4,410.
    frame_t const piece = unit * 10;
    for (auto _ : state)
    {
      // Every pass starts from the whole file.
      state.PauseTiming();
      // Without this, the pieces left by one pass would lengthen the lists that the next one
      // walks.
      document.RebuildChannels(false, -1);
      state.ResumeTiming();
      for (int i = 0; i < 1000; ++i)
      {
        // The remainders keep the edits in range: a cut starts at 989 units at most and ends
        // before 999, and the insertion place is at most 979, within the 990 units left after a
        // cut. For i = 1 they are 989 and 849.
        frame_t const from = unit * ((i * 7919) % 990);
        frame_t const to = unit * ((i * 104729) % 980);
        document.Lock();
        for (int c = 0; c < 2; ++c)
        {
          TVirtualWave& channel = document.GetChannels()[c];
          // The end of the cut is inclusive, hence the - 1. The cut happens before the insertion,
          // so the target counts in the already shortened channel.
          channel.InsertFile(channel.CutRange(from, from + piece - 1), to);
        }
        document.Unlock();
      }
      benchmark::DoNotOptimize(document.GetChannels()[0].GetCount());
    }
    state.counters["segments"] = document.GetChannels()[0].GetCount();
  }
  // The document is gone by here, while the factory is still alive and installed.
  ReleaseAudioFileObject(file);
  SetSegmentFactory(previous);
}

// 2 GB of 16-bit stereo frames.
void BM_CutInsert2GB(benchmark::State& state)
{
  // Starting from frame_t keeps the product out of int, which cannot hold 2,147,483,648 in 32
  // bits. Four bytes make a frame, which gives 536,870,912.
  CutAndInsert(state, frame_t(2) * 1024 * 1024 * 1024 / 4);
}

void BM_CutInsert10s(benchmark::State& state)
{
  CutAndInsert(state, 10 * 44100);
}
} // namespace

BENCHMARK(BM_CutInsert2GB)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CutInsert10s)->Unit(benchmark::kMillisecond)->Iterations(20);
