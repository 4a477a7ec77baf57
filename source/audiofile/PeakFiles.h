// Peak data: for every block of frames the largest and the smallest sample of each channel, at up to
// nine resolutions (ratio 8), stored as halves of the sample value × 2048, so that the views draw a
// waveform at any zoom without reading samples. A long file keeps it in a peak file beside it (its
// full name with "gpk", or "mpk" for the Mid/Side set), memory-mapped while the audio file object
// lives and checked against a 280-byte trailer ending "WAVEPEAK"; anything that fails a check is
// rebuilt, never read out of bounds. Builds run on the caller's thread or on the one worker thread
// "TPeakFileBuildThread", which reports to the main thread through main-thread messages.
#pragma once

#include "core/runtime/TObject.h"

#include <QDateTime>
#include <QRecursiveMutex>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <vector>

class TAudioFile;
class TFile;
class TFileName;
class TMemoryMappedFile;

constexpr int kPeakTrailerSize = 280;
constexpr int kPeakFormatVersion = 200;
constexpr int kPeakLevelSlots = 10;
constexpr int kPeakMaxLevels = 9;
// No peak data below this length; below the second, peak data lives in memory only.
constexpr int64_t kPeakMinFrames = 256;
constexpr int64_t kPeakFileMinFrames = 12800;

// The states of a peak data record.
enum EPeakState : int
{
  EPeakIdle = 64,
  EPeakQueued = 128,
  EPeakBuilding = 4
};

// Frames per entry of level k (0..9): 256 × 8^k up to level 7, 2^31 at level 8, 0 in the tenth slot.
uint32_t PeakFramesPerEntry(int level);

// One level of loaded peak data: entries of two halves (largest, smallest) per channel.
struct TPeakLevel
{
  uint32_t framesPerEntry = 0;
  uint16_t const* entries = nullptr;
  int64_t count = 0;
};

// The peak data of one kind of an audio file object. The worker thread fills it while the state is
// not idle; the main thread reads it only once the state is idle again.
struct TPeakData
{
  TFile* file = nullptr;
  TMemoryMappedFile* mapping = nullptr;
  uint8_t const* data = nullptr;
  std::vector<uint8_t> block; // in-memory peak data
  QVector<TPeakLevel> levels;
  QVector<float> maxima; // one per channel; empty when the trailer has none
  int channels = 0;
  std::atomic<int> state{EPeakIdle};

  // The state first: while a build runs, data belongs to the builder's thread.
  bool IsAvailable() const { return state.load(std::memory_order_acquire) == EPeakIdle && data; }
  // Drops the level table, the maxima and the memory block (not the file or the mapping).
  void Clear();
};

// The trailer checks that need no audio file: the magic, the version, the checksum and a layout that
// fits a file of fileSize bytes (at most nine levels, contiguous from offset 0, each level's frames
// per entry and entry count as the stored length asks, the maxima right after the levels and the
// trailer right after the maxima). A memory block has no trailer: pass its size + 280.
bool IsPeakTrailerSound(uint8_t const* trailer, int64_t fileSize);
// The checks against the audio file: channel count, length in frames and modification time.
bool PeakTrailerMatches(uint8_t const* trailer, int channels, int64_t frames, QDateTime const& modified);
// Fills the record's level table and maxima from the trailer over data of dataSize bytes (the levels
// and the maxima); false, with the record cleared, when the trailer is not sound for that size.
bool LoadPeakLevels(uint8_t const* trailer, TPeakData& record, uint8_t const* data, int64_t dataSize);
// Writes the CRC-32 of bytes 0..267 at 268.
void SealPeakTrailer(uint8_t* trailer);

// The peak file of the kind (2: the Mid/Side set, anything else the normal set).
TFileName GetPeakFileName(int kind, TFileName const& audioFileName);

// After the audio file was touched: the new time (invalid: the audio file's own) goes into a sound
// peak file so that it stays valid. Every failure is ignored.
void RestampPeakFile(TFileName const& peakFileName, TFileName const& audioFileName, QDateTime time);

// The newest entries of a running build of the file, for drawing while it runs: the number copied
// (at most maxEntries and what fits in destinationBytes), or -1 without a running build.
int CopyRunningBuildPeaks(TAudioFile const* file, void* destination, int destinationBytes, int maxEntries,
                          uint32_t* framesPerEntry, int* channels);

