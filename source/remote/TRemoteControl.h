// TRemoteControl: one physical control of a remote device (a fader, a knob, a button) with the
// addresses of the parameters it drives; TRemoteControl::TGerm, its persistent description (tagged
// state); TRemoteControl::TEvent, one queued move of a control. Controls are made and changed on the
// main thread; the id counter is atomic because probe controls take ids on the MIDI thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <cstdint>

class TAbstractRemoteControlDevice;
class TTaggedInputStream;
class TTaggedOutputStream;

// Every new control takes the next id (the first is 1); raised to any larger id met later.
extern std::atomic<int32_t> g_lastRemoteControlId;
// Raises the counter to id when it is smaller.
void RaiseLastRemoteControlId(int32_t id);

class TRemoteControl
{
public:
  enum EFlags : uint32_t
  {
    EFlagSender = 1,
    EFlagReceiver = 2,
    EFlagRelative = 8,
  };
  // A control's condition word uses bits 0 to 25.
  static constexpr int kConditionCount = 26;

  class TGerm;
  struct TEvent;

  explicit TRemoteControl(TAbstractRemoteControlDevice* device = nullptr);
  TRemoteControl(TGerm const& germ, TAbstractRemoteControlDevice* device);
  virtual ~TRemoteControl() = default;

  // Device feedback; the base sends nothing.
  virtual void SendValue(TControllableParameter* parameter, double value);
  virtual void SendDefaultValue(bool all);
  virtual bool HasEvent() const { return !m_name.isEmpty(); }
  virtual void ClearEvent() { m_name.clear(); }
  virtual int ToDeviceValue(double value) const;
  virtual double ToParameterValue(TControllableParameter* parameter, int deviceValue, bool& ok) const;
  virtual QString GetEventText() const { return {}; }
  // Takes the other's name, conditions and flags and adds the addresses it does not hold yet.
  virtual void CopyFrom(TRemoteControl const& other);

  // Removes the first address that designates the parameter.
  void RemoveAddressOf(TControllableParameter const& parameter);
  // 3 (relative values) for a relative control, else the parameter's control kind.
  int GetControlKind(TControllableParameter const& parameter) const;
  // The name of the n-th set condition bit (0 the first) and that bit in number; empty and -1 when
  // there are fewer.
  QString GetConditionText(int n, bool longForm, int& number) const;

  QString const& GetName() const { return m_name; }
  void SetName(QString const& name) { m_name = name; }
  int32_t GetId() const { return m_id; }
  uint32_t GetConditions() const { return m_conditions; }
  void SetConditions(uint32_t conditions) { m_conditions = conditions; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsReceiver() const { return m_flags & EFlagReceiver; }
  bool IsRelative() const { return m_flags & EFlagRelative; }
  QVector<TParameterAddress>& Addresses() { return m_addresses; }
  QVector<TParameterAddress> const& Addresses() const { return m_addresses; }
  void AddAddress(TParameterAddress const& address);
  TAbstractRemoteControlDevice* GetDevice() const { return m_device; }
  void SetDevice(TAbstractRemoteControlDevice* device) { m_device = device; }
  double GetLastValueSent() const { return m_lastValueSent; }
  void SetLastValueSent(double value) { m_lastValueSent = value; }

protected:
  struct TProbe
  {
  };
  // A lookup key of a subclass: id 0 and no address storage, so that building one allocates nothing.
  explicit TRemoteControl(TProbe);

private:
  QString m_name;
  int32_t m_id;
  uint32_t m_conditions = 0;
  uint32_t m_flags = 0;
  QVector<TParameterAddress> m_addresses;
  double m_lastValueSent;
  TAbstractRemoteControlDevice* m_device;
};

class TRemoteControl::TGerm
{
public:
  TGerm() = default;

  // "Parameters" (with "Siz" and one "E" per address), "Name", "Modifiers", "IsSender", "IsReceiver",
  // "SendsRelativeValues", in the current group.
  void WriteState(TTaggedOutputStream& stream) const;
  // Keeps the current value of every absent key; appends the addresses read, stopping at the first
  // entry that cannot be read (whatever "Siz" says).
  bool RestoreState(TTaggedInputStream& stream);

  QString name;
  uint32_t conditions = 0;
  bool sender = false;
  bool receiver = false;
  bool relative = false;
  QVector<TParameterAddress> addresses;
};

struct TRemoteControl::TEvent
{
  static constexpr int kMostValues = 20;

  int32_t controlId = 0;
  // As the device hands it over; not read by the manager.
  uint64_t time = 0;
  int32_t relative = 0;
  int32_t values[kMostValues] = {};
  int32_t count = 0;
};
