/*
 * Delivers blocks of float samples from a document's channels through agents, each a set of
 * per-channel iterators over one file buffer. ReadFloatBlock is the centre: it places one iterator
 * per selected channel, converts window after window, fills what could not be read with zeros and
 * then applies the mid/side transform. ReadSamples reaches it with iterators cached in the
 * document under a reader key, ReadThroughCollector through a sample collector whose source locks
 * the document for each block. A mapped window that fails is read again through buffers.
 * TReadBehindRelease takes the ranges a pass has read and gives their mapped pages back.
 */
#include "source/documents/SampleAccess.h"

#include "core/files/MappedReads.h"
#include "core/runtime/TThread.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

#include <algorithm>
#include <cstring>
#include <limits>

// A positive window size is taken as it is. Otherwise the flags choose the size, and a negative
// value can only lower that choice, in steps of 32768 frames.
void TSampleReadOptions::Set(int flags_, int64_t windowSize_, int ownerKey_, int cacheMode_)
{
  flags = flags_;
  windowSize = windowSize_;
  ownerKey = ownerKey_;
  cacheMode = cacheMode_;
  if (windowSize > 0)
    return;
  // These readers keep the full window even when a negative size asks for less.
  if ((flags & 0x2) || flags == 9)
  {
    windowSize = 65536;
    return;
  }
  int64_t size = 65536;
  // The small window needs bits 0x1 and 0x4 together with 0x10 or 0x20; with 0x80 as the only bit
  // of the last group the size stays 65536.
  if ((flags & 0x1) && (flags & 0x4) && (flags & 0xB0))
    size = (flags & 0x10) || (flags & 0x20) ? 32768 : 65536;
  // From 65536, a request of -10000 rounds up to 32768 and -40000 rounds up to 65536 again; -70000
  // fails the test and changes nothing.
  if (windowSize_ < 0 && size > -windowSize_)
    size = (-windowSize_ + 32767) / 32768 * 32768;
  windowSize = size;
}

namespace
{
// Decided on the thread that constructs the buffer, whichever thread reads through it later.
int KeepTime(TSampleReadOptions const& options)
{
  if (options.flags & 0x2)
    return kReadAheadKeepMs;
  return IsMainThread() ? kMainThreadKeepMs : kOtherThreadKeepMs;
}

int BufferCount(TWave const& document, TSampleReadOptions const& options, int bufferCount)
{
  // A count given by the caller wins. For a stereo document 0 gives 2 buffers, or 6 for a
  // read-ahead reader.
  if (bufferCount != 0)
    return bufferCount;
  return document.m_channelCount * ((options.flags & 0x2) ? 3 : 1);
}
} // namespace

TAudioFileReadBuffer::TAudioFileReadBuffer(TWave const& document, TSampleReadOptions const& options,
                                           int bufferCount, bool)
    : TMultiFileBuffer(EReadMode, document.m_channelCount, BufferCount(document, options, bufferCount),
                       TFile::ECacheMode(options.cacheMode), (unsigned long)(long)options.ownerKey,
                       KeepTime(options))
{
}

TAudioFileReadBuffer::~TAudioFileReadBuffer() = default;

void TReadAgent::StopUsingFile(TWave*, TAudioFile*) {}

TWaveSampleReadAgent::~TWaveSampleReadAgent()
{
  // This test comes before ownsBuffer, which is true by default: the agent that ReadSamples builds
  // on its stack leaves owns at 0, so neither the cached iterators nor the caller's buffer is
  // deleted with it.
  if (!owns)
    return;
  for (TWaveInputCachedIterator* iterator : iterators)
    delete iterator;
  if (ownsBuffer)
    delete buffer;
}

void TWaveSampleReadAgent::StopUsingFile(TWave*, TAudioFile* file)
{
  if (!buffer || !file)
    return;
  // The audio file and its sample map are separate file objects, so the buffer has to be told
  // about both.
  if (file->GetFile())
    buffer->StopUsingFile(*file->GetFile());
  if (TFileObject const* map = file->GetSampleMap())
    buffer->StopUsingFile(*map);
}

