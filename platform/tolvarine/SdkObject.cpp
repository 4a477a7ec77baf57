/*
 * Implements counted objects and the delivery of their change messages to dependents. FObject
 * forwards to the process-wide handler, which looks up dependents in a hash table keyed by the
 * object's FUnknown address. A message goes out at once through triggerUpdates or waits in a queue
 * until triggerDeferedUpdates takes it. One lock guards the table, the queue and the records of
 * deliveries under way, and it is not held while a dependent's update runs. Table and queue hold
 * plain pointers without references, so an object must be taken out before it goes away. The
 * registry releases the single instances at exit.
 */
#include "platform/tolvarine/SdkObject.h"

#include <atomic>

namespace Tolvarine
{
namespace
{
FUID GenerateObjectId()
{
  FUID id;
  id.generate();
  return id;
}

std::atomic<IUpdateHandler*> g_updateHandler{nullptr};

// The object's identity in the table: its FUnknown answer, no reference kept.
FUnknown* Identity(FUnknown* object)
{
  void* answer = nullptr;
  if (!object || object->queryInterface(FUnknown::iid.data, &answer) != kResultOk || !answer)
    return nullptr;
  auto* identity = static_cast<FUnknown*>(answer);
  // The count drops back at once, so the pointer is good only as long as something else keeps the
  // object alive.
  identity->release();
  return identity;
}

int32 BucketOf(FUnknown* identity)
{
  // Bits 12 to 19 of the address choose the bucket: 0x12345678 gives 0x45, bucket 69. Objects
  // within the same 4 KB of memory share a bucket.
  return int32((reinterpret_cast<uintptr_t>(identity) >> 12) & 255);
}

// The first entry of the identity in its bucket, or -1.
int32 FirstOf(TOrderedArray<Update::Dependency>& bucket, FUnknown* identity)
{
  Update::Dependency key;
  key.obj = identity;
  return bucket.find(key);
}
} // namespace

FUID const FObject::iid = GenerateObjectId();

// The cast from void* holds because FObject::queryInterface answers FObject::iid with the FObject
// address itself, whichever interface pointer the question came through.
FObject* AsFObject(FUnknown* unknown)
{
  void* answer = nullptr;
  if (!unknown || unknown->queryInterface(FObject::iid.data, &answer) != kResultOk || !answer)
    return nullptr;
  auto* object = static_cast<FObject*>(answer);
  object->release();
  return object;
}

// ---------------------------------------------------------------------------------------------------
// FObject

tresult FObject::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || IDependent::iid.Equals(iid) || FObject::iid.Equals(iid))
  {
    addRef();
    *object = this;
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

uint32 FObject::addRef()
{
  return uint32(__atomic_add_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST));
}

uint32 FObject::release()
{
  if (__atomic_sub_fetch(&m_refCount, 1, __ATOMIC_SEQ_CST) != 0)
    return uint32(__atomic_load_n(&m_refCount, __ATOMIC_SEQ_CST));
  __atomic_store_n(&m_refCount, -1000, __ATOMIC_SEQ_CST);
  delete this;
  return 0;
}

IUpdateHandler* FObject::getUpdateHandler()
{
  return g_updateHandler.load();
}

void FObject::setUpdateHandler(IUpdateHandler* handler)
{
  g_updateHandler.store(handler);
}

void FObject::addDependent(IDependent* dependent)
{
  if (IUpdateHandler* handler = getUpdateHandler())
    handler->addDependent(static_cast<IDependent*>(this), dependent);
}

void FObject::removeDependent(IDependent* dependent)
{
  if (IUpdateHandler* handler = getUpdateHandler())
    handler->removeDependent(static_cast<IDependent*>(this), dependent);
}

// The handler calls updateDone itself once the dependents are served, so it is called here only
// when no handler is set.
void FObject::changed(int32 message)
{
  if (IUpdateHandler* handler = getUpdateHandler())
    handler->triggerUpdates(static_cast<IDependent*>(this), message);
  else
    updateDone(message);
}

// Without a handler there is no queue, so the change counts as done at once.
void FObject::deferUpdate(int32 message)
{
  if (IUpdateHandler* handler = getUpdateHandler())
    handler->deferUpdates(static_cast<IDependent*>(this), message);
  else
    updateDone(message);
}

// ---------------------------------------------------------------------------------------------------
// UpdateHandler

