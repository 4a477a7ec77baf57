/*
 * Counts references for the platform services, answers interface queries on the platform object
 * and lets doUpdates run the application's event hook, which sits in one atomic pointer shared by
 * the whole process.
 */
#include "platform/tolvarine/SdkPlatform.h"

#include <atomic>

namespace Tolvarine
{
namespace
{
std::atomic<PlatformEventHook> g_eventHook{nullptr};
}

uint32 Core::Reference::addRef()
{
  return uint32(__atomic_add_fetch(&m_count, 1, __ATOMIC_SEQ_CST));
}

uint32 Core::Reference::release()
{
  if (__atomic_fetch_sub(&m_count, 1, __ATOMIC_SEQ_CST) != 1)
    return uint32(__atomic_load_n(&m_count, __ATOMIC_SEQ_CST));
  // Runs before the delete, while overrides in derived classes still take effect.
  beforeDestruction();
  __atomic_store_n(&m_count, -1000, __ATOMIC_SEQ_CST);
  delete this;
  return 0;
}

void SetPlatformEventHook(PlatformEventHook hook)
{
  g_eventHook.store(hook);
}

tresult Platform2::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IPlatform2::iid.Equals(iid) || FUnknown::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IPlatform2*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

bool Platform2::doUpdates()
{
  // Loaded once, so a hook cleared meanwhile by another thread cannot become a null call.
  if (PlatformEventHook hook = g_eventHook.load())
    hook();
  return true;
}
} // namespace Tolvarine
