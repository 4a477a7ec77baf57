// Reading the samples of an audio file document: the read buffer over the document's channels, the
// iterators that walk one channel each and the read agents that deliver blocks of float rows (one row
// per selected channel, in channel order). Callers hold the document mutex around a block; a buffer,
// an agent and an iterator belong to one reader at a time.
#pragma once

#include "core/files/TMultiFileBuffer.h"
#include "core/runtime/TObject.h"
#include "source/audiofile/TVirtualFileIterator.h"
#include "source/documents/base/FrameTypes.h"
#include "source/documents/base/TChannelSet.h"

#include <memory>
#include <vector>

class TAudioFile;
class TWave;

// Keep time of read-ahead blocks: read-ahead readers, readers made on the main thread, others.
constexpr int kReadAheadKeepMs = 2000;
constexpr int kMainThreadKeepMs = 2000;
constexpr int kOtherThreadKeepMs = 2000;

// One slot per channel of the document. bufferCount 0: the channel count (three times that for
// read-ahead readers, flags bit 1).
class TAudioFileReadBuffer : public TMultiFileBuffer, public TListElement
{
public:
  TAudioFileReadBuffer(TWave const& document, TSampleReadOptions const& options, int bufferCount,
                       bool readImmediately);
  ~TAudioFileReadBuffer() override;
};

// An iterator that fills row bufferIndex of the caller's float rows.
struct TWaveInputCachedIterator : TVirtualFileIterator
{
  explicit TWaveInputCachedIterator(TSampleReadOptions const& options)
  {
    readOptions = options;
    guardedReads = true;
  }
  int bufferIndex = 0;
};

class TReadAgent
{
public:
  virtual ~TReadAgent() = default;
  virtual void StopUsingFile(TWave* document, TAudioFile* file);

  TChannelSet channels;
  TSampleReadOptions options;
};

// The read agent of an audio file document: one iterator per selected channel.
class TWaveSampleReadAgent : public TReadAgent
{
public:
  TWaveSampleReadAgent() = default;
  TWaveSampleReadAgent(TWaveSampleReadAgent const&) = delete;
  TWaveSampleReadAgent& operator=(TWaveSampleReadAgent const&) = delete;
  ~TWaveSampleReadAgent() override;
  void StopUsingFile(TWave* document, TAudioFile* file) override;

  std::vector<TWaveInputCachedIterator*> iterators;
  TMultiFileBuffer* buffer = nullptr;
  int owns = 0;
  // A buffer shared by several agents is not the agent's to delete; the agent's document channel j
  // reads through slot slotBase + j of it.
  bool ownsBuffer = true;
  int slotBase = 0;
};

// The reusable iterators of keyed readers: one array per reader key, one iterator per channel of the
// document, with the options of the key's first request. The document owns it; callers hold the
// document mutex.
class TCachedReaders
{
public:
  TCachedReaders() = default;
  TCachedReaders(TCachedReaders const&) = delete;
  TCachedReaders& operator=(TCachedReaders const&) = delete;
  ~TCachedReaders();

  // The key's array, made when the key is new.
  std::vector<std::unique_ptr<TWaveInputCachedIterator>>& Get(int key, int channelCount,
                                                              TSampleReadOptions const& options);
  // Null for a key without an array.
  std::vector<std::unique_ptr<TWaveInputCachedIterator>> const* Find(int key) const;
  // Frees the key's array; a key without one does nothing.
  void Release(int key);

private:
  struct TEntry
  {
    int key;
    std::vector<std::unique_ptr<TWaveInputCachedIterator>> iterators;
  };
  std::vector<TEntry> m_entries;
};

// A new agent for the channels (cut to the document's channels); the caller owns it. With a shared
// buffer the agent reads through its slots from slotBase on (one per document channel) and leaves
// the buffer to its owner.
TWaveSampleReadAgent* CreateReadAgent(TWave const& document, TChannelSet const& channels,
                                      TSampleReadOptions const& options, TMultiFileBuffer* shared = nullptr,
                                      int slotBase = 0);
// Reads count frames from start of every selected channel into the rows from column; frames past a
// channel's end are zeros. A mid/side mode (1 to 5) is applied when two rows were read. Returns count.
int64_t ReadFloatBlock(TWave const& document, TWaveSampleReadAgent& agent, float* const* rows, int64_t column,
                       frame_t start, int64_t count, bool expectFrames, TSampleReadOptions const& options,
                       int midSideMode, bool invert);
// A pass through the document hands the map pages of what it has read back to the system behind it,
// a few hundred kilobytes at a time and in whichever direction it walks, so that a whole-file edit
// keeps little of the file resident. The caller holds the document mutex around Read.
class TReadBehindRelease
{
public:
  TReadBehindRelease(TWave const& document, uint64_t channelMask) : m_document(document), m_mask(channelMask)
  {
  }
  // The frames just read.
  void Read(frame_t start, int64_t count);

private:
  void Release();
  TWave const& m_document;
  uint64_t m_mask;
  frame_t m_from = 0;
  frame_t m_to = 0;
};
// count frames from the iterator's position into row bufferIndex from column; the frames read.
int64_t ReadIteratorFrames(TWaveInputCachedIterator& iterator, float* const* rows, int64_t column,
                           int64_t count, bool invert);

// Keyed reading for callers that hold only the media interface: the key's cached iterators read
// through the caller's buffer (one slot per channel of the document). Takes the document mutex;
// returns count.
int64_t ReadSamples(TWave& document, TMultiFileBuffer* buffer, int readerKey, frame_t start, int64_t count,
                    uint64_t channelMask, float* const* rows, int64_t column,
                    TSampleReadOptions const& options, int midSideMode, bool invert);
// The key's iterators (made with the options when the key is new). Takes the document mutex.
std::vector<std::unique_ptr<TWaveInputCachedIterator>>& GetCachedIterators(TWave& document, int readerKey,
                                                                           TSampleReadOptions const& options);
// Frees the key's iterators. Takes the document mutex.
void ReleaseCachedReaders(TWave& document, int readerKey);
// count frames from start of the masked channels into the rows from column 0 through a sample
// collector of its own (32-bit float); the frames read, -1 when the reading failed.
int64_t ReadThroughCollector(TWave& document, float* const* rows, frame_t start, int64_t count,
                             uint64_t channelMask, TSampleReadOptions const& options, int midSideMode);
