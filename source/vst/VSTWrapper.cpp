/*
 * Runs a VST2 or VST3 plug-in as an element of an audio queue and exchanges its state with
 * parameter blocks. Inserting or a format change settles the channel counts, OnStartProcessing
 * sizes the buffers from them, Process cuts the stream into blocks for ProcessBlock, and
 * OnStopProcessing feeds silence on offline queues to bring out the tail and delayed frames.
 * Plug-ins with latency run through inFifo and outFifo, and ProcessBlock drops their first latency
 * frames. A null effect selects the VST3 path throughout. The instance mutex guards calls into a
 * VST2 effect.
 */
#include "source/vst/VSTWrapper.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"

#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

using namespace Tolvarine::Vst2;

namespace
{
constexpr int kMaxChannels = 8;
// Beyond this a plug-in's declared channel count is taken as damage: it is not called.
constexpr int kMaxPluginChannels = 256;
char const* const kSourceName = "source/AudioEngine/ae_VstMain";

void CopyFrames(float const* from, float* to, int frames)
{
  // Equal pointers are expected, as stream and scratch pointers often coincide in ProcessBlock,
  // and memcpy must not be given overlapping ranges.
  if (from != to && frames > 0)
    std::memcpy(to, from, sizeof(float) * size_t(frames));
}

void ZeroFrames(float* to, int frames)
{
  if (frames > 0)
    std::memset(to, 0, sizeof(float) * size_t(frames));
}

// A layout packs one 4-bit speaker code per channel, channel 0 in the lowest bits. For 0x653210,
// channel 4 gives 5, which is Ls. Channel must stay below 8, or the shift would reach the width of
// the code.
int CodeOf(unsigned code, int channel)
{
  return int((code >> (4 * channel)) & 0xF);
}

void FillSpeaker(VstSpeakerProperties& speaker, int code, bool mono)
{
  std::memset(&speaker, 0, sizeof(speaker));
  struct TRow
  {
    char const* name;
    int32_t type;
    float azimuth;
    float elevation;
    float radius;
  };
  static TRow const rows[] = {
      {"L", kSpeakerL, 2.3561945f, 0.0f, 1.0f},    {"R", kSpeakerR, 0.7853982f, 0.0f, 1.0f},
      {"C", kSpeakerC, 1.5707964f, 0.0f, 1.0f},    {"LFE", kSpeakerLfe, 10.0f, 10.0f, 0.0f},
      {"S", kSpeakerS, -1.5707964f, 0.0f, 1.0f},   {"Ls", kSpeakerLs, -2.3561945f, 0.0f, 1.0f},
      {"Rs", kSpeakerRs, -0.7853982f, 0.0f, 1.0f}, {"?", kSpeakerUndefined, 0.0f, 0.0f, 1.0f},
  };
  // Codes 8 to 15 have no row; the speaker then stays zeroed by the memset above.
  if (code >= 8)
    return;
  TRow row = rows[code];
  // Code 0 means left in a wider layout, but a stream of one channel describes it as the mono
  // speaker.
  if (code == 0 && mono)
    row = {"M", kSpeakerM, 1.5707964f, 0.0f, 1.0f};
  std::strncpy(speaker.name, row.name, sizeof(speaker.name) - 1);
  speaker.type = row.type;
  speaker.azimuth = row.azimuth;
  speaker.elevation = row.elevation;
  speaker.radius = row.radius;
}

// Gives the arrangement type for a packed layout. Apart from the two special codes at the top, a
// layout must begin with L and R, so its low byte is 0x10. The same speakers are accepted in two
// orders for some sizes: 0x653210 (L R C LFE Ls Rs) and 0x326510 (L R Ls Rs C LFE) both give 5.1.
// Without a match the type is user defined, and the speakers themselves carry the layout.
int32_t ArrangementType(int n, unsigned code)
{
  if (code == 0)
    return kSpeakerArrMono;
  if (code == 0x77777777u && n == 8)
    return kSpeakerArr80Cine;
  if ((code & 0xFF) != 0x10)
    return kSpeakerArrUserDefined;
  auto const is = [code](int channel, int speaker) { return CodeOf(code, channel) == speaker; };
  enum
  {
    C = 2,
    Lfe = 3,
    S = 4,
    Ls = 5,
    Rs = 6
  };
  switch (n)
  {
  case 1:
    return kSpeakerArrMono;
  case 2:
    return kSpeakerArrStereo;
  case 3:
    if (is(2, S))
      return kSpeakerArr30Music;
    if (is(2, Lfe))
      return kSpeakerArrStereoCLfe;
    if (is(2, C))
      return kSpeakerArr30Cine;
    break;
  case 4:
    if (is(2, Ls) && is(3, Rs))
      return kSpeakerArr40Music;
    if (is(2, Lfe) && is(3, S))
      return kSpeakerArr31Music;
    if (is(2, C) && is(3, S))
      return kSpeakerArr40Cine;
    if (is(2, C) && is(3, Lfe))
      return kSpeakerArr31Cine;
    break;
  case 5:
    if (is(2, Lfe) && is(3, Ls) && is(4, Rs))
      return kSpeakerArr41Music;
    if (is(2, C) && is(3, Ls) && is(4, Rs))
      return kSpeakerArr50;
    if (is(2, C) && is(3, Lfe) && is(4, S))
      return kSpeakerArr41Cine;
    if (is(2, Ls) && is(3, Rs) && is(4, Lfe))
      return kSpeakerArr41Music;
    if (is(2, Ls) && is(3, Rs) && is(4, C))
      return kSpeakerArr50;
    break;
  case 6:
    if (is(2, C) && is(3, Lfe) && is(4, Ls) && is(5, Rs))
      return kSpeakerArr51;
    if (is(2, Ls) && is(3, Rs) && is(4, C) && is(5, Lfe))
      return kSpeakerArr51;
    break;
  case 8:
    return kSpeakerArr80Cine;
  default:
    break;
  }
  return kSpeakerArrUserDefined;
}

// Compares samples by their bits. A float comparison would treat 0 and -0 as equal and a NaN as
// different from itself, and reading through a cast pointer would break the aliasing rules.
uint32_t WordAt(float const* p)
{
  uint32_t word = 0;
  std::memcpy(&word, p, sizeof(word));
  return word;
}

// A plug-in's frame count as an int; a value that cannot be one (an endless tail) counts as 0.
int LatencyOf(uint32_t frames)
{
  return frames > uint32_t(INT_MAX) ? 0 : int(frames);
}

int ChannelsOf(uint64_t mask)
{
  // A loop over the set bits: a few steps for the usual layouts, where the builtin is a library
  // call on processors without a population count, and it runs for every block.
  int n = 0;
  for (; mask != 0; mask &= mask - 1)
    ++n;
  return n;
}

TVst3Plugin* Vst3Of(TVstShell const& shell)
{
  return shell.instance ? shell.instance->vst3 : nullptr;
}
} // namespace

