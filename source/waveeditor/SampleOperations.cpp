/*
 * Changes sample values in a document in one of two ways. Phase inversion and DC removal need just
 * the current block, so they go through ProcessInPlace with a block callback. Reverse and mix need
 * other positions or a second document: they compute into a temporary wave and copy it over the
 * range inside an undo transaction. RemoveDCOffsetCommand chains measuring, asking and
 * subtracting. The mix gains live in one shared object that the setting group at the top loads and
 * saves.
 */
#include "source/waveeditor/SampleOperations.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"
#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
QString AudioText(char const* text)
{
  return QCoreApplication::translate("Audio", text);
}

// The gain is linear. A negative, infinite or NaN value from the settings becomes 1.0, while 0 is
// kept as a valid way to silence a side.
float ReadGain(TTaggedInputStream& stream, char const* key)
{
  float const value = stream.GetValue(1.0f, key, 0);
  return std::isfinite(value) && value >= 0 ? value : 1.0f;
}

TAutoSetting s_audioProcessMisc("AudioProcessMisc", &LoadAudioProcessMisc, &SaveAudioProcessMisc);

// Block reads of chosen channels of a document at any position (zeros past its end).
class TChannelReader
{
public:
  // The pointers refer to the row buffers, so the rows must keep their size once this constructor
  // has run.
  TChannelReader(TWave& document, uint64_t mask)
      : m_document(document), m_channels(CountChannels(mask)), m_release(document, mask)
  {
    m_agent.reset(CreateReadAgent(document, TChannelSet(m_channels, mask, 0, 0), TSampleReadOptions()));
    m_rows.assign(size_t(m_channels), std::vector<float>(size_t(kRangeBlockFrames)));
    for (auto& row : m_rows)
      m_pointers.push_back(row.data());
  }
  // The returned rows belong to the reader and are overwritten by its next Read, so use them up
  // first. count must not exceed kRangeBlockFrames, the size of the rows. The document is locked
  // for the length of one block, not for the whole edit.
  float const* const* Read(frame_t start, int count)
  {
    TScopedWaveLock const lock(m_document);
    ReadFloatBlock(m_document, *m_agent, m_pointers.data(), 0, start, count, true, TSampleReadOptions(), 0,
                   false);
    m_release.Read(start, count);
    return m_pointers.data();
  }
  int GetChannelCount() const { return m_channels; }

private:
  TWave& m_document;
  int m_channels;
  std::unique_ptr<TWaveSampleReadAgent> m_agent;
  TReadBehindRelease m_release;
  std::vector<std::vector<float>> m_rows;
  std::vector<float*> m_pointers;
};

// Output buffers for one block. A copy would still point into the original's rows, so use the
// object where it was built.
struct TBlockRows
{
  explicit TBlockRows(int channels) : rows(size_t(channels), std::vector<float>(size_t(kRangeBlockFrames)))
  {
    for (auto& row : rows)
      pointers.push_back(row.data());
  }
  std::vector<std::vector<float>> rows;
  std::vector<float*> pointers;
};

// Runs a block callback over a range and puts the result back in the same place. Output rate and
// channel count are left at -1, which ProcessWaveRange takes as the document's rate and the
// input's channel count.
bool ProcessInPlace(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                    int32_t editMode, bool undo, TBlockCallback callback, void* state, QString const& caption)
{
  if (!document.CanStartProcessing(true))
    return false;
  uint64_t const mask = channels & document.GetChannelMask();
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  args.inputChannels = TChannelSet(CountChannels(mask), mask, 0, 0);
  args.start = start;
  args.end = end;
  args.callback = callback;
  args.state = state;
  args.caption = caption;
  args.editMode = editMode;
  args.undo = undo;
  args.valueB = true;
  return ProcessWaveRange(args);
}
} // namespace

TAudioProcessMisc& AudioProcessMisc()
{
  // Built on first use, so the settings code can reach it whatever the order in which static
  // objects are set up.
  static TAudioProcessMisc misc;
  return misc;
}

void LoadAudioProcessMisc(TTaggedInputStream& stream)
{
  TAudioProcessMisc& misc = AudioProcessMisc();
  misc.mixDestGain = ReadGain(stream, "mixDestGain");
  misc.mixClipboardGain = ReadGain(stream, "mixClipboardGain");
}

