/*
 * Hosts one VST3 plug-in: finds its class in the factory, makes its objects, negotiates buses,
 * runs blocks and carries state, parameters and the editor view. Edits wait in m_inputRing until a
 * block takes them into a change list; values the plug-in puts out return through m_outputRing to
 * DeliverOutputChanges. The instance mutex covers processing and state transfer, m_ownMutex the
 * rings and lists, and where both are held the instance mutex is taken first. SetupProcessing
 * sizes its buffers from the arrangement NegotiateBusArrangement accepted last, so it belongs
 * after it and before Process.
 */
#include "source/vst/TVst3Plugin.h"

#include "core/runtime/TextEncodings.h"
#include "core/runtime/Trace.h"
#include "platform/fendrel/FendrelVector.h"
#include "platform/tolvarine/SdkMemory.h"
#include "source/PlugIns/OwnPluginIds.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/vst/Vst3PresetFile.h"

#include <QDebug>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMutex>
#include <QPoint>

#include <algorithm>
#include <cstring>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// Shared by the plug-in objects of the process. A hook may be left empty: the code below tests
// each one before it calls it.
TVst3PluginHooks g_hooks;

// No class is hosted with the special treatment of silence flags and state.
char const* const kSpecialClasses[] = {nullptr};

// An arrangement holds one bit per speaker, so ChannelCount gets the channels by counting bits: 1
// for kMono, 2 for kStereo (binary 11), 0 for an empty arrangement.
constexpr SpeakerArrangement kMono = 0x80000;
constexpr SpeakerArrangement kStereo = 3;
constexpr uint32 kGuardPattern = 0x7FC0DEAD; // a quiet NaN no plug-in writes as a sample

// The check that a processing call wrote nothing outside its output channels: the word before and
// the word after each channel's frames, all in the object's own scratch, hold the pattern during the
// call. Marks rather than the words found there: an overrun that writes the value in place counts.
void MarkOutputGuards(float* const* channels, int32 count, int32 frames)
{
  // Both words must belong to the caller's storage. SetupProcessing provides for that by giving
  // each output channel two words more than the block; with a short block the second mark lies
  // inside the channel's own row, right after the frames asked for.
  for (int32 c = 0; c < count; ++c)
  {
    std::memcpy(channels[c] - 1, &kGuardPattern, sizeof(float));
    std::memcpy(channels[c] + frames, &kGuardPattern, sizeof(float));
  }
}

// Whether the call changed a mark.
bool OutputGuardsChanged(float* const* channels, int32 count, int32 frames)
{
  // The words are compared as integers: as floats the pattern is a NaN, which is unequal even to
  // itself, and every call would count as an overrun.
  bool changed = false;
  for (int32 c = 0; c < count; ++c)
  {
    uint32 before = 0;
    uint32 after = 0;
    std::memcpy(&before, channels[c] - 1, sizeof(before));
    std::memcpy(&after, channels[c] + frames, sizeof(after));
    changed = changed || before != kGuardPattern || after != kGuardPattern;
  }
  return changed;
}

bool Diag()
{
  return g_diagVst.load(std::memory_order_relaxed);
}

int ChannelCount(SpeakerArrangement arrangement)
{
  return __builtin_popcountll(arrangement);
}

QByteArray ArrangementName(SpeakerArrangement arrangement)
{
  if (arrangement == kStereo)
    return "Stereo";
  if (arrangement == kMono)
    return "Mono";
  return QByteArray::number(qulonglong(arrangement));
}

SpeakerArrangement ArrangementForChannels(int32 channels)
{
  return Tolvarine::Vst::SurroundArrangementForChannels(channels);
}

QString FromString128(TChar const* text)
{
  // The text may fill all 128 units without a terminating zero, so the length is bounded here
  // rather than left to fromUtf16 to find.
  int n = 0;
  while (n < 128 && text[n])
    ++n;
  return QString::fromUtf16(text, n);
}

uint32 ParamIdFromText(QByteArray const& id)
{
  // Parameter ids travel as unsigned decimal text. Text that does not parse, such as an empty id
  // or one with letters, gives 0.
  bool ok = false;
  uint32 const value = id.toUInt(&ok);
  return ok ? value : 0;
}

// A parameter with any of these flag bits set is left out by GetVisibleParameterInfo and by the
// title lookup; GetParameterInfo still finds it by its id.
constexpr int32 kHiddenParameterFlags = 0x18002;
} // namespace

void SetVst3PluginHooks(TVst3PluginHooks const& hooks)
{
  g_hooks = hooks;
}

TVst3PluginHooks const& GetVst3PluginHooks()
{
  return g_hooks;
}

// ---------------------------------------------------------------------------------------------------
// TParamChangeRing

void TParamChangeRing::Add(uint32 id, int32 sampleOffset, double value)
{
  // A plug-in without parameters gets a ring of capacity 0, which drops every entry. The test also
  // keeps the modulo below from dividing by zero.
  if (capacity <= 0)
    return;
  // Looks back over at most the five newest entries for the same parameter and offset and
  // overwrites the value there, so that a quick run of edits of one knob takes one entry instead
  // of filling the ring.
  for (int32 k = 1; k <= 5 && k <= fill; ++k)
  {
    int32 index = writeIndex - k;
    // Only a full ring wraps, and then fill equals capacity: with 40 entries and writeIndex 2, the
    // third step back gives -1, which becomes 39, the newest entry before the wrap.
    if (index < 0)
      index += fill;
    if (index < 0 || index >= fill)
      break;
    TEntry& entry = entries[size_t(index)];
    if (entry.id == id && entry.sampleOffset == sampleOffset)
    {
      entry.value = value;
      return;
    }
  }
  if (entries.empty())
    entries.resize(size_t(capacity));
  entries[size_t(writeIndex)] = TEntry{id, value, sampleOffset};
  // When the ring is full, the new entry replaces the oldest one and fill stays at capacity.
  writeIndex = (writeIndex + 1) % capacity;
  fill = std::min(fill + 1, capacity);
  changed = true;
}

void TParamChangeRing::Reset()
{
  // The storage is kept, so a reset on the audio thread neither frees nor allocates.
  fill = 0;
  writeIndex = 0;
  changed = true;
}

// ---------------------------------------------------------------------------------------------------
// Construction and release

TVst3Plugin::TVst3Plugin(IPluginFactory* factory, TPluginRef const& ref, QMutex** instanceMutex)
    : m_ownMutex(new QMutex(QMutex::Recursive)), m_instanceMutex(instanceMutex), m_factory(factory),
      m_ref(ref)
{
  if (Diag())
    Trace(EMsgInfo, "TVst3Plugin ctor 0");
  // Without a factory the object is left without plug-in objects.
  if (!m_factory)
    return;
  // The newer factory interfaces are optional. Each query that succeeds holds a reference, which
  // the destructor gives back.
  m_factory2 = QueryInterface<IPluginFactory2>(m_factory);
  m_factory3 = QueryInterface<IPluginFactory3>(m_factory);

  PFactoryInfo factoryInfo;
  std::memset(&factoryInfo, 0, sizeof(factoryInfo));
  // Names in these structures are fixed-size arrays that may come without a terminator, hence the
  // length limit wherever one is turned into a string.
  if (m_factory->getFactoryInfo(&factoryInfo) == kResultOk)
    m_factoryVendor =
        QString::fromUtf8(factoryInfo.vendor, int(qstrnlen(factoryInfo.vendor, sizeof(factoryInfo.vendor))));

  int32 const count = m_factory->countClasses();
  for (int32 i = 0; i < count; ++i)
  {
    PClassInfo info;
    std::memset(&info, 0, sizeof(info));
    if (m_factory->getClassInfo(i, &info) != kResultOk)
      continue;
    if (qstrncmp(info.category, "Audio Module Class", sizeof(info.category)) != 0)
      continue;
    // The class is recognised by its id in registry text form, compared exactly with the id in
    // ref. The first match ends the search; classes of another category are passed over before
    // that.
    char registry[40] = {};
    FUID::FromBytes(info.cid).toRegistryString(registry);
    if (QByteArray(registry) != ref.GetId())
      continue;
    m_classInfo = info;
    m_className = QString::fromUtf8(info.name, int(qstrnlen(info.name, sizeof(info.name))));
    m_category = QString::fromUtf8(info.category, int(qstrnlen(info.category, sizeof(info.category))));
    // The extended record is a bonus: if the factory lacks the interface or refuses the call,
    // m_classInfo2 keeps what it had and m_classInfo alone describes the class.
    PClassInfo2 info2;
    std::memset(&info2, 0, sizeof(info2));
    if (m_factory2 && m_factory2->getClassInfo2(i, &info2) == kResultOk)
    {
      m_classInfo2 = info2;
    }
    break;
  }

  void* object = nullptr;
  if (m_factory->createInstance(m_classInfo.cid, IComponent::iid.data, &object) == kResultOk && object)
  {
    m_component = static_cast<IComponent*>(object);
    // The plug-in's initialisation runs under the instance mutex, as the state calls and the
    // blocks do, so that none of them overlaps it.
    LockInstance();
    if (m_component->initialize(GetVstHostApplication()) != kResultOk)
    {
      // A component that failed to initialise is only released, not terminated. With m_component
      // null, CreateController returns false later on.
      m_component->release();
      m_component = nullptr;
    }
    else
    {
      m_processor = QueryInterface<IAudioProcessor>(m_component);
    }
    UnlockInstance();
  }
  // Decides how Process reports silent inputs: 0 flags each silent channel, 1 flags nothing, 2
  // flags silence only when all the channels are silent.
  m_silenceMode = IsOwnPluginId(m_ref) ? 2 : IsSpecialClass() ? 1 : 0;
}