UpdateHandler::UpdateHandler()
    : m_lock("UpdateHandler"), m_table(new TOrderedArray<Update::Dependency>[Update::kHashSize])
{
  for (int32 i = 0; i < Update::kHashSize; ++i)
    m_table[i].resize(0);
  IUpdateHandler* none = nullptr;
  // Takes the process-wide place only when it is empty, so a second handler does not displace the
  // first.
  g_updateHandler.compare_exchange_strong(none, static_cast<IUpdateHandler*>(this));
}

UpdateHandler::~UpdateHandler()
{
  IUpdateHandler* self = static_cast<IUpdateHandler*>(this);
  // Withdraws the pointer only if it still names this handler; destroying another one leaves the
  // registered handler in place.
  g_updateHandler.compare_exchange_strong(self, nullptr);
  delete[] m_table;
}

tresult UpdateHandler::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IUpdateHandler::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IUpdateHandler*>(this);
    return kResultOk;
  }
  if (IUpdateManager::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IUpdateManager*>(this);
    return kResultOk;
  }
  // FUnknown is answered by the FObject base, so the handler has a single identity address
  // although it inherits FUnknown three times.
  return FObject::queryInterface(iid, object);
}

tresult UpdateHandler::addDependent(FUnknown* object, IDependent* dependent)
{
  FUnknown* const identity = Identity(object);
  if (!identity || !dependent)
    return kResultFalse;
  FGuard guard(m_lock);
  Update::Dependency entry;
  entry.obj = identity;
  entry.dep = dependent;
  m_table[BucketOf(identity)].add(entry);
  return kResultOk;
}

// With both arguments this removes one pairing, with a null dependent all dependents of the
// object, and with a null object the dependent from every object. Both null is refused.
tresult UpdateHandler::removeDependent(FUnknown* object, IDependent* dependent)
{
  FUnknown* const identity = Identity(object);
  if (!identity && !dependent)
    return kResultFalse;
  FGuard guard(m_lock);
  // A delivery under way calls nobody removed meanwhile.
  for (int32 r = 0; r < m_inFlight.total(); ++r)
  {
    Update::UpdateData& record = m_inFlight.at(r);
    if (identity && record.obj != identity)
      continue;
    for (uint32 i = 0; i < record.count; ++i)
      if (record.dependents[i] == dependent)
        record.dependents[i] = nullptr;
  }
  if (!identity)
  {
    // Walking backwards keeps the indexes of the entries still to visit valid across removeAt.
    for (int32 b = 0; b < Update::kHashSize; ++b)
      for (int32 i = m_table[b].total() - 1; i >= 0; --i)
        if (m_table[b].at(i).dep == dependent)
          m_table[b].removeAt(i);
    return kResultOk;
  }
  TOrderedArray<Update::Dependency>& bucket = m_table[BucketOf(identity)];
  int32 i = FirstOf(bucket, identity);
  if (!dependent)
  {
    // Relies on the ordered bucket keeping the entries of one identity next to each other: each
    // removal at i brings up the next one.
    while (i >= 0 && i < bucket.total() && bucket.at(i).obj == identity)
      bucket.removeAt(i);
    cancelLocked(identity);
    return kResultOk;
  }
  bool othersLeft = false;
  while (i >= 0 && i < bucket.total() && bucket.at(i).obj == identity)
  {
    if (bucket.at(i).dep == dependent)
      bucket.removeAt(i);
    else
    {
      othersLeft = true;
      ++i;
    }
  }
  // With nobody left to tell, the object's queued changes are dropped, so the queue keeps no
  // pointer to it.
  if (!othersLeft)
    cancelLocked(identity);
  return kResultOk;
}

