// The LAN messenger: the known peers of this machine on the local network, the answers to the
// presence messages, and the sending of "important" framework messages to a peer over one TCP
// connection each ("stmp" URLs, port 6991). Only the sending side exists: nothing here listens or
// decodes. Each messenger sends on one thread of its own, in order, with at most 64 messages waiting;
// the peer list is guarded by its own lock, so any thread may call.
#pragma once

#include "source/framework/attributes/FMessage.h"
#include "source/framework/files/FUrlHandler.h"

#include "platform/tolvarine/SdkThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace Tolvarine
{
class CmLinkedList;
class FUrl;
class NMessenger;

// The receiver name the messenger registers under and sends to.
constexpr char8 const* kNetMessengerName = "kNetMessengerName";
// The default port of "stmp" URLs.
constexpr uint16 kNetMessengerPort = 6991;

// A framework message that also carries one object.
class NMessage : public FMessage
{
public:
  NMessage() = default;
  explicit NMessage(char8 const* id) : FMessage(id) {}
  // Holds a reference of its own to the other's object.
  NMessage(NMessage const& other);
  ~NMessage() override;

  FClassID className() const override { return "NMessage"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NMessage") || (askBaseClass && FMessage::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NMessage* Clone() const override { return new NMessage(*this); }

  // Counted: a reference is added, the one held before released.
  void SetAttachedObject(CmObject* object);
  CmObject* GetAttachedObject() const { return m_attached; }

  static MetaClass metaClass;

private:
  CmObject* m_attached = nullptr;
};

// A piece of work handed to another thread, which runs it and then disposes of it.
class FWorkClass
{
public:
  virtual ~FWorkClass() {}
  virtual void run() = 0;
  virtual void dispose() = 0;
  virtual void reserved() {}
};

// One message on its way to one peer.
class NetMessageWork : public FWorkClass
{
public:
  // Copies the URL and adds a reference to the message.
  NetMessageWork(NMessenger* messenger, FUrl const& url, String const& receiver, FMessage* message);
  ~NetMessageWork() override;
  NetMessageWork(NetMessageWork const&) = delete;
  NetMessageWork& operator=(NetMessageWork const&) = delete;

  // Opens the URL, writes the receiver name, a reserved 0 and the message's archive form, closes; a
  // peer that cannot be opened is removed from the messenger.
  void run() override;
  // Destroys the work.
  void dispose() override { delete this; }

  FUrl const* url() const { return m_url; }
  FMessage* message() const { return m_message; }
  String const& receiver() const { return m_receiver; }

private:
  NMessenger* m_messenger;
  FUrl* m_url;
  FMessage* m_message;
  String m_receiver;
};

// The messenger's sender: runs its queued works one after another, in the order they came.
class NImportantMessageThread : public FThread
{
public:
  static constexpr size_t kMaxPending = 64;

  NImportantMessageThread();
  // Disposes of the works still waiting; the one being sent is finished first.
  ~NImportantMessageThread() override;

  // Takes over the work; with kMaxPending works waiting it is disposed and the answer is false.
  bool enqueue(FWorkClass* work);
  // Disposes of the works still waiting and lets the thread end after the one being sent.
  void stop();
  size_t pending();

  int32 entry() override;

private:
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<FWorkClass*> m_works;
  bool m_stopping = false;
};

class NMessenger : public CmObject
{
public:
  // Registers as the receiver kNetMessengerName, joins a new channel of the framework messenger and
  // becomes the process-wide LAN messenger when there is none (which then holds a reference).
  NMessenger();
  // A new messenger: no peers, no thread, nothing shared.
  NMessenger(NMessenger const& other);
  NMessenger& operator=(NMessenger const&) = delete;
  ~NMessenger() override;

  FClassID className() const override { return "NMessenger"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NMessenger") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NMessenger* Clone() const override { return new NMessenger(*this); }

  // "kNetAvailableMessage", "kNetByeByeMessage" and "kSendHalloMsg": 1, anything else 0.
  int32 HandleMessage(FMessage* message) override;

  // A peer of that host (case-sensitive) and port is kept; otherwise an "stmp" URL is appended.
  void addPeer(char8 const* address, uint16 port);
  // The first peer of that host and port.
  void removePeer(char8 const* address, uint16 port);
  // Queues the message for the URL's handler on the sender thread; false when the URL has no
  // handler or the queue is full (the message is then not sent).
  bool sendImportant(FUrl* url, String const& receiver, FMessage* message);

  // Under the peer lock.
  int32 countPeers();
  bool hasPeer(char8 const* address, uint16 port);
  int32 channel() const { return m_channel; }
  uint16 ownPort() const { return m_ownPort; }
  void setOwnPort(uint16 port) { m_ownPort = port; }

  // The process-wide LAN messenger, or null.
  static NMessenger* processWide();

  static MetaClass metaClass;

private:
  CmLinkedList* m_peers;
  int32 m_channel = 0;
  uint16 m_ownPort = 0;
  // Guards the sender thread's creation.
  FLock m_lock{"FLock"};
  FLock m_peerLock{"FLock"};
  NImportantMessageThread* m_sender = nullptr;
};

// The handler of "stmp" URLs: a TCP connection to the URL's host and port (6991 for none).
class NUrlMsgHandler : public FUrlHandler
{
public:
  explicit NUrlMsgHandler(FUrl* url);

  FClassID className() const override { return "NUrlMsgHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NUrlMsgHandler") || (askBaseClass && FUrlHandler::isTypeOf(s, true));
  }
  // A new handler of the same URL with a stream of its own.
  NUrlMsgHandler* Clone() const override { return new NUrlMsgHandler(m_url); }

  // A URL without a port gets 6991 first; the connect's result.
  bool open() override;
  // The stream's disconnect; the stream stays for the next open.
  bool close() override;
};
} // namespace Tolvarine