// The plug-in's objects go first, because their release still locks m_ownMutex, which is therefore
// deleted last. m_factory is not released: it is borrowed and has to outlive this object.
TVst3Plugin::~TVst3Plugin()
{
  ReleasePluginObjects();
  if (m_unitInfo)
    m_unitInfo->release();
  if (m_factory3)
    m_factory3->release();
  if (m_factory2)
    m_factory2->release();
  delete m_ownMutex;
}

// The mutex is reached through a pointer to a pointer, read anew at each call, so its owner may
// supply it after construction. While there is none, locking does nothing. The pointer must not
// change between a lock and its unlock.
void TVst3Plugin::LockInstance()
{
  if (m_instanceMutex && *m_instanceMutex)
    (*m_instanceMutex)->lock();
}

void TVst3Plugin::UnlockInstance()
{
  if (m_instanceMutex && *m_instanceMutex)
    (*m_instanceMutex)->unlock();
}

bool TVst3Plugin::IsSpecialClass() const
{
  for (char const* id : kSpecialClasses)
    if (id && qstrcmp(m_ref.GetId().constData(), id) == 0)
      return true;
  return false;
}

// kNotImplemented counts as success, since a plug-in that has no use for the call may answer so.
// m_processing follows the state only on success, and it is what SetProcessing and the release go
// by.
bool TVst3Plugin::CallSetProcessing(bool state)
{
  tresult const result = m_processor->setProcessing(state);
  if (result == kResultOk || result == kNotImplemented)
  {
    m_processing = state;
    return true;
  }
  return false;
}

// Takes the plug-in down in the reverse of the order it was set up: processing off, inactive, view
// gone, the two halves disconnected, handler removed, then controller, processor and component.
// Pointers are nulled as their objects go, so a second call, such as the destructor's after an
// explicit one, finds them gone.
void TVst3Plugin::ReleasePluginObjects()
{
  if (Diag())
    Trace(EMsgInfo, "Starting to release plugin objects (%s)", m_className.toUtf8().constData());
  if (m_processing && m_processor)
    CallSetProcessing(false);
  SetActive(false);
  ReleaseView();
  DisconnectComponentAndController();
  if (m_controller && m_componentHandler)
  {
    // The controller lets go of the handler before the reference held here is released, so that it
    // has no handler to call while it is torn down.
    m_controller->setComponentHandler(nullptr);
    m_componentHandler->release();
    m_componentHandler = nullptr;
  }
  // A block may still run on the audio thread: the lists and rings go under both mutexes.
  LockInstance();
  {
    QMutexLocker lock(m_ownMutex);
    if (m_inputChanges)
      m_inputChanges->release();
    if (m_outputChanges)
      m_outputChanges->release();
    m_inputChanges = m_outputChanges = nullptr;
    delete m_inputRing;
    delete m_outputRing;
    m_inputRing = m_outputRing = nullptr;
  }
  UnlockInstance();
  // In some plug-ins component and controller are one object. It must be terminated once only,
  // which the component's terminate further down does, so the controller's is left out for them.
  bool singleObject = false;
  if (IEditController* itself = QueryInterface<IEditController>(m_component))
  {
    itself->release();
    singleObject = true;
  }
  if (m_controller && !singleObject)
    m_controller->terminate();
  if (m_controller)
  {
    if (Diag())
      Trace(EMsgInfo, "Will call: Vst::IEditController::release()");
    m_controller->release();
    m_controller = nullptr;
  }
  if (m_processor)
  {
    if (Diag())
      Trace(EMsgInfo, "Will call: Vst::IAudioProcessor::release()");
    m_processor->release();
    m_processor = nullptr;
  }
  if (m_component)
  {
    if (Diag())
      Trace(EMsgInfo, "Will call: Vst::IComponent::terminate()");
    m_component->terminate();
    if (Diag())
      Trace(EMsgInfo, "Will call: Vst::IComponent::release()");
    m_component->release();
    m_component = nullptr;
  }
  if (Diag())
    Trace(EMsgInfo, "Plugin objects released.");
}

// ---------------------------------------------------------------------------------------------------
// Controller

bool TVst3Plugin::CreateController()
{
  if (!m_component)
    return false;
  // A component that is its own controller was initialised by the constructor already, so the code
  // that initialises a separate controller is not reached for it.
  if ((m_controller = QueryInterface<IEditController>(m_component)))
    return true;
  TUID cid = {};
  // A plug-in may have no controller at all; it then gives no class id or an invalid one, and it
  // runs without parameters and editor.
  if (m_component->getControllerClassId(cid) != kResultOk || !FUID::FromBytes(cid).isValid())
    return false;
  void* object = nullptr;
  if (m_factory->createInstance(cid, IEditController::iid.data, &object) != kResultOk || !object)
    return false;
  m_controller = static_cast<IEditController*>(object);
  IPluginBase* base = QueryInterface<IPluginBase>(m_controller);
  if (!base)
    return true;
  tresult const result = base->initialize(GetVstHostApplication());
  base->release();
  return result == kResultOk;
}

// Makes the controller at the first need and wires it up: handler first, so that edits have
// somewhere to go, then the connection to the component, then lists and rings, and last the
// component's state, so that the controller shows what the processor really uses. Later calls
// return at once.
bool TVst3Plugin::EnsureController()
{
  if (m_controller)
    return true;
  if (CreateController())
  {
    m_componentHandler = new TComponentHandler2(this, m_ref);
    m_controller->setComponentHandler(m_componentHandler);
    m_unitInfo = QueryInterface<IUnitInfo>(m_controller);
    ConnectComponentAndController();
    // A negative count from the plug-in is taken as none. Each ring has room for 20 entries per
    // parameter: 10 parameters give 200.
    int32 const n = std::max(m_controller->getParameterCount(), 0);
    auto* inputChanges = new TParameterChanges;
    inputChanges->Resize(n);
    auto* outputChanges = new TParameterChanges;
    outputChanges->Resize(n);
    auto* inputRing = new TParamChangeRing(20 * n);
    auto* outputRing = new TParamChangeRing(20 * n);
    // Allocated here rather than at the first entry: the output ring's first entry comes on the audio thread.
    inputRing->entries.resize(size_t(inputRing->capacity));
    outputRing->entries.resize(size_t(outputRing->capacity));
    // Everything is built before the mutexes are taken, so they are held for four assignments
    // only. Process, which merely tries them, is thus rarely turned away.
    LockInstance();
    {
      QMutexLocker lock(m_ownMutex);
      m_inputChanges = inputChanges;
      m_outputChanges = outputChanges;
      m_inputRing = inputRing;
      m_outputRing = outputRing;
    }
    UnlockInstance();
    SyncControllerFromComponent();
  }
  return m_controller != nullptr;
}

