/*
 * Connects the controls of remote devices with the program's parameters in both directions.
 * Incoming messages go to the device on their port under the device-list lock, and control events
 * wait in a fixed pool until ProcessPendingEvents finds their control by id and applies them to
 * the addresses that fit the current context. Feedback runs the other way: a value is read from
 * the parameter or its proxy and sent to the receiving controls. Both ways depend on the id map
 * and on the ids bound to parameters, so controls are mapped and bound when a device is added and
 * released before it is deleted.
 */
#include "source/remote/TRemoteControlManager.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/KeyboardState.h"
#include "platform/ambrel/TControllableParameterProxy.h"
#include "platform/ambrel/TDocFactory.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageRemoteParameters.h"
#include "source/montage/TMontage.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TAbstractRemoteControlDevice.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/transport/TransportRemoteParameters.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <cmath>

TRemoteControlManager g_remoteControlManager;
bool g_corvaneEqMode = false;
std::atomic<bool> g_corvaneEqRefreshPending{false};

namespace
{
QByteArray const kGlobal = QByteArrayLiteral("Global");
QByteArray const kEqContext = QByteArrayLiteral("CorvaneEqContext");

// Plain pointers, set before main or by the layers above: constant-initialised.
TRemoteControlManager::TParameterCreator s_creator = nullptr;
// While a hook is unset its users fall back: no proxy, no main window, not quitting, an empty
// icon, and the key state reported last.
TRemoteControlManager::TProxyQuery s_applicationProxy = nullptr;
TRemoteControlManager::TMainWindowQuery s_mainWindow = nullptr;
TRemoteControlManager::TQuittingQuery s_quitting = nullptr;
TRemoteControlManager::TIconQuery s_icon = nullptr;
TRemoteControlManager::TPhysicalKeysQuery s_physicalKeys = nullptr;

// Shifting a 32-bit word by a negative count or by 32 and more is undefined in C++, so callers
// test the bit before they build a mask.
bool IsValidBit(int bit)
{
  return bit >= 0 && bit < 32;
}

TControllableParameterProxy* ApplicationProxy()
{
  return s_applicationProxy ? s_applicationProxy() : nullptr;
}

// Framework parameters of handler kind 1 whose state only the application knows.
bool IsReportedByApplication(TControllableParameter const& parameter)
{
  // Only reading is redirected for these: ValueOf asks the application proxy, while HandlerOf
  // gives kind 1 no handler, so their moves go to the parameter itself.
  static QList<QByteArray> const names{"StartPlayback",         "StopPlayback",
                                       "LoopPlayback",          "RecordButton",
                                       "SwitchToWaveWorkspace", "SwitchToMontageWorkspace",
                                       "SwitchToControlWindow"};
  return parameter.GetContext() == kGlobal && names.contains(parameter.GetName());
}

// The context text of a document: its kind's name.
QByteArray KindName(TAudioObject const* document)
{
  if (!document)
    return {};
  // These texts must equal the ones used in address contexts, because ProcessPendingEvents
  // searches for them there. Other document kinds go by their class name.
  if (qobject_cast<TWave const*>(document))
    return QByteArrayLiteral("Wave");
  if (qobject_cast<TMontage const*>(document))
    return QByteArrayLiteral("AudioMontage");
  return QByteArray(document->metaObject()->className());
}

// 0 fine with Shift alone, 2 coarse with Alt alone, else 1; held or simulated keys alike.
int StepModifier(uint32_t conditions)
{
  // Only the four keyboard bits count: 0x11 (Shift and bit 4) still gives 0, while 0x3 (Shift and
  // Alt) gives 1.
  uint32_t const keys = conditions & 0xf;
  if (keys == 0x1)
    return 0;
  if (keys == 0x2)
    return 2;
  return 1;
}
} // namespace

// UpdateGlobalContext passes this list as its filter, so its feedback goes only to controls whose
// chosen address bears one of these names.
QList<QByteArray> const& RemoteGlobalNames()
{
  static QList<QByteArray> const names{"StartPlayback", "StopPlayback", "LoopPlayback", "RecordButton",
                                       "LockParamAtMouse"};
  return names;
}

QList<QByteArray> const& CorvaneEqParameterNames()
{
  static QList<QByteArray> const names{"EQ1_ON", "EQ2_ON", "EQ3_ON", "EQ4_ON"};
  return names;
}

QList<QByteArray> const& RemoteMontageNames()
{
  static QList<QByteArray> const names{"MonEditFadeIn", "MonEditFadeOut", "MonEditVol", "TrackGain"};
  return names;
}

TRemoteControlManager::TRemoteControlManager()
{
  // m_free is a stack taken from its top; filled backwards, it hands out record 0 first. Outside
  // the event mutex, a record is either on this stack or in the pending ring, never in both.
  for (int i = 0; i < kEventRecords; ++i)
    m_free[i] = kEventRecords - 1 - i;
  m_freeCount = kEventRecords;
  m_polymorphParameters.reserve(20);
}

TRemoteControlManager::~TRemoteControlManager()
{
  // The program's devices are gone by now (EndRemoteControlSupport); these die with the process.
  m_controls.clear();
  // The id map holds plain pointers to the devices' controls, so it was emptied before the devices
  // go.
  m_devices.clear();
}

// ---- parameters ----

void TRemoteControlManager::SetParameterCreator(TParameterCreator creator)
{
  s_creator = creator;
}

std::unique_ptr<TControllableParameter>
TRemoteControlManager::CreateControllableParameter(TControllableParameter::TSeed const& seed)
{
  // A null result from the hook means that it does not make this seed, and the registry then
  // builds the parameter.
  if (s_creator)
    if (std::unique_ptr<TControllableParameter> own = s_creator(seed))
    {
      // The registry keeps every parameter it is given, so the array may point into it.
      if (dynamic_cast<TAbstractPolymorhControllableParameter*>(own.get()))
        m_polymorphParameters.push_back(own.get());
      return own;
    }
  return TControllableParameterRegistry::CreateControllableParameter(seed);
}