void SaveAudioProcessMisc(TTaggedOutputStream& stream)
{
  TAudioProcessMisc const& misc = AudioProcessMisc();
  stream.SetValue(misc.mixDestGain, "mixDestGain", 0);
  stream.SetValue(misc.mixClipboardGain, "mixClipboardGain", 0);
}

void ReverseAudio(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                  bool withUndo)
{
  // Works on the first two channels at most: a mask of 0b111 becomes 0b11.
  uint64_t const mask = channels & document.GetChannelMask() & 3;
  // A single frame reversed is itself, so start equal to end returns without creating an undo
  // step.
  if (start >= end || mask == 0 || !document.CanStartProcessing(true))
    return;
  TProcessingGuard const guard(&document);
  // Made outside the try block, so the handler below still runs while the transaction is open and
  // uncommitted.
  TWaveUndoTransaction transaction(document, kUndoAudio, AudioText("Reverse"), 0, false, withUndo);
  try
  {
    frame_t const n = end - start + 1;
    TTemporaryWaveWriter writer(CountChannels(mask), document.m_sampleRate, n);
    TChannelReader reader(document, mask);
    TBlockRows out(reader.GetChannelCount());
    TScopedProgressBar bar(parent, n, AudioText("Reverse"), 1, 500);
    for (frame_t done = 0; done < n;)
    {
      bar.NotifyProgress(done);
      // With frames 0..4999 and blocks of 2048, the first read covers 2952..4999, the second
      // 904..2951, and the last has 904 frames starting at 0.
      int const count = int(std::min<frame_t>(kRangeBlockFrames, n - done));
      // The block that ends where the reversed output has got to.
      float const* const* in = reader.Read(end - done - count + 1, count);
      // The blocks are taken from back to front, and here the frames within one are turned round
      // too: with 904 frames, output 0 comes from input 903.
      for (int c = 0; c < reader.GetChannelCount(); ++c)
        for (int i = 0; i < count; ++i)
          out.pointers[size_t(c)][i] = in[c][count - 1 - i];
      writer.Write(out.pointers.data(), count);
      done += count;
    }
    std::unique_ptr<TWave> const temporary = writer.Finish();
    // Written back only once the temporary is complete. Overwriting block by block would destroy
    // frames at the start of the range that are still to be read.
    document.OverwriteFromWave(start, mask, *temporary);
    document.NotifyStyleChanged(false);
    transaction.Commit();
  }
  catch (...)
  {
    // A failure or cancellation may strike partway, so the channel lengths are evened out before
    // the exception goes on to the caller.
    document.EqualizeChannelLengths(false, true);
    throw;
  }
}

