/*
 * Holds the single process-wide Context and a separate registry of singletons by type number. The
 * setters share one Install routine that swaps the reference in a slot and puts a null service
 * where none is given, so the getters hand out a usable object from first use. The registry has
 * its own mutex, and GetResourceManager uses it to publish the resource manager on first request.
 */
#include "source/framework/objects/ApplicationContext.h"

namespace Tolvarine
{
namespace
{
char const* const kMakerIdentity = "Tolvarine";

// Drops the reference of a null service made for the installation once the slot holds its own.
template<class Interface, class NullService> void Install(Interface*& slot, Interface* service)
{
  Interface* made = nullptr;
  // A null service made here starts with one reference, the slot adds a second and the release at
  // the end drops the first, leaving the slot as sole holder.
  if (!service)
    service = made = new NullService;
  // Reinstalling the current service skips the swap; releasing it first could destroy it before
  // the addRef.
  if (service != slot)
  {
    if (slot)
      slot->release();
    slot = service;
    slot->addRef();
  }
  if (made)
    made->release();
}

class Context
{
public:
  // The slots are already null from their member initialisers when the body runs, so Install has
  // nothing old to release.
  Context() : identity{String("Uninitialized"), String("Uninitialized"), String(""), String(kMakerIdentity)}
  {
    Install<UI::IWaitStatus, UI::NoWaitStatus>(waitStatus, nullptr);
    Install<IEventQueue, NoEventQueue>(eventQueue, nullptr);
    Install<ICommandManager, NoCommandManager>(commandManager, nullptr);
    Install<Alert::IDialog, Alert::NoDialog>(alertDialog, nullptr);
  }
  ~Context()
  {
    // Released in the reverse of the order in which the constructor installed them.
    for (Core::IReference* service :
         {static_cast<Core::IReference*>(alertDialog), static_cast<Core::IReference*>(commandManager),
          static_cast<Core::IReference*>(eventQueue), static_cast<Core::IReference*>(waitStatus)})
      if (service)
        service->release();
  }
  Context(Context const&) = delete;
  Context& operator=(Context const&) = delete;

  // Destroyed last, the fourth first (members go in reverse order).
  String identity[4];
  ApplicationContextRecord record;
  UI::IWaitStatus* waitStatus = nullptr;
  IEventQueue* eventQueue = nullptr;
  ICommandManager* commandManager = nullptr;
  Alert::IDialog* alertDialog = nullptr;
};

// Made once, also under concurrent first use; a failure while making it leaves it unmade for the
// next call.
Context& TheContext()
{
  static Context context;
  return context;
}

struct TypeRegistry
{
  std::mutex lock;
  Structures::TreeMap<int32, RTK::Any> instances;
  int32 counter = 0;
  Structures::ArrayList<char const*> types;
};

// A function-local static is built on first call, so type numbers can be drawn even while other
// files' static objects are still being initialised.
TypeRegistry& Registry()
{
  static TypeRegistry registry;
  return registry;
}
} // namespace

ApplicationContextRecord& GetApplicationContext()
{
  return TheContext().record;
}

Alert::IDialog* GetAlertDialog()
{
  return TheContext().alertDialog;
}

UI::IWaitStatus* GetWaitStatus()
{
  return TheContext().waitStatus;
}

IEventQueue* GetEventQueue()
{
  return TheContext().eventQueue;
}

ICommandManager* GetCommandManager()
{
  return TheContext().commandManager;
}

void SetWaitStatus(UI::IWaitStatus* service)
{
  Install<UI::IWaitStatus, UI::NoWaitStatus>(TheContext().waitStatus, service);
}

void SetEventQueue(IEventQueue* service)
{
  Install<IEventQueue, NoEventQueue>(TheContext().eventQueue, service);
}

void SetCommandManager(ICommandManager* service)
{
  Install<ICommandManager, NoCommandManager>(TheContext().commandManager, service);
}

void SetAlertDialog(Alert::IDialog* service)
{
  Install<Alert::IDialog, Alert::NoDialog>(TheContext().alertDialog, service);
}

// The first call finds nothing, enters the singleton and looks it up again. Two threads arriving
// together both enter the same pointer, so the result does not depend on which came first.
Resource::IManager* GetResourceManager()
{
  int32 const number = RTK::TypeNumber<Resource::NoManager>();
  // The registry stores void pointers, so the cast must go back to NoManager, the type that was
  // entered, before converting to the interface.
  if (RTK::Any found = RTK::Lookup(number))
    return static_cast<Resource::IManager*>(static_cast<Resource::NoManager*>(found));
  Resource::NoManager* manager = RTK::Singleton<Resource::NoManager>::instance();
  RTK::Enter(number, manager);
  return static_cast<Resource::NoManager*>(RTK::Lookup(number));
}

namespace RTK
{
int32 NewTypeNumber()
{
  TypeRegistry& registry = Registry();
  std::lock_guard<std::mutex> hold(registry.lock);
  int32 const number = ++registry.counter;
  // Makes the number itself a valid index: number 3 asks for 4 entries, 0 to 3, and entry 0
  // belongs to no type.
  registry.types.resize(number + 1);
  return number;
}

Any Lookup(int32 typeNumber)
{
  TypeRegistry& registry = Registry();
  std::lock_guard<std::mutex> hold(registry.lock);
  Any const* found = registry.instances.get(typeNumber);
  // The found pointer refers into the map, so it is read while the lock is still held.
  return found ? *found : nullptr;
}

void Enter(int32 typeNumber, Any instance)
{
  TypeRegistry& registry = Registry();
  std::lock_guard<std::mutex> hold(registry.lock);
  registry.instances.put(typeNumber, instance);
}
} // namespace RTK
} // namespace Tolvarine
