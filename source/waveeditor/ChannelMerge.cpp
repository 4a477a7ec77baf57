/*
 * Mixes two channels into one in two passes over the range. MergeChannels puts a
 * TChannelMergeState on its stack and passes it to ProcessWaveRange, which feeds the audio to
 * MergeChannelsBlock block by block. The first pass only measures the peak, and its end sets the
 * gain and requests the second pass, which writes the scaled mix.
 */
#include "source/waveeditor/ChannelMerge.h"

#include "source/documents/TWave.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

int MergeChannelsBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  auto& s = *static_cast<TChannelMergeState*>(state);
  float const* const left = input.channels[0];
  // Beyond two channels the first two are merged; a mono input merges with itself.
  float const* const right = input.channelCount > 1 ? input.channels[1] : input.channels[0];
  float const sign = s.subtract ? -1.0f : 1.0f;
  if (s.scanned == 0)
  {
    if (callKind == kBlockEnd)
    {
      // Only a mix above full scale is scaled: 0.9 + 0.8 peaks at 1.7, the gain becomes about
      // 0.588 and that sample lands on 1.0. A peak of 1.0 or less keeps gain 1.
      if (s.peak > 1.0f)
        s.gain = 1.0f / s.peak;
      // Must change before another pass is requested, or the next pass would measure again instead
      // of writing.
      s.scanned = 1;
      return kBlockAnotherPass;
    }
    if (callKind == kBlockInput)
      for (int i = 0; i < input.first; ++i)
        s.peak = std::max(s.peak, std::fabs(left[i] + sign * right[i]));
    return kBlockContinue;
  }
  if (callKind != kBlockInput)
    return kBlockDone;
  if (s.output.capacity < input.first)
    MakeRangeBlock(s.output, 1);
  for (int i = 0; i < input.first; ++i)
    s.output.channels[0][i] = (left[i] + sign * right[i]) * s.gain;
  s.output.first = input.first;
  // The mix has one channel, so the modulo gives 0 and every output channel receives the same
  // samples.
  for (int c = 0; c < output.channelCount; ++c)
    std::memcpy(output.channels[c], s.output.channels[c % s.output.channelCount],
                size_t(input.first) * sizeof(float));
  output.first = input.first;
  return kBlockReady;
}

TWave* MergeChannels(TWave& document, QObject* parent, frame_t start, frame_t end, bool subtract,
                     bool newDocument, int32_t valueA, TFilePlacement const& placement)
{
  TChannelMergeState state;
  state.sourcePattern = document;
  state.monoPattern = document;
  state.monoPattern.SetNumChannels(1, -1, 0);
  state.subtract = subtract;
  MakeRangeBlock(state.output, 1);
  TWave* result = nullptr;
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(state.monoPattern, 1);
  args.inputChannels = TChannelSet(document.m_channelCount, document.GetChannelMask(), 0, 0);
  args.start = start;
  args.end = end;
  args.callback = MergeChannelsBlock;
  args.outputChannels = 1;
  args.state = &state;
  args.caption = QCoreApplication::translate("TWave", "Merging Channels");
  args.newDocument = newDocument;
  args.placement = placement;
  args.valueA = valueA;
  args.commit = true;
  args.undo = true;
  args.result = &result;
  if (!ProcessWaveRange(args))
    return nullptr;
  return result;
}