// --- Speaker arrangements --------------------------------------------------------------------------

void FillVstSpeakers(VstSpeakerArrangement* arrangement, unsigned code)
{
  if (!arrangement)
    return;
  // Eight is the number of 4-bit codes in the layout word; a larger or negative numChannels must
  // not drive the loop. The mono test below uses the unclamped count.
  int const n = std::clamp(int(arrangement->numChannels), 0, kMaxChannels);
  for (int k = 0; k < n; ++k)
    FillSpeaker(arrangement->speakers[k], CodeOf(code, k), arrangement->numChannels == 1);
}

void MakeVstSpeakerArrangement(int count, unsigned code, VstSpeakerArrangement* arrangement)
{
  if (!arrangement)
    return;
  std::memset(arrangement, 0, sizeof(*arrangement));
  arrangement->type = kSpeakerArrUserDefined;
  arrangement->numChannels = count;
  arrangement->type = ArrangementType(count, code);
  // Comes last, since it reads numChannels from the record, which the memset above had cleared.
  FillVstSpeakers(arrangement, code);
}

uint64_t VstArrangementSpeakerMask(int type)
{
  static uint64_t const masks[] = {0x80000, 0x3,   0x30,  0xC0,  0x600, 0xC,   0x7,   0x103, 0xF,    0x10B,
                                   0x107,   0x33,  0x10F, 0x3B,  0x37,  0x3F,  0x137, 0x633, 0x13F,  0x63B,
                                   0xF7,    0x637, 0xFF,  0x63F, 0x1F7, 0x737, 0x1FF, 0x73F, 0x6F03F};
  // The table has 29 entries, so 28 is the last valid type. User-defined and other types outside
  // it give 0, which ChannelsOf counts as no channels.
  return type >= 0 && type <= 28 ? masks[type] : 0;
}

// --- Overrun guard ---------------------------------------------------------------------------------

void CallProcessReplacingChecked(AEffect* effect, float** inputs, float** outputs, int channelCount,
                                 int frames, TOutputGuard* guard, TPluginRef const& ref)
{
  // Marks, not the words found there: a plug-in that overruns with the value already in place (a
  // zero over a zero) is caught too. The words are given back after the call.
  static uint32_t const kMarks[2] = {0x5B474F44u, 0x474F445Du};
  // The guard needs one writable float before and one after the frames of each guarded channel.
  // The guarded pointers must also differ: with a shared buffer the second pass would save the
  // first one's mark as the original word. ProcessBlock passes its stream's output count, so the
  // doubled pointer it sets up for a single output is not counted twice.
  int const guarded = guard ? std::clamp(channelCount, 0, kMaxChannels) : 0;
  if (guard)
  {
    guard->channels = guarded;
    guard->frames = frames;
  }
  // Marks are placed in all guarded channels before the call. In a later block of the stream, the
  // word in front is the last sample of the previous block, hence the saving and restoring.
  for (int k = 0; k < guarded; ++k)
  {
    guard->before[k][0] = WordAt(outputs[k] - 1);
    guard->before[k][1] = WordAt(outputs[k] + frames);
    std::memcpy(outputs[k] - 1, &kMarks[0], sizeof(uint32_t));
    std::memcpy(outputs[k] + frames, &kMarks[1], sizeof(uint32_t));
  }
  effect->processReplacing(effect, inputs, outputs, frames);
  bool overrun = false;
  // What the plug-in left is kept in after, next to before, and then the saved words go back
  // whether or not a mark was hit, so an overrun by one float does no harm to neighbouring
  // samples.
  for (int k = 0; k < guarded; ++k)
  {
    guard->after[k][0] = WordAt(outputs[k] - 1);
    guard->after[k][1] = WordAt(outputs[k] + frames);
    overrun = overrun || guard->after[k][0] != kMarks[0] || guard->after[k][1] != kMarks[1];
    std::memcpy(outputs[k] - 1, &guard->before[k][0], sizeof(uint32_t));
    std::memcpy(outputs[k] + frames, &guard->before[k][1], sizeof(uint32_t));
  }
  if (overrun)
    WarnPluginMemoryOverrun(ref);
}

// --- VSTWrapper ------------------------------------------------------------------------------------

QStringList& VSTWrapper::StereoOnlyNames()
{
  // One list shared by all wrappers. It starts empty, and names must be in it before an element is
  // inserted, because OnInsertElement is where it is consulted.
  static QStringList names;
  return names;
}

QStringList& VSTWrapper::MonoWithoutNegotiationNames()
{
  // Plug-ins named here skip the arrangement call for one channel, both on insertion and on a
  // format change, so pluginInputs and pluginOutputs keep the values they had.
  static QStringList names;
  return names;
}

// The shell comes first, because the own block is built on it and shares its instance instead of
// opening another. The initial state is applied last, when the plug-in is open, the own block has
// read the plug-in's current state and the host record exists.
VSTWrapper::VSTWrapper(TPluginRef const& reference, QString const& modulePath, TVstShell* given,
                       CBQueueDispatcher callback, void* userData, TRefOpcodes const* initial,
                       int channelProcessing, int frames, int, EPluginUiContext uiContext)
    : TAbstractAudioQueueElement(callback, userData, channelProcessing), blockSize(std::max(1, frames)),
      ref(reference)
{
  if (!given || !given->HasInstance())
  {
    shell.InitVstPlugin(ref, modulePath, blockSize, uiContext);
    if (given)
      *given = shell;
  }
  else
    shell = *given;
  SetPluginRef(ref);
  AEffect* const effect = shell.GetEffect();
  // A VST3 object always replaces.
  canReplacing = !effect || (effect->flags & kFlagsCanReplacing) != 0 ? 1 : 0;
  ownBlock = new TVstOpcodes(ref, modulePath, &shell, 1, uiContext);
  opcodes = ownBlock;
  if (effect)
  {
    // The record is tied to the effect through resvd1, so one that an earlier user of a shared
    // instance made is reused. The latest wrapper becomes its owner.
    if (!effect->resvd1)
      effect->resvd1 = reinterpret_cast<intptr_t>(new TVstHostData);
    TVstHostData* const record = TVstHostData::Of(effect);
    record->owner = this;
    record->blockSize = blockSize;
  }
  if (initial && initial->opcodes)
  {
    // Copied into the own block as well as sent to the plug-in, so that ownBlock, which
    // OnInsertElement may read the state back from, matches it.
    ownBlock->CopyFrom(initial);
    ApplyState(initial->opcodes);
  }
}

