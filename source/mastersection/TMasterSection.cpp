/*
 * Keeps the playback chain and its control state in step: effect slots first, then the fixed
 * resampler, master level and dither, in one TAudioQueue that InitAudio builds. Slot calls change
 * the queue and the slot arrays together and then report through NotifyDataChange. In the other
 * direction the fixed elements report to this object as their observer, through GetOpcodes and
 * SetFormat, possibly on a queue thread; gains and channel fields are therefore changed under
 * GetMutex(), and signals are passed to the main thread. LaunchRenderQueue copies the same chain
 * into a separate queue.
 */
#include "source/mastersection/TMasterSection.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPostReaderPlugin.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/PlugIns/OwnPluginIds.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/devices/KestroStreaming.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TPlaybackInputPlugin.h"
#include "source/transport/TPlaybackOutputPlugin.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <cmath>

TMasterSection* g_masterSection = nullptr;

namespace
{
// closingDown() turns true while the application object is being destroyed. Signals are held back
// from then on, since their receivers may be gone.
bool ShuttingDown()
{
  return QCoreApplication::closingDown();
}

// Replaces the queue's writer: only slot 0 takes it, and it cannot be switched off.
constexpr int kWriterReplacingKind = 0x20;
constexpr int kErrWriterSlot = 2025;
constexpr int kErrWriterOff = 2027;

// A function-local static is built on first use, so the query can be installed however early the
// setter is called.
std::function<bool()>& LayoutRestoreQuery()
{
  static std::function<bool()> query;
  return query;
}

bool StartupOrRestoringLayout()
{
  auto const& query = LayoutRestoreQuery();
  return query && query();
}

// The Master Section whose fixed elements take it back as observer when their editor goes.
std::atomic<TMasterSection*> s_observerOwner{nullptr};

// A plain function without a context argument, as the hook requires; the owner is found through
// s_observerOwner, which the destructor clears, so a late call does nothing.
void ReattachObserver(TPlugin* element)
{
  if (TMasterSection* owner = s_observerOwner.load(); element && owner)
    element->Dispatch(EOpSetObserver, owner);
}

int SlotInMasterSection(TPlugin const* element)
{
  TMasterSection* const owner = s_observerOwner.load();
  return owner ? owner->SlotOfPlugin(element) : -1;
}

// Whether a block handed to an observer concerns the parameter.
bool Concerns(TOpcodes* block, int index)
{
  // targetIndex holds either one real index or one of the special target values. A block aimed at
  // index 3 concerns parameter 3 alone; one aimed at ETargetMarked concerns whatever is marked at
  // this moment, so the answer can change once parameters are read.
  switch (block->targetIndex)
  {
  case TOpcodes::ETargetAll:
    return index >= 0 && index < block->parameterCount;
  case TOpcodes::ETargetValid:
    return block->IsValidIndex(index);
  case TOpcodes::ETargetMarked:
    return block->IsMarked(index);
  default:
    return index == block->targetIndex;
  }
}
} // namespace

void TMasterSection::SetLayoutRestoreQuery(std::function<bool()> query)
{
  LayoutRestoreQuery() = std::move(query);
}

namespace
{
std::function<void(QByteArray const&, int)>& PluginHistoryRecorder()
{
  static std::function<void(QByteArray const&, int)> recorder;
  return recorder;
}

std::function<QList<QByteArray>(int)>& PluginHistoryReader()
{
  static std::function<QList<QByteArray>(int)> reader;
  return reader;
}

// The plug-in kinds that may stand only once in a queue (an audio-device input) and those that take
// the place of the queue's writer.
constexpr int kOncePerQueueKind = 0x10;
} // namespace

// An empty function withdraws the recorder; InsertPluginByKey then inserts without recording.
void TMasterSection::SetPluginHistoryRecorder(
    std::function<void(QByteArray const& key, int context)> recorder)
{
  PluginHistoryRecorder() = std::move(recorder);
}

void TMasterSection::SetPluginHistoryReader(std::function<QList<QByteArray>(int context)> reader)
{
  PluginHistoryReader() = std::move(reader);
}

QList<QByteArray> TMasterSection::RecentPlugins(int context)
{
  return PluginHistoryReader() ? PluginHistoryReader()(context) : QList<QByteArray>();
}

TMasterSection::TMasterSection() : TPluginUi(TPluginRef(), 1, true)
{
  m_listener.function = &TMasterSection::QueueListener;
  m_listener.context = this;
  std::fill(std::begin(m_gains), std::end(m_gains), 1.0f);
  UpdateChannelPairs();
}

// Puts a permanent element in front of position and makes this object its observer. The queue can
// answer with the pointer value 1, a marker and not an address; it is turned into null here,
// because the lines below would dereference it.
TPlugin* TMasterSection::InsertFixed(TPlugin* position, TPluginRef const& ref, EPluginLocation location)
{
  TPlugin* element = m_queue->RearrangeQueue(position, ref, nullptr, nullptr, location, 0);
  if (!element || element == reinterpret_cast<TPlugin*>(intptr_t(1)))
    return nullptr;
  element->keepEditorOnClose = true;
  element->Dispatch(EOpSetObserver, this);
  return element;
}

// m_queue is assigned only after the launch succeeded, so a failed launch leaves no pointer to the
// deleted queue.
bool TMasterSection::CreatePlaybackQueue(TQueueDescription const& description)
{
  auto* queue = new TAudioQueue(0, "Playback Audio Queue", description);
  if (!queue->LaunchAudioQueue(QThread::HighestPriority))
  {
    delete queue;
    return false;
  }
  m_queue = queue;
  return true;
}

void TMasterSection::InsertDither()
{
  m_dither = InsertFixed(m_queue->FindByLocation(6), DitherPluginRef(), 5);
  m_channelCount = 2;
  m_shownChannelCount = 2;
  m_lastLevelChannels = 2;
  // 16 is 0x10, four bits per channel from the lowest up: channel 0 has type 0 and channel 1 has
  // type 1. UpdateChannelPairs makes these two partners, which is the stereo pair the panel starts
  // with.
  m_layout = 16;
  UpdateChannelPairs();
  m_internalDither = false;
  if (m_dither)
  {
    m_outputRate = m_dither->Dispatch(EOpGetOutputRate);
    // The built-in dither stays inactive until it is asked for.
    DitherOpcodes block;
    block.SetParameter(3, 0.0);
    m_dither->SetOpcodes(block.GetRef(), 3);
  }
}

void TMasterSection::InsertMasterLevel()
{
  // Placed in front of the dither, so that gain changes happen before the dither is applied.
  // Without a dither the first element of location 6 marks the place.
  TPlugin* const position = m_dither ? m_dither : m_queue->FindByLocation(6);
  m_masterLevel = InsertFixed(position, MasterVolumePluginRef(), 3);
  if (m_masterLevel)
  {
    // The master level is what GetMonitoredPlugin falls back to, so its peak and over taps run
    // from the start.
    m_masterLevel->Dispatch(EOpOutputPeakTapOn);
    m_masterLevel->Dispatch(EOpOutputOverTapOn);
    ApplyGains();
  }
}

