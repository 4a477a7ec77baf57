/*
 * Computes the largest and smallest sample value of each pixel column for up to two channels, and
 * keeps them for the next paint. FillWaveColumns returns cached columns when the range is covered,
 * otherwise copies what the previous fill shares with the new range and computes the rest. Zoomed
 * in or at up to 8 frames per pixel it reads samples through TFrameReader; further out
 * ScanPeakColumn uses stored peak data. While peaks are being built, columns show a preview and
 * the status is 1. No lock guards the shared spares and the preview buffer, so fills must not
 * overlap.
 */
#include "source/waveeditor/WaveformColumns.h"

#include "core/files/TAutoSetting.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/PaintingServices.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/TZoomFactor.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr float kHalfMax = 65504.0f;
constexpr int kPeakKind = 1;
// Files shorter than this get no peak data, and shorter stretches of a column are read from
// samples.
constexpr int64_t kPeakMinimum = 256;

// ---- process-wide objects ----

TWaveColumnCache* s_screenSpare = nullptr;
TWaveColumnCache* s_otherSpare = nullptr;

// The preview of running builds: one buffer, refilled once per fill from the build it shows.
struct TPreviewBuffer
{
  ~TPreviewBuffer() { std::free(data); }
  void Free()
  {
    std::free(data);
    data = nullptr;
    bytes = 0;
    failedBytes = 0;
  }
  uint8_t* data = nullptr;
  int bytes = 0;
  int failedBytes = 0; // the size whose allocation failed: not tried again
};
TPreviewBuffer s_preview;

TAutoSetting s_wavePhoto("WavePhoto", &CreateWaveColumnSpares, &ReleaseWaveColumnSpares);

// ---- column values ----

inline void StartColumn(TWaveColumn& c)
{
  // The inverted pair makes the first merged value replace both ends. If nothing is merged, the
  // maximum stays below the minimum, which ScanPeakColumn takes as an empty column.
  c.maximum = -kHalfMax;
  c.minimum = kHalfMax;
}

inline void Merge(TWaveColumn& c, float16 value)
{
  float const v = value;
  if (v > float(c.maximum))
    c.maximum = value;
  if (v < float(c.minimum))
    c.minimum = value;
}

inline void MergeHalves(TWaveColumn& c, uint16_t largest, uint16_t smallest)
{
  // The entries are bit patterns of half floats. They are compared as floats because the patterns
  // of negative values do not sort in numeric order.
  float16 hi;
  hi.value = largest;
  float16 lo;
  lo.value = smallest;
  if (float(hi) > float(c.maximum))
    c.maximum = hi;
  if (float(lo) < float(c.minimum))
    c.minimum = lo;
}

inline void Empty(TWaveColumn& c)
{
  c.maximum = 0.0f;
  c.minimum = 0.0f;
}

// Reads the frames of the document's first two channels in order, a window at a time.
class TFrameReader
{
public:
  TFrameReader(TWave& document, int64_t rangeFrames)
      : m_document(document), m_channels(std::min(document.GetChannels().size(), 2))
  {
    // Short ranges read small windows, long ones large.
    m_options.Set(0, rangeFrames < 1250 ? 0x4000 : 0x80000, int(0xC0000000u), 2);
    uint64_t const mask = m_channels >= 2 ? 3 : 1;
    m_agent.reset(CreateReadAgent(document, TChannelSet(-1, mask, 0, 0), m_options));
    for (auto& row : m_rows)
      row.resize(kWindow);
  }

  // The frames of the channel from frame on that the current window holds (loading the window that
  // starts there when needed), at most count; null for a channel the document does not have.
  float const* Span(int channel, int64_t frame, int64_t count, int64_t* available)
  {
    // Callers read forwards, so a window starts at the frame asked for. A step back before m_start
    // loads a new window.
    if (frame < m_start || frame >= m_start + m_count)
      Load(frame);
    *available = std::min(count, m_start + m_count - frame);
    return channel < m_channels ? m_rows[channel].data() + (frame - m_start) : nullptr;
  }

