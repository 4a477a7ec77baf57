// TRemoteControlManager (g_remoteControlManager, one per process): the registry of everything a
// remote device can drive, and of the remote devices with a map from control id to control. Controls
// are bound to the registered parameters by address; their moves are queued from the MIDI thread
// (1000 pooled records, merged while queued) and applied on the main thread every 10 ms in the active
// context through the parameter's handler; parameter changes are sent back to the bound controls.
// Main thread, except PostControlEvent (any thread, event mutex) and whatever holds the device-list
// lock (dispatch on the MIDI thread); the modifier words are atomic.
#pragma once

#include "platform/ambrel/TControllableParameterRegistry.h"
#include "source/remote/TRemoteControl.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <Qt>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TAbstractRemoteControlDevice;
class TControllableParameterProxy;
class TMidiControlDevice;
class TMidiInputHandler;
struct TMidiPortSetting;

// What the events are applied to: the context text and the two proxies of the moment.
struct TRemoteControlContext
{
  QByteArray text;
  TControllableParameterProxy* mainWindow = nullptr;
  TControllableParameterProxy* document = nullptr;
};

class TRemoteControlManager : public TControllableParameterRegistry
{
public:
  static constexpr int kEventRecords = 1000;
  static constexpr int kMergeSearch = 40;

  TRemoteControlManager();
  ~TRemoteControlManager() override;

  // ---- parameters ----
  // The program's own kinds come from the creator that the user-interface layer installs; without
  // one (or when it makes nothing) the framework's own parameter.
  using TParameterCreator =
      std::unique_ptr<TControllableParameter> (*)(TControllableParameter::TSeed const& seed);
  static void SetParameterCreator(TParameterCreator creator);
  std::unique_ptr<TControllableParameter>
  CreateControllableParameter(TControllableParameter::TSeed const& seed) override;
  QString GetContextTitle(QByteArray const& context) const override;
  QIcon GetContextIcon(QByteArray const& context) const override;
  // Registers the five tables of the program in order; once per process.
  void RegisterProgramParameters();

  // ---- item model of the devices dialog: the registry's rows with one device's assignments ----
  // A model reset; null shows none.
  void SetDisplayedDevice(TAbstractRemoteControlDevice* device);
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  QVariant data(QModelIndex const& index, int role = Qt::DisplayRole) const override;
  // While assigned-only is set, only the parameters the displayed device has a control for.
  bool IsParameterListed(TControllableParameter const& parameter) const override;
  void RefreshRow(QModelIndex const& index);

  // ---- devices ----
  // Lists a device (taking it) unless its key is listed already (then none, and the device is
  // deleted): binds and maps its controls, and resets them when asked.
  TAbstractRemoteControlDevice* AddDevice(std::unique_ptr<TAbstractRemoteControlDevice> device, bool reset);
  // The MIDI device of a port setting: none when its key is listed, when it is empty and not
  // accepted so, or when its input port cannot be had.
  TMidiControlDevice* AddDevice(TMidiPortSetting const& setting, bool acceptEmpty, bool reset, bool openFlag);
  // MIDI thread: the first listed device on the handler parses the word; true when it consumed it.
  // False at once while the devices dialog is shown.
  bool DispatchMidiMessage(TMidiInputHandler* handler, uint32_t word, uint64_t time);
  // The first device on the handler with a control for the message, conditions ignored.
  TAbstractRemoteControlDevice* FindDeviceForMessage(TMidiInputHandler* handler, int channel, int status,
                                                     int address) const;
  TAbstractRemoteControlDevice* FindDevice(QByteArray const& key) const;
  void RemoveDevice(TAbstractRemoteControlDevice* device);
  void RemoveDeviceNamed(QByteArray const& key);
  void RemoveAllDevices();
  // Replaces a MIDI device's map by the preset file's (releasing and rebinding its controls); false,
  // with the map kept, when the file does not read.
  bool ReloadDevice(TAbstractRemoteControlDevice* device, QString const& fileName);
  QList<TAbstractRemoteControlDevice*> Devices() const;
  // Held by every change of the device list or of a listed device's controls, and by dispatch on the
  // MIDI thread while it runs. Recursive; never taken while the event mutex is held.
  std::unique_lock<std::recursive_mutex> LockDeviceList() const;

