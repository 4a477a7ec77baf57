// A remote device for tests: scripted controls that keep what the manager sends them ("value
// Global/LoopPlayback[0]=1", "default Fader all") and post moves as a MIDI input would, also from a
// thread of its own. Device values convert to parameter values as value/100 unless a control is
// given another conversion.
#pragma once

#include "source/remote/TAbstractRemoteControlDevice.h"
#include "source/remote/TRemoteControl.h"
#include "source/remote/TRemoteControlManager.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

class TScriptedRemoteDevice;

class TScriptedControl : public TRemoteControl
{
public:
  explicit TScriptedControl(QStringList* log) : m_log(log) {}

  void SendValue(TControllableParameter* parameter, double value) override
  {
    m_log->append(
        QStringLiteral("value %1/%2[%3]=%4")
            .arg(QString::fromLatin1(parameter->GetContext()), QString::fromLatin1(parameter->GetName()))
            .arg(parameter->GetIndex())
            .arg(value));
  }
  void SendDefaultValue(bool all) override
  {
    m_log->append(QStringLiteral("default %1%2").arg(GetName(), all ? QStringLiteral(" all") : QString()));
  }
  double ToParameterValue(TControllableParameter*, int deviceValue, bool& ok) const override
  {
    ok = true;
    return convert ? convert(deviceValue) : deviceValue / 100.0;
  }

  std::function<double(int)> convert;

private:
  QStringList* m_log;
};

class TScriptedRemoteDevice : public TAbstractRemoteControlDevice
{
public:
  explicit TScriptedRemoteDevice(QByteArray const& key) : TAbstractRemoteControlDevice(key) {}

  // A control with the given flags (receiver and sender by default) and addresses.
  TScriptedControl* AddControl(QString const& name, QList<TParameterAddress> const& addresses,
                               uint32_t flags = TRemoteControl::EFlagSender | TRemoteControl::EFlagReceiver)
  {
    auto control = std::make_unique<TScriptedControl>(&log);
    control->SetDevice(this);
    control->SetName(name);
    control->SetFlags(flags);
    for (TParameterAddress const& address : addresses)
      control->AddAddress(address);
    m_controls.push_back(std::move(control));
    return m_controls.back().get();
  }

  TRemoteControl* GetFirstControl() const override { return At(0); }
  TRemoteControl* GetNextControl(TRemoteControl* control) const override { return At(IndexOf(control) + 1); }
  TRemoteControl* GetFirstUsedControl() const override { return At(0); }
  TRemoteControl* GetNextUsedControl(TRemoteControl* control) const override
  {
    return At(IndexOf(control) + 1);
  }
  void RemoveControl(TRemoteControl* control) override
  {
    int const i = IndexOf(control);
    if (i >= 0)
      m_controls.erase(m_controls.begin() + i);
  }
  bool IsMouseKnobDevice() const override { return mouseKnob; }
  int ControlCount() const { return int(m_controls.size()); }

  // A move as the device's input state posts it.
  static void Post(TRemoteControl const* control, int value, bool relative = false, bool merge = true)
  {
    g_remoteControlManager.PostControlEvent(control->GetId(), 0, relative ? 1 : 0, value, merge, control);
  }
  // Runs the posts on a thread of its own, as the MIDI input would, and waits for it.
  static void PostFromThread(std::function<void()> const& posts)
  {
    std::thread thread(posts);
    thread.join();
  }

  QStringList log;
  bool mouseKnob = false;

private:
  TScriptedControl* At(int i) const
  {
    return i >= 0 && i < int(m_controls.size()) ? m_controls[size_t(i)].get() : nullptr;
  }
  int IndexOf(TRemoteControl* control) const
  {
    for (size_t i = 0; i < m_controls.size(); ++i)
      if (m_controls[i].get() == control)
        return int(i);
    return -1;
  }
  std::vector<std::unique_ptr<TScriptedControl>> m_controls;
};
