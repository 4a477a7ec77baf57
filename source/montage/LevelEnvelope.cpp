/*
 * Multiplies a range of an audio file, frame by frame, by a gain curve handed in or loaded from a
 * preset. The envelope is stretched to the length of the range and its curve is copied into a
 * block state, which LevelEnvelopeBlock gets back with the blocks of audio. The gain walker in
 * that state remembers its position from block to block, so the blocks must come in order from the
 * start of the range, each once.
 */
#include "source/montage/LevelEnvelope.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

TLevelEnvelopeConfig::TLevelEnvelopeConfig()
    : TAbstractPreset("VolEnvelope", "Presets/Level Envelope", false, nullptr)
{
  m_envelopes.CreateDefault(kLevelEnvelopeKind, kLevelEnvelopeDefaultLength);
}

TLevelEnvelopeConfig::~TLevelEnvelopeConfig() = default;

int TLevelEnvelopeConfig::Compare(TAbstractPreset const& other) const
{
  auto const* config = dynamic_cast<TLevelEnvelopeConfig const*>(&other);
  // Tells only equal from different: a preset of another class gives 1 too, and 1 says nothing
  // about order.
  return !config || !m_envelopes.IsEqual(config->m_envelopes) ? 1 : 0;
}

bool TLevelEnvelopeConfig::ResetToDefaults()
{
  m_envelopes.CreateDefault(kLevelEnvelopeKind, kLevelEnvelopeDefaultLength);
  return true;
}

void TLevelEnvelopeConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  m_envelopes.WriteState(stream, "env");
}

bool TLevelEnvelopeConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  // Read into a local list, so that the early exits below leave the defaults in m_envelopes and
  // not a half-read list.
  TEnvelopeList list;
  bool const read = list.RestoreState(stream, "env");
  ResetToDefaults();
  // The editor and the apply work on the first envelope: the preset is never without one.
  if (!read || list.Count() == 0 || list[0].PointCount() < 2)
    return true;
  // Only the first envelope is measured: 10000 points pass, 10001 are refused.
  if (list[0].PointCount() > kMaxLevelEnvelopePoints)
    return false;
  m_envelopes = list;
  return true;
}

TLevelGainWalker::TLevelGainWalker(std::vector<TEnvelopeCurveEntry> const& curve) : m_entries(curve)
{
  int64_t last = 0;
  for (size_t k = 0; k < m_entries.size(); ++k)
  {
    TEnvelopeCurveEntry& entry = m_entries[k];
    // NaN has to be caught first: it compares false with both limits, so std::clamp would not
    // replace it.
    entry.value = std::isnan(entry.value) ? 1.0f : std::clamp(entry.value, 0.0f, 2.0f);
    // Positions may not fall, because the search below and Fill need sorted entries: 0, 500, 300
    // becomes 0, 500, 500.
    if (k > 0)
      entry.position = std::max(entry.position, last);
    last = entry.position;
  }
  if (!m_entries.empty())
  {
    // Finds the first entry at the last position, the same one Fill uses for that frame, so the
    // gain does not jump right after it.
    auto const tail = std::lower_bound(m_entries.begin(), m_entries.end(), m_entries.back().position,
                                       [](TEnvelopeCurveEntry const& entry, int64_t position)
                                       { return entry.position < position; });
    m_tail = tail->value;
  }
}

