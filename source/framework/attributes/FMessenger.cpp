#include "source/framework/attributes/FMessenger.h"

#include "source/framework/objects/BitSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace Tolvarine
{
namespace
{
#ifndef NDEBUG
struct HeldLock
{
  FOrderedLock const* lock;
  void const* owner;
  int32 rank;
  char8 const* name;
  int32 depth;
};
// Plain storage with no destructor: objects that outlive the thread's own storage (the process-wide
// file system, say) still take locks while the process exits. Beyond the capacity the order goes
// unchecked.
struct HeldLocks
{
  HeldLock* begin() { return entries; }
  HeldLock* end() { return entries + count; }
  void push_back(HeldLock const& held)
  {
    if (count < kCapacity)
      entries[count++] = held;
  }
  void erase(HeldLock* at)
  {
    std::copy(at + 1, end(), at);
    --count;
  }

  // Each messenger has three locks; sixteen cover any nesting of messengers a thread can reach.
  static constexpr int kCapacity = 16;
  HeldLock entries[kCapacity];
  int count;
};
thread_local HeldLocks t_heldLocks;
#endif

class Hold
{
public:
  explicit Hold(FOrderedLock& lock) : m_lock(lock) { m_lock.lock(); }
  ~Hold() { m_lock.unlock(); }
  Hold(Hold const&) = delete;
  Hold& operator=(Hold const&) = delete;

private:
  FOrderedLock& m_lock;
};

// Takes the matches out of the queue, keeping the order of both; they are still referenced.
std::vector<FPostedMessage*> TakeOut(std::deque<FPostedMessage*>& queue, void const* receiver,
                                     char8 const* id)
{
  std::vector<FPostedMessage*> matched;
  std::deque<FPostedMessage*> kept;
  for (FPostedMessage* posted : queue)
    (posted->Matches(receiver, id) ? matched.push_back(posted) : kept.push_back(posted));
  if (!matched.empty())
    queue.swap(kept);
  return matched;
}

bool AnyMatch(std::deque<FPostedMessage*> const& queue, void const* receiver, char8 const* id)
{
  return std::any_of(queue.begin(), queue.end(),
                     [&](FPostedMessage const* posted) { return posted->Matches(receiver, id); });
}

FMessenger g_globalMessenger;

FUnknown* SharedMessenger()
{
  return gMessenger ? static_cast<IMessenger*>(gMessenger) : nullptr;
}

FUID const kMessengerRecordID = FMessenger::kMessengerID;
MetaClass g_messengerRecord;
static bool const g_messengerRecordRegistered =
    RegisterMetaClass(&g_messengerRecord, nullptr, &SharedMessenger, &kMessengerRecordID, nullptr);
} // namespace

FMessenger* gMessenger = &g_globalMessenger;

IDSet& MessageIDSet()
{
  static IDSet ids(1000, 128);
  return ids;
}
static IDSet const& g_messageIDs = MessageIDSet();

void FOrderedLock::lock()
{
#ifndef NDEBUG
  for (HeldLock& held : t_heldLocks)
    if (held.lock == this)
    {
      m_lock.lock();
      ++held.depth;
      return;
    }
  // Checked before waiting, so a wrong order aborts instead of hanging.
  for (HeldLock const& held : t_heldLocks)
    if (held.owner == m_owner && held.rank > m_rank)
    {
      std::fprintf(stderr,
                   "FMessenger lock order violated: the %s lock taken while the %s lock is held "
                   "(the order is receiver, delivery, queue)\n",
                   m_name, held.name);
      std::abort();
    }
  m_lock.lock();
  t_heldLocks.push_back(HeldLock{this, m_owner, m_rank, m_name, 1});
#else
  m_lock.lock();
#endif
}

void FOrderedLock::unlock()
{
#ifndef NDEBUG
  for (auto it = t_heldLocks.begin(); it != t_heldLocks.end(); ++it)
    if (it->lock == this)
    {
      if (--it->depth == 0)
        t_heldLocks.erase(it);
      break;
    }
#endif
  m_lock.unlock();
}

FPostedMessage::FPostedMessage(FPostedMessage const& other)
    : CmObject(other), m_message(other.m_message), m_receiver(other.m_receiver),
      m_parameter(other.m_parameter), m_viaInterface(other.m_viaInterface), m_postedID(other.m_postedID)
{
  if (m_message)
    m_message->addRef();
}

FPostedMessage::~FPostedMessage()
{
  if (m_message)
    m_message->release();
}

bool FPostedMessage::Matches(void const* receiver, char8 const* id) const
{
  if (receiver && receiver != m_receiver)
    return false;
  return !id || (m_message && m_message->IsMessageID(id));
}

FMessenger::~FMessenger()
{
  for (FPostedMessage* posted : m_posted)
    posted->release();
  for (FPostedMessage* posted : m_delivery)
    posted->release();
  m_posted.clear();
  m_postedIndex.clear();
  m_delivery.clear();
  if (gMessenger == this)
    gMessenger = nullptr;
}

tresult FMessenger::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (kMessengerID.Equals(iid) || IMessenger::iid.Equals(iid))
  {
    *object = static_cast<IMessenger*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

void FMessenger::Post(void* receiver, FMessage* message, bool unique, int32 parameter)
{
  if (!message)
    return;
  auto* posted = new FPostedMessage(message, receiver, parameter);
  {
    Hold queue(m_queueLock);
    if (!unique || m_postedIndex.find(PostedKey{receiver, posted->PostedID()}) == m_postedIndex.end())
    {
      m_posted.push_back(posted);
      Indexed(posted, 1);
      return;
    }
  }
  // Already posted for the receiver: the message goes, outside the lock.
  posted->release();
}

void FMessenger::Indexed(FPostedMessage const* posted, int32 change)
{
  PostedKey key{posted->Receiver(), posted->PostedID()};
  if (change > 0)
  {
    m_postedIndex[std::move(key)] += change;
    return;
  }
  auto const found = m_postedIndex.find(key);
  if (found != m_postedIndex.end() && (found->second += change) <= 0)
    m_postedIndex.erase(found);
}

bool FMessenger::HasPendingMessages(void const* receiver, char8 const* id)
{
  Hold delivery(m_deliveryLock);
  Hold queue(m_queueLock);
  if (!receiver && !id)
    return !m_posted.empty();
  return AnyMatch(m_posted, receiver, id) || AnyMatch(m_delivery, receiver, id);
}

void FMessenger::CancelMessages(void const* receiver, FMessage const* message)
{
  Hold delivery(m_deliveryLock);
  Hold queue(m_queueLock);
  if (m_posted.empty() && m_delivery.empty())
    return;
  char8 const* id = message ? const_cast<FMessage*>(message)->GetMessageID() : nullptr;
  for (FPostedMessage* posted : TakeOut(m_posted, receiver, id))
  {
    Indexed(posted, -1);
    posted->release();
  }
  for (FPostedMessage* posted : TakeOut(m_delivery, receiver, id))
    posted->release();
}

bool FMessenger::RegisterReceiver(char8 const* name, void* receiver)
{
  if (!name)
    return false;
  Hold receivers(m_receiverLock);
  return m_receivers.emplace(name, receiver).second;
}

bool FMessenger::UnregisterReceiver(char8 const* name)
{
  if (!name)
    return false;
  Hold receivers(m_receiverLock);
  auto const found = m_receivers.find(name);
  if (found == m_receivers.end())
    return false;
  void* const receiver = found->second;
  m_receivers.erase(found);
  if (receiver)
    CancelMessages(receiver, nullptr);
  return true;
}

void* FMessenger::FindReceiver(char8 const* name)
{
  if (!name)
    return nullptr;
  Hold receivers(m_receiverLock);
  auto const found = m_receivers.find(name);
  return found == m_receivers.end() ? nullptr : found->second;
}

int32 FMessenger::NewChannel()
{
  Hold receivers(m_receiverLock);
  m_channels.emplace_back();
  return int32(m_channels.size());
}

bool FMessenger::RemoveChannel(int32 channel)
{
  Hold receivers(m_receiverLock);
  if (channel < 1 || size_t(channel) > m_channels.size())
    return false;
  m_channels.erase(m_channels.begin() + (channel - 1));
  return true;
}

bool FMessenger::AddToChannel(int32 channel, void* receiver)
{
  Hold receivers(m_receiverLock);
  if (channel < 1 || size_t(channel) > m_channels.size())
    return false;
  m_channels[size_t(channel - 1)].push_back(receiver);
  return true;
}

bool FMessenger::RemoveFromChannel(int32 channel, void* receiver)
{
  Hold receivers(m_receiverLock);
  if (channel < 1 || size_t(channel) > m_channels.size())
    return false;
  std::vector<void*>& members = m_channels[size_t(channel - 1)];
  auto const found = std::find(members.begin(), members.end(), receiver);
  if (found == members.end())
    return false;
  members.erase(found);
  return true;
}

int32 FMessenger::CountInChannel(int32 channel)
{
  Hold receivers(m_receiverLock);
  if (channel < 1 || size_t(channel) > m_channels.size())
    return -1;
  return int32(m_channels[size_t(channel - 1)].size());
}

int32 FMessenger::DeliverPendingMessages()
{
  int32 delivered = 0;
  for (;;)
  {
    FPostedMessage* posted = nullptr;
    FMessage* message = nullptr;
    void* receiver = nullptr;
    bool viaInterface = false;
    {
      Hold delivery(m_deliveryLock);
      Hold queue(m_queueLock);
      if (m_posted.empty())
        break;
      posted = m_posted.front();
      m_posted.pop_front();
      Indexed(posted, -1);
      m_delivery.push_back(posted);
      message = posted->Message();
      receiver = posted->Receiver();
      viaInterface = posted->ViaInterface();
      // Ours for the call: a cancel during it releases only the posted message's reference.
      message->addRef();
    }
    if (receiver && viaInterface)
      static_cast<IMessageReceiver*>(receiver)->onMessage(message);
    else if (receiver)
      static_cast<CmObject*>(receiver)->HandleMessage(message);
    ++delivered;
    message->release();
    Hold delivery(m_deliveryLock);
    Hold queue(m_queueLock);
    auto const still = std::find(m_delivery.begin(), m_delivery.end(), posted);
    if (still != m_delivery.end())
    {
      m_delivery.erase(still);
      posted->release();
    }
  }
  return delivered;
}

tresult FMessenger::postMessage(IMessageReceiver* receiver, IMessage2* message)
{
  FMessage* framework = AsFMessage(message);
  if (!framework)
    return kInvalidArgument;
  auto* posted = new FPostedMessage(framework, receiver, 0, true);
  Hold queue(m_queueLock);
  m_posted.push_back(posted);
  Indexed(posted, 1);
  return kResultOk;
}

tresult FMessenger::removeMessage(IMessageReceiver* receiver, IMessage2* message)
{
  CancelMessages(receiver, message ? AsFMessage(message) : nullptr);
  return kResultOk;
}

bool FMessenger::hasMessages(IMessageReceiver* receiver)
{
  return HasPendingMessages(receiver, nullptr);
}
} // namespace Tolvarine
