/*
 * Builds, stores and loads the peak data of audio files: pairs of highest and lowest sample over
 * 256 frames and ever coarser steps, followed by per-channel maxima and a checksummed trailer.
 * LoadOrBuildPeaks is the entry; it maps a fitting peak file, builds in memory, or builds into a
 * file on the calling thread or the worker. FeedPeakBuilder scans the audio with several threads
 * and hands the extremes, in order, to a TPeakFileBuilder. SetFormat must precede the samples, and
 * Finish ends them. Each record's state admits one build at a time, and the list of live builders
 * lets views copy entries from a running one.
 */
#include "source/audiofile/PeakFiles.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TMemoryMappedFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/TMemoryStream.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "core/runtime/TextEncodings.h"
#include "core/runtime/float16.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/IAudioFileClient.h"
#include "source/audiofile/PeakScan.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/base/AppLogCategories.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QPointer>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include <cerrno>
#include <unistd.h>

namespace
{
// Start values of a pending entry: the maximum begins at the lowest finite half and the minimum at
// the highest, so the first real entry replaces both.
constexpr uint16_t kHalfLowest = 0xFBFF;  // -65504
constexpr uint16_t kHalfHighest = 0x7BFF; // +65504
// Bytes before rounding down to whole entries. Level 0 is flushed when it reaches its size; for
// the higher levels the size only limits how much CopyNewestEntries returns.
constexpr int kLevel0BufferBytes = 131072;
constexpr int kLevelBufferBytes = 8192;
// Frames a peak trailer may describe: far beyond any real file, small enough that no size sum
// overflows.
constexpr int64_t kMaxPeakFrames = int64_t(1) << 44;

// Writes the lowest byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01. Going byte by byte also allows any address, which the trailer needs because its 64-bit
// fields start at offsets such as 36.
void Put32(uint8_t* p, uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    p[i] = uint8_t(v >> (8 * i));
}

void Put64(uint8_t* p, uint64_t v)
{
  for (int i = 0; i < 8; ++i)
    p[i] = uint8_t(v >> (8 * i));
}

uint32_t Get32(uint8_t const* p)
{
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | p[i];
  return v;
}

// The result is signed, so a damaged offset or count can come back negative; IsPeakTrailerSound
// rejects such values by its range and equality tests.
int64_t Get64(uint8_t const* p)
{
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i)
    v = (v << 8) | p[i];
  return int64_t(v);
}

// A steady clock, so a change of the system time neither stalls the progress messages nor distorts
// the measured build speed. Only differences between two values mean something.
int64_t NowMs()
{
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

float HalfToFloat(uint16_t h)
{
  return Float16ToFloat32(h);
}

// Scales before rounding to 16 bits: a sample of 1.0 is stored as 2048.0, and the largest finite
// half, 65504, stands for about 31.98. Whoever reads the entries has to divide by 2048; the
// per-channel maxima are stored unscaled.
uint16_t ToHalf(float f)
{
  return Float32ToFloat16Full(f * 2048.0f);
}

void Warn(TException const& error)
{
  TExceptionThrower(true).SetAndThrow(error);
}

// The builders that exist, for the views' look at a running build.
QRecursiveMutex& BuilderListMutex()
{
  static QRecursiveMutex mutex;
  return mutex;
}

QList<TPeakFileBuilder*>& BuilderList()
{
  static QList<TPeakFileBuilder*> list;
  return list;
}

// Progress messages delivered so far, index 1 for kind 2 and index 0 for the other kinds.
std::atomic<int> s_progressCounters[2];
} // namespace

// ---- trailer ----

uint32_t PeakFramesPerEntry(int level)
{
  if (level >= 0 && level < 8)
    return 256u << (3 * level);
  return level == 8 ? 0x80000000u : 0u;
}

// Drops the levels, the maxima and the memory block. The data pointer is reset only when it points
// into that block; for mapped data ReleaseRecord resets it first. Swapping with an empty vector
// gives the memory back, which clear() need not do.
void TPeakData::Clear()
{
  levels.clear();
  maxima.clear();
  channels = 0;
  if (!block.empty() && data == block.data())
    data = nullptr;
  std::vector<uint8_t>().swap(block);
}

// The checksum covers bytes 0 to 267, so this has to run after the last change to any field there,
// the time stamp included. The size, version and signature fields are compared directly as well.
void SealPeakTrailer(uint8_t* trailer)
{
  Put32(trailer + 268, ComputeCrc32(trailer, 268));
}

// Accepts a trailer only if the layout it describes adds up exactly to the file size, so
// LoadPeakLevels can use the offsets without further tests. The size passed in includes the
// trailer itself.
bool IsPeakTrailerSound(uint8_t const* trailer, int64_t fileSize)
{
  if (!trailer || std::memcmp(trailer + 272, "WAVEPEAK", 8) != 0)
    return false;
  if (Get32(trailer + 260) != uint32_t(kPeakTrailerSize) ||
      Get32(trailer + 264) != uint32_t(kPeakFormatVersion))
    return false;
  if (Get32(trailer + 268) != ComputeCrc32(trailer, 268))
    return false;
  int32_t const channels = int32_t(Get32(trailer + 20));
  int64_t const frames = Get64(trailer + 24);
  int32_t const levels = int32_t(Get32(trailer + 32));
  if (channels < 1 || channels > 64 || frames < 1 || frames > kMaxPeakFrames || levels < 1 ||
      levels > kPeakMaxLevels)
    return false;
  // The levels must lie back to back. For 100,000 stereo frames with 8 bytes per entry, level 0
  // has 391 entries (3128 bytes), level 1 has 49 (392) and level 2 has 7 (56). The maxima then
  // start at 3576 and take 16 bytes, and the trailer follows at 3592. Level 3 would need 131,072
  // frames and is refused.
  int64_t const entryBytes = 4 * int64_t(channels);
  int64_t running = 0;
  for (int k = 0; k < levels; ++k)
  {
    uint32_t const perEntry = Get32(trailer + 196 + 4 * k);
    if (perEntry != PeakFramesPerEntry(k) || (k > 0 && frames < int64_t(perEntry)))
      return false;
    // Rounded up, because the last entry of a level may cover fewer frames than the others.
    int64_t const count = (frames + perEntry - 1) / perEntry;
    if (Get64(trailer + 36 + 8 * k) != running || Get64(trailer + 116 + 8 * k) != count)
      return false;
    running += count * entryBytes;
  }
  return Get64(trailer + 236) == running && running + 8 * int64_t(channels) + kPeakTrailerSize == fileSize;
}

// Tells whether the peaks belong to this state of the audio file. Times are compared in whole
// seconds, so two changes within one second look the same. Without a valid modification time
// nothing matches, and the peaks are rebuilt.
bool PeakTrailerMatches(uint8_t const* trailer, int channels, int64_t frames, QDateTime const& modified)
{
  if (!trailer || !modified.isValid())
    return false;
  return int32_t(Get32(trailer + 20)) == channels && Get64(trailer + 24) == frames &&
         Get64(trailer) == int64_t(modified.toTime_t());
}