// Builds the chain from back to front, each element being inserted before the previous one:
// dither, then master level before it, then resampler before that. The signal therefore passes
// resampler, level and dither. A default id is returned when the queue cannot be launched; a
// missing fixed element does not fail the call.
TThreadUniqueId TMasterSection::InitAudio(TQueueDescription const& description, int, int)
{
  m_monitoredSlot = -1;
  m_launched = false;
  if (!CreatePlaybackQueue(description))
    return TThreadUniqueId();
  TAudioQueue* const queue = m_queue;
  std::fill(std::begin(m_gains), std::end(m_gains), 1.0f);
  std::fill(std::begin(m_metering), std::end(m_metering), ChannelMetering::TChannelLevels());
  queue->SetListener(&m_listener);
  // The owner is stored before the two hooks are installed, because both look it up as soon as
  // they are called.
  s_observerOwner.store(this);
  TPluginUi::SetObserverReattachment(&ReattachObserver);
  TPluginUi::SetMasterSectionSlotLookup(&SlotInMasterSection);

  InsertDither();
  InsertMasterLevel();
  // Through the registry by name: without an entry the resampling slot just stays empty.
  TPlugin* resamplerPosition = m_masterLevel ? m_masterLevel : m_dither ? m_dither : queue->FindByLocation(6);
  m_resampler = InsertFixed(resamplerPosition, ResamplerPluginRef(), 2);
  // The resampler starts switched off to agree with EResamplingOff below; SetResampling switches
  // it on.
  if (m_resampler)
    m_resampler->Dispatch(EOpSetBypass, nullptr, 1);
  m_resampling = EResamplingOff;
  // The queue's news of these insertions went nowhere (its id was not known yet), and the master
  // level told its format before it had an observer: the fields follow the chain as it stands.
  if (m_masterLevel)
  {
    SetFormat(m_masterLevel->Dispatch(EOpGetOutputRate), m_masterLevel->Dispatch(EOpGetOutputChannels),
              m_masterLevel->Dispatch(EOpGetChannelLayout));
    OnQueueRearranged();
  }
  m_launched = queue->IsLaunched() != 0;
  return queue->GetUniqueId();
}

void TMasterSection::KillPlaybackQueue()
{
  if (m_queue)
    m_queue->CommandToAudioQueue(TAudioQueue::ECommandKill, nullptr);
}

// Static, because the queue calls through a plain function pointer; the constructor put this
// object into the record's context.
intptr_t TMasterSection::QueueListener(TQueueListener* record, int code, TPlugin* element, int, int, void*)
{
  if (!record || !record->context)
    return 0;
  return static_cast<TMasterSection*>(record->context)->OnElementStatus(code, element);
}

int TMasterSection::OnElementStatus(int status, TPlugin*)
{
  if ((status == 1 || status == 2) && !ShuttingDown())
    NotifyDataChange(-1);
  return 0;
}

void NotifyMasterSectionDataChange(TMasterSection& masterSection)
{
  Q_EMIT masterSection.SignalDataChange(-1);
}

// On the main thread the signal goes out at once with its slot. From any other thread the slot
// number is dropped and -1 is sent, because one posted call may stand for requests about several
// slots.
void TMasterSection::NotifyDataChange(int slot)
{
  if (QThread::currentThread() == thread())
  {
    Q_EMIT SignalDataChange(slot);
    return;
  }
  // Queue threads never reach the panel: one posted emission carries every request made meanwhile.
  {
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    if (m_dataChangePending)
      return;
    m_dataChangePending = true;
  }
  QMetaObject::invokeMethod(
      this,
      [this]
      {
        {
          // Cleared before the emission: a request that arrives while the panel is refreshing then
          // posts a new one instead of being lost.
          std::lock_guard<std::recursive_mutex> lock(GetMutex());
          m_dataChangePending = false;
        }
        if (!ShuttingDown())
          Q_EMIT SignalDataChange(-1);
      },
      Qt::QueuedConnection);
}

// Sends the gains of the current channels to the master level as one parameter. The mutex is
// recursive, so the setters call this while holding it. At least one gain is sent even while the
// channel count is 0.
void TMasterSection::ApplyGains()
{
  std::lock_guard<std::recursive_mutex> lock(GetMutex());
  if (!m_masterLevel)
    return;
  TMasterVolumeOpcodes block;
  block.SetParameterData(0, m_gains, std::clamp(m_channelCount.load(), 1, kMaxChannels));
  m_masterLevel->SetOpcodes(block.GetRef(), 0);
}

void TMasterSection::SetGain(int channel, float gain)
{
  if (channel >= kMaxChannels)
    return;
  std::unique_lock<std::recursive_mutex> lock(GetMutex());
  // A negative channel means all of them, including those above the current channel count.
  if (channel < 0)
    std::fill(std::begin(m_gains), std::end(m_gains), gain);
  else
    m_gains[channel] = gain;
  ApplyGains();
  // Released before the signal, so that directly connected receivers do not run while a queue
  // thread waits for the mutex.
  lock.unlock();
  Q_EMIT SignalLevelChange();
}

void TMasterSection::SetLinkedGain(int channel, bool linked, float gain)
{
  if (channel < 0 || channel >= kMaxChannels)
    return;
  std::unique_lock<std::recursive_mutex> lock(GetMutex());
  float const old = m_gains[channel];
  m_gains[channel] = gain;
  if (linked)
  {
    auto follow = [&](int c)
    {
      if (c < 0 || c >= kMaxChannels || c == channel)
        return;
      // From a gain of 0 no ratio exists: the follower takes the new gain instead of inf or NaN.
      if (m_gains[c] == old || old == 0.0f)
        m_gains[c] = gain;
      else
        m_gains[c] *= gain / old;
    };
    // With eight channels all the others follow. With one channel, 0 and 1 follow each other. With
    // any other count only the partner from UpdateChannelPairs follows, and 255 means there is
    // none. For a mono call with channel 2 or above, 1 - channel is negative and follow ignores
    // it.
    if (m_channelCount == 8)
    {
      for (int c = 0; c < kMaxChannels; ++c)
        follow(c);
    }
    else if (m_channelCount == 1)
      follow(1 - channel);
    else if (m_channelPartners[channel] != 255)
      follow(m_channelPartners[channel]);
  }
  ApplyGains();
  lock.unlock();
  Q_EMIT SignalLevelChange();
}

void TMasterSection::SetMasterGain(float gain)
{
  SetGain(-1, gain);
  NotifyDataChange(-1);
}

// Changes all gains by the same number of decibels, within -96 dB (about 0.0000158) and +10 dB
// (about 3.162). A gain of 0 is lifted to the lower limit. Once a channel hits a limit, an
// opposite trim no longer restores the former balance.
void TMasterSection::TrimGains(double dB)
{
  double const factor = std::pow(10.0, dB / 20.0);
  double const low = std::pow(10.0, -96.0 / 20.0);
  double const high = std::pow(10.0, 10.0 / 20.0);
  std::unique_lock<std::recursive_mutex> lock(GetMutex());
  for (float& g : m_gains)
  {
    double v = std::clamp(double(g) * factor, low, high);
    // LevelState compares with exactly 1.0, so a gain that comes back to unity with a rounding
    // error, such as 0.9999999, is snapped to it.
    if (std::fabs(v - 1.0) <= 1e-6)
      v = 1.0;
    g = float(v);
  }
  ApplyGains();
  lock.unlock();
  Q_EMIT SignalLevelChange();
}

void TMasterSection::ResetGains()
{
  SetGain(-1, 1.0f);
}

float TMasterSection::GetMaxGain() const
{
  float best = 0.0f;
  for (int c = 0; c < std::clamp(m_channelCount.load(), 0, kMaxChannels); ++c)
    best = std::max(best, m_gains[c]);
  return best;
}

// Derives each channel's type and partner from m_layout; 255 stands for none. It has to run after
// each change of channel count or layout, because SetLinkedGain relies on the partners. Types 0
// and 1 pair up, as do 5 and 6, each with the first channel of the other type.
void TMasterSection::UpdateChannelPairs()
{
  std::fill(std::begin(m_channelTypes), std::end(m_channelTypes), uint8_t(255));
  std::fill(std::begin(m_channelPartners), std::end(m_channelPartners), uint8_t(255));
  int const n = std::clamp(m_channelCount.load(), 0, kMaxChannels);
  // Channel i takes the four bits starting at bit 4 * i; with eight channels the last shift is 28,
  // so the layout just fits its 32 bits.
  for (int i = 0; i < n; ++i)
    m_channelTypes[i] = uint8_t((uint32_t(m_layout.load()) >> (4 * i)) & 0xF);
  auto firstOfType = [&](int type)
  {
    for (int i = 0; i < n; ++i)
    {
      if (m_channelTypes[i] == type)
        return uint8_t(i);
    }
    return uint8_t(255);
  };
  for (int i = 0; i < n; ++i)
  {
    switch (m_channelTypes[i])
    {
    case 0:
      m_channelPartners[i] = firstOfType(1);
      break;
    case 1:
      m_channelPartners[i] = firstOfType(0);
      break;
    case 5:
      m_channelPartners[i] = firstOfType(6);
      break;
    case 6:
      m_channelPartners[i] = firstOfType(5);
      break;
    case 7:
    {
      // Type 7 pairs by position: 0 with 1, 2 with 3. With three channels, channel 2 would need
      // channel 3, which does not exist, so it stays without a partner.
      int const neighbour = (i % 2 == 0) ? i + 1 : i - 1;
      m_channelPartners[i] = neighbour < n ? uint8_t(neighbour) : uint8_t(255);
      break;
    }
    default:
      break;
    }
  }
}