  float At(int channel, int64_t frame)
  {
    if (channel >= m_channels)
      return 0.0f;
    if (frame < m_start || frame >= m_start + m_count)
      Load(frame);
    return frame < m_start + m_count ? m_rows[channel][size_t(frame - m_start)] : 0.0f;
  }

private:
  static constexpr int64_t kWindow = 32768;

  void Load(int64_t frame)
  {
    m_start = frame;
    float* rows[2] = {m_rows[0].data(), m_rows[1].data()};
    m_document.Lock();
    int64_t const got =
        ReadFloatBlock(m_document, *m_agent, rows, 0, frame, kWindow, false, m_options, 0, false);
    m_document.Unlock();
    m_count = got;
    // Frames that could not be read become silence and still count as held, so SampleExtremes
    // moves on past the end instead of stopping. If 1000 frames are left, the other 31768 of the
    // window are zeros.
    for (int c = 0; c < m_channels; ++c)
      std::fill(m_rows[c].begin() + got, m_rows[c].end(), 0.0f);
    m_count = kWindow;
  }

  TWave& m_document;
  int const m_channels;
  TSampleReadOptions m_options;
  std::unique_ptr<TWaveSampleReadAgent> m_agent;
  std::vector<float> m_rows[2];
  int64_t m_start = 0;
  int64_t m_count = 0;
};

// One lane of a fill.
struct TColumnScanState
{
  int channel = 0;
  // The segment found last, where the next search goes on.
  TAbstractAudioFileSegment const* segment = nullptr;
  // The nominal first frame of the current column. readPosition is the first frame not yet merged,
  // and it can lie before or after this one because columns end at block boundaries.
  int64_t columnStart = 0;
  int64_t readPosition = 0;
  // Counts the columns passed, scanned or not, since it is also the index into the preview
  // entries.
  int columnsDone = 0;
  // 0 while all is well, 1 when a peak file is being built, 2 when its peaks failed. Once set, it
  // holds for the rest of the fill.
  int status = 0;
  // Set when readPosition is out of date and must be taken from the column again.
  bool fresh = true;
  TAudioFile* buildingFile = nullptr;
  // The preview entries as the buffer holds them.
  int previewEntries = 0;
  int previewStride = 0;
};

struct TFillContext
{
  TWaveColumnCache& cache;
  TWave& document;
  int64_t length;
  int64_t rangeFrames;
  int wantedColumns;
  std::unique_ptr<TFrameReader> reader;
  bool previewLoaded = false;
  TAudioFile const* previewFile = nullptr;
  int previewEntries = 0;
  int previewStride = 0;

  TFrameReader& Reader()
  {
    // Made on first use, so a fill served by peak data and reused columns creates no read agent.
    if (!reader)
      reader = std::make_unique<TFrameReader>(document, rangeFrames);
    return *reader;
  }
};

TAbstractAudioFileSegment const* SegmentAt(TColumnScanState& s, TWave const& document, int64_t frame)
{
  TAbstractAudioFileSegment const* seg = s.segment;
  // Only a step back restarts at the head, so a fill from left to right walks the list once. A
  // segment's end is its last frame, not the one after it. Null comes back after the last segment
  // or for a channel the document does not have.
  if (!seg || frame < seg->start)
  {
    QVector<TVirtualWave> const& channels = document.GetChannels();
    seg = s.channel < channels.size() ? channels[s.channel].GetHead() : nullptr;
  }
  while (seg && frame > seg->end)
    seg = seg->next;
  s.segment = seg;
  return seg;
}