// Fills the levels and maxima from data laid out as the trailer says. The entries are not copied:
// they point into the given data, which has to live as long as the levels are used. The size
// excludes the trailer, since an in-memory block has none at its end. On failure the record holds
// no levels and no maxima; setting record.data is left to the caller.
bool LoadPeakLevels(uint8_t const* trailer, TPeakData& record, uint8_t const* data, int64_t dataSize)
{
  record.levels.clear();
  record.maxima.clear();
  if (!data || dataSize < 0 || !IsPeakTrailerSound(trailer, dataSize + kPeakTrailerSize))
    return false;
  int const channels = int(Get32(trailer + 20));
  int const levels = int(Get32(trailer + 32));
  for (int k = 0; k < levels; ++k)
  {
    TPeakLevel level;
    level.framesPerEntry = Get32(trailer + 196 + 4 * k);
    level.entries = reinterpret_cast<uint16_t const*>(data + Get64(trailer + 36 + 8 * k));
    level.count = Get64(trailer + 116 + 8 * k);
    record.levels.append(level);
  }
  uint8_t const* maxima = data + Get64(trailer + 236);
  record.maxima.resize(channels);
  for (int c = 0; c < channels; ++c)
  {
    // The maxima are stored as the bits of a double; memcpy turns them back into a number without
    // a cast between unrelated pointer types. The record keeps them as float.
    uint64_t bits = uint64_t(Get64(maxima + 8 * c));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    record.maxima[c] = float(value);
  }
  record.channels = channels;
  return true;
}

// Appends to the full file name, extension included, so take.wav gives take.wav.gpk, or
// take.wav.mpk for kind 2. With the option for a separate folder the file goes there under the
// same name; if no folder can be had, it lies beside the audio file.
TFileName GetPeakFileName(int kind, TFileName const& audioFileName)
{
  if (audioFileName.IsEmpty())
    return TFileName();
  QString const extension = kind == 2 ? QStringLiteral(".mpk") : QStringLiteral(".gpk");
  if (g_audioFileOptions.IndPeakFilePath)
  {
    TFileName const folder = GetMementoFolder(audioFileName.GetPath());
    if (!folder.IsEmpty())
      return TFileName(folder, QFileInfo(audioFileName.qString()).fileName() + extension);
  }
  return TFileName(audioFileName.qString() + extension);
}

// Gives an existing peak file a new time stamp, for a change of the audio file that leaves its
// samples alone; without a valid time it takes the audio file's current one. Only the trailer is
// rewritten. Failures of any sort are swallowed, since a wrong stamp merely leads to a rebuild.
void RestampPeakFile(TFileName const& peakFileName, TFileName const& audioFileName, QDateTime time)
{
  try
  {
    if (!time.isValid())
      time = TFile::GetModifDateTime(audioFileName);
    if (!time.isValid() || !TFile::Exist(peakFileName))
      return;
    TFile file;
    if (!file.Open(peakFileName, TFile::kReadWrite | TFile::kQuiet))
      return;
    int64_t const size = file.GetSize();
    uint8_t trailer[kPeakTrailerSize];
    // A file without a sound trailer is left untouched; sealing it would give damaged contents a
    // valid checksum.
    if (size < kPeakTrailerSize || !file.ReadEndSecure(trailer, kPeakTrailerSize, ENoException) ||
        !IsPeakTrailerSound(trailer, size))
      return;
    Put64(trailer, uint64_t(time.toTime_t()));
    // The time lies within the checksummed bytes, so without a new seal the file would be rejected
    // at the next load.
    SealPeakTrailer(trailer);
    file.Seek(size - kPeakTrailerSize, TFile::ESeekBegin, ECanThrow);
    file.Write(trailer, kPeakTrailerSize);
    file.Close();
  }
  catch (...)
  {
  }
}

// ---- builder ----

TPeakFileBuilder::TPeakFileBuilder(TAudioFile* file) : m_audioFile(file), m_startMs(NowMs())
{
  QMutexLocker const lock(&BuilderListMutex());
  BuilderList().append(this);
}

// Waits for a view that is copying from this builder, because the copy runs under the same list
// mutex.
TPeakFileBuilder::~TPeakFileBuilder()
{
  QMutexLocker const lock(&BuilderListMutex());
  BuilderList().removeAll(this);
}

// Even positions hold the maximum of a channel, odd ones its minimum; they get opposite start
// values so that any finite entry wins the comparison.
void TPeakFileBuilder::ResetPending(int level)
{
  TLevel& l = m_levels[level];
  for (size_t i = 0; i + 1 < l.pending.size(); i += 2)
  {
    l.pending[i] = kHalfLowest;
    l.pending[i + 1] = kHalfHighest;
  }
}

// Sets the layout and the start values; it has to come before samples are added and before
// SetInMemory, which computes its reservation from the channel count. The count is forced into 1
// to 64, the size of the fixed arrays used for entries.
void TPeakFileBuilder::SetFormat(int channels, int trailerWord)
{
  QMutexLocker const lock(&m_mutex);
  m_channels = std::clamp(channels, 1, 64);
  m_trailerWord = trailerWord;
  int const entry = 4 * m_channels;
  m_smallest.assign(size_t(m_channels), FLT_MAX);
  m_largest.assign(size_t(m_channels), -FLT_MAX);
  m_maxima.assign(size_t(m_channels), 0.0);
  for (int k = 0; k < kPeakLevelSlots; ++k)
  {
    TLevel& l = m_levels[k];
    l.framesPerEntry = PeakFramesPerEntry(k);
    // Rounded down to whole entries, so that a portion never ends in the middle of one: with 3
    // channels an entry has 12 bytes and level 0 gets 131,064 instead of 131,072.
    l.capacity = k == 0             ? kLevel0BufferBytes / entry * entry
                 : l.framesPerEntry ? kLevelBufferBytes / entry * entry
                                    : 0;
    l.pending.assign(size_t(2 * m_channels), 0);
    ResetPending(k);
  }
}

// The first file set stays; later calls do nothing. The builder writes to it but does not close or
// delete it.
void TPeakFileBuilder::SetFile(TFile* file)
{
  QMutexLocker const lock(&m_mutex);
  if (!m_file)
    m_file = file;
}

// Collects the output in a memory block instead of a file. The reservation is only an estimate
// that spares repeated growth; the vector can still grow past it, and it is capped at 1 GiB. For
// 100,000 stereo frames the entries are rounded up to 512, giving 4096 + 512 + 64 + 8 bytes plus
// 512 spare, where 3592 are needed.
void TPeakFileBuilder::SetInMemory(int64_t frames)
{
  QMutexLocker const lock(&m_mutex);
  m_inMemory = true;
  // The whole pyramid: level 0 and each eighth of it, every term rounded up to 8 bytes.
  int64_t e = 4 * int64_t(std::max(m_channels, 1)) * ((frames / 256 + 255) / 256 * 256);
  int64_t reserve = 0;
  for (; e > 7; e /= 8)
    reserve += (e + 7) / 8 * 8;
  m_stream.reserve(size_t(std::min<int64_t>(reserve + 8 * 64, int64_t(1) << 30)));
}

// A file takes precedence over memory. With neither, the bytes go nowhere, which is why
// FlushLevel0 tests for a destination before it clears its entries.
void TPeakFileBuilder::WriteOut(void const* data, size_t bytes)
{
  if (bytes == 0)
    return;
  if (m_file)
    m_file->Write(data, unsigned(bytes));
  else if (m_inMemory)
  {
    auto const* p = static_cast<uint8_t const*>(data);
    m_stream.insert(m_stream.end(), p, p + bytes);
  }
}

// Only level 0 is written while the build runs, because it comes first in the layout. Higher
// levels have to wait in memory until level 0 is complete. Without a destination the entries stay
// and pile up.
void TPeakFileBuilder::FlushLevel0()
{
  TLevel& l = m_levels[0];
  if (m_file || m_inMemory)
  {
    WriteOut(l.entries.data(), l.entries.size() * sizeof(uint16_t));
    l.entries.clear();
  }
}