// The length comes from the source range, and position is where its first frame lands in the
// destination. Each output frame is the destination times its gain plus the source times its gain,
// worked out in a temporary wave as in ReverseAudio.
void MixAudio(TWave& destination, QObject* parent, uint64_t destinationChannels, frame_t position,
              TWave& source, uint64_t sourceChannels, float destinationGain, float sourceGain,
              frame_t sourceStart, frame_t sourceEnd, bool select, bool withUndo)
{
  uint64_t const mask = destinationChannels & destination.GetChannelMask() & 3;
  if (sourceEnd < sourceStart || mask == 0)
    return;
  TProcessingGuard const guard(&destination);
  TWaveUndoTransaction transaction(destination, kUndoAudio, AudioText("Mix"), 0, false, withUndo);
  try
  {
    frame_t const n = sourceEnd - sourceStart + 1;
    TTemporaryWaveWriter writer(CountChannels(mask), destination.m_sampleRate, n);
    // Both of the first two channels are read even when one is mixed, because the loop below picks
    // the row by side number.
    uint64_t const destinationRead = destination.GetChannelMask() & 3;
    TChannelReader destinationReader(destination, destinationRead);
    uint64_t const sourceRead = source.GetChannelMask() & 3;
    TChannelReader sourceReader(source, sourceRead);
    // The source's first input is its channel 0 unless only its right is mixed, the second its
    // channel 1 unless only its left is (a mono source gives both).
    int const sourceCount = sourceReader.GetChannelCount();
    // For a stereo source, mask 3 gives 0 and 1, mask 1 gives 0 and 0, and mask 2 gives 1 and 1,
    // so a single chosen side feeds both destination sides.
    int const firstSource = (sourceChannels & 1) || sourceCount < 2 ? 0 : 1;
    int const secondSource = (sourceChannels & 2) && sourceCount > 1 ? 1 : 0;
    int const destinationCount = destinationReader.GetChannelCount();
    TBlockRows out(CountChannels(mask));
    TScopedProgressBar bar(parent, n, AudioText("Mix"), 1, 500);
    for (frame_t done = 0; done < n;)
    {
      bar.NotifyProgress(done);
      int const count = int(std::min<frame_t>(kRangeBlockFrames, n - done));
      float const* const* d = destinationReader.Read(position + done, count);
      float const* const* s = sourceReader.Read(sourceStart + done, count);
      int output = 0;
      for (int side = 0; side < 2; ++side)
      {
        // Output rows are packed while sides are not: with the mask set to the right channel
        // alone, side 1 is written to row 0.
        if (!((mask >> side) & 1))
          continue;
        float const* const dest = d[std::min(side, destinationCount - 1)];
        float const* const src = s[side == 0 ? firstSource : secondSource];
        float* const o = out.pointers[size_t(output++)];
        // The sum is not limited here: 0.8 and 0.7 at gains of 1.0 give 1.5, which the temporary
        // float file can hold.
        for (int i = 0; i < count; ++i)
          o[i] = dest[i] * destinationGain + src[i] * sourceGain;
      }
      writer.Write(out.pointers.data(), count);
      done += count;
    }
    std::unique_ptr<TWave> const temporary = writer.Finish();
    destination.OverwriteFromWave(position, mask, *temporary);
    // Only the masked channels were overwritten, so lengths are evened out before the range is
    // selected and the step committed.
    destination.EqualizeChannelLengths(true, false);
    if (select)
    {
      destination.SelectRange(position, position + n - 1, mask, false, true);
      destination.NotifyStyleChanged(false);
    }
    transaction.Commit();
  }
  catch (...)
  {
    destination.EqualizeChannelLengths(false, true);
    throw;
  }
}

// Flips the sign bit of each 32-bit float: 0.5 is 0x3F000000 and becomes 0xBF000000, which is
// -0.5. Nothing is rounded, so inverting twice restores the exact samples.
int InvertPhaseBlock(void*, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  if (callKind != kBlockInput)
    return kBlockDone;
  for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
  {
    uint32_t const* const in = reinterpret_cast<uint32_t const*>(input.channels[c]);
    uint32_t* const out = reinterpret_cast<uint32_t*>(output.channels[c]);
    for (int i = 0; i < input.first; ++i)
      out[i] = in[i] ^ 0x80000000u;
  }
  output.first = input.first;
  return kBlockReady;
}

void InvertPhase(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                 int32_t editMode, bool withUndo)
{
  ProcessInPlace(document, parent, channels, start, end, editMode, withUndo, InvertPhaseBlock, nullptr,
                 AudioText("Invert phase"));
}

int SumSamplesBlock(void* state, TSampleFifo& block, int callKind)
{
  if (callKind == kBlockEnd)
    return kBlockDone;
  // The sums are doubles because a long range adds many small values to a large total; a float sum
  // that has reached 16777216 no longer changes when 0.5 is added.
  auto& m = *static_cast<TDCMeasurement*>(state);
  for (int i = 0; i < block.first; ++i)
    m.firstSum += double(block.channels[0][i]);
  if (block.channelCount > 1)
    for (int i = 0; i < block.first; ++i)
      m.secondSum += double(block.channels[1][i]);
  // Counted once per block, not per channel, as both sums are divided by the same number of
  // frames.
  m.frames += block.first;
  return kBlockContinue;
}