// Index 4 answers with the fixed resampler, not with m_slots[4]. The methods that look their
// element up here, such as SetSlotActive and SetSlotBypass, therefore act on the resampler for
// that index.
TPlugin* TMasterSection::GetSlotPlugin(slotIndex_t index) const
{
  if (index >= 0 && index < kEffectSlots)
    return m_slots[index];
  return index == 4 ? m_resampler : nullptr;
}

// True when an unbypassed plug-in with the DeBuzzer id has its "Freeze" parameter at 0.5 or below.
// The parameter is looked up by name; a plug-in without a parameter block is passed over.
bool TMasterSection::HasNoiseReductionInAutoMode() const
{
  for (int i = 0; i < kEffectSlots; ++i)
  {
    TPlugin const* const element = m_slots[i];
    if (!element || IsSlotBypassed(i) || element->ref.GetId() != DeBuzzerPluginId())
      continue;
    TOpcodes* const block = element->params ? element->params->opcodes : nullptr;
    if (!block)
      continue;
    for (int p = 0; p < block->parameterCount; ++p)
    {
      if (block->GetParameterName(p) != QLatin1String("Freeze"))
        continue;
      // Reading clears the parameter's set mark; a value still to be applied keeps it.
      bool const marked = block->IsMarked(p);
      double const value = block->GetParameter(p);
      if (marked)
        block->MarkSet(p);
      if (value <= 0.5)
        return true;
    }
  }
  return false;
}

// 0 means no plug-in to count, 4 all bypassed, 1 everything else, even when none is bypassed: of
// three plug-ins, 0, 1 or 2 bypassed give 1 and 3 give 4. Elements of kind 6 are not counted.
int TMasterSection::GetBypassState() const
{
  int plugins = 0;
  int bypassed = 0;
  for (int i = 0; i < kEffectSlots; ++i)
  {
    TPlugin const* const element = m_slots[i];
    if (!element || element->ref.GetKind() == 6)
      continue;
    ++plugins;
    bypassed += IsSlotBypassed(i) ? 1 : 0;
  }
  if (plugins == 0)
    return 0;
  return bypassed == plugins ? 4 : 1;
}

// The reverse lookup compares pointers only and does not dereference the element. Slot 4 stands
// for three elements here: its own entry, the dither and the resampler. The master level belongs
// to no slot and gives -1.
int TMasterSection::SlotOfPlugin(TPlugin const* element) const
{
  if (!element)
    return -1;
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (m_slots[i] == element)
      return i;
  }
  if (element == m_slots[4] || element == m_dither || element == m_resampler)
    return 4;
  return -1;
}

// Reads one of the element's four context words; word must be 0 to 3. In this code word 0 is the
// bypass, word 2 the mode given along with a bypass and word 3 the channel processing. Null gives
// 0, so an empty slot reads as not bypassed.
int32_t TMasterSection::ContextWord(TPlugin* element, int word)
{
  if (!element)
    return 0;
  int32_t context[4] = {0, 0, 0, 0};
  element->Dispatch(EOpGetContext, context);
  return context[word];
}

// The context is read and written as a whole, so the other three words are fetched first and go
// back unchanged.
void TMasterSection::SetContextWord(TPlugin* element, int word, int32_t value)
{
  if (!element)
    return;
  int32_t context[4] = {0, 0, 0, 0};
  element->Dispatch(EOpGetContext, context);
  context[word] = value;
  element->Dispatch(EOpSetContext, context);
}

void TMasterSection::ReportError(int code, TPluginRef const& ref)
{
  int const id = m_queue ? int(m_queue->GetUniqueId()) : 0;
  TAudioQueue::ReportAudioEngineError(&id, ref.GetName(), code, 0, 0);
}

// Finds the element in front of which a plug-in for this slot has to go. It is the successor of
// the nearest filled lower slot: with slots 0 and 2 filled, a plug-in for slot 3 goes right behind
// that of slot 2. This keeps the queue in slot order even with gaps between the slots.
TPlugin* TMasterSection::SlotInsertPosition(slotIndex_t index) const
{
  if (!m_queue)
    return nullptr;
  for (int lower = index - 1; lower >= 0; --lower)
  {
    if (m_slots[lower])
      return m_queue->NextElement(m_slots[lower]);
  }
  // No lower slot: right behind the post-reader element, or in front of the fixed elements.
  std::vector<TPlugin*> const chain = m_queue->Elements();
  if (chain.size() >= 2 && chain[1]->ref.GetName() == QLatin1String("PostReaderPlugin"))
    return chain.size() > 2 ? chain[2] : nullptr;
  // Tried in chain order: resampler, master level, dither, then the closing elements. The first
  // one present marks the end of the effects.
  for (EPluginLocation location : {2, 3, 5, 6})
  {
    if (TPlugin* p = m_queue->FindByLocation(location))
      return p;
  }
  return nullptr;
}

TPlugin* TMasterSection::InsertPluginByKey(slotIndex_t index, QByteArray const& key)
{
  TPluginInfo info;
  if (!g_audioEngine || !g_audioEngine->FindRegistered(key, &info))
    return nullptr;
  if (index != 0 && (info.ref.GetKind() & kWriterReplacingKind))
  {
    ReportError(kErrWriterSlot, info.ref);
    return nullptr;
  }
  // A plug-in in slot 4 takes over from the built-in dither, which is switched off first so that
  // only one of them works on the signal.
  if (index == 4 && m_dither)
  {
    m_internalDither = false;
    DitherOpcodes block;
    block.SetParameter(3, 0.0);
    m_dither->SetOpcodes(block.GetRef(), 3);
  }
  TPlugin* element = InsertSlotPlugin(index, info.ref, true, false, false, 0, nullptr, true, false, true);
  if (!element)
    return nullptr;
  // The Master Section records its plug-ins in the effect context of the history.
  if (PluginHistoryRecorder())
    PluginHistoryRecorder()(key, 1);
  // During a solo the newcomer starts bypassed, so it is not heard beside the soloed plug-in.
  if (m_soloSlot >= 0)
    SetContextWord(element, 0, 1);
  return element;
}

// Replaces whatever the slot holds. The old plug-in is removed before the new one is inserted, so
// a failed insertion leaves the slot empty and returns null. The two refusals at the top return
// before the slot is touched.
TPlugin* TMasterSection::InsertSlotPlugin(slotIndex_t index, TPluginRef const& ref, bool switchedOn,
                                          bool bypassed, bool locked, int channelProcessing,
                                          QByteArray const* geometry, bool showEditor, bool shaded,
                                          bool savePlacement)
{
  if (ref.GetKind() & kOncePerQueueKind)
  {
    // A device input needs the device's streaming engine and a queue that is not running.
    if (!g_streamingEngine)
      return nullptr;
    if (m_queue)
      m_queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
  }
  if (index < 0 || index >= kSlotCount || !m_queue)
    return nullptr;
  RemoveSlotPlugin(index, savePlacement);
  // Looked up only after the removal, since the position could otherwise be the element that has
  // just been deleted.
  TPlugin* position = SlotInsertPosition(index);
  TPlugin* element = m_queue->RearrangeQueue(position, ref, nullptr, nullptr, 1, channelProcessing);
  if (element == reinterpret_cast<TPlugin*>(intptr_t(1)))
    element = nullptr;
  m_slots[index] = element;
  if (element)
  {
    if (!switchedOn)
      SetSlotActive(index, false);
    m_locked[index] = locked;
    if (bypassed)
      SetContextWord(element, 0, 1);
    SetSlotChannelProcessing(index, channelProcessing);
    ShowInsertedSlotPlugin(index, showEditor, geometry, shaded);
  }
  // Makes the next GetMonitoredPlugin call switch the taps on again, as the monitored element may
  // be a new one.
  m_monitorRefresh = true;
  NotifyDataChange(-1);
  return element;
}