// The largest and the smallest sample of frames [frame, frame + count) of the channel. The half
// conversion rounds monotonically, so converting only these two gives the extremes of the halves.
void SampleExtremes(TFrameReader& reader, int channel, int64_t frame, int64_t count, float* largest,
                    float* smallest)
{
  float hi = -3.4e38f;
  float lo = 3.4e38f;
  while (count > 0)
  {
    int64_t n = 0;
    float const* samples = reader.Span(channel, frame, count, &n);
    if (n <= 0)
      break;
    // A channel the document does not have counts as silence.
    if (!samples)
    {
      hi = std::max(hi, 0.0f);
      lo = std::min(lo, 0.0f);
    }
    else
    {
      // Independent accumulators keep the comparisons from waiting on each other.
      float h[4] = {hi, hi, hi, hi};
      float l[4] = {lo, lo, lo, lo};
      int64_t i = 0;
      for (; i + 4 <= n; i += 4)
        for (int k = 0; k < 4; ++k)
        {
          float const v = samples[i + k];
          h[k] = v > h[k] ? v : h[k];
          l[k] = v < l[k] ? v : l[k];
        }
      for (; i < n; ++i)
      {
        hi = std::max(hi, samples[i]);
        lo = std::min(lo, samples[i]);
      }
      hi = std::max({hi, h[0], h[1], h[2], h[3]});
      lo = std::min({lo, l[0], l[1], l[2], l[3]});
    }
    frame += n;
    count -= n;
  }
  *largest = hi;
  *smallest = lo;
}

void MergeSamples(TFrameReader& reader, int channel, TWaveColumn& column, int64_t frame, int64_t count)
{
  // With nothing to read, the extremes would keep their start values, which are no samples.
  if (count <= 0)
    return;
  float hi = 0;
  float lo = 0;
  SampleExtremes(reader, channel, frame, count, &hi, &lo);
  // Columns hold samples times 2048, the scale in which they are merged with the peak entries: a
  // sample of 0.5 becomes 1024.
  Merge(column, float16(hi * 2048.0f));
  Merge(column, float16(lo * 2048.0f));
}

void ScanSamples(TFillContext& f, TColumnScanState& s, TWaveColumn& column, int64_t frames)
{
  MergeSamples(f.Reader(), s.channel, column, s.readPosition, frames);
  s.readPosition += frames;
}

void LoadPreview(TFillContext& f, TAudioFile const* file)
{
  if (f.previewLoaded && f.previewFile == file)
    return;
  // Set before the copy is tried, so a copy that yields nothing is not repeated for each column of
  // the same file.
  f.previewLoaded = true;
  f.previewFile = file;
  f.previewEntries = 0;
  f.previewStride = 0;
  if (!s_preview.data)
    return;
  uint32_t framesPerEntry = 0;
  int channels = 0;
  // The copy is bounded by the buffer's own size, whatever the screen is now.
  int const n = CopyRunningBuildPeaks(file, s_preview.data, s_preview.bytes, f.wantedColumns, &framesPerEntry,
                                      &channels);
  if (n > 0 && channels > 0)
  {
    f.previewEntries = n;
    // Each entry holds a largest and a smallest value per channel, so a stereo entry is 4 halves,
    // or 8 bytes.
    f.previewStride = 2 * channels;
    size_t const used = size_t(n) * size_t(f.previewStride) * sizeof(uint16_t);
    if (used < size_t(s_preview.bytes))
      std::memset(s_preview.data + used, 0, size_t(s_preview.bytes) - used);
  }
}

void PreviewColumn(TFillContext& f, TColumnScanState& s, TWaveColumn& column)
{
  LoadPreview(f, s.buildingFile);
  int const k = s.columnsDone;
  // The preview has one entry per column, counted from the first column of the fill; columns
  // beyond its end are drawn flat.
  if (k < 0 || k >= f.previewEntries || f.previewFile != s.buildingFile)
  {
    Empty(column);
    return;
  }
  auto const* entries = reinterpret_cast<uint16_t const*>(s_preview.data);
  size_t const at = size_t(k) * size_t(f.previewStride);
  float16 hi;
  hi.value = entries[at];
  float16 lo;
  lo.value = entries[at + 1];
  column.maximum = hi;
  column.minimum = lo;
}

// The frames [s.readPosition, s.readPosition + frames) of the column; at depth 0 the column may end
// at an earlier block boundary, the rest belonging to the next column.
void ScanPeakRange(TFillContext& f, TColumnScanState& s, TWaveColumn& column, int64_t frames, int depth);

