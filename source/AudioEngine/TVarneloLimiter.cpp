/*
 * Runs a limiter inside an audio queue and translates its three settings between the units shown
 * to the user and those the limiter works in. SetOpcodes brings incoming values into range,
 * converts them into the limiter's own fields and writes the result back to the element's block;
 * GetOpcodes reads from those same fields. OnInsertElement must come before OnStartProcessing,
 * because it supplies the rate and channel count that Init needs. Audio then passes through
 * Process, and at the stop Flush sends the held tail out through Deliver. The element lock keeps
 * settings and Init from changing under a running Process.
 */
#include "source/AudioEngine/TVarneloLimiter.h"

#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPluginUi.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
char const* const kKeys[] = {"InputGain", "MaxOutputLevel", "Softness"};
char const* const kNames[] = {"Input Gain", "Out Ceiling", "Softness"};
double const kMinimum[] = {-12, -18, -5};
double const kMaximum[] = {24, 0, 5};

constexpr int kErrCannotStart = 1012;
constexpr int kErrFlushFailed = 1009;

// A damaged block must not reach the arithmetic: values outside the range are brought into it.
float Sanitised(int index, float v)
{
  // Tested first because clamping cannot catch a NaN, for which each comparison is false.
  // Infinities also become 0 here, while a finite 30 dB of input gain is clamped to 24.
  if (!std::isfinite(v))
    return 0.0f;
  return std::clamp(v, static_cast<float>(kMinimum[index]), static_cast<float>(kMaximum[index]));
}
} // namespace

TPluginRef const& LimiterPluginRef()
{
  static TPluginRef const ref("Ravu Ruzuzo", 1);
  return ref;
}

TLimiterOpcodes::TLimiterOpcodes() : TOpcodes(3)
{
  SetPluginRef(LimiterPluginRef());
  SetParameter(0, 0.0);
  SetParameter(1, 0.0);
  SetParameter(2, 0.0);
}

TLimiterOpcodes::TLimiterOpcodes(TLimiterOpcodes const& source) : TOpcodes(source), TLimiterProgram(source) {}

TRefOpcodes* TLimiterOpcodes::Clone()
{
  auto* clone = new TLimiterOpcodes(*this);
  clone->SetPluginRef(LimiterPluginRef());
  clone->CopyFrom(GetRef());
  return clone->GetRef();
}

void TLimiterOpcodes::CopyFrom(TRefOpcodes const* source)
{
  CopyParameters(source);
}

QString TLimiterOpcodes::GetParameterName(int index)
{
  return index >= 0 && index < 3 ? QString::fromLatin1(kNames[index]) : QString();
}

char const* TLimiterOpcodes::GetParameterKey(int index)
{
  return index >= 0 && index < 3 ? kKeys[index] : nullptr;
}

void TLimiterOpcodes::GetParameterRange(int index, TParameterRange* range)
{
  if (!range || index < 0 || index >= 3)
    return;
  range->kind = TParameterRange::EReal;
  range->minimum = kMinimum[index];
  range->maximum = kMaximum[index];
  // The step is the float nearest to 0.1 widened to double, so it is not equal to the double 0.1.
  range->step = index == 2 ? 1.0 : static_cast<double>(0.1f);
  range->unit = index == 2 ? "" : "dB";
  range->flagA = 1;
}

float* TLimiterOpcodes::Field(int index)
{
  switch (index)
  {
  case 0:
    return &inputGain;
  case 1:
    return &ceiling;
  case 2:
    return &softness;
  default:
    return nullptr;
  }
}

double TLimiterOpcodes::GetParameter(int index)
{
  // The dereference below relies on a false result for any index outside 0 to 2, where Field
  // returns null.
  if (!MarkUnset(index))
    return 0.0;
  return static_cast<double>(*Field(index));
}

void TLimiterOpcodes::SetParameter(int index, double value)
{
  if (!MarkSet(index))
    return;
  *Field(index) = static_cast<float>(value);
}

TVarneloLimiter::TVarneloLimiter(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(LimiterPluginRef());
  opcodes = new TLimiterOpcodes;
  if (block)
    opcodes->CopyFrom(block);
}