// Returns 1 when a plug-in was removed, 0 when the slot was empty and -1 for an index out of
// range. Removing any plug-in also ends a solo.
int TMasterSection::RemoveSlotPlugin(slotIndex_t index, bool savePlacement)
{
  if (index < 0 || index >= kSlotCount)
    return -1;
  TPlugin* element = m_slots[index];
  if (element)
  {
    // These kinds stand in for the queue's input or writer, so a running queue is stopped before
    // one of them is taken out.
    if (m_queue && (element->ref.GetKind() & (kOncePerQueueKind | kWriterReplacingKind)))
    {
      int status = 0;
      if (m_queue->GetStatus(&status) && status == TAudioQueue::EStatusRunning)
        m_queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
    }
    if (savePlacement)
      SaveSlotPlacement(index);
    // Asked before the deletion, because the answer depends on the element that is about to go.
    bool const shownInChainWindow = IsSlotShownInChainWindow(index);
    if (m_queue)
    {
      m_queue->DeletePlugIn(element, false);
      // A removal posts no re-arrangement news: the channel fields follow here.
      OnQueueRearranged();
    }
    m_slots[index] = nullptr;
    m_locked[index] = false;
    OnSlotPluginRemoved(index, shownInChainWindow);
    m_soloSlot = -1;
    m_monitorRefresh = true;
    if (!ShuttingDown())
      NotifyDataChange(-1);
    return 1;
  }
  // An empty slot 4 still has the fixed resampler behind it: its editor closes and resampling is
  // switched off, unless it follows the device.
  if (index == 4)
  {
    // The resampler's own editor goes with it; the Master Section then observes it again.
    if (TPluginUi* editor = GetSlotEditor(4))
      editor->_DestroyUi(savePlacement, true);
    if (m_resampling != EResamplingDevice)
      SetResampling(EResamplingOff, 44100);
  }
  return 0;
}

// An element has two separate switches. The atomic bypass flag read here says whether it is
// switched on at all; context word 0, read by IsSlotBypassed, is the user's bypass of an element
// that is switched on.
bool TMasterSection::IsSlotActive(slotIndex_t index) const
{
  TPlugin* element = GetSlotPlugin(index);
  return element && element->bypass.load() == 0;
}

// Returns the state the slot ends up in, not whether the call worked: switching on returns false
// when the element reports an error and is switched off again.
bool TMasterSection::SetSlotActive(slotIndex_t index, bool on)
{
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
    return false;
  if (on)
  {
    element->Dispatch(EOpSetBypass, nullptr, 0);
    int const error = element->Dispatch(EOpGetLastError);
    if (error != 0)
    {
      bool const running = g_playbackQueueRunning.load();
      // Without playback the chain can be negotiated afresh, and the element gets a second chance
      // to report no error. During playback the first error stands.
      if (!running && m_queue)
        m_queue->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0);
      int const again = running ? error : element->Dispatch(EOpGetLastError);
      if (again != 0)
      {
        ReportError(again, element->ref);
        element->Dispatch(EOpSetBypass, nullptr, 1);
      }
    }
  }
  else
  {
    if (element->ref.GetKind() & kWriterReplacingKind)
    {
      ReportError(kErrWriterOff, element->ref);
    }
    else
    {
      // Holding processMutex keeps the switch from falling into a block that is being processed
      // under the same lock.
      std::lock_guard<std::recursive_mutex> lock(element->processMutex);
      element->Dispatch(EOpSetBypass, nullptr, 1);
      m_soloSlot = -1;
      m_monitoredSlot = -1;
    }
  }
  // The chain is negotiated again with the element on or off.
  if (m_queue)
    m_queue->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0);
  if (element == m_resampler)
  {
    // Keeps the resampling mode in line when the resampler is switched through its slot.
    // SetResampling stores the new mode before it calls here, so in that case both already agree
    // and the two methods do not call each other endlessly.
    bool const isOn = IsSlotActive(index);
    if (!isOn && m_resampling != EResamplingOff)
      SetResampling(EResamplingOff, 44100);
    else if (isOn && m_resampling == EResamplingOff)
      SetResampling(m_resamplingRate != 0 ? EResamplingChosen : EResamplingDevice, m_resamplingRate);
  }
  if (!ShuttingDown())
    NotifyDataChange(-1);
  return IsSlotActive(index);
}

// Returns the bypass state from before the call. A mode of -1 leaves context word 2 as it is. With
// validateSolo a solo that the change contradicts is given up.
bool TMasterSection::SetSlotBypass(slotIndex_t index, bool bypass, bool validateSolo, int mode)
{
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
    return false;
  bool const previous = ContextWord(element, 0) != 0;
  SetContextWord(element, 0, bypass ? 1 : 0);
  if (mode != -1)
    SetContextWord(element, 2, mode);
  if (validateSolo)
    ValidateSolo();
  NotifyDataChange(-1);
  return previous;
}

bool TMasterSection::IsSlotBypassed(slotIndex_t index) const
{
  return IsPluginBypassed(GetSlotPlugin(index));
}

void TMasterSection::SetSlotChannelProcessing(slotIndex_t index, int mode)
{
  TPlugin* element = GetSlotPlugin(index);
  if (!element)
    return;
  SetContextWord(element, 3, mode);
  NotifyDataChange(index);
}

bool TMasterSection::HasOpenEffectPlugin() const
{
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (m_slots[i] && m_slots[i]->closing.load() == 0)
      return true;
  }
  return false;
}

void TMasterSection::RemovePlugin(slotIndex_t index)
{
  // The resampling slot's fixed element stays.
  if (index >= 0 && index < kEffectSlots)
    RemoveSlotPlugin(index, true);
}

// Any command other than "RemovePlugin" is taken as a registry key; an unknown key inserts
// nothing.
void TMasterSection::ExecuteSlotCommand(slotIndex_t index, QByteArray const& command)
{
  if (command == "RemovePlugin")
    RemovePlugin(index);
  else
    InsertPluginByKey(index, command);
  NotifyDataChange(-1);
}

// A solo is made of bypasses: all other switched-on plug-ins are bypassed, and the earlier states
// come back when it ends. With three plug-ins of which slot 1 is bypassed, a solo on slot 2 gives
// the bypass words 1, 1, 0, and ending it restores 0, 1, 0.
void TMasterSection::SetSolo(slotIndex_t index, bool on)
{
  if (index < 0 || index >= kEffectSlots)
    return;
  if (on)
  {
    // Saved only when no solo is running. Moving a solo from one slot to another would otherwise
    // save the bypasses that the solo itself had set.
    if (m_soloSlot < 0)
    {
      for (int i = 0; i < kEffectSlots; ++i)
      {
        m_savedSoloBypass[i] = ContextWord(m_slots[i], 0) != 0;
        m_savedSoloMode[i] = m_slots[i] ? ContextWord(m_slots[i], 2) : 0;
      }
    }
    for (int i = 0; i < kEffectSlots; ++i)
    {
      if (m_slots[i] && m_slots[i]->bypass.load() == 0)
        SetContextWord(m_slots[i], 0, i != index ? 1 : 0);
    }
    m_soloSlot = index;
  }
  else if (m_soloSlot >= 0)
  {
    for (int i = 0; i < kEffectSlots; ++i)
    {
      if (!m_slots[i] || m_slots[i]->bypass.load() != 0)
        continue;
      SetContextWord(m_slots[i], 0, m_savedSoloBypass[i] ? 1 : 0);
      if (m_savedSoloMode[i] != -1)
        SetContextWord(m_slots[i], 2, m_savedSoloMode[i]);
    }
    m_soloSlot = -1;
  }
  ValidateSolo();
  NotifyDataChange(-1);
}