QString TRemoteControlManager::GetContextTitle(QByteArray const& context) const
{
  // The comparison is exact, so the combined context needs an entry of its own. An unknown context
  // gives an empty title.
  char const* title = context == "Global"              ? "Global"
                      : context == "AudioMontage"      ? "Audio Montage"
                      : context == "Wave"              ? "Audio File"
                      : context == "Wave|AudioMontage" ? "Audio File and Montage"
                      : context == kEqContext          ? "Corvane EQ"
                                                       : nullptr;
  return title ? QCoreApplication::translate("TRemoteControlManager", title) : QString();
}

QIcon TRemoteControlManager::GetContextIcon(QByteArray const& context) const
{
  // The document contexts show their document kind's icon.
  if (context == "Wave" || context == "AudioMontage")
  {
    for (TDocFactory const* factory : TDocFactory::AllFactories())
      if (factory->GetKindName() == context)
        return factory->GetIcon();
    return {};
  }
  char const* name = context == "Global"              ? "Varnelo 16"
                     : context == "Wave|AudioMontage" ? "wave_montage 16"
                     : context == kEqContext          ? "plugin 16"
                                                      : nullptr;
  return name && s_icon ? s_icon(QString::fromLatin1(name)) : QIcon();
}

void TRemoteControlManager::RegisterProgramParameters()
{
  if (m_registered)
    return;
  // Set before the tables are registered, so that a further call, even one made from within the
  // registration, adds nothing twice.
  m_registered = true;
  auto const& transport = TransportParameterTables();
  RegisterControllableParameters(transport[0]);
  RegisterControllableParameters(transport[1]);
  RegisterControllableParameters(transport[2]);
  RegisterControllableParameters(MontageParameterTable());
  RegisterControllableParameters(transport[3]);
}

// ---- item model ----

void TRemoteControlManager::SetDisplayedDevice(TAbstractRemoteControlDevice* device)
{
  // Column count, cells and enabled rows all depend on the displayed device, so views must drop
  // everything they hold; the pointer changes only between the two reset calls.
  beginResetModel();
  m_displayedDevice = device;
  endResetModel();
}

int TRemoteControlManager::columnCount(QModelIndex const& parent) const
{
  // The six columns match the header texts and the cases of data(). Without a device the
  // registry's own count applies.
  return m_displayedDevice ? 6 : TControllableParameterRegistry::columnCount(parent);
}

QVariant TRemoteControlManager::headerData(int section, Qt::Orientation orientation, int role) const
{
  static char const* const headers[] = {"$APP_NAME$ Action", "Control Name", "I/O",
                                        "Message",           "Cond.1",       "Cond.2"};
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 6)
    return QCoreApplication::translate("TRemoteControlManager", headers[section]);
  return TControllableParameterRegistry::headerData(section, orientation, role);
}

Qt::ItemFlags TRemoteControlManager::flags(QModelIndex const& index) const
{
  Qt::ItemFlags result = TControllableParameterRegistry::flags(index);
  TNode const* const node = GetNode(index);
  if (!node)
    return result;
  // Bit 0x100 limits a parameter to mouse-knob devices: data() blanks its texts and ApplyEvent
  // drops its events for other devices. Rows that are no parameter carry their own mark. With no
  // device displayed, the limited rows are disabled too.
  bool const knobOnly =
      node->kind == TNode::EParameter ? (node->parameter->GetFlags() & 0x100) != 0 : node->mouseKnobOnly;
  if (knobOnly)
    result.setFlag(Qt::ItemIsEnabled, m_displayedDevice && m_displayedDevice->IsMouseKnobDevice());
  return result;
}

QVariant TRemoteControlManager::data(QModelIndex const& index, int role) const
{
  if (!index.isValid())
    return {};
  TNode const* const node = GetNode(index);
  if (!m_displayedDevice || !node || node->kind != TNode::EParameter || index.column() == 0)
    return TControllableParameterRegistry::data(index, role);
  // From here on a cell describes the control of the displayed device that is bound to this
  // parameter. A parameter without such a control gives blank cells in every role.
  TRemoteControl const* const control = FindDeviceControl(node->parameter, m_displayedDevice);
  if (!control)
    return {};
  if (role != Qt::DisplayRole)
    return TControllableParameterRegistry::data(index, role);
  if ((node->parameter->GetFlags() & 0x100) && !m_displayedDevice->IsMouseKnobDevice())
    return {};
  auto const tr = [](char const* text) { return QCoreApplication::translate("TRemoteControlManager", text); };
  int number = -1;
  switch (index.column())
  {
  case 1:
    return control->GetName();
  case 2:
  {
    bool const sender = control->GetFlags() & TRemoteControl::EFlagSender;
    bool const receiver = control->IsReceiver();
    if (control->GetName().isEmpty() || (!sender && !receiver))
      return TControllableParameterRegistry::data(index, role);
    // Directions are seen from the program: a control that sends is an input, one that takes
    // feedback is an output.
    return sender && receiver ? tr("In/Out") : receiver ? tr("Out") : tr("In");
  }
  case 3:
    return control->GetEventText();
  case 4:
    // The two condition columns show the two lowest set bits: with bits 0, 2 and 5 set they name 0
    // and 2. The bit number returned along with the name is not needed here.
    return control->GetConditionText(0, false, number);
  case 5:
    return control->GetConditionText(1, false, number);
  default:
    return TControllableParameterRegistry::data(index, role);
  }
}

bool TRemoteControlManager::IsParameterListed(TControllableParameter const& parameter) const
{
  if (!IsShowingAssignedParametersOnly())
    return true;
  // With the filter on and no device displayed, nothing is listed. The cast only meets the
  // signature of FindDeviceControl, which asks the parameter for its bound ids.
  return m_displayedDevice &&
         FindDeviceControl(const_cast<TControllableParameter*>(&parameter), m_displayedDevice) != nullptr;
}

void TRemoteControlManager::RefreshRow(QModelIndex const& index)
{
  // One signal covers the whole row, columns 0 to 5 while a device is displayed, since one new
  // assignment can change all of its cells.
  if (index.isValid())
    emit dataChanged(index.sibling(index.row(), 0),
                     index.sibling(index.row(), columnCount(index.parent()) - 1));
}

// ---- devices ----