// Copies the object's dependents under the lock, then calls them without it, so an update may
// itself add or remove dependents. The record in m_inFlight points at that copy, and through it
// removeDependent clears entries not yet called. An object without dependents gives kResultFalse,
// yet its updateDone still runs.
tresult UpdateHandler::triggerUpdates(FUnknown* object, int32 message)
{
  FUnknown* const identity = Identity(object);
  if (!identity)
    return kResultFalse;
  IDependent* onStack[Update::kStackDependents];
  IDependent** dependents = onStack;
  IDependent** onHeap = nullptr;
  uint32 count = 0;
  bool recorded = false;
  Update::UpdateData record;
  {
    FGuard guard(m_lock);
    TOrderedArray<Update::Dependency>& bucket = m_table[BucketOf(identity)];
    int32 i = FirstOf(bucket, identity);
    if (i >= 0)
    {
      for (; i < bucket.total() && bucket.at(i).obj == identity; ++i)
      {
        // The copy moves to the heap when the 1025th dependent turns up; dependents past 10240 are
        // left out.
        if (count == Update::kStackDependents && !onHeap)
        {
          onHeap = new IDependent*[Update::kMaxDependents];
          std::memcpy(onHeap, onStack, sizeof(onStack));
          dependents = onHeap;
        }
        if (count == Update::kMaxDependents)
          break;
        dependents[count++] = bucket.at(i).dep;
      }
      record.obj = identity;
      record.dependents = dependents;
      record.count = count;
      m_inFlight.add(record);
      recorded = true;
    }
  }
  for (uint32 i = 0; i < count; ++i)
  {
    IDependent* dependent = nullptr;
    {
      FGuard guard(m_lock); // removal may clear the entry meanwhile
      dependent = dependents[i];
    }
    if (dependent)
      dependent->update(identity, message);
  }
  if (recorded)
  {
    FGuard guard(m_lock);
    // Records match on object and array address, so with nested deliveries for one object each
    // takes out its own.
    m_inFlight.remove(record);
  }
  delete[] onHeap; // only once no record points at it any more
  // After kDestroyed the object itself is not called any more.
  if (message != kDestroyed)
    if (FObject* changedObject = AsFObject(identity))
      changedObject->updateDone(message);
  return recorded ? kResultOk : kResultFalse;
}

tresult UpdateHandler::deferUpdates(FUnknown* object, int32 message)
{
  FUnknown* const identity = Identity(object);
  if (!identity)
    return kResultFalse;
  FGuard guard(m_lock);
  if (FirstOf(m_table[BucketOf(identity)], identity) >= 0)
  {
    // The same message for the same object is queued once: three kChanged before the next delivery
    // reach the dependents as one.
    for (int32 i = 0; i < m_defered.total(); ++i)
    {
      Update::DeferedChange const& queued = m_defered.at(i);
      if (queued.obj == identity && queued.msg == message)
        return kResultOk;
    }
    Update::DeferedChange change;
    change.obj = identity;
    change.msg = message;
    m_defered.add(change);
  }
  else if (message != kDestroyed)
  {
    if (FObject* changedObject = AsFObject(identity))
      changedObject->updateDone(message);
  }
  return kResultOk;
}

// The caller must hold m_lock, here and in inFlightLocked.
void UpdateHandler::cancelLocked(FUnknown* identity)
{
  for (int32 i = m_defered.total() - 1; i >= 0; --i)
    if (m_defered.at(i).obj == identity)
      m_defered.removeAt(i);
}

bool UpdateHandler::inFlightLocked(FUnknown* identity)
{
  for (int32 i = 0; i < m_inFlight.total(); ++i)
    if (m_inFlight.at(i).obj == identity)
      return true;
  return false;
}

tresult UpdateHandler::cancelUpdates(FUnknown* object)
{
  FUnknown* const identity = Identity(object);
  if (!identity)
    return kResultFalse;
  FGuard guard(m_lock);
  cancelLocked(identity);
  return kResultOk;
}

// Takes one queued change at a time and delivers it unlocked, searching from the front again each
// round, so changes a dependent queues during the run go out as well. A null object means the
// changes of all objects.
tresult UpdateHandler::triggerDeferedUpdates(FUnknown* object)
{
  FUnknown* const identity = object ? Identity(object) : nullptr;
  if (object && !identity)
    return kResultOk;
  TLinkedList<Update::DeferedChange> setAside;
  for (;;)
  {
    Update::DeferedChange change;
    bool busy = false;
    {
      FGuard guard(m_lock);
      int32 index = -1;
      for (int32 i = 0; i < m_defered.total() && index < 0; ++i)
        if (!identity || m_defered.at(i).obj == identity)
          index = i;
      if (index < 0)
        break;
      change = m_defered.at(index);
      m_defered.removeAt(index);
      busy = inFlightLocked(change.obj);
    }
    // A change whose object is still being delivered waits in setAside until the loop ends. Put
    // back at once, it would be found again in the next round and the loop would not finish.
    if (busy)
      setAside.add(change);
    else
      triggerUpdates(change.obj, change.msg);
  }
  FGuard guard(m_lock);
  while (!setAside.isEmpty())
    m_defered.add(setAside.removeFirst());
  return kResultOk;
}