// Appends one finished entry. The produced size, in bytes, keeps counting across flushes, so
// Finish can derive offsets and counts from it. The copy in last remains available after level 0
// has been flushed, for PropagateFinal. The caller holds the mutex.
void TPeakFileBuilder::EmitEntry(int level, uint16_t const* entry)
{
  TLevel& l = m_levels[level];
  l.entries.insert(l.entries.end(), entry, entry + 2 * m_channels);
  l.last.assign(entry, entry + 2 * m_channels);
  l.produced += 4 * m_channels;
}

// Merges a finished entry of the level below into the pending one here, and passes it on once this
// level is full. A level 1 entry is full after 8 blocks, when the frames added reach a multiple of
// 2048. The frame count must therefore already include the block just completed.
void TPeakFileBuilder::PropagateEntry(int level, uint16_t const* entry)
{
  if (level >= kPeakLevelSlots || m_levels[level].framesPerEntry == 0)
    return;
  TLevel& l = m_levels[level];
  for (int c = 0; c < m_channels; ++c)
  {
    // Compared as numbers, not as bit patterns: 0xFBFF is larger than 0x7BFF as an integer but
    // stands for -65504 against +65504.
    if (HalfToFloat(entry[2 * c]) > HalfToFloat(l.pending[2 * c]))
      l.pending[2 * c] = entry[2 * c];
    if (HalfToFloat(entry[2 * c + 1]) < HalfToFloat(l.pending[2 * c + 1]))
      l.pending[2 * c + 1] = entry[2 * c + 1];
  }
  if (m_framesAdded % l.framesPerEntry != 0)
    return;
  // A copy on the stack: ResetPending overwrites the pending entry, and the block path allocates
  // nothing here.
  uint16_t done[2 * 64];
  std::copy(l.pending.begin(), l.pending.begin() + 2 * m_channels, done);
  EmitEntry(level, done);
  ResetPending(level);
  PropagateEntry(level + 1, done);
}

// Turns the extremes of the finished 256 frames into a level 0 entry, highest before lowest for
// each channel, then resets them for the next block. The maxima take the larger magnitude before
// scaling and rounding, so they are finer than the entries.
void TPeakFileBuilder::CompleteBlock()
{
  uint16_t entry[128];
  for (int c = 0; c < m_channels; ++c)
  {
    float const high = m_largest[size_t(c)];
    float const low = m_smallest[size_t(c)];
    // A block without a single number leaves the maximum alone.
    if (high >= low)
      m_maxima[size_t(c)] = std::max({m_maxima[size_t(c)], double(std::fabs(high)), double(std::fabs(low))});
    entry[2 * c] = ToHalf(high);
    entry[2 * c + 1] = ToHalf(low);
    m_largest[size_t(c)] = -FLT_MAX;
    m_smallest[size_t(c)] = FLT_MAX;
  }
  EmitEntry(0, entry);
  PropagateEntry(1, entry);
  // With stereo, level 0 is flushed every 16,384 entries, that is every 4,194,304 frames.
  if (int64_t(m_levels[0].entries.size() * sizeof(uint16_t)) >= m_levels[0].capacity)
    FlushLevel0();
}

// With floatChannels the data is an array of one row pointer per channel; otherwise it is
// interleaved 16-bit samples. The offset counts frames, not bytes, in both cases. Calls with no
// data, before SetFormat or after Finish are ignored.
void TPeakFileBuilder::AddSamples(void const* data, int64_t offset, int frames, bool floatChannels)
{
  QMutexLocker const lock(&m_mutex);
  if (!data || frames <= 0 || m_channels == 0 || m_finished)
    return;
  int64_t index = offset;
  while (frames > 0)
  {
    // The end of the block now being filled. Starting from 200 frames, a call with 400 is split
    // into 56, 256 and 88. At an exact multiple of 256 this gives the next block's end, so the
    // piece is never empty and the loop moves on.
    int64_t const blockEnd = (m_framesAdded / 256 + 1) * 256;
    int const n = int(std::min<int64_t>(frames, blockEnd - m_framesAdded));
    if (floatChannels)
    {
      auto const* const* rows = static_cast<float const* const*>(data);
      for (int c = 0; c < m_channels; ++c)
      {
        float low = FLT_MAX, high = -FLT_MAX;
        VectorFindMinMax(rows[c] + index, n, &low, &high);
        m_smallest[size_t(c)] = std::min(m_smallest[size_t(c)], low);
        m_largest[size_t(c)] = std::max(m_largest[size_t(c)], high);
      }
    }
    else
      FindSampleMinMax(static_cast<int16_t const*>(data) + index * m_channels, m_channels, n,
                       m_largest.data(), m_smallest.data(), false, EFormatInt16);
    m_framesAdded += n;
    index += n;
    frames -= n;
    if (m_framesAdded == blockEnd)
      CompleteBlock();
  }
}

// Same splitting as AddSamples, for interleaved data in any format with a known sample size. A
// format for which WaveBytesPerSample gives nothing positive adds no frames.
void TPeakFileBuilder::AddInterleaved(void const* data, int frames, int32_t format)
{
  QMutexLocker const lock(&m_mutex);
  int const frameBytes = WaveBytesPerSample(format) * m_channels;
  if (!data || frames <= 0 || frameBytes <= 0 || m_finished)
    return;
  auto const* bytes = static_cast<uint8_t const*>(data);
  while (frames > 0)
  {
    int64_t const blockEnd = (m_framesAdded / 256 + 1) * 256;
    int const n = int(std::min<int64_t>(frames, blockEnd - m_framesAdded));
    FindSampleMinMax(bytes, m_channels, n, m_largest.data(), m_smallest.data(), false, format);
    bytes += int64_t(n) * frameBytes;
    m_framesAdded += n;
    frames -= n;
    if (m_framesAdded == blockEnd)
      CompleteBlock();
  }
}

// For long runs of frames: mono and stereo in 16 or 24 bits take the integer scans, everything
// else goes through AddInterleaved.
void TPeakFileBuilder::AddInterleavedBlocks(void const* data, int64_t frames, int32_t format)
{
  auto const* bytes = static_cast<uint8_t const*>(data);
  bool const scanned =
      (format == EFormatInt16 || format == EFormatInt24) && m_channels >= 1 && m_channels <= 2;
  int const frameBytes = WaveBytesPerSample(format) * m_channels;
  if (!scanned || frameBytes <= 0)
  {
    // AddInterleaved counts frames in an int, so a longer run is cut into pieces of 1,048,576. The
    // mutex is not held here because AddInterleaved takes it for each piece, which also lets a
    // view read in between.
    for (int64_t done = 0; bytes && frameBytes > 0 && done < frames;)
    {
      int const n = int(std::min<int64_t>(frames - done, 1 << 20));
      AddInterleaved(bytes + done * frameBytes, n, format);
      done += n;
    }
    return;
  }
  QMutexLocker const lock(&m_mutex);
  if (!bytes || frames <= 0 || m_finished)
    return;
  // Not initialised, so the scan functions have to write a value for every channel. The merge with
  // an already begun block happens in TakeBlockExtremes.
  float high[2], low[2];
  while (frames > 0)
  {
    // Up to the end of the current block: whole blocks once the frames added are a multiple of 256.
    int const n = int(std::min<int64_t>(frames, 256 - m_framesAdded % 256));
    if (format == EFormatInt24)
      ScanInt24Extremes(bytes, m_channels, n, high, low);
    else
      ScanInt16Extremes(bytes, m_channels, n, high, low);
    TakeBlockExtremes(high, low, n);
    bytes += int64_t(n) * frameBytes;
    frames -= n;
  }
}