TWaveSampleReadAgent* CreateReadAgent(TWave const& document, TChannelSet const& channels,
                                      TSampleReadOptions const& options, TMultiFileBuffer* shared,
                                      int slotBase)
{
  auto* agent = new TWaveSampleReadAgent;
  agent->channels = channels;
  agent->options = options;
  agent->owns = 1;
  // The iterators are packed in channel order, so iterators[n] belongs to the nth selected channel
  // and not to document channel n: with channels 0 and 2 selected, iterators[1] serves channel 2.
  // ReadFloatBlock counts its rows the same way, and its row table has the same limit of 64.
  int const count = std::min(document.GetChannels().size(), 64);
  for (int j = 0; j < count; ++j)
    if (channels.HasChannel(j))
      agent->iterators.push_back(new TWaveInputCachedIterator(options));
  if (shared)
  {
    agent->buffer = shared;
    agent->ownsBuffer = false;
    agent->slotBase = slotBase;
  }
  else
    agent->buffer = new TAudioFileReadBuffer(document, options, 0, true);
  return agent;
}

namespace
{
// The arguments of one ConvertSamplesToFloat call, packed together because RunMappedRead takes a
// function and a single context pointer.
struct TConversion
{
  void const* source;
  int64_t sourceFrame;
  int channels;
  int sourceChannel;
  int frames;
  float* const* buffers;
  int64_t destinationIndex;
  int destinationChannel;
  int32_t format;
};

void Convert(void* context)
{
  auto const& c = *static_cast<TConversion const*>(context);
  ConvertSamplesToFloat(c.source, c.sourceFrame, c.channels, c.sourceChannel, c.frames, c.buffers,
                        c.destinationIndex, c.destinationChannel, c.format);
}

// r frames of the iterator's window from its offset. A window on a memory map is read under the
// guard: when the file shrank under the map, false comes back and the file is read buffered from
// now on (SetUpAgain).
bool ConvertWindow(TWaveInputCachedIterator const& it, int sourceChannel, int frames, float* const* buffers,
                   int64_t column, int destinationChannel)
{
  TConversion conversion{it.framePointer, it.offset, it.sourceChannels,  sourceChannel, frames,
                         buffers,         column,    destinationChannel, it.formatFlags};
  // Only a mapped window can report failure; any other window is converted directly.
  if (!it.mappedWindow)
  {
    Convert(&conversion);
    return true;
  }
  if (RunMappedRead(Convert, &conversion))
    return true;
  if (TAudioFile* file = it.segment ? it.segment->GetAudioFile() : nullptr)
    file->RefuseSampleMap();
  return false;
}

// The iterator's window prepared again at the same position, after its map was refused.
bool SetUpAgain(TWaveInputCachedIterator& it)
{
  auto const* file = static_cast<TVirtualAudioFile const*>(it.file);
  // Taken before the seek, which may change the window fields it is built from: a window start of
  // 1000 and an offset of 24 give frame 1024.
  frame_t const position = it.windowStart + it.offset;
  it.valid = false;
  it.mappedWindow = false;
  return file && SeekIterator(it, *file, position);
}
} // namespace

int64_t ReadIteratorFrames(TWaveInputCachedIterator& it, float* const* rows, int64_t column, int64_t count,
                           bool invert)
{
  // Each turn converts what is left of the current window and then seeks to the frame after it.
  // The total may stay below count; ReadFloatBlock zeroes the difference.
  int64_t total = 0;
  auto const* file = static_cast<TVirtualAudioFile const*>(it.file);
  while (count > 0 && it.valid && file)
  {
    // windowSpan is the offset of the window's last frame, not a frame count: a span of 99 at
    // offset 90 leaves 10 frames.
    int64_t const left = it.windowSpan - it.offset + 1;
    if (left <= 0)
      break;
    // The cap of 1048576 frames keeps the value within int however large count is.
    int const r = int(std::min<int64_t>({count, left, 1 << 20}));
    float* row = rows[it.bufferIndex] + column;
    // A window without sample data or segment is written as zeros and still counts as frames read.
    if (it.framePointer && it.segment)
    {
      // A failed conversion has advanced neither column nor total, so the next turn overwrites the
      // same part of the row.
      if (!ConvertWindow(it, it.segment->channel, r, rows, column, it.bufferIndex))
      {
        // The same frames again through buffered reads.
        if (!SetUpAgain(it))
          break;
        continue;
      }
    }
    else
      std::memset(row, 0, size_t(r) * sizeof(float));
    // Comes after a successful conversion, so frames that had to be read twice are negated once.
    if (invert)
      VectorMul(-1.0f, row, r);
    total += r;
    count -= r;
    column += r;
    // rangeEnd is the last frame of the range, so a next frame equal to it is still read.
    frame_t const next = it.windowStart + it.offset + r;
    if (next > it.rangeEnd || !SeekIterator(it, *file, next))
      break;
  }
  return total;
}

