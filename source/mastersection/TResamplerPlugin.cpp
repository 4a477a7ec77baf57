/*
 * Converts the sample rate of an audio queue as one of its elements, and supplies the parameter
 * block and factories that go with it. The block holds target rate and quality; TargetRate turns
 * the stored rate into the one to use, and insertion or a format change announces it to the queue.
 * Starting creates a resampler if the rates differ, Process feeds it through an input FIFO, and
 * stopping flushes its tail downstream. Parameter changes that affect the conversion mark the
 * format dirty and ask the queue to rearrange. The element's lock guards block, resampler and
 * FIFOs during these calls.
 */
#include "source/mastersection/TResamplerPlugin.h"

#include "core/text/LevelFormatting.h"
#include "source/AudioEngine/ParameterText.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/devices/TAudioStreamingConfig.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kFifoFrames = 2048;

// The closest integer; not-a-number gives 0 and the ends of the range hold what lies beyond them.
int32_t RoundSaturated(double value)
{
  // Only not-a-number differs from itself. It has to be caught before the cast, as does anything
  // out of range, because converting such a double to an integer is undefined. Halves round away
  // from zero: 2.5 gives 3.
  if (value != value)
    return 0;
  return static_cast<int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
}

// In any mode but separate output the element works in place and the result goes over the input
// buffers.
float** OutputPointers(TElementBuffers* block)
{
  return block->mode == TElementBuffers::ESeparateOutput && block->outPtrs ? block->outPtrs : block->inPtrs;
}

void CopyFrames(float* const* to, int toOffset, float const* const* from, int fromOffset, int channels,
                int frames)
{
  for (int c = 0; c < channels; ++c)
  {
    // Source and target may be the same buffer: equal addresses need no copy, and memmove copes
    // with the overlap that arises when Step shifts a FIFO's rest to its start.
    if (to[c] + toOffset != from[c] + fromOffset)
      std::memmove(to[c] + toOffset, from[c] + fromOffset, static_cast<size_t>(frames) * sizeof(float));
  }
}
} // namespace

// Each row is a rate followed by its id. The ids end at 1900 and the rates begin at 6000, so a
// value can't be both.
TSampleRateId const g_sampleRateIdTable[13] = {
    {6000, 100},  {8000, 200},  {11025, 300}, {12000, 1800}, {16000, 400},  {22050, 500},  {24000, 1900},
    {32000, 600}, {44100, 700}, {48000, 800}, {64000, 900},  {88200, 1000}, {96000, 1100},
};

// Accepts an id or a plain rate: 700 becomes 44100, while 48000 matches no id and comes back
// unchanged, as does 0.
int SampleRateFromId(int value)
{
  for (TSampleRateId const& row : g_sampleRateIdTable)
  {
    if (row.id == value)
      return row.rate;
  }
  return value;
}

TPluginRef const& ResamplerPluginRef()
{
  static TPluginRef const ref("Resampler", 1);
  return ref;
}

QString ResamplerQualityText(int quality)
{
  switch (quality)
  {
  case 0:
    return QCoreApplication::translate("Audio", "Standard", "Audio Process Quality");
  case 1:
    return QCoreApplication::translate("Audio", "High", "Audio Process Quality");
  case 3:
    return QCoreApplication::translate("Audio", "Best", "Audio Process Quality");
  // Quality 2 lands here, and so does any value outside 0 to 3. The texts are repeated as literals
  // in each call so that Qt's translation tools can collect them.
  default:
    return QCoreApplication::translate("Audio", "Very High", "Audio Process Quality");
  }
}

// --- Parameter block ------------------------------------------------------------------------------

TResamplerOpcodes::TResamplerOpcodes() : TOpcodes(2)
{
  SetPluginRef(ResamplerPluginRef());
  SetParameter(0, 44100);
  // The quality starts from the user's audio file option as it stands when the block is built;
  // later changes to that option don't reach existing blocks.
  SetParameter(1, g_audioFileOptions.SampleRateQuality);
}

TResamplerOpcodes::TResamplerOpcodes(TResamplerOpcodes const& source)
    : TOpcodes(source), outSampleRate(source.outSampleRate), quality(source.quality)
{
}

TRefOpcodes* TResamplerOpcodes::Clone()
{
  return (new TResamplerOpcodes(*this))->GetRef();
}

void TResamplerOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
}

QString TResamplerOpcodes::GetParameterName(int index)
{
  switch (index)
  {
  case 0:
    return QStringLiteral("Output Sample Rate");
  case 1:
    return QStringLiteral("Quality");
  default:
    return QString();
  }
}