// Merges extremes found elsewhere into the current block. The caller must hold the mutex. Frames
// that would run past the end of the block are refused as a whole, since their extremes cannot be
// divided between two blocks.
void TPeakFileBuilder::TakeBlockExtremes(float const* largest, float const* smallest, int frames)
{
  int64_t const blockEnd = (m_framesAdded / 256 + 1) * 256;
  if (frames <= 0 || m_finished || m_framesAdded + frames > blockEnd)
    return;
  for (int c = 0; c < m_channels; ++c)
  {
    m_largest[size_t(c)] = std::max(m_largest[size_t(c)], largest[c]);
    m_smallest[size_t(c)] = std::min(m_smallest[size_t(c)], smallest[c]);
  }
  m_framesAdded += frames;
  if (m_framesAdded == blockEnd)
    CompleteBlock();
}

// Takes one row of channel values per block. All blocks count 256 frames except the last, so the
// call must start on a block boundary: 600 frames arrive as 3 blocks with lastFrames 88.
void TPeakFileBuilder::AddBlocksExtremes(float const* largest, float const* smallest, int64_t blocks,
                                         int lastFrames)
{
  QMutexLocker const lock(&m_mutex);
  for (int64_t b = 0; b < blocks; ++b)
    TakeBlockExtremes(largest + b * m_channels, smallest + b * m_channels, b + 1 < blocks ? 256 : lastFrames);
}

// Closes the incomplete entry of each level at the end of the audio, from the bottom up. After
// 100,000 frames, level 0 has 160 frames left over; level 1 has 1696, of which 6 whole blocks are
// already pending and the seventh, partial one comes in through the entry parameter.
void TPeakFileBuilder::PropagateFinal(int level, uint16_t const* entry)
{
  if (level >= kPeakLevelSlots || m_levels[level].framesPerEntry == 0)
    return;
  TLevel& l = m_levels[level];
  int const width = 2 * m_channels;
  if (m_framesAdded % l.framesPerEntry == 0)
  {
    // Nothing pending here: the last complete entry carries on.
    if (l.produced > 0)
      PropagateFinal(level + 1, std::vector<uint16_t>(l.last).data());
    return;
  }
  std::vector<uint16_t> last(static_cast<size_t>(width));
  if (level == 0)
  {
    for (int c = 0; c < m_channels; ++c)
    {
      float const high = m_largest[size_t(c)];
      float const low = m_smallest[size_t(c)];
      if (high >= low)
        m_maxima[size_t(c)] =
            std::max({m_maxima[size_t(c)], double(std::fabs(high)), double(std::fabs(low))});
      last[size_t(2 * c)] = ToHalf(high);
      last[size_t(2 * c + 1)] = ToHalf(low);
    }
  }
  else
  {
    last = l.pending;
    for (int c = 0; entry && c < m_channels; ++c)
    {
      if (HalfToFloat(entry[2 * c]) > HalfToFloat(last[size_t(2 * c)]))
        last[size_t(2 * c)] = entry[2 * c];
      if (HalfToFloat(entry[2 * c + 1]) < HalfToFloat(last[size_t(2 * c + 1)]))
        last[size_t(2 * c + 1)] = entry[2 * c + 1];
    }
  }
  // Also adds an entry to levels that cover more frames than the whole audio has; Finish discards
  // those.
  EmitEntry(level, last.data());
  PropagateFinal(level + 1, last.data());
}

// Ends the build: closes the levels, writes the rest in file order (level 0, higher levels,
// maxima) and fills the trailer. Returns false without an output, without a format, or when the
// audio is too short for a peak file, which sets the flag behind IsTooShort. The frame count must
// equal the frames added, or the counts in the trailer fail the check at loading.
bool TPeakFileBuilder::Finish(QDateTime const& time, int64_t frames)
{
  QMutexLocker const lock(&m_mutex);
  // Set before anything else, so that samples arriving later are ignored and views get -1 even if
  // the build ends as too short.
  m_finished = true;
  if (m_file && frames < kPeakFileMinFrames)
  {
    m_tooShort = true;
    return false;
  }
  if ((!m_file && !m_inMemory) || m_channels == 0)
    return false;
  PropagateFinal(0, nullptr);
  bool dropped = false;
  int levels = 1;
  for (int k = 1; k < kPeakLevelSlots; ++k)
  {
    TLevel& l = m_levels[k];
    // Once one level is dropped, all above it go too, since the trailer lists levels without gaps.
    // A level needs at least one full entry: with 100,000 frames, level 2 (16,384) stays and level
    // 3 (131,072) goes.
    dropped = dropped || l.produced == 0 || l.framesPerEntry == 0 || frames / l.framesPerEntry == 0;
    if (dropped)
    {
      std::vector<uint16_t>().swap(l.entries);
      l.produced = 0;
    }
    else
      ++levels;
  }
  FlushLevel0();
  for (int k = 1; k < levels; ++k)
    WriteOut(m_levels[k].entries.data(), m_levels[k].entries.size() * sizeof(uint16_t));
  for (double const maximum : m_maxima)
  {
    uint64_t bits = 0;
    std::memcpy(&bits, &maximum, sizeof bits);
    uint8_t bytes[8];
    Put64(bytes, bits);
    WriteOut(bytes, 8);
  }

  // Cleared first, so that bytes no field covers have a fixed value under the checksum.
  std::memset(m_trailer, 0, sizeof m_trailer);
  std::memcpy(m_trailer + 272, "WAVEPEAK", 8);
  Put32(m_trailer + 260, kPeakTrailerSize);
  Put32(m_trailer + 8, uint32_t(m_trailerWord));
  Put32(m_trailer + 264, kPeakFormatVersion);
  Put64(m_trailer, time.isValid() ? uint64_t(time.toTime_t()) : 0);
  Put32(m_trailer + 20, uint32_t(m_channels));
  Put64(m_trailer + 24, uint64_t(frames));
  // Repeats the order of the writes above as running offsets; a change to one must be made in the
  // other, and in IsPeakTrailerSound.
  int64_t running = 0;
  for (int k = 0; k < levels; ++k)
  {
    Put64(m_trailer + 36 + 8 * k, uint64_t(running));
    Put64(m_trailer + 116 + 8 * k, uint64_t(m_levels[k].produced / (4 * m_channels)));
    Put32(m_trailer + 196 + 4 * k, m_levels[k].framesPerEntry);
    running += m_levels[k].produced;
  }
  Put32(m_trailer + 32, uint32_t(levels));
  Put64(m_trailer + 236, uint64_t(running));
  Put64(m_trailer + 244, uint64_t(-1));
  if (m_inMemory)
    m_stream.shrink_to_fit();
  // In a file the trailer follows the data. For an in-memory build it is not part of the block and
  // has to be fetched through GetTrailer.
  SealPeakTrailer(m_trailer);
  if (m_file)
    m_file->Write(m_trailer, kPeakTrailerSize);
  return true;
}

// Hands the block over without copying it, so it can be taken once, and only after Finish has
// written the higher levels and the maxima.
std::vector<uint8_t> TPeakFileBuilder::TakeMemoryBlock()
{
  QMutexLocker const lock(&m_mutex);
  return std::move(m_stream);
}

