// TMasterSection: the one Master Section of the process, the global effect chain that everything
// played passes through: the playback queue with its fixed resampler, master level and dither, four
// effect slots and a fifth position before the resampler, the gains and the channel map. Main thread
// only, except the queue listener, the status sink and the observer operations of the fixed
// elements, which store their news under the editor mutex and emit on the main thread.
#pragma once

#include "core/runtime/TThread.h"
#include "source/AudioEngine/AudioQueueStatus.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TPlaybackQueueOwner.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/meters/ChannelMetering.h"

#include <QObject>

#include <QByteArray>
#include <QList>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

class QPoint;
class QTabBar;
class TPluginChainWindow;
class TPluginUi;
class TPluginUiWindow;

using slotIndex_t = int;

class TMasterSection;
// A plug-in window of the Master Section was shown or hidden: the panel and the windows' bars
// refresh (SignalDataChange with -1). Main thread.
void NotifyMasterSectionDataChange(TMasterSection& masterSection);

// 1 for an effect slot (0-3), 2 for the fifth position (the dither or the resampler), 0 otherwise.
inline int MasterSectionSlotKind(slotIndex_t index)
{
  return index >= 0 && index < 4 ? 1 : (index == 4 ? 2 : 0);
}

// 0 off, 1 the audio device's rate, 2 a chosen rate.
enum EResampling : int
{
  EResamplingOff = 0,
  EResamplingDevice = 1,
  EResamplingChosen = 2
};

// The render job's side of a render through the Master Section: it builds and launches its
// background queue from the chain's element list (adding its own elements) and gives the start
// arguments.
class IRenderQueueBuilder
{
public:
  virtual ~IRenderQueueBuilder() = default;
  // The list's parameter blocks live only during the call. The queue's id, 0 when none was made.
  virtual TThreadUniqueId BuildRenderQueue(std::vector<TQueueEntry> const& chain, int extraCount) = 0;
  virtual TAudioQueueContext* GetStartContext() { return nullptr; }
};

class TMasterSection : public TPluginUi, public TPlaybackQueueOwner
{
  Q_OBJECT

public:
  static constexpr int kSlotCount = 5;
  static constexpr int kEffectSlots = 4;
  static constexpr int kMaxChannels = 8;
  static constexpr int kBlockSize = 2048;
  static_assert(kMaxChannels == ChannelMetering::kMaxChannels, "one meter per channel");

  TMasterSection();
  ~TMasterSection() override;

  // Back to the state after construction.
  void Reset();

  // Creates and launches the "Playback Audio Queue" at priority 5, inserts the dither, the master
  // level and the resampler (switched off) and installs the queue listener; the queue's id, 0 when
  // it could not be built.
  TThreadUniqueId InitAudio(TQueueDescription const& description, int a, int b) override;
  // Command 1 with the start context; true when the queue runs.
  bool StartPlaybackQueue(TAudioQueueContext* context);
  // Command 3 to the playback queue; nothing without one.
  void KillPlaybackQueue() override;
  // After the queue ended (and was deleted by the engine).
  void ForgetPlaybackQueue() override { m_queue = nullptr; }
  // Posts the rearranging event to g_masterSection, if any.
  void OnPlaybackQueueRearranged() override;
  // Valid while the queue is in the engine's map.
  TAudioQueue* GetPlaybackQueue() const { return m_queue; }

  static intptr_t QueueListener(TQueueListener* record, int code, TPlugin* element, int unused, int value,
                                void* ptr);

  // Levels: every change sends the whole gain array to the master level.
  void SetGain(int channel, float gain);
  void SetLinkedGain(int channel, bool linked, float gain);
  void TrimGains(double dB);
  void ResetGains();
  float GetGain(int channel) const
  {
    return channel >= 0 && channel < kMaxChannels ? m_gains[channel] : 0.0f;
  }
  float GetMaxGain() const;
  // Every channel gain of the master level, handed to the element; the data-change signal follows.
  void SetMasterGain(float gain);
  // The highest of the master level's channel gains (linear).
  float GetMaxMasterGain() const { return GetMaxGain(); }

  int GetChannelCount() const { return m_channelCount; }
  uint8_t GetChannelType(int channel) const { return m_channelTypes[channel]; }

