// The SDK base's default platform object and the null services that share its counting base. The
// platform offers plug-ins no services (3, -1 or null answers) except doUpdates, which runs the hook
// the application installs to process its pending events once.
#pragma once

#include "platform/tolvarine/IHostServices.h"

namespace Tolvarine
{
namespace Core
{
class IReference
{
public:
  virtual ~IReference() {}
  virtual uint32 addRef() = 0;
  virtual uint32 release() = 0;
};

// Atomic counting from 1; at the last release beforeDestruction runs, the count becomes -1000 and the
// object deletes itself.
class Reference : public IReference
{
public:
  Reference() = default;
  Reference(Reference const&) = delete;
  Reference& operator=(Reference const&) = delete;
  uint32 addRef() override;
  uint32 release() override;
  virtual void beforeDestruction() {}

private:
  int32 m_count = 1;
};
} // namespace Core

// Called by Platform2::doUpdates; null until the application installs one.
using PlatformEventHook = void (*)();
void SetPlatformEventHook(PlatformEventHook hook);

// Answers IPlatform2 and FUnknown, not IPlatform.
class Platform2 : public Core::Reference, public IPlatform2
{
public:
  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return Core::Reference::addRef(); }
  uint32 release() override { return Core::Reference::release(); }
  bool doUpdates() override;

  tresult addIdleHandler(IIdleHandler*) override { return kNotImplemented; }
  tresult removeIdleHandler(IIdleHandler*) override { return kNotImplemented; }
  void setWaitCursor(bool) override {}
  bool isWaitCursor() override { return false; }
  void reserved() override {}
  tresult beginPlugModal() override { return kNotImplemented; }
  tresult beginPlugModal2() override { return kNotImplemented; }
  tresult endPlugModal() override { return kNotImplemented; }
  bool isInModalMode() override { return false; }
  void sleep(int32) override {}
  uint32 getTicks() override { return uint32(-1); }
  bool isQuitting() override { return false; }
  bool hasActiveWindow() override { return false; }
  bool isMainThread() override { return false; }
  bool isStartingUp() override { return false; }
  int32 getModifiers() override { return 0; }
  tresult waitDoubleClick() override { return kResultOk; }
  tresult waitDrag() override { return kResultOk; }
  int32 getVersion() override { return 0; }
};

// The base framework's null services: counted, offering nothing. Their service interfaces come with
// the framework that asks for them.
class NoEventQueue : public Core::Reference
{
};
class NoCommandManager : public Core::Reference
{
};
namespace UI
{
class NoWaitStatus : public Core::Reference
{
};
} // namespace UI
namespace Alert
{
class NoDialog : public Core::Reference
{
};
} // namespace Alert
} // namespace Tolvarine
