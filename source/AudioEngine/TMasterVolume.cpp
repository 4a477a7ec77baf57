/*
 * Applies one gain per input channel and then an optional channel mix, with a parameter block that
 * carries both settings. SetOpcodes stores new gains as targets and the mix mode as an atomic. For
 * each block, Process ramps every channel from its current gain to its target into scratch
 * buffers, and Mix writes the outputs from there, so outputs may share memory with inputs.
 * OnInsertElement must set the channel counts before it loads the block through SetOpcodes, and
 * OnStartProcessing then aligns the current gains with the targets and allocates the scratch. The
 * element lock guards the gain arrays against changes during a block.
 */
#include "source/AudioEngine/TMasterVolume.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/PlatformServices.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/AudioEngine/MasterVolumeProcessing.h"
#include "source/AudioEngine/ParameterText.h"
#include "source/AudioEngine/TElementBuffers.h"

#include <QCoreApplication>

#include <algorithm>
#include <atomic>
#include <new>

namespace
{
// Blocks up to this long need no allocation on the block path; longer ones regrow once.
constexpr int kInitialScratchFrames = 8192;

std::atomic<FnInfoMessage> g_masterVolumeInfoMessage{nullptr};

int MixFromValue(double v)
{
  // Hundredths are not exact in binary, so the product is rounded rather than truncated: 0.11
  // gives mode 11.
  return RoundToClosestInteger32(v * 100.0);
}

float* Gains(TSlotSequence& s)
{
  return reinterpret_cast<float*>(s.buffer);
}

void CopyChannel(float const* from, float* to, int n)
{
  // Source and target may be the same channel, in which case there is nothing to copy.
  if (from != to)
    FastCopyEx(from, to, sizeof(float) * static_cast<unsigned long>(n));
}
} // namespace

float GainAt(TSlotSequence const& gains, int index)
{
  if (index < 0 || index >= gains.count)
    return 1.0f;
  return reinterpret_cast<float const*>(gains.buffer)[index];
}

void EnsureGains(TSlotSequence& gains, int n)
{
  if (gains.count >= n)
    return;
  // The buffer pointer is fetched only after the resize, which may move the data. The count is
  // raised last because the loop starts from the old one: growing from 2 to 8 sets entries 2 to 7
  // to 1.0. A sequence is not shrunk here.
  gains.ResizeSlotBuffer(n, true);
  float* g = reinterpret_cast<float*>(gains.buffer);
  for (int i = gains.count; i < n; ++i)
    g[i] = 1.0f;
  gains.count = n;
}

TPluginRef const& MasterVolumePluginRef()
{
  static TPluginRef const ref("Master Section Volume", 3);
  return ref;
}

TMasterVolumeOpcodes::TMasterVolumeOpcodes() : TOpcodes(2)
{
  SetPluginRef(MasterVolumePluginRef());
  SetParameter(1, 0.0);
  gainCount = 0;
}

TMasterVolumeOpcodes::TMasterVolumeOpcodes(TMasterVolumeOpcodes const& source) : TOpcodes(source)
{
  SetPluginRef(MasterVolumePluginRef());
  // Only the count is taken from the source; the gains start from the member's own initializer and
  // are filled with unity. Clone calls CopyFrom afterwards to bring over the gain values.
  gainCount = source.gainCount;
  EnsureGains(gains, 8);
}

TRefOpcodes* TMasterVolumeOpcodes::Clone()
{
  auto* clone = new TMasterVolumeOpcodes(*this);
  clone->CopyFrom(GetRef());
  return clone->GetRef();
}

void TMasterVolumeOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
  // A block of another type contributes only what CopyParameters takes from it. Copying from
  // itself also stops here, before the gains would be assigned to themselves.
  auto const* other = source ? dynamic_cast<TMasterVolumeOpcodes const*>(source->opcodes) : nullptr;
  if (!other || other == this)
    return;
  gainCount = other->gainCount;
  gains.Assign(other->gains, true);
}

QString TMasterVolumeOpcodes::GetParameterName(int index)
{
  switch (index)
  {
  case 0:
    return QCoreApplication::translate("Audio", "Master gain");
  case 1:
    return QCoreApplication::translate("Audio", "Mix/Filter");
  default:
    return QString();
  }
}

char const* TMasterVolumeOpcodes::GetParameterKey(int index)
{
  static char const* const keys[] = {"gain", "Mix"};
  return index >= 0 && index < 2 ? keys[index] : nullptr;
}

void TMasterVolumeOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || index < 0 || index >= 2)
    return;
  range->unit = "";
  if (index == 0)
  {
    // The gains travel as a data array, so there is no numeric range to report.
    range->kind = TParameterRange::EData;
    range->minimum = 0;
    range->maximum = 0;
    range->step = 0;
    return;
  }
  range->kind = TParameterRange::ERealWithText;
  range->minimum = 0;
  range->maximum = 1;
  // One step is one mode number, so 0.06 selects the stereo downmix.
  range->step = 0.01;
}

double TMasterVolumeOpcodes::GetParameter(int index)
{
  if (!MarkUnset(index))
    return 0.0;
  // Index 0 has no single value and reads as 0; its gains come from GetParameterData.
  return index == 1 ? mixMode / 100.0 : 0.0;
}

void TMasterVolumeOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  if (index == 1)
    mixMode = MixFromValue(value);
}

void TMasterVolumeOpcodes::SetParameterData(int index, void const* data, int count)
{
  if (!MarkSet(index) || index != 0 || !data)
    return;
  // A negative count stores no gains. Entries from n on keep their earlier values: with n = 2 only
  // the first two of at least eight change, while gainCount becomes 2.
  int const n = std::max(0, count);
  EnsureGains(gains, std::max(8, n));
  std::copy_n(static_cast<float const*>(data), n, Gains(gains));
  gainCount = n;
}

void TMasterVolumeOpcodes::GetParameterData(int index, void* buffer, int count)
{
  if (!MarkUnset(index) || !buffer)
    return;
  if (index == 0)
  {
    auto* out = static_cast<float*>(buffer);
    for (int i = 0; i < count; ++i)
      out[i] = GainAt(gains, i);
    return;
  }
  // Mode numbers without a name, such as 7, keep this text.
  char const* text = "  OFF  ";
  switch (mixMode)
  {
  case EMixMono:
    text = " MONO ";
    break;
  case EMixLeft:
    text = " LEFT ";
    break;
  case EMixRight:
    text = " RIGHT ";
    break;
  case EMixMid:
    text = " MID ";
    break;
  case EMixSide:
    text = " SIDE ";
    break;
  case EMixStereoDownmix:
    text = "STEREO";
    break;
  case EMixMonoInverted:
    text = " MONO INV ";
    break;
  default:
    break;
  }
  WriteParameterText(buffer, count, text);
}

int TMasterVolumeOpcodes::GetParameterDataSize(int index, int* count, int* entrySize)
{
  if (index != 0)
    return 0;
  // Reports how many gains were last stored, not the length of the array, which is padded to at
  // least eight entries.
  if (count)
    *count = gainCount;
  if (entrySize)
    *entrySize = 4;
  return 1;
}

TMasterVolume::TMasterVolume(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(MasterVolumePluginRef());
  // The element keeps its own block and copies the caller's into it. The gains and mode used for
  // processing are loaded from it later, in OnInsertElement.
  opcodes = new TMasterVolumeOpcodes;
  if (block)
    opcodes->CopyFrom(block);
}

TMasterVolume::~TMasterVolume()
{
  if (opcodes)
    opcodes->Release();
  opcodes = nullptr;
}

bool TMasterVolume::EnsureScratch(int channels, int frames)
{
  // The buffers are reused while the channel count is the same and the frames fit. The length does
  // not shrink on a regrow: after a block of 10000 frames, one of 4096 needs no allocation.
  int const needed = frames + scratchExtraFrames;
  if (channels == scratchChannels && needed <= scratchFrames)
    return true;
  try
  {
    int const size = std::max(needed, scratchFrames);
    gainScratch.Clear();
    gainScratch.Resize(channels, size, true);
    scratchChannels = channels;
    scratchFrames = size;
    return true;
  }
  catch (std::bad_alloc const&)
  {
    gainScratch.Clear();
    // Zero sizes make the next call try again instead of taking the cleared buffers for usable
    // ones.
    scratchChannels = 0;
    scratchFrames = 0;
    return false;
  }
}

