/*
 * Applies a left and a right gain to at most two channels and can mix them down to one.
 * TLevelerOpcodes holds the four settings as floats; the plugin keeps its own set of them plus the
 * gains computed from them, which Run uses. Settings arrive through SetOpcodes or, on insertion,
 * from the plugin's own set, and both paths change the gains under the lock that Run holds while
 * it processes. A change of the mono setting can alter the output channel count, so the queue is
 * told to rearrange.
 */
#include "source/AudioEngine/TLevelerPlugin.h"

#include "source/AudioEngine/LevelerProcessing.h"
#include "source/AudioEngine/ParameterText.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPluginUi.h"

#include <algorithm>
#include <cstdio>

namespace
{
char const* const kKeys[] = {"left", "right", "lnk", "mix"};
char const* const kNames[] = {"Volume Left", "Volume Right", "Stereo Link", "Mix to Mono"};
} // namespace

TPluginRef const& LevelerPluginRef()
{
  static TPluginRef const ref("Leveler", 1);
  return ref;
}

TLevelerOpcodes::TLevelerOpcodes() : TOpcodes(4)
{
  SetPluginRef(LevelerPluginRef());
  // A new leveler starts at 0 dB on both sides, linked and without the mono mix.
  SetParameter(0, 0.0);
  SetParameter(1, 0.0);
  SetParameter(2, 1.0);
  SetParameter(3, 0.0);
}

TLevelerOpcodes::TLevelerOpcodes(TLevelerOpcodes const& source) : TOpcodes(source)
{
  std::copy(std::begin(source.values), std::end(source.values), std::begin(values));
}

TRefOpcodes* TLevelerOpcodes::Clone()
{
  auto* clone = new TLevelerOpcodes(*this);
  clone->SetPluginRef(LevelerPluginRef());
  clone->CopyFrom(GetRef());
  return clone->GetRef();
}

void TLevelerOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
}

QString TLevelerOpcodes::GetParameterName(int index)
{
  return index >= 0 && index < 4 ? QString::fromLatin1(kNames[index]) : QString();
}

char const* TLevelerOpcodes::GetParameterKey(int index)
{
  return index >= 0 && index < 4 ? kKeys[index] : nullptr;
}

void TLevelerOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || index < 0 || index >= 4)
    return;
  if (index < 2)
  {
    range->kind = index == 0 ? TParameterRange::EReal : TParameterRange::ERealWithText;
    range->minimum = -48;
    range->maximum = 12;
    // This is the float 0.1 widened, about 0.1000000015, not the double 0.1.
    range->step = static_cast<double>(0.1f);
    range->unit = "dB";
    range->flagA = 1;
    return;
  }
  range->kind = index == 2 ? TParameterRange::EChoiceWithText : TParameterRange::ERealWithText;
  range->minimum = 0;
  range->maximum = 1;
  range->step = 1;
  range->unit = " ";
  range->flagA = 0;
}

double TLevelerOpcodes::GetParameter(int index)
{
  if (!MarkUnset(index))
    return 0.0;
  return static_cast<double>(values[index]);
}

void TLevelerOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  values[index] = static_cast<float>(value);
}

void TLevelerOpcodes::GetParameterData(int index, void* buffer, int count)
{
  switch (index)
  {
  case 1:
    // While linked, the right value has no effect of its own and the text says so; unlinked, -6
    // shows as -6.00.
    if (values[2] < 0.5f)
    {
      char text[64];
      std::snprintf(text, sizeof text, "%.2f", static_cast<double>(values[1]));
      WriteParameterText(buffer, count, text);
    }
    else
      WriteParameterText(buffer, count, "LINKED");
    break;
  case 2:
  case 3:
    WriteParameterText(buffer, count, values[index] < 0.5f ? "OFF" : "ON");
    break;
  default:
    break;
  }
}

TLevelerPlugin::TLevelerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(LevelerPluginRef());
  opcodes = new TLevelerOpcodes;
  // The block's values replace the defaults; the gains follow from them in OnInsertElement.
  if (block)
    opcodes->CopyFrom(block);
}

TLevelerPlugin::~TLevelerPlugin()
{
  if (opcodes)
    opcodes->Release();
  opcodes = nullptr;
}