  // Slots 0-3 the effects, 4 the resampler; null for an invalid index.
  TPlugin* GetSlotPlugin(slotIndex_t index) const;
  // 0-3 an effect slot, 4 the fifth position, the dither or the resampler, else -1.
  int SlotOfPlugin(TPlugin const* element) const;
  // Of the effect slots' plug-ins: 0 none, 4 every one bypassed, 1 otherwise.
  int GetBypassState() const;
  // An effect slot holds the own de-buzzing plug-in, not bypassed, in its automatic mode (its
  // "Freeze" parameter at most half way).
  bool HasNoiseReductionInAutoMode() const;

  // The registry's entry of the key; null when unknown, refused (2025) or not created.
  TPlugin* InsertPluginByKey(slotIndex_t index, QByteArray const& key);
  // The geometry (may be null) and shaded flag place the editor when it is shown.
  TPlugin* InsertSlotPlugin(slotIndex_t index, TPluginRef const& ref, bool switchedOn, bool bypassed,
                            bool locked, int channelProcessing, QByteArray const* geometry = nullptr,
                            bool showEditor = false, bool shaded = false, bool savePlacement = true);
  // 1 removed, 0 nothing to remove, -1 invalid index. With savePlacement the editor window's
  // placement goes to the placement cache.
  int RemoveSlotPlugin(slotIndex_t index, bool savePlacement = true);
  // True when the element is switched on afterwards.
  bool SetSlotActive(slotIndex_t index, bool on);
  bool IsSlotActive(slotIndex_t index) const;
  // The previous bypass word. A mode other than -1 becomes the mode word; with validateSolo the solo
  // is checked afterwards.
  bool SetSlotBypass(slotIndex_t index, bool bypass, bool validateSolo, int mode);
  // The fourth context word of the element.
  void SetSlotChannelProcessing(slotIndex_t index, int mode);
  // An effect slot holds an element that is not being closed.
  bool HasOpenEffectPlugin() const;
  // The slot menu's "RemovePlugin" (effect slots only); any other command is a plug-in key to insert.
  void RemovePlugin(slotIndex_t index);
  void ExecuteSlotCommand(slotIndex_t index, QByteArray const& command);
  bool IsSlotBypassed(slotIndex_t index) const;
  // Effect slots only: the others are bypassed while a solo runs; their words are restored after.
  void SetSolo(slotIndex_t index, bool on);
  bool IsSoloSlot(slotIndex_t index) const { return index >= 0 && index == m_soloSlot; }
  // A solo ends when its slot is bypassed or more than one effect is not bypassed.
  void ValidateSolo();
  void BypassAllEffects(bool on);
  bool AreAllEffectsBypassed() const;
  // Which element's output taps feed the level meter; the master level when none.
  void SetMonitorSlot(slotIndex_t index, bool on);
  TPlugin* GetMonitoredPlugin();
  // The slot whose element feeds the meter, -1 for the master level.
  int GetMonitoredSlot() const { return m_monitoredSlot; }
  // 0 none active, 4 all active ones bypassed, 1 otherwise.
  int EffectBypassSummary() const;
  void SetSlotLocked(slotIndex_t index, bool locked);
  bool IsSlotLocked(slotIndex_t index) const;
  bool MoveSlot(slotIndex_t from, slotIndex_t to, bool quiet);
  bool ShiftPlugins(slotIndex_t index, bool down);
  bool CanShiftDown(slotIndex_t index) const;
  bool CanShiftUp(slotIndex_t index) const;
  int LastUsedEffectSlot() const;

  // Writes the target rate and switches the resampler between off and on.
  void SetResampling(EResampling mode, int rate);
  EResampling GetResampling() const { return m_resampling; }
  // The resampler's target rate (0 the device's); with notify the panel hears of it.
  void SetResamplingRate(int rate, bool notify);
  int GetResamplingRate() const { return m_resamplingRate; }
  // 0 switched off, 2 input rate equals output rate, else 1 for a chosen rate and 3 for the
  // device's.
  int GetResamplerState() const;
  // 0 the master level changes nothing, else 4 when its bypass word is set and 1 when not.
  int LevelState() const;
  // The mix mode (parameter 1 of the master level times 100); applied by ApplyMixMode.
  void SetMixMode(int mode) { m_mixMode = mode; }
  int GetMixMode() const { return m_mixMode; }
  void ApplyMixMode();
  int GetShownChannelCount() const { return m_shownChannelCount; }
  int GetOutputRate() const { return m_outputRate; }
  int32_t GetChannelLayout() const { return m_layout; }
  // The channel meters' live levels, kMaxChannels of them; moved by the panel's display ticks.
  ChannelMetering::TChannelLevels* GetMetering() { return m_metering; }
  ChannelMetering::TChannelLevels GetChannelLevels(int channel) const
  {
    return channel >= 0 && channel < kMaxChannels ? m_metering[channel] : ChannelMetering::TChannelLevels();
  }

