#include "source/remote/TRemoteControlManager.h"

#include "platform/ambrel/TControllableParameterRegistry.h"
#include "platform/ambrel/TRemoteParameter.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"

#include <QDebug>

#include <atomic>
#include <cstdint>

namespace
{
QList<TAbstractRemoteDevice*> s_devices;
std::atomic<uint32_t> s_simulatedModifiers{0};
std::atomic<int> s_keyboardModifiers{0};
TRemoteControlManager::TGlobalParameterSource s_globalSource = nullptr;

bool IsValidBit(int bit)
{
  return bit >= 0 && bit < 32;
}

// A device may remove itself while it is told.
template<typename TCall> void ForEachDevice(TCall call)
{
  QList<TAbstractRemoteDevice*> const devices = s_devices;
  for (TAbstractRemoteDevice* device : devices)
    if (s_devices.contains(device))
      call(device);
}
} // namespace

void TRemoteControlManager::AddDevice(TAbstractRemoteDevice* device)
{
  if (device && !s_devices.contains(device))
    s_devices.append(device);
}

void TRemoteControlManager::RemoveDevice(TAbstractRemoteDevice* device)
{
  s_devices.removeAll(device);
}

TControllableParameterRegistry& TRemoteControlManager::GetParameterRegistry()
{
  static TControllableParameterRegistry registry;
  return registry;
}

double TRemoteControlManager::GetParameterValue(QByteArray const& context, QByteArray const& name, int index)
{
  if (context == "Global")
    return s_globalSource ? s_globalSource(TRemoteParameter{name, index}) : -1.0;
  // The other contexts are the active document's, each named by its kind ("Wave|AudioMontage" both).
  TAudioObject const* const document = GetActiveAudioObject();
  QByteArray const kind = qobject_cast<TWave const*>(document)      ? QByteArrayLiteral("Wave")
                          : qobject_cast<TMontage const*>(document) ? QByteArrayLiteral("AudioMontage")
                                                                    : QByteArray();
  if (kind.isEmpty() || !context.split('|').contains(kind))
    return -1.0;
  return document->GetRemoteValue(name, index);
}

void TRemoteControlManager::SetGlobalParameterSource(TGlobalParameterSource source)
{
  s_globalSource = source;
}

void TRemoteControlManager::UpdateDevices(QByteArray const& context, QList<QByteArray> const& names)
{
  ForEachDevice([&](TAbstractRemoteDevice* device) { device->UpdateContext(context, names); });
}

void TRemoteControlManager::UpdateGlobalContext()
{
  UpdateDevices(QByteArrayLiteral("Global"), {});
}

void TRemoteControlManager::UpdateActiveDocumentContext()
{
  TAudioObject* document = GetActiveAudioObject();
  if (qobject_cast<TWave*>(document))
    UpdateDevices(QByteArrayLiteral("Wave"), {});
  else if (qobject_cast<TMontage*>(document))
    UpdateDevices(QByteArrayLiteral("AudioMontage"), {});
}

void TRemoteControlManager::SendParameterValue(QByteArray const& context, QByteArray const& name, int index)
{
  double const value = GetParameterValue(context, name, index);
  if (value < 0)
    return;
  ForEachDevice([&](TAbstractRemoteDevice* device) { device->SendValue(context, name, index, value); });
}

void TRemoteControlManager::SendValue(QByteArray const& context, QByteArray const& name, int index,
                                      double value)
{
  if (!(value >= 0))
    return;
  ForEachDevice([&](TAbstractRemoteDevice* device) { device->SendValue(context, name, index, value); });
}

void TRemoteControlManager::SetSimulatedModifier(int bit, bool on)
{
  if (!IsValidBit(bit))
    return;
  uint32_t const mask = uint32_t(1) << bit;
  if (on)
    s_simulatedModifiers.fetch_or(mask);
  else
    s_simulatedModifiers.fetch_and(~mask);
}

bool TRemoteControlManager::IsSimulatedModifierSet(int bit)
{
  return IsValidBit(bit) && (s_simulatedModifiers.load() & (uint32_t(1) << bit)) != 0;
}

Qt::KeyboardModifiers TRemoteControlManager::AddSimulatedModifiers(Qt::KeyboardModifiers modifiers)
{
  uint32_t const simulated = s_simulatedModifiers.load();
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

void TRemoteControlManager::UpdateKeyboardModifiers(Qt::KeyboardModifiers modifiers)
{
  s_keyboardModifiers.exchange(int(AddSimulatedModifiers(modifiers)));
}

Qt::KeyboardModifiers TRemoteControlManager::GetKeyboardModifiers()
{
  return Qt::KeyboardModifiers(s_keyboardModifiers.load());
}

void TRemoteControlManager::DoPeriodicTasks()
{
  // Remote devices queue no control events yet.
}

void TRemoteControlManager::LockParameterAtMouse()
{
  qInfo().noquote() << "Locking a plug-in parameter is not available yet";
}