std::unique_lock<std::recursive_mutex> TRemoteControlManager::LockDeviceList() const
{
  // The mutex is recursive because methods that hold it call others that take it again, as
  // RemoveDevice does with UnmapControl. The caller must keep the returned object: the lock ends
  // with it.
  return std::unique_lock<std::recursive_mutex>(m_deviceListMutex);
}

TAbstractRemoteControlDevice*
TRemoteControlManager::AddDevice(std::unique_ptr<TAbstractRemoteControlDevice> device, bool reset)
{
  // Keys are unique in the list. A device whose key is already listed is refused, and it is
  // deleted with its pointer on return.
  if (!device || FindDevice(device->GetKey()))
    return nullptr;
  TAbstractRemoteControlDevice* const added = device.get();
  {
    auto const lock = LockDeviceList();
    // Binding and mapping come before listing, all under one lock, so a dispatch on the MIDI
    // thread finds either no device or a complete one.
    BindDevice(added);
    MapDeviceControls(added);
    m_devices.push_back(std::move(device));
  }
  // Called after this method's lock has ended, so that resetting the controls does not by itself
  // hold up a dispatch.
  if (reset)
    added->ResetControls();
  return added;
}

TMidiControlDevice* TRemoteControlManager::AddDevice(TMidiPortSetting const& setting, bool acceptEmpty,
                                                     bool reset, bool openFlag)
{
  QByteArray const key(setting.key.c_str());
  // The general overload tests the key as well; testing it here first means that a duplicate
  // neither reads a preset nor opens a port.
  if (FindDevice(key))
    return nullptr;
  auto device = std::make_unique<TMidiControlDevice>(setting);
  // Emptiness is known from the preset alone, so an unwanted empty device is given up before it
  // takes any port handler.
  if (!acceptEmpty && device->IsEmpty())
    return nullptr;
  if (!device->OpenPorts(setting, openFlag))
    return nullptr;
  return static_cast<TMidiControlDevice*>(AddDevice(std::move(device), reset));
}

bool TRemoteControlManager::DispatchMidiMessage(TMidiInputHandler* handler, uint32_t word, uint64_t time)
{
  // The lock keeps maps from changing under the parser; the flag is read under it so that the
  // dialog, once its flag is set, edits maps no dispatch is reading.
  auto const lock = LockDeviceList();
  if (m_dialogShown.load() || !handler)
    return false;
  for (auto const& listed : m_devices)
  {
    auto* const device = dynamic_cast<TMidiControlDevice*>(listed.get());
    // Devices on one port share its handler, so comparing pointers identifies the port. The first
    // listed device on it decides: its result is returned, and later devices on the same port are
    // not asked.
    if (device && device->GetInputRef().Get() == handler)
      return device->GetInputState().HandleMessage(word, time);
  }
  return false;
}

TAbstractRemoteControlDevice* TRemoteControlManager::FindDeviceForMessage(TMidiInputHandler* handler,
                                                                          int channel, int status,
                                                                          int address) const
{
  auto const lock = LockDeviceList();
  if (!handler)
    return nullptr;
  for (auto const& listed : m_devices)
  {
    auto* const device = dynamic_cast<TMidiControlDevice*>(listed.get());
    // Unlike a dispatch, this search goes on to the next device on the port until one has the
    // control. Modifiers are ignored, so a control is found whatever keys are held at the moment.
    if (device && device->GetInputRef().Get() == handler &&
        device->FindControl(channel, status, address, true))
      return device;
  }
  return nullptr;
}

void TRemoteControlManager::SetDialogShown(bool shown)
{
  // Taking the lock waits for a dispatch in progress, so once this returns no parser on the MIDI
  // thread still runs on the old flag.
  auto const lock = LockDeviceList();
  m_dialogShown.store(shown);
}

TAbstractRemoteControlDevice* TRemoteControlManager::FindDevice(QByteArray const& key) const
{
  for (auto const& device : m_devices)
    if (device->GetKey() == key)
      return device.get();
  return nullptr;
}

void TRemoteControlManager::RemoveDevice(TAbstractRemoteControlDevice* device)
{
  if (!device)
    return;
  // Deleted after the lock is released: closing its port waits for the MIDI thread, which may be
  // waiting for the lock to dispatch.
  std::unique_ptr<TAbstractRemoteControlDevice> condemned;
  {
    auto const lock = LockDeviceList();
    auto const found = std::find_if(m_devices.begin(), m_devices.end(),
                                    [device](auto const& listed) { return listed.get() == device; });
    // The pointer has only been compared so far; one that is not listed is never dereferenced.
    if (found == m_devices.end())
      return;
    for (TRemoteControl* control = device->GetFirstControl(); control;
         control = device->GetNextControl(control))
    {
      // The id map holds a pointer to the control and the parameters hold its id, and both must go
      // before the control does. Neither call takes the control out of the device's own container,
      // so the walk stays valid.
      UnmapControl(control);
      ClearControlAddresses(control);
    }
    if (m_displayedDevice == device)
      SetDisplayedDevice(nullptr);
    // A handler can remove the very device whose event is being applied. Clearing the pointer
    // keeps SendValueToControls from comparing with a deleted device.
    if (m_inputDevice == device)
      m_inputDevice = nullptr;
    // Ownership moves out first, so the erase destroys only an empty pointer, and the device lives
    // on until condemned goes out of scope.
    condemned = std::move(*found);
    m_devices.erase(found);
  }
}

void TRemoteControlManager::RemoveDeviceNamed(QByteArray const& key)
{
  RemoveDevice(FindDevice(key));
}

void TRemoteControlManager::RemoveAllDevices()
{
  // Each call takes the front device out of the list, so the loop moves on without an index and
  // ends when the list is empty.
  while (!m_devices.empty())
    RemoveDevice(m_devices.front().get());
}

