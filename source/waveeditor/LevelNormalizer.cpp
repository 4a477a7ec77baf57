/*
 * Normalizes a range with one callback that the range processor runs over the audio up to twice.
 * The first pass collects peaks, the call at its end turns them into gains in the same array, and
 * the second pass multiplies by those gains. NormalizeLevel must size that array and prepare the
 * true peak meter before processing starts, because the callback relies on both. The state is a
 * local there, so it lasts just for that run.
 */
#include "source/waveeditor/LevelNormalizer.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/documents/TWave.h"
#include "source/render/TruePeak.h"
#include "source/waveeditor/GainChange.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

TNormalizerConfig::TNormalizerConfig() : TAbstractPreset("Normalizer", "Presets/Normalizer", false, nullptr)
{
}

TNormalizerConfig::~TNormalizerConfig() = default;

bool TNormalizerConfig::IsDifferent(TNormalizerConfig const& other) const
{
  return m_level != other.m_level || m_peakType != other.m_peakType || m_stereoLink != other.m_stereoLink ||
         m_onlyIfClipping != other.m_onlyIfClipping || m_mixToMono != other.m_mixToMono;
}

int TNormalizerConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TNormalizerConfig const*>(&other);
  return !config || IsDifferent(*config) ? 1 : 0;
}

bool TNormalizerConfig::ResetToDefaults()
{
  *this = TNormalizerConfig();
  return true;
}

void TNormalizerConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(m_level, "Lev");
  stream.SetValue(int(m_peakType), "Pk");
  stream.SetValue(m_stereoLink, "Ste");
  stream.SetValue(m_onlyIfClipping, "Noc");
  stream.SetValue(m_mixToMono, "Mix");
}

bool TNormalizerConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_level = stream.GetValue(m_level, "Lev");
  m_peakType = stream.GetValue(int(m_peakType), "Pk");
  m_stereoLink = stream.GetValue(m_stereoLink, "Ste");
  m_onlyIfClipping = stream.GetValue(m_onlyIfClipping, "Noc");
  m_mixToMono = stream.GetValue(m_mixToMono, "Mix");
  return true;
}

TNormalizerState::TNormalizerState() = default;
TNormalizerState::~TNormalizerState() = default;

float NormalizerGain(float target, float peak)
{
  // Silence has no gain that would reach the target, and the division below would be by zero.
  if (peak == 0.0f)
    return 1.0f;
  float const gain = target / peak;
  // A target of 1 with a peak of 0.99995 gives about 1.00005, which becomes exactly 1; a peak of
  // 0.5 gives 2. The exact value matters because EndOfPass compares with 1.0f to decide whether a
  // second pass is needed.
  return gain >= 0.9999f && gain <= 1.0001f ? 1.0f : gain;
}

namespace
{
float BlockPeak(float const* samples, int frames)
{
  float peak = 0;
  // The order of the arguments to std::max matters: a NaN sample fails the comparison and the
  // running peak is kept, whereas with the arguments swapped the NaN would replace it.
  for (int i = 0; i < frames; ++i)
    peak = std::max(peak, std::fabs(samples[i]));
  return peak;
}

// The channels summed into out.
void MixChannels(TSampleFifo const& input, float* out)
{
  int const frames = input.first;
  // The first channel is copied, which clears whatever the buffer held, and the others are added.
  // The sum is not averaged: two samples of 0.8 give 1.6, and the gain found from the mix's own
  // peak scales that to the target.
  std::memcpy(out, input.channels[0], size_t(frames) * sizeof(float));
  for (int c = 1; c < input.channelCount; ++c)
  {
    float const* in = input.channels[c];
    for (int i = 0; i < frames; ++i)
      out[i] += in[i];
  }
}

int EndOfPass(TNormalizerState& s, int channels)
{
  // The end of the gain pass finishes the work; the rest of this function belongs to the end of
  // the analysis pass.
  if (s.pass == 1)
    return kBlockDone;
  s.pass = 1;
  if (s.meter)
  {
    // Silence after the last block lets the filter's delayed values reach the peaks.
    int const tail = s.meter->GetTailFrames();
    // The rows for all channels point at the same buffer of zeros.
    std::vector<float*> rows(size_t(s.meter->GetChannelCount()), s.zeros.data());
    if (tail > 0 && tail <= int(s.zeros.size()))
      s.meter->Process(rows.data(), tail);
    // With a meter the blocks do not touch the values, so the peaks arrive here, after the tail
    // has been fed.
    for (size_t c = 0; c < s.values.size(); ++c)
      s.values[c] = s.meter->GetChannelPeak(int(c));
  }
  // Linking applies to exactly two channels. With a target of 1, peaks of 0.5 and 0.25 both become
  // 0.5, so both channels get a gain of 2 instead of 2 and 4, and their balance is kept. A mono
  // mix has a single value and fails the size test.
  if (channels == 2 && s.stereoLink && s.values.size() >= 2)
    s.values[0] = s.values[1] = std::max(s.values[0], s.values[1]);
  bool changes = false;
  for (float& value : s.values)
  {
    value = NormalizerGain(s.target, value);
    changes = changes || value != 1.0f;
  }
  // A mono mix needs the second pass even at a gain of 1, since that pass writes the mixed
  // samples.
  return s.mixToMono || changes ? kBlockAnotherPass : kBlockDone;
}
} // namespace

int NormalizerBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  auto& s = *static_cast<TNormalizerState*>(state);
  if (callKind != kBlockInput)
    return EndOfPass(s, input.channelCount);
  int const frames = input.first;
  if (s.pass == 0)
  {
    if (frames <= 0)
      return kBlockContinue;
    if (s.mixToMono)
    {
      // During analysis the output block is only scratch space for the mix: output.first is not
      // set, and the second pass mixes again.
      MixChannels(input, output.channels[0]);
      if (s.meter)
        s.meter->Process(output.channels, frames);
      else
        s.values[0] = std::max(s.values[0], BlockPeak(output.channels[0], frames));
      return kBlockContinue;
    }
    if (s.meter)
      s.meter->Process(input.channels, frames);
    else
      for (int c = 0; c < input.channelCount && c < int(s.values.size()); ++c)
        s.values[size_t(c)] = std::max(s.values[size_t(c)], BlockPeak(input.channels[c], frames));
    return kBlockContinue;
  }
  if (s.mixToMono)
  {
    MixChannels(input, output.channels[0]);
    float const gain = s.values[0];
    for (int i = 0; i < frames; ++i)
      output.channels[0][i] *= gain;
  }
  else
    for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
    {
      float const gain = s.values[size_t(c)];
      float const* in = input.channels[c];
      float* out = output.channels[c];
      for (int i = 0; i < frames; ++i)
        out[i] = in[i] * gain;
    }
  output.first = frames;
  return kBlockReady;
}

bool NormalizeLevel(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                    TNormalizerConfig const& config, int32_t editMode, TWave** created)
{
  // Cleared before the first check, so a refused call leaves the caller with null and not an old
  // pointer.
  if (created)
    *created = nullptr;
  // Infinity would pass "above 0" and write infinities; NaN fails every comparison.
  if (!IsUsableGain(config.m_level) || config.m_level <= 0)
    return false;
  uint64_t const mask = channels & document.GetChannelMask();
  int const count = CountChannelsInMask(mask);
  if (count == 0)
    return false;
  TNormalizerState state;
  state.values.assign(size_t(count), 0.0f);
  state.target = config.m_level;
  state.peakType = config.m_peakType;
  state.stereoLink = config.m_stereoLink && count > 1;
  // With a single channel there is nothing to mix, so the option is ignored and the range is
  // processed in place, without a new document.
  state.mixToMono = config.m_mixToMono && count > 1;
  if (state.mixToMono)
    state.values.resize(1);
  if (config.m_peakType == 1)
  {
    state.meter = std::make_unique<TruePeak>(kRangeBlockFrames, EThreadPoolByPriority,
                                             double(document.m_sampleRate), 4.0f);
    state.meter->Initialize();
    state.meter->Reset();
    // This must match the rows the callback passes to the meter: one for a mix, otherwise one for
    // each selected channel.
    int const metered = state.mixToMono ? 1 : count;
    state.meter->SetChannels(metered, metered);
    // One block of silence; EndOfPass feeds the meter's tail from it and skips a tail that is
    // longer.
    state.zeros.assign(size_t(kRangeBlockFrames), 0.0f);
  }
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  if (count == 1 || state.mixToMono)
    args.outputFormat.m_channelMode = EChannelMonoMix;
  args.inputChannels = TChannelSet(count, mask, 0, 0);
  args.start = start;
  args.end = end;
  args.callback = NormalizerBlock;
  args.outputChannels = state.mixToMono ? 1 : -1;
  args.state = &state;
  args.caption = QCoreApplication::translate("Audio", "Level Normalizer");
  args.newDocument = state.mixToMono;
  args.placement = TFilePlacement::DefaultValid();
  args.editMode = editMode;
  args.undo = true;
  args.valueB = true;
  args.result = created;
  bool const done = ProcessWaveRange(args);
  if (state.meter)
    state.meter->Terminate();
  return done;
}

void RunExplicitNormalize(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode)
{
  TNormalizerConfig config;
  if (!config.LoadFromRawRelativeFileName(presetFile, 1, true) || !document ||
      !document->CanStartProcessing(true))
    return;
  auto const [start, end] = GetProcessRange(*document, nullptr);
  NormalizeLevel(*document, owner, document->GetEditChannels(), start, end, config, editMode);
}
