// TSampleCollector reads a document's samples as a play list of frame ranges with loop entries and
// stop points, walked block by block into float channel buffers; past the list it fills silence.
// The document is reached through TSampleReadSource, the least a reader needs of it.
// TSampleCollector::ReadSamples holds the document's mutex around the whole read and the list's
// recursive mutex inside each TSampleRangeList::Take (document first, then list).
#pragma once

#include "source/audiofile/TVirtualFileIterator.h"
#include "source/documents/base/TPlayRegion.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class TSampleCollector;

// A document's read agent; deleted through its virtual destructor.
class TSampleReadAgent
{
public:
  explicit TSampleReadAgent(int channels) : m_channels(channels) {}
  virtual ~TSampleReadAgent() = default;
  // Tells the agent to stop using a file object; nothing by default.
  virtual void StopUsingFile(class TSampleReadSource* document, void* file, TSampleCollector* collector);
  int GetChannelCount() const { return m_channels; }

private:
  int m_channels;
};

// What the range planner reads of a document: its selection (inclusive, empty when start > end) and
// its markers (position and type, sorted by position, only the types the sequence accepts), exclusion
// regions and loop regions (start and inclusive end).
struct TPlanningView
{
  int64_t selectionStart = 0;
  int64_t selectionEnd = -1;
  std::vector<std::pair<int64_t, int>> markers;
  std::vector<std::pair<int64_t, int64_t>> exclusions;
  std::vector<std::pair<int64_t, int64_t>> loops;
};

// What the collector needs of a document.
class TSampleReadSource
{
public:
  virtual ~TSampleReadSource() = default;
  virtual std::recursive_mutex& GetReadMutex() = 0;
  virtual uint64_t GetChannelMask() const = 0;
  // The frames playback covers; -1 when the source cannot tell (a play list to the end stays open).
  virtual int64_t GetPlayableLength() { return -1; }
  // Nothing selected and no markers by default. Called with the read mutex held.
  virtual void GetPlanningView(TPlanningView&) {}
  // Null by default.
  virtual TSampleReadAgent* CreateReadAgent(uint64_t channelMask, int channelCount,
                                            TSampleReadOptions const& options);
  // Frames read into buffers[c] + offset; 0 by default. May throw.
  virtual int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position,
                               int frames, bool a, TSampleReadOptions const& options, bool b, int mode,
                               bool d);
};

// One slot of the play list.
struct TRangeSlot
{
  // Play range: first frame; loop entry: where the loop was set.
  int64_t start;
  // Play range: end (exclusive); loop entry: where to jump.
  int64_t end;
  // 0 play range, -1 play range after which the walk stops, > 0 loop entry (jumps).
  int32_t count;
  int32_t done;
};

// Where the delivered stream jumps in the document: {document position, total delivered before it}.
struct TReadPositionHistory
{
  explicit TReadPositionHistory(int entries) : capacity(entries) {}

  struct TEntry
  {
    int64_t position;
    int64_t total;
  };
  std::vector<TEntry> entries;
  int filled = 0;
  int capacity;
  int writeIndex = 0;
  bool changed = false;
  std::mutex mutex;
};

class TSampleRangeList
{
public:
  static constexpr int64_t kOpenEnd = 0x7FFFFFFFFFFFFFFF;

  // The callers that build the list hold the mutex themselves.
  std::recursive_mutex& GetMutex() { return m_mutex; }

  void Append(int64_t start, int64_t end);
  int64_t Seek(int64_t position, bool preferEarlier, bool resetLoops);
  // Locked; up to n frames of the current range.
  int Take(int n, int64_t* position, TReadPositionHistory* history);
  void ResetCounters();
  // Locked; -1 past the list.
  int64_t CurrentRangeEnd();
  void EndAt(int64_t position);
  void Crop(int64_t from, int64_t to);
  bool InsertLoop(int64_t target, int64_t at, int count);
  void OpenEnd();
  void Clear();

  std::vector<TRangeSlot> const& GetSlots() const { return m_slots; }
  int64_t GetCurrentPosition() const
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_position;
  }

private:
  static bool IsRange(TRangeSlot const& s) { return s.count <= 0; }
  // Splits the play range holding position strictly inside it; the index of the second part or -1.
  int SplitAt(int64_t position);

  mutable std::recursive_mutex m_mutex;
  std::vector<TRangeSlot> m_slots;
  int m_current = 0;
  int64_t m_position = 0;
  int64_t m_total = 0;
};

class TSampleCollector
{
public:
  // The channel set is the mask ANDed with the document's; the document makes the read agent.
  TSampleCollector(bool flag, TSampleReadSource* document, int sampleFormat, uint64_t channelMask,
                   TSampleReadOptions const& options);
  virtual ~TSampleCollector();
  TSampleCollector(TSampleCollector const&) = delete;
  TSampleCollector& operator=(TSampleCollector const&) = delete;

  // Frames read into buffers[c] + offset (the rest of n zero-filled, not counted); -1 when the
  // document's read throws.
  virtual int ReadSamples(float** buffers, int offset, int n, TReadPositionHistory* history, bool a, bool b,
                          int mode, bool d, int64_t* firstPosition);
  virtual void StopUsingFile(void* file);

  // Without a flag: one range [start, end), returns end - start. With a flag the playback-range
  // builder fills the list; the length of the walk, -1 when it exceeds maxLength.
  int64_t SetRange(int64_t start, int64_t end, bool loopA, bool loopB, int64_t maxLength);
  // The range planner: fills the list for the request from the document's length, selection and
  // markers (start mode, end mode, skip kind, pre- and post-roll, the loop of end modes 5-9) and
  // seeks it. position is the reference position (cursor or requested position); alternativeStart
  // applies when useAlternativeStart is set and it is >= 0; currentPosition is the caller's position
  // (-1 none); positionChoice (playback) sets the list to 0 the planned start, 1 currentPosition, 2
  // the list's previous position, 3 alternativeStart. In playback the end is marked as the stop;
  // otherwise the list holds exactly the planned span. The position the list is set to (0 for an
  // empty list). Never reads outside [0, playable length).
  static int64_t BuildRanges(TSampleCollector* collector, TPlayRangeRequest const& request, int64_t position,
                             int64_t alternativeStart, int64_t currentPosition, bool useAlternativeStart,
                             int positionChoice, bool resetLoops, bool playback);

  TSampleRangeList& GetRangeList() { return m_ranges; }
  uint64_t GetChannelMask() const { return m_channelMask; }
  int GetChannelCount() const { return m_channelCount; }
  int silenceFrames = 0;
  int defaultReadMode = 0;

private:
  TSampleReadSource* m_document;
  std::unique_ptr<TSampleReadAgent> m_agent;
  TSampleRangeList m_ranges;
  int m_sampleFormat;
  uint64_t m_channelMask;
  int m_channelCount;
  bool m_flag;
  TSampleReadOptions m_options;
};
