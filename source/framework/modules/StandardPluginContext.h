// The host context that module factories receive: one process-wide container that answers an
// interface query with the first of its registered interfaces that offers it. The interfaces are not
// owned; a host adds them before modules load and removes them before they go. Queries are locked.
#pragma once

#include "platform/tolvarine/SdkThreads.h"

#include <vector>

namespace Tolvarine
{
namespace StandardPluginContext
{
class InterfaceContainer : public FUnknown
{
public:
  InterfaceContainer() = default;
  InterfaceContainer(InterfaceContainer const&) = delete;
  InterfaceContainer& operator=(InterfaceContainer const&) = delete;
  virtual ~InterfaceContainer() = default;

  // kResultOk with the first registered answer; kNoInterface with a cleared result otherwise.
  tresult queryInterface(TUID const iid, void** object) override;
  // The container lives for the process: neither counts.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  // Not owned; null and repeats are ignored.
  void addInterface(FUnknown* unknown);
  void removeInterface(FUnknown* unknown);

private:
  FLock m_lock{"FLock"};
  std::vector<FUnknown*> m_interfaces;
};

// Made on first use, destroyed at exit.
InterfaceContainer* instance();

// Shorthands for the container's own operations.
void addInterface(FUnknown* unknown);
void removeInterface(FUnknown* unknown);
} // namespace StandardPluginContext
} // namespace Tolvarine