VSTWrapper::~VSTWrapper()
{
  ReportPendingPluginOverruns();
  if (AEffect* const effect = shell.GetEffect())
  {
    TVstHostData* const record = TVstHostData::Of(effect);
    // Another wrapper on the same instance may have taken over the record since; then it is left
    // alone, so that wrapper does not lose its host data.
    if (record && record->owner == this)
    {
      record->owner = nullptr;
      TVstHostData::FreeIfUnused(&effect->resvd1);
    }
  }
  // The base holds the same pointer as ownBlock; clearing it before Release keeps it from pointing
  // at a deleted block.
  opcodes = nullptr;
  if (ownBlock)
    ownBlock->Release();
  ownBlock = nullptr;
}

// Opcode 256 writes the address of this wrapper's shell to ptr. The shell stays a member of the
// wrapper, so the pointer ends with it.
int VSTWrapper::OnCustomOpcode(int opcode, void* ptr, int, void*)
{
  if (opcode != 256)
    return 0;
  if (ptr)
    *static_cast<TVstShell**>(ptr) = &shell;
  return 1;
}

bool VSTWrapper::NameIn(QStringList const& names) const
{
  TVstInstance const* const instance = shell.instance;
  // The open instance's reference is preferred; the wrapper's own serves when there is none. Case
  // does not matter in the comparison.
  QString const name = instance ? instance->ref.GetName() : ref.GetName();
  return names.contains(name, Qt::CaseInsensitive);
}

void VSTWrapper::SetHostRecord(int sampleRate)
{
  TVstHostData* const record = TVstHostData::Of(shell.GetEffect());
  if (!record)
    return;
  // Ownership is claimed again on each call, since several wrappers can share an instance. VST3
  // objects have no record, so the function then returns above.
  record->owner = this;
  record->timeInfo.sampleRate = sampleRate;
  record->blockSize = blockSize;
  record->inputChannels = inputChannels;
  record->outputChannels = outputChannels;
}

void VSTWrapper::TraceFailure(int line, char const* function)
{
  if (g_diagVst)
    Trace(EMsgError, "%s (line %d) %s", kSourceName, line, function);
  TAudioQueue::ReportAudioEngineError(nullptr, handle.ref.GetName(), 1017, 0, 0);
}

// Proposes count channels in the given layout and stores the outcome in pluginInputs and
// pluginOutputs. False means that no usable outcome exists and the counts are unchanged. A VST2
// plug-in that declines still gives true, with refused set, and goes on with the counts derived
// below.
bool VSTWrapper::NegotiateChannels(int count, unsigned code, int* outputCount, bool* refused)
{
  AEffect* const effect = shell.GetEffect();
  if (!effect)
  {
    // Stays true on the VST3 path even after success. The callers use it for the kFlagsCanMono
    // cases, which concern VST2 effects.
    if (refused)
      *refused = true;
    TVst3Plugin* const plugin = Vst3Of(shell);
    if (!plugin)
      return false;
    VstSpeakerArrangement input;
    MakeVstSpeakerArrangement(count, code, &input);
    // Starts as the input layout; the negotiation may replace it, and the number of its bits
    // becomes the output count.
    Tolvarine::Vst::SpeakerArrangement output = VstArrangementSpeakerMask(input.type);
    bool needsTempStereo = false;
    {
      QMutexLocker lock(&shell.instance->mutex);
      if (!plugin->NegotiateBusArrangement(VstArrangementSpeakerMask(input.type), output, needsTempStereo))
        return false;
    }
    tempStereoBus = needsTempStereo;
    pluginInputs = count;
    pluginOutputs = ChannelsOf(output);
    if (outputCount)
      *outputCount = pluginOutputs;
    return true;
  }
  VstSpeakerArrangement input;
  MakeVstSpeakerArrangement(count, code, &input);
  VstSpeakerArrangement output = input;
  intptr_t answer = 0;
  {
    QMutexLocker lock(&shell.instance->mutex);
    answer = effect->dispatcher(effect, effSetSpeakerArrangement, 0, reinterpret_cast<intptr_t>(&input),
                                &output, 0.0f);
  }
  // A plug-in with one input takes a stereo stream as dual mono, whatever it answered.
  bool const monoPlugin = count == 2 && effect->numInputs == 1;
  // On acceptance the counts are also written into the effect, since ScratchFits, SizeScratch and
  // ProcessBlock go by its numInputs and numOutputs.
  if (answer == 1 && !monoPlugin)
  {
    pluginInputs = pluginOutputs = count;
    effect->numInputs = effect->numOutputs = count;
  }
  else
  {
    pluginInputs = monoPlugin ? 1 : count;
    // What the plug-in left in the record; a count it cannot mean keeps the request.
    pluginOutputs = output.numChannels >= 1 && output.numChannels <= 64 ? int(output.numChannels) : count;
  }
  if (refused)
    *refused = answer != 1;
  if (outputCount)
    *outputCount = pluginOutputs;
  return true;
}