namespace
{
// Both iterators stand on the same window of one interleaved stereo file, the first on its channel 0
// and the second on its channel 1: one pass converts both.
bool ReadTheSameFrames(TWaveInputCachedIterator const& a, TWaveInputCachedIterator const& b)
{
  // Equal data is not enough: the offsets, spans and formats must agree, and b's row must directly
  // follow a's, because one call writes both channels into consecutive rows. A mono file, or a
  // file whose channels are used in swapped order, fails the test and is read one channel at a
  // time.
  return a.valid && b.valid && a.framePointer && a.framePointer == b.framePointer && a.segment && b.segment &&
         a.segment->channel == 0 && b.segment->channel == 1 && a.sourceChannels == 2 &&
         b.sourceChannels == 2 && a.formatFlags == b.formatFlags && a.offset == b.offset &&
         a.windowSpan == b.windowSpan && a.bufferIndex + 1 == b.bufferIndex;
}

// count frames of two channels read side by side while their windows are the same; each goes on by
// itself from where they part.
int64_t ReadPairFrames(TWaveInputCachedIterator& a, TWaveInputCachedIterator& b, float* const* rows,
                       int64_t column, int64_t count, bool invert, int64_t* gotB)
{
  auto const* fileA = static_cast<TVirtualAudioFile const*>(a.file);
  auto const* fileB = static_cast<TVirtualAudioFile const*>(b.file);
  int64_t total = 0;
  bool ended = false;
  while (count > 0 && fileA && fileB && ReadTheSameFrames(a, b))
  {
    int64_t const left = a.windowSpan - a.offset + 1;
    if (left <= 0)
      break;
    int const r = int(std::min<int64_t>({count, left, 1 << 20}));
    // Source channel -1 with destination channel 0 converts both channels at once; shifting the
    // row array by a's index makes them land in a's and b's rows.
    if (!ConvertWindow(a, -1, r, rows + a.bufferIndex, column, 0))
    {
      // Each channel goes on by itself through buffered reads.
      if (!SetUpAgain(a) || !SetUpAgain(b))
        ended = true;
      break;
    }
    if (invert)
    {
      VectorMul(-1.0f, rows[a.bufferIndex] + column, r);
      VectorMul(-1.0f, rows[b.bufferIndex] + column, r);
    }
    total += r;
    count -= r;
    column += r;
    frame_t const next = a.windowStart + a.offset + r;
    if (next > a.rangeEnd || !SeekIterator(a, *fileA, next) || !SeekIterator(b, *fileB, next))
    {
      ended = true;
      break;
    }
  }
  int64_t restB = 0;
  int64_t restA = 0;
  // Reached when the windows differ, or when the map was refused and both iterators could be set
  // up again. Both channels have advanced equally so far, so one column and one count fit both.
  // After the end of the range or a failed seek nothing more is read.
  if (!ended && count > 0)
  {
    restA = ReadIteratorFrames(a, rows, column, count, invert);
    restB = ReadIteratorFrames(b, rows, column, count, invert);
  }
  *gotB = total + restB;
  // The counts can differ once the channels have parted, so b's count goes back through gotB and
  // a's is returned.
  return total + restA;
}
} // namespace