// Copies the most recent entries of a running build, oldest of them first, and returns their
// number. The result is 0 when nothing is ready and -1 when there is no format yet or the build is
// finished. With a null destination nothing is copied, but the step and channel count are still
// reported.
int TPeakFileBuilder::CopyNewestEntries(void* destination, int destinationBytes, int maxEntries,
                                        uint32_t* framesPerEntry, int* channels)
{
  QMutexLocker const lock(&m_mutex);
  if (m_finished || m_channels == 0)
    return -1;
  if (channels)
    *channels = m_channels;
  // At least one millisecond, so the division is defined right after the start.
  double const seconds = std::max<int64_t>(NowMs() - m_startMs, 1) / 1000.0;
  // Frames per 10 ms: the level coarse enough that a redraw copies at most one buffer.
  int64_t const speed = int64_t(double(m_framesAdded) / seconds / 100.0);
  int level = 0;
  // Climbs while the step is shorter than 10 ms of progress. At 24,000,000 frames per second that
  // is 240,000 frames, so level 3 (131,072) is chosen and level 4 (1,048,576) stops the search. A
  // level with no entries yet stops it as well.
  for (int k = 1; k <= 8; ++k)
  {
    if (m_levels[k].produced == 0 || int64_t(m_levels[k].framesPerEntry) >= speed)
      break;
    level = k;
  }
  TLevel const& l = m_levels[level];
  int const width = 2 * m_channels;
  int64_t const held = int64_t(l.entries.size()) / width;
  int64_t inBuffer = held;
  // Higher levels keep all their entries, so the count is reduced to the portion a buffer would
  // hold: with stereo a portion is 1024 entries, and 1500 held entries give 476. Level 0 holds
  // only what came since its last flush.
  if (level > 0 && held > 0)
  {
    int64_t const perBuffer = std::max(l.capacity / (4 * m_channels), 1);
    inBuffer = (held - 1) % perBuffer + 1;
  }
  int64_t const fits = destination ? destinationBytes / (4 * m_channels) : 0;
  int const n = int(std::max<int64_t>(0, std::min({int64_t(maxEntries), inBuffer, fits})));
  if (n > 0)
    std::memcpy(destination, l.entries.data() + (held - n) * width,
                size_t(n) * size_t(width) * sizeof(uint16_t));
  if (framesPerEntry)
    *framesPerEntry = l.framesPerEntry;
  return n;
}

int CopyRunningBuildPeaks(TAudioFile const* file, void* destination, int destinationBytes, int maxEntries,
                          uint32_t* framesPerEntry, int* channels)
{
  // Held during the copy as well, so the builder cannot be destroyed meanwhile. If both kinds are
  // being built, the builder created first answers.
  QMutexLocker const lock(&BuilderListMutex());
  for (TPeakFileBuilder* builder : BuilderList())
    if (builder->GetAudioFile() == file)
      return builder->CopyNewestEntries(destination, destinationBytes, maxEntries, framesPerEntry, channels);
  return -1;
}

// ---- the peak data of an audio file object ----

class TAudioFilePeaks
{
public:
  explicit TAudioFilePeaks(TAudioFile* owner_) : owner(owner_) {}

  TPeakData& Record(int kind) { return records[kind == 2 ? 1 : 0]; }

  TAudioFile* owner;
  TPeakData records[2];
  std::atomic<bool> enabled{true};
};

namespace
{
// Unmaps and closes the peak file of the record (deleting it with deleteFile) and drops its data.
void ReleaseRecord(TPeakData& record, bool deleteFile)
{
  delete record.mapping;
  record.mapping = nullptr;
  if (record.file)
  {
    if (deleteFile)
      record.file->SetDeleteOnClose();
    delete record.file;
    record.file = nullptr;
  }
  record.data = nullptr;
  record.Clear();
}

using TPeakProgress = bool (*)(double fraction, void* user);

// What one scanning thread needs: the source, the layout and its own buffers.
struct TBlockScanner
{
  char const* memory = nullptr; // the samples, when the file is held in memory
  int descriptor = -1;          // else read from this open file
  int64_t dataOffset = 0;
  int64_t frames = 0; // of the whole file
  int channels = 0;
  int32_t format = 0;
  int frameBytes = 0;
  bool midSide = false;