// Settles rate and channels for a new element. On success channels is changed to the output count,
// which is what the next element receives. The error returns leave it as it was, though the
// plug-in may already have been asked to change its arrangement.
int VSTWrapper::OnInsertElement(int& rate, int& channels, int&, int& code)
{
  AEffect* const effect = shell.GetEffect();
  // The speaker record and the block path hold eight channels.
  if (channels > kMaxChannels || channels < 1)
    return 1002;
  if (NameIn(StereoOnlyNames()) && channels > 2)
    return 1002;
  bool refused = false;
  // When skipped, refused stays false, so the plug-in counts as having accepted mono.
  bool const skipped = channels == 1 && NameIn(MonoWithoutNegotiationNames());
  if (!skipped && !NegotiateChannels(channels, unsigned(code), nullptr, &refused))
    return 1006;
  negotiationAccepted = !refused;
  if (pluginInputs == 1 && channels == 2)
  {
    // Must happen before the channel check further down, which lets a stereo stream into a
    // one-input plug-in when dualMono is set. The own block gets the mark too, so it is stored
    // with the state.
    dualMono = 1;
    ownBlock->SetParameter(2, 1.0);
  }
  outputSampleRate = rate;
  try
  {
    if (effect)
    {
      // Comes before the sample rate call, so the record already shows the new rate while the
      // plug-in handles it. The channel counts follow in the second call at the end.
      SetHostRecord(rate);
      QMutexLocker lock(&shell.instance->mutex);
      effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(rate));
    }
    else if (TVst3Plugin* const plugin = Vst3Of(shell))
    {
      QMutexLocker lock(&shell.instance->mutex);
      // Without its set-up the object would refuse every block and the slot would stay silent.
      if (!plugin->SetupProcessing(rate, blockSize, IsOfflineQueue() ? 2 : 0))
        throw std::runtime_error("processing set-up refused");
      // These classes forget their state in the set-up.
      if (plugin->IsSpecialClass())
        plugin->SetState(ownBlock->GetParameterBytes(0), false);
    }
  }
  catch (...)
  {
    TraceFailure(__LINE__, "virtual int VSTWrapper::OnInsertElement(int &, int &, int &, int &)");
    return -1;
  }
  // One channel into a plug-in with two inputs passes, because ProcessBlock doubles it. Six
  // channels into two inputs do not, and neither does a one-input plug-in that is not in dual
  // mono.
  if (channels != pluginInputs &&
      ((pluginInputs == 1 && dualMono == 0) || (channels != 1 && pluginInputs > 1)))
    return 1002;
  inputChannels = channels;
  outputChannels = std::min(int(pluginOutputs), kMaxChannels);
  // An effect with this flag that accepted a mono stream keeps it mono, even when it declares two
  // outputs.
  if (effect && negotiationAccepted && (effect->flags & kFlagsCanMono) != 0 && channels == 1)
    outputChannels = 1;
  channels = outputChannels;
  SetHostRecord(rate);
  return 0;
}

// Negotiates again for n channels and reports the resulting output count. The VST2 path follows
// OnInsertElement's rules; the VST3 path relies on the negotiation alone.
int VSTWrapper::OnFormatChange(int n, int* outputs, int*, int*, int* code)
{
  AEffect* const effect = shell.GetEffect();
  if (!effect)
  {
    if (!Vst3Of(shell))
      return 0;
    // Without a layout, 16 is used: as 0x10 it reads L for channel 0 and R for channel 1. A VST3
    // object that refuses one channel is asked for two before the change is refused.
    unsigned const layout = code ? unsigned(*code) : 16u;
    // A refused layout of more channels keeps the previous counts.
    if (!NegotiateChannels(n, layout, outputs, nullptr) && n == 1)
      return NegotiateChannels(2, layout, outputs, nullptr) ? 0 : 1006;
    return 0;
  }
  if (n > kMaxChannels || n < 1)
    return 1006;
  bool refused = false;
  bool const skipped = n == 1 && NameIn(MonoWithoutNegotiationNames());
  if (!skipped && !NegotiateChannels(n, code ? unsigned(*code) : 16u, nullptr, &refused))
    return 1006;
  negotiationAccepted = !refused;
  if (n != pluginInputs)
  {
    // The caller expects two outputs, so outputs is already right. The one-output plug-in's
    // channel is copied to the second side in ProcessBlock.
    if (n == 2 && pluginInputs == 1 && outputs && *outputs == 2)
    {
      dualMono = 1;
      ownBlock->SetParameter(2, 1.0);
      return 0;
    }
    if ((dualMono == 0 && pluginInputs == 1) || (n != 1 && pluginInputs > 1))
      return 1006;
  }
  // The conditional covers the whole test: 1 for mono accepted by an effect with the flag,
  // otherwise the plug-in's own count.
  if (outputs)
    *outputs = n == 1 && negotiationAccepted && (effect->flags & kFlagsCanMono) != 0 ? 1 : int(pluginOutputs);
  return 0;
}

bool VSTWrapper::ScratchFits(int frames) const
{
  AEffect const* const effect = shell.GetEffect();
  int const needed = effect ? std::max(int(effect->numInputs), int(effect->numOutputs)) : 0;
  // Both the length and the number of channels must do. ProcessBlock asks again, as a plug-in can
  // change its declared counts while running.
  return scratchFrames >= frames && int(scratch.size()) >= std::max(kMaxChannels, needed);
}

void VSTWrapper::SizeScratch()
{
  AEffect const* const effect = shell.GetEffect();
  // Plug-ins read and write every channel they declare (a crossover has 18 outputs).
  int const declared = effect ? std::max(int(effect->numInputs), int(effect->numOutputs)) : 0;
  int const channels = std::max(kMaxChannels, std::min(declared, kMaxPluginChannels));
  // Two extra floats per channel hold the words used by the overrun guard. With a block of 512 the
  // stride is 514: channel 0 has its guard words at 0 and 513 and its frames at 1 to 512, and
  // channel 1 begins at 515.
  int const stride = blockSize + 2;
  scratchStore.assign(size_t(stride) * size_t(channels), 0.0f);
  scratch.resize(size_t(channels));
  for (int k = 0; k < channels; ++k)
    scratch[size_t(k)] = scratchStore.data() + size_t(stride) * size_t(k) + 1;
  // The pointer sets are as long as scratch, because ProcessBlock fills and indexes them all up to
  // scratch.size(). The old scratch pointers are invalid after the assign above, so callers fetch
  // theirs after this call.
  for (std::vector<float*>* pointers :
       {&outPointers, &plugInPointers, &inPointers, &bypassPointers, &splitPointers})
    pointers->assign(size_t(channels), nullptr);
  scratchFrames = blockSize;
}