bool PeakFileOf(TFillContext& f, TColumnScanState& s, TAudioFileSegment const* seg, TPeakData** data)
{
  *data = nullptr;
  TAudioFile* const file = seg->GetAudioFile();
  // True with null data means that the caller reads samples instead. False means that the lane's
  // status was set and its scan must stop.
  if (!file || file->GetLength() < kPeakMinimum)
    return true;
  TPeakData& record = file->GetPeakData(kPeakKind);
  if (!record.IsAvailable())
  {
    int const result = EnsurePeakData(f.cache, file, &f.document);
    if (result == 1)
    {
      s.status = 1;
      s.buildingFile = file;
      return false;
    }
    if (result == 2)
    {
      s.status = 2;
      return false;
    }
  }
  // The build may have just finished, so availability is asked again. The channel test keeps the
  // later index inside an entry.
  if (record.IsAvailable() && !record.levels.isEmpty() && seg->channel < record.channels)
    *data = &record;
  return true;
}

void ScanPeakRange(TFillContext& f, TColumnScanState& s, TWaveColumn& column, int64_t frames, int depth)
{
  int64_t const nominalEnd = s.readPosition + frames;
  // At depth 0 the end is counted from the nominal start, not from readPosition, so a column that
  // began early does not shift the ones after it.
  int64_t const columnEnd = depth == 0 ? s.columnStart + frames : nominalEnd;
  if (frames < kPeakMinimum && depth > 0)
  {
    ScanSamples(f, s, column, std::max<int64_t>(0, std::min(columnEnd, f.length) - s.readPosition));
    return;
  }
  while (s.readPosition < columnEnd && s.readPosition < f.length && s.status == 0)
  {
    int64_t const pos = s.readPosition;
    TAbstractAudioFileSegment const* seg = SegmentAt(s, f.document, pos);
    if (!seg)
      return;
    int64_t const segEnd = seg->end + 1;
    // One pass handles a single segment, cut at the column's end.
    int64_t const limit = std::min(columnEnd, segEnd);
    auto const* fileSegment = dynamic_cast<TAudioFileSegment const*>(seg);
    if (!seg->source || !fileSegment)
    {
      // A gap reads as silence.
      Merge(column, float16(0.0f));
      s.readPosition = limit;
      continue;
    }
    TPeakData* data = nullptr;
    if (!PeakFileOf(f, s, fileSegment, &data))
    {
      if (s.status == 2)
        Empty(column);
      return;
    }
    if (!data || limit - pos < kPeakMinimum)
    {
      // Below a block, or without peak data: from samples, and the column is done when the segment
      // reaches on.
      ScanSamples(f, s, column, limit - pos);
      continue;
    }
    // The coarsest level whose block does not exceed the frames asked for (at least the first).
    int64_t const want = depth == 0 ? frames : limit - pos;
    // With levels of 256 and 4096 frames, for instance, a request for 5000 frames uses 4096 and
    // one for 1000 uses 256. Fewer entries are then merged for the same result.
    TPeakLevel const* level = &data->levels[0];
    for (TPeakLevel const& l : data->levels)
      if (l.framesPerEntry > 0 && int64_t(l.framesPerEntry) <= want &&
          l.framesPerEntry > level->framesPerEntry)
        level = &l;
    int64_t const d = level->framesPerEntry;
    int64_t const fileLength = fileSegment->GetAudioFile()->GetLength();
    // The position in the audio file. Blocks are counted from the file's start, not from the
    // segment's.
    int64_t const q = seg->sourceStart + (pos - seg->start);
    if (d <= 0)
    {
      ScanSamples(f, s, column, limit - pos);
      continue;
    }
    // With d = 256 and q = 700, the remainder is 188 and the next boundary is 68 frames on; these
    // 68 are read at the next depth, from samples. The head is always shorter than d, so a block
    // of this size never fits it.
    if (q % d != 0)
    {
      // Up to the next block boundary through finer levels and samples.
      int64_t const head = std::min(d - q % d, limit - pos);
      ScanPeakRange(f, s, column, head, depth + 1);
      continue;
    }
    int64_t e = q / d;
    int64_t const sourceLimit = seg->sourceStart + (limit - seg->start);
    int const channels = data->channels;
    int const ch = fileSegment->channel;
    bool took = false;
    while (e < level->count)
    {
      // The last block of a file may be short, so it ends at the file's length.
      int64_t const blockEnd = std::min((e + 1) * d, fileLength);
      // A block reaching past the limit would bring in frames that do not belong to this range.
      if (blockEnd > sourceLimit)
        break;
      uint16_t const* entry = level->entries + size_t(e) * size_t(2 * channels) + size_t(2 * ch);
      MergeHalves(column, entry[0], entry[1]);
      // Back from a file position to a document frame.
      s.readPosition = seg->start + (blockEnd - seg->sourceStart);
      took = true;
      ++e;
    }
    if (s.readPosition >= limit)
      continue;
    // With 1000 frames per column and blocks of 256, the first column stops at 768, the second
    // runs from 768 to 1792 and the third from 1792 to 2816. Each block is used once, and no
    // samples are read at the borders between columns.
    if (depth == 0 && segEnd > columnEnd)
      return; // the frames left belong to the next column
    int64_t const rest = limit - s.readPosition;
    // The level's entries ended before the segment did. Going deeper with the same rest would
    // choose the same level again without end, so the samples are read here.
    if (!took && rest >= d && depth > 0)
    {
      ScanSamples(f, s, column, rest);
      continue;
    }
    ScanPeakRange(f, s, column, rest, depth + 1);
  }
}