  // Blocks [first, first + count) into high/low (channels values per block); false on a read error.
  bool Scan(int64_t first, int64_t count, float* high, float* low, std::vector<char>& buffer,
            std::vector<float>& rows) const
  {
    int64_t const start = first * 256;
    // The last block of the file may be short: with 100,000 frames, block 390 has 160. A range
    // that starts past the end counts as success and writes no results.
    int64_t const n = std::min(count * 256, frames - start);
    if (n <= 0)
      return true;
    size_t const bytes = size_t(n) * size_t(frameBytes);
    char const* data = nullptr;
    if (memory)
      data = memory + start * frameBytes;
    else
    {
      buffer.resize(bytes);
      size_t got = 0;
      // pread may deliver fewer bytes than asked for and may be interrupted by a signal, so it is
      // repeated until the range is full. It takes its position as an argument and does not move
      // the one of the descriptor.
      while (got < bytes)
      {
        ssize_t const r = ::pread(descriptor, buffer.data() + got, bytes - got,
                                  off_t(dataOffset + start * frameBytes + int64_t(got)));
        if (r < 0 && errno == EINTR)
          continue;
        if (r < 0)
          return false;
        // Frames the disk no longer holds read as silence, as every reader of the file sees them.
        if (r == 0)
        {
          std::memset(buffer.data() + got, 0, bytes - got);
          break;
        }
        got += size_t(r);
      }
      data = buffer.data();
    }
    for (int64_t b = 0; b * 256 < n; ++b)
    {
      int const m = int(std::min<int64_t>(256, n - b * 256));
      auto const* block = reinterpret_cast<uint8_t const*>(data) + b * 256 * frameBytes;
      float* hi = high + b * channels;
      float* lo = low + b * channels;
      if (midSide)
      {
        // Two rows of 256 floats, one for each signal. The samples are converted, turned into mid
        // and side in place, and measured like two ordinary channels.
        rows.resize(512);
        float* pair[2] = {rows.data(), rows.data() + 256};
        ConvertSamplesToFloat(block, 0, 2, -1, m, pair, 0, 0, format);
        StereoMidSideTransformInPlace(pair, m, EMidSideEncode);
        for (int c = 0; c < 2; ++c)
        {
          lo[c] = FLT_MAX;
          hi[c] = -FLT_MAX;
          VectorFindMinMax(pair[c], m, &lo[c], &hi[c]);
        }
      }
      // The common integer formats are scanned as integers.
      else if (format == EFormatInt16 && channels <= 2)
        ScanInt16Extremes(block, channels, m, hi, lo);
      else if (format == EFormatInt24 && channels <= 2)
        ScanInt24Extremes(block, channels, m, hi, lo);
      else
      {
        // FindSampleMinMax is given start values here, as the builder does for its running
        // extremes.
        for (int c = 0; c < channels; ++c)
        {
          hi[c] = -FLT_MAX;
          lo[c] = FLT_MAX;
        }
        FindSampleMinMax(block, channels, m, hi, lo, false, format);
      }
    }
    return true;
  }
};

// Reads every frame of the file (never through the object's own file handle, which readers on other
// threads share) and feeds the builder, the mid and side signals for kind 2 of a stereo file; then
// finishes it. Blocks are independent, so a few threads scan a window of them at a time and the
// builder takes their extremes in order. False on a read or write failure (reported) or a cancel.
bool FeedPeakBuilder(TAudioFile& file, TPeakFileBuilder& builder, int kind, TPeakProgress progress,
                     void* user)
{
  TBlockScanner scanner;
  scanner.channels = file.m_channelCount;
  scanner.format = file.m_formatFlags;
  scanner.frameBytes = WaveBytesPerSample(scanner.format) * scanner.channels;
  scanner.frames = file.GetLength();
  scanner.dataOffset = file.GetDataOffset();
  scanner.midSide = kind == 2 && scanner.channels == 2;
  if (scanner.frameBytes <= 0 || scanner.channels < 1 || scanner.channels > 64)
    return false;
  // Taken before the first read: if the audio file changes during the scan, the stamp is the older
  // one and the peaks fail the time check later. Audio held in memory has no such time, and the
  // trailer then gets 0.
  QDateTime const time = file.GetMemoryFile() ? QDateTime() : TFile::GetModifDateTime(file.GetFileName());
  try
  {
    std::unique_ptr<TFile> input;
    if (TMemoryFile* const block = file.GetMemoryFile())
    {
      // The block may hold fewer bytes than the length promises; only whole frames that are
      // present are scanned.
      int64_t const held = std::max<int64_t>(0, block->GetFileSize() - scanner.dataOffset);
      scanner.frames = std::min(scanner.frames, held / scanner.frameBytes);
      scanner.memory = block->GetData() + scanner.dataOffset;
    }
    else
    {
      input = std::make_unique<TFile>(file.GetFileName(), TFile::kReadOnly | TFile::kNoHook);
      scanner.descriptor = input->GetHandle();
    }
    int64_t const blocks = (scanner.frames + 255) / 256;
    // Chunks of 512 blocks (131,072 frames, 768 KiB of 24-bit stereo) per read, each byte read once;
    // the threads scan one window while the builder takes the extremes of the window before.
    int64_t const chunkBlocks = 512;
    // Half the processors, between 1 and 6; a reported 0 for unknown also gives 1. With 8
    // processors there are 4 threads and a window of 8192 blocks, or 2,097,152 frames.
    int const threads = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 6u));
    int64_t const windowBlocks = chunkBlocks * threads * 4;
    // First index: the window, alternating between two so that one can be fed while the other is
    // scanned. Second index: 0 for the highest values, 1 for the lowest.
    std::vector<float> results[2][2];
    for (auto& pair : results)
      for (auto& values : pair)
        values.resize(size_t(windowBlocks * scanner.channels));
    std::atomic<bool> failed{false};
    auto feed = [&](int64_t first, std::vector<float> const* window)
    {
      int64_t const count = std::min(windowBlocks, blocks - first);
      // Frames from the start of the window's last block to the end of the audio; capped at 256
      // below, so only the final block of the file can be shorter.
      int64_t const last = scanner.frames - (first + count - 1) * 256;
      builder.AddBlocksExtremes(window[0].data(), window[1].data(), count, int(std::min<int64_t>(256, last)));
    };
    int64_t pending = -1;
    for (int64_t first = 0, round = 0; first < blocks; first += windowBlocks, ++round)
    {
      // The only point of cancelling, between two windows, when no scanning thread runs. The
      // builder is then left unfinished and the caller discards the output.
      if (progress && !progress(double(first) / double(blocks), user))
        return false;
      int64_t const count = std::min(windowBlocks, blocks - first);
      std::vector<float>* window = results[round % 2];
      std::vector<std::thread> pool;
      for (int t = 0; t < threads; ++t)
        pool.emplace_back(
            [&, t, first, count, window]
            {
              std::vector<char> buffer;
              std::vector<float> rows;
              // Chunks are dealt out in turn: with 4 threads, thread 1 scans from blocks 512,
              // 2560, 4608 and 6656 of the window. Each thread writes to its own part of the
              // results, so they need no lock. After a failure the others stop at their next
              // chunk.
              for (int64_t c = int64_t(t) * chunkBlocks; c < count && !failed.load();
                   c += chunkBlocks * threads)
                if (!scanner.Scan(first + c, std::min(chunkBlocks, count - c),
                                  window[0].data() + c * scanner.channels,
                                  window[1].data() + c * scanner.channels, buffer, rows))
                  failed.store(true);
            });
      // Round plus one has the same parity as round minus one, so this picks the results of the
      // window before. Feeding runs on this thread only, which keeps the blocks in order.
      if (pending >= 0)
        feed(pending, results[(round + 1) % 2]);
      for (std::thread& thread : pool)
        thread.join();
      if (failed.load())
        throw TException(reinterpret_cast<char16_t const*>(
            AudioFileText("The file cannot be read.\n(%1)").arg(file.GetFileName().qString()).utf16()));
      // Marked only after the join, because until then the threads may still write results of this
      // window.
      pending = first;
    }
    // The last window has no successor to feed it. Its round is recomputed from the block count:
    // with 20,000 blocks in windows of 8192 it is round 2, so slot 0.
    if (pending >= 0)
      feed(pending, results[((blocks - 1) / windowBlocks) % 2]);
    // The result is not passed on: audio too short for a peak file still returns true here, and
    // callers ask IsTooShort.
    builder.Finish(time, scanner.frames);
    return true;
  }
  catch (TException const& error)
  {
    Warn(error);
    return false;
  }
}

// Builds into the record's open peak file, on whatever thread runs the job. False on failure (the
// partial file is deleted).
bool BuildPeakFile(TAudioFile& file, TPeakData& record, int kind, TPeakProgress progress, void* user)
{
  TPeakFileBuilder builder(&file);
  builder.SetFormat(file.m_channelCount);
  builder.SetFile(record.file);
  record.state.store(EPeakBuilding, std::memory_order_release);
  bool ok = FeedPeakBuilder(file, builder, kind, progress, user);
  try
  {
    if (ok && !builder.IsTooShort())
    {
      // The file is mapped right afterwards, and its size must match the trailer exactly, so
      // buffered bytes have to be written first.
      record.file->FlushBuffers();
      record.mapping = new TMemoryMappedFile(*record.file, true, 0);
      auto const* start = static_cast<uint8_t const*>(record.mapping->GetStart());
      int64_t const size = record.mapping->GetSize();
      record.data = start;
      // Passes the builder's own copy of the trailer; its checks against the mapped size catch a
      // file that came out incomplete.
      ok = start && LoadPeakLevels(builder.GetTrailer(), record, start, size - kPeakTrailerSize);
      if (ok)
        return true;
    }
  }
  catch (TException const& error)
  {
    Warn(error);
    ok = false;
  }
  // Too short: no peak data, and the file goes; failed: the same.
  ReleaseRecord(record, true);
  return ok;
}

// Builds on the calling thread, without progress or cancelling, and returns 1 or -1. The extra use
// keeps the audio file during the build.
int BuildPeaksInMemory(TAudioFile& file, TPeakData& record, int kind)
{
  file.AddUse();
  record.state.store(EPeakQueued, std::memory_order_release);
  {
    TPeakFileBuilder builder(&file);
    builder.SetFormat(file.m_channelCount);
    builder.SetInMemory(file.GetLength());
    record.state.store(EPeakBuilding, std::memory_order_release);
    ReleaseRecord(record, false);
    if (FeedPeakBuilder(file, builder, kind, nullptr, nullptr) && !builder.IsTooShort())
    {
      // The record takes the block before the levels are set, since they point into its memory.
      record.block = builder.TakeMemoryBlock();
      record.data = record.block.data();
      if (!LoadPeakLevels(builder.GetTrailer(), record, record.data, int64_t(record.block.size())))
        ReleaseRecord(record, false);
    }
  }
  bool const available = record.data != nullptr;
  // Stored with release order after the record is complete, so a thread that reads idle with
  // acquire order also sees the finished data.
  record.state.store(EPeakIdle, std::memory_order_release);
  file.ReleaseUse(true);
  return available ? 1 : -1;
}

