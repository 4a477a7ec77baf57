/*
 * Keeps a device's option switches as bits of one word and reports them as parameter values. A
 * press changes the word first and then sends the whole group, because the manager's feedback
 * needs the new state. Clean-up walks the controls through the virtual iteration methods of the
 * derived device.
 */
#include "source/remote/TAbstractRemoteControlDevice.h"

#include "source/remote/TRemoteControl.h"
#include "source/remote/TRemoteControlManager.h"

void TAbstractRemoteControlDevice::ResetControls()
{
  if (TRemoteControlManager::IsApplicationQuitting())
    return;
  for (TRemoteControl* control = GetFirstUsedControl(); control; control = GetNextUsedControl(control))
    control->SendDefaultValue(true);
}

void TAbstractRemoteControlDevice::RemoveControlsWithoutEvent()
{
  // RemoveControl may take this lock again, as TMidiControlDevice does, so it must allow nesting
  // in one thread.
  auto const lock = g_remoteControlManager.LockDeviceList();
  TRemoteControl* control = GetFirstControl();
  while (control)
  {
    // Fetched first, because RemoveControl deletes the control.
    TRemoteControl* const next = GetNextControl(control);
    if (!control->HasEvent())
    {
      g_remoteControlManager.UnmapControl(control);
      g_remoteControlManager.ClearControlAddresses(control);
      RemoveControl(control);
    }
    control = next;
  }
}

int TAbstractRemoteControlDevice::OptionNumber(TControllableParameter const& parameter)
{
  int const index = parameter.GetIndex();
  if (index < 0 || index > 7)
    return -1;
  QByteArray const name = parameter.GetName();
  if (name == "Option1")
    return index + 10;
  if (name.contains("Option2"))
    return index + 18;
  return -1;
}

void TAbstractRemoteControlDevice::OnParameterStep(TControllableParameter*, int, double) {}

void TAbstractRemoteControlDevice::OnParameterValue(TControllableParameter* parameter, double)
{
  int const number = parameter ? OptionNumber(*parameter) : -1;
  if (number < 0)
    return;
  int const first = number < 18 ? 10 : 18;
  uint32_t const group = uint32_t(0xff) << first;
  uint32_t const bit = uint32_t(1) << number;
  uint32_t const current = m_options.load();
  // Clears the rest of the group, then toggles the pressed bit. With 11 on, pressing 12 leaves
  // only 12; pressing 12 again leaves none. The other group keeps its bits.
  m_options.exchange((current & ~(group & ~bit)) ^ bit);
  SendOptionValues(first == 10 ? 1 : 2);
}

double TAbstractRemoteControlDevice::GetParameterValue(TControllableParameter* parameter)
{
  int const number = parameter ? OptionNumber(*parameter) : -1;
  if (number < 0)
    return -1.0;
  return (m_options.load() & (uint32_t(1) << number)) ? 1.0 : 0.0;
}

void TAbstractRemoteControlDevice::SendOptionValues(int group)
{
  QByteArray const name = group == 1 ? QByteArrayLiteral("Option1") : QByteArrayLiteral("Option2");
  for (int index = 0; index < 8; ++index)
    g_remoteControlManager.SendParameterValue(QByteArrayLiteral("Global"), name, index, this);
}