  // Flags of LaunchRenderQueue.
  enum ERenderFlags : int
  {
    ERenderNoLevelAndDither = 1,
    ERenderNoBypassedSlots = 2,
    ERenderNoMasterSection = 4,
    // For a result that replaces a range of its own document, which keeps its rate.
    ERenderNoResampler = 8
  };
  // Hands the chain's element list to the job's queue builder and starts the queue when asked; an
  // empty effect slot is an entry with an empty reference, a free place the builder may fill or drop.
  // The count of the list's elements plus extraCount, or -1 when no queue runs; the id through
  // queueId (0 when none).
  int LaunchRenderQueue(IRenderQueueBuilder& job, int flags, int extraCount, TThreadUniqueId* queueId,
                        bool start);

  // Answers whether the application is starting up or restoring its general window layout (handed
  // with SignalChannelChange); without one the answer is false.
  static void SetLayoutRestoreQuery(std::function<bool()> query);
  // Where a plug-in inserted by key is recorded (key, history context 1); none by default.
  static void SetPluginHistoryRecorder(std::function<void(QByteArray const& key, int context)> recorder);
  // Where the plug-in menus read the recently used keys of a history context (most recent first);
  // none by default, and then there are none.
  static void SetPluginHistoryReader(std::function<QList<QByteArray>(int context)> reader);
  static QList<QByteArray> RecentPlugins(int context);

  // Observer operations of the fixed elements; any thread.
  void GetOpcodes(TRefOpcodes* r) override;
  void OnStartProcessing() override;
  void OnStopProcessing() override;
  void SetFormat(int sampleRate, int channels, int channelLayout) override;
  // The element-status callback of the queue: 1 failed or off, 2 fine.
  int OnElementStatus(int status, TPlugin* element);

public Q_SLOTS:
  // The audio connection changed: with the device rate the resampler takes the new one.
  void OnAudioConnectionChanged();

Q_SIGNALS:
  void SignalDataChange(int iSlot = -1);
  void SignalLevelChange();
  void SignalBeginReorderSlots();
  void SignalEndReorderSlots(bool changed, int iHotSlot);
  void SignalSampleRateSettingChange(EResampling mode, int sampleRate);
  void SignalTimerRequest(bool start);
  void SignalChannelChange(bool contextRestoringGeneralWindowLayout);
  void SignalMixChange();
  void SignalResamplerActive(bool status);

protected:
  void customEvent(QEvent* event) override;

private:
  // The playback queue changed: channel count and layout of the master level.
  void OnQueueRearranged();
  // Runs at once on the object's thread, else posted there (dropped when the object is gone).
  void OnMainThread(std::function<void()> work);
  void EmitChannelChange();
  // The fixed element of the reference's name, or null.
  TPlugin* FixedOfName(QString const& name) const;
  // Emits SignalDataChange on the object's thread; from another thread the request is stored under
  // the mutex and one emission is posted.
  void NotifyDataChange(int slot);
  void ApplyGains();
  void UpdateChannelPairs();
  void ReportError(int code, TPluginRef const& ref);
  TPlugin* InsertFixed(TPlugin* position, TPluginRef const& ref, EPluginLocation location);
  // The steps of InitAudio: the launched playback queue (false when it could not start), then the
  // dither before the output (location 5) and the master level before the dither (location 3).
  bool CreatePlaybackQueue(TQueueDescription const& description);
  void InsertDither();
  void InsertMasterLevel();
  // The element before which a slot element at index goes.
  TPlugin* SlotInsertPosition(slotIndex_t index) const;
  static int32_t ContextWord(TPlugin* element, int word);
  static void SetContextWord(TPlugin* element, int word, int32_t value);