// Opens the peak file at the name when its trailer fits the audio file and maps it into the record.
bool OpenValidPeakFile(TAudioFile& file, TPeakData& record, TFileName const& name, bool temporary)
{
  auto peakFile = std::make_unique<TFile>(name, TFile::kReadOnly);
  int64_t const size = peakFile->GetSize();
  uint8_t trailer[kPeakTrailerSize];
  // Anything that does not fit stays where it is: a rebuild replaces it.
  if (size < kPeakTrailerSize || !peakFile->ReadEndSecure(trailer, kPeakTrailerSize, ENoException))
    return false;
  if (!IsPeakTrailerSound(trailer, size) ||
      !PeakTrailerMatches(trailer, file.m_channelCount, file.GetLength(),
                          TFile::GetModifDateTime(file.GetFileName())))
    return false;
  // Declared after the file, so on an early return the mapping is destroyed first.
  std::unique_ptr<TMemoryMappedFile> mapping;
  try
  {
    mapping = std::make_unique<TMemoryMappedFile>(*peakFile, true, 0);
  }
  catch (TException const&)
  {
    return false;
  }
  auto const* start = static_cast<uint8_t const*>(mapping->GetStart());
  if (!start || mapping->GetSize() != size ||
      !LoadPeakLevels(trailer, record, start, size - kPeakTrailerSize))
    return false;
  // Set only once the file is accepted; a peak file that does not fit is not deleted by this
  // attempt.
  if (temporary)
    peakFile->SetDeleteOnClose();
  record.data = start;
  record.mapping = mapping.release();
  record.file = peakFile.release();
  return true;
}

TFile* CreateTemporaryPeakFile()
{
  auto file = std::make_unique<TFile>();
  if (!file->Open(TFileName(QDir::tempPath()), TFile::kTempName | TFile::kDeleteOnClose | TFile::kReadWrite |
                                                   TFile::kCreate | TFile::kQuiet))
    return nullptr;
  return file.release();
}

// Returns null instead of reporting an error, because the caller then falls back to a temporary
// file. A write-protected file of that name is made writable first so that it can be replaced.
TFile* CreatePeakFile(TFileName const& name, bool temporary)
{
  try
  {
    if (!TFile::EnsurePath(name.GetPath(), ENoException))
      return nullptr;
    if (TFile::Exist(name))
      TFile::SetReadOnly(name, false);
    auto file = std::make_unique<TFile>();
    if (!file->Open(name, TFile::kReadWrite | TFile::kCreate | TFile::kQuiet |
                              (temporary ? TFile::kDeleteOnClose : 0)))
      return nullptr;
    return file.release();
  }
  catch (TException const&)
  {
    return nullptr;
  }
}

// ---- jobs and the worker thread ----

struct TPeakBuildJob
{
  TAudioFile* file = nullptr;
  // The document that asked, while it lives.
  IAudioFileClient* Requester() const { return requesterObject ? requester : nullptr; }
  void SetRequester(IAudioFileClient* client)
  {
    requester = client;
    // The guarded pointer becomes null when the client's object is destroyed, and Requester then
    // returns null instead of the stale interface pointer. A client without an object is treated
    // as no requester.
    requesterObject = client ? client->GetClientObject() : nullptr;
  }

  QPointer<QObject> requesterObject;
  IAudioFileClient* requester = nullptr;
  int kind = -1;
};

struct TPeakBuildProgress
{
  // Starts at 0, so the first step of a job posts a message at once.
  int64_t nextPostMs = 0;
  double fraction = 0;
  TAudioFile* file = nullptr;
  int kind = -1;
};

void StartJob(TPeakBuildJob& job)
{
  job.file->GetPeakData(job.kind).state.store(EPeakQueued, std::memory_order_release);
  job.file->AddUse();
}

void EndJob(TPeakBuildJob& job)
{
  TAudioFile* const file = job.file;
  // Idle before the notification, so that a document that reacts to it can already ask for peaks
  // again. The use is given back last, after the final access to the file.
  file->GetPeakData(job.kind).state.store(EPeakIdle, std::memory_order_release);
  NotifyDocumentsOfPeakProgress(file, false, 1, -1.0);
  file->ReleaseUse(true);
  job.SetRequester(nullptr);
}

// Carries a progress step to the main thread. The file pointer has no use of its own; it relies on
// the one the job holds until EndJob.
class TMessOnBuildPeakProgress : public TAbstractMainThreadVitalMessage
{
public:
  TMessOnBuildPeakProgress(TAudioFile* file_, float fraction_, int kind_)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), file(file_), fraction(fraction_), kind(kind_)
  {
  }
  void OnReception() override
  {
    NotifyDocumentsOfPeakProgress(file, true, 0, fraction);
    ++s_progressCounters[kind == 2 ? 1 : 0];
  }

  TAudioFile* file;
  float fraction;
  int kind;
};

// Completes a background job on the main thread. The message owns the job and deletes it, so the
// worker must not touch the job after posting.
class TMessOnBuildPeakFileEnd : public TAbstractMainThreadVitalMessage
{
public:
  TMessOnBuildPeakFileEnd(TPeakBuildJob* job_, bool failed_)
      : TAbstractMainThreadVitalMessage(EAutoDeleteItems), job(job_), failed(failed_)
  {
  }
  ~TMessOnBuildPeakFileEnd() override { delete job; }
  void OnReception() override
  {
    if (IAudioFileClient* const requester = job->Requester())
      requester->EndProcessing();
    TAudioFile* const file = job->file;
    // A failed build switches peaks off for this file, both kinds included, so that repeated
    // requests do not start the same failing build.
    file->SetPeaksEnabled(!failed);
    NotifyDocumentsOfPeakProgress(file, true, 1, 1.0);
    // The document is no longer being processed from here on: it can be edited and closed.
    qCInfo(LogAudioFileFormat()).noquote()
        << (failed ? "Peaks failed" : "Peaks ready") << file->GetFileName().qString();
    EndJob(*job);
  }

  TPeakBuildJob* job;
  bool failed;
};

class TPeakFileBuildThread : public TThread
{
public:
  TPeakFileBuildThread() : TThread("TPeakFileBuildThread") {}

  int MainLoop() override;

  TThreadEvent event{false};
  std::atomic<bool> quit{false};
  TPeakBuildProgress progress;
};

QRecursiveMutex& JobQueueMutex()
{
  static QRecursiveMutex mutex;
  return mutex;
}

QList<TPeakBuildJob*>& JobQueue()
{
  static QList<TPeakBuildJob*> queue;
  return queue;
}

TPeakFileBuildThread* s_worker = nullptr;

std::atomic<TPeakBuildStepHook> s_stepHook{nullptr};

// Called by the worker before each window; false stops the build. Messages are limited to one per
// 100 ms, unless the step hook returns true, which posts this step immediately.
bool OnPeakBuildProgress(double fraction, void* user)
{
  auto* progress = static_cast<TPeakBuildProgress*>(user);
  if (IsAudioFileLayerQuitting() || (s_worker && s_worker->quit.load()))
    return false;
  progress->fraction = fraction;
  TPeakBuildStepHook const hook = s_stepHook.load(std::memory_order_acquire);
  bool const postNow = hook && hook(fraction);
  int64_t const now = NowMs();
  if (postNow || now > progress->nextPostMs)
  {
    progress->nextPostMs = now + 100;
    g_mainThreadVitalMessageManager.PostOrExecute(
        new TMessOnBuildPeakProgress(progress->file, float(fraction), progress->kind), 10000);
  }
  return true;
}