// Switches the plug-in on, reads its latency and resets the counters and buffers for a new run.
// The buffers depend on the channel counts, so insertion must come first. They are allocated here
// and kept when they already fit, which spares the blocks that work.
int VSTWrapper::OnStartProcessing(TAudioQueueContext*, int)
{
  try
  {
    int latency = 0;
    if (AEffect* const effect = shell.GetEffect())
    {
      TVstHostData::SetTransport(shell, outputSampleRate, !IsOfflineQueue());
      QMutexLocker lock(&shell.instance->mutex);
      effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
      latency = std::max(0, int(effect->initialDelay));
    }
    else if (TVst3Plugin* const plugin = Vst3Of(shell))
    {
      QMutexLocker lock(&shell.instance->mutex);
      plugin->SetPlaying(!IsOfflineQueue());
      // Activation comes before processing, the order VST3 requires; OnStopProcessing undoes the
      // two in reverse.
      if (!plugin->SetActive(true) || !plugin->SetProcessing(true))
        return -1;
      latency = LatencyOf(plugin->GetLatencySamples());
    }
    // The first latency frames a plug-in returns come from before the stream. ProcessBlock counts
    // this down and discards them, so the output lines up with the input.
    latencyToDrop = latency;
    framesFed = 0;
    framesOut = 0;
    hasLatency = latency > 0;
    // At least two channels, because a mono stream is doubled into a second plug-in input and that
    // pointer is used too.
    int const ch = std::max(int(inputChannels), 2);
    if (bypassOut.GetChannelCount() != ch || bypassOut.buffers.front().frames < blockSize)
      bypassOut.Resize(ch, blockSize, true);
    if (!ScratchFits(blockSize))
      SizeScratch();
    if (inputChannels < 3)
    {
      splitter.Init(latency);
      splitter.Reserve(blockSize);
    }
    if (latency > 0)
    {
      // The ring's length must equal the latency exactly, since its length is the delay given to
      // the dry signal. It is zeroed so that a bypass early in the run yields silence, not frames
      // of an earlier run.
      if (dryRing.GetChannelCount() != ch || dryRing.buffers.front().frames != latency)
        dryRing.Resize(ch, latency, true);
      for (int k = 0; k < ch; ++k)
        ZeroFrames(dryRing.channels[size_t(k)], latency);
    }
    else
      dryRing.Clear();
    ringPos = 0;
    ringLength = latency;
    if (hasLatency)
    {
      int const fifoChannels = std::max(ch, int(outputChannels));
      if (inFifo.GetChannelCount() != fifoChannels || inFifo.buffers.front().frames < blockSize)
        inFifo.Resize(fifoChannels, blockSize, true);
      // Room for a full block and the frames held back from the next chunk's input.
      if (outFifo.GetChannelCount() != fifoChannels || outFifo.buffers.front().frames < 2 * blockSize)
        outFifo.Resize(fifoChannels, 2 * blockSize, true);
    }
    inFifoFill = 0;
    outFifoFill = 0;
  }
  catch (...)
  {
    TraceFailure(__LINE__, "virtual int VSTWrapper::OnStartProcessing(TAudioQueueContext *, int)");
    return -1;
  }
  return 0;
}

int VSTWrapper::GetLatency()
{
  // Asked of the plug-in each time, so it can differ from the latency stored at the start, by
  // which the ring and latencyToDrop are sized.
  AEffect* const effect = shell.GetEffect();
  if (effect)
    return std::max(0, int(effect->initialDelay));
  TVst3Plugin* const plugin = Vst3Of(shell);
  return plugin ? LatencyOf(plugin->GetLatencySamples()) : 0;
}

