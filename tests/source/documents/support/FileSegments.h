// Segments that read real audio files, for tests that read samples through a document: the factory
// installed when this object is made (the program's own) behind a replaceable object, so that a test
// installs and restores it as it does any factory.
#pragma once

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TVirtualAudioFile.h"

class TFileSegmentFactory : public IAudioFileSegmentFactory
{
public:
  TFileSegmentFactory() : m_real(*GetSegmentFactory()) {}
  virtual ~TFileSegmentFactory() = default;
  TAbstractAudioFileSegment* CreateSilence(frame_t length) override { return m_real.CreateSilence(length); }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    return m_real.CloneSegment(segment);
  }
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return m_real.IsSameAs(a, b);
  }
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return m_real.IsContinuedBy(a, b);
  }
  int GetChannel(TAbstractAudioFileSegment const& segment) const override
  {
    return m_real.GetChannel(segment);
  }
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                               int channel) override
  {
    return m_real.CreateFileSegment(file, sourceStart, length, channel);
  }
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override { return m_real.SourceOf(file); }

private:
  IAudioFileSegmentFactory& m_real;
};