int TLevelerPlugin::Run(TElementBuffers* block, bool add)
{
  int const n = block->frames;
  // The samples stay as they are, yet the full frame count is returned.
  if (context[0].load() != 0)
    return n;
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  Lock();
  // The block's own channel count bounds what may be read and written.
  int const in = std::min(inputChannels, block->inChannels);
  int const outCount = std::min(outputChannels, block->outPtrs ? block->outChannels : block->inChannels);
  LevelerProcess(block->inPtrs, in, out, outCount, n, gainLeft, gainRight, add);
  Unlock();
  return n;
}

int TLevelerPlugin::Process(TElementBuffers* block, int)
{
  return Run(block, false);
}

int TLevelerPlugin::ProcessFlushedSamples(TElementBuffers* block)
{
  return Run(block, true);
}

void TLevelerPlugin::SetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  bool mixChanged = false;
  Lock();
  if (b->ShouldApply(0))
  {
    gainLeft = LevelerGainFromDb(b->GetParameter(0));
    // The stored value is converted back from the gain, so it states what is in effect.
    opcodes->SetParameter(0, LevelerDbFromGain(gainLeft));
  }
  // This tests the link as it was before this call; a right value that arrives together with an
  // unlink is taken up by the link branch below.
  if (b->ShouldApply(1) && link < 0.5f)
  {
    gainRight = LevelerGainFromDb(b->GetParameter(1));
    opcodes->SetParameter(1, LevelerDbFromGain(gainRight));
  }
  if (b->ShouldApply(2))
  {
    link = static_cast<float>(b->GetParameter(2));
    opcodes->SetParameter(2, link);
    gainRight = LevelerGainFromDb(b->GetParameter(1));
    opcodes->SetParameter(1, LevelerDbFromGain(gainRight));
  }
  if (b->ShouldApply(3))
  {
    float const old = mixToMono;
    mixToMono = static_cast<float>(b->GetParameter(3));
    opcodes->SetParameter(3, mixToMono);
    mixChanged = mixToMono != old;
  }
  // This comes last so that a new left gain also reaches the right side while linked. The stored
  // right value keeps its own number.
  if (link > 0.5f)
    gainRight = gainLeft;
  Unlock();
  // The queue is called after Unlock, so this method has given up its lock before the queue
  // rearranges. Writing the same mono value again causes no call.
  if (mixChanged)
  {
    formatDirty = 1;
    CallQueue(EQueueRearrange);
  }
}

void TLevelerPlugin::GetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  for (int i = 0; i < 4; ++i)
  {
    if (!b->ShouldRead(i))
      continue;
    Lock();
    // The right value comes from the live gain, so while linked it equals the left one.
    double const values[] = {LevelerDbFromGain(gainLeft), LevelerDbFromGain(gainRight), link, mixToMono};
    b->SetParameter(i, values[i]);
    Unlock();
  }
}

int TLevelerPlugin::OnInsertElement(int& sampleRate, int& channels, int&, int&)
{
  // Checked before anything is stored, so a refusal leaves the element as it was.
  if (channels > 2)
    return EErrInputChannels;
  outputSampleRate = sampleRate;
  inputChannels = channels;
  Lock();
  gainLeft = LevelerGainFromDb(opcodes->GetParameter(0));
  gainRight = LevelerGainFromDb(opcodes->GetParameter(1));
  link = static_cast<float>(opcodes->GetParameter(2));
  if (link > 0.5f)
    gainRight = gainLeft;
  mixToMono = static_cast<float>(opcodes->GetParameter(3));
  outputChannels = mixToMono > 0.5f ? 1 : inputChannels;
  Unlock();
  // The caller's count becomes the output count: stereo in with the mono mix on gives 1.
  channels = outputChannels;
  return 0;
}

int TLevelerPlugin::OnFormatChange(int channels, int* outChannels, int*, int*, int*)
{
  if (channels > 2)
    return EErrInputChannels;
  // This only answers what the output count would be; no member changes here.
  if (outChannels)
    *outChannels = mixToMono > 0.5f ? 1 : channels;
  return 0;
}

TPlugin* CreateLevelerElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  // The caller gets the address of a member inside the new element, so the element has to live as
  // long as the handle is used.
  return &(new TLevelerPlugin(callback, userData, block))->handle;
}

TRefOpcodes* CreateLevelerOpcodes()
{
  return (new TLevelerOpcodes)->GetRef();
}

TPluginUi* CreateLevelerEditor(TRefOpcodes* block)
{
  return CreateHostDrawnEditor(LevelerPluginRef(), block, &CreateLevelerOpcodes);
}