void ScanPeakColumn(TFillContext& f, TColumnScanState& s, TWaveColumn& column, int64_t frames)
{
  if (s.status != 0)
  {
    // The preview is used only while the build's state is not idle; after that there is nothing
    // running to copy from, and the column is flat.
    if (s.status == 1 && s.buildingFile &&
        s.buildingFile->GetPeakData(kPeakKind).state.load(std::memory_order_acquire) != EPeakIdle)
      PreviewColumn(f, s, column);
    else
      Empty(column);
    return;
  }
  StartColumn(column);
  ScanPeakRange(f, s, column, frames, 0);
  // The scan may have merged part of the column before it met the file being built; the preview
  // replaces that part.
  if (s.status == 1)
  {
    PreviewColumn(f, s, column);
    return;
  }
  if (s.status == 2)
  {
    Empty(column);
    return;
  }
  if (float(column.maximum) < float(column.minimum))
    Empty(column);
}

// The first column of a fill starts at the block boundary at or before its frame, inside its segment.
void AlignToBlock(TFillContext& f, TColumnScanState& s, int64_t frames)
{
  TAbstractAudioFileSegment const* seg = SegmentAt(s, f.document, s.readPosition);
  auto const* fileSegment = dynamic_cast<TAudioFileSegment const*>(seg);
  if (!fileSegment || !fileSegment->GetAudioFile())
    return;
  TPeakData& record = fileSegment->GetAudioFile()->GetPeakData(kPeakKind);
  if (!record.IsAvailable() || record.levels.isEmpty())
    return;
  // The same choice of level as in ScanPeakRange; with another block size the position would not
  // be aligned for the scan that follows.
  int64_t d = record.levels[0].framesPerEntry;
  for (TPeakLevel const& l : record.levels)
    if (l.framesPerEntry > 0 && int64_t(l.framesPerEntry) <= frames && int64_t(l.framesPerEntry) > d)
      d = l.framesPerEntry;
  if (d <= 0)
    return;
  int64_t const q = seg->sourceStart + (s.readPosition - seg->start);
  // With d = 256 and q = 700 the position goes back 188 frames, but never before the segment's
  // start, where other audio begins. The first column then needs no samples for its head.
  int64_t const back = std::min(q % d, s.readPosition - seg->start);
  s.readPosition -= back;
}

void FreeArrays(TWaveColumnCache& c)
{
  std::free(c.m_columnsA);
  std::free(c.m_columnsB);
  c.m_columnsA = nullptr;
  c.m_columnsB = nullptr;
  c.m_capacity = 0;
}

int32_t ColumnsNeeded(TZoomFactor const& z, int64_t first, int64_t last)
{
  // At 4 pixels per frame, frames 0 to 9 give 39 + 4 = 43; at 4 frames per pixel they give 2 + 1 =
  // 3. The upper limit leaves room for the 2 columns the caller adds without overflowing.
  int64_t const n = z.FramesToPixelsEnd(last - first) + (z.m_pixelsPerFrame >= 2 ? z.m_pixelsPerFrame : 1);
  return int32_t(std::min<int64_t>(std::max<int64_t>(n, 1), INT32_MAX - 4));
}
} // namespace

