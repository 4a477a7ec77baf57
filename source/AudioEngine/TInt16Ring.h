// A ring of interleaved 16-bit frames in one guarded, 32-byte aligned block: "DOG[" sits just before
// the samples and "]DOG" just after the last one, so an overrun shows. Not thread-safe: its owner
// guards it. Allocate, Resize and Release allocate or free; Write never does.
#pragma once

#include <cstdint>

class TInt16Ring
{
public:
  TInt16Ring() = default;
  ~TInt16Ring();
  TInt16Ring(TInt16Ring const&) = delete;
  TInt16Ring& operator=(TInt16Ring const&) = delete;

  // A block of that many samples, zeroed; the block is kept when its count is already that.
  // False when the memory could not be had (the ring is then empty).
  bool Allocate(int32_t samples);
  // Keeps the samples that fit: shrinking only moves the end guard, growing zero-fills the added
  // samples.
  bool Resize(int32_t samples);
  // Zeroes and frees the block; channels, capacity and fill become 0.
  void Release();

  // Sizes the block for capacity frames of the channels and empties the ring.
  bool Setup(int32_t channels, int32_t capacityFrames);
  // Copies as many of the frames as there is room for, without overwriting unread ones; the frames
  // copied.
  int32_t Write(int16_t const* frames, int32_t count);
  // The first readable run (up to the wrap or the write position): its start and length in frames.
  int16_t const* ReadableRun(int32_t* frames) const;
  // Drops frames from the read side (after a run was read in place).
  void Consume(int32_t frames);

  int16_t* GetData() const { return m_data; }
  int32_t GetSampleCount() const { return m_sampleCount; }
  int32_t GetChannels() const { return m_channels; }
  int32_t GetCapacity() const { return m_capacity; }
  int32_t GetFill() const { return m_fill; }
  int32_t GetReadIndex() const;

private:
  void WriteGuards();

  int16_t* m_data = nullptr;
  void* m_allocation = nullptr;
  int32_t m_sampleCount = 0;
  int32_t m_channels = 0;
  int32_t m_capacity = 0;
  int32_t m_fill = 0;
  int32_t m_writeIndex = 0;
};