// Gives up the solo when its slot is empty or bypassed, or when a second plug-in is unbypassed.
// Only the marker is cleared; the bypass words stay as they are.
void TMasterSection::ValidateSolo()
{
  if (m_soloSlot < 0)
    return;
  if (!m_slots[m_soloSlot] || ContextWord(m_slots[m_soloSlot], 0) != 0)
  {
    m_soloSlot = -1;
    return;
  }
  int unbypassed = 0;
  for (int i = 0; i < kEffectSlots; ++i)
    unbypassed += (m_slots[i] && ContextWord(m_slots[i], 0) == 0) ? 1 : 0;
  if (unbypassed > 1)
    m_soloSlot = -1;
}

// Switching on ends a solo, so switching off afterwards unbypasses every plug-in. Switching off
// while a solo is running unbypasses the soloed plug-in alone.
void TMasterSection::BypassAllEffects(bool on)
{
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (!m_slots[i])
      continue;
    if (on)
    {
      m_savedSoloBypass[i] = ContextWord(m_slots[i], 0) != 0;
      SetContextWord(m_slots[i], 0, 1);
    }
    else
    {
      SetContextWord(m_slots[i], 0, (m_soloSlot >= 0 && m_soloSlot != i) ? 1 : 0);
    }
  }
  if (on)
    m_soloSlot = -1;
  ValidateSolo();
  NotifyDataChange(-1);
}

// Without any plug-in the answer is false, not true.
bool TMasterSection::AreAllEffectsBypassed() const
{
  bool any = false;
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (!m_slots[i])
      continue;
    any = true;
    if (ContextWord(m_slots[i], 0) == 0)
      return false;
  }
  return any;
}

// Uses the same codes as GetBypassState, but counts switched-on plug-ins only and includes those
// of kind 6.
int TMasterSection::EffectBypassSummary() const
{
  int active = 0;
  int bypassed = 0;
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (!m_slots[i] || m_slots[i]->bypass.load() != 0)
      continue;
    ++active;
    bypassed += ContextWord(m_slots[i], 0) != 0 ? 1 : 0;
  }
  if (active == 0)
    return 0;
  return bypassed == active ? 4 : 1;
}

// The taps of the element watched so far are switched off before the slot changes, since
// afterwards it could no longer be found. An index out of range, or on being false, goes back to
// the master level.
void TMasterSection::SetMonitorSlot(slotIndex_t index, bool on)
{
  if (TPlugin* current = GetMonitoredPlugin())
  {
    current->Dispatch(EOpOutputPeakTapOff);
    current->Dispatch(EOpOutputOverTapOff);
  }
  m_monitoredSlot = on && index >= 0 && index < kSlotCount ? index : -1;
  m_monitorRefresh = true;
  // Called for its effect: with the refresh flag set it switches on the taps of the newly chosen
  // element.
  GetMonitoredPlugin();
  NotifyDataChange(-1);
}

TPlugin* TMasterSection::GetMonitoredPlugin()
{
  TPlugin* element = nullptr;
  bool fellBack = false;
  if (m_monitoredSlot >= 0)
  {
    // Slot 4 without a plug-in of its own stands for the built-in dither while that is in use.
    element = m_slots[m_monitoredSlot];
    if (!element && m_monitoredSlot == 4 && m_dither && m_internalDither)
      element = m_dither;
    if (!element)
    {
      // The watched slot has become empty: monitoring returns to the master level for good, not
      // just for this call.
      m_monitoredSlot = -1;
      fellBack = true;
    }
  }
  if (!element)
    element = m_masterLevel;
  if ((fellBack || m_monitorRefresh) && element)
  {
    m_monitorRefresh = false;
    element->Dispatch(EOpOutputPeakTapOn);
    element->Dispatch(EOpOutputOverTapOn);
  }
  return element;
}

void TMasterSection::SetSlotLocked(slotIndex_t index, bool locked)
{
  if (index < 0 || index >= kSlotCount)
    return;
  m_locked[index] = locked;
  NotifyDataChange(-1);
}

bool TMasterSection::IsSlotLocked(slotIndex_t index) const
{
  return index >= 0 && index < kSlotCount && m_locked[index];
}

// Moves a slot's content to another slot of the same kind, in the arrays and, when needed, in the
// queue. Unless quiet, each return after the begin signal also sends the end signal, so listeners
// can rely on the pair.
bool TMasterSection::MoveSlot(slotIndex_t from, slotIndex_t to, bool quiet)
{
  if (MasterSectionSlotKind(from) != MasterSectionSlotKind(to) || MasterSectionSlotKind(from) == 0)
    return false;
  if (!quiet)
    Q_EMIT SignalBeginReorderSlots();
  if (from == to)
  {
    if (!quiet)
      Q_EMIT SignalEndReorderSlots(false, to);
    return false;
  }
  // Solo and monitoring are remembered by element, because the indices shift during the move; both
  // are looked up again at the end.
  TPlugin* const soloElement = m_soloSlot >= 0 ? m_slots[m_soloSlot] : nullptr;
  TPlugin* const monitored =
      m_monitoredSlot >= 0 && m_monitoredSlot < kSlotCount ? m_slots[m_monitoredSlot] : nullptr;
  TPlugin* element = m_slots[from];
  bool reinsert = false;
  if (element)
  {
    if ((element->ref.GetKind() & kWriterReplacingKind) ||
        (m_slots[to] && (m_slots[to]->ref.GetKind() & kWriterReplacingKind)))
    {
      if (!quiet)
        Q_EMIT SignalEndReorderSlots(false, -1);
      return false;
    }
    // The queue has to change only when the element passes another one. Moving from 0 to 3 with
    // slots 1 to 3 empty leaves the processing order as it was, and the audio chain is not
    // touched.
    int const step = to > from ? 1 : -1;
    for (int i = from + step; i != to + step; i += step)
      reinsert = reinsert || m_slots[i] != nullptr;
    if (reinsert && (!m_queue || !m_queue->DeletePlugIn(element, true)))
    {
      // The queue kept the element where it is: nothing moved.
      if (!quiet)
        Q_EMIT SignalEndReorderSlots(false, from);
      return false;
    }
  }
  // The entries from 'from' to 'to' rotate: the moved one lands at 'to'.
  bool const lockedFrom = m_locked[from];
  // The values a solo saved belong to the elements: they move with them (effect slots only).
  bool const effects = from < kEffectSlots && to < kEffectSlots;
  bool const soloBypassFrom = effects ? m_savedSoloBypass[from] : false;
  int const soloModeFrom = effects ? m_savedSoloMode[from] : 0;
  // A filled target makes the entries in between close up: A, B, C moved from 0 to 2 becomes B, C,
  // A. An empty target is a plain move and the slots in between keep their content: A, B, empty
  // becomes empty, B, A.
  if (m_slots[to])
  {
    int const step = to > from ? 1 : -1;
    for (int i = from; i != to; i += step)
    {
      m_slots[i] = m_slots[i + step];
      m_locked[i] = m_locked[i + step];
      if (effects)
      {
        m_savedSoloBypass[i] = m_savedSoloBypass[i + step];
        m_savedSoloMode[i] = m_savedSoloMode[i + step];
      }
    }
  }
  else
  {
    m_slots[from] = nullptr;
    m_locked[from] = false;
    if (effects)
    {
      m_savedSoloBypass[from] = false;
      m_savedSoloMode[from] = 0;
    }
  }
  m_slots[to] = element;
  m_locked[to] = lockedFrom;
  if (effects)
  {
    m_savedSoloBypass[to] = soloBypassFrom;
    m_savedSoloMode[to] = soloModeFrom;
  }
  if (element && reinsert)
  {
    // The element goes back in front of the next filled slot behind its new place, or in front of
    // the fixed elements when there is none.
    TPlugin* position = nullptr;
    for (int i = to + 1; i < kSlotCount && !position; ++i)
      position = m_slots[i];
    if (!position)
      position = m_resampler ? m_resampler : m_queue->FindByLocation(3);
    TPlugin* handle = m_queue->RearrangeQueue(position, TPluginRef(), element, nullptr, 1, 0);
    // Here the marker value 1 means that the element passed in stays valid, so its own pointer is
    // kept.
    m_slots[to] = handle == reinterpret_cast<TPlugin*>(intptr_t(1)) ? element : handle;
  }
  m_soloSlot = soloElement ? SlotOfPlugin(soloElement) : -1;
  m_monitoredSlot = monitored ? SlotOfPlugin(monitored) : -1;
  if (!quiet)
  {
    NotifyDataChange(-1);
    Q_EMIT SignalEndReorderSlots(true, to);
  }
  return true;
}

