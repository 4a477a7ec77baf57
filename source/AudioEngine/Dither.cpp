/*
 * Holds the parameter block with its names, ranges and display texts, and the element that applies
 * such a block to a TDitherProcessor. SetOpcodes copies the selected values into the element's
 * fields, hands bits and shape to the processor and picks processRoutine, which Process then runs
 * on the block in place. OnInsertElement has to allocate the processor state and find the rate
 * index before it applies the block, because the shaping choice depends on both. Changes to the
 * processor and to processRoutine happen between Lock and Unlock, the same pair that encloses the
 * run in Process.
 */
#include "source/AudioEngine/Dither.h"

#include "core/runtime/NumericUtilities.h"
#include "source/AudioEngine/ParameterText.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPluginUi.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
char const* const kKeys[] = {"bits", "type", "shape", "active"};

// Rounds up to the next step of 4 bits and caps at 24, so 13 gives 16 and 30 gives 24. The result
// is one of five values, which GetParameterData needs for its table index.
int BitsShown(int bits)
{
  if (bits <= 8)
    return 8;
  if (bits <= 12)
    return 12;
  if (bits <= 16)
    return 16;
  if (bits <= 20)
    return 20;
  return 24;
}
} // namespace

TPluginRef const& DitherPluginRef()
{
  static TPluginRef const ref("Dither & NoiseShaping", 3);
  return ref;
}

DitherOpcodes::DitherOpcodes() : TOpcodes(4)
{
  SetPluginRef(DitherPluginRef());
  // The in-class initialisers hold the same numbers; going through SetParameter also runs MarkSet
  // for each index.
  SetParameter(0, 16);
  SetParameter(1, 1);
  SetParameter(2, 3);
  SetParameter(3, 0);
}

DitherOpcodes::DitherOpcodes(DitherOpcodes const& source) : TOpcodes(source)
{
  // A hand-written copy constructor starts values from the in-class defaults, so the source's
  // values have to be copied explicitly.
  std::copy(std::begin(source.values), std::end(source.values), std::begin(values));
}

TRefOpcodes* DitherOpcodes::Clone()
{
  // The caller owns the clone and ends it through Release, which deletes the block behind the
  // returned record.
  auto* clone = new DitherOpcodes(*this);
  clone->SetPluginRef(DitherPluginRef());
  clone->CopyFrom(GetRef());
  return clone->GetRef();
}

void DitherOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
}

QString DitherOpcodes::GetParameterName(int index)
{
  switch (index)
  {
  case 0:
    return QCoreApplication::translate("Audio", "Bit Resolution");
  case 1:
    return QCoreApplication::translate("Audio", "Dither Noise");
  case 2:
    return QCoreApplication::translate("Audio", "Noise Shaping");
  case 3:
    return QCoreApplication::translate("Audio", "Active");
  default:
    return QString();
  }
}

char const* DitherOpcodes::GetParameterKey(int index)
{
  return index >= 0 && index < 4 ? kKeys[index] : nullptr;
}

void DitherOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || index < 0 || index >= 4)
    return;
  static double const minimum[] = {8, 0, 0, 0};
  static double const maximum[] = {24, 2, 3, 1};
  static double const step[] = {4, 1, 1, 1};
  range->kind = TParameterRange::EChoiceWithText;
  range->minimum = minimum[index];
  range->maximum = maximum[index];
  range->step = step[index];
  range->unit = "";
  range->flagB = index == 3 ? 1 : 0;
}

double DitherOpcodes::GetParameter(int index)
{
  if (!MarkUnset(index))
    return 0.0;
  return static_cast<double>(values[index]);
}

void DitherOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  values[index] = TruncateToInt(value);
}

void DitherOpcodes::SetParameterData(int index, void const*, int)
{
  MarkSet(index);
}

void DitherOpcodes::GetParameterData(int index, void* buffer, int count)
{
  if (!MarkUnset(index))
    return;
  int const v = values[index];
  switch (index)
  {
  case 0:
  {
    static char const* const texts[] = {" 8 Bits ", "12 Bits ", "16 Bits ", "20 Bits ", "24 Bits "};
    int const shown = BitsShown(v);
    values[0] = shown;
    // A stored 13 is shown as 16, whose text is entry (16 - 8) / 4 = 2.
    WriteParameterText(buffer, count, texts[(shown - 8) / 4]);
    break;
  }
  case 1:
    WriteParameterText(buffer, count, v <= 0 ? "  OFF  " : (v == 1 ? " Type 1 " : " Type 2 "));
    break;
  case 2:
    WriteParameterText(buffer, count,
                       v <= 0 ? "  OFF  " : (v == 1 ? " Type 1 " : (v == 2 ? " Type 2 " : " Type 3 ")));
    break;
  default:
    WriteParameterText(buffer, count, v <= 0 ? "  OFF  " : " ON ");
    break;
  }
}

