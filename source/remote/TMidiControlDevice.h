// TMidiControlDevice: a MIDI controller as one remote device: its map of TMidiControl (keyed by
// status, channel, address and condition word), the parser that turns incoming message words into
// control events (TMidiInputState), and its two port references. The parser runs on the system's
// MIDI thread under the manager's device-list lock; every map change takes that lock too.
#pragma once

#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TObject.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/TAbstractRemoteControlDevice.h"
#include "source/remote/TRemoteControl.h"

#include "core/files/TFileName.h"

#include <QString>

#include <cstdint>

class TControllableParameter;
class TMidiControlDevice;
class TMidiDeviceMap;
struct TBuiltInMidiControl;

// The MIDI fields of a control, of its germ and of a built-in definition, in their stored order.
struct TMidiFields
{
  int32_t status = 0;
  int32_t valueEncoding = 0;
  int32_t addressEncoding = 0;
  int32_t channel = 0;
  // -1: no MIDI event.
  int32_t addr = -1;
  int32_t minValue = 0;
  int32_t midValue = 0;
  int32_t maxValue = 0;
  int32_t defValue = 0;

  bool operator==(TMidiFields const& other) const;
  bool operator!=(TMidiFields const& other) const { return !(*this == other); }
};

// One control of a MIDI device. Equal controls (status, channel, address and conditions) share a
// key of the device's map; the hash is the CRC-32 of these four 32-bit values.
class TMidiControl : public TRemoteControl, public THashableElement
{
public:
  enum EStatus : int32_t
  {
    EStatusNone = 0,
    EStatusNoteOff = 128,
    EStatusNoteOn = 144,
    EStatusKeyPressure = 160,
    EStatusControlChange = 176,
    EStatusProgramChange = 192,
    EStatusChannelPressure = 208,
    EStatusPitchBend = 224,
  };
  enum EAddressEncoding : int32_t
  {
    EAddressPlain = 0,
    EAddressNrpn = 1,
    EAddressHuiSwitch = 2,
    EAddressJlCooperSwitch = 4,
  };
  enum EValueEncoding : int32_t
  {
    EValueNone = 0,
    EValueLinear = 1,
    EValueHui = 2,
    EValueTwosComplement = 3,
  };
  static constexpr int kMostWords = 6;

  class TGerm;

  explicit TMidiControl(TMidiControlDevice* device = nullptr);
  // A lookup key: no id and no storage, so that the MIDI thread allocates nothing.
  TMidiControl(int32_t status, int32_t channel, int32_t addr, uint32_t conditions);
  ~TMidiControl() override;

  bool IsEqual(TObject const& other, long context) const override;
  uint32_t GetHashedValue() const override;

  void SendValue(TControllableParameter* parameter, double value) override;
  void SendDefaultValue(bool force) override;
  bool HasEvent() const override;
  void ClearEvent() override;
  int ToDeviceValue(double value) const override { return ToDeviceValue(nullptr, value); }
  // Without a parameter the value counts as absolute.
  int ToDeviceValue(TControllableParameter const* parameter, double value) const;
  double ToParameterValue(TControllableParameter* parameter, int value, bool& valid) const override;
  QString GetEventText() const override;
  void CopyFrom(TRemoteControl const& other) override;
  // The base copy, then the MIDI fields; nothing for null.
  void CopyFrom(TMidiControl const* other);

  // The feedback words for a device value (0 to 6); the TMidiMessage form is the output queue's.
  int EncodeWords(uint32_t (&out)[kMostWords], int value) const;
  int EncodeMessages(TMidiMessage (&out)[kMostWords], int value) const;
  // Queues the words on the device's output handler unless they repeat the ones sent last.
  void SendMidiValue(int value);

  TMidiFields& Midi() { return m_midi; }
  TMidiFields const& Midi() const { return m_midi; }
  TMidiControlDevice* GetMidiDevice() const;

private:
  TMidiFields m_midi;
  uint32_t m_sent[kMostWords] = {};
  int32_t m_sentCount = 0;
};

// The parser's memory of one device, per incoming channel. Touched only by the MIDI thread (and by
// the device's owner before it is listed).
class TMidiInputState
{
public:
  explicit TMidiInputState(TMidiControlDevice* device);

  // True when the message was consumed (a control was found, or NRPN selection).
  bool HandleMessage(uint32_t word, uint64_t time);
  void Reset();

  int32_t nrpn[16];
  int32_t nrpnMsb[16];
  int32_t lastLow[16];
  int32_t lastLowValue[16];
  int32_t huiRegion[16];
  bool hasJlCooperSwitches = false;
  bool hasHuiSwitches = false;
  TMidiControlDevice* device;

private:
  void Report(TMidiControl const& control, uint64_t time, int32_t kind, int32_t value, bool merge);
};

class TMidiControlDevice : public TAbstractRemoteControlDevice
{
public:
  // Takes its key from the setting and reads the preset that belongs to it; opens no port.
  explicit TMidiControlDevice(TMidiPortSetting const& setting);
  ~TMidiControlDevice() override;
  TMidiControlDevice(TMidiControlDevice const&) = delete;
  TMidiControlDevice& operator=(TMidiControlDevice const&) = delete;

  // Takes the shared handlers of the setting's ports; true when there is an input handler.
  bool OpenPorts(TMidiPortSetting const& setting, bool showError);
  bool IsEmpty() const;
  // Replaces every control by those of the map.
  void ApplyMap(TMidiDeviceMap const& map);
  TMidiControl* AddLearnedControl(TControllableParameter* parameter, TMidiControl const* model);
  // With the device's and the manager's conditions (falling back to the device's, then to none)
  // unless ignoreModifiers.
  TMidiControl* FindControl(int channel, int status, int address, bool ignoreModifiers) const;
  void UpdateEncodingFlags();
  // After a control's key fields changed.
  void ReHashControl(TMidiControl* control);

  // Presets.
  bool LoadFile(TFileName const& file);
  void LoadBuiltInControls(QString const& name, TBuiltInMidiControl const* definitions);
  void SaveToFile(TFileName const& file) const;
  void SaveUserPreset() const;

  TRemoteControl* GetFirstControl() const override;
  TRemoteControl* GetNextControl(TRemoteControl* control) const override;
  TRemoteControl* GetFirstUsedControl() const override;
  TRemoteControl* GetNextUsedControl(TRemoteControl* control) const override;
  void RemoveControl(TRemoteControl* control) override;
  bool IsMouseKnobDevice() const override;

  TFlexHashMap<TMidiControl> const& GetControlMap() const { return m_controls; }
  TMidiInputState& GetInputState() { return m_input; }
  TMidiInputHandlerRef const& GetInputRef() const { return m_inputRef; }
  TMidiOutputHandlerRef const& GetOutputRef() const { return m_outputRef; }
  TFileName const& GetPresetFile() const { return m_presetFile; }

private:
  void ChoosePreset(TMidiPortSetting const& setting);

  TFlexHashMap<TMidiControl> m_controls;
  TMidiInputState m_input;
  TMidiInputHandlerRef m_inputRef;
  TMidiOutputHandlerRef m_outputRef;
  TFileName m_presetFile;
};

// "Ch 1 Switch 21-6", "Parameter #300 Control Change 6, Ch 1": the event a control listens to.
QString FormatMidiEventText(int status, int addr, int addressEncoding, int channel);
