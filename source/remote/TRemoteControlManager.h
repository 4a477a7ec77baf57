// TRemoteControlManager: the registry of remotely controllable parameters by context and of the remote
// devices. The parameters of the context "Global" belong to the application object, which answers
// them through its remote-parameter hooks; the document contexts to the active document. The program sets up
// no remote device yet, so no feedback leaves the process. Main thread only, except the modifier words, which
// the MIDI thread reads (atomic).
#pragma once

#include <QByteArray>
#include <QList>
#include <Qt>

class TControllableParameterRegistry;
struct TRemoteParameter;

// A remote device as the manager sees it: it receives feedback values for its controls.
class TAbstractRemoteDevice
{
public:
  virtual ~TAbstractRemoteDevice() = default;
  // The current value of one parameter (never negative).
  virtual void SendValue(QByteArray const& context, QByteArray const& name, int index, double value) = 0;
  // Refresh the controls of the listed parameters of a context (all of the context's when the list is
  // empty), reading their values through GetParameterValue.
  virtual void UpdateContext(QByteArray const& context, QList<QByteArray> const& names) = 0;
};

class TRemoteControlManager
{
public:
  // Devices stay their owner's; a device removes itself before it goes.
  static void AddDevice(TAbstractRemoteDevice* device);
  static void RemoveDevice(TAbstractRemoteDevice* device);

  // The registry of the program's controllable parameters, empty until remote control starts
  // (StartRemoteControl). One per process.
  static TControllableParameterRegistry& GetParameterRegistry();

  // The current value of a parameter; negative when it has none (or no owner). Contexts other than
  // "Global" are answered by the active document when the context names its kind ("Wave",
  // "AudioMontage").
  static double GetParameterValue(QByteArray const& context, QByteArray const& name, int index = 0);
  // The owner of the context "Global" (the application object's remote-parameter hooks), installed by
  // the application layer; without it the context has no owner.
  using TGlobalParameterSource = double (*)(TRemoteParameter const& parameter);
  static void SetGlobalParameterSource(TGlobalParameterSource source);

  // Sends the feedback values of the listed parameters of a context to every remote device.
  static void UpdateDevices(QByteArray const& context, QList<QByteArray> const& names);
  // The same for every parameter of the context "Global".
  static void UpdateGlobalContext();
  // The same for the active document's context: "Wave" while an audio file view is active, else
  // "AudioMontage" while a montage view is active; nothing otherwise.
  static void UpdateActiveDocumentContext();
  // Sends the parameter's current value to the devices, unless it is negative.
  static void SendParameterValue(QByteArray const& context, QByteArray const& name, int index = 0);
  // Sends a value its owner already knows to every remote device, unless it is negative.
  static void SendValue(QByteArray const& context, QByteArray const& name, int index, double value);

  // The simulated-modifier word: bits 0 to 3 are Shift, Alt, Control and Meta held through remote
  // control, bits from 4 the application's "Modifier" buttons. Bits outside 0..31 are ignored.
  static void SetSimulatedModifier(int bit, bool on);
  static bool IsSimulatedModifierSet(int bit);
  // The modifier set with the simulated Shift, Alt, Control and Meta added.
  static Qt::KeyboardModifiers AddSimulatedModifiers(Qt::KeyboardModifiers modifiers);
  // Stores the keyboard modifiers combined with the simulated ones; the MIDI thread reads the result.
  static void UpdateKeyboardModifiers(Qt::KeyboardModifiers modifiers);
  static Qt::KeyboardModifiers GetKeyboardModifiers();

  // Locks the plug-in parameter under the mouse to the controller that moves next. Least form until
  // plug-in editors are shown: it only says that it is not there yet.
  static void LockParameterAtMouse();

  // The periodic remote-control work, run from the application's regular timer. Nothing is pending
  // without devices.
  static void DoPeriodicTasks();
};