int64_t ReadFloatBlock(TWave const& document, TWaveSampleReadAgent& agent, float* const* rows, int64_t column,
                       frame_t start, int64_t count, bool expectFrames, TSampleReadOptions const& options,
                       int midSideMode, bool invert)
{
  // Done once per block, before any iterator reads, so that all rows of the block are read under
  // one generation.
  if (!(options.flags & 0x8) && agent.buffer)
    agent.buffer->SetGeneration(agent.buffer->GetGeneration() + 1);
  QVector<TVirtualWave> const& channels = document.GetChannels();
  // One iterator per selected channel: a mask beyond the agent's iterators reads nothing more.
  struct TRowRead
  {
    TWaveInputCachedIterator* iterator;
    int64_t frames; // to read; 0 when the row is silence
  };
  TRowRead reads[64];
  size_t row = 0;
  for (int j = 0; j < channels.size() && j < 64 && row < agent.iterators.size(); ++j)
  {
    if (!agent.channels.HasChannel(j))
      continue;
    TWaveInputCachedIterator& it = *agent.iterators[row];
    frame_t const length = channels[j].GetLength();
    // With a length of 1000, a start of 900 and a count of 200, k is 100 and the other 100 frames
    // become zeros. A start of 1200 gives -200, which is raised to 0.
    int64_t k = std::max<int64_t>(0, std::min<int64_t>(count, length - start));
    if (k > 0)
    {
      // The buffer slot follows the document channel and the output row follows the selection:
      // with only channel 1 selected, the iterator reads through slot slotBase + 1 and fills row
      // 0.
      it.buffer = agent.buffer;
      it.bufferSlot = agent.slotBase + j;
      it.sampleSize = 0;
      it.firstFileFrame = 0;
      it.bufferIndex = int(row);
      // The end of the range is inclusive. When the range cannot be set, the row becomes silence
      // and the other rows are still read.
      if (!SetIteratorRange(it, channels[j], start, start + k - 1, expectFrames))
        k = 0;
    }
    reads[row] = {&it, k};
    ++row;
  }
  // Reading starts only when every iterator stands at its first window, because the pair test
  // compares a row with the next one.
  for (size_t i = 0; i < row; ++i)
  {
    int64_t got = 0;
    if (reads[i].frames > 0)
    {
      if (i + 1 < row && reads[i + 1].frames == reads[i].frames &&
          ReadTheSameFrames(*reads[i].iterator, *reads[i + 1].iterator))
      {
        int64_t gotNext = 0;
        got = ReadPairFrames(*reads[i].iterator, *reads[i + 1].iterator, rows, column, reads[i].frames,
                             invert, &gotNext);
        // Whatever could not be read (past the end or refused by the file) reads as silence.
        if (gotNext < count)
          std::memset(rows[i + 1] + column + gotNext, 0, size_t(count - gotNext) * sizeof(float));
        if (got < count)
          std::memset(rows[i] + column + got, 0, size_t(count - got) * sizeof(float));
        // The partner's row is already filled, so the loop must step over it.
        ++i;
        continue;
      }
      got = ReadIteratorFrames(*reads[i].iterator, rows, column, reads[i].frames, invert);
    }
    if (got < count)
      std::memset(rows[i] + column + got, 0, size_t(count - got) * sizeof(float));
  }
  if (midSideMode != 0 && row == 2 && count > 0)
  {
    float* const pair[2] = {rows[0] + column, rows[1] + column};
    int const n = int(count);
    // The requested mode is first resolved for the input direction; the branches below test the
    // resolved code, not midSideMode. A code other than 2 to 5 leaves the rows as read.
    int const code = ActualMidSizeTransform(EMidSideTransform(midSideMode), EDirectionIn);
    if (code == 5 || code == 4)
    {
      if (code == 5)
        LeftRightToSide(pair, n);
      else
        LeftRightToMid(pair, n);
      // The side or mid signal is in the first row only; the copy gives both rows the same signal.
      std::memcpy(pair[1], pair[0], size_t(n) * sizeof(float));
    }
    else if (code == 2 || code == 3)
      StereoMidSideTransformInPlace(pair, n, code);
  }
  return count;
}

// ---- keyed readers ----

TCachedReaders::~TCachedReaders() = default;

std::vector<std::unique_ptr<TWaveInputCachedIterator>>& TCachedReaders::Get(int key, int channelCount,
                                                                            TSampleReadOptions const& options)
{
  // The channel count and options matter only when the key is new; later calls get the array as it
  // was first made. The reference points into m_entries, so adding or releasing a key can
  // invalidate it, while the iterators themselves stay where they are on the heap.
  for (TEntry& entry : m_entries)
    if (entry.key == key)
      return entry.iterators;
  TEntry entry{key, {}};
  for (int i = 0; i < channelCount; ++i)
    entry.iterators.push_back(std::make_unique<TWaveInputCachedIterator>(options));
  m_entries.push_back(std::move(entry));
  return m_entries.back().iterators;
}

