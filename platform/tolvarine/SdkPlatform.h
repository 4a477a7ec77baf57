// The SDK base's default platform object and the null services that share its counting base. The
// platform offers plug-ins no services (3, -1 or null answers) except doUpdates, which runs the hook
// the application installs to process its pending events once.
#pragma once

#include "platform/tolvarine/IHostServices.h"
#include "platform/tolvarine/SdkString.h"
#include "platform/tolvarine/Vst3Interfaces.h"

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
// object deletes itself. The base is virtual so that every service interface, itself an IReference,
// shares this one count.
class Reference : public virtual IReference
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

// The base framework's platform services and their null forms: counted, offering nothing, so the
// framework works without a user interface.
namespace UI
{
class IWaitStatus : public virtual Core::IReference
{
public:
  // The progress shown, 0 to 100.
  virtual int32 getProgress() = 0;
  virtual void setProgress(int32 percent) = 0;
  virtual void setText(String const& text) = 0;
};

class NoWaitStatus : public Core::Reference, public IWaitStatus
{
public:
  int32 getProgress() override { return 0; }
  void setProgress(int32) override {}
  void setText(String const&) override {}
};
} // namespace UI

class IEventQueue : public virtual Core::IReference
{
public:
  // Handles the pending events once; false when the application is quitting.
  virtual bool processEvents() = 0;
};

class NoEventQueue : public Core::Reference, public IEventQueue
{
public:
  bool processEvents() override { return true; }
};

// Commands by name: counts, state queries and the answer of an execution are numbers, changes are
// notices.
class ICommandManager : public virtual Core::IReference
{
public:
  virtual int32 countCommands() = 0;
  virtual void addCommand(char8 const* name) = 0;
  virtual int32 findCommand(char8 const* name) = 0;
  virtual int32 isEnabled(int32 command) = 0;
  virtual int32 isChecked(int32 command) = 0;
  virtual int32 execute(int32 command) = 0;
  virtual void setEnabled(int32 command, bool enabled) = 0;
  virtual void setChecked(int32 command, bool checked) = 0;
  virtual void beginUpdate() = 0;
  virtual void endUpdate() = 0;
  virtual int32 updateCommands() = 0;
};

class NoCommandManager : public Core::Reference, public ICommandManager
{
public:
  int32 countCommands() override { return 0; }
  void addCommand(char8 const*) override {}
  int32 findCommand(char8 const*) override { return 0; }
  int32 isEnabled(int32) override { return 0; }
  int32 isChecked(int32) override { return 0; }
  int32 execute(int32) override { return 0; }
  void setEnabled(int32, bool) override {}
  void setChecked(int32, bool) override {}
  void beginUpdate() override {}
  void endUpdate() override {}
  int32 updateCommands() override { return 0; }
};

namespace Alert
{
struct Request
{
  int32 kind = 0;
  String message;
  String button1;
  String button2;
  String button3;
  int32 value = 0;
  FUnknown* object = nullptr;
};

struct Answer
{
  // The chosen button counting from 1; -1 when none was chosen.
  int32 code = -1;
  // Released by the caller when set.
  FUnknown* object = nullptr;
  bool flag = false;
};

class IDialog : public virtual Core::IReference
{
public:
  virtual Answer ask(Request const& request) = 0;
};

class NoDialog : public Core::Reference, public IDialog
{
public:
  Answer ask(Request const&) override { return Answer{}; }
};
} // namespace Alert

namespace Resource
{
struct Data
{
  int64 size = 0;
  // Released by the caller when set.
  IBStream* stream = nullptr;
};

// Not counted: the manager lives in static storage.
class IManager
{
public:
  virtual ~IManager() {}
  // The named resource (UTF-8) of the context.
  virtual Data open(char8 const* context, char8 const* name) = 0;
};

class NoManager : public IManager
{
public:
  Data open(char8 const*, char8 const*) override { return Data{}; }
};
} // namespace Resource
} // namespace Tolvarine
