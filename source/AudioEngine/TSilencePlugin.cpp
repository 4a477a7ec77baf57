/*
 * Passes audio through unchanged and adds silence at its two ends, with lengths taken from a
 * parameter block in milliseconds. OnInsertElement records the rate and channel count,
 * OnStartProcessing turns the lengths into frame counts and makes the zero buffer, Process sends
 * the leading count out ahead of the audio, and OnStopProcessing pushes the trailing count.
 * leadingFrames links these steps: it falls as zeros leave, and whatever is still owed goes into a
 * block or, if none came, out at the stop. A parameter changed while running reaches the frame
 * counts at the next start.
 */
#include "source/AudioEngine/TSilencePlugin.h"

#include "core/runtime/NumericUtilities.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPluginUi.h"

#include <algorithm>
#include <cstring>

namespace
{
char const* const kKeys[] = {"Before", "After"};
char const* const kNames[] = {"Start", "End"};

// Uses memmove because both pointer sets may name the same buffers: in place with offset 3, frames
// 0 to n - 1 land on 3 to n + 2 and overlap themselves. Each target channel must hold offset +
// frames samples.
void CopyChannels(float* const* from, float* const* to, int channels, int frames, int offset)
{
  for (int c = 0; c < channels; ++c)
    std::memmove(to[c] + offset, from[c], sizeof(float) * static_cast<size_t>(frames));
}
} // namespace

TPluginRef const& SilencePluginRef()
{
  static TPluginRef const ref("Silence", 1);
  return ref;
}

TSilenceOpcodes::TSilenceOpcodes() : TOpcodes(2)
{
  SetPluginRef(SilencePluginRef());
}

TSilenceOpcodes::TSilenceOpcodes(TSilenceOpcodes const& source)
    : TOpcodes(source), beforeMs(source.beforeMs), afterMs(source.afterMs)
{
}

TRefOpcodes* TSilenceOpcodes::Create()
{
  return (new TSilenceOpcodes)->GetRef();
}

TRefOpcodes* TSilenceOpcodes::Clone()
{
  return (new TSilenceOpcodes(*this))->GetRef();
}

void TSilenceOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
}

QString TSilenceOpcodes::GetParameterName(int index)
{
  return IsValidIndex(index) ? QString::fromLatin1(kNames[index]) : QString();
}

char const* TSilenceOpcodes::GetParameterKey(int index)
{
  return IsValidIndex(index) ? kKeys[index] : nullptr;
}

void TSilenceOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || !IsValidIndex(index))
    return;
  range->kind = TParameterRange::EReal;
  range->minimum = 0;
  range->maximum = 60000;
  range->step = 1;
  range->unit = "ms";
  range->flagA = 0;
}

double TSilenceOpcodes::GetParameter(int index)
{
  MarkUnset(index);
  if (!IsValidIndex(index))
    return 0.0;
  // The detour through float loses nothing here, since whole numbers up to 60000 are exact in a
  // float.
  return static_cast<double>(static_cast<float>(index == 0 ? beforeMs : afterMs));
}

void TSilenceOpcodes::SetParameter(int index, double value)
{
  MarkSet(index);
  if (!IsValidIndex(index))
    return;
  // Truncated toward zero, kept inside the range so that a damaged value cannot overflow.
  auto const ms = static_cast<int32_t>(std::max(0.0, std::min(60000.0, value)));
  (index == 0 ? beforeMs : afterMs) = ms;
}

TSilencePlugin::TSilencePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(SilencePluginRef());
  opcodes = new TSilenceOpcodes;
  if (block)
    opcodes->CopyFrom(block);
}

TSilencePlugin::~TSilencePlugin()
{
  if (opcodes)
    opcodes->Release();
  opcodes = nullptr;
}

TPlugin* TSilencePlugin::Create(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  return &(new TSilencePlugin(callback, userData, block))->handle;
}

TPluginUi* TSilencePlugin::CreateUi(TPluginRef const& ref, TRefOpcodes* block)
{
  return CreateHostDrawnEditor(ref, block, &TSilenceOpcodes::Create);
}