// The two halves can exchange messages only when both offer a connection point; otherwise
// m_connected keeps its value and there is nothing to undo later. The queried references are given
// back in either case.
void TVst3Plugin::ConnectComponentAndController()
{
  IConnectionPoint* component = QueryInterface<IConnectionPoint>(m_component);
  IConnectionPoint* controller = QueryInterface<IConnectionPoint>(m_controller);
  if (component && controller)
  {
    component->connect(controller);
    controller->connect(component);
    m_connected = true;
  }
  if (component)
    component->release();
  if (controller)
    controller->release();
}

// Asks the processor for the component's connection point, so it has to run before the processor
// and the controller are released. Does nothing unless a connection was made.
void TVst3Plugin::DisconnectComponentAndController()
{
  if (!m_connected || !m_processor || !m_controller)
    return;
  IConnectionPoint* component = QueryInterface<IConnectionPoint>(m_processor);
  IConnectionPoint* controller = QueryInterface<IConnectionPoint>(m_controller);
  if (component && controller)
  {
    component->disconnect(controller);
    controller->disconnect(component);
    m_connected = false;
  }
  if (component)
    component->release();
  if (controller)
    controller->release();
}

// ---------------------------------------------------------------------------------------------------
// Activation and set-up

void TVst3Plugin::ActivateMainBus(int32 direction, bool state)
{
  // Switches the first main bus of the direction and stops there. Auxiliary buses are not switched
  // here, and a direction without a main bus is left as it is.
  int32 const count = m_component->getBusCount(kAudio, direction);
  for (int32 i = 0; i < count; ++i)
  {
    BusInfo info;
    std::memset(&info, 0, sizeof(info));
    if (m_component->getBusInfo(kAudio, direction, i, info) == kResultOk && info.busType == kMain)
    {
      m_component->activateBus(kAudio, direction, i, state);
      return;
    }
  }
}

bool TVst3Plugin::SetActive(bool state)
{
  if (m_active == state)
    return true;
  if (!m_component)
    return false;
  tresult result = kResultOk;
  // VST3 wants buses switched while the component is inactive. Going off, the component is
  // therefore deactivated before its buses; going on, the buses come first and the component last.
  if (!state)
  {
    result = m_component->setActive(false);
    if (result == kResultOk)
      m_active = false;
  }
  ActivateMainBus(kInput, state);
  ActivateMainBus(kOutput, state);
  if (state)
  {
    result = m_component->setActive(true);
    if (result == kResultOk)
      m_active = true;
  }
  return result == kResultOk;
}

bool TVst3Plugin::SetProcessing(bool state)
{
  if (m_processing == state)
    return true;
  if (!m_processor)
    return false;
  return CallSetProcessing(state);
}

// Tells the plug-in the rate, the longest block and the mode, then builds the buffers Process
// works in. It allocates, so it does not belong on the audio thread, and no block may run
// meanwhile because the channel pointers move.
bool TVst3Plugin::SetupProcessing(int32 sampleRate, int32 maxBlockLength, int32 processMode)
{
  if (!m_processor || maxBlockLength < 0)
    return false;
  // The plug-in is told only of a changed set-up, but the buffers below are made again each time,
  // since the bus arrangement may have changed while rate and block length did not.
  bool const changed = m_processSetup.processMode != processMode ||
                       m_processSetup.maxSamplesPerBlock != maxBlockLength ||
                       m_processSetup.sampleRate != double(sampleRate);
  m_processSetup.processMode = processMode;
  m_processSetup.symbolicSampleSize = kSample32;
  m_processSetup.maxSamplesPerBlock = maxBlockLength;
  m_processSetup.sampleRate = double(sampleRate);
  if (changed && m_processor->setupProcessing(m_processSetup) != kResultOk)
    return false;

  int const inChannels = ChannelCount(m_inputArrangements[0]);
  int const auxChannels = m_inputBusCount >= 2 ? ChannelCount(m_inputArrangements[1]) : 0;
  int const outChannels = ChannelCount(m_outputArrangement);
  size_t const block = size_t(maxBlockLength);
  m_inputScratch.assign(size_t(inChannels) * block, 0.0f);
  m_inputScratchChannels.resize(size_t(inChannels));
  for (int c = 0; c < inChannels; ++c)
    m_inputScratchChannels[size_t(c)] = m_inputScratch.data() + size_t(c) * block;
  // All side-chain channels point to this one row of zeros; nothing else is ever fed to the second
  // bus from here.
  m_auxSilence.assign(block, 0.0f);
  m_auxChannels.assign(size_t(auxChannels), m_auxSilence.data());
  // Each output channel has a guard word before and after its block.
  size_t const stride = block + 2;
  m_outputScratch.assign(size_t(outChannels) * stride, 0.0f);
  m_outputScratchChannels.resize(size_t(outChannels));
  for (int c = 0; c < outChannels; ++c)
  {
    // With stereo and a block of 512 the stride is 514: channel 1 has its guards at 514 and 1027
    // and its samples from 515 to 1026. The plug-in gets the pointer behind the first guard.
    float* base = m_outputScratch.data() + size_t(c) * stride;
    std::memcpy(base, &kGuardPattern, sizeof(float));
    std::memcpy(base + stride - 1, &kGuardPattern, sizeof(float));
    m_outputScratchChannels[size_t(c)] = base + 1;
  }

  // This clears the processContext pointer as well, so SetPlaying has to be called after each
  // SetupProcessing for the plug-in to receive a context.
  std::memset(&m_processData, 0, sizeof(m_processData));
  m_processData.processMode = processMode;
  m_processData.symbolicSampleSize = kSample32;
  m_processData.numInputs = m_inputBusCount;
  m_processData.numOutputs = m_outputBusCount;
  std::memset(m_inputBuffers, 0, sizeof(m_inputBuffers));
  m_inputBuffers[0].numChannels = inChannels;
  if (m_inputBusCount >= 2)
  {
    // A plug-in that reads its side-chain finds silence, flagged as such.
    m_inputBuffers[1].numChannels = auxChannels;
    m_inputBuffers[1].channelBuffers32 = m_auxChannels.empty() ? nullptr : m_auxChannels.data();
    // One bit per channel: two channels give (1 << 2) - 1, which is 3. A shift by 64 is undefined
    // in C++, hence the separate case.
    m_inputBuffers[1].silenceFlags = auxChannels >= 64 ? ~uint64(0) : (uint64(1) << auxChannels) - 1;
  }
  m_processData.inputs = m_inputBuffers;
  std::memset(&m_outputBuffers, 0, sizeof(m_outputBuffers));
  m_outputBuffers.numChannels = outChannels;
  m_processData.outputs = &m_outputBuffers;
  return true;
}

// Apart from the playing state the context is all zeros. The flags that would declare further
// fields valid stay clear too.
void TVst3Plugin::SetPlaying(bool playing)
{
  std::memset(&m_processContext, 0, sizeof(m_processContext));
  m_processContext.state = playing ? uint32(ProcessContext::kPlaying) : 0u;
  m_processData.processContext = &m_processContext;
}

uint32 TVst3Plugin::GetLatencySamples()
{
  return m_processor ? m_processor->getLatencySamples() : 0;
}