char const* TResamplerOpcodes::GetParameterKey(int index)
{
  switch (index)
  {
  case 0:
    return "OutSampleRate";
  case 1:
    return "Quality";
  default:
    return nullptr;
  }
}

void TResamplerOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || !IsValidIndex(index))
    return;
  range->kind = TParameterRange::EChoiceWithText;
  range->minimum = index == 0 ? 6000 : 0;
  range->maximum = index == 0 ? 96000 : 0;
  range->step = index == 0 ? 1000 : 1;
  range->unit = "";
  range->entryHint = 1;
  range->flagA = 0;
}

double TResamplerOpcodes::GetParameter(int index)
{
  if (!MarkUnset(index))
    return 0.0;
  return index == 0 ? outSampleRate : quality;
}

void TResamplerOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  if (index == 1)
  {
    // The quality is rounded but not limited to known values, and not-a-number becomes 0.
    quality = RoundSaturated(value);
    return;
  }
  // A negative rate or not-a-number is ignored and the previous rate stays. Zero is accepted and
  // stands for the streaming configuration's preferred rate.
  if (value < 0 || value != value)
    return;
  // Ids are translated on the way in, so 1900 is stored as 24000.
  outSampleRate = SampleRateFromId(RoundSaturated(value));
}

void TResamplerOpcodes::GetParameterData(int index, void* buffer, int count)
{
  if (!MarkUnset(index))
    return;
  if (index == 1)
  {
    WriteParameterText(buffer, count, ResamplerQualityText(quality).toUtf8().constData());
    return;
  }
  int rate = SampleRateFromId(outSampleRate);
  // A stored 0 is shown as the rate it currently stands for; without a streaming configuration it
  // stays 0.
  if (rate == 0)
    rate = g_audioStreamingConfig ? g_audioStreamingConfig->preferredSampleRate : 0;
  WriteParameterText(buffer, count, AStringFromFrequency(rate, 16, nullptr, 257, 440).c_str());
}

QList<QPair<QString, double>> TResamplerOpcodes::GetParameterChoices(int index)
{
  QList<QPair<QString, double>> choices;
  if (index != 0)
    return choices;
  for (int const rate : GetSampleRateMenuRates())
  {
    // Below zero are the rates only certain codecs take; no stream converts to them.
    if (rate > 0)
      choices.append({QStringFromFrequency(rate, 16, nullptr, 257, 440), static_cast<double>(rate)});
  }
  return choices;
}

// Shared starting values for elements created without a block. An element writes its own
// parameters back here when it is destroyed, unless it ran in an offline queue.
TResamplerOpcodes& DefaultResamplerOpcodes()
{
  static TResamplerOpcodes defaults;
  return defaults;
}

// --- Element --------------------------------------------------------------------------------------

TResamplerPlugin::TResamplerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(ResamplerPluginRef());
  opcodes = new TResamplerOpcodes;
  handle.params = opcodes->GetRef();
  // The element releases the block itself in its destructor, so the handle must not count as its
  // owner.
  handle.ownsParams = false;
  opcodes->CopyFrom(block ? block : DefaultResamplerOpcodes().GetRef());
}

TResamplerPlugin::~TResamplerPlugin()
{
  // If a live element ends with 48000 and quality 3, the next one created without a block starts
  // with the same. Offline rendering leaves these defaults alone.
  if (!m_background)
  {
    TResamplerOpcodes& defaults = DefaultResamplerOpcodes();
    for (int i = 0; i < opcodes->parameterCount; ++i)
      defaults.SetParameter(i, opcodes->GetParameter(i));
  }
  // The handle's pointer is cleared before the release, so that it never refers to a block that
  // may be gone.
  handle.params = nullptr;
  opcodes->Release();
  opcodes = nullptr;
  DestroyResampler();
}

void TResamplerPlugin::DestroyResampler()
{
  delete m_resampler;
  m_resampler = nullptr;
}

// Gives 0 when there is nothing to convert to. With a stored 0 and a preferred rate of 48000, a
// live queue gets 48000 but an offline queue gets 0 and keeps its input rate.
int TResamplerPlugin::TargetRate() const
{
  int rate = SampleRateFromId(Own()->outSampleRate);
  if (rate == 0 && !m_background)
    rate = g_audioStreamingConfig ? g_audioStreamingConfig->preferredSampleRate : 0;
  return rate;
}

double TResamplerPlugin::GetRateRatio()
{
  // Input frames per output frame: 96000 to 48000 gives 2.0. Before an output rate is known the
  // ratio is 1.0, which also avoids dividing by zero.
  return outputSampleRate > 0 ? static_cast<double>(inputSampleRate) / outputSampleRate : 1.0;
}

int TResamplerPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  // Must come first, because TargetRate depends on it.
  m_background = IsOfflineQueue();
  // A non-zero context[0] switches conversion off: the incoming rate passes through unchanged.
  // OnFormatChange applies the same test, and the two have to agree on the announced rate.
  if (context[0].load() != 0)
    m_noResampling = true;
  else
  {
    int const target = TargetRate();
    if (target != 0)
      sampleRate = target;
    m_noResampling = target == 0;
  }
  // Taken after the target was applied, so this is the rate that following elements see.
  outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  reserved = 0;
  return 0;
}

int TResamplerPlugin::OnRemoveElement()
{
  Lock();
  DestroyResampler();
  Unlock();
  return 0;
}

// Only reports the format that would result; the element's own rates and channel counts are not
// altered here.
int TResamplerPlugin::OnFormatChange(int channels, int* outputChannelCount, int* sampleRate, int*, int*)
{
  *outputChannelCount = channels;
  if (context[0].load() == 0)
  {
    int const target = TargetRate();
    if (target != 0)
      *sampleRate = target;
  }
  return 0;
}

int TResamplerPlugin::OnSoftBypassChange(int)
{
  // Switching affects the output rate, not just the samples, so the queue has to be set up again.
  formatDirty = 1;
  CallQueue(EQueueRearrange);
  return 0;
}

void TResamplerPlugin::SetOpcodes(TRefOpcodes* r)
{
  if (!r || !r->opcodes)
    return;
  Lock();
  Own()->CopyFrom(r);
  int const target = TargetRate();
  bool unchanged;
  // With a resampler at work, both rate and quality must match to avoid a rearrangement. The
  // wanted quality goes through ResamplerQualityUsed first, so two settings that it maps to the
  // same quality count as equal.
  if (m_resampler)
    unchanged = target == m_resampler->GetOutputRate() &&
                m_resampler->GetQuality() == ResamplerQualityUsed(Own()->quality);
  else
    unchanged = (target == 0 ? inputSampleRate : target) == outputSampleRate;
  Unlock();
  if (unchanged)
    return;
  // The queue is called after the lock is released, since rearranging may lead back into methods
  // that take it.
  formatDirty = 1;
  CallQueue(EQueueRearrange);
}

void TResamplerPlugin::GetOpcodes(TRefOpcodes* r)
{
  if (!r || !r->opcodes)
    return;
  Lock();
  r->opcodes->CopyFrom(opcodes->GetRef());
  Unlock();
}

void TResamplerPlugin::SizeFifo(TSampleFifo& fifo, int channels)
{
  // A FIFO that is already large enough is kept, including one that Process has grown. Its
  // positions are then left as they are, so the caller resets them where that matters.
  if (fifo.channels && fifo.channelCount == channels && fifo.capacity >= kFifoFrames)
    return;
  fifo.channelCount = channels;
  // The extra frames are allocated beyond the capacity and are not counted in it.
  fifo.storage.Resize(channels, kFifoFrames + fifo.extraFrames, true);
  fifo.channels = fifo.storage.GetChannels();
  fifo.capacity = kFifoFrames;
  fifo.first = fifo.second = 0;
}

int TResamplerPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  Lock();
  // A resampler left from an earlier start no longer fits the rates. The queue is asked to
  // rearrange, and if that call returns 0 this start fails.
  if (!m_noResampling && m_resampler &&
      (m_resampler->GetInputRate() != inputSampleRate || m_resampler->GetOutputRate() != outputSampleRate))
  {
    DestroyResampler();
    Unlock();
    formatDirty = 1;
    if (CallQueue(EQueueRearrange) == 0)
      return -1;
    Lock();
  }
  // Even a matching resampler is replaced, so no sample history from the previous run leaks into
  // the new one.
  DestroyResampler();
  if (!m_noResampling && inputSampleRate != outputSampleRate)
  {
    m_resampler = CreateResampler2(inputChannels, inputSampleRate, outputSampleRate,
                                   static_cast<EResamplerQuality>(Own()->quality), BNoMultiCore);
    if (!m_resampler->IsValid())
    {
      DestroyResampler();
      Unlock();
      return -1;
    }
  }
  SizeFifo(m_input, inputChannels);
  SizeFifo(m_output, inputChannels);
  m_inputPointers.assign(static_cast<size_t>(inputChannels), nullptr);
  // SizeFifo may have kept the old storage, so frames left from the last run are discarded
  // explicitly.
  m_input.first = m_input.second = 0;
  Unlock();
  return 0;
}

int TResamplerPlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  Lock();
  if (m_resampler && !m_noResampling && inputSampleRate != outputSampleRate)
  {
    for (;;)
    {
      // The count goes in as the room available and comes back as the frames delivered, so it is
      // set anew for each round. The loop ends when the resampler has nothing left, and must run
      // before the resampler is destroyed.
      int frames = m_output.capacity;
      m_resampler->Flush(m_output.channels, &frames);
      if (frames <= 0)
        break;
      PushSamplesDownstream(m_output.channels, frames, inputChannels, false);
    }
  }
  DestroyResampler();
  m_input.first = m_input.second = 0;
  Unlock();
  return 0;
}

// Runs the resampler once over the waiting input and returns the frames now in m_output. In
// m_input, "first" is the end of the valid frames and "second" the read position. The caller must
// hold the lock and have a resampler.
int TResamplerPlugin::Step(int* consumed)
{
  int available = m_input.first - m_input.second;
  int produced = m_output.capacity;
  for (int c = 0; c < m_input.channelCount; ++c)
    m_inputPointers[static_cast<size_t>(c)] = m_input.channels[c] + m_input.second;
  // Both counts go in as limits and come back as the frames actually used and made.
  m_resampler->Process(m_inputPointers.data(), m_output.channels, &available, &produced);
  *consumed = available;
  m_input.second += available;
  if (m_input.second > 0)
  {
    // The rest moves to the front: with 512 frames waiting and 500 consumed, 12 are shifted to
    // position 0 and "first" becomes 12. So "second" is 0 again whenever Step returns.
    int const rest = m_input.first - m_input.second;
    CopyFrames(m_input.channels, 0, m_input.channels, m_input.second, m_input.channelCount, rest);
    m_input.first = rest;
    m_input.second = 0;
  }
  return produced;
}

int TResamplerPlugin::Process(TElementBuffers* block, int)
{
  int const n = block->frames;
  float** out = OutputPointers(block);
  Lock();
  // Equal rates, conversion switched off or no resampler: the input is passed on, and in place
  // CopyFrames finds equal addresses and does nothing.
  if (m_noResampling || inputSampleRate == outputSampleRate || !m_resampler)
  {
    CopyFrames(out, 0, block->inPtrs, 0, inputChannels, n);
    Unlock();
    return n;
  }
  // Room is made for the rest of the last call plus the new block: 100 waiting and 2000 new frames
  // need 2100, more than the initial 2048. The added part is cleared.
  if (m_input.first + n > m_input.capacity)
  {
    int const old = m_input.capacity;
    m_input.Resize(m_input.first + n, 0);
    for (int c = 0; c < m_input.channelCount; ++c)
      std::fill(m_input.channels[c] + old, m_input.channels[c] + m_input.capacity, 0.0f);
  }
  int const taken = std::min(n, m_input.capacity - m_input.first);
  // The whole input is taken before any output is written, because in place the output overwrites
  // these very buffers.
  CopyFrames(m_input.channels, m_input.first, block->inPtrs, 0, inputChannels, taken);
  m_input.first += taken;
  int total = 0;
  while (m_input.first > 0)
  {
    int consumed = 0;
    int const produced = Step(&consumed);
    // No progress in either direction means the resampler needs more input. The remaining frames
    // wait in the FIFO for the next call; without this exit the loop would never end.
    if (produced == 0 && consumed == 0)
      break;
    // Raising the rate yields more frames than came in: 512 frames from 44100 to 96000 make about
    // 1115.
    if (total + produced > block->frameCapacity)
    {
      if (!block->Resize(total + produced, inputChannels))
      {
        Unlock();
        return EResBlockTooSmall;
      }
      // Resizing may replace the buffers, so the pointers are fetched again.
      out = OutputPointers(block);
    }
    CopyFrames(out, total, m_output.channels, 0, inputChannels, produced);
    total += produced;
  }
  // The number of frames usually differs from the input's and can be 0 while the resampler is
  // still filling up.
  block->SetFrameCount(total);
  Unlock();
  return total;
}

// --- Registry entries -----------------------------------------------------------------------------

TRefOpcodes* CreateResamplerOpcodes()
{
  return (new TResamplerOpcodes)->GetRef();
}

TPlugin* CreateResamplerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  // The handle is a member of the element, so the pointer is valid only as long as the element
  // lives and must not be deleted on its own.
  return &(new TResamplerPlugin(callback, userData, block))->handle;
}

TPluginUi* CreateResamplerUi(TRefOpcodes* block)
{
  // The editor receives the block factory too, so it can make further blocks of this type.
  return CreateHostDrawnEditor(ResamplerPluginRef(), block, &CreateResamplerOpcodes);
}
