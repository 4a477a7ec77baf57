/*
 * Gives the devices their reference count, their port lists and the thread that carries a stream.
 * A derived class adds its ports when it opens and passes its loop to StartStreamThread; the loop
 * has to watch m_stopAsked, because JoinStreamThread sets that flag and then waits for the thread
 * to return.
 */
#include "platform/kestro/TDevice.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace kestro
{
namespace
{
// The device threads run at this SCHED_FIFO priority where permitted.
constexpr int kRealtimePriority = 70;
// Shared by all devices, so the missing priority is reported once per process and not at each
// start.
std::once_flag s_priorityWarning;
} // namespace

// Widens the text character by character, which is right for ASCII prefixes only.
std::u16string NumberedName(char const* prefix, int number)
{
  std::string const text = std::string(prefix) + " " + std::to_string(number);
  return std::u16string(text.begin(), text.end());
}

TDevice::TDevice(TKestroDeviceManager& manager, std::string id, std::u16string name)
    : m_manager(manager), m_id(std::move(id)), m_name(std::move(name))
{
}

TDevice::~TDevice()
{
  JoinStreamThread();
}

Tolvarine::tresult TDevice::queryInterface(Tolvarine::TUID const iid, void** object)
{
  if (Tolvarine::FUnknown::iid.Equals(iid) || Tolvarine::Kestro::IDevice::iid.Equals(iid))
  {
    // The caller receives a counted reference and has to give it back with release.
    addRef();
    *object = static_cast<Tolvarine::Kestro::IDevice*>(this);
    return Tolvarine::kResultOk;
  }
  *object = nullptr;
  return Tolvarine::kNoInterface;
}

Tolvarine::uint32 TDevice::addRef()
{
  return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

// The count starts at 1 for the creator. The release that brings it to 0 deletes the device, so
// the result must come from the local copy and no member may be touched afterwards.
Tolvarine::uint32 TDevice::release()
{
  Tolvarine::uint32 const left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (left == 0)
    delete this;
  return left;
}

// An unknown direction counts as having no ports, which also keeps getPort from indexing m_ports
// out of bounds.
Tolvarine::int32 TDevice::countPorts(Tolvarine::int32 direction)
{
  if (direction != Tolvarine::Kestro::kInput && direction != Tolvarine::Kestro::kOutput)
    return 0;
  return static_cast<Tolvarine::int32>(m_ports[direction].size());
}

// The port still belongs to the device; the pointer is good only as long as the device lives.
Tolvarine::Kestro::IPort* TDevice::getPort(Tolvarine::int32 direction, Tolvarine::int32 index)
{
  if (index < 0 || index >= countPorts(direction))
    return nullptr;
  return m_ports[direction][static_cast<size_t>(index)].get();
}

// The frame count must not exceed the size of the port buffers, as it is not checked here.
void TDevice::ClearOutputs(int frames)
{
  for (std::unique_ptr<TKestroPort> const& port : m_ports[Tolvarine::Kestro::kOutput])
    std::memset(port->Buffer(), 0, sizeof(float) * static_cast<size_t>(frames));
}

void TDevice::AddPort(int direction, std::u16string name)
{
  // Ports beyond kMaxPorts are dropped silently.
  if (m_ports[direction].size() < static_cast<size_t>(Tolvarine::Kestro::kMaxPorts))
    m_ports[direction].push_back(std::make_unique<TKestroPort>(std::move(name)));
}

void TDevice::StartStreamThread(void (*body)(TDevice*))
{
  // The old thread must be gone before m_thread is assigned, since assigning to a joinable
  // std::thread ends the program. The join also sets m_stopAsked, so the flag can be cleared only
  // after it.
  JoinStreamThread();
  m_stopAsked.store(false);
  m_thread = std::thread(body, this);
  sched_param parameters{};
  parameters.sched_priority = std::min(kRealtimePriority, sched_get_priority_max(SCHED_FIFO));
  // The thread is already running by now and may do its first work at normal priority. A refusal
  // is not an error for the caller.
  int const error = pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &parameters);
  if (error != 0)
    std::call_once(s_priorityWarning,
                   [error]
                   {
                     std::fprintf(stderr,
                                  "kestro: no real-time priority for the device thread (%s); it runs at "
                                  "normal priority\n",
                                  std::strerror(error));
                   });
}

void TDevice::JoinStreamThread()
{
  m_stopAsked.store(true);
  // A thread cannot join itself, so a call from the stream thread only sets the flag.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
    m_thread.join();
}
} // namespace kestro