// Processes up to blockSize frames in place in p and returns how many valid frames lie at its
// start; while latency is being dropped that can be 0. Null channels are replaced by scratch. The
// steps are: set up pointers, prepare inputs and the dry ring, call the plug-in, merge or bypass,
// then drop latency.
int VSTWrapper::ProcessBlock(float** p, int a)
{
  if (a <= 0)
    return 0;
  a = std::min(a, blockSize);
  int const inCount = inputChannels;
  int const outCount = outputChannels;
  AEffect* const effect = shell.GetEffect();
  TVst3Plugin* const vst3 = effect ? nullptr : Vst3Of(shell);
  // Read once for the whole block: the pointer choice before the plug-in call and the mixing after
  // it must agree on bypass, even if the switch changes meanwhile.
  bool const bypassed = context[0].load(std::memory_order_relaxed) != 0;
  int const mode = context[3].load(std::memory_order_relaxed);
  bool const dualMonoInput = dualMono != 0 && inCount != pluginInputs && pluginInputs == 1;
  // The usual VST3 block: buses no wider than the stream, nothing to split, delay, bypass or drop.
  // The object reads the stream's channels and copies its output back itself, so the stream's
  // pointers are its inputs and outputs as they are, which is what the pointer sets below come to.
  if (vst3 && !bypassed && mode == 0 && !dualMonoInput && !tempStereoBus && ringLength == 0 &&
      latencyToDrop <= 0 && inCount == outCount && inCount >= 2 && inCount <= kMaxChannels &&
      std::all_of(p, p + inCount, [](float const* channel) { return channel != nullptr; }))
  {
    if (ChannelsOf(vst3->GetOutputArrangement()) <= outCount &&
        ChannelsOf(vst3->GetInputArrangement(0)) <= inCount)
    {
      vst3->Process(p, p, a, vst3->GetProcessData());
      framesFed += a;
      return a;
    }
  }
  if (!ScratchFits(a))
    SizeScratch();
  // Taken after the possible resize. Each set is filled up to this count, so a plug-in that
  // touches all its declared channels finds a buffer behind each, also where the stream has fewer.
  int const pointerCount = int(scratch.size());
  float** const out = outPointers.data();
  float** const plugIn = plugInPointers.data();
  float** const in = inPointers.data();
  for (int k = 0; k < pointerCount; ++k)
  {
    out[k] = k < outCount && p[k] ? p[k] : scratch[size_t(k)];
    plugIn[k] = scratch[size_t(k)];
    in[k] = k < inCount && p[k] ? p[k] : scratch[size_t(k)];
  }
  bool const split = inCount == 2 && mode != 0;
  // A VST3 object only reads its inputs and copies its own output out after the call, so the
  // stream's channels are its inputs as they are; the dry paths below read them before they are
  // written or through the same pointers.
  int const direct = vst3 ? std::min(inCount, outCount) : 0;
  if (dualMonoInput)
  {
    // One input stands for both sides, so it gets their mean: 0.8 and 0.4 give 0.6.
    for (int i = 0; i < a; ++i)
      plugIn[0][i] = (in[0][i] + in[1][i]) * 0.5f;
  }
  else
  {
    int const m = std::max(inCount, outCount);
    for (int k = 0; k < m; ++k)
    {
      if (k < direct)
        plugIn[k] = in[k];
      else if (k < inCount || inCount == 2)
      {
        // A stereo stream repeats over further outputs: with four, channels 2 and 3 get left and
        // right again. Other layouts get silence there.
        float const* const from = in[k < inCount ? k : k % 2];
        CopyFrames(from, plugIn[k], a);
        // The input copy in out is what an accumulating plug-in adds to, and it is what remains if
        // the plug-in is not called.
        CopyFrames(from, out[k], a);
      }
      else
      {
        ZeroFrames(plugIn[k], a);
        ZeroFrames(out[k], a);
      }
    }
  }
  if (outCount == 1)
    out[1] = out[0];
  float** outputs = out;
  // Under bypass the plug-in still runs, into bypassOut, so its internal state goes on and its
  // output can be used for the difference below. The stream's channels are left for the dry
  // signal.
  if (bypassed)
  {
    int const count = bypassOut.GetChannelCount();
    for (int k = 0; k < pointerCount; ++k)
      bypassPointers[size_t(k)] = k < count ? bypassOut.channels[size_t(k)] : scratch[size_t(k)];
    outputs = bypassPointers.data();
  }
  if (inCount == 1 || tempStereoBus)
    CopyFrames(plugIn[0], plugIn[1], a);
  int const ringChannels = dryRing.GetChannelCount();
  // The dry input is recorded while the plug-in is heard, so that switching to bypass finds the
  // last latency frames ready and does not jump in time.
  if (!bypassed && ringLength > 0)
  {
    int pos = ringPos;
    for (int done = 0; done < a;)
    {
      // Copies up to the ring's end, then wraps. With a length of 100, a position of 90 and 64
      // frames the pieces are 10 and 54, and the position ends at 54. Blocks longer than the ring
      // wrap several times.
      int const piece = std::min(a - done, ringLength - pos);
      for (int k = 0; k < ringChannels; ++k)
        CopyFrames(plugIn[k] + done, dryRing.channels[size_t(k)] + pos, piece);
      done += piece;
      pos = (pos + piece) % ringLength;
    }
    ringPos = pos;
  }
  float** inputs = plugIn;
  if (split)
  {
    float** const pair = splitter.SplitChannels(plugIn, a, blockSize, mode);
    // Two entries are replaced in a copy of the set, so plugIn still leads to the unsplit signal
    // that the bypass path needs.
    std::copy(plugIn, plugIn + pointerCount, splitPointers.begin());
    splitPointers[0] = pair[0];
    splitPointers[1] = pair[1];
    inputs = splitPointers.data();
  }
  // A plug-in that grew its channels past the pointer sets is not called.
  if (effect && std::max(effect->numInputs, effect->numOutputs) <= pointerCount)
  {
    QMutexLocker lock(&shell.instance->mutex);
    if (canReplacing)
      CallProcessReplacingChecked(effect, inputs, outputs, outCount, a, &overrunGuard, ref);
    else if (effect->process)
      effect->process(effect, inputs, outputs, a);
  }
  else if (vst3)
  {
    // The object takes the instance mutex itself, and only tries: a state exchange gives a silent
    // block. Its buses must fit the pointer sets.
    if (ChannelsOf(vst3->GetOutputArrangement()) <= pointerCount &&
        ChannelsOf(vst3->GetInputArrangement(0)) <= pointerCount)
      vst3->Process(inputs, outputs, a, vst3->GetProcessData());
  }
  // Must come before the bypass handling, which may take the difference from these outputs.
  if (split)
    splitter.MergeChannels(outputs, a);
  // A one-output plug-in on a dual-mono stream gives its channel to both sides.
  if (dualMonoInput && effect && effect->numOutputs == 1 && outCount >= 2)
    CopyFrames(outputs[0], outputs[1], a);
  if (bypassed)
  {
    if (ringLength > 0)
    {
      int pos = ringPos;
      for (int i = 0; i < a; ++i)
      {
        // The swap stores the new frame and takes out the one from ringLength frames ago, so
        // plugIn then holds the dry signal delayed by the plug-in's latency.
        for (int k = 0; k < ringChannels; ++k)
          std::swap(plugIn[k][i], dryRing.channels[size_t(k)][pos]);
        pos = pos + 1 == ringLength ? 0 : pos + 1;
      }
      ringPos = pos;
    }
    // With this set, the listener gets the difference between the dry signal and the plug-in's
    // output. Both have the same delay by now, otherwise it would not show the plug-in's effect
    // alone.
    bool const difference = context[2].load(std::memory_order_relaxed) == 1;
    int const source = std::max(1, inCount);
    for (int k = 0; k < outCount; ++k)
    {
      CopyFrames(plugIn[k % source], out[k], a);
      if (difference)
        VectorSubFromVector(outputs[k % source], out[k], a);
    }
  }
  // Counts frames given to the plug-in, including those whose output is dropped below;
  // OnStopProcessing works out from it how much is still due.
  framesFed += a;
  // The accumulating call added the plug-in's output to the input copy; the dry signal of the
  // bypass is not halved.
  if (!canReplacing && !bypassed)
    for (int k = 0; k < outCount; ++k)
      VectorMul(0.5f, out[k], a);
  if (latencyToDrop <= 0)
    return a;
  // With a latency of 700 and blocks of 512, the first block is dropped whole and leaves 188. The
  // second moves its last 324 frames to the front and returns 324.
  if (latencyToDrop >= a)
  {
    latencyToDrop -= a;
    return 0;
  }
  int const kept = a - latencyToDrop;
  for (int k = 0; k < outCount; ++k)
    std::memmove(out[k], out[k] + latencyToDrop, sizeof(float) * size_t(kept));
  latencyToDrop = 0;
  return kept;
}

