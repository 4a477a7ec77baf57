// What a render job's cross-fade element needs from the job: whether the start and the end of the
// rendered range are cross-faded, and the unprocessed samples its reader kept (the first frames of
// the range and a ring of the most recent ones). The job's parameter block implements it and sets it
// in its TRefOpcodes record, so the engine's element never sees the render layer.
#pragma once

class IRenderCrossfadeSource
{
public:
  virtual bool WantsStartCrossfade() const = 0;
  virtual bool WantsEndCrossfade() const = 0;
  // The reader's cross-fade length in frames; 0 when it keeps no unprocessed samples.
  virtual int ReaderCrossfadeFrames() const = 0;
  virtual int ReaderChannels() const = 0;
  // The first frames of the range, one pointer per reader channel.
  virtual float const* const* HeadChannels() const = 0;
  virtual int HeadFrames() const = 0;
  // The most recent frames: RingFrames valid frames per channel, written next at RingWritePosition.
  virtual float const* const* RingChannels() const = 0;
  virtual int RingFrames() const = 0;
  virtual int RingWritePosition() const = 0;
  // The element that received the source is done with it; the source decides what that frees.
  virtual void Release() = 0;

protected:
  ~IRenderCrossfadeSource() = default;
};