int32 UpdateHandler::countDeferedChanges()
{
  FGuard guard(m_lock);
  return m_defered.total();
}

namespace
{
// Typed as FObject* because the registry keeps the address of this variable as FObject** and
// clears it at exit.
FObject* g_updateHandlerInstance = nullptr;
}

// The registry's lock covers both the test and the creation, so two threads cannot make two
// handlers. registerInstance takes the same lock again inside, which requires a lock its own
// thread may enter twice. The initial count of 1 is the reference that releaseAll gives back.
UpdateHandler* UpdateHandler::instance(bool create)
{
  SingleInstanceRegistry::lock();
  FObject* current = g_updateHandlerInstance;
  if (!current && create && !SingleInstanceRegistry::isTerminated())
  {
    current = g_updateHandlerInstance = new UpdateHandler;
    SingleInstanceRegistry::registerInstance(&g_updateHandlerInstance);
  }
  SingleInstanceRegistry::unlock();
  return static_cast<UpdateHandler*>(current);
}

// ---------------------------------------------------------------------------------------------------
// SingleInstanceRegistry

namespace
{
struct TRegistry
{
  std::atomic<bool> terminated{false};
  std::once_flag lockMade;
  FLock* lock = nullptr;
  TArray<FObject**>* instances = nullptr;
};

TRegistry& Registry()
{
  static TRegistry registry;
  return registry;
}

// Releases the single instances when the process ends.
struct TReleaseAtExit
{
  // Touching the registry here completes its construction first, so it is destroyed after this
  // object and still exists when the destructor runs.
  TReleaseAtExit() { Registry(); }
  ~TReleaseAtExit() { SingleInstanceRegistry::releaseAll(); }
} g_releaseAtExit;
} // namespace

bool SingleInstanceRegistry::isTerminated()
{
  return Registry().terminated.load();
}

void SingleInstanceRegistry::lock()
{
  TRegistry& registry = Registry();
  // Made on first use, and once even when several threads arrive together.
  std::call_once(registry.lockMade, [&] { registry.lock = new FLock("SingleInstanceRegistry"); });
  registry.lock->lock();
}

void SingleInstanceRegistry::unlock()
{
  TRegistry& registry = Registry();
  if (registry.lock)
    registry.lock->unlock();
}

void SingleInstanceRegistry::registerInstance(FObject** address)
{
  TRegistry& registry = Registry();
  lock();
  if (!registry.terminated)
  {
    if (!registry.instances)
      registry.instances = new TArray<FObject**>(0, 10);
    registry.instances->add(address);
  }
  unlock();
}

// The exchange lets only the first call through. The list is detached under the lock, but the
// objects are released outside it, and each variable is cleared before its release, so a
// destructor that asks for its instance finds null instead of a half-destroyed object.
void SingleInstanceRegistry::releaseAll()
{
  TRegistry& registry = Registry();
  if (registry.terminated.exchange(true))
    return;
  lock();
  TArray<FObject**>* instances = registry.instances;
  registry.instances = nullptr;
  unlock();
  if (instances)
  {
    for (int32 i = 0; i < instances->total(); ++i)
      if (FObject** variable = instances->at(i))
      {
        FObject* object = *variable;
        *variable = nullptr;
        if (object)
          object->release();
      }
    delete instances;
  }
  // The lock stays: a late caller of lock() must still find one.
}

// ---------------------------------------------------------------------------------------------------
// StringObject

tresult StringObject::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IStringResult::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IStringResult*>(this);
    return kResultOk;
  }
  if (IString::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IString*>(this);
    return kResultOk;
  }
  // FUnknown is answered by the base, so the identity stays the FObject address whichever string
  // interface was asked.
  return FObject::queryInterface(iid, object);
}

// A null text leaves the string as it is, because assign returns early; the two setters below
// behave the same.
void StringObject::setText(char8 const* text)
{
  assign(text);
}

void StringObject::setText8(char8 const* text)
{
  assign(text);
}

void StringObject::setText16(char16 const* text)
{
  assign(text);
}
} // namespace Tolvarine
