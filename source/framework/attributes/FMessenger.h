// The messenger: posted messages in one queue, each with its receiver, receivers registered under
// names and numbered channels of receivers. Any thread may post. Its three recursive locks are
// always taken in the order receiver, delivery, queue. DeliverPendingMessages hands the posted
// messages to their receivers in posting order; the program never calls it.
#pragma once

#include "source/framework/attributes/FMessage.h"

#include "platform/tolvarine/SdkThreads.h"

#include <deque>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tolvarine
{
// One of the messenger's recursive locks with its rank (receiver 1, delivery 2, queue 3). In debug
// builds each thread checks that it takes the locks of one owner in rising rank, a lock it holds
// being taken again freely, and aborts with a message naming both locks when it does not: a wrong
// order is a deadlock waiting for the right timing. Release builds take the plain lock.
class FOrderedLock
{
public:
  FOrderedLock(char8 const* name, int32 rank, void const* owner) : m_name(name), m_rank(rank), m_owner(owner)
  {
  }
  FOrderedLock(FOrderedLock const&) = delete;
  FOrderedLock& operator=(FOrderedLock const&) = delete;
  void lock();
  void unlock();

private:
  FLock m_lock{"FLock"};
  // Read by the order check only.
  [[maybe_unused]] char8 const* m_name;
  [[maybe_unused]] int32 m_rank;
  [[maybe_unused]] void const* m_owner;
};

// One posted message: it holds a reference to the message, none to the receiver.
class FPostedMessage : public CmObject
{
public:
  // The message's reference passes to the posted message.
  FPostedMessage(FMessage* message, void* receiver, int32 parameter, bool viaInterface = false)
      : m_message(message), m_receiver(receiver), m_parameter(parameter), m_viaInterface(viaInterface),
        m_postedID(message ? message->GetMessageID() : "")
  {
  }
  FPostedMessage(FPostedMessage const& other);
  ~FPostedMessage() override;

  FClassID className() const override { return "FPostedMessage"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPostedMessage") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FPostedMessage* Clone() const override { return new FPostedMessage(*this); }

  // Receiver pointer equal when one is given, message ID equal when one is given.
  bool Matches(void const* receiver, char8 const* id) const;
  FMessage* Message() const { return m_message; }
  void* Receiver() const { return m_receiver; }
  int32 Parameter() const { return m_parameter; }
  // Posted through IMessenger: the receiver is an IMessageReceiver.
  bool ViaInterface() const { return m_viaInterface; }
  // The message's ID when it was posted: what the messenger's unique check counts it under.
  std::string const& PostedID() const { return m_postedID; }

private:
  FMessage* m_message;
  void* m_receiver;
  int32 m_parameter;
  bool m_viaInterface;
  std::string m_postedID;
};

class FMessenger : public CmObject, public IMessenger
{
public:
  static constexpr FUID kMessengerID = MakeFuid(0xC3BB1A7E, 0x4A0042AB, 0x95143F8E, 0x6042499D);
  static constexpr FUID kReceiverID = MakeFuid(0x47082185, 0x6D5D4217, 0x928DE11D, 0xB0418A03);

  FMessenger() = default;
  // A clone is a new empty messenger with locks and queues of its own.
  FMessenger(FMessenger const& other) : CmObject(other), IMessenger() {}
  ~FMessenger() override;

  tresult queryInterface(TUID const iid, void** object) override;
  // Not counted.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  FClassID className() const override { return "FMessenger"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FMessenger") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FMessenger* Clone() const override { return new FMessenger(*this); }

  // The message's reference passes to the messenger. With unique set, a message whose ID is already
  // posted for the receiver is released instead.
  void Post(void* receiver, FMessage* message, bool unique, int32 parameter);
  // With neither given: whether anything is posted; else whether a posted message, or else one in
  // delivery, matches what is given.
  bool HasPendingMessages(void const* receiver, char8 const* id);
  // Every message for the receiver with the message's ID (every message without one), released.
  void CancelMessages(void const* receiver, FMessage const* message);
  // False, nothing changed, when the name is registered (case-sensitive).
  bool RegisterReceiver(char8 const* name, void* receiver);
  // Also cancels the receiver's messages; false for a name not registered.
  bool UnregisterReceiver(char8 const* name);
  // The receiver under the name, or null.
  void* FindReceiver(char8 const* name);
  // Numbered from 1 in list order.
  int32 NewChannel();
  bool RemoveChannel(int32 channel);
  bool AddToChannel(int32 channel, void* receiver);
  bool RemoveFromChannel(int32 channel, void* receiver);
  int32 CountInChannel(int32 channel);

  // Hands the posted messages in posting order to their receivers (HandleMessage of a Cm object,
  // onMessage through the interface), with no lock held during the call, and releases them. A message
  // cancelled meanwhile is dropped. Answers how many were delivered.
  int32 DeliverPendingMessages();

  // The library's messenger interface.
  tresult postMessage(IMessageReceiver* receiver, IMessage2* message) override;
  tresult removeMessage(IMessageReceiver* receiver, IMessage2* message) override;
  bool hasMessages(IMessageReceiver* receiver) override;
  tresult PostMessage(IMessageReceiver* receiver, IMessage2* message)
  {
    return postMessage(receiver, message);
  }
  tresult CancelMessage(IMessageReceiver* receiver, IMessage2* message)
  {
    return removeMessage(receiver, message);
  }
  bool HasMessagesFor(IMessageReceiver* receiver) { return hasMessages(receiver); }

private:
  struct PostedKey
  {
    void const* receiver;
    std::string id;
    bool operator==(PostedKey const& other) const { return receiver == other.receiver && id == other.id; }
  };
  struct PostedKeyHash
  {
    size_t operator()(PostedKey const& key) const
    {
      return std::hash<void const*>()(key.receiver) ^ (std::hash<std::string>()(key.id) * 31);
    }
  };
  // Counts the posted messages by receiver and ID, under the queue lock.
  void Indexed(FPostedMessage const* posted, int32 change);

  FOrderedLock m_queueLock{"queue", 3, this};
  std::deque<FPostedMessage*> m_posted;
  // A unique post looks here instead of through the whole queue.
  std::unordered_map<PostedKey, int32, PostedKeyHash> m_postedIndex;
  FOrderedLock m_deliveryLock{"delivery", 2, this};
  std::deque<FPostedMessage*> m_delivery;
  FOrderedLock m_receiverLock{"receiver", 1, this};
  std::map<std::string, void*> m_receivers;
  std::vector<std::vector<void*>> m_channels;
};

// Starts out at the global messenger, null once it was destroyed at exit; users skip their calls then.
extern FMessenger* gMessenger;
// The messages unit's ID set (1000, 128).
class IDSet;
IDSet& MessageIDSet();
} // namespace Tolvarine