std::vector<std::unique_ptr<TWaveInputCachedIterator>> const* TCachedReaders::Find(int key) const
{
  for (TEntry const& entry : m_entries)
    if (entry.key == key)
      return &entry.iterators;
  return nullptr;
}

void TCachedReaders::Release(int key)
{
  // Get adds a key only when it is absent, so there is at most one entry to erase.
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->key == key)
    {
      m_entries.erase(it);
      return;
    }
}

namespace
{
// Holds the document's lock for a scope, so that an early return or an exception releases it too.
// Copying is disabled to keep one Unlock for each Lock.
class TDocumentLock
{
public:
  explicit TDocumentLock(TWave const& document) : m_document(document) { m_document.Lock(); }
  ~TDocumentLock() { m_document.Unlock(); }
  TDocumentLock(TDocumentLock const&) = delete;
  TDocumentLock& operator=(TDocumentLock const&) = delete;

private:
  TWave const& m_document;
};
} // namespace

std::vector<std::unique_ptr<TWaveInputCachedIterator>>& GetCachedIterators(TWave& document, int readerKey,
                                                                           TSampleReadOptions const& options)
{
  TDocumentLock const lock(document);
  return document.GetCachedReaders().Get(readerKey, document.GetChannels().size(), options);
}

void ReleaseCachedReaders(TWave& document, int readerKey)
{
  TDocumentLock const lock(document);
  document.GetCachedReaders().Release(readerKey);
}

int64_t ReadSamples(TWave& document, TMultiFileBuffer* buffer, int readerKey, frame_t start, int64_t count,
                    uint64_t channelMask, float* const* rows, int64_t column,
                    TSampleReadOptions const& options, int midSideMode, bool invert)
{
  TDocumentLock const lock(document);
  // GetCachedIterators takes the document lock that is already held here, so that lock has to be
  // recursive.
  auto& cached = GetCachedIterators(document, readerKey, options);
  // An agent that owns nothing: the key's iterator of every selected channel, the caller's buffer.
  TWaveSampleReadAgent agent;
  agent.channels = TChannelSet(-1, channelMask, 0, 0);
  agent.options = options;
  agent.buffer = buffer;
  // The cached array is indexed by document channel, whereas the agent needs a packed list of the
  // selected ones.
  for (size_t j = 0; j < cached.size() && j < 64; ++j)
    if (agent.channels.HasChannel(int(j)))
      agent.iterators.push_back(cached[j].get());
  return ReadFloatBlock(document, agent, rows, column, start, count, false, options, midSideMode, invert);
}

// ---- reading through a collector ----

namespace
{
// The document's read agent as the collector holds it.
class TCollectorAgent : public TSampleReadAgent
{
public:
  TCollectorAgent(int channels, TWaveSampleReadAgent* agent) : TSampleReadAgent(channels), m_agent(agent) {}
  void StopUsingFile(TSampleReadSource*, void* file, TSampleCollector*) override
  {
    // The collector passes files as untyped pointers; the cast requires that they are TAudioFile
    // objects. The agent ignores the document argument, so null is enough.
    m_agent->StopUsingFile(nullptr, static_cast<TAudioFile*>(file));
  }
  TWaveSampleReadAgent& GetAgent() { return *m_agent; }

private:
  std::unique_ptr<TWaveSampleReadAgent> m_agent;
};

// The document as the collector reads it: each block under the document mutex.
class TWaveCollectorSource : public TSampleReadSource
{
public:
  explicit TWaveCollectorSource(TWave& document) : m_document(document) {}
  std::recursive_mutex& GetReadMutex() override { return m_mutex; }
  uint64_t GetChannelMask() const override
  {
    int const count = std::min(m_document.GetChannels().size(), 64);
    // Shifting a 64-bit value by 64 is undefined, so a full mask is written out. Two channels give
    // binary 11.
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
  }
  TSampleReadAgent* CreateReadAgent(uint64_t channelMask, int channelCount,
                                    TSampleReadOptions const& options) override
  {
    TChannelSet const channels(channelCount, channelMask, 0, 0);
    // The global qualifier is needed because the member function of the same name hides the free
    // one.
    return new TCollectorAgent(channelCount, ::CreateReadAgent(m_document, channels, options));
  }
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool expectFrames, TSampleReadOptions const& options, bool, int midSideMode,
                       bool invert) override
  {
    if (!agent)
      return 0;
    TDocumentLock const lock(m_document);
    // The downcast relies on the collector handing back only agents made by CreateReadAgent of
    // this source.
    return int(ReadFloatBlock(m_document, static_cast<TCollectorAgent*>(agent)->GetAgent(), buffers, offset,
                              position, frames, expectFrames, options, midSideMode, invert));
  }

private:
  TWave& m_document;
  std::recursive_mutex m_mutex;
};
} // namespace

