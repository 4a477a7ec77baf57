// Segments that read real audio files, for tests that read samples through a document.
#pragma once

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TVirtualAudioFile.h"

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