  TAudioQueue* m_queue = nullptr;
  TQueueListener m_listener;
  bool m_dataChangePending = false;
  bool m_launched = false;
  // Written by the queue's format change, read by the main thread's meters and strips.
  std::atomic<int> m_channelCount{2};
  int m_shownChannelCount = 2;
  int m_lastLevelChannels = 2;
  std::atomic<int> m_outputRate{44100};
  // Also written by the observer operations on the elements' threads.
  std::atomic<int> m_mixMode{0};
  std::atomic<bool> m_internalDither{false};
  ChannelMetering::TChannelLevels m_metering[kMaxChannels];
  std::atomic<int32_t> m_layout{16};
  uint8_t m_channelTypes[kMaxChannels];
  uint8_t m_channelPartners[kMaxChannels];
  float m_gains[kMaxChannels];
  TPlugin* m_slots[kSlotCount] = {};
  bool m_locked[kSlotCount] = {};
  TPlugin* m_resampler = nullptr;
  TPlugin* m_dither = nullptr;
  TPlugin* m_masterLevel = nullptr;
  int m_soloSlot = -1;
  bool m_savedSoloBypass[kEffectSlots] = {};
  int32_t m_savedSoloMode[kEffectSlots] = {};
  bool m_monitorRefresh = false;
  int m_monitoredSlot = -1;
  std::atomic<EResampling> m_resampling{EResamplingOff};
  std::atomic<int> m_resamplingRate{44100};

  // --- Slot editors, their windows, placements and the chain window's tabs ---
public:
  // Creates the slot element's editor when the arrangement has one per plug-in or when showing,
  // hides a window that is not to be shown and, without a chain window, restores the placement
  // (geometry null or empty: the placement cache's). The shared chain window, or null.
  TPluginChainWindow* ShowSlotPlugin(slotIndex_t index, bool show, QByteArray const* geometry = nullptr,
                                     bool shaded = false);
  void ShowSlotWindow(slotIndex_t index, bool show);
  // Nothing without a live editor window.
  void RestorePlacement(slotIndex_t index, QByteArray const* geometry, bool shaded);
  // 1 with the window's geometry and shaded flag; 0 for a fixed element or no live editor window;
  // -1 for an invalid index.
  int GetPlacement(slotIndex_t index, QByteArray* geometry, bool* shaded) const;
  // Exactly five tabs, one per slot (defined with the widgets).
  void UpdateTabs(QTabBar* bar) const;
  // The live editor object of the slot element; null when it has none.
  TPluginUi* GetSlotEditor(slotIndex_t index) const;
  // The shared chain window when it exists, else the slot editor's own window, else null.
  TPluginUiWindow* GetSlotWindow(slotIndex_t index) const;
  void ToggleSlotWindowShade(slotIndex_t index);
  bool IsSlotWindowShaded(slotIndex_t index) const;
  // With a chain window: it is visible and shows the slot's tab.
  bool IsSlotWindowVisible(slotIndex_t index) const;
  // The chain window, or else every shown slot editor window.
  void MovePluginWindows(QPoint const& offset);
  // "%1:%2" on the slot's window.
  void UpdateSlotWindowTitle(slotIndex_t index);

  // The editor side of the slot operations. After a slot element was inserted: its editor made or
  // placed, the title set, the window shown when asked.
  void ShowInsertedSlotPlugin(slotIndex_t index, bool show, QByteArray const* geometry, bool shaded);
  // Before a slot element is removed: the placement of its editor window goes to the placement cache.
  void SaveSlotPlacement(slotIndex_t index);
  bool IsSlotShownInChainWindow(slotIndex_t index) const;
  // After the removal: the chain window forgets the editor it showed and refreshes its tabs.
  void OnSlotPluginRemoved(slotIndex_t index, bool wasShownInChainWindow);
  // Before a reset.
  void HideChainWindow();

Q_SIGNALS:
  void SignalNeedSlotVisible(int iSlot);
};

// The element's context bypass word; false for null.
bool IsPluginBypassed(TPlugin* element);

// The one Master Section, or null.
extern TMasterSection* g_masterSection;

// Creates the Master Section when it does not exist (nothing otherwise); creating it runs the plug-in
// scan.
void CreateMasterSection();
// At quit: resets and deletes the Master Section; nothing when it does not exist.
void ReleaseMasterSection();

// The remote bypass is the panel's bypass-all button ("m_ActMsBypassAll": checked, every effect slot
// is bypassed). The window installs what reads and toggles it for its lifetime (empty ones withdraw).
void SetMasterSectionBypassHooks(std::function<bool()> isBypassed, std::function<void()> toggle);
// Whether the panel's bypass-all button is checked; false without panel.
bool IsMasterSectionBypassed();
// With a panel: sets the bypass of all effect slots to the opposite of the panel's bypass-all
// button and sends "MasterSectionBypass" in the context "Global" to the remote devices. Nothing
// without panel.
void ToggleMasterSectionBypass();