int TMasterVolume::Process(TElementBuffers* block, int)
{
  int const n = block->frames;
  int const inCount = std::min(inputChannels, block->inChannels);
  // On this return and the next one the outputs are left unwritten, though the full frame count is
  // reported.
  if (!EnsureScratch(inCount, n))
    return n;
  if (context[0].load() != 0)
    return n;
  float* const* in = block->inPtrs;
  // Without output pointers the element works in place on the input channels.
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  int const outCount = std::min(outputChannels, block->outPtrs ? block->outChannels : block->inChannels);
  float* const* s = gainScratch.GetChannels();
  Lock();
  for (int i = 0; i < inCount; ++i)
  {
    float const t = GainAt(targetGains, i);
    float const c = GainAt(currentGains, i);
    // Every channel goes to scratch before Mix writes an output, because an output may be an input
    // that is still needed. Storing the target as the current gain lets the next block start where
    // this ramp ended: after a change from 1.0 to 0.5, it runs from 0.5 to 0.5.
    MasterVolumeGain(in[i], s[i], n, c, t);
    if (i < currentGains.count)
      Gains(currentGains)[i] = t;
  }
  Mix(s, inCount, out, outCount, n, block->channelFactors);
  Unlock();
  return n;
}

void TMasterVolume::Mix(float* const* s, int inCount, float* const* out, int outCount, int n,
                        float const* factors)
{
  // Read once, so a mode change from another thread cannot split a block between two mixes.
  int const mode = mixMode.load();
  auto copyAll = [&]
  {
    // Outputs beyond the number of inputs are not touched here.
    for (int j = 0; j < std::min(inCount, outCount); ++j)
      CopyChannel(s[j], out[j], n);
  };
  auto silenceFrom = [&](int first)
  {
    for (int j = first; j < outCount; ++j)
      FastZeroEx(out[j], static_cast<int>(sizeof(float)) * n);
  };
  if (outCount <= 0 || n <= 0)
    return;
  if (mode == TMasterVolumeOpcodes::EMixOff)
  {
    copyAll();
    return;
  }
  if (inCount == 2)
  {
    switch (mode)
    {
    case TMasterVolumeOpcodes::EMixMono:
      // Half the sum: 0.8 and 0.2 give 0.5. The mono mix of more than two channels further down
      // adds them without scaling.
      VectorAddToVectorExt(s[0], s[1], out[0], n);
      VectorMul(0.5f, out[0], n);
      break;
    case TMasterVolumeOpcodes::EMixLeft:
      CopyChannel(s[0], out[0], n);
      break;
    case TMasterVolumeOpcodes::EMixRight:
      CopyChannel(s[1], out[0], n);
      break;
    case TMasterVolumeOpcodes::EMixMid:
      LeftRightToMid(s[0], s[1], out[0], n);
      break;
    case TMasterVolumeOpcodes::EMixSide:
      LeftRightToSide(s[0], s[1], out[0], n);
      break;
    case TMasterVolumeOpcodes::EMixMonoInverted:
      CopyChannel(s[0], out[0], n);
      VectorSubFromVector(s[1], out[0], n);
      break;
    default:
      // The stereo downmix of two channels lands here too, as they are already stereo, and so do
      // unnamed modes.
      copyAll();
      return;
    }
    // The cases above fill only the first output; a stereo output gets the same signal on both
    // sides.
    if (outCount == 2)
      CopyChannel(out[0], out[1], n);
    return;
  }
  if (inCount > 2)
  {
    if (mode == TMasterVolumeOpcodes::EMixMono)
    {
      CopyChannel(s[0], out[0], n);
      for (int j = 1; j < inCount; ++j)
        VectorAddToVector(s[j], out[0], n);
      if (outCount >= 2)
        CopyChannel(out[0], out[1], n);
      silenceFrom(2);
      return;
    }
    if (mode == TMasterVolumeOpcodes::EMixStereoDownmix)
    {
      // The downmix reads every input before it writes; the outputs may be input channels.
      float* const right = outCount >= 2 ? out[1] : nullptr;
      if (right)
        MasterVolumeDownmix(s, inCount, channelLayout, factors, out[0], right, n);
      else
      {
        // One output: the left sum only; the right one goes to scratch that is no longer read.
        MasterVolumeDownmix(s, inCount, channelLayout, factors, out[0], s[inCount - 1], n);
      }
      silenceFrom(2);
      return;
    }
    // The left, right, mid, side and inverted modes are defined for two inputs only, so wider
    // material passes through with its gains applied.
    copyAll();
    return;
  }
  // One input: every output gets it.
  for (int j = 0; j < outCount; ++j)
    CopyChannel(s[0], out[j], n);
}