TWaveColumnCache::TWaveColumnCache(int32_t capacity, bool limitToLength) : m_limitToLength(limitToLength)
{
  if (capacity == -1)
  {
    // Remembered because FillWaveColumns picks the spare by it: screen-sized caches exchange
    // arrays with one spare, the others with the second.
    m_screenSized = true;
    capacity = GetOverallScreenWidth() + 32;
  }
  // Without a user interface nothing is allocated, and the capacity counts what is.
  m_wantedCapacity = std::max<int32_t>(capacity, 0);
  if (capacity > 0 && HasGui())
  {
    Resize(capacity);
    FastZeroEx(m_columnsA, int(size_t(capacity) * sizeof(TWaveColumn)));
    FastZeroEx(m_columnsB, int(size_t(capacity) * sizeof(TWaveColumn)));
  }
}

TWaveColumnCache::~TWaveColumnCache()
{
  FreeArrays(*this);
}

void TWaveColumnCache::Resize(int32_t n, int32_t* out)
{
  n = std::max<int32_t>(n, 0);
  if (n == 0)
    FreeArrays(*this);
  else
  {
    m_columnsA = static_cast<TWaveColumn*>(realloc_ex(m_columnsA, (unsigned long)n * sizeof(TWaveColumn)));
    m_columnsB = static_cast<TWaveColumn*>(realloc_ex(m_columnsB, (unsigned long)n * sizeof(TWaveColumn)));
    m_capacity = n;
  }
  if (out)
    *out = n;
}

void TWaveColumnCache::Reset()
{
  // A first frame after the end stands for an empty range. The arrays stay allocated for the next
  // fill.
  m_firstFrame = 1;
  m_endFrame = 0;
  m_count = -1;
}

void TWaveColumnCache::SwapArrays(TWaveColumnCache& other)
{
  // Only the arrays and their capacity change hands. Range, zoom and mode stay, so the caller has
  // to copy them to where the columns went.
  std::swap(m_columnsA, other.m_columnsA);
  std::swap(m_columnsB, other.m_columnsB);
  std::swap(m_capacity, other.m_capacity);
}

void CreateWaveColumnSpares()
{
  // A spare that exists is kept, so a second call does no harm.
  if (!s_screenSpare)
    s_screenSpare = new TWaveColumnCache(-1, false);
  if (!s_otherSpare)
    s_otherSpare = new TWaveColumnCache(0, false);
}

void ReleaseWaveColumnSpares()
{
  delete s_screenSpare;
  delete s_otherSpare;
  // Null lets a later fill go on without a spare and lets CreateWaveColumnSpares make new ones.
  s_screenSpare = nullptr;
  s_otherSpare = nullptr;
  s_preview.Free();
}

int EnsurePeakData(TWaveColumnCache const&, TAudioFile* file, TWave* document)
{
  TPeakData& record = file->GetPeakData(kPeakKind);
  // 0 means that no build has to be waited for: the peaks are there, or the file is too short to
  // have any. 1 means that a build is running, 2 that it failed.
  if (record.IsAvailable() || file->GetLength() < kPeakMinimum)
    return 0;
  int const result = file->LoadOrBuildPeaks(nullptr, kPeakKind, 1, nullptr, document, false, false, nullptr);
  if (result == 1)
    return 0;
  if (result < 0)
  {
    // Peaks are switched off for a file whose peaks could not be made.
    file->SetPeaksEnabled(false);
    return 2;
  }
  if (!s_preview.data)
  {
    // 8 bytes per screen column hold a stereo pair of extremes: 15360 bytes for 1920 pixels. A
    // size that could not be allocated is not tried again until the screen's width changes.
    int const bytes = 8 * GetOverallScreenWidth();
    if (bytes != s_preview.failedBytes)
    {
      s_preview.data = static_cast<uint8_t*>(std::malloc(size_t(bytes)));
      if (s_preview.data)
      {
        s_preview.bytes = bytes;
        std::memset(s_preview.data, 0, size_t(bytes));
      }
      else
        s_preview.failedBytes = bytes;
    }
  }
  return 1;
}