  void MapDeviceControls(TAbstractRemoteControlDevice* device);
  void MapControl(TRemoteControl* control);
  void UnmapControl(TRemoteControl* control);
  TRemoteControl* FindControl(int32_t id) const { return m_controls.value(id, nullptr); }
  void BindDevice(TAbstractRemoteControlDevice* device);
  void BindControl(TRemoteControl* control);
  void ClearControlAddresses(TRemoteControl* control);
  void UnbindAddress(TParameterAddress const& address, int32_t id);
  void UnassignParameter(TControllableParameter* parameter, TRemoteControl* control);
  TRemoteControl* FindDeviceControl(TControllableParameter* parameter,
                                    TAbstractRemoteControlDevice* device) const;

  // ---- modifiers and conditions ----
  // Bits 0-3 simulated Shift, Alt, Control, Meta; 4-9 the universal modifiers 1-6.
  void SetSimulatedModifier(int bit, bool on);
  bool IsSimulatedModifierSet(int bit) const;
  Qt::KeyboardModifiers AddSimulatedModifiers(Qt::KeyboardModifiers modifiers) const;
  // Recomputes the condition word with the physical keys given.
  void UpdateModifierConditions(Qt::KeyboardModifiers modifiers);
  uint32_t GetModifierConditions() const { return m_modifierConditions.load(); }
  // The Shift, Alt, Control and Meta of the condition word.
  Qt::KeyboardModifiers GetKeyboardModifiers() const;
  static QString GetDefaultConditionName(int number, bool longForm);
  QString GetConditionName(TAbstractRemoteControlDevice const* device, int number, bool longForm) const;
  // Under the device-list lock: once it returns, no dispatch runs on the old value.
  void SetDialogShown(bool shown);

  // The settings group "RemoteControlManager", loaded and saved with the global settings.
  struct TSettings
  {
    // Steps of a remote knob across the whole range of a continuous plug-in parameter.
    int stepsPerVstParameterRange = 100;
    // The knob that edits what lies under the mouse turns any widget there by emulated wheel turns.
    bool knobEmulatesMouseWheel = true;
    // ... and first the numeric entry with the keyboard focus.
    bool knobEditsNumericControls = true;
  };
  static TSettings& GetSettings();

  // Locks the first polymorph parameter onto the target under the mouse, or releases its lock.
  void ToggleParameterLock();
  // The polymorph parameters the creator made, in registration order (owned by the registry).
  std::vector<TControllableParameter*> const& PolymorphParameters() const { return m_polymorphParameters; }

  // ---- events ----
  // Any thread; allocates nothing. A full pool drops the event.
  void PostControlEvent(int32_t controlId, uint64_t time, int32_t relative, int32_t value, bool merge,
                        TRemoteControl const* control);
  // Applies the events pending when it starts, oldest first (later ones wait for the next call).
  void ProcessPendingEvents();
  int GetPendingEventCount() const;
  // A copy of the waiting events, oldest first (what a device reported and the merging made of it).
  std::vector<TRemoteControl::TEvent> CopyPendingEvents() const;
  TRemoteControlContext GetRemoteControlContext() const;
  void ApplyEventToAddress(TParameterAddress const& address, TRemoteControl* control,
                           TRemoteControl::TEvent const& event, TControllableParameterProxy* mainWindow,
                           TControllableParameterProxy* document);
  void ApplyEvent(TRemoteControl::TEvent const& event, TRemoteControl* control,
                  TControllableParameter* parameter, TControllableParameterProxy* handler);

  // ---- feedback ----
  // The value from proxy when given, else from the parameter's handler in the current context.
  void SendParameterValue(QByteArray const& context, QByteArray const& name, int index = 0,
                          TControllableParameterProxy* proxy = nullptr);
  void SendExplicitParameterValue(QByteArray const& context, QByteArray const& name, int index, double value);
  // Not echoed to the device whose event is being applied for control kinds 4 and 5.
  void SendValueToControls(TControllableParameter* parameter, double value);
  // An empty name list refreshes every control.
  void UpdateDevices(QByteArray const& context, QList<QByteArray> const& names);
  void UpdateDevice(TAbstractRemoteControlDevice* device, QByteArray const& context,
                    QList<QByteArray> const& names);
  void UpdateDevicesForActiveDocument();
  void UpdateGlobalContext();
  void SendLoopPlaybackValue();
  void SendNudgeTargetValues();
  // The feedback value of a parameter, as SendParameterValue takes it without a proxy; negative for
  // none or an unregistered name.
  double GetParameterValue(QByteArray const& context, QByteArray const& name, int index = 0) const;