void TMasterVolume::SetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  if (b->ShouldApply(0))
  {
    Lock();
    // One gain per input channel: a background queue's mix writes fewer channels than it reads.
    int const k = std::max(outputChannels, inputChannels);
    EnsureGains(targetGains, std::max({2, k, 8}));
    // Gains the block lacks arrive as 1.0. Only the targets change here; the next Process ramps to
    // them from the current gains.
    b->GetParameterData(0, targetGains.buffer, k);
    // With a single output the second gain follows the first, so a stereo input folded into one
    // channel is scaled evenly.
    if (outputChannels == 1)
      Gains(targetGains)[1] = Gains(targetGains)[0];
    // The element's own block mirrors the whole array, padding included, so its gainCount becomes
    // at least eight.
    opcodes->SetParameterData(0, targetGains.buffer, targetGains.count);
    Unlock();
  }
  if (b->ShouldApply(1))
  {
    int const m = MixFromValue(b->GetParameter(1));
    mixMode.store(m);
    // Stores the rounded mode, not the value received: 0.034 becomes mode 3 and is kept as 0.03.
    opcodes->SetParameter(1, m / 100.0);
  }
}

void TMasterVolume::GetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  if (b->ShouldRead(0))
  {
    Lock();
    // Hands out the targets, so a reader sees the gains last set even if no block has ramped to
    // them yet.
    b->SetParameterData(0, targetGains.buffer, targetGains.count);
    Unlock();
  }
  if (b->ShouldRead(1))
  {
    Lock();
    b->SetParameter(1, mixMode.load() / 100.0);
    Unlock();
  }
}

int TMasterVolume::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  // Taken from the block, because mixMode is not loaded until SetOpcodes runs below.
  int const m = MixFromValue(opcodes->GetParameter(1));
  outputSampleRate = sampleRate;
  inputChannels = channels;
  // In an offline queue six channels become two with the stereo downmix and one with any other
  // mix. The input count is saved first, since channels is overwritten with the output count.
  if (m != 0 && IsOfflineQueue())
    channels = m == TMasterVolumeOpcodes::EMixStereoDownmix ? 2 : 1;
  outputChannels = channels;
  reserved = 0;
  Lock();
  // One gain per input channel, however many there are.
  EnsureGains(targetGains, std::max(8, inputChannels));
  Unlock();
  // SetOpcodes asks ShouldApply for each index, so the block is first addressed to all of them. It
  // also reads both channel counts, which therefore have to be set by now.
  opcodes->targetIndex = TOpcodes::ETargetAll;
  SetOpcodes(opcodes->GetRef());
  return 0;
}

int TMasterVolume::OnStartProcessing(TAudioQueueContext*, int)
{
  Lock();
  int const n = std::max(8, inputChannels);
  EnsureGains(targetGains, n);
  EnsureGains(currentGains, n);
  // Starting with current equal to target makes the first block play at the set gains instead of
  // fading in from earlier ones.
  std::copy_n(Gains(targetGains), n, Gains(currentGains));
  bool const ok = EnsureScratch(inputChannels, kInitialScratchFrames);
  Unlock();
  return ok ? 0 : EErrAllocation;
}

int TMasterVolume::OnFormatChange(int channels, int* outChannels, int*, int*, int* layout)
{
  if (outChannels)
  {
    // Follows the same rule as OnInsertElement, but from the live mode, so a mix changed since
    // insertion is taken into account.
    int const m = mixMode.load();
    if (m != 0 && IsOfflineQueue())
      *outChannels = m == TMasterVolumeOpcodes::EMixStereoDownmix ? 2 : 1;
    else
      *outChannels = channels;
  }
  if (layout)
    channelLayout = *layout;
  return 0;
}

TPlugin* CreateMasterVolumeElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  // The caller receives the handle embedded in the new element, not a pointer to the element
  // itself.
  return &(new TMasterVolume(callback, userData, block))->handle;
}

TRefOpcodes* CreateMasterVolumeOpcodes()
{
  return (new TMasterVolumeOpcodes)->GetRef();
}

QString MasterVolumeEditorText()
{
  return QCoreApplication::translate(
      "Audio", "This plug-in is used to control the Master Section faders. The fader gain "
               "cannot be edited in the Batch Processor. Instead, the gain values saved in "
               "the preset are used.");
}

void SetMasterVolumeInfoMessage(FnInfoMessage show)
{
  g_masterVolumeInfoMessage.store(show);
}

TPluginUi* CreateMasterVolumeEditor(TRefOpcodes*)
{
  // Loaded once into a local, so the pointer tested is the one called even if another thread
  // replaces the callback in between.
  if (FnInfoMessage show = g_masterVolumeInfoMessage.load())
    show(MasterVolumeEditorText());
  return nullptr;
}