void TLevelGainWalker::Fill(float* gains, int count)
{
  size_t const n = m_entries.size();
  int i = 0;
  while (i < count)
  {
    int64_t const p = m_position;
    // Stops at the first of several entries that share a position and passes the others one frame
    // later, which makes a step. With (100, 1.0), (100, 0.5), (200, 0.0), frame 100 gets 1.0 and
    // frame 101 gets 0.5 - 0.005 = 0.495.
    while (m_next < n && m_entries[m_next].position < p)
      ++m_next;
    if (m_next == n)
    {
      std::fill(gains + i, gains + count, n == 0 ? 1.0f : m_tail);
      m_position += count - i;
      return;
    }
    TEnvelopeCurveEntry const& next = m_entries[m_next];
    if (next.position == p)
    {
      gains[i++] = next.value;
      ++m_position;
      continue;
    }
    // Strictly between two entries (or before the first), so the segment has a length.
    int const run = int(std::min<int64_t>(count - i, next.position - p));
    // These values hold before the first entry, where there is no previous one to start from: a
    // flat gain of 1.
    float segmentValue = 1;
    float slope = 0;
    int64_t segmentStart = 0;
    if (m_next > 0)
    {
      TEnvelopeCurveEntry const& previous = m_entries[m_next - 1];
      segmentValue = previous.value;
      segmentStart = previous.position;
      // The previous entry lies before p and the next one after it, so the divisor is at least 2.
      slope = (next.value - previous.value) / float(next.position - previous.position);
    }
    // Offsets from the segment start as a float base plus a small integer, which vectorises; the same
    // values while segments stay below 2^24 frames.
    float const base = float(p - segmentStart);
    float* out = gains + i;
    // By fours, so that the compiler's block vectoriser takes the loop.
    int k = 0;
    for (; k + 4 <= run; k += 4)
    {
      float const at = base + float(k);
      out[k] = segmentValue + at * slope;
      out[k + 1] = segmentValue + (at + 1) * slope;
      out[k + 2] = segmentValue + (at + 2) * slope;
      out[k + 3] = segmentValue + (at + 3) * slope;
    }
    for (; k < run; ++k)
      out[k] = segmentValue + (base + float(k)) * slope;
    i += run;
    m_position += run;
  }
}

float TLevelGainWalker::Next()
{
  float gain = 1;
  Fill(&gain, 1);
  return gain;
}

int LevelEnvelopeBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  if (callKind != kBlockInput)
    return kBlockDone;
  auto& block = *static_cast<TLevelEnvelopeBlockState*>(state);
  int const frames = std::max(input.first, 0);
  // The buffer only grows, so memory is allocated only for a block longer than those before it.
  if (block.gains.size() < size_t(frames))
    block.gains.resize(size_t(frames));
  // Filled once per block, outside the channel loop: a call per channel would move the walker on
  // each time and give the channels different gains.
  block.walker.Fill(block.gains.data(), frames);
  float const* gains = block.gains.data();
  for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
  {
    float const* in = input.channels[c];
    float* out = output.channels[c];
    int i = 0;
    for (; i + 4 <= frames; i += 4)
    {
      out[i] = in[i] * gains[i];
      out[i + 1] = in[i + 1] * gains[i + 1];
      out[i + 2] = in[i + 2] * gains[i + 2];
      out[i + 3] = in[i + 3] * gains[i + 3];
    }
    for (; i < frames; ++i)
      out[i] = in[i] * gains[i];
  }
  output.first = frames;
  return kBlockReady;
}

bool ApplyLevelEnvelope(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                        TClipEnvelope envelope, int32_t editMode)
{
  if (envelope.IsNeutral() || envelope.PointCount() == 0 || end < start)
    return false;
  uint64_t const mask = channels & document.GetChannelMask();
  int const count = CountChannelsInMask(mask);
  if (count == 0)
    return false;
  // The envelope is a by-value copy, so stretching leaves the caller's alone. Both ends count:
  // 100..199 is 100 frames. The curve is updated after the stretch and before the state copies it.
  envelope.StretchToLength(end - start + 1);
  envelope.UpdateCurve();
  TLevelEnvelopeBlockState state(envelope.Curve());
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  if (count == 1)
    args.outputFormat.m_channelMode = EChannelMonoMix;
  args.inputChannels = TChannelSet(count, mask, 0, 0);
  args.start = start;
  args.end = end;
  args.callback = LevelEnvelopeBlock;
  // A pointer to a local: the state must outlive the processing, and its walker starts at 0, which
  // stands for the frame at start.
  args.state = &state;
  args.caption = QCoreApplication::translate("Audio", "Level envelope");
  args.editMode = editMode;
  args.undo = true;
  args.valueB = true;
  return ProcessWaveRange(args);
}

void RunExplicitLevelEnvelope(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode)
{
  TLevelEnvelopeConfig config;
  // Loaded before the document is looked at, so a preset that fails to load ends the call without
  // asking the document anything.
  if (!config.LoadFromRawRelativeFileName(presetFile, 1, true))
    return;
  if (!document || !document->CanStartProcessing(true))
    return;
  auto const [start, end] = GetProcessRange(*document, nullptr);
  ApplyLevelEnvelope(*document, owner, document->GetEditChannels(), start, end, config.m_envelopes[0],
                     editMode);
}