uint32 TVst3Plugin::GetTailSamples()
{
  return m_processor ? m_processor->getTailSamples() : 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing

bool TVst3Plugin::Process(float** inputs, float** outputs, int32 frameCount, ProcessData& data)
{
  // data.inputs is null until SetupProcessing has run, so blocks before that are refused.
  if (!m_processor || !data.inputs)
    return false;
  int32 const maxBlock = m_processSetup.maxSamplesPerBlock;
  // The host-owned buffers hold one block of the set-up length; a longer block is refused.
  if (frameCount < 0 || frameCount > maxBlock)
    return false;
  data.numSamples = frameCount;
  AudioBusBuffers& in = data.inputs[0];
  // The smaller of the two counts keeps the loops inside the scratch. The caller's inputs and
  // outputs need a pointer for each channel of the accepted main arrangement; a mono signal taken
  // through a stereo bus needs two inputs.
  int32 const inChannels = std::min<int32>(in.numChannels, int32(m_inputScratchChannels.size()));
  float** inChannelPointers = inputs;
  // With a block length of 512 and 100 frames, 100 are copied and 412 zeroed. A full block is not
  // copied: the plug-in then reads the caller's rows directly.
  if (inputs && frameCount < maxBlock && inChannels > 0)
  {
    // A short block is copied so that the rest of the plug-in's block reads zeros; the caller's
    // buffers may be no longer than the block.
    for (int32 c = 0; c < inChannels; ++c)
    {
      float* scratch = m_inputScratchChannels[size_t(c)];
      if (inputs[c])
        std::memcpy(scratch, inputs[c], size_t(frameCount) * sizeof(float));
      else
        std::memset(scratch, 0, size_t(frameCount) * sizeof(float));
      std::memset(scratch + frameCount, 0, size_t(maxBlock - frameCount) * sizeof(float));
    }
    inChannelPointers = m_inputScratchChannels.data();
  }
  in.channelBuffers32 = inChannelPointers;
  in.silenceFlags = 0;
  if (inChannelPointers && m_silenceMode != 1)
  {
    // If the left of two channels is silent and the right is not, mode 0 reports 1 (bit 0), while
    // mode 2 drops back to 0 at the right channel. The flag word has 64 bits, so channels beyond
    // that go unreported.
    for (int32 c = 0; c < inChannels && c < 64; ++c)
    {
      bool const blank = !inChannelPointers[c] || IsVectorBlank(inChannelPointers[c], frameCount);
      if (blank)
        in.silenceFlags |= uint64(1) << c;
      else if (m_silenceMode == 2)
      {
        in.silenceFlags = 0;
        break;
      }
    }
  }

  AudioBusBuffers& out = m_outputBuffers;
  int32 const outChannels = std::min<int32>(out.numChannels, int32(m_outputScratchChannels.size()));
  // The plug-in writes to the guarded scratch, not to the caller's rows, which have no spare words
  // around them to mark.
  float** guarded = outputs && outChannels > 0 ? m_outputScratchChannels.data() : nullptr;
  out.channelBuffers32 = guarded;
  out.silenceFlags = 0;

  // State transfer holds the instance mutex across plug-in calls; the block stays silent meanwhile
  // and the edits wait for the next one.
  bool const haveInstance = !m_instanceMutex || !*m_instanceMutex || (*m_instanceMutex)->tryLock();
  if (!haveInstance)
  {
    for (int32 c = 0; outputs && c < outChannels; ++c)
      if (outputs[c])
        std::memset(outputs[c], 0, size_t(frameCount) * sizeof(float));
    // A skipped block is no failure: the caller gets silence and true, and the input ring has not
    // been touched yet.
    return true;
  }

  // The edit hand-over never waits either: while an editor holds the rings, edits stay in them.
  // The lists are made and freed under both mutexes, so with the instance mutex held a plug-in
  // without them (no controller yet) skips the own mutex.
  bool const instanceHeld = m_instanceMutex && *m_instanceMutex;
  bool const haveLists = !instanceHeld || m_inputChanges || m_outputChanges;
  bool const haveRings = haveLists && m_ownMutex->tryLock();
  data.inputParameterChanges = haveRings ? m_inputChanges : nullptr;
  data.outputParameterChanges = haveRings ? m_outputChanges : nullptr;
  if (haveRings)
  {
    // Leaves the output list with this block's values only.
    if (m_outputChanges)
      m_outputChanges->Clear();
    if (m_inputRing && m_inputChanges)
    {
      // Each edit becomes a point in the queue of its parameter. The ring is emptied right after,
      // so an edit goes out with one block only.
      m_inputRing->ForEach(
          [this](TParamChangeRing::TEntry const& entry)
          {
            int32 index = 0;
            if (IParamValueQueue* queue = m_inputChanges->addParameterData(entry.id, index))
              queue->addPoint(entry.sampleOffset, entry.value, index);
          });
      m_inputRing->Reset();
    }
    // Released before the plug-in is called, so that an editor can add edits while the block runs.
    // Those wait in the ring for the next block.
    m_ownMutex->unlock();
  }

  // Without output rows, as in a parameter flush, guarded is null; the count of 0 then keeps both
  // guard functions from touching it.
  int32 const marked = guarded ? outChannels : 0;
  MarkOutputGuards(guarded, marked, frameCount);
  tresult const result = m_processor->process(data);
  if (OutputGuardsChanged(guarded, marked, frameCount))
    WarnPluginMemoryOverrun(m_ref);
  if (m_instanceMutex && *m_instanceMutex)
    (*m_instanceMutex)->unlock();
  for (int32 c = 0; outputs && c < outChannels; ++c)
    if (outputs[c])
      std::memcpy(outputs[c], guarded[c], size_t(frameCount) * sizeof(float));

  // Without change lists (no controller yet) there is nothing to hand back.
  if (haveRings && (data.inputParameterChanges || data.outputParameterChanges))
  {
    // The hand-over above held the rings a moment ago; an editor taking them in between only costs
    // this block's output changes.
    if (m_ownMutex->tryLock())
    {
      if (m_outputRing && m_outputChanges)
      {
        // Emptied before it is filled, so the ring holds the points of the latest block. Add
        // merges a repeated parameter and offset into one entry.
        m_outputRing->Reset();
        int32 const queues = m_outputChanges->getParameterCount();
        for (int32 q = 0; q < queues; ++q)
        {
          IParamValueQueue* queue = m_outputChanges->getParameterData(q);
          if (!queue)
            continue;
          int32 const points = queue->getPointCount();
          for (int32 p = 0; p < points; ++p)
          {
            int32 offset = 0;
            ParamValue value = 0;
            if (queue->getPoint(p, offset, value) == kResultOk)
              m_outputRing->Add(queue->getParameterId(), offset, value);
          }
        }
      }
      // The input list was used by this block; left in place, its points would reach the plug-in
      // again with the next one.
      if (m_inputChanges)
        m_inputChanges->Clear();
      m_ownMutex->unlock();
    }
    else if (m_inputChanges)
    {
      m_inputChanges->Clear();
    }
  }
  return result == kResultOk;
}

// Hands waiting edits to the processor when no stream does so, by running a block of no frames.
// True as well when there is nothing to send or nobody to send it to.
bool TVst3Plugin::FlushParameterChanges()
{
  if (!m_processor || !m_controller || !m_inputChanges)
    return true;
  int32 fill = 0;
  {
    QMutexLocker lock(m_ownMutex);
    fill = m_inputRing ? m_inputRing->fill : 0;
  }
  if (fill == 0)
    return true;
  // The plug-in takes a block only while active and processing. Whichever was off is switched on
  // for the flush and back off after it, in reverse order.
  bool const wasActive = m_active;
  bool const wasProcessing = m_processing;
  if (!m_active)
    SetActive(true);
  if (!m_processing)
    CallSetProcessing(true);
  bool result = true;
  if (m_processData.inputs)
  {
    // The copy leaves the set-up for real blocks as it is. No buses and no frames is the VST3 form
    // of a call that carries parameters only.
    ProcessData copy = m_processData;
    copy.numInputs = 0;
    copy.numOutputs = 0;
    // Process takes this mutex again with tryLock, which succeeds on the same thread only if the
    // mutex is recursive; with another kind the edits would stay in the ring.
    LockInstance();
    result = Process(nullptr, nullptr, 0, copy);
    UnlockInstance();
  }
  if (!wasProcessing && m_processing)
    CallSetProcessing(false);
  if (!wasActive)
    SetActive(false);
  return result;
}

// Moves the values the processor put out to the controller and, if given, to the editor callback.
// m_ownMutex is held throughout; it is recursive, so a callback that leads to PerformEdit on this
// thread does not block itself.
void TVst3Plugin::DeliverOutputChanges(TParameterChanged const& editor)
{
  if (!m_controller)
    return;
  QMutexLocker lock(m_ownMutex);
  if (!m_outputRing)
    return;
  m_outputRing->ForEach(
      [&](TParamChangeRing::TEntry const& entry)
      {
        m_controller->setParamNormalized(entry.id, entry.value);
        if (editor)
          editor(entry.id, entry.value);
      });
  m_outputRing->Reset();
}

// While playback is active the running blocks pick up the edits from the ring, so a flush is
// needed only when it is not. Without the hook the edits are always flushed.
bool TVst3Plugin::UpdateFromProcessor(TParameterChanged const& editor)
{
  DeliverOutputChanges(editor);
  if (g_hooks.isPlaybackActive && g_hooks.isPlaybackActive())
    return true;
  return FlushParameterChanges();
}

// Only stores the edit, at offset 0; it reaches the processor with the next block or flush. Before
// the controller is ready there is no ring, and the edit is dropped although the answer is still
// kResultOk.
tresult TVst3Plugin::PerformEdit(uint32 id, double value)
{
  QMutexLocker lock(m_ownMutex);
  if (m_inputRing)
    m_inputRing->Add(id, 0, value);
  return kResultOk;
}

void TVst3Plugin::EndEdit(uint32 id)
{
  if (!g_hooks.isWatchedVst3Plugin || !g_hooks.isWatchedVst3Plugin(m_ref.GetId()))
    return;
  ParameterInfo info;
  if (GetParameterInfo(id, info) && g_hooks.onWatchedParameterEdited)
    g_hooks.onWatchedParameterEdited(m_ref.GetId(), id, FromString128(info.title));
}

// ---------------------------------------------------------------------------------------------------
// State

QByteArray TVst3Plugin::GetState(bool controller)
{
  // Stays empty when there is no such object or the plug-in refuses, so a caller cannot tell a
  // failure from an empty state.
  QByteArray bytes;
  LockInstance();
  TBinaryStream stream(QIODevice::ReadWrite);
  if (controller)
  {
    if (m_controller)
    {
      if (Diag())
        Trace(EMsgInfo, "will call m_controller->getState");
      tresult const result = m_controller->getState(&stream);
      if (result == kResultOk)
      {
        bytes = stream.GetBytes();
        if (Diag())
          Trace(EMsgInfo, "plugin controller getState -> %d bytes received (checksum: %08X)", bytes.size(),
                ComputeCrc32(bytes.constData(), unsigned(bytes.size())));
      }
      else if (Diag())
        Trace(EMsgInfo, "-> FAIL with return code %d", result);
    }
  }
  else if (m_component)
  {
    if (Diag())
      Trace(EMsgInfo, "will call m_component->getState");
    tresult const result = m_component->getState(&stream);
    if (result == kResultOk)
    {
      bytes = stream.GetBytes();
      if (Diag())
        Trace(EMsgInfo, "plugin processor getState -> %d bytes received (checksum: %08X)", bytes.size(),
              ComputeCrc32(bytes.constData(), unsigned(bytes.size())));
    }
    else if (Diag())
      Trace(EMsgInfo, "-> FAIL with return code %d", result);
  }
  UnlockInstance();
  return bytes;
}

bool TVst3Plugin::SetState(QByteArray const& bytes, bool controller)
{
  return SetState(bytes.constData(), bytes.size(), controller);
}

// Component state goes to the processor and then to the controller too, so both agree; controller
// state goes to the controller alone. The plug-in reads from a private copy of the bytes. Every
// return after the lock has to unlock first.
bool TVst3Plugin::SetState(void const* data, int32 size, bool controller)
{
  if (size < 0 || (!data && size > 0))
    return false;
  bool ok = false;
  LockInstance();
  QByteArray copy(static_cast<char const*>(data), size);
  if (controller)
  {
    if (!m_controller)
    {
      UnlockInstance();
      return false;
    }
    // An empty controller state is valid, as a plug-in may have none to save. The plug-in is not
    // called, yet the change is reported like any other.
    if (size == 0)
    {
      if (Diag())
        Trace(EMsgInfo, "No data to set the controller state");
      UnlockInstance();
      if (g_hooks.onWatchedPluginStateChanged)
        g_hooks.onWatchedPluginStateChanged(m_ref);
      return true;
    }
    if (Diag())
      Trace(EMsgInfo, "will call m_controller->setState with size %d", size);
    TBinaryStream stream(&copy, QIODevice::ReadOnly);
    tresult const result = m_controller->setState(&stream);
    if (Diag())
      Trace(EMsgInfo, "Returns: %d", result);
    ok = result == kResultOk || result == kNotImplemented;
  }
  else if (m_component)
  {
    if (Diag())
      Trace(EMsgInfo, "will call plugin processor setState with size %d (checksum: %08X)", size,
            ComputeCrc32(copy.constData(), unsigned(size)));
    TBinaryStream stream(&copy, QIODevice::ReadOnly);
    tresult result = m_component->setState(&stream);
    if (Diag())
      Trace(EMsgInfo, "Returns: %d", result);
    ok = result == kResultOk;
    if (ok && m_controller)
    {
      // The component has read the stream to some point, so it is rewound before the controller
      // reads the same bytes.
      stream.seek(0, IBStream::kIBSeekSet, nullptr);
      if (Diag())
        Trace(EMsgInfo, "will call m_controller->setComponentState with size %d", size);
      result = m_controller->setComponentState(&stream);
      if (Diag())
        Trace(EMsgInfo, "Returns: %d", result);
      // A controller may leave this call unimplemented without harm; from the component, above,
      // only kResultOk will do.
      ok = result == kResultOk || result == kNotImplemented;
    }
  }
  // The hook runs after the unlock, so what it does cannot hold up the audio thread, which goes
  // silent while this mutex is taken.
  UnlockInstance();
  if (ok && g_hooks.onWatchedPluginStateChanged)
    g_hooks.onWatchedPluginStateChanged(m_ref);
  return ok;
}

// Gives the controller the processor's current state. If the component has none to give, the
// controller keeps its own values.
void TVst3Plugin::SyncControllerFromComponent()
{
  if (!m_component || !m_controller)
    return;
  LockInstance();
  TBinaryStream stream(QIODevice::ReadWrite);
  if (m_component->getState(&stream) == kResultOk)
  {
    stream.seek(0, IBStream::kIBSeekSet, nullptr);
    m_controller->setComponentState(&stream);
  }
  UnlockInstance();
}

// ---------------------------------------------------------------------------------------------------
// Bus arrangement

bool TVst3Plugin::SetBusArrangements(SpeakerArrangement* inputs, int32 inputCount,
                                     SpeakerArrangement* outputs, int32 outputCount)
{
  // The answer is taken literally: anything but kResultOk is a refusal, even if the plug-in has
  // adjusted its buses to something near. The text is put together only for the diagnostic trace.
  if (!m_processor)
    return false;
  tresult const result = m_processor->setBusArrangements(inputs, inputCount, outputs, outputCount);
  if (Diag())
  {
    QByteArray inText;
    if (inputCount >= 1)
      inText = ArrangementName(inputs[0]);
    if (inputCount >= 2)
      inText += "/" + ArrangementName(inputs[1]);
    QByteArray const outText = outputCount >= 1 ? ArrangementName(outputs[0]) : QByteArray();
    QString const text =
        QStringLiteral("setBusArrangements for \"%1\": %2 in-bus (%3),  %4 out-bus (%5) -> result == %6")
            .arg(m_className)
            .arg(inputCount)
            .arg(QString::fromLatin1(inText))
            .arg(outputCount)
            .arg(QString::fromLatin1(outText))
            .arg(result == kResultOk ? QStringLiteral("OK") : QStringLiteral("FALSE"));
    Trace(EMsgInfo, text.toUtf8().constData());
  }
  return result == kResultOk;
}

// Proposes input and output arrangements in up to six rounds until the plug-in accepts one. Only
// then are the bus members changed; after a refusal they keep their earlier values, and output
// holds merely the last proposal.
bool TVst3Plugin::NegotiateBusArrangement(SpeakerArrangement wanted, SpeakerArrangement& output,
                                          bool& needsTempStereo)
{
  needsTempStereo = false;
  if (!m_component || !m_processor)
    return false;
  bool const wasProcessing = m_processing;
  bool const wasActive = m_active;
  // A plug-in may refuse new arrangements while it is active, so it is stopped for the negotiation
  // and put back as it was at the end.
  if (m_processing)
    CallSetProcessing(false);
  if (m_active)
    SetActive(false);
  if (Diag())
    Trace(EMsgInfo, "Candidate input: %s", ArrangementName(wanted).constData());

  SpeakerArrangement candidates[2] = {wanted, wanted};
  int32 const nIn = m_component->getBusCount(kAudio, kInput);
  int32 const nOut = m_component->getBusCount(kAudio, kOutput);
  if (Diag())
  {
    Trace(EMsgInfo, "getBusCount(kAudio, kInput): %d", nIn);
    Trace(EMsgInfo, "getBusCount(kAudio, kOutput): %d", nOut);
  }
  // At most two input buses take part, which is the room in the arrays here and in the members. A
  // bus whose information cannot be read takes no slot.
  int32 slotCount = 0;
  int32 mainSlot = 0;
  int32 auxSlot = -1;
  for (int32 i = 0; i < nIn && slotCount < 2; ++i)
  {
    BusInfo info;
    std::memset(&info, 0, sizeof(info));
    if (m_component->getBusInfo(kAudio, kInput, i, info) != kResultOk)
      continue;
    if (Diag())
      Trace(EMsgInfo, "getBusInfo(kAudio, kInput): index: %d type: %s flags: %d", i,
            info.busType == kAux ? "kAux" : "kMain", int(info.flags));
    int32 const k = slotCount++;
    if (info.busType == kAux)
    {
      candidates[k] = kMono;
      auxSlot = k;
    }
    else
    {
      candidates[k] = wanted;
      mainSlot = k;
    }
  }
  // Each round starts from these again, so that a change made by one strategy does not leak into
  // the next.
  SpeakerArrangement const initial[2] = {candidates[0], candidates[1]};
  bool const hasAux = auxSlot >= 0;

  struct TTried
  {
    int32 inputs;
    SpeakerArrangement in[2];
    SpeakerArrangement out;
  };
  std::vector<TTried> tried;
  bool accepted = false;
  // For mono without a side-chain on a plug-in that takes stereo only, round 0 proposes mono in
  // with mono and stereo out, all refused. Rounds 1 and 3 to 5 do not apply, and round 2 offers a
  // stereo input, which is accepted and sets needsTempStereo.
  for (int strategy = 0; strategy <= 5 && !accepted; ++strategy)
  {
    bool monoFirst = false;
    candidates[0] = initial[0];
    candidates[1] = initial[1];
    switch (strategy)
    {
    case 0:
      monoFirst = wanted == kMono;
      break;
    case 1:
      // Inside the switch, continue leaves the whole round and goes on to the next strategy.
      if (wanted != kStereo || !hasAux)
        continue;
      candidates[mainSlot] = kStereo;
      candidates[auxSlot] = kStereo;
      break;
    case 2:
      if (wanted != kMono)
        continue;
      candidates[mainSlot] = kStereo;
      if (hasAux)
        candidates[auxSlot] = kMono;
      break;
    case 3:
      if (wanted != kMono || !hasAux)
        continue;
      candidates[mainSlot] = kStereo;
      candidates[auxSlot] = kStereo;
      break;
    case 4:
      if (!hasAux)
        continue;
      candidates[mainSlot] = wanted;
      candidates[auxSlot] = kMono;
      break;
    case 5:
      if (!hasAux)
        continue;
      candidates[mainSlot] = wanted;
      candidates[auxSlot] = kStereo;
      break;
    }
    SpeakerArrangement const mainCandidate = candidates[mainSlot];
    for (int32 bus = 0; bus < nOut && !accepted; ++bus)
    {
      BusInfo info;
      std::memset(&info, 0, sizeof(info));
      if (m_component->getBusInfo(kAudio, kOutput, bus, info) != kResultOk || info.busType != kMain)
        continue;
      // Four is the most there can be: mono first, the input's own arrangement, the one for the
      // bus's channel count, and stereo as the last resort.
      SpeakerArrangement outCandidates[4];
      int count = 0;
      if (monoFirst)
        outCandidates[count++] = kMono;
      if (mainCandidate != kStereo)
        outCandidates[count++] = mainCandidate;
      if (SpeakerArrangement const byCount = ArrangementForChannels(info.channelCount))
        outCandidates[count++] = byCount;
      outCandidates[count++] = kStereo;
      for (int o = 0; o < count && !accepted; ++o)
      {
        output = outCandidates[o];
        TTried const combination{
            slotCount, {slotCount > 0 ? candidates[0] : 0, slotCount > 1 ? candidates[1] : 0}, output};
        // Strategies and output candidates overlap, for instance mono first and a mono input's own
        // arrangement. A proposal already refused is not sent a second time.
        bool const seen = std::any_of(tried.begin(), tried.end(),
                                      [&](TTried const& t)
                                      {
                                        return t.inputs == combination.inputs &&
                                               t.in[0] == combination.in[0] && t.in[1] == combination.in[1] &&
                                               t.out == combination.out;
                                      });
        if (seen)
          continue;
        tried.push_back(combination);
        SpeakerArrangement inputs[2] = {candidates[0], candidates[1]};
        SpeakerArrangement outputs[1] = {output};
        if (!SetBusArrangements(inputs, slotCount, outputs, 1))
          continue;
        // SetupProcessing and Process rely on these members, so they change together and only with
        // an arrangement the plug-in has accepted.
        m_inputBusCount = slotCount;
        m_inputArrangements[0] = slotCount > 0 ? candidates[0] : 0;
        m_inputArrangements[1] = slotCount > 1 ? candidates[1] : 0;
        m_outputBusCount = 1;
        m_outputArrangement = output;
        // The main input is now two channels wide although the caller has one, so the caller must
        // supply a second input row.
        if (wanted == kMono && candidates[0] == kStereo)
        {
          needsTempStereo = true;
          if (Diag())
            Trace(EMsgInfo, "Need Temp Stereo for Mono input");
        }
        accepted = true;
      }
    }
  }
  // Activation comes back before processing, the reverse of the way they were stopped.
  SetActive(wasActive);
  if (m_processing != wasProcessing)
    CallSetProcessing(wasProcessing);
  return accepted;
}

// ---------------------------------------------------------------------------------------------------
// Presets

bool TVst3Plugin::ParseVst3Preset(QByteArray const& file, QByteArray& component, QByteArray& controller)
{
  TScopedWatch watch(Diag(), "TVst3Plugin::ParseVst3Preset");
  // The class id goes along as its 16 raw bytes, not as text. The leading :: below picks the free
  // function; without it the name would mean this method.
  QByteArray const classId(reinterpret_cast<char const*>(m_classInfo.cid), 16);
  return ::ParseVst3Preset(classId, file, &component, &controller);
}

QByteArray TVst3Plugin::WriteVst3Preset(QByteArray const& component, QByteArray const& controller)
{
  QByteArray const classId(reinterpret_cast<char const*>(m_classInfo.cid), 16);
  return BuildVst3PresetBytes(classId, component, controller);
}

// ---------------------------------------------------------------------------------------------------
// Parameters

int32 TVst3Plugin::GetParameterCount()
{
  return m_controller ? m_controller->getParameterCount() : 0;
}

void TVst3Plugin::BuildParameterIndexMap()
{
  // Built once, at the first lookup with a controller. A lookup before that does not mark it as
  // built, so no empty map is left behind.
  if (m_parameterIndexesBuilt || !m_controller)
    return;
  m_parameterIndexesBuilt = true;
  int32 const count = m_controller->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info;
    std::memset(&info, 0, sizeof(info));
    if (m_controller->getParameterInfo(i, info) == kResultOk)
      m_parameterIndexes.insert(int32(info.id), i);
  }
}