bool TRemoteControlManager::ReloadDevice(TAbstractRemoteControlDevice* device, QString const& fileName)
{
  auto* const midi = dynamic_cast<TMidiControlDevice*>(device);
  if (!midi)
    return false;
  // Read first: a file that does not load leaves the device bound as it was.
  TMidiDeviceMap map;
  if (!map.ReadFile(TFileName(fileName)))
    return false;
  auto const lock = LockDeviceList();
  for (TRemoteControl* control = midi->GetFirstControl(); control; control = midi->GetNextControl(control))
  {
    // ApplyMap replaces the controls, so the old ones must be unmapped and unbound while they
    // still exist and still hold their addresses.
    UnmapControl(control);
    ClearControlAddresses(control);
  }
  midi->ApplyMap(map);
  // The new controls start unbound and unmapped. The lock is still held from before the old ones
  // were released, so no dispatch sees the state in between.
  BindDevice(midi);
  MapDeviceControls(midi);
  return true;
}

QList<TAbstractRemoteControlDevice*> TRemoteControlManager::Devices() const
{
  // The result is a snapshot of plain pointers: it owns nothing, and devices added or removed
  // later do not show in it.
  QList<TAbstractRemoteControlDevice*> devices;
  for (auto const& device : m_devices)
    devices.append(device.get());
  return devices;
}

void TRemoteControlManager::MapDeviceControls(TAbstractRemoteControlDevice* device)
{
  if (!device)
    return;
  auto const lock = LockDeviceList();
  // Every control of the device gets an entry here, whereas BindDevice walks only those the device
  // counts as used.
  for (TRemoteControl* control = device->GetFirstControl(); control;
       control = device->GetNextControl(control))
    MapControl(control);
}

void TRemoteControlManager::MapControl(TRemoteControl* control)
{
  if (!control)
    return;
  auto const lock = LockDeviceList();
  // Inserting again under the same id replaces the entry, so mapping a control twice does no harm.
  m_controls.insert(control->GetId(), control);
}

void TRemoteControlManager::UnmapControl(TRemoteControl* control)
{
  if (!control)
    return;
  auto const lock = LockDeviceList();
  auto const found = m_controls.find(control->GetId());
  // The entry is erased only when it still points to this control; an id that has passed to
  // another control keeps its entry.
  if (found != m_controls.end() && found.value() == control)
    m_controls.erase(found);
}

void TRemoteControlManager::BindDevice(TAbstractRemoteControlDevice* device)
{
  if (!device)
    return;
  for (TRemoteControl* control = device->GetFirstUsedControl(); control;
       control = device->GetNextUsedControl(control))
    BindControl(control);
}

void TRemoteControlManager::BindControl(TRemoteControl* control)
{
  if (!control)
    return;
  auto const lock = LockDeviceList();
  // An address whose parameter is not registered is passed over but stays in the control, so a
  // later BindControl can still connect it.
  for (TParameterAddress const& address : control->Addresses())
    if (TControllableParameter* parameter = FindParameter(address))
      parameter->BindControl(control->GetId());
}

void TRemoteControlManager::ClearControlAddresses(TRemoteControl* control)
{
  if (!control)
    return;
  auto const lock = LockDeviceList();
  // The addresses are the only way from the control to its parameters, so the ids are taken back
  // before the list is cleared.
  for (TParameterAddress const& address : control->Addresses())
    UnbindAddress(address, control->GetId());
  control->Addresses().clear();
}

void TRemoteControlManager::UnbindAddress(TParameterAddress const& address, int32_t id)
{
  if (TControllableParameter* parameter = FindParameter(address))
    parameter->UnbindControl(id);
}

void TRemoteControlManager::UnassignParameter(TControllableParameter* parameter, TRemoteControl* control)
{
  if (!parameter || !control)
    return;
  auto const lock = LockDeviceList();
  parameter->UnbindControl(control->GetId());
  control->RemoveAddressOf(*parameter);
  // With its last address gone the control can drive nothing. Unmapping it makes events still
  // queued for its id find no control, and clearing its event frees the message. The control
  // object itself stays with its device.
  if (control->Addresses().isEmpty())
  {
    UnmapControl(control);
    control->ClearEvent();
  }
}

TRemoteControl* TRemoteControlManager::FindDeviceControl(TControllableParameter* parameter,
                                                         TAbstractRemoteControlDevice* device) const
{
  if (!parameter)
    return nullptr;
  // A parameter can be bound to controls of several devices, so the first one that belongs to this
  // device is returned. Ids without a mapped control are passed over.
  for (int32_t const id : parameter->GetBoundControls())
  {
    // A bound id may be larger than the counter. Raising the counter keeps a new control from
    // being given the same id.
    RaiseLastRemoteControlId(id);
    TRemoteControl* const control = FindControl(id);
    if (control && control->GetDevice() == device)
      return control;
  }
  return nullptr;
}

// ---- modifiers and conditions ----

void TRemoteControlManager::SetSimulatedModifier(int bit, bool on)
{
  if (!IsValidBit(bit))
    return;
  uint32_t const mask = uint32_t(1) << bit;
  uint32_t const word = m_simulatedModifiers.load();
  // With word 0x1, switching bit 2 on gives 0x5, and switching it off again gives 0x1.
  m_simulatedModifiers.exchange(on ? word | mask : word & ~mask);
  // The physical keys are read again rather than derived from the old condition word: when
  // simulated Shift ends while the real key is held, bit 0 must stay set.
  RecomputeConditions(s_physicalKeys ? s_physicalKeys() : Qt::KeyboardModifiers(m_physicalKeys.load()));
}

bool TRemoteControlManager::IsSimulatedModifierSet(int bit) const
{
  return IsValidBit(bit) && (m_simulatedModifiers.load() & (uint32_t(1) << bit)) != 0;
}

Qt::KeyboardModifiers TRemoteControlManager::AddSimulatedModifiers(Qt::KeyboardModifiers modifiers) const
{
  // Modifiers are only added here, never taken away. Simulated bits from 4 up have no keyboard key
  // and are left out.
  uint32_t const simulated = m_simulatedModifiers.load();
  if (simulated & 0x1)
    modifiers |= Qt::ShiftModifier;
  if (simulated & 0x2)
    modifiers |= Qt::AltModifier;
  if (simulated & 0x4)
    modifiers |= Qt::ControlModifier;
  if (simulated & 0x8)
    modifiers |= Qt::MetaModifier;
  return modifiers;
}