// Runs a buffer of any length through ProcessBlock and sets its frame count to what came out.
// Without latency each piece is processed where it lies. With latency, input gathers in inFifo
// until a full block is there, so a call may give fewer frames than it took, or more.
int VSTWrapper::Process(TElementBuffers* block, int flag)
{
  int const n = block->frames;
  int const wanted = std::max(int(inputChannels), int(outputChannels));
  // Output can exceed the input: with 300 frames waiting and a block of 512, 300 more complete a
  // block and give 512. The flush passes flag 1 and at most blockSize frames per call; that
  // completes at most one block, so its buffers need no extra room.
  if (flag == 0 && block->frameCapacity < n + blockSize)
    block->Resize(n + blockSize, wanted);
  // Read after Resize, which may have replaced the buffers.
  float** const channels = block->inPtrs;
  int const available = block->inChannels;
  int b = inputChannels;
  // A mono stream gets its second channel filled when the buffer has one, so both sides carry the
  // signal.
  if (b == 1 && available >= 2)
  {
    CopyFrames(channels[0], channels[1], n);
    b = 2;
  }
  int const m = std::min(std::max(b, int(outputChannels)), kMaxChannels);
  float* pointers[kMaxChannels] = {};
  int produced = 0;
  if (!hasLatency)
  {
    // Channels past the block's own stay null.
    int const fed = std::min(m, available);
    for (int offset = 0; offset < n; offset += blockSize)
    {
      int const chunk = std::min(blockSize, n - offset);
      for (int k = 0; k < fed; ++k)
        pointers[k] = channels[k] + offset;
      produced += ProcessBlock(pointers, chunk);
    }
  }
  else
  {
    float** const target = block->outPtrs ? block->outPtrs : block->inPtrs;
    int const targetChannels = block->outPtrs ? block->outChannels : block->inChannels;
    int const fifoChannels = inFifo.GetChannelCount();
    // The plug-in side can have more channels than the target; the surplus is processed but not
    // written out.
    int const copied = std::min(fifoChannels, targetChannels);
    float* fifoPointers[kMaxChannels] = {};
    for (int k = 0; k < std::min(fifoChannels, kMaxChannels); ++k)
      fifoPointers[k] = inFifo.channels[size_t(k)];
    for (int offset = 0; offset < n; offset += blockSize)
    {
      int const chunk = std::min(blockSize, n - offset);
      for (int taken = 0; taken < chunk;)
      {
        int const piece = std::min(chunk - taken, blockSize - inFifoFill);
        for (int k = 0; k < fifoChannels; ++k)
        {
          float* const to = inFifo.channels[size_t(k)] + inFifoFill;
          if (k < available)
            CopyFrames(channels[k] + offset + taken, to, piece);
          else
            ZeroFrames(to, piece);
        }
        inFifoFill += piece;
        taken += piece;
        if (inFifoFill == blockSize)
        {
          // The block is processed in place in inFifo and its result then moved to outFifo. While
          // the start latency is dropped, got is smaller than the block or 0, and less or nothing
          // is added.
          int const got = ProcessBlock(fifoPointers, blockSize);
          for (int k = 0; k < fifoChannels; ++k)
            CopyFrames(inFifo.channels[size_t(k)], outFifo.channels[size_t(k)] + outFifoFill, got);
          outFifoFill += got;
          inFifoFill = 0;
        }
      }
      // In place, the output must not overtake the input not read yet; the rest waits in outFifo.
      bool const last = offset + chunk >= n;
      int const limit = last || block->outPtrs ? INT_MAX : offset + chunk;
      // On the last chunk the limit is open, so outFifo is emptied and the next call starts with
      // nothing held.
      int const written = std::min(outFifoFill, limit - produced);
      if (written > 0)
      {
        for (int k = 0; k < copied; ++k)
        {
          float* const held = outFifo.channels[size_t(k)];
          CopyFrames(held, target[k] + produced, written);
          std::memmove(held, held + written, sizeof(float) * size_t(outFifoFill - written));
        }
        // Channels without a target must move up by the same amount, since one fill count serves
        // them all.
        for (int k = copied; k < fifoChannels; ++k)
        {
          float* const held = outFifo.channels[size_t(k)];
          std::memmove(held, held + written, sizeof(float) * size_t(outFifoFill - written));
        }
        outFifoFill -= written;
        produced += written;
      }
    }
  }
  block->SetFrameCount(produced);
  framesOut += produced;
  return produced;
}

// Ends a run. On an offline queue the plug-in first gets silence, for its tail and then for the
// frames still delayed by latency or waiting in inFifo; both need it active, so it is switched off
// last. A real-time queue goes straight to switching off.
int VSTWrapper::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  AEffect* const effect = shell.GetEffect();
  try
  {
    if (IsOfflineQueue())
    {
      int tail = 0;
      if (effect)
      {
        QMutexLocker lock(&shell.instance->mutex);
        tail = int(effect->dispatcher(effect, effGetTailSize, 0, 0, nullptr, 0.0f));
      }
      else if (TVst3Plugin* const plugin = Vst3Of(shell))
      {
        QMutexLocker lock(&shell.instance->mutex);
        // An endless tail (all bits set) is not rendered.
        tail = LatencyOf(plugin->GetTailSamples());
      }
      TAudioQueueContext const* const started = QueueContext();
      // A VST2 plug-in answers 1 to say that it has no tail, so the rendering starts at 2.
      if (tail > 1 && (!started || started->suppressTail == 0))
      {
        int const channels = std::max({2, int(inputChannels), int(outputChannels)});
        TElementBuffers buffers(outputSampleRate, blockSize, channels, TElementBuffers::EInPlace);
        for (;;)
        {
          int const c = std::min(tail, blockSize);
          buffers.SetFrameCount(c);
          for (int k = 0; k < channels; ++k)
            ZeroFrames(buffers.inPtrs[k], c);
          // Flag 0 allows the buffer to grow, as frames waiting in inFifo can make the output
          // longer than the silence given.
          int const produced = Process(&buffers, 0);
          if (produced > 0)
            PushSamplesDownstream(buffers.outPtrs ? buffers.outPtrs : buffers.inPtrs, produced,
                                  outputChannels, true);
          if (c >= tail)
            break;
          tail -= c;
        }
      }
      try
      {
        int64_t const waiting = hasLatency ? inFifoFill : 0;
        int64_t const latency = GetLatency();
        int64_t const fed = framesFed;
        int64_t const b = blockSize;
        // Silence needed to push out what is due, rounded up so that the frames fed end on a whole
        // block. With a block of 512, latency 700, 100 waiting and 1024 fed, this gives 1311 - 287
        // = 1024 frames.
        int64_t f = waiting + latency + b - 1 - ((waiting + latency + fed + b - 1) % b);
        if (f > 0)
        {
          // The number of real frames still owed; the rest of what the flush yields is padding. In
          // the same example it is 100 + 700 = 800 of the 1024. Without latency it is 0, so
          // nothing is pushed.
          int64_t budget = waiting + std::min(fed, latency);
          int const channels = std::max({2, int(inputChannels), int(outputChannels)});
          TElementBuffers buffers(outputSampleRate, blockSize, channels, TElementBuffers::EInPlace);
          for (;;)
          {
            int const frames = int(std::min(f, b));
            buffers.SetFrameCount(frames);
            for (int k = 0; k < channels; ++k)
              ZeroFrames(buffers.inPtrs[k], frames);
            int const produced = Process(&buffers, 1);
            if (produced > 0)
            {
              // Cuts the last piece at the budget, so the padding does not lengthen the stream.
              int const h = int(std::min<int64_t>(budget, produced));
              if (h > 0)
              {
                PushSamplesDownstream(buffers.outPtrs ? buffers.outPtrs : buffers.inPtrs, h, outputChannels,
                                      false);
                framesOut += h;
                budget -= h;
              }
            }
            if (frames >= f)
              break;
            f -= frames;
          }
        }
      }
      catch (...)
      {
        // A failed flush only loses the delayed end.
      }
    }
    if (effect)
    {
      TVstHostData::SetTransport(shell, outputSampleRate, false);
      QMutexLocker lock(&shell.instance->mutex);
      effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    }
    else if (TVst3Plugin* const plugin = Vst3Of(shell))
    {
      QMutexLocker lock(&shell.instance->mutex);
      plugin->SetPlaying(false);
      plugin->SetProcessing(false);
      plugin->SetActive(false);
    }
  }
  catch (...)
  {
    TraceFailure(__LINE__, "virtual int VSTWrapper::OnStopProcessing(FnCollectFlushedSamples, void *)");
    ReportPendingPluginOverruns();
    return -1;
  }
  // The blocks only marked an overrun; the stop is where the warning may be given.
  ReportPendingPluginOverruns();
  return 0;
}