bool TVst3Plugin::GetParameterInfo(uint32 id, ParameterInfo& info)
{
  if (!m_controller)
    return false;
  BuildParameterIndexMap();
  // Ids are unsigned but stored as int32; the same cast on insertion and lookup makes ids above
  // 0x7FFFFFFF match.
  auto const it = m_parameterIndexes.constFind(int32(id));
  if (it == m_parameterIndexes.constEnd())
    return false;
  return m_controller->getParameterInfo(it.value(), info) == kResultOk;
}

// Takes an index in the plug-in's own list, not an id. False means a hidden parameter as well as a
// failed call, so a caller walking the list should go on past it.
bool TVst3Plugin::GetVisibleParameterInfo(int32 index, ParameterInfo& info)
{
  if (!m_controller)
    return false;
  return m_controller->getParameterInfo(index, info) == kResultOk &&
         (info.flags & kHiddenParameterFlags) == 0;
}

double TVst3Plugin::GetParameter(QByteArray const& id)
{
  if (!m_componentHandler || !m_controller)
    return 0.0;
  return m_controller->getParamNormalized(ParamIdFromText(id));
}

// Sets a parameter as the host, in the controller and as an edit for the processor. -1 asks for
// the parameter's default; other values are limited to 0 to 1.
void TVst3Plugin::SetParameter(QByteArray const& idText, double value)
{
  if (!m_componentHandler || !m_controller)
    return;
  uint32 const id = ParamIdFromText(idText);
  if (value == -1.0)
  {
    ParameterInfo info;
    if (!GetParameterInfo(id, info))
      return;
    value = info.defaultNormalizedValue;
  }
  value = value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
  m_controller->setParamNormalized(id, value);
  // Begin, perform and end go through the handler as a turn of a knob in the plug-in's own editor
  // would, because setParamNormalized alone changes only the controller's view of the value.
  m_componentHandler->beginEdit(id);
  m_componentHandler->performEdit(id, value);
  m_componentHandler->endEdit(id);
}