void TRemoteControlManager::UpdateModifierConditions(Qt::KeyboardModifiers modifiers)
{
  // Kept apart from the simulated bits, so that SetSimulatedModifier can combine the two anew when
  // no query for the physical keys is set.
  m_physicalKeys.exchange(int(modifiers));
  RecomputeConditions(modifiers);
}

void TRemoteControlManager::RecomputeConditions(Qt::KeyboardModifiers modifiers)
{
  // The word starts with all simulated bits, including those above the four keys: simulated 0x10
  // with Alt held gives 0x12. It is built in a local and published in one exchange, so another
  // thread sees either the old or the new word.
  uint32_t word = m_simulatedModifiers.load();
  if (modifiers & Qt::ShiftModifier)
    word |= 0x1;
  if (modifiers & Qt::AltModifier)
    word |= 0x2;
  if (modifiers & Qt::ControlModifier)
    word |= 0x4;
  if (modifiers & Qt::MetaModifier)
    word |= 0x8;
  m_modifierConditions.exchange(word);
}

Qt::KeyboardModifiers TRemoteControlManager::GetKeyboardModifiers() const
{
  // The reverse of RecomputeConditions for the four key bits, so simulated keys are reported just
  // like held ones.
  uint32_t const word = m_modifierConditions.load();
  Qt::KeyboardModifiers modifiers;
  if (word & 0x1)
    modifiers |= Qt::ShiftModifier;
  if (word & 0x2)
    modifiers |= Qt::AltModifier;
  if (word & 0x4)
    modifiers |= Qt::ControlModifier;
  if (word & 0x8)
    modifiers |= Qt::MetaModifier;
  return modifiers;
}

QString TRemoteControlManager::GetDefaultConditionName(int number, bool longForm)
{
  auto const tr = [](char const* text) { return QCoreApplication::translate("TRemoteControlManager", text); };
  static Qt::KeyboardModifier const keys[] = {Qt::ShiftModifier, Qt::AltModifier, Qt::ControlModifier,
                                              Qt::MetaModifier};
  // Numbers run from 0 to 25, as the condition bits do: four keys, six modifiers (4 is "Modifier
  // #1", 9 is "Modifier #6"), then two groups of eight options. Other numbers give an empty text.
  if (number >= 0 && number <= 3)
    return ModifiersToText(keys[number], true);
  if (number >= 4 && number <= 9)
    return (longForm ? tr("Modifier #%1") : tr("Mod #%1")).arg(number - 3);
  if (number >= 10 && number <= 25)
  {
    int const group = number < 18 ? 1 : 2;
    // Both groups count their options from 1: number 12 is option 3 of group 1, and number 20 is
    // option 3 of group 2.
    int const option = number - (group == 1 ? 9 : 17);
    return (longForm ? tr("Option #%1 (Group #%2)") : tr("Opt #%1 Gr #%2")).arg(option).arg(group);
  }
  return {};
}

QString TRemoteControlManager::GetConditionName(TAbstractRemoteControlDevice const* device, int number,
                                                bool longForm) const
{
  // A condition can be set by a control of the device itself. The name given to that control then
  // stands for the condition in place of the default one.
  if (device)
    for (TRemoteControl* control = device->GetFirstUsedControl(); control;
         control = device->GetNextUsedControl(control))
    {
      // A control that drives several parameters is passed over, as its name need not describe the
      // condition.
      if (control->Addresses().size() != 1)
        continue;
      TControllableParameter const* const parameter = FindParameter(control->Addresses().front());
      if (!parameter)
        continue;
      // The parameter's flags and index give the condition bit it sets: "Modifier" with index 2 is
      // bit 6, index 3 is bit 13 under flag 0x40 and bit 21 under 0x80. These offsets must agree
      // with GetDefaultConditionName. A parameter that sets no condition leaves -1, which matches
      // no bit.
      int own = -1;
      int const flags = parameter->GetFlags();
      QByteArray const name = parameter->GetName();
      if (flags & 0x20)
        own = name == "SimulShift"     ? 0
              : name == "SimulAlt"     ? 1
              : name == "SimulControl" ? 2
              : name == "SimulMeta"    ? 3
              : name == "Modifier"     ? parameter->GetIndex() + 4
                                       : -1;
      else if (flags & 0x40)
        own = parameter->GetIndex() + 10;
      else if (flags & 0x80)
        own = parameter->GetIndex() + 18;
      if (own == number)
        return control->GetName().isEmpty() ? GetDefaultConditionName(number, longForm) : control->GetName();
    }
  return GetDefaultConditionName(number, longForm);
}

TRemoteControlManager::TSettings& TRemoteControlManager::GetSettings()
{
  // Built at the first call, so code that runs during static initialisation can use the settings
  // whatever the order of the source units.
  static TSettings settings;
  return settings;
}

namespace
{
void LoadRemoteControlSettings(TTaggedInputStream& stream)
{
  TRemoteControlManager::TSettings& settings = TRemoteControlManager::GetSettings();
  // Missing keys fall back on fresh defaults, not on the values held now, so the result depends on
  // the stream alone.
  TRemoteControlManager::TSettings const defaults;
  // A stored range below one step would make the knob's steps meaningless.
  int const steps = stream.GetValue(defaults.stepsPerVstParameterRange, "nStepsPerVstParameterRange");
  settings.stepsPerVstParameterRange = steps >= 1 ? steps : defaults.stepsPerVstParameterRange;
  settings.knobEmulatesMouseWheel =
      stream.GetValue(defaults.knobEmulatesMouseWheel, "ornikKnobEmulatesMouseWheel");
  settings.knobEditsNumericControls =
      stream.GetValue(defaults.knobEditsNumericControls, "ornikKnobEditNumControls");
}

void SaveRemoteControlSettings(TTaggedOutputStream& stream)
{
  TRemoteControlManager::TSettings const& settings = TRemoteControlManager::GetSettings();
  // The keys must match those in LoadRemoteControlSettings letter for letter, or a saved value
  // would come back as its default.
  stream.SetValue(settings.stepsPerVstParameterRange, "nStepsPerVstParameterRange");
  stream.SetValue(settings.knobEmulatesMouseWheel, "ornikKnobEmulatesMouseWheel");
  stream.SetValue(settings.knobEditsNumericControls, "ornikKnobEditNumControls");
}

TAutoSetting s_remoteControlSetting("RemoteControlManager", &LoadRemoteControlSettings,
                                    &SaveRemoteControlSettings);
} // namespace

