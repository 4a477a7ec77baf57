#include "platform/kestro/TKestroPort.h"

namespace kestro
{
TKestroPort::TKestroPort(std::u16string name)
    : m_name(std::move(name)), m_buffer(new float[Tolvarine::Kestro::kMaxBlockFrames]())
{
}

Tolvarine::tresult TKestroPort::queryInterface(Tolvarine::TUID const iid, void** object)
{
  if (Tolvarine::FUnknown::iid.Equals(iid) || Tolvarine::Kestro::IPort::iid.Equals(iid))
  {
    *object = static_cast<Tolvarine::Kestro::IPort*>(this);
    return Tolvarine::kResultOk;
  }
  *object = nullptr;
  return Tolvarine::kNoInterface;
}

Tolvarine::tresult TKestroPort::setActive(bool state)
{
  m_active.store(state, std::memory_order_release);
  return Tolvarine::kResultOk;
}
} // namespace kestro