int DitherOpcodes::GetParameterDataSize(int, int*, int*)
{
  return 0;
}

Dither::Dither(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(DitherPluginRef());
  opcodes = new DitherOpcodes;
  if (block)
    opcodes->CopyFrom(block);
}

Dither::~Dither()
{
  if (opcodes)
    opcodes->Release();
  opcodes = nullptr;
}

int Dither::OnCustomOpcode(int opcode, void*, int value, void*)
{
  // Stored directly, so OnSoftBypassChange is not called as it would be through SetContext.
  if (opcode == 256)
    context[0].store(value);
  return 0;
}

int Dither::Process(TElementBuffers* block, int)
{
  int const n = block->frames;
  if (context[0].load() != 0)
    return n;
  Lock();
  processor.Process(processRoutine, block->inPtrs, std::min(outputChannels, block->inChannels), n);
  Unlock();
  return n;
}

int Dither::ProcessFlushedSamples(TElementBuffers*)
{
  return EResNotSupported;
}

void Dither::SetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  DitherOpcodes* own = Own();
  // Reads a parameter only if ShouldApply accepts it; false leaves the field as it was.
  auto take = [&](int i, int& field)
  {
    if (!b->ShouldApply(i))
      return false;
    field = TruncateToInt(b->GetParameter(i));
    return true;
  };
  int v = 0;
  // The type is taken first because LoadShaping below is given noiseType.
  if (take(1, v))
  {
    noiseType = v;
    own->SetParameter(1, noiseType);
  }
  if (take(0, v))
  {
    Lock();
    // SetBits answers with the value it applied, and that goes into the own block instead of the
    // request.
    int const applied = processor.SetBits(v);
    Unlock();
    own->SetParameter(0, applied);
  }
  Lock();
  if (take(2, v))
  {
    // A stored shape outside the filters' range would index past them.
    shape = std::clamp(v, 0, 3);
    own->SetParameter(2, shape);
    shapingOn = shape != 0 && rateIndex >= 0;
    // Without processor state no filter is loaded; OnInsertElement applies the block again after
    // allocating.
    if (shapingOn && processor.HasState())
      processor.LoadShaping(rateIndex, noiseType, shape);
  }
  Unlock();
  Lock();
  if (take(3, v))
  {
    active = v;
    own->SetParameter(3, active);
  }
  // Type 1 with shaping on gives EDitherTriangularShaped, without it EDitherTriangular; active 0
  // overrides both.
  if (active == 0)
    processRoutine = EDitherPassThrough;
  else if (noiseType >= 0 && noiseType <= 2)
  {
    static EDitherRoutine const plain[] = {EDitherPlain, EDitherTriangular, EDitherHighPass};
    static EDitherRoutine const shaped[] = {EDitherPlainShaped, EDitherTriangularShaped,
                                            EDitherHighPassShaped};
    processRoutine = shapingOn ? shaped[noiseType] : plain[noiseType];
  }
  if (processor.HasState())
    processor.ClearErrors();
  Unlock();
}

void Dither::GetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  int const order[] = {1, 0, 2, 3};
  for (int i : order)
  {
    if (!b->ShouldRead(i))
      continue;
    Lock();
    // Indexed by parameter number, not by the position in order, so entry 0 is the bit depth.
    int const values[] = {processor.Bits(), noiseType, shape, active};
    b->SetParameter(i, values[i]);
    Unlock();
  }
}

int Dither::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  reserved = 0;
  Lock();
  bool const allocated = processor.Allocate(channels);
  rateIndex = DitherRateIndex(sampleRate);
  Unlock();
  if (!allocated)
    return EErrAllocation;
  opcodes->targetIndex = TOpcodes::ETargetAll;
  SetOpcodes(opcodes->GetRef());
  return 0;
}

int Dither::OnRemoveElement()
{
  Lock();
  processor.Free();
  Unlock();
  return 0;
}

int Dither::OnStartProcessing(TAudioQueueContext*, int)
{
  Lock();
  processor.ClearHistory();
  processor.ClearErrors();
  Unlock();
  return 0;
}

int Dither::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  return 0;
}

int Dither::OnFormatChange(int, int*, int*, int*, int*)
{
  // Accepting the format makes ChangeFormat reopen the element, which allocates for the new
  // channel count.
  return 0;
}

TPlugin* CreateDitherElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  // The handle is a member of the element, so the caller must not delete it; TPlugin::Dispatch
  // with EOpDestroy deletes the element and the handle with it.
  return &(new Dither(callback, userData, block))->handle;
}

TRefOpcodes* CreateDitherOpcodes()
{
  return (new DitherOpcodes)->GetRef();
}

TPluginUi* CreateDitherEditor(TRefOpcodes* block)
{
  return CreateHostDrawnEditor(DitherPluginRef(), block, &CreateDitherOpcodes);
}