// Moves plug-ins by at most one slot towards free slots and changes only the slot arrays. Plug-ins
// never pass each other, so the queue keeps its order and needs no change. Down from index 0 with
// four slots, A, empty, B, empty becomes empty, A, empty, B.
bool TMasterSection::ShiftPlugins(slotIndex_t index, bool down)
{
  if (index < 0 || index >= kEffectSlots)
    return false;
  Q_EMIT SignalBeginReorderSlots();
  bool moved = false;
  int const step = down ? -1 : 1;
  int slot = down ? kEffectSlots - 1 : 0;
  // From the far end towards index: an empty slot takes its neighbour's element and the walk goes
  // on from the slot that was emptied.
  while (down ? slot > index : slot < index)
  {
    int const neighbour = slot + step;
    if (!m_slots[slot] && m_slots[neighbour])
    {
      m_slots[slot] = m_slots[neighbour];
      m_locked[slot] = m_locked[neighbour];
      m_slots[neighbour] = nullptr;
      m_locked[neighbour] = false;
      UpdateSlotWindowTitle(slot);
      moved = true;
    }
    slot = neighbour;
  }
  if (!moved)
  {
    Q_EMIT SignalEndReorderSlots(false, index);
    return false;
  }
  NotifyDataChange(-1);
  Q_EMIT SignalEndReorderSlots(true, std::clamp(down ? index + 1 : index - 1, 0, kEffectSlots - 1));
  return true;
}

// True when a plug-in at index or behind it has an empty slot somewhere after it.
bool TMasterSection::CanShiftDown(slotIndex_t index) const
{
  if (index < 0 || index >= kEffectSlots)
    return false;
  for (int i = index; i < kEffectSlots; ++i)
  {
    if (!m_slots[i])
      continue;
    for (int j = i + 1; j < kEffectSlots; ++j)
    {
      if (!m_slots[j])
        return true;
    }
  }
  return false;
}

// Looking at the nearest plug-in at or before index is enough: if all slots before it are filled,
// no earlier plug-in can have a gap in front of it either.
bool TMasterSection::CanShiftUp(slotIndex_t index) const
{
  if (index < 0 || index >= kEffectSlots)
    return false;
  for (int i = index; i >= 0; --i)
  {
    if (!m_slots[i])
      continue;
    for (int j = i - 1; j >= 0; --j)
    {
      if (!m_slots[j])
        return true;
    }
    return false;
  }
  return false;
}

// Returns a count, not an index: one more than the last filled slot, and 0 when all are empty.
int TMasterSection::LastUsedEffectSlot() const
{
  for (int i = kEffectSlots - 1; i >= 0; --i)
  {
    if (m_slots[i])
      return i + 1;
  }
  return 0;
}

// Changes the mode; a call with the current mode returns at once, so a new rate within the same
// mode goes through SetResamplingRate. Following the device is expressed as rate 0.
void TMasterSection::SetResampling(EResampling mode, int rate)
{
  if (mode == m_resampling)
    return;
  int const target = mode == EResamplingDevice ? 0 : rate;
  // Listeners receive -1 for off: switching off with 44100 reports -1, and m_resamplingRate keeps
  // the last rate, which SetSlotActive uses when the resampler is switched on again.
  int const reported = mode == EResamplingOff ? -1 : target;
  if (m_resampler)
  {
    if (mode != EResamplingOff)
    {
      TResamplerOpcodes block;
      block.SetParameter(0, target);
      m_resampler->SetOpcodes(block.GetRef(), 0);
      m_resamplingRate = target;
    }
    bool const isOn = m_resampler->bypass.load() == 0;
    if (isOn != (mode != EResamplingOff))
    {
      // Stored before SetSlotActive, which compares the mode with the resampler's switch and would
      // otherwise call back here.
      m_resampling = mode;
      SetSlotActive(4, mode != EResamplingOff);
    }
  }
  m_resampling = mode;
  if (!ShuttingDown())
  {
    Q_EMIT SignalSampleRateSettingChange(mode, reported);
    NotifyDataChange(-1);
  }
}

void TMasterSection::SetResamplingRate(int rate, bool notify)
{
  if (m_resampler)
  {
    TResamplerOpcodes block;
    block.SetParameter(0, rate);
    m_resampler->SetOpcodes(block.GetRef(), 0);
  }
  m_resamplingRate = rate;
  if (notify)
  {
    Q_EMIT SignalSampleRateSettingChange(m_resampling, rate);
    NotifyDataChange(-1);
  }
}

void TMasterSection::OnAudioConnectionChanged()
{
  if (m_resampling != EResamplingDevice)
    return;
  // Rate 0 again: the resampler re-reads the connection's rate.
  SetResamplingRate(0, false);
  Q_EMIT SignalSampleRateSettingChange(EResamplingDevice, 0);
  NotifyDataChange(-1);
}

// 0 is switched off, 2 switched on but with a ratio of exactly 1, 1 converting to a chosen rate
// and 3 converting to the device's rate.
int TMasterSection::GetResamplerState() const
{
  if (!m_resampler || m_resampler->bypass.load() != 0)
    return 0;
  double ratio = 1.0;
  m_resampler->Dispatch(EOpGetRateRatio, &ratio);
  if (ratio == 1.0)
    return 2;
  return m_resampling == EResamplingChosen ? 1 : 3;
}

// 0 means the master level changes nothing, 1 that it does and 4 that it would but is bypassed. A
// stereo downmix counts as neutral on two channels, the other mixes on one. The gains are compared
// with exactly 1.0, which is why TrimGains snaps to it.
int TMasterSection::LevelState() const
{
  std::lock_guard<std::recursive_mutex> lock(const_cast<TMasterSection*>(this)->GetMutex());
  int const channels = std::clamp(m_channelCount.load(), 0, kMaxChannels);
  bool const mixNeutral = m_mixMode == 0 ||
                          (m_mixMode == TMasterVolumeOpcodes::EMixStereoDownmix && channels == 2) ||
                          (m_mixMode != TMasterVolumeOpcodes::EMixStereoDownmix && channels == 1);
  bool const unity = std::all_of(m_gains, m_gains + channels, [](float g) { return g == 1.0f; });
  if (mixNeutral && unity)
    return 0;
  return ContextWord(m_masterLevel, 0) != 0 ? 4 : 1;
}

void TMasterSection::ApplyMixMode()
{
  if (ShuttingDown())
    return;
  if (m_masterLevel)
  {
    TMasterVolumeOpcodes block;
    // The mode is kept as a whole number and sent as hundredths; GetOpcodes converts it back.
    block.SetParameter(1, m_mixMode / 100.0);
    m_masterLevel->SetOpcodes(block.GetRef(), 1);
  }
  Q_EMIT SignalMixChange();
}

// Runs the work at once on the main thread and posts it from any other. Callers release the mutex
// first, so that directly run work does not emit signals under it.
void TMasterSection::OnMainThread(std::function<void()> work)
{
  if (QThread::currentThread() == thread())
    work();
  else
    QMetaObject::invokeMethod(this, std::move(work), Qt::QueuedConnection);
}

TPlugin* TMasterSection::FixedOfName(QString const& name) const
{
  for (TPlugin* element : {m_masterLevel, m_dither, m_resampler})
  {
    if (element && element->ref.GetName() == name)
      return element;
  }
  return nullptr;
}

