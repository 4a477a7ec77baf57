// Reading a range of a document block by block as float blocks, with a margin on both sides (zeros
// outside the file), in one or more passes: the reading side of the range processor and the scanner
// of every analysis (peaks, DC offset, loudness). Runs on the calling thread; the document is read
// under its mutex one block at a time.
#pragma once

#include "source/AudioEngine/TSampleFifo.h"
#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>
#include <memory>

class QObject;
class TWave;
class TReadBehindRelease;
class TWaveSampleReadAgent;

constexpr int kRangeBlockFrames = 2048;

// Call kinds of the block callbacks.
constexpr int kBlockInput = 0;
constexpr int kBlockAgain = 1;
constexpr int kBlockEnd = 2;
// Result codes of the block callbacks.
constexpr int kBlockContinue = 0;
constexpr int kBlockReady = 1;
constexpr int kBlockReadyCallAgain = 2;
constexpr int kBlockDone = 3;
constexpr int kBlockAnotherPass = 4;
constexpr int kBlockFailed = 6;

// Fraction done, state, bytes read and frames written (-1 and -1 for a scan); false cancels.
using TRangeProgressCallback = bool (*)(double fraction, void* state, int64_t bytesRead,
                                        int64_t framesWritten);

// A block of channelCount channels of kRangeBlockFrames frames (first: the frames it holds).
void MakeRangeBlock(TSampleFifo& block, int channels);

// The blocks of start - margin .. end + margin of the masked channels: zeros before the file's start
// and after its end, the file's frames between. Reads under the document mutex, block by block.
class TRangeBlockReader
{
public:
  TRangeBlockReader(TWave& document, uint64_t channelMask, frame_t start, frame_t end, int32_t margin,
                    int32_t editMode);
  ~TRangeBlockReader();
  TRangeBlockReader(TRangeBlockReader const&) = delete;
  TRangeBlockReader& operator=(TRangeBlockReader const&) = delete;

  // The frames the document holds of the range with its margin.
  bool IsEmpty() const { return m_readEnd < m_readStart; }
  // Frames from the first pre-roll zero to the last post-roll zero.
  int GetChannelCount() const { return m_channels; }
  // Fills the block (first = frames, 0 once everything was delivered).
  void Fill(TSampleFifo& block);
  // From the start again, for another pass.
  void Rewind();

private:
  TWave& m_document;
  uint64_t m_mask;
  int m_channels;
  int m_midSide;
  frame_t m_readStart;
  frame_t m_readEnd;
  int64_t m_preRoll;
  int64_t m_postRoll;
  int64_t m_delivered = 0;
  std::unique_ptr<TWaveSampleReadAgent> m_agent;
  std::unique_ptr<TReadBehindRelease> m_release;
};

// Scanning: the callback gets each block (kind 0) and the end of the input (kind 2, no frames) and
// answers 0 continue, 3 done, 4 another pass (" (pass #%1)" in the caption from the second), 6
// failure. The block has as many channels as the mask holds. Progress through the callback (false
// cancels) or the progress window of the cancel policy. True when the scan completed; a TException is
// shown to the user and gives false.
using TScanCallback = int (*)(void* state, TSampleFifo& block, int callKind);
bool ScanWaveRange(TWave& document, QObject* parent, uint64_t channelMask, frame_t start, frame_t end,
                   int32_t margin, TScanCallback callback, void* state, int32_t editMode,
                   QString const& caption, TRangeProgressCallback progress, void* progressState,
                   int32_t cancelPolicy);

// The caption of a pass: from the second pass on with " (pass #%1)".
QString PassCaption(QString const& caption, int pass);
// The number of channels in a mask.
int CountChannels(uint64_t mask);
