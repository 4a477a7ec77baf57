// One port of a device: its name, its active state and its block of float samples, allocated once for
// the largest block so that its address never changes. Owned by its device; not reference counted.
#pragma once

#include "platform/kestro/KestroInterfaces.h"

#include <atomic>
#include <memory>
#include <string>

namespace kestro
{
class TKestroPort final : public Tolvarine::Kestro::IPort
{
public:
  explicit TKestroPort(std::u16string name);

  Tolvarine::tresult queryInterface(Tolvarine::TUID const iid, void** object) override;
  Tolvarine::uint32 addRef() override { return 1; }
  Tolvarine::uint32 release() override { return 1; }
  bool isActive() override { return m_active.load(std::memory_order_acquire); }
  Tolvarine::tresult setActive(bool state) override;
  float* getBuffer() override { return m_buffer.get(); }
  char16_t const* getName() override { return m_name.c_str(); }

  float* Buffer() const { return m_buffer.get(); }

private:
  std::u16string const m_name;
  std::atomic<bool> m_active{false};
  std::unique_ptr<float[]> const m_buffer;
};
} // namespace kestro