// Sends a block's state to the plug-in: index 0 is the state, 4 the VST3 controller state and 5
// the VST2 program. The block may be of another type than TVstOpcodes, so it is read through the
// base interface.
void VSTWrapper::ApplyState(TOpcodes* block)
{
  TVstInstance* const instance = shell.instance;
  if (!block || !instance)
    return;
  QByteArray const data = block->GetParameterBytes(0);
  AEffect* const effect = instance->effect;
  if (!effect)
  {
    TVst3Plugin* const plugin = instance->vst3;
    // An empty or oversized state is no state, as for VST2 chunks.
    if (!plugin || data.isEmpty() || data.size() > TVstOpcodes::kMaxStateBytes)
      return;
    QMutexLocker lock(&instance->mutex);
    // The processor state goes first and the controller's own state after it, so that the latter
    // is applied on top.
    plugin->SetState(data, false);
    QByteArray const controller = block->GetParameterBytes(4);
    if (!controller.isEmpty() && controller.size() <= TVstOpcodes::kMaxStateBytes)
      plugin->SetState(controller, true);
    return;
  }
  QMutexLocker lock(&instance->mutex);
  if (!shell.UsesStateChunks())
  {
    WriteVst2ParameterValues(effect, data);
    return;
  }
  // A block written straight from a stored slot may carry any size: a chunk the block would refuse
  // never reaches the plug-in, and an empty one is no state.
  if (data.isEmpty() || data.size() > TVstOpcodes::kMaxStateBytes)
    return;
  WriteVst2StateChunk(effect, data, TruncateToInt(block->GetParameter(5)));
}

// The element's lock is taken before the instance mutex inside ApplyState. GetOpcodes uses the
// same order, and it must stay so, or the two could block each other.
void VSTWrapper::SetOpcodes(TRefOpcodes* r)
{
  if (!shell.HasInstance() || !r || !r->opcodes)
    return;
  Lock();
  ApplyState(r->opcodes);
  Unlock();
}

// Reads the plug-in's present state into r and mirrors it in the own block. An unreadable, empty
// or oversized state leaves the state already in r as it was.
void VSTWrapper::GetOpcodes(TRefOpcodes* r)
{
  TVstInstance* const instance = shell.instance;
  if (!instance || !r || !r->opcodes)
    return;
  TOpcodes* const block = r->opcodes;
  AEffect* const effect = instance->effect;
  Lock();
  if (effect)
  {
    QMutexLocker lock(&instance->mutex);
    if (shell.UsesStateChunks())
    {
      QByteArray const chunk = ReadVst2StateChunk(effect, TVstOpcodes::kMaxStateBytes);
      if (!chunk.isEmpty())
      {
        // Stored with the chunk it belongs to, for ApplyState passes both back together.
        block->SetParameter(5, VstProgramToStore(effect));
        block->SetParameterData(0, chunk.constData(), chunk.size());
      }
    }
    else
    {
      int const count = std::max(0, int(effect->numParams));
      std::vector<float> values(size_t(count), 0.0f);
      for (int i = 0; i < count; ++i)
        values[size_t(i)] = effect->getParameter(effect, i);
      // The count is in floats here, as SetParameterData expects for the value form; for a chunk
      // it is in bytes.
      block->SetParameterData(0, values.data(), count);
    }
  }
  else if (TVst3Plugin* const plugin = instance->vst3)
  {
    QMutexLocker lock(&instance->mutex);
    plugin->FlushParameterChanges();
    QByteArray const state = plugin->GetState(false);
    if (!state.isEmpty() && state.size() <= TVstOpcodes::kMaxStateBytes)
    {
      block->SetParameter(5, 0);
      block->SetParameterData(0, state.constData(), state.size());
      QByteArray const controller = plugin->GetState(true);
      if (controller.size() <= TVstOpcodes::kMaxStateBytes)
        block->SetParameterData(4, controller.constData(), controller.size());
    }
  }
  Unlock();
  // The program name is a member of TVstOpcodes, not a part of the common block, hence the cast.
  // VST3 plug-ins get an empty name here, so an old one does not linger.
  if (auto* const vstBlock = dynamic_cast<TVstOpcodes*>(block))
  {
    if (effect)
    {
      QMutexLocker lock(&instance->mutex);
      vstBlock->programName = GetVst2ProgramName(effect, -1);
    }
    else
      vstBlock->programName.clear();
  }
  // Keeps the wrapper's block in step with what was handed out. CopyFrom ignores a block of
  // another type, and then the own block keeps its earlier state.
  if (block != ownBlock)
    ownBlock->CopyFrom(r);
}

bool VSTWrapper::IsVst3ParameterAtMost(QString const& title, double threshold)
{
  TVst3Plugin* const plugin = Vst3Of(shell);
  if (!plugin)
    return false;
  QMutexLocker lock(&shell.instance->mutex);
  // QString holds UTF-16, so its units can be passed as char16_t without conversion. The title
  // must outlive the call, which it does as the caller's reference.
  return plugin->IsParameterAtMost(reinterpret_cast<char16_t const*>(title.utf16()), threshold);
}

// --- Factories -------------------------------------------------------------------------------------

TPlugin* CreateVstElement(TPluginRef const& ref, QString const& modulePath, TVstShell* shell,
                          CBQueueDispatcher callback, void* userData, TRefOpcodes const* block,
                          int channelProcessing, int blockSize, int context)
{
  auto* const element = new VSTWrapper(ref, modulePath, shell, callback, userData, block, channelProcessing,
                                       blockSize, 1, context);
  // Callers get the handle inside the element, not the element itself, so the pointer is valid as
  // long as the element exists.
  return &element->handle;
}

TRefOpcodes* CreateVstOpcodes(TPluginRef const& ref, QString const& modulePath, TVstShell* shell, int context)
{
  // The caller receives the reference embedded in the new block and so takes over the block; its
  // Release deletes both.
  return (new TVstOpcodes(ref, modulePath, shell, 1, context))->RefOpcodes();
}