// Called as the observer when something asks a fixed element for its parameters. The block's type
// tells which element is meant, the name in the reference being the fallback. The element fills
// the block, and the parameters it concerned are then copied into the fields here.
void TMasterSection::GetOpcodes(TRefOpcodes* r)
{
  TOpcodes* block = r ? r->opcodes : nullptr;
  if (!block)
    return;
  TPlugin* element = nullptr;
  if (dynamic_cast<TMasterVolumeOpcodes*>(block))
    element = m_masterLevel;
  else if (dynamic_cast<DitherOpcodes*>(block))
    element = m_dither;
  else if (dynamic_cast<TResamplerOpcodes*>(block))
    element = m_resampler;
  else
    element = FixedOfName(r->ref.GetName());
  if (!element || !element->element)
    return;
  // Worked out before the block is filled and read, because reading clears the marks that Concerns
  // looks at.
  bool const concerns[4] = {Concerns(block, 0), Concerns(block, 1), Concerns(block, 2), Concerns(block, 3)};
  // Whoever asked the element for its block gets it filled; the Master Section follows what it holds.
  element->element->GetOpcodes(r);
  std::unique_lock<std::recursive_mutex> lock(GetMutex());
  if (element == m_masterLevel)
  {
    int const channels = std::clamp(m_channelCount.load(), 1, kMaxChannels);
    if (concerns[0])
    {
      // Starts as a copy of the current gains, so a channel for which the block delivers nothing
      // keeps its value.
      float gains[kMaxChannels];
      std::copy(std::begin(m_gains), std::end(m_gains), gains);
      block->GetParameterData(0, gains, channels);
      std::copy(gains, gains + channels, m_gains);
      if (channels == 1)
        m_gains[1] = m_gains[0];
    }
    // Rounded, not truncated: 0.29 * 100 is 28.999999999999996 in a double and would otherwise
    // turn into 28.
    if (concerns[1])
      m_mixMode = int(std::lround(block->GetParameter(1) * 100.0));
    return;
  }
  if (element == m_dither)
  {
    if (!concerns[3])
      return;
    bool const on = block->GetParameter(3) != 0.0;
    m_internalDither = on;
    lock.unlock();
    // The dither gets the switch alone from the Master Section's own block: a new block carries the
    // defaults of every other parameter.
    OnMainThread(
        [this, on]
        {
          if (!m_dither)
            return;
          DitherOpcodes own;
          own.SetParameter(3, on ? 1.0 : 0.0);
          m_dither->SetOpcodes(own.GetRef(), 3);
        });
    return;
  }
  EResampling mode = EResamplingOff;
  int rate = -1;
  if (m_resampler->bypass.load() == 0)
  {
    // Rate 0 means the device's rate, any other rate is a chosen one. A switched-off resampler
    // reports off and -1, and the remembered rate stays.
    rate = int(block->GetParameter(0));
    mode = rate != 0 ? EResamplingChosen : EResamplingDevice;
    m_resamplingRate = rate;
  }
  m_resampling = mode;
  lock.unlock();
  OnMainThread([this, mode, rate] { Q_EMIT SignalSampleRateSettingChange(mode, rate); });
}

void TMasterSection::OnStartProcessing()
{
  // The levels belong to the main thread: its meter timer steps and paints them without a lock.
  OnMainThread(
      [this]
      {
        ChannelMetering::ResetLevels(m_metering, kMaxChannels);
        for (auto& channel : m_metering)
          channel.holdTicks = 0;
        Q_EMIT SignalTimerRequest(true);
      });
}

void TMasterSection::OnStopProcessing()
{
  OnMainThread([this] { Q_EMIT SignalTimerRequest(false); });
}

// Takes over the format the master level reports, possibly on a queue thread. Channels that are
// added start with the gain of channel 0: going from 2 to 6, channels 2 to 5 copy it. The base
// class is told the full channel count, while the fields here stop at kMaxChannels.
void TMasterSection::SetFormat(int sampleRate, int channels, int channelLayout)
{
  TPluginUi::SetFormat(sampleRate, channels, channelLayout);
  std::unique_lock<std::recursive_mutex> lock(GetMutex());
  // The gains and the map hold the first eight channels.
  int const count = std::clamp(channels, 0, kMaxChannels);
  int const oldCount = m_channelCount;
  int32_t const oldLayout = m_layout;
  if (count > oldCount)
  {
    for (int c = std::max(oldCount, 0); c < count; ++c)
      m_gains[c] = m_gains[0];
    // The new channels play at the gain they show.
    m_channelCount = count;
    // Needs the new m_channelCount set just before, as ApplyGains sends that many gains.
    ApplyGains();
  }
  m_channelCount = count;
  m_outputRate = sampleRate;
  m_layout = channelLayout;
  UpdateChannelPairs();
  lock.unlock();
  if (count != oldCount || channelLayout != oldLayout)
    OnMainThread([this] { EmitChannelChange(); });
}

void TMasterSection::EmitChannelChange()
{
  Q_EMIT SignalChannelChange(StartupOrRestoringLayout());
}

// Receives the event that OnPlaybackQueueRearranged posts, so the chain is read again on this
// object's thread and not on the one that changed it.
void TMasterSection::customEvent(QEvent* event)
{
  if (event->type() == QEvent::Type(EvRearrangeAudioQueue()))
  {
    event->accept();
    OnQueueRearranged();
    return;
  }
  QObject::customEvent(event);
}

// Reads the channel count and layout from the master level after the chain has changed and passes
// them on to the panel.
void TMasterSection::OnQueueRearranged()
{
  if (!m_masterLevel)
    return;
  int const count = m_masterLevel->Dispatch(EOpGetOutputChannels);
  int32_t const layout = m_masterLevel->Dispatch(EOpGetChannelLayout);
  {
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    // A count of 0 means there is no format yet. An unchanged format ends here too, so repeated
    // rearrangements do not redraw the panel.
    if (count == 0 || (count == m_lastLevelChannels && layout == m_layout))
      return;
    m_lastLevelChannels = count;
    // At least two channels are shown, also for mono, and at most kMaxChannels: 1 gives 2, 6 gives
    // 6, 12 gives 8.
    m_shownChannelCount = std::max(2, std::min(count, int(kMaxChannels)));
    m_layout = layout;
  }
  if (count > 2)
  {
    // The stereo mixes do not apply to more channels.
    m_mixMode = 0;
    if (!ShuttingDown())
    {
      TMasterVolumeOpcodes block;
      block.SetParameter(1, 0.0);
      m_masterLevel->SetOpcodes(block.GetRef(), 1);
      Q_EMIT SignalMixChange();
    }
  }
  {
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    for (int i = 0; i < m_shownChannelCount && i < kMaxChannels; ++i)
      m_metering[i].maximum = 0;
    UpdateChannelPairs();
  }
  EmitChannelChange();
  double ratio = 1.0;
  bool const converting = m_resampler && m_resampler->bypass.load() == 0 &&
                          m_resampler->Dispatch(EOpGetRateRatio, &ratio) && ratio != 1.0;
  Q_EMIT SignalResamplerActive(converting);
}

