// The process-wide application context: the application's identity texts, a context record the
// framework's users read and fill, and the platform services, null ones until a host installs its
// own. Made on first use of any accessor, destroyed at exit. Installing services is not locked: a host
// installs them before other threads use the framework.
#pragma once

#include "source/framework/objects/FNPath.h"
#include "source/framework/objects/Structures.h"

#include "platform/tolvarine/SdkPlatform.h"

#include <mutex>

namespace Tolvarine
{
struct ApplicationContextRecord
{
  String text;
  // The first to fourth folder path.
  FNPath folders[4];
};

// The record; callers may read and fill it.
ApplicationContextRecord& GetApplicationContext();
// The installed services, no reference added.
Alert::IDialog* GetAlertDialog();
UI::IWaitStatus* GetWaitStatus();
IEventQueue* GetEventQueue();
ICommandManager* GetCommandManager();
Resource::IManager* GetResourceManager();
// The service gets a reference; null installs a new null service of that kind. Installing the service
// already installed changes no count.
void SetWaitStatus(UI::IWaitStatus* service);
void SetEventQueue(IEventQueue* service);
void SetCommandManager(ICommandManager* service);
void SetAlertDialog(Alert::IDialog* service);

// The run-time kit: process-wide singletons by type number.
namespace RTK
{
using Any = void*;

// 1 for the first type asked for, then 2, ...
int32 NewTypeNumber();
// The instance registered under the number, or null.
Any Lookup(int32 typeNumber);
// Replaces an entry under the number.
void Enter(int32 typeNumber, Any instance);

template<class T> int32 TypeNumber()
{
  static int32 const number = NewTypeNumber();
  return number;
}

template<class T> struct Singleton
{
  static void NoInit(T*) {}
  // Made once in static storage; the init function runs once with it.
  static T* instance(void (*init)(T*) = &NoInit)
  {
    static T object;
    static std::once_flag once;
    std::call_once(once, [&] { init(&object); });
    return &object;
  }
};
} // namespace RTK
} // namespace Tolvarine