int64_t ReadThroughCollector(TWave& document, float* const* rows, frame_t start, int64_t count,
                             uint64_t channelMask, TSampleReadOptions const& options, int midSideMode)
{
  if (count <= 0)
    return 0;
  // The collector takes an int count, so a larger request is refused before the cast below could
  // cut it.
  if (count > std::numeric_limits<int>::max())
    return -1;
  try
  {
    // Declared before the collector, which holds a pointer to it and is therefore destroyed first.
    TWaveCollectorSource source(document);
    // 32-bit float samples.
    TSampleCollector collector(false, &source, 0x40111, channelMask, options);
    collector.SetRange(start, start + count, false, false, 0);
    return collector.ReadSamples(const_cast<float**>(rows), 0, int(count), nullptr, false, false, midSideMode,
                                 false, nullptr);
  }
  catch (...)
  {
    return -1;
  }
}

namespace
{
// Frames held back before their pages are released: a few hundred kilobytes of a stereo file.
constexpr int64_t kReleaseStepFrames = 65536;
// A fault maps the whole cached folio around the page it reads, pages already given back included:
// each release covers this much on both sides again.
constexpr int64_t kReleaseOverlapFrames = 8 * kReleaseStepFrames;
} // namespace

void TReadBehindRelease::Read(frame_t start, int64_t count)
{
  if (count <= 0)
    return;
  // Adjoining reads grow one range in either direction: after 4096 to 8192, a read at 8192 moves
  // the end and a read of 4096 frames at 0 moves the start. Any other read releases the old range
  // and begins a new one.
  if (m_to > m_from && start == m_to)
    m_to += count;
  else if (m_to > m_from && start + count == m_from)
    m_from = start;
  else
  {
    Release();
    m_from = start;
    m_to = start + count;
  }
  if (m_to - m_from >= kReleaseStepFrames)
    Release();
}

void TReadBehindRelease::Release()
{
  if (m_to <= m_from)
    return;
  // For frames 1000000 to 1065536 the overlap of 524288 gives 475712 to 1589824, the end being
  // exclusive.
  frame_t const from = std::max<frame_t>(0, m_from - kReleaseOverlapFrames);
  frame_t const to = m_to + kReleaseOverlapFrames;
  m_from = m_to = 0;
  QVector<TVirtualWave> const& channels = m_document.GetChannels();
  TAudioFile const* lastFile = nullptr;
  frame_t lastFirst = -1;
  for (int c = 0; c < channels.size() && c < 64; ++c)
  {
    if (!((m_mask >> c) & 1))
      continue;
    for (TAbstractAudioFileSegment const* segment = channels[c].GetHead(); segment; segment = segment->next)
    {
      frame_t const a = std::max(from, segment->start);
      frame_t const b = std::min(to, segment->start + segment->length);
      // Ending the walk here relies on the segments being linked in order of their start.
      if (segment->start >= to)
        break;
      if (b <= a || !segment->source)
        continue;
      auto const* const part = dynamic_cast<TAudioFileSegment const*>(segment);
      TAudioFile* const file = part ? part->GetAudioFile() : nullptr;
      // Converts a document frame to a file frame: a segment at 1000 with source start 5000 has
      // file frame 5200 at document frame 1200.
      frame_t const first = segment->sourceStart + (a - segment->start);
      // The channels of one interleaved file share their pages.
      if (!file || (file == lastFile && first == lastFirst))
        continue;
      file->ReleaseMappedFrames(first, b - a);
      lastFile = file;
      lastFirst = first;
    }
  }
}
