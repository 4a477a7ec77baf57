/*
 * Delivers a range of a document as fixed-size float blocks and runs a callback over them until it
 * is satisfied. TRangeBlockReader splits the range into leading zeros, file frames and trailing
 * zeros, and one running count of delivered frames tells Fill which part comes next. ScanWaveRange
 * drives it: each pass rewinds the reader, fills one reused block and lets the callback's answer
 * decide whether to go on, finish, fail or start over.
 */
#include "source/documents/WaveRangeStreams.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

int CountChannels(uint64_t mask)
{
  int count = 0;
  // Each step clears the lowest set bit, so the loop runs once per channel: mask 1011 (binary)
  // goes to 1010, 1000, 0 and gives 3.
  for (; mask; mask &= mask - 1)
    ++count;
  return count;
}

QString PassCaption(QString const& caption, int pass)
{
  if (pass < 1)
    return caption;
  // Passes count from 0, so pass 1 is shown as #2.
  return caption + QCoreApplication::translate("TWave", " (pass #%1)").arg(pass + 1);
}

void MakeRangeBlock(TSampleFifo& block, int channels)
{
  block.storage.Resize(channels, kRangeBlockFrames, true);
  block.channelCount = channels;
  block.capacity = kRangeBlockFrames;
  block.first = 0;
  block.second = 0;
  block.channels = block.storage.GetChannels();
}

TRangeBlockReader::TRangeBlockReader(TWave& document, uint64_t channelMask, frame_t start, frame_t end,
                                     int32_t margin, int32_t editMode)
    : m_document(document), m_mask(channelMask & document.GetChannelMask())
{
  // Counted after the mask was cut to the document's channels, so it can be 0; ScanWaveRange
  // refuses that case.
  m_channels = CountChannels(m_mask);
  // The edit mode applies to a channel pair only; any other count reads with 0.
  m_midSide = m_channels == 2 ? editMode : 0;
  frame_t const length = document.GetLength();
  frame_t const first = start - margin;
  frame_t const last = end + margin;
  m_readStart = std::max<frame_t>(first, 0);
  m_readEnd = std::min<frame_t>(last, length - 1);
  // With 600 frames, start 100, end 499 and margin 200, the range is -100 to 699: 100 zeros, file
  // frames 0 to 599, then 100 zeros, together the 400 + 2 * 200 frames asked for.
  m_preRoll = first < 0 ? -first : 0;
  m_postRoll = last > m_readEnd ? last - m_readEnd : 0;
  if (m_readEnd < m_readStart)
  {
    // Nothing of the file: the whole range reads as zeros.
    m_preRoll = std::max<int64_t>(0, end - start + 1 + 2 * int64_t(margin));
    m_postRoll = 0;
  }
  TSampleReadOptions const options;
  m_agent.reset(CreateReadAgent(document, TChannelSet(m_channels, m_mask, 0, 0), options));
  m_release = std::make_unique<TReadBehindRelease>(document, m_mask);
}

TRangeBlockReader::~TRangeBlockReader() = default;

void TRangeBlockReader::Rewind()
{
  m_delivered = 0;
}

void TRangeBlockReader::Fill(TSampleFifo& block)
{
  int filled = 0;
  int64_t const fileFrames = IsEmpty() ? 0 : m_readEnd - m_readStart + 1;
  auto zeros = [&](int count)
  {
    for (int c = 0; c < block.channelCount; ++c)
      std::memset(block.channels[c] + filled, 0, size_t(count) * sizeof(float));
    filled += count;
    m_delivered += count;
  };
  // Pre-roll zeros.
  if (m_delivered < m_preRoll)
    zeros(int(std::min<int64_t>(m_preRoll - m_delivered, kRangeBlockFrames)));
  // The file's frames.
  int64_t const fileDone = m_delivered - m_preRoll;
  if (filled < kRangeBlockFrames && fileDone >= 0 && fileDone < fileFrames)
  {
    int const count = int(std::min<int64_t>(fileFrames - fileDone, kRangeBlockFrames - filled));
    {
      // Held for this block only, so other threads can reach the document between blocks.
      TScopedWaveLock const lock(m_document);
      ReadFloatBlock(m_document, *m_agent, block.channels, filled, m_readStart + fileDone, count, true,
                     TSampleReadOptions(), m_midSide, false);
      m_release->Read(m_readStart + fileDone, count);
    }
    filled += count;
    m_delivered += count;
  }
  // Post-roll zeros once the file is exhausted.
  int64_t const postDone = m_delivered - m_preRoll - fileFrames;
  if (filled < kRangeBlockFrames && postDone >= 0 && postDone < m_postRoll)
    zeros(int(std::min<int64_t>(m_postRoll - postDone, kRangeBlockFrames - filled)));
  // No frames tells the caller that everything was delivered.
  block.first = filled;
}

bool ScanWaveRange(TWave& document, QObject* parent, uint64_t channelMask, frame_t start, frame_t end,
                   int32_t margin, TScanCallback callback, void* state, int32_t editMode,
                   QString const& caption, TRangeProgressCallback progress, void* progressState,
                   int32_t cancelPolicy)
{
  if (!callback || end < start)
    return false;
  try
  {
    TRangeBlockReader reader(document, channelMask, start, end, margin, editMode);
    // A range wholly outside the file fails here, although the reader could deliver it as zeros.
    if (reader.IsEmpty() || reader.GetChannelCount() == 0)
      return false;
    TSampleFifo block;
    MakeRangeBlock(block, reader.GetChannelCount());
    // The margins are not counted here but position includes them, so the bar gets the smaller of
    // the two.
    int64_t const total = end - start + 1;
    for (int pass = 0;; ++pass)
    {
      reader.Rewind();
      TScopedProgressBar bar(parent, total, PassCaption(caption, pass), cancelPolicy, progress ? -1 : 500);
      int64_t position = 0;
      int code = kBlockContinue;
      for (;;)
      {
        if (progress)
        {
          if (!progress(double(position) / double(total), progressState, -1, -1))
            return false;
        }
        else
          bar.NotifyProgress(std::min(position, total));
        reader.Fill(block);
        // The end call comes once the reader has run dry, so the callback can finish its result or
        // ask for another pass.
        int const kind = block.first == 0 ? kBlockEnd : kBlockInput;
        code = callback(state, block, kind);
        position += block.first;
        if (code == kBlockDone || code == kBlockAnotherPass || code == kBlockFailed)
          break;
        // An answer to the end call that asks for more input ends the scan as done.
        if (kind == kBlockEnd)
        {
          code = kBlockDone;
          break;
        }
      }
      if (code == kBlockDone)
        return true;
      // What remains is the request for another pass: the outer loop rewinds and starts again with
      // a new progress bar.
      if (code == kBlockFailed)
        return false;
    }
  }
  catch (TException const& exception)
  {
    // No exception leaves the scan; one without a message fails silently.
    if (exception.HasMessage())
      WarnUser(exception);
    return false;
  }
  catch (...)
  {
    return false;
  }
}