// Describes the current chain as a list of entries, has the job build a queue from it and starts
// that queue if asked. The playback queue is left alone, since parameters travel as clones.
// Returns the number of elements including extraCount, or -1 on failure: two effects, resampler
// and level with an extraCount of 1 give 5.
int TMasterSection::LaunchRenderQueue(IRenderQueueBuilder& job, int flags, int extraCount,
                                      TThreadUniqueId* queueId, bool start)
{
  if (queueId)
    *queueId = TThreadUniqueId();
  std::vector<TQueueEntry> list;
  std::vector<TRefOpcodes*> clones;
  auto add = [&](TPlugin* element, EPluginLocation location, bool deviceRate)
  {
    TQueueEntry entry(element->ref, location);
    if (element->params && element->params->opcodes)
    {
      TRefOpcodes* clone = element->params->opcodes->Clone();
      // Straight from the element: an observer in between would not fill it.
      element->GetOpcodes(clone, TOpcodes::ETargetValid);
      // Rate 0 is written into the clone only; the playing resampler keeps its setting.
      if (deviceRate)
        clone->opcodes->SetParameter(0, 0.0);
      clones.push_back(clone);
      entry.params = clone;
    }
    entry.channelProcessing = ContextWord(element, 3);
    list.push_back(entry);
  };
  if (!(flags & ERenderNoMasterSection))
  {
    for (int i = 0; i < kEffectSlots; ++i)
    {
      TPlugin* element = m_slots[i];
      if (!element)
      {
        // An empty slot keeps its place in the list as an entry without a plug-in; the count at
        // the end leaves such entries out.
        list.emplace_back(TPluginRef(), 1);
        continue;
      }
      // Plug-ins that are switched off, and those of kind 6, do not take part in a render.
      // Bypassed ones do, unless the caller asks for them to be left out.
      if (element->bypass.load() != 0 || element->ref.GetKind() == 6)
        continue;
      if ((flags & ERenderNoBypassedSlots) && ContextWord(element, 0) != 0)
        continue;
      add(element, 1, false);
    }
    // Rate 0 converts nothing in a background queue.
    if (m_resampler && !(flags & ERenderNoResampler))
      add(m_resampler, 2, m_resampler->bypass.load() != 0 || m_resampling == EResamplingDevice);
    if (!(flags & ERenderNoLevelAndDither))
    {
      if (m_masterLevel)
        add(m_masterLevel, 3, false);
      if (m_internalDither && m_dither && m_dither->bypass.load() == 0)
        add(m_dither, 5, false);
    }
  }
  TThreadUniqueId id = job.BuildRenderQueue(list, extraCount);
  if (int(id) != 0 && g_audioEngine)
  {
    int status = 0;
    TAudioQueue* queue = g_audioEngine->FindQueue(id);
    // A queue that fails here is killed and waited for: its writers close on the queue's thread and
    // read the job's document, which the caller drops as soon as this answers the failure.
    if (!queue || (queue->GetStatus(&status) && status == TAudioQueue::EStatusError))
    {
      g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, false);
      id = TThreadUniqueId();
    }
    else if (start && g_audioEngine->SendQueueCommand(id, 1, job.GetStartContext(), 0, false) !=
                          TAudioQueue::EStatusRunning)
    {
      g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, false);
      id = TThreadUniqueId();
    }
  }
  // Released on success and failure alike, and only after the queue has been built and started
  // from them.
  for (TRefOpcodes* clone : clones)
    clone->opcodes->Release();
  if (queueId)
    *queueId = id;
  int const elements =
      int(std::count_if(list.begin(), list.end(), [](TQueueEntry const& e) { return !e.ref.IsEmpty(); }));
  return int(id) != 0 ? elements + extraCount : -1;
}

// May be called from any thread: postEvent is thread-safe and takes over the event, which
// customEvent handles later.
void TMasterSection::OnPlaybackQueueRearranged()
{
  if (g_masterSection)
    QCoreApplication::postEvent(g_masterSection,
                                new QEvent(static_cast<QEvent::Type>(EvRearrangeAudioQueue())));
}

TMasterSection::~TMasterSection()
{
  TPlaybackEngine::SetQueuePlaybackStarter(nullptr);
  TMasterSection* self = this;
  // Only the section that installed the hooks withdraws them. If another one has become the owner
  // meanwhile, its hooks stay in place.
  if (s_observerOwner.compare_exchange_strong(self, nullptr))
  {
    TPluginUi::SetObserverReattachment(nullptr);
    TPluginUi::SetMasterSectionSlotLookup(nullptr);
  }
  if (g_masterSection == this)
    g_masterSection = nullptr;
}

bool TMasterSection::StartPlaybackQueue(TAudioQueueContext* context)
{
  if (!m_queue)
    return false;
  // True only when the queue is running after the command; any other status counts as not started.
  return m_queue->CommandToAudioQueue(TAudioQueue::ECommandStart, context) == TAudioQueue::EStatusRunning;
}

namespace
{
bool StartQueuePlayback()
{
  return g_masterSection && g_masterSection->StartPlaybackQueue(nullptr);
}
} // namespace

// Returns to an empty chain at unity gain. Locked slots keep their plug-ins, but the gains, the
// mix mode, the monitoring and the solo are reset regardless of locks.
void TMasterSection::Reset()
{
  // Emptying the slots makes the chain report errors nobody needs to hear of.
  TSuppressPluginErrors const quiet;
  HideChainWindow();
  for (int i = 0; i < kEffectSlots; ++i)
  {
    if (!m_locked[i])
      RemoveSlotPlugin(i);
  }
  if (!m_locked[4])
    RemoveSlotPlugin(4);
  {
    std::lock_guard<std::recursive_mutex> lock(GetMutex());
    std::fill(std::begin(m_gains), std::end(m_gains), 1.0f);
    ApplyGains();
    ChannelMetering::ResetPeaks(m_metering, kMaxChannels);
  }
  Q_EMIT SignalLevelChange();
  m_mixMode = 0;
  m_monitoredSlot = -1;
  m_soloSlot = -1;
  if (!ShuttingDown())
  {
    ApplyMixMode();
    NotifyDataChange(-1);
    Q_EMIT SignalLevelChange();
  }
}

// Does nothing when a section already exists. The global is set before the plug-in scan and the
// queue setup, so code that runs during them can already reach the section. Without an audio
// engine the section remains, but without a playback queue.
void CreateMasterSection()
{
  if (g_masterSection)
    return;
  g_masterSection = new TMasterSection();
  InitPlugIns();
  if (!g_audioEngine)
    return;
  std::vector<TQueueEntry> const entries = {{PlaybackInputPluginRef(), 0},
                                            {PostReaderPluginRef(), 0},
                                            {PrePlaybackPluginRef(), 6},
                                            {PlaybackOutputPluginRef(), 6}};
  g_audioEngine->InitMasterSection(nullptr, g_masterSection, entries, TMasterSection::kBlockSize, 0, 0);
  // The starter is installed only when a queue really exists, so the playback engine is not given
  // a starter that could only fail.
  if (g_masterSection->GetPlaybackQueue())
    TPlaybackEngine::SetQueuePlaybackStarter(&StartQueuePlayback);
}

void ReleaseMasterSection()
{
  if (!g_masterSection)
    return;
  TPlaybackEngine::SetQueuePlaybackStarter(nullptr);
  // The hooks of the application are withdrawn before the plug-ins go, so that removing them at
  // quit does not call back into it.
  TMasterSection::SetLayoutRestoreQuery(nullptr);
  TMasterSection::SetPluginHistoryRecorder(nullptr);
  TMasterSection::SetPluginHistoryReader(nullptr);
  ReleasePluginsAtQuit();
  // Without a playback queue the engine never took the section; with one that did not end, both
  // stay alive rather than hang the quit.
  TMasterSection* section = g_masterSection;
  // The global is read only after ReleasePluginsAtQuit, because the section's destructor clears it
  // if the section has gone in the meantime.
  if (section && !section->GetPlaybackQueue())
  {
    g_masterSection = nullptr;
    delete section;
  }
}

namespace
{
std::function<bool()>& BypassQuery()
{
  static std::function<bool()> query;
  return query;
}

std::function<void()>& BypassToggle()
{
  static std::function<void()> toggle;
  return toggle;
}
} // namespace

// Both hooks are replaced together; empty functions withdraw them. IsMasterSectionBypassed then
// answers false and the toggle does nothing.
void SetMasterSectionBypassHooks(std::function<bool()> isBypassed, std::function<void()> toggle)
{
  BypassQuery() = std::move(isBypassed);
  BypassToggle() = std::move(toggle);
}

bool IsMasterSectionBypassed()
{
  return BypassQuery() && BypassQuery()();
}

void ToggleMasterSectionBypass()
{
  // A copy: the toggle may withdraw the hooks.
  std::function<void()> const toggle = BypassToggle();
  if (toggle)
    toggle();
}

// Reads context word 0 directly from the element, so it also works for elements that are in no
// slot. Null counts as not bypassed.
bool IsPluginBypassed(TPlugin* element)
{
  if (!element)
    return false;
  int32_t context[4] = {0, 0, 0, 0};
  element->Dispatch(EOpGetContext, context);
  return context[0] != 0;
}