void TRemoteControlManager::ToggleParameterLock()
{
  if (m_polymorphParameters.empty())
    return;
  // The array holds plain parameter pointers, hence the cast back. Only the first one created is
  // toggled.
  if (auto* const polymorph =
          dynamic_cast<TAbstractPolymorhControllableParameter*>(m_polymorphParameters.front()))
    polymorph->ToggleLock();
}

// ---- events ----

void TRemoteControlManager::PostControlEvent(int32_t controlId, uint64_t time, int32_t relative,
                                             int32_t value, bool merge, TRemoteControl const* control)
{
  // Posting allocates nothing: the event goes into one of a fixed number of records, and the mutex
  // is held only for this short work.
  std::lock_guard<std::mutex> const lock(m_eventMutex);
  // A full pool drops the event, also one that could have merged.
  if (m_freeCount == 0)
    return;
  if (merge)
  {
    int const searched = std::min(m_pendingCount, kMergeSearch);
    // The search runs from the newest event back, over at most kMergeSearch entries. With start 0
    // and three pending, back = 1 looks at slot 2. As back never exceeds the pending count, the
    // slot index cannot go negative.
    for (int back = 1; back <= searched; ++back)
    {
      TRemoteControl::TEvent& queued =
          m_records[m_pending[(m_pendingStart + m_pendingCount - back) % kEventRecords]];
      if (queued.controlId != controlId)
        continue;
      // An event of the other kind ends the search: merging into a still older one would change
      // the order of steps and positions.
      if ((queued.relative != 0) != (relative != 0))
        break;
      queued.time = time;
      // Steps add up, so 2 and then 3 become 5. Raw values of a relative control must each be
      // converted on their own, so they are collected until the record's 20 places are full. Of
      // absolute positions only the newest matters: 60 and then 64 leaves 64.
      if (relative)
        queued.values[0] += value;
      else if (control && control->IsRelative())
      {
        if (queued.count < TRemoteControl::TEvent::kMostValues)
          queued.values[queued.count++] = value;
      }
      else
        queued.values[0] = value;
      return;
    }
  }
  int const record = m_free[--m_freeCount];
  TRemoteControl::TEvent& event = m_records[record];
  event.controlId = controlId;
  event.time = time;
  event.relative = relative;
  event.values[0] = value;
  // Only the first value is set. The others may be left over from an earlier use of the record, so
  // readers must go by count.
  event.count = 1;
  // The ring has a place for each record, so having taken a free record guarantees a free place
  // behind the newest event.
  m_pending[(m_pendingStart + m_pendingCount) % kEventRecords] = record;
  ++m_pendingCount;
  // This copy lets ProcessPendingEvents see an empty queue without taking the mutex; the release
  // here pairs with the acquire there.
  m_pendingCountCopy.store(m_pendingCount, std::memory_order_release);
}

int TRemoteControlManager::GetPendingEventCount() const
{
  std::lock_guard<std::mutex> const lock(m_eventMutex);
  return m_pendingCount;
}

std::vector<TRemoteControl::TEvent> TRemoteControlManager::CopyPendingEvents() const
{
  std::lock_guard<std::mutex> const lock(m_eventMutex);
  std::vector<TRemoteControl::TEvent> events;
  events.reserve(m_pendingCount);
  // Oldest first, the order in which ProcessPendingEvents takes them. The queue itself is left as
  // it is.
  for (int i = 0; i < m_pendingCount; ++i)
    events.push_back(m_records[m_pending[(m_pendingStart + i) % kEventRecords]]);
  return events;
}

void TRemoteControlManager::ProcessPendingEvents()
{
  // An event posted while this runs waits for the next tick.
  if (m_pendingCountCopy.load(std::memory_order_acquire) == 0)
    return;
  // Only what was pending at the start: a device that floods its port cannot hold the main thread.
  int budget = GetPendingEventCount();
  while (budget-- > 0)
  {
    TRemoteControl::TEvent event;
    {
      std::lock_guard<std::mutex> const lock(m_eventMutex);
      // The queue can hold less than the budget by now, for instance when a handler has run this
      // method again.
      if (m_pendingCount == 0)
        return;
      int const record = m_pending[m_pendingStart];
      m_pendingStart = (m_pendingStart + 1) % kEventRecords;
      --m_pendingCount;
      m_pendingCountCopy.store(m_pendingCount, std::memory_order_release);
      // The event is copied out and its record freed before anything is applied. The mutex is thus
      // not held while handlers run, and they and the MIDI thread can go on posting.
      event = m_records[record];
      m_free[m_freeCount++] = record;
    }
    // Events carry an id, not a pointer, because the control may have been removed since the event
    // was posted. Such an event is dropped.
    TRemoteControl* const control = FindControl(event.controlId);
    if (!control)
      continue;
    // Taken anew for each event, as the one before may have switched the window or the document.
    TRemoteControlContext const context = GetRemoteControlContext();
    // A copy, since a handler may change the control's addresses while the loop walks them.
    QVector<TParameterAddress> const addresses = control->Addresses();
    if (g_corvaneEqMode)
    {
      auto const eq =
          std::find_if(addresses.begin(), addresses.end(),
                       [](TParameterAddress const& address) { return address.context == kEqContext; });
      // In this mode a control with an EQ address moves that parameter alone, and its other
      // addresses are ignored. Controls without one work as usual.
      if (eq != addresses.end())
      {
        ApplyEventToAddress(*eq, control, event, context.mainWindow, context.document);
        continue;
      }
    }
    for (TParameterAddress const& address : addresses)
    {
      // With a Wave document active, addresses in "Wave" and "Wave|AudioMontage" match and those
      // in "AudioMontage" do not. Global ones always match, so one move can reach several
      // parameters.
      if (address.context.contains(context.text) || address.context == kGlobal)
        ApplyEventToAddress(address, control, event, context.mainWindow, context.document);
      // A handler may have removed the control.
      if (FindControl(event.controlId) != control)
        break;
    }
  }
}