void TVst3Plugin::ChangeParameterBy(QByteArray const& idText, double delta)
{
  ParameterInfo info;
  uint32 const id = ParamIdFromText(idText);
  if (!m_componentHandler || !m_controller || !GetParameterInfo(id, info))
    return;
  double const current = m_controller->getParamNormalized(id);
  int const steps = g_hooks.stepsPerParameterRange ? g_hooks.stepsPerParameterRange() : 100;
  // For a stepped parameter the delta is scaled to its steps: with 100 steps per range, a delta of
  // 0.01 and a stepCount of 4, the value moves by 100 * 0.01 / 4 = 0.25, one whole step. A
  // continuous parameter moves by 0.01.
  double next = info.stepCount > 0 ? current + steps * delta / info.stepCount : current + delta;
  next = next < 0.0 ? 0.0 : next > 1.0 ? 1.0 : next;
  // At either end of the range nothing changes and no edit is sent. As next is limited already,
  // SetParameter cannot mistake it for the -1 that asks for the default.
  if (next != current)
    SetParameter(idText, next);
}

QByteArray TVst3Plugin::GetParameterIdByTitle(QString const& title)
{
  if (!m_titlesBuilt)
  {
    m_titlesBuilt = true;
    int32 const count = GetParameterCount();
    for (int32 i = 0; i < count; ++i)
    {
      ParameterInfo info;
      std::memset(&info, 0, sizeof(info));
      if (m_controller->getParameterInfo(i, info) == kResultOk && (info.flags & kHiddenParameterFlags) == 0)
        m_titles.insert(FromString128(info.title), int32(info.id));
    }
  }
  auto const it = m_titles.constFind(title);
  // The cast back to unsigned matters for large ids: 0x80000001 is stored as -2147483647 but
  // returned as "2147483649", which ParamIdFromText can read.
  return it == m_titles.constEnd() ? QByteArray() : QByteArray::number(uint32(it.value()));
}