TVarneloLimiter::~TVarneloLimiter()
{
  if (opcodes)
    opcodes->Release();
  opcodes = nullptr;
}

// Any index other than 0 or 1 lands on softness, so callers must stay within 0 to 2, as the loops
// below do.
float& TVarneloLimiter::ProgramField(int index)
{
  return index == 0 ? inputGain : (index == 1 ? ceiling : softness);
}

int TVarneloLimiter::Process(TElementBuffers* block, int)
{
  int const n = block->frames;
  if (context[0].load() != 0)
    return n;
  // Held from the channel check through the processing, since OnStartProcessing runs Init under
  // the same lock.
  Lock();
  // A block with fewer channels than the rings would be read past its end.
  if (block->inChannels < TLimiter::Channels())
  {
    Unlock();
    return n;
  }
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  int const m = TLimiter::Process(block->inPtrs, out, n, false);
  Unlock();
  // The limiter may hand back a different number of frames than it took, and the block has to
  // carry that number onward.
  if (m != n)
    block->SetFrameCount(m);
  return m;
}

void TVarneloLimiter::SetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  // The lock is taken for one parameter at a time, so a block processed in between can see the new
  // gain with the old ceiling.
  for (int i = 0; i < 3; ++i)
  {
    if (!b->ShouldApply(i))
      continue;
    Lock();
    float const v = Sanitised(i, static_cast<float>(b->GetParameter(i)));
    ProgramField(i) = ToLimiterValue(i, v);
    // Stores the value converted back from the limiter's field rather than the one requested, so
    // the block shows what is in force after clamping and conversion.
    opcodes->SetParameter(i, ToDisplayValue(i, ProgramField(i)));
    Unlock();
  }
}

void TVarneloLimiter::GetOpcodes(TRefOpcodes* r)
{
  TOpcodes* b = r ? r->opcodes : nullptr;
  if (!b)
    return;
  for (int i = 0; i < 3; ++i)
  {
    if (!b->ShouldRead(i))
      continue;
    Lock();
    b->SetParameter(i, ToDisplayValue(i, ProgramField(i)));
    Unlock();
  }
}

int TVarneloLimiter::OnInsertElement(int& sampleRate, int& channels, int&, int&)
{
  outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  // Feeds the element's own block through the same path, so that settings given to the constructor
  // are clamped, converted and placed in the limiter's fields before processing starts.
  SetOpcodes(opcodes->GetRef());
  return 0;
}

int TVarneloLimiter::OnStartProcessing(TAudioQueueContext*, int)
{
  Lock();
  bool const ok = Init(outputSampleRate, inputChannels);
  Unlock();
  return ok ? 0 : kErrCannotStart;
}

int TVarneloLimiter::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  // A failed flush is reported for an offline queue only; otherwise the stop returns 0 whatever
  // Flush answers.
  bool const offline = IsOfflineQueue();
  bool const ok = Flush(offline, nullptr, 0, nullptr, false);
  return offline && !ok ? kErrFlushFailed : 0;
}

int TVarneloLimiter::OnFormatChange(int channels, int* outChannels, int*, int*, int*)
{
  if (outChannels)
    *outChannels = channels;
  return 0;
}

int TVarneloLimiter::Deliver(float* const* channels, int frames, int offset, void*, int)
{
  intptr_t const answer =
      PushSamplesDownstream(const_cast<float**>(channels), frames, channelCount, offset != 0);
  if (answer == 0)
    return 0;
  // A plain narrowing could turn success into 0, which means refusal here: 4294967296 has 32 zero
  // low bits. Answers that do not fit an int therefore become 1.
  return answer > INT_MAX || answer < INT_MIN ? 1 : static_cast<int>(answer);
}

TPlugin* CreateLimiterElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block)
{
  return &(new TVarneloLimiter(callback, userData, block))->handle;
}

TRefOpcodes* CreateLimiterOpcodes()
{
  return (new TLimiterOpcodes)->GetRef();
}

TPluginUi* CreateLimiterEditor(TRefOpcodes* block)
{
  return CreateHostDrawnEditor(LimiterPluginRef(), block, &CreateLimiterOpcodes);
}
