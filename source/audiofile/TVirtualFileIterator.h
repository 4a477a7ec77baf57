// What a reader of a virtual audio file hands to the audio file it reads: the segment it stands on and
// the read window the file sets up for it (IPhysicalAudioFile::PrepareIterator). The segments count
// their uses of the file, so that the file outlives every reader. One thread per iterator; the
// iterator walks the segments' links, so the list must not change while it reads.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TAudioFile;
class TMultiFileBuffer;
class TFileName;
struct TVirtualFileIterator;

// What a segment's source offers.
class IPhysicalAudioFile
{
public:
  virtual void PrepareIterator(TVirtualFileIterator& iterator, int sampleSize, bool backward,
                               frame_t framesExpected) = 0;
  virtual frame_t GetLength() const = 0;
  virtual TFileName GetFileName() const = 0;

protected:
  ~IPhysicalAudioFile() = default;
};

class TAbstractAudioFileSegment
{
public:
  TAbstractAudioFileSegment(IPhysicalAudioFile* source_, frame_t sourceStart_, frame_t length_)
      : source(source_), sourceStart(sourceStart_), length(length_), end(length_ - 1)
  {
  }
  virtual ~TAbstractAudioFileSegment() = default;

  IPhysicalAudioFile* source = nullptr; // null for silence
  frame_t sourceStart = 0;
  frame_t length = 0;
  frame_t start = 0;
  frame_t end = -1;
  TAbstractAudioFileSegment* next = nullptr;
  TAbstractAudioFileSegment* prev = nullptr;
};

// A stretch of one channel of an audio file; holds a counted use of the file.
class TAudioFileSegment : public TAbstractAudioFileSegment
{
public:
  TAudioFileSegment(TAudioFile* file, frame_t sourceStart, frame_t length, int channel);
  TAudioFileSegment(TAudioFileSegment const& other);
  TAudioFileSegment& operator=(TAudioFileSegment const&) = delete;
  ~TAudioFileSegment() override;

  TAudioFile* GetAudioFile() const { return m_file; }

  int channel = 0;

private:
  TAudioFile* m_file = nullptr;
};

struct TSampleReadOptions
{
  int64_t flags = 0;            // bit 0: size the window to the frames expected
  int64_t windowSize = 0x80000; // bytes
  int64_t extra = 0;
  int cacheMode = 2;               // TFile::ECacheMode of the buffer's reads
  int ownerKey = int(0xC0000000u); // read-ahead key; 0xC0000000: the reading thread

  // Stores the four values; a window size of 0 or less becomes the default of the flags.
  void Set(int flags, int64_t windowSize, int ownerKey, int cacheMode);
};

struct TVirtualFileIterator
{
  // Moves forward from the segment `from` to the one that holds the position and sets the window there,
  // telling the source how many frames follow (0: unknown). False (and invalid) outside the range or
  // past the last segment.
  bool SeekSegment(frame_t position, TAbstractAudioFileSegment const* from, frame_t framesExpected);
  // The mirror: moves backward to the segment that holds the position; with backward the source lays
  // its window out for reading towards the beginning.
  bool SeekSegmentBackward(frame_t position, TAbstractAudioFileSegment const* from, bool backward);
  // The segment as the list knows it (sources of every kind, not only audio files).
  TAbstractAudioFileSegment const* GetCurrentSegment() const
  {
    return reinterpret_cast<TAbstractAudioFileSegment const*>(segment);
  }

  TAudioFileSegment const* segment = nullptr;
  void const* framePointer = nullptr;  // null on silence
  void const* samplePointer = nullptr; // null on silence
  int formatFlags = -1;
  int sourceChannels = 1;
  frame_t windowStart = 0;
  frame_t windowEnd = 0;
  frame_t windowSpan = 0;
  frame_t offset = 0;
  TMultiFileBuffer* buffer = nullptr;
  int sampleSize = 0;
  bool registrationFlag = false;
  frame_t firstFileFrame = 0;
  int bufferSlot = 0;
  frame_t rangeStart = -1;
  frame_t rangeEnd = -1;
  bool valid = false;
  TSampleReadOptions readOptions;
  void* file = nullptr;
  // The reader reads its windows only inside RunMappedRead, so the file may hand it a window on a
  // memory map of the file instead of buffered reads.
  bool guardedReads = false;
  // The current window lies in a memory map: read it inside RunMappedRead.
  bool mappedWindow = false;
};