  // ---- hooks of the layers above ----
  // The application object's proxy (handler kind 4), installed by the application.
  using TProxyQuery = TControllableParameterProxy* (*)();
  static void SetApplicationProxyQuery(TProxyQuery query);
  // The main workspace's proxy and its context name; null without a main workspace.
  using TMainWindowQuery = TControllableParameterProxy* (*)(QByteArray* contextName);
  static void SetMainWindowQuery(TMainWindowQuery query);
  // Whether the application is quitting (no feedback then).
  using TQuittingQuery = bool (*)();
  static void SetQuittingQuery(TQuittingQuery query);
  // The framework's icons by name ("Varnelo 16"), installed by the user-interface layer.
  using TIconQuery = QIcon (*)(QString const& name);
  static void SetIconQuery(TIconQuery query);
  // The modifier keys physically held (TGuiApplication::TrueKeyboardModifiers), installed by the
  // user-interface layer; without it the keys of the last key event count.
  using TPhysicalKeysQuery = Qt::KeyboardModifiers (*)();
  static void SetPhysicalKeysQuery(TPhysicalKeysQuery query);
  static bool IsApplicationQuitting();

private:
  double ValueOf(TControllableParameter* parameter, TRemoteControlContext const& context,
                 TControllableParameterProxy* deviceProxy) const;
  TControllableParameterProxy* HandlerOf(TControllableParameter* parameter,
                                         TRemoteControlContext const& context,
                                         TAbstractRemoteControlDevice* device) const;
  void RecomputeConditions(Qt::KeyboardModifiers modifiers);

  mutable std::recursive_mutex m_deviceListMutex;
  mutable std::mutex m_eventMutex;
  TAbstractRemoteControlDevice* m_displayedDevice = nullptr;
  std::vector<std::unique_ptr<TAbstractRemoteControlDevice>> m_devices;
  // The records, the free pool (a stack of record numbers) and the pending ring, oldest first.
  std::array<TRemoteControl::TEvent, kEventRecords> m_records;
  std::array<int, kEventRecords> m_free;
  int m_freeCount = 0;
  std::array<int, kEventRecords> m_pending;
  int m_pendingStart = 0;
  int m_pendingCount = 0;
  // A copy of the pending count, written under the event mutex: the main thread's tick reads it
  // without taking the mutex and finds nothing to do on almost every tick.
  std::atomic<int> m_pendingCountCopy{0};
  QHash<int32_t, TRemoteControl*> m_controls;
  std::vector<TControllableParameter*> m_polymorphParameters;
  std::atomic<uint32_t> m_modifierConditions{0};
  std::atomic<uint32_t> m_simulatedModifiers{0};
  // The physical keys of the last key event, for recomputing when a simulated key changes.
  std::atomic<int> m_physicalKeys{0};
  std::atomic<bool> m_dialogShown{false};
  TAbstractRemoteControlDevice* m_inputDevice = nullptr;
  bool m_registered = false;
};

extern TRemoteControlManager g_remoteControlManager;

// The remote mode of the program's own EQ plug-in, and the request to refresh its switch lamps
// (raised by the EQ hooks from any thread, consumed by the application's regular tasks).
extern bool g_corvaneEqMode;
extern std::atomic<bool> g_corvaneEqRefreshPending;

// The name lists of the refreshes: "StartPlayback", "StopPlayback", "LoopPlayback", "RecordButton",
// "LockParamAtMouse"; "EQ1_ON" to "EQ4_ON"; "MonEditFadeIn", "MonEditFadeOut", "MonEditVol",
// "TrackGain".
QList<QByteArray> const& RemoteGlobalNames();
QList<QByteArray> const& CorvaneEqParameterNames();
QList<QByteArray> const& RemoteMontageNames();