int TPeakFileBuildThread::MainLoop()
{
  for (;;)
  {
    event.WaitForIt(ULONG_MAX);
    // Tested before a job is taken, so jobs still queued at the end stay in the queue for
    // EndPeakFileSystem to clear up.
    if (quit.load())
      return 0;
    TPeakBuildJob* job = nullptr;
    {
      QMutexLocker const lock(&JobQueueMutex());
      if (JobQueue().isEmpty())
      {
        // Cleared under the queue mutex, under which QueuePeakBuild also sets it. Otherwise a job
        // appended between the test and the reset would lose its signal and wait for the next one.
        event.SetFalse();
        continue;
      }
      job = JobQueue().takeFirst();
    }
    progress = TPeakBuildProgress();
    progress.file = job->file;
    progress.kind = job->kind;
    TPeakData& record = job->file->GetPeakData(job->kind);
    bool const failed = !BuildPeakFile(*job->file, record, job->kind, &OnPeakBuildProgress, &progress);
    g_mainThreadVitalMessageManager.PostOrExecute(new TMessOnBuildPeakFileEnd(job, failed), 0);
  }
}

void QueuePeakBuild(TPeakBuildJob* job)
{
  // The worker starts with the first job. It is created without a lock, so all callers have to
  // share one thread.
  if (!s_worker)
  {
    s_worker = new TPeakFileBuildThread;
    s_worker->SetupAndRun(QThread::NormalPriority, 0);
  }
  // The document counts as being processed while its job waits or runs.
  if (IAudioFileClient* const requester = job->Requester())
    requester->BeginProcessing();
  QMutexLocker const lock(&JobQueueMutex());
  JobQueue().append(job);
  s_worker->event.SetTrue();
}

TAutoSetting s_peakFileSystem("PeakFileSystem", &StartPeakFileSystem, &EndPeakFileSystem);
} // namespace

void SetPeakBuildStepHook(TPeakBuildStepHook hook)
{
  s_stepHook.store(hook, std::memory_order_release);
}

// Constructs the two function-local statics now instead of at the first builder.
void StartPeakFileSystem()
{
  BuilderListMutex();
  BuilderList();
}

void EndPeakFileSystem()
{
  // Without a worker no job was ever queued, since QueuePeakBuild creates it first.
  if (!s_worker)
    return;
  s_worker->quit.store(true);
  s_worker->event.SetTrue();
  // The queue mutex is taken only after this wait; the worker may need it before it can end. A
  // running build notices the quit flag at its next window.
  s_worker->WaitForEnd(10000);
  delete s_worker;
  s_worker = nullptr;
  QMutexLocker const lock(&JobQueueMutex());
  // Jobs that never ran: their records go back to idle, the files keep no extra use.
  for (TPeakBuildJob* job : JobQueue())
  {
    if (IAudioFileClient* const requester = job->Requester())
      requester->EndProcessing();
    EndJob(*job);
    delete job;
  }
  JobQueue().clear();
}

// ---- TAudioFile ----

TAudioFilePeaks* TAudioFile::NewPeakSet(TAudioFile* owner)
{
  return new TAudioFilePeaks(owner);
}

// Closes the peak files when the audio file object goes. Names are collected before the release,
// as the file objects are gone afterwards, and the files are deleted only once closed. While the
// application quits nothing is deleted by name.
void TAudioFile::TPeakSetDeleter::operator()(TAudioFilePeaks* peaks) const
{
  if (!peaks)
    return;
  bool const quitting = IsAudioFileLayerQuitting();
  QList<TFileName> names;
  for (TPeakData& record : peaks->records)
  {
    if (record.file && !quitting)
    {
      names.append(record.file->GetName());
      if (peaks->owner->IsTemporary())
        record.file->SetDeleteOnClose();
    }
    ReleaseRecord(record, false);
  }
  if (!quitting && g_audioFileOptions.DeletePeakFiles)
    for (TFileName const& name : names)
      TFile::Delete(name, ENoException, TFile::EDeleteReadOnlyToo);
  delete peaks;
}

TPeakData& TAudioFile::GetPeakData(int kind)
{
  return m_peaks->Record(kind);
}

void TAudioFile::SetPeaksEnabled(bool enabled)
{
  m_peaks->enabled.store(enabled);
}

void TAudioFile::ReleasePeaks(bool deleteFiles)
{
  // A record being built belongs to its job until the job ends; a peak file it finishes for an old
  // state of the audio file fails the time check and is rebuilt.
  for (TPeakData& record : m_peaks->records)
    if (record.state.load(std::memory_order_acquire) == EPeakIdle)
      ReleaseRecord(record, deleteFiles);
}

// Returns 1 when peaks are there or the audio is too short to need them, 0 while a build is queued
// or running, and -1 when there are none. After 1, callers must therefore still expect a record
// without levels. With force, existing peaks and their file are discarded and a disabled file is
// enabled again.
int TAudioFile::LoadOrBuildPeaks(QWidget*, int kind, int mode, TFileName const* explicitName,
                                 IAudioFileClient* requester, bool temporary, bool force,
                                 TFileName const* previousName)
{
  TPeakData& record = m_peaks->Record(kind);
  if (record.IsAvailable())
  {
    if (!force)
      return 1;
    ReleaseRecord(record, true);
  }
  if (GetLength() < kPeakMinFrames)
    return 1;
  if (!m_file && !m_memory)
    return -1;
  if (!m_peaks->enabled.load())
  {
    if (!force)
      return -1;
    m_peaks->enabled.store(true);
  }
  // A waiting or running job owns the record, so a second request must not release it or start
  // another build.
  if (record.state.load(std::memory_order_acquire) != EPeakIdle)
    return 0;
  if (GetLength() < kPeakFileMinFrames || m_memory)
    return BuildPeaksInMemory(*this, record, kind);

  try
  {
    ReleaseRecord(record, false);
    // Peaks of an audio file that vanishes on closing go into a temporary file too. The audio file
    // is open on disk here: audio in memory has taken the branch above.
    bool useTemporary = !explicitName && m_file->ShouldBeDeletedOnClose();
    if (!useTemporary)
    {
      TFileName const name = explicitName ? *explicitName : GetPeakFileName(kind, GetFileName());
      // Lets peaks follow a renamed audio file: the old peak file replaces any file under the new
      // name. Its trailer is still checked below, so stale peaks are not taken over.
      if (previousName && previousName->Compare(name, 1) != 0 && TFile::Exist(*previousName))
      {
        TFile::Delete(name, ENoException, TFile::EDeleteReadOnlyToo);
        TFile::Rename(*previousName, name, false, ENoException);
      }
      if (TFile::Exist(name) && OpenValidPeakFile(*this, record, name, temporary))
        return 1;
      // Nothing is built under a name the caller chose.
      if (explicitName)
        return -1;
      record.file = CreatePeakFile(name, temporary);
      useTemporary = record.file == nullptr;
    }
    if (useTemporary)
    {
      record.file = CreateTemporaryPeakFile();
      if (!record.file)
        throw TException(
            reinterpret_cast<char16_t const*>(AudioFileText("The peak file cannot be created.\n(%1)")
                                                  .arg(GetPeakFileName(kind, GetFileName()).qString())
                                                  .utf16()));
    }
    auto* job = new TPeakBuildJob;
    job->file = this;
    job->SetRequester(requester);
    job->kind = kind;
    StartJob(*job);
    // Building in the background needs a requester as well as mode 1; otherwise the caller waits
    // for the build. From here the job belongs to the queue and may end at any time.
    if (mode == 1 && requester)
    {
      QueuePeakBuild(job);
      return 0;
    }
    BuildPeakFile(*this, record, kind, nullptr, nullptr);
    // BuildPeakFile leaves no file in the record after a failure or for audio that was too short,
    // so the file tells more than the return value.
    bool const available = record.file != nullptr;
    EndJob(*job);
    delete job;
    return available ? 1 : -1;
  }
  catch (TException const& error)
  {
    ReleaseRecord(record, true);
    // Back to idle, or later requests would be answered with 0 for a build that does not exist.
    record.state.store(EPeakIdle, std::memory_order_release);
    Warn(error);
    return -1;
  }
}