// frames drops only after a piece is accepted, so the caller finds in it what is still owed: 5000
// frames in pieces of 2048 go out as 2048, 2048 and 904. piece must not exceed kTrailingPiece, the
// length of the zero buffer.
void TSilencePlugin::PushZeros(int32_t& frames, int piece)
{
  if (zeroChannels.empty())
    return;
  while (frames > 0)
  {
    int const n = std::min(static_cast<int>(frames), piece);
    if (PushSamplesDownstream(zeroChannels.data(), n, inputChannels, false) == 0)
      return;
    frames -= n;
  }
}

int TSilencePlugin::InsertIntoBlock(TElementBuffers* block)
{
  int const n = std::max(0, static_cast<int>(block->frames));
  int const lead = leadingFrames;
  int const total = n + lead;
  if (block->frameCapacity < total && !block->Resize(total, inputChannels))
    return EResBlockTooSmall;
  // Picked after Resize, so that the pointers belong to the block as it is now.
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  if (n > 0)
    CopyChannels(block->inPtrs, out, inputChannels, n, lead);
  // Zeroing has to follow the copy: in place, the first lead samples are still input until they
  // have been moved up.
  for (int c = 0; c < inputChannels; ++c)
    std::memset(out[c], 0, sizeof(float) * static_cast<size_t>(lead));
  // Reached only once the zeros are in the block; when Resize fails, the count stays owed.
  leadingFrames = 0;
  block->SetFrameCount(total);
  return total;
}

int TSilencePlugin::Process(TElementBuffers* block, int)
{
  // While the queue is not running the count is kept, so the silence still precedes a later block.
  if (leadingFrames > 0 && IsQueueRunning())
  {
    PushZeros(leadingFrames, kLeadingPiece);
    if (leadingFrames > 0)
      return InsertIntoBlock(block);
  }
  int const n = block->frames;
  if (n > 0 && block->outPtrs)
    CopyChannels(block->inPtrs, block->outPtrs, inputChannels, n, 0);
  return n;
}

void TSilencePlugin::SetOpcodes(TRefOpcodes* r)
{
  if (!r)
    return;
  Lock();
  opcodes->CopyFrom(r);
  Unlock();
}

void TSilencePlugin::GetOpcodes(TRefOpcodes* r)
{
  if (!r || !r->opcodes)
    return;
  Lock();
  r->opcodes->CopyFrom(opcodes->GetRef());
  Unlock();
}

int TSilencePlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  inputSampleRate = sampleRate;
  outputSampleRate = sampleRate;
  inputChannels = channels;
  outputChannels = channels;
  reserved = 0;
  return 0;
}

int TSilencePlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  Lock();
  auto* own = static_cast<TSilenceOpcodes*>(opcodes);
  double const before = own->beforeMs;
  double const after = own->afterMs;
  Unlock();
  // For example, 250 ms at 44100 Hz gives 11025 frames.
  leadingFrames = RoundToClosestInteger32(before / 1000.0 * inputSampleRate);
  trailingFrames = RoundToClosestInteger32(after / 1000.0 * inputSampleRate);
  zeros.clear();
  zeroChannels.clear();
  if (leadingFrames > 0 || trailingFrames > 0)
  {
    // One zeroed piece serves every channel: pushes only read it.
    zeros.assign(kTrailingPiece, 0.0f);
    zeroChannels.assign(static_cast<size_t>(std::max(1, inputChannels)), zeros.data());
  }
  return 0;
}

int TSilencePlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  if (!IsQueueRunning())
    return 0;
  // Adding the leading count covers a run in which no block carried it out: 100 leading and 200
  // trailing frames then leave as 300.
  int32_t remaining = trailingFrames + leadingFrames;
  PushZeros(remaining, kTrailingPiece);
  zeros.clear();
  zeros.shrink_to_fit();
  zeroChannels.clear();
  zeroChannels.shrink_to_fit();
  return 0;
}

int TSilencePlugin::OnFormatChange(int channels, int* outChannels, int*, int*, int*)
{
  if (outChannels)
    *outChannels = channels;
  return 0;
}