bool MeasureDCOffset(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                     float& firstOffset, float& secondOffset, int32_t editMode)
{
  firstOffset = secondOffset = 0;
  TDCMeasurement measurement;
  uint64_t const mask = channels & document.GetChannelMask();
  // Beyond two channels the first two are measured.
  uint64_t firstTwo = 0;
  // Picks the two lowest set bits: mask 0b1101 becomes 0b0101, so channels 0 and 2 are measured.
  for (int c = 0, taken = 0; c < 64 && taken < 2; ++c)
    if ((mask >> c) & 1)
    {
      firstTwo |= uint64_t(1) << c;
      ++taken;
    }
  // The frame count is tested as well, since it is the divisor of the averages below.
  if (!ScanWaveRange(document, parent, firstTwo, start, end, 0, SumSamplesBlock, &measurement, editMode,
                     QString(), nullptr, nullptr, 1) ||
      measurement.frames == 0)
    return false;
  // The offset is the plain average: a sum of 48 over 4800 frames is 0.01.
  firstOffset = float(measurement.firstSum / double(measurement.frames));
  secondOffset = float(measurement.secondSum / double(measurement.frames));
  if (CountChannels(firstTwo) < 2)
    secondOffset = 0;
  return true;
}

int SubtractOffsetBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  if (callKind != kBlockInput)
    return kBlockDone;
  auto const& r = *static_cast<TDCRemoval const*>(state);
  for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
  {
    // Offsets go by row in the block, not by channel number, which matches the order
    // MeasureDCOffset fills them in. Rows after the second pass through unchanged.
    float const offset = c == 0 ? r.firstOffset : c == 1 ? r.secondOffset : 0.0f;
    for (int i = 0; i < input.first; ++i)
      output.channels[c][i] = input.channels[c][i] - offset;
  }
  output.first = input.first;
  return kBlockReady;
}

void RemoveDCOffset(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                    int32_t editMode, float firstOffset, float secondOffset)
{
  // Lives on the stack for the length of the processing; the callback reads it through the state
  // pointer.
  TDCRemoval removal{firstOffset, secondOffset};
  ProcessInPlace(document, parent, channels, start, end, editMode, true, SubtractOffsetBlock, &removal,
                 AudioText("Remove DC Offset"));
}

// Measures the process range, asks unless quiet, then subtracts. The range and channel mask are
// fetched once and used for both steps, so the offsets are removed from the frames they were
// measured on.
void RemoveDCOffsetCommand(QObject* parent, TWave* document, bool quiet, int32_t editMode)
{
  if (!document || !document->HasProcessRange(true) || !document->CanStartProcessing(true))
    return;
  try
  {
    std::pair<frame_t, frame_t> const range = GetProcessRange(*document, nullptr);
    uint64_t const channels = document->GetEditChannels();
    float first = 0;
    float second = 0;
    // A scan that did not complete measured nothing usable.
    if (!MeasureDCOffset(*document, parent, channels, range.first, range.second, first, second, editMode))
      return;
    // About 0.0000316 of full scale, or 0.003 percent.
    float const threshold = float(DbToGain(-90));
    float firstPercent = 0;
    float secondPercent = 0;
    // One channel above the threshold is enough for both to be corrected: with 0.01 and 0.00001,
    // the small offset is subtracted too.
    if (std::fabs(first) > threshold || std::fabs(second) > threshold)
    {
      firstPercent = first * 100.0f;
      secondPercent = second * 100.0f;
    }
    else
      first = second = 0;
    // Both are exactly 0 if neither passed the threshold, which leads to the message that nothing
    // substantial was found.
    if (first != 0 || second != 0)
    {
      // Offsets are shown in percent of full scale, so 0.0125 appears as 1.250.
      QString const text =
          CountChannels(channels & document->GetChannelMask()) == 1
              ? AudioText("The DC offset in the selection is %1 %\nDo you want to remove this DC offset?")
                    .arg(double(firstPercent), 0, 'f', 3)
              : AudioText("The DC offsets in the selection are:\nLeft Channel: %1 %\nRight Channel: %2 %\n"
                          "Do you want to remove these DC offsets?")
                    .arg(double(firstPercent), 0, 'f', 3)
                    .arg(double(secondPercent), 0, 'f', 3);
      // Quiet mode skips the question and removes the offset straight away; declining leaves the
      // document as it was.
      if (!quiet && !MessOkCancel(text, QString()))
        return;
      RemoveDCOffset(*document, parent, channels, range.first, range.second, editMode, first, second);
    }
    else if (!quiet)
      MessOk(AudioText("There is no substantial DC offset in the selection."), QString());
  }
  catch (TException const& exception)
  {
    // The command is where a TException ends: it is shown to the user, in quiet mode too, and not
    // passed on.
    WarnUser(exception);
  }
}
