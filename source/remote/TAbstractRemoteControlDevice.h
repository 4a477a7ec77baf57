// TAbstractRemoteControlDevice: the base of every remote device (a MIDI control surface): its key,
// names, its two option groups (an atomic word the MIDI thread reads while it matches controls) and
// the controls it owns. It is the proxy of the option parameters ("Option1", "Option2"). Main thread,
// but for the option word.
#pragma once

#include "platform/ambrel/TControllableParameterProxy.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>

class TRemoteControl;

class TAbstractRemoteControlDevice : public TControllableParameterProxy
{
public:
  explicit TAbstractRemoteControlDevice(QByteArray const& key = {}) : m_key(key) {}
  ~TAbstractRemoteControlDevice() override = default;

  // Every control, for release and clean-up.
  virtual TRemoteControl* GetFirstControl() const = 0;
  virtual TRemoteControl* GetNextControl(TRemoteControl* control) const = 0;
  // The controls in use, for binding, condition names and feedback.
  virtual TRemoteControl* GetFirstUsedControl() const = 0;
  virtual TRemoteControl* GetNextUsedControl(TRemoteControl* control) const = 0;
  // Every used control gets its default value; nothing while the application quits.
  virtual void ResetControls();
  // Deletes the controls without an event, after they left the manager's map and their parameters.
  virtual void RemoveControlsWithoutEvent();
  // Removes and deletes one control.
  virtual void RemoveControl(TRemoteControl* control) = 0;
  virtual bool IsMouseKnobDevice() const = 0;

  // The option parameters: a change selects its option and clears the others of its group (a second
  // press clears it too) and sends the group's values; the value is 1 or 0.
  void OnParameterStep(TControllableParameter* parameter, int modifier, double step) override;
  void OnParameterValue(TControllableParameter* parameter, double value) override;
  double GetParameterValue(TControllableParameter* parameter) override;
  // SendParameterValue of the eight options of group 1 or 2 with this device's values.
  void SendOptionValues(int group);

  QByteArray const& GetKey() const { return m_key; }
  QString const& GetMapName() const { return m_mapName; }
  void SetMapName(QString const& name) { m_mapName = name; }
  QByteArray const& GetPresetKey() const { return m_presetKey; }
  void SetPresetKey(QByteArray const& key) { m_presetKey = key; }
  void SetIconName(QByteArray const& name) { m_iconName = name; }
  uint32_t GetOptionWord() const { return m_options.load(); }
  bool IsModified() const { return m_modified; }
  void SetModified(bool modified) { m_modified = modified; }

  // The condition number of an option parameter (10-17 group 1, 18-25 group 2), else -1.
  static int OptionNumber(TControllableParameter const& parameter);

private:
  QByteArray m_key;
  QString m_mapName;
  QByteArray m_presetKey;
  QByteArray m_iconName;
  std::atomic<uint32_t> m_options{0};
  bool m_modified = false;
};