// Builds one set of peak data from frames added in order: into a peak file (SetFile) or into memory
// (SetInMemory). Its own recursive mutex guards every operation, so the views may copy entries of a
// running build from the main thread. Linked into the process-wide builder list while it lives.
class TPeakFileBuilder : public TListElement
{
public:
  explicit TPeakFileBuilder(TAudioFile* file);
  ~TPeakFileBuilder() override;
  TPeakFileBuilder(TPeakFileBuilder const&) = delete;
  TPeakFileBuilder& operator=(TPeakFileBuilder const&) = delete;

  // Before the first frames: 1 to 64 channels.
  void SetFormat(int channels, int trailerWord = -1);
  // The peak file to write, unless one is set already; the caller keeps it.
  void SetFile(TFile* file);
  // Builds into a memory block, reserved for that many frames.
  void SetInMemory(int64_t frames);
  // floatChannels: data is one float buffer per channel, read from index offset; otherwise
  // interleaved 16-bit little-endian frames from frame offset.
  void AddSamples(void const* data, int64_t offset, int frames, bool floatChannels);
  // Interleaved frames in any stored sample format (the format flag word of the audio file).
  void AddInterleaved(void const* data, int frames, int32_t format);
  // The same for any number of frames; 16- and 24-bit frames of one or two channels are scanned a
  // whole block of 256 at a time as integers.
  void AddInterleavedBlocks(void const* data, int64_t frames, int32_t format);
  // Whole blocks of 256 frames in turn, the last of them lastFrames long.
  void AddBlocksExtremes(float const* largest, float const* smallest, int64_t blocks, int lastFrames);
  // Completes the peak data of an audio file of that length and time; false when there is nowhere to
  // write or the length is too short for a peak file (then nothing more was written).
  bool Finish(QDateTime const& time, int64_t frames);

  uint8_t const* GetTrailer() const { return m_trailer; }
  bool IsTooShort() const { return m_tooShort; }
  bool IsFinished() const { return m_finished; }
  int GetChannelCount() const { return m_channels; }
  TAudioFile const* GetAudioFile() const { return m_audioFile; }
  // The memory block of a finished memory build: the levels followed by the maxima.
  std::vector<uint8_t> TakeMemoryBlock();
  // See CopyRunningBuildPeaks.
  int CopyNewestEntries(void* destination, int destinationBytes, int maxEntries, uint32_t* framesPerEntry,
                        int* channels);

private:
  struct TLevel
  {
    std::vector<uint16_t> entries; // level 0: those not written out yet; others: all
    std::vector<uint16_t> pending; // largest, smallest per channel
    std::vector<uint16_t> last;    // the newest entry, also once written out
    uint32_t framesPerEntry = 0;
    int64_t produced = 0; // bytes
    int capacity = 0;     // bytes of one buffer
  };

  // AddBlockExtremes with the mutex held.
  void TakeBlockExtremes(float const* largest, float const* smallest, int frames);
  void CompleteBlock();
  void EmitEntry(int level, uint16_t const* entry);
  void PropagateEntry(int level, uint16_t const* entry);
  void PropagateFinal(int level, uint16_t const* entry);
  void WriteOut(void const* data, size_t bytes);
  void FlushLevel0();
  void ResetPending(int level);

  mutable QRecursiveMutex m_mutex;
  uint8_t m_trailer[kPeakTrailerSize] = {};
  int64_t m_framesAdded = 0;
  TLevel m_levels[kPeakLevelSlots];
  std::vector<uint8_t> m_stream;
  TAudioFile* m_audioFile = nullptr;
  TFile* m_file = nullptr;
  int64_t m_startMs = 0;
  int m_channels = 0;
  std::vector<float> m_smallest;
  std::vector<float> m_largest;
  std::vector<double> m_maxima;
  int m_trailerWord = -1;
  bool m_tooShort = false;
  bool m_inMemory = false;
  bool m_finished = false;
};

// Tests only: called on the builder's thread at each step of a build with its fraction; true posts
// that step's progress at once, past the spacing of the posts. The hook may hold the build (it runs
// on the builder's thread). Null: none.
using TPeakBuildStepHook = bool (*)(double fraction);
void SetPeakBuildStepHook(TPeakBuildStepHook hook);

// Start and quit of the peak system (the settings hook "PeakFileSystem"): the quit stops the worker
// thread, waiting at most 10 s.
void StartPeakFileSystem();
void EndPeakFileSystem();
