// Segments that read real audio files, for tests that read samples through a document: the
// program's own factory behind a replaceable object, so that a test installs and restores it as it
// does any factory.
#pragma once

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TVirtualAudioFile.h"

class TFileSegmentFactory : public IAudioFileSegmentFactory
{
public:
  virtual ~TFileSegmentFactory() = default;
  TAbstractAudioFileSegment* CreateSilence(frame_t length) override { return Real().CreateSilence(length); }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    return Real().CloneSegment(segment);
  }
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return Real().IsSameAs(a, b);
  }
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return Real().IsContinuedBy(a, b);
  }
  int GetChannel(TAbstractAudioFileSegment const& segment) const override
  {
    return Real().GetChannel(segment);
  }
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                               int channel) override
  {
    return Real().CreateFileSegment(file, sourceStart, length, channel);
  }
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override { return Real().SourceOf(file); }

private:
  static IAudioFileSegmentFactory& Real() { return *GetAudioFileSegmentFactory(); }
};
