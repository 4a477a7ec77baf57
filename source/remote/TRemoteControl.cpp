/*
 * Gives controls their process-wide ids and keeps what the device classes build on: name,
 * condition word, flags and the list of parameter addresses. A live control draws its id from one
 * atomic counter, while a lookup key made through TProbe leaves the counter alone. A germ carries
 * the same description to and from tagged state, and the germ constructor turns it into a live
 * control. The sends and conversions here are neutral defaults that subclasses override.
 */
#include "source/remote/TRemoteControl.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/remote/TRemoteControlManager.h"

#include <limits>

std::atomic<int32_t> g_lastRemoteControlId{0};

void RaiseLastRemoteControlId(int32_t id)
{
  // A failed exchange reloads current, so the loop ends once the counter has reached id, whichever
  // thread raised it. With the counter at 5, id 9 makes the next control 10, and id 3 changes
  // nothing.
  int32_t current = g_lastRemoteControlId.load();
  while (current < id && !g_lastRemoteControlId.compare_exchange_weak(current, id))
  {
  }
}

namespace
{
// Address lists start with room for 20 and grow by 20.
constexpr int kAddressSlots = 20;
} // namespace

// The last value sent starts at the largest double, which no position between 0 and 1 equals.
TRemoteControl::TRemoteControl(TAbstractRemoteControlDevice* device)
    : m_id(++g_lastRemoteControlId), m_lastValueSent(std::numeric_limits<double>::max()), m_device(device)
{
  m_addresses.reserve(kAddressSlots);
}

TRemoteControl::TRemoteControl(TProbe)
    : m_id(0), m_lastValueSent(std::numeric_limits<double>::max()), m_device(nullptr)
{
}

TRemoteControl::TRemoteControl(TGerm const& germ, TAbstractRemoteControlDevice* device)
    : TRemoteControl(device)
{
  m_name = germ.name;
  m_conditions = germ.conditions;
  m_flags = (germ.sender ? EFlagSender : 0u) | (germ.receiver ? EFlagReceiver : 0u) |
            (germ.relative ? EFlagRelative : 0u);
  for (TParameterAddress const& address : germ.addresses)
    AddAddress(address);
}

void TRemoteControl::SendValue(TControllableParameter*, double) {}

void TRemoteControl::SendDefaultValue(bool) {}

int TRemoteControl::ToDeviceValue(double) const
{
  return 0;
}

double TRemoteControl::ToParameterValue(TControllableParameter*, int, bool& ok) const
{
  // ApplyEvent drops an absolute event whose conversion reports false, so a control without its
  // own conversion moves nothing.
  ok = false;
  return 0.0;
}

void TRemoteControl::CopyFrom(TRemoteControl const& other)
{
  m_name = other.m_name;
  m_conditions = other.m_conditions;
  m_flags = other.m_flags;
  // Id and device stay this control's own, so parameters bound by id still reach it. Added
  // addresses are not bound here; TRemoteControlManager::BindControl does that.
  for (TParameterAddress const& address : other.m_addresses)
    if (!m_addresses.contains(address))
      AddAddress(address);
}

void TRemoteControl::AddAddress(TParameterAddress const& address)
{
  // The 21st address asks for room for 40.
  if (m_addresses.size() == m_addresses.capacity())
    m_addresses.reserve(m_addresses.size() + kAddressSlots);
  m_addresses.append(address);
}

void TRemoteControl::RemoveAddressOf(TControllableParameter const& parameter)
{
  for (int i = 0; i < m_addresses.size(); ++i)
    if (parameter.HasAddress(m_addresses[i]))
    {
      m_addresses.remove(i);
      return;
    }
}

int TRemoteControl::GetControlKind(TControllableParameter const& parameter) const
{
  return IsRelative() ? 3 : parameter.GetControlKind();
}

QString TRemoteControl::GetConditionText(int n, bool longForm, int& number) const
{
  int seen = 0;
  for (int bit = 0; bit < kConditionCount; ++bit)
  {
    if (!(m_conditions & (uint32_t(1) << bit)))
      continue;
    // With conditions 0x12 (bits 1 and 4) and n = 1, bit 1 only raises seen to 1, and bit 4 then
    // matches, so number becomes 4.
    if (seen++ == n)
    {
      number = bit;
      return g_remoteControlManager.GetConditionName(m_device, bit, longForm);
    }
  }
  number = -1;
  return {};
}

void TRemoteControl::TGerm::WriteState(TTaggedOutputStream& stream) const
{
  {
    TTaggedOutputStream::TScopedGroup const group(stream, "Parameters");
    stream.SetValue(static_cast<int>(addresses.size()), "Siz");
    for (int i = 0; i < addresses.size(); ++i)
      addresses[i].WriteState(stream, "E", i);
  }
  stream.SetValue(name, "Name");
  stream.SetValue(static_cast<int>(conditions), "Modifiers");
  stream.SetValue(sender, "IsSender");
  stream.SetValue(receiver, "IsReceiver");
  stream.SetValue(relative, "SendsRelativeValues");
}

bool TRemoteControl::TGerm::RestoreState(TTaggedInputStream& stream)
{
  {
    TTaggedInputStream::TScopedGroup const group(stream, "Parameters");
    if (group.Exists())
    {
      int const count = stream.GetValue(0, "Siz");
      // The stored count is not trusted: entries are read until one is missing.
      for (int i = 0; i < count; ++i)
      {
        TParameterAddress address;
        // With "Siz" 3 and entry 1 missing, only entry 0 is kept, even if entry 2 exists.
        if (!address.RestoreState(stream, "E", i))
          break;
        if (addresses.size() == addresses.capacity())
          addresses.reserve(addresses.size() + kAddressSlots);
        addresses.append(address);
      }
    }
  }
  name = stream.GetValue(name, "Name");
  conditions = static_cast<uint32_t>(stream.GetValue(static_cast<int>(conditions), "Modifiers"));
  sender = stream.GetValue(sender, "IsSender");
  receiver = stream.GetValue(receiver, "IsReceiver");
  relative = stream.GetValue(relative, "SendsRelativeValues");
  return true;
}
