/*
 * Applies one gain factor to a range by handing the range processor a callback and a pointer to
 * the factor, and reports a range's peak as text. The explicit command loads a preset, checks it
 * and the document, and then goes through the same ChangeGain as other callers. The peak report
 * searches the document's process range and passes the text to an installed message function or,
 * without one, to the core library.
 */
#include "source/waveeditor/GainChange.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "core/text/LevelFormatting.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/PeakSearch.h"
#include "source/waveeditor/RangeProcessor.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <cmath>

TGainConfig::TGainConfig() : TAbstractPreset("Gain", "Presets/Gain", false, nullptr) {}

TGainConfig::~TGainConfig() = default;

int TGainConfig::Compare(TAbstractPreset const& other) const
{
  // A preset of another class makes the cast null and counts as different. The result only says
  // equal (0) or different (1), so it cannot be used for sorting.
  auto const* config = dynamic_cast<TGainConfig const*>(&other);
  return !config || IsDifferent(*config) ? 1 : 0;
}

bool TGainConfig::ResetToDefaults()
{
  m_gain = 1.0f;
  return true;
}

void TGainConfig::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, tag, index);
  WriteBaseState(stream);
  stream.SetValue(m_gain, "gai");
}

bool TGainConfig::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreBaseState(stream);
  m_gain = stream.GetValue(m_gain, "gai");
  return true;
}

bool IsUsableGain(double gain)
{
  // Zero passes on purpose, as ChangeGain treats it as silence.
  return std::isfinite(gain) && gain >= 0;
}

int ChangeGainBlock(void* state, TSampleFifo& input, TSampleFifo& output, int callKind)
{
  // A gain needs no second pass and holds back no samples, so a call without input ends the work.
  if (callKind != kBlockInput)
    return kBlockDone;
  float const gain = *static_cast<float const*>(state);
  for (int c = 0; c < input.channelCount && c < output.channelCount; ++c)
  {
    float const* in = input.channels[c];
    float* out = output.channels[c];
    for (int i = 0; i < input.first; ++i)
      out[i] = in[i] * gain;
  }
  output.first = input.first;
  return kBlockReady;
}

bool ChangeGain(TWave& document, QObject* parent, uint64_t channels, frame_t start, frame_t end,
                int32_t editMode, float gain)
{
  if (!IsUsableGain(gain))
    return false;
  // Channels the document does not have drop out here: a request for two channels on a mono
  // document leaves a count of 1, and a request for none of its channels returns false below.
  uint64_t const mask = channels & document.GetChannelMask();
  int const count = CountChannelsInMask(mask);
  if (count == 0)
    return false;
  TProcessRangeArgs args;
  args.document = &document;
  args.parent = parent;
  args.outputFormat = TAudioFileFormatConfig(document, 1);
  if (count == 1)
    args.outputFormat.m_channelMode = EChannelMonoMix;
  args.inputChannels = TChannelSet(count, mask, 0, 0);
  args.start = start;
  args.end = end;
  args.callback = ChangeGainBlock;
  // The callback reads the factor through this pointer to a parameter, so the address is valid
  // only until this function returns.
  args.state = &gain;
  args.caption = gain == 0.0f ? QCoreApplication::translate("Audio", "Silence")
                              : QCoreApplication::translate("Audio", "Change gain");
  args.editMode = editMode;
  args.undo = true;
  args.valueB = true;
  return ProcessWaveRange(args);
}

void RunExplicitGain(QObject* owner, TWave* document, QString const& presetFile, int32_t editMode)
{
  TGainConfig config;
  if (!config.LoadFromRawRelativeFileName(presetFile, 1, true) || !IsUsableGain(config.m_gain))
    return;
  if (!document || !document->CanStartProcessing(true))
    return;
  auto const [start, end] = GetProcessRange(*document, nullptr);
  ChangeGain(*document, owner, document->GetEditChannels(), start, end, editMode, config.m_gain);
}

// The larger factor is picked before the conversion: peaks of 0.5 and 0.25 are reported as the
// level of 0.5, about -6.021 dB.
QString PeakValueText(float firstPeak, float secondPeak)
{
  // The 8-bit form: silence reads "-oo".
  QString const level = QString::fromUtf8(
      AStringFromAudioLevel(double(std::max(firstPeak, secondPeak)), ELevelGainFactor, 3, nullptr).c_str());
  return QCoreApplication::translate("Audio", "The peak value is %1").arg(level);
}

namespace
{
// Null means that no message function is installed. ShowPeakValue loads the pointer once into a
// local, so the pointer it tests is also the one it calls.
std::atomic<TPeakValueMessage> g_peakValueMessage{nullptr};
} // namespace

void SetPeakValueMessage(TPeakValueMessage show)
{
  g_peakValueMessage.store(show);
}

void ShowPeakValue(QObject* parent, TWave* document, int peakType, int32_t editMode)
{
  if (!document)
    return;
  try
  {
    auto const [start, end] = GetProcessRange(*document, nullptr);
    // Both start at 0, so a peak the search leaves unset cannot win the maximum in PeakValueText.
    float first = 0;
    float second = 0;
    FindPeaks(*document, parent, peakType, document->GetEditChannels(), start, end, first, second, editMode);
    QString const text = PeakValueText(first, second);
    // A found value is news, not a failure: it goes in an information box where the program has one.
    if (TPeakValueMessage const show = g_peakValueMessage.load())
      show(text);
    else
      MessOk(text, QString());
  }
  catch (TException const& exception)
  {
    WarnUser(exception);
  }
}