TRemoteControlContext TRemoteControlManager::GetRemoteControlContext() const
{
  TRemoteControlContext context;
  QByteArray name;
  context.mainWindow = s_mainWindow ? s_mainWindow(&name) : nullptr;
  // Without a main window the active document is not looked up either, and text stays empty.
  if (!context.mainWindow)
    return context;
  context.text = name;
  if (TAudioObject* const document = GetActiveAudioObject())
  {
    // The kind of an active document replaces the window's name, so that addresses made for that
    // kind of document match.
    context.text = KindName(document);
    context.document = document;
  }
  return context;
}

TControllableParameterProxy* TRemoteControlManager::HandlerOf(TControllableParameter* parameter,
                                                              TRemoteControlContext const& context,
                                                              TAbstractRemoteControlDevice* device) const
{
  // Null is a valid answer, not an error: ApplyEvent then calls the parameter itself. This happens
  // for kinds without a proxy and while the wanted window or document does not exist.
  switch (parameter->GetHandlerKind())
  {
  case 2:
    return context.mainWindow;
  case 3:
    return context.document;
  case 4:
    return ApplicationProxy();
  case 5:
    return device;
  default:
    return nullptr;
  }
}

void TRemoteControlManager::ApplyEventToAddress(TParameterAddress const& address, TRemoteControl* control,
                                                TRemoteControl::TEvent const& event,
                                                TControllableParameterProxy* mainWindow,
                                                TControllableParameterProxy* document)
{
  TControllableParameter* const parameter = FindParameter(address);
  if (!parameter || !control || !parameter->CanBeChanged() || parameter->IsFrozen())
    return;
  // HandlerOf needs only the two proxies, so the context's text is left empty here.
  TRemoteControlContext context;
  context.mainWindow = mainWindow;
  context.document = document;
  TControllableParameterProxy* const handler = HandlerOf(parameter, context, control->GetDevice());
  // Set only while the event is applied: feedback that a handler sends meanwhile can then leave
  // out the device being moved. It must be reset afterwards, or that device would get no position
  // feedback later on.
  m_inputDevice = control->GetDevice();
  ApplyEvent(event, control, parameter, handler);
  m_inputDevice = nullptr;
}

void TRemoteControlManager::ApplyEvent(TRemoteControl::TEvent const& event, TRemoteControl* control,
                                       TControllableParameter* parameter,
                                       TControllableParameterProxy* handler)
{
  if ((parameter->GetFlags() & 0x100) && !(control->GetDevice() && control->GetDevice()->IsMouseKnobDevice()))
    return;
  int const modifier = StepModifier(m_modifierConditions.load());
  auto const step = [&](double amount)
  {
    if (!std::isfinite(amount))
      return;
    // The two calls take the modifier and the amount in opposite order.
    if (handler)
      handler->OnParameterStep(parameter, modifier, amount);
    else
      parameter->OnStepChange(amount, modifier);
  };
  // A relative event already holds the sum of its merged steps in the first value, so it goes on
  // without ToParameterValue.
  if (event.relative && event.count >= 1)
  {
    step(double(event.values[0]));
    return;
  }
  double sum = 0.0;
  // Keeps the loop within the array whatever count says.
  int const count = std::clamp(event.count, 0, int(TRemoteControl::TEvent::kMostValues));
  for (int i = 0; i < count; ++i)
  {
    bool ok = false;
    double const converted = control->ToParameterValue(parameter, event.values[i], ok);
    // One value that cannot be converted drops the whole event; the part summed so far is not
    // applied.
    if (!ok)
      return;
    sum += converted;
  }
  // A control may convert to anything: what is no number is ignored.
  if (!std::isfinite(sum))
    return;
  if (control->IsRelative())
  {
    // Moves that cancel out, such as +1 and -1, make no step at all.
    if (sum != 0)
      step(sum);
    return;
  }
  // Rounding in a conversion may overshoot, so 1.02 becomes 1.0. The test for finite numbers has
  // to come first, because clamping lets NaN through.
  double const value = std::clamp(sum, 0.0, 1.0);
  if (handler)
    handler->OnParameterValue(parameter, value);
  else
    parameter->OnAbsoluteChange(value);
}

// ---- feedback ----

double TRemoteControlManager::ValueOf(TControllableParameter* parameter, TRemoteControlContext const& context,
                                      TControllableParameterProxy* deviceProxy) const
{
  TControllableParameterProxy* proxy = nullptr;
  // The choice matches HandlerOf, so a value is read where a move would be applied. The default
  // case differs: a few global parameters are asked of the application.
  switch (parameter->GetHandlerKind())
  {
  case 2:
    proxy = context.mainWindow;
    break;
  case 3:
    proxy = context.document;
    break;
  case 4:
    proxy = ApplicationProxy();
    break;
  case 5:
    proxy = deviceProxy;
    break;
  default:
    if (IsReportedByApplication(*parameter))
      proxy = ApplicationProxy();
    break;
  }
  // Without a proxy the parameter's own value counts. The senders take a negative result as "no
  // value" and send nothing.
  return proxy ? proxy->GetParameterValue(parameter) : parameter->GetValue();
}

double TRemoteControlManager::GetParameterValue(QByteArray const& context, QByteArray const& name,
                                                int index) const
{
  // The registry is asked with context and name joined, as in "GlobalLoopPlayback". An unknown
  // parameter gives -1, which the senders would also treat as no value.
  TControllableParameter* const parameter = FindParameter(context + name, index);
  return parameter ? ValueOf(parameter, GetRemoteControlContext(), nullptr) : -1.0;
}

void TRemoteControlManager::SendParameterValue(QByteArray const& context, QByteArray const& name, int index,
                                               TControllableParameterProxy* proxy)
{
  TControllableParameter* const parameter = FindParameter(context + name, index);
  if (!parameter)
    return;
  // A proxy that is passed in is asked directly, whatever the parameter's handler kind.
  double const value =
      proxy ? proxy->GetParameterValue(parameter) : ValueOf(parameter, GetRemoteControlContext(), nullptr);
  if (value >= 0)
    SendValueToControls(parameter, value);
}