QString TVst3Plugin::GetParameterValueText(uint32 id, double value, QString const& defaultText)
{
  if (!m_controller)
    return defaultText;
  String128 text = {};
  // An empty text from the plug-in counts as no answer, so the caller's default is shown instead
  // of a blank.
  if (m_controller->getParamStringByValue(id, value, text) == kResultOk && text[0])
    return FromString128(text);
  return defaultText;
}

bool TVst3Plugin::IsParameterAtMost(char16_t const* title, double threshold)
{
  if (!m_controller || !title)
    return false;
  QString const wanted = QString::fromUtf16(title);
  int32 const count = m_controller->getParameterCount();
  for (int32 i = 0; i < count; ++i)
  {
    ParameterInfo info;
    std::memset(&info, 0, sizeof(info));
    // The first parameter with exactly this title decides. Hidden ones are included, and the
    // comparison is with the normalised value, so threshold belongs in 0 to 1. An unknown title
    // gives false.
    if (m_controller->getParameterInfo(i, info) == kResultOk && FromString128(info.title) == wanted)
      return threshold >= m_controller->getParamNormalized(info.id);
  }
  return false;
}

QString TVst3Plugin::GetProgramName(int32 index)
{
  if (!m_unitInfo)
    return QString();
  ProgramListInfo list;
  std::memset(&list, 0, sizeof(list));
  // Only the first program list is consulted; index counts within it.
  if (m_unitInfo->getProgramListInfo(0, list) != kResultOk)
    return QString();
  String128 name = {};
  if (m_unitInfo->getProgramName(list.id, index, name) != kResultOk)
    return QString();
  return FromString128(name);
}

// ---------------------------------------------------------------------------------------------------
// Editor view

bool TVst3Plugin::CreateView(bool* resizable, bool* takesX11Window)
{
  // With a view already made, the call succeeds without writing resizable or takesX11Window; they
  // are filled only by the call that makes the view.
  if (m_view)
    return true;
  if (!EnsureController())
    return false;
  m_view = m_controller->createView("editor");
  if (!m_view)
    return false;
  if (m_view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) == kResultOk)
    m_viewTakesX11Window = true;
  if (takesX11Window)
    *takesX11Window = m_viewTakesX11Window;
  m_parameterFinder = QueryInterface<IParameterFinder>(m_view);
  if (resizable)
  {
    *resizable = m_view->canResize() == kResultOk;
    if (Diag())
      Trace(EMsgInfo, *resizable ? "Plugin view of type: Resizable" : "Plugin view of type: Fixed");
  }
  return true;
}

bool TVst3Plugin::AttachView(QObject* editor, void* parent, QSize* size, bool takesX11Window)
{
  if (!m_view)
    return false;
  // The frame is set before the view is attached, so that a view asking for another size while it
  // attaches finds someone to ask. The listener is made once per view and goes with it in
  // ReleaseView.
  if (!m_sizeListener)
  {
    m_sizeListener = new TPluginSizeListener(editor);
    m_sizeListener->SetView(m_view);
    m_view->setFrame(m_sizeListener);
  }
  tresult result = kResultFalse;
  // The view of a plug-in that has no X11 form has no parent to take here.
  if (takesX11Window && !m_viewAttached)
    result = m_view->attached(parent, kPlatformTypeX11EmbedWindowID);
  // Read after the attempt to attach, as a view may settle its size only then, and filled in
  // whether or not that succeeded.
  if (size)
    *size = GetControllerSize();
  if (!m_viewAttached)
    m_viewAttached = result == kResultOk;
  return result == kResultOk;
}

// Takes the size from the view if it gives a usable one, else the last one the size listener was
// told, else 300 by 300, so the caller never gets an empty size.
QSize TVst3Plugin::GetControllerSize()
{
  if (!m_view)
    return QSize(300, 300);
  ViewRect rect{0, 0, 0, 0};
  if (m_view->getSize(&rect) == kResultOk && IsUsableViewRect(rect))
  {
    int32 const width = rect.right - rect.left;
    int32 const height = rect.bottom - rect.top;
    if (width > 0 && height > 0)
    {
      qCInfo(LogPluginUi) << "m_view->getSize";
      qCInfo(LogPluginUi, "TVst3Plugin::GetControllerSize-1 (%d, %d)", width, height);
      return QSize(width, height);
    }
  }
  QSize size(300, 300);
  if (m_sizeListener)
  {
    if (m_sizeListener->GetLastWidth() != 0 && m_sizeListener->GetLastHeight() != 0)
    {
      qCInfo(LogPluginUi) << "via pluginSizeListener";
      size = QSize(m_sizeListener->GetLastWidth(), m_sizeListener->GetLastHeight());
    }
  }
  else
  {
    qCInfo(LogPluginUi) << "m_view->getSize (2): FAILED";
  }
  qCInfo(LogPluginUi, "TVst3Plugin::GetControllerSize-2 (%d, %d)", size.width(), size.height());
  return size;
}