int FillWaveColumns(TWaveColumnCache& c, TWave* document, int mode, TZoomFactor const& z, int64_t first,
                    int64_t last, TWaveColumn** a, TWaveColumn** b, int32_t* capacity)
{
  if (capacity)
    *capacity = c.m_capacity;
  c.m_computedColumns = 0;
  int64_t const F = z.m_framesPerPixel;
  int32_t const P = z.m_pixelsPerFrame;
  bool const zoomedIn = P >= 2;
  if (F > 0)
    first -= ((first % F) + F) % F;
  if (mode != c.m_mode)
  {
    c.m_mode = mode;
    c.Reset();
  }
  TWaveColumnCache* spare = nullptr;
  if (!(z.m_factor == c.m_factor))
    c.Reset();
  else if (!c.IsEmpty() && first >= c.m_firstFrame && last <= c.m_endFrame && c.m_status != 1 && c.m_columnsA)
  {
    // The range is covered, so pointers into the arrays are enough. A status of 1 is excluded
    // above so that a running build is looked at again on each call.
    int64_t const at = z.FramesToPixels(first - c.m_firstFrame);
    *a = c.m_columnsA + at;
    *b = c.m_columnsB + at;
    return c.m_status;
  }
  else if (!c.IsEmpty() && c.m_columnsA)
  {
    // Previews are never reused.
    spare = c.m_status == 1 ? nullptr : (c.m_screenSized ? s_screenSpare : s_otherSpare);
    if (spare)
    {
      spare->m_firstFrame = c.m_firstFrame;
      spare->m_endFrame = c.m_endFrame;
      spare->m_count = c.m_count;
      spare->m_factor = c.m_factor;
      spare->m_mode = c.m_mode;
      // The spare's arrays become this cache's, so they must be at least as large as the ones
      // given away.
      if (spare->m_capacity < c.m_capacity)
        spare->Resize(c.m_capacity);
      // The old columns move to the spare without being copied, and the arrays received in
      // exchange are overwritten below.
      c.SwapArrays(*spare);
    }
  }

  try
  {
    c.m_firstFrame = first;
    c.m_endFrame = last;
    int32_t const n = ColumnsNeeded(z, first, last);
    // A cache made without a user interface gets the columns it asked for when it is first filled,
    // so that scrolling keeps the previous columns.
    if (c.m_capacity < n + 2)
      c.Resize(std::max(n + 2, c.m_wantedCapacity));
    if (spare)
    {
      // Scrolling from frames 0 to 999 on to 200 to 1199 keeps 0 to 1199 if that fits, so
      // scrolling back finds its columns ready.
      int64_t const wideFirst = std::min(spare->m_firstFrame, first);
      int64_t const wideLast = std::max(last, spare->m_endFrame);
      // Too wide to keep both: the range stays as asked, and the columns it shares with the spare
      // are still copied, so that a pane wider than the capacity's headroom recomputes only what
      // came into view.
      if (ColumnsNeeded(z, wideFirst, wideLast) + 2 <= c.m_capacity)
      {
        c.m_firstFrame = wideFirst;
        c.m_endFrame = wideLast;
      }
    }
    c.m_count = int32_t(z.FramesToPixels(c.m_endFrame - c.m_firstFrame));
    int64_t const at = z.FramesToPixels(first - c.m_firstFrame);
    *a = c.m_columnsA + at;
    *b = c.m_columnsB + at;
    // The index of the last column. At 4 pixels per frame, frames 0 to 9 give 36 + 3 = 39, as the
    // last frame covers 4 columns.
    int32_t const m = zoomedIn ? c.m_count + P - 1 : c.m_count;
    if (m < c.m_capacity - 2)
    {
      c.m_columnsA[m + 1] = c.m_columnsA[m + 2] = TWaveColumn();
      c.m_columnsB[m + 1] = c.m_columnsB[m + 2] = TWaveColumn();
    }

    TFillContext f{c,     *document, document ? document->GetLength() : 0, c.m_endFrame - c.m_firstFrame + 1,
                   m + 1, nullptr};
    c.m_status = 0;
    TColumnScanState lanes[2];
    lanes[1].channel = 1;
    int64_t spareIndex = -1;
    int64_t p = c.m_firstFrame;
    for (int32_t i = 0; i <= m; ++i)
    {
      TWaveColumn& ca = c.m_columnsA[i];
      TWaveColumn& cb = c.m_columnsB[i];
      bool const frameStart = !zoomedIn || (i % P) == 0;
      bool scanned = false;
      if (p >= f.length)
      {
        Empty(ca);
        Empty(cb);
      }
      else if (spare && p >= spare->m_firstFrame && p <= spare->m_endFrame &&
               (spareIndex >= 0 || (spareIndex = z.FramesToPixels(p - spare->m_firstFrame)) >= 0) &&
               spareIndex < spare->m_capacity)
      {
        // The index is worked out at the first shared column and then advances with the loop,
        // because both fills have the same zoom and column borders.
        ca = spare->m_columnsA[spareIndex];
        if (mode != 0)
          cb = spare->m_columnsB[spareIndex];
        ++spareIndex;
      }
      else
      {
        scanned = true;
        ++c.m_computedColumns;
        if (zoomedIn)
        {
          // A frame's sample is read once, at its first column, and its other columns copy the
          // left neighbour. Column 0 always starts a frame, so i - 1 is valid.
          if (frameStart)
          {
            ca.maximum = f.Reader().At(0, p) * 2048.0f;
            if (mode != 0)
              cb.maximum = f.Reader().At(1, p) * 2048.0f;
          }
          else
          {
            ca.maximum = c.m_columnsA[i - 1].maximum;
            cb.maximum = c.m_columnsB[i - 1].maximum;
          }
          ca.minimum = 0.0f;
          cb.minimum = 0.0f;
        }
        else if (F <= 8)
        {
          StartColumn(ca);
          StartColumn(cb);
          int64_t const n = std::min<int64_t>(F, f.length - p);
          MergeSamples(f.Reader(), 0, ca, p, n);
          if (mode != 0)
            MergeSamples(f.Reader(), 1, cb, p, n);
        }
        else
        {
          for (int l = 0; l <= (mode != 0 ? 1 : 0); ++l)
          {
            TColumnScanState& lane = lanes[l];
            lane.columnStart = p;
            // After columns the lane did not scan, it starts again as a first column does.
            if (lane.fresh)
            {
              lane.readPosition = p;
              // Columns of 9 to 255 frames are too short for a block and are read from samples, so
              // they need no alignment. They still ask for peak data on the way and can therefore
              // take on a build's status.
              if (F >= kPeakMinimum)
                AlignToBlock(f, lane, F);
              lane.fresh = false;
            }
            ScanPeakColumn(f, lane, l == 0 ? ca : cb, F);
          }
        }
      }
      // Copied or empty columns leave the lanes' read positions behind, so the next scan has to
      // start from its own column.
      if (!scanned)
        for (TColumnScanState& lane : lanes)
          lane.fresh = true;
      if (!zoomedIn)
      {
        p += F;
        for (TColumnScanState& lane : lanes)
          ++lane.columnsDone;
      }
      else if ((i + 1) % P == 0)
        ++p;
    }
    // Stored only after the loop: a fill at a new zoom that throws is started again by the next
    // call at that zoom.
    c.m_factor = z.m_factor;
    if (c.m_status == 0)
    {
      int const s0 = lanes[0].status;
      int const s1 = mode != 0 ? lanes[1].status : 0;
      // Failure outranks a running build, and the second lane counts only when its channel was
      // asked for.
      c.m_status = (s0 == 2 || s1 == 2) ? 2 : ((s0 == 1 || s1 == 1) ? 1 : 0);
    }
    return c.m_status;
  }
  catch (TException const&)
  {
    // An exception ends as status 2. If it came before the pointers were set, *a and *b still hold
    // what the caller passed in.
    c.m_status = 2;
    return 2;
  }
  catch (std::bad_alloc const&)
  {
    c.m_status = 2;
    return 2;
  }
}