void TRemoteControlManager::SendExplicitParameterValue(QByteArray const& context, QByteArray const& name,
                                                       int index, double value)
{
  // Written as a negation so that NaN is turned away along with negative values.
  if (!(value >= 0))
    return;
  if (TControllableParameter* const parameter = FindParameter(context + name, index))
    SendValueToControls(parameter, value);
}

void TRemoteControlManager::SendValueToControls(TControllableParameter* parameter, double value)
{
  if (!parameter || !(value >= 0) || IsApplicationQuitting())
    return;
  // A control's SendValue may change the list.
  QVector<int32_t> const ids = parameter->GetBoundControls();
  // Kinds 4 and 5 are held back from the device whose event is being applied; values of other
  // kinds go back to it as well.
  int const kind = parameter->GetControlKind();
  for (int32_t const id : ids)
  {
    RaiseLastRemoteControlId(id);
    TRemoteControl* const control = FindControl(id);
    // Relative controls send steps and have no position to show, so they get no feedback even when
    // marked as receivers.
    if (!control || !control->IsReceiver() || control->IsRelative())
      continue;
    // Positions are not echoed to the device that is moving them.
    if (control->GetDevice() == m_inputDevice && m_inputDevice && (kind == 4 || kind == 5))
      continue;
    control->SendValue(parameter, value);
  }
}

void TRemoteControlManager::UpdateDevices(QByteArray const& context, QList<QByteArray> const& names)
{
  for (TAbstractRemoteControlDevice* device : Devices())
    if (FindDevice(device->GetKey()) == device)
      UpdateDevice(device, context, names);
}

void TRemoteControlManager::UpdateDevice(TAbstractRemoteControlDevice* device, QByteArray const& context,
                                         QList<QByteArray> const& names)
{
  if (!device || IsApplicationQuitting())
    return;
  // Taken once, so that all controls of this pass show values of the same window and document.
  TRemoteControlContext const current = GetRemoteControlContext();
  for (TRemoteControl* control = device->GetFirstUsedControl(); control;
       control = device->GetNextUsedControl(control))
  {
    if (!control->IsReceiver() || control->IsRelative())
      continue;
    QVector<TParameterAddress> const& addresses = control->Addresses();
    TParameterAddress const* chosen = nullptr;
    // With names given, the last address that fits the context is chosen, unless the EQ mode finds
    // an EQ address and stops there. A control whose chosen address is not among the names is left
    // as it is and gets no default value.
    if (!names.isEmpty())
    {
      for (TParameterAddress const& address : addresses)
      {
        if (g_corvaneEqMode && address.context == kEqContext)
        {
          chosen = &address;
          break;
        }
        if (address.context.contains(context))
          chosen = &address;
      }
      if (!chosen || !names.contains(chosen->name))
        continue;
    }
    else
    {
      for (TParameterAddress const& address : addresses)
        if (g_corvaneEqMode && address.context == kEqContext)
          chosen = &address;
      if (!chosen)
      {
        TParameterAddress const* inContext = nullptr;
        TParameterAddress const* global = nullptr;
        for (TParameterAddress const& address : addresses)
        {
          if (address.context.contains(context))
            inContext = &address;
          if (address.context == kGlobal)
            global = &address;
        }
        // Without names, an EQ address comes first in EQ mode, then a global one, then one of the
        // context. A control with both "Global" and "Wave" addresses therefore shows the global
        // value.
        chosen = global ? global : inContext;
      }
      if (!chosen)
      {
        // Without this the control would go on showing a value from an earlier context.
        control->SendDefaultValue(false);
        continue;
      }
    }
    TControllableParameter* const parameter = FindParameter(*chosen);
    if (!parameter)
      continue;
    // The device itself serves as the proxy for parameters of handler kind 5.
    double const value = ValueOf(parameter, current, device);
    if (value >= 0)
      control->SendValue(parameter, value);
  }
}

void TRemoteControlManager::UpdateDevicesForActiveDocument()
{
  QByteArray const kind = KindName(GetActiveAudioObject());
  // The empty list asks for the whole context, so controls without a fitting address get their
  // default value. With another kind of document, or none, nothing is sent.
  if (kind == "Wave" || kind == "AudioMontage")
    UpdateDevices(kind, {});
}

void TRemoteControlManager::UpdateGlobalContext()
{
  // Because names are given, controls that drive other parameters keep what they show.
  UpdateDevices(kGlobal, RemoteGlobalNames());
}

void TRemoteControlManager::SendLoopPlaybackValue()
{
  SendParameterValue(kGlobal, QByteArrayLiteral("LoopPlayback"), 0);
}

void TRemoteControlManager::SendNudgeTargetValues()
{
  // Each value is sent by itself, so one that is unregistered or negative does not hold back the
  // others.
  for (char const* name : {"MonEditFadeIn", "MonEditFadeOut", "MonEditVol"})
    SendParameterValue(QByteArrayLiteral("AudioMontage"), QByteArray(name), 0);
}

// ---- hooks ----

void TRemoteControlManager::SetApplicationProxyQuery(TProxyQuery query)
{
  // Passing null is allowed and brings back the fallback of having no application proxy.
  s_applicationProxy = query;
}

void TRemoteControlManager::SetMainWindowQuery(TMainWindowQuery query)
{
  s_mainWindow = query;
}

void TRemoteControlManager::SetQuittingQuery(TQuittingQuery query)
{
  s_quitting = query;
}

void TRemoteControlManager::SetIconQuery(TIconQuery query)
{
  s_icon = query;
}

void TRemoteControlManager::SetPhysicalKeysQuery(TPhysicalKeysQuery query)
{
  // Once this is set, a change of a simulated modifier reads the keys afresh instead of using the
  // state reported last.
  s_physicalKeys = query;
}

bool TRemoteControlManager::IsApplicationQuitting()
{
  // Until the query is set the program counts as running. SendValueToControls and UpdateDevice ask
  // this first, so they send no feedback during shutdown.
  return s_quitting && s_quitting();
}
