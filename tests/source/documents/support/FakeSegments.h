// Segments over fake sources for tests of virtual audio files: a source is only a length, a name and
// a count of the read windows asked of it.
#pragma once

#include "core/files/TFileName.h"
#include "source/documents/TVirtualAudioFile.h"

#include "source/audiofile/TAudioFile.h"

#include <QString>

#include <map>
#include <memory>

class TFakeSource : public IPhysicalAudioFile
{
public:
  TFakeSource(frame_t length, QString const& name) : m_length(length), m_name(name) {}
  virtual ~TFakeSource() = default;

  void PrepareIterator(TVirtualFileIterator& it, int, bool, frame_t) override
  {
    ++prepareCount;
    if (failing)
      return; // as a file whose read failed: no window
    // A window of at most 16 frames from the position on.
    frame_t const position = it.windowStart + it.offset;
    it.windowStart = position;
    it.windowEnd = std::min(it.windowEnd, position + 15);
    it.windowSpan = it.windowEnd - it.windowStart;
    it.offset = 0;
    it.framePointer = this;
    it.samplePointer = this;
    it.formatFlags = 16;
  }
  frame_t GetLength() const override { return m_length; }
  TFileName GetFileName() const override { return TFileName(m_name); }

  int prepareCount = 0;
  bool failing = false;

private:
  frame_t m_length;
  QString m_name;
};

class TFakeSegment : public TAbstractAudioFileSegment
{
public:
  TFakeSegment(IPhysicalAudioFile* source, frame_t sourceStart, frame_t length, int channel_)
      : TAbstractAudioFileSegment(source, sourceStart, length), channel(channel_)
  {
  }
  int channel = 0;
};

class TFakeSegmentFactory : public IAudioFileSegmentFactory
{
public:
  virtual ~TFakeSegmentFactory() = default;

  TAbstractAudioFileSegment* CreateSilence(frame_t length) override
  {
    return new TFakeSegment(nullptr, 0, length, 0);
  }
  TAbstractAudioFileSegment* CloneSegment(TAbstractAudioFileSegment const& segment) override
  {
    auto const& s = static_cast<TFakeSegment const&>(segment);
    auto* clone = new TFakeSegment(s.source, s.sourceStart, s.length, s.channel);
    clone->start = s.start;
    clone->end = s.end;
    return clone;
  }
  // The program's own joining rules, over the fake segments' channels.
  bool IsSameAs(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return IsSameSegment(a, GetChannel(a), b, GetChannel(b));
  }
  bool IsContinuedBy(TAbstractAudioFileSegment const& a, TAbstractAudioFileSegment const& b) const override
  {
    return IsSegmentContinuedBy(a, GetChannel(a), b, GetChannel(b));
  }
  int GetChannel(TAbstractAudioFileSegment const& segment) const override
  {
    return static_cast<TFakeSegment const&>(segment).channel;
  }
  // Audio files read through a fake source of their length, made on first use.
  TAbstractAudioFileSegment* CreateFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length,
                                               int channel) override
  {
    return new TFakeSegment(SourceFor(file), sourceStart, length, channel);
  }
  IPhysicalAudioFile const* SourceOf(TAudioFile const* file) const override
  {
    auto const found = m_sources.find(file);
    return found == m_sources.end() ? nullptr : found->second.get();
  }
  TFakeSource* SourceFor(TAudioFile const* file)
  {
    std::unique_ptr<TFakeSource>& source = m_sources[file];
    if (!source)
      source =
          std::make_unique<TFakeSource>(file->GetNumFrames(), QString("file%1.wav").arg(m_sources.size()));
    return source.get();
  }

private:
  std::map<TAudioFile const*, std::unique_ptr<TFakeSource>> m_sources;
};