// Lets the view adjust a wanted size, tells it the outcome and returns the size the window should
// take. Without a view, or for an unusable size, the wanted one comes back unchanged.
QSize TVst3Plugin::FilterNewSize(QSize const& wanted)
{
  qCInfo(LogPluginUi) << "FilterNewSize In" << wanted;
  ViewRect rect{0, 0, wanted.width(), wanted.height()};
  if (!m_view || !IsUsableViewRect(rect))
    return wanted;
  QSize result = wanted;
  if (m_view->checkSizeConstraint(&rect) == kResultOk)
  {
    // A constraint that gives no size leaves the wanted one.
    if (IsUsableViewRect(rect))
      result = QSize(rect.right - rect.left, rect.bottom - rect.top);
    else
      rect = ViewRect{0, 0, wanted.width(), wanted.height()};
    qCInfo(LogPluginUi) << "after checkSizeConstraint" << result;
  }
  qCInfo(LogPluginUi) << "call m_view->onSize";
  // Called even when the view did not alter the size, because the view lays itself out only when
  // told of it.
  m_view->onSize(&rect);
  qCInfo(LogPluginUi) << "FilterNewSize Out" << result;
  return result;
}

// The frame is taken away first, so the view cannot ask for a resize while it is being removed,
// and removed is sent only to a view that was attached. CreateView can make a new view afterwards.
void TVst3Plugin::ReleaseView()
{
  if (m_view)
  {
    m_view->setFrame(nullptr);
    if (m_viewAttached)
    {
      m_view->removed();
      m_viewAttached = false;
    }
    // Whatever the view left registered, and a pending onSize, must not reach it any more.
    if (m_sizeListener)
      m_sizeListener->Detach();
    if (Diag())
      Trace(EMsgInfo, "Will call: IPlugView::release::release()");
    // The finder is another interface of the view and holds its own reference, so it is given back
    // before the view's last one.
    if (m_parameterFinder)
    {
      m_parameterFinder->release();
      m_parameterFinder = nullptr;
    }
    m_view->release();
    m_view = nullptr;
  }
  if (m_sizeListener)
  {
    m_sizeListener->release();
    m_sizeListener = nullptr;
  }
}

bool TVst3Plugin::OnWheel(float distance)
{
  return m_view && m_view->onWheel(distance) == kResultOk;
}

void TVst3Plugin::OnKeyDown(QKeyEvent* event)
{
  if (!event)
    return;
  TTranslatedKey const key = TranslateKeyEvent(*event);
  // The accepted flag tells Qt whether the key was used: an ignored event goes on to the parent
  // widget, so the host's shortcuts still work when the plug-in has no use for the key.
  event->setAccepted(m_view && m_view->onKeyDown(key.character, key.virtualKey, key.modifiers) == kResultOk);
}

void TVst3Plugin::OnKeyUp(QKeyEvent* event)
{
  if (!event)
    return;
  TTranslatedKey const key = TranslateKeyEvent(*event);
  event->setAccepted(m_view && m_view->onKeyUp(key.character, key.virtualKey, key.modifiers) == kResultOk);
}

void TVst3Plugin::OnFocus(bool state)
{
  if (m_view)
    m_view->onFocus(state ? 1 : 0);
}

QByteArray TVst3Plugin::FindParameter(QPoint const& point, int32)
{
  if (!m_parameterFinder)
    return QByteArray();
  // X11 counts y from the top, as the point does.
  ParamID id = 0;
  if (m_parameterFinder->findParameter(point.x(), point.y(), id) != kResultOk)
    return QByteArray();
  return QByteArray::number(id);
}

void TVst3Plugin::SetKnobMode(int32 mode)
{
  if (!m_controller)
    return;
  // The second controller interface is optional. A plug-in without it keeps its own knob
  // behaviour.
  if (IEditController2* const controller2 = QueryInterface<IEditController2>(m_controller))
  {
    controller2->setKnobMode(mode);
    controller2->release();
  }
}

// Turns a Qt key event into the character, key code and modifier bits a view expects. Digits and
// function keys are computed; others come from the table.
TVst3Plugin::TTranslatedKey TVst3Plugin::TranslateKeyEvent(QKeyEvent const& event)
{
  TTranslatedKey key;
  QString const text = event.text();
  key.character = text.isEmpty() ? 0 : text.at(0).unicode();
  int const qtKey = event.key();
  static constexpr struct
  {
    int qt;
    int16 code;
  } kCodes[] = {
      {Qt::Key_Space, 7},          {Qt::Key_Escape, 6},     {Qt::Key_Asterisk, 34},  {Qt::Key_Tab, 2},
      {Qt::Key_Plus, 35},          {Qt::Key_Return, 4},     {Qt::Key_Minus, 37},     {Qt::Key_Enter, 19},
      {Qt::Key_Period, 38},        {Qt::Key_Insert, 21},    {Qt::Key_Slash, 39},     {Qt::Key_Delete, 22},
      {Qt::Key_Pause, 5},          {Qt::Key_Print, 18},     {Qt::Key_Equal, 57},     {Qt::Key_Clear, 3},
      {Qt::Key_Home, 10},          {Qt::Key_End, 9},        {Qt::Key_Left, 11},      {Qt::Key_Up, 12},
      {Qt::Key_Right, 13},         {Qt::Key_Down, 14},      {Qt::Key_PageUp, 15},    {Qt::Key_PageDown, 16},
      {Qt::Key_Shift, 54},         {Qt::Key_Control, 55},   {Qt::Key_Alt, 56},       {Qt::Key_NumLock, 52},
      {Qt::Key_ScrollLock, 53},    {Qt::Key_Menu, 58},      {Qt::Key_Help, 23},      {Qt::Key_Back, 1},
      {Qt::Key_VolumeDown, 64},    {Qt::Key_VolumeUp, 63},  {Qt::Key_MediaPlay, 59}, {Qt::Key_MediaStop, 60},
      {Qt::Key_MediaPrevious, 61}, {Qt::Key_MediaNext, 62}, {Qt::Key_Select, 17},
  };
  bool found = false;
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
  {
    int const digit = qtKey - Qt::Key_0;
    // The keypad has codes of its own: 3 on the keypad gives 27, 3 in the top row 51, the
    // character's ASCII code.
    key.virtualKey = int16((event.modifiers() & Qt::KeypadModifier) ? 24 + digit : 48 + digit);
    found = true;
  }
  else if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
  {
    // F1 to F12 are consecutive in both numberings, so F5 gives 44.
    key.virtualKey = int16(40 + (qtKey - Qt::Key_F1));
    found = true;
  }
  for (size_t i = 0; !found && i < sizeof(kCodes) / sizeof(kCodes[0]); ++i)
    if (kCodes[i].qt == qtKey)
    {
      key.virtualKey = kCodes[i].code;
      found = true;
    }
  if (!found)
  {
    int const low = qtKey & 0xFFFF;
    key.virtualKey = int16(low >= 90 ? low : 0);
  }
  // The bits add up: Ctrl with Shift gives 5. They are the plug-in interface's own, so Qt's values
  // cannot be passed through.
  Qt::KeyboardModifiers const modifiers = event.modifiers();
  if (modifiers & Qt::ShiftModifier)
    key.modifiers |= 1;
  if (modifiers & Qt::ControlModifier)
    key.modifiers |= 4;
  if (modifiers & Qt::AltModifier)
    key.modifiers |= 2;
  if (modifiers & Qt::MetaModifier)
    key.modifiers |= 8;
  return key;
}
