// The process-wide factory of the segments that the documents' channels are made of: stretches of one
// channel of an audio file (each counting a use of it) or silence.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TVirtualAudioFile.h"

namespace
{
// The cast is unchecked, so every segment handed to this factory must really be a
// TAudioFileSegment; the ones it creates itself are.
int ChannelOf(TAbstractAudioFileSegment const& segment)
{
  return static_cast<TAudioFileSegment const&>(segment).channel;
}

class TAudioFileSegmentFactory : public IAudioFileSegmentFactory
{
public:
  virtual ~TAudioFileSegmentFactory() = default;

  TAbstractAudioFileSegment* CreateSilence(frame_t length) override
  {
    // Silence is a segment without a source, with start and channel 0, so two silences of equal
    // length compare as the same.
    return new TAudioFileSegment(nullptr, 0, length, 0);
  }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    return new TAudioFileSegment(static_cast<TAudioFileSegment const&>(segment));
  }
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return IsSameSegment(a, ChannelOf(a), b, ChannelOf(b));
  }
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return IsSegmentContinuedBy(a, ChannelOf(a), b, ChannelOf(b));
  }
  int GetChannel(TAbstractAudioFileSegment const& segment) const override { return ChannelOf(segment); }
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                               int channel) override
  {
    return new TAudioFileSegment(file, sourceStart, length, channel);
  }
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override { return file; }
};

TAudioFileSegmentFactory s_factory;
// Runs while the program's statics are set up. It must stay below s_factory, since statics of one
// file are initialised in order and the factory has to exist before its address is handed out.
bool const s_installed = (SetSegmentFactory(&s_factory), true);
} // namespace

bool IsSameSegment(TAbstractAudioFileSegment const& a, int channelA, TAbstractAudioFileSegment const& b,
                   int channelB)
{
  return a.length == b.length && a.source == b.source && a.sourceStart == b.sourceStart &&
         channelA == channelB;
}

// The second segment must start at the source frame where the first ends: start 1000 with length
// 500 is continued by start 1500. Silence has no position, so there only the channels have to
// match.
bool IsSegmentContinuedBy(TAbstractAudioFileSegment const& a, int channelA,
                          TAbstractAudioFileSegment const& b, int channelB)
{
  return a.source == b.source && channelA == channelB &&
         (!a.source || a.sourceStart + a.length == b.sourceStart);
}
