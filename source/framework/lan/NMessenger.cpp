/*
 * Keeps a list of LAN peers from presence messages and sends messages to them from a background
 * thread. HandleMessage feeds the list and answers through sendImportant, which queues a
 * NetMessageWork; the thread runs it through the "stmp" handler and drops the peer when the
 * connection cannot be opened. m_lock covers the sender thread and m_peerLock the list, so a
 * running work can still remove a peer while the destructor waits for it under m_lock.
 */
#include "source/framework/lan/NMessenger.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FMessenger.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/network/NStream.h"
#include "source/framework/objects/CmLinkedList.h"

#include <netinet/in.h>

namespace Tolvarine
{
namespace
{
std::mutex g_processWideMutex;
NMessenger* g_processWide = nullptr;

FUnknown* CreateNMessage()
{
  return static_cast<CmObject*>(new NMessage);
}

FUnknown* CreateNMessenger()
{
  return static_cast<CmObject*>(new NMessenger);
}

FUrlHandler* CreateUrlMsgHandler(FUrl* url)
{
  return new NUrlMsgHandler(url);
}

bool UrlMsgHandlerInitProcedure()
{
  return registerUrlHandler("stmp", kNetMessengerPort, &CreateUrlMsgHandler);
}

bool MessengerExitProcedure()
{
  NMessenger* messenger = nullptr;
  {
    std::lock_guard<std::mutex> lock(g_processWideMutex);
    messenger = g_processWide;
    g_processWide = nullptr;
  }
  // Released outside the lock: a last release runs ~NMessenger, which locks the same non-recursive
  // mutex and would block for ever.
  if (messenger)
    messenger->release();
  return true;
}

OneTimeProcedure g_urlMsgHandlerProcedure;
OneTimeProcedure g_messengerExitProcedure;
bool const g_urlMsgHandlerRegistered =
    RegisterUrlHandlerProcedure(&g_urlMsgHandlerProcedure, &UrlMsgHandlerInitProcedure, "NUrlMsgHandler");
bool const g_messengerExitRegistered =
    RegisterOneTimeProcedure(&g_messengerExitProcedure, false, &MessengerExitProcedure, "NMessenger", 50);

// The text as 8-bit, for hosts and addresses.
String Narrow(String const& text)
{
  String narrow(text);
  if (narrow.isWide())
    narrow.toMultiByte(kCP_Utf8);
  return narrow;
}

bool IsPeer(CmObject const* item, char8 const* address, uint16 port)
{
  auto const* peer = static_cast<FUrl const*>(item);
  return peer->getPort() == port &&
         Narrow(peer->getHost()).compare(ConstString(address), ConstString::kCaseSensitive) == 0;
}
} // namespace

MetaClass NMessage::metaClass;
MetaClass NMessenger::metaClass;
static bool const g_nMessageRegistered =
    RegisterMetaClass(&NMessage::metaClass, "NMessage", &CreateNMessage, nullptr, &FMessage::metaClass);
static bool const g_nMessengerRegistered =
    RegisterMetaClass(&NMessenger::metaClass, "NMessenger", &CreateNMessenger, nullptr, &CmObject::metaClass);

// ---------------------------------------------------------------------------------------------------
// NMessage

NMessage::NMessage(NMessage const& other) : FMessage(other), m_attached(other.m_attached)
{
  if (m_attached)
    m_attached->addRef();
}

NMessage::~NMessage()
{
  if (m_attached)
    m_attached->release();
}

void NMessage::SetAttachedObject(CmObject* object)
{
  // Adding first matters when the same object is set again: a count of 1 goes to 2 and back to 1,
  // where releasing first would destroy the object.
  if (object)
    object->addRef();
  if (m_attached)
    m_attached->release();
  m_attached = object;
}

// ---------------------------------------------------------------------------------------------------
// NetMessageWork

NetMessageWork::NetMessageWork(NMessenger* messenger, FUrl const& url, String const& receiver,
                               FMessage* message)
    : m_messenger(messenger), m_url(new FUrl(url)), m_message(message), m_receiver(receiver)
{
  // The message is shared, not copied, so changing it after queueing can change what goes out.
  if (m_message)
    m_message->addRef();
}

NetMessageWork::~NetMessageWork()
{
  if (m_message)
    m_message->release();
  m_url->release();
}

void NetMessageWork::run()
{
  if (!m_message || !m_url->resolveHandler())
    return;
  FUrlHandler* handler = m_url->getHandler();
  if (!handler->open())
  {
    // A peer that cannot be reached is dropped; the message is not tried again.
    if (m_messenger)
      m_messenger->removePeer(Narrow(m_url->getHost()).text8(), m_url->getPort());
    return;
  }
  if (FStream* stream = handler->getStream())
  {
    // The receiver goes first, then the 32-bit 0, then the message; a failed write stops the rest.
    // The peer stays in the list then, since only a failed open removes it.
    FSimpleArchive archive(stream, true);
    if (FSimpleArchive::WriteString(m_receiver, &archive) && stream->writeInt32(0))
      m_message->Write(&archive);
    stream->release();
  }
  handler->close();
}

// ---------------------------------------------------------------------------------------------------
// NImportantMessageThread

NImportantMessageThread::NImportantMessageThread() : FThread("Important Message") {}

NImportantMessageThread::~NImportantMessageThread()
{
  stop();
  waitDead();
}

bool NImportantMessageThread::enqueue(FWorkClass* work)
{
  if (!work)
    return false;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The work in progress has already left the queue, so 64 can wait behind it and the next one
    // is refused. After stop nothing is accepted, which keeps the emptied queue empty and lets
    // entry return.
    if (!m_stopping && m_works.size() < kMaxPending)
    {
      m_works.push_back(work);
      m_wake.notify_one();
      return true;
    }
  }
  // The lock is released by now, so the work's destructor does not hold up the thread. After
  // either answer the caller must not touch the work again.
  work->dispose();
  return false;
}

void NImportantMessageThread::stop()
{
  std::deque<FWorkClass*> dropped;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = true;
    dropped.swap(m_works);
  }
  m_wake.notify_all();
  for (FWorkClass* work : dropped)
    work->dispose();
}

size_t NImportantMessageThread::pending()
{
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_works.size();
}

int32 NImportantMessageThread::entry()
{
  for (;;)
  {
    FWorkClass* work = nullptr;
    {
      std::unique_lock<std::mutex> lock(m_mutex);
      // The condition is tested before sleeping and after each wake-up, so a stop or a work that
      // came before the wait is not missed.
      m_wake.wait(lock, [this] { return m_stopping || !m_works.empty(); });
      if (m_works.empty())
        return 0;
      work = m_works.front();
      m_works.pop_front();
    }
    // Run without the lock: a slow connection delays the messages behind it, but not the callers
    // of enqueue.
    work->run();
    work->dispose();
  }
}

// ---------------------------------------------------------------------------------------------------
// NMessenger

NMessenger::NMessenger() : m_peers(new CmLinkedList)
{
  m_peers->SetOwnership(CmContainer::kOwning);
  if (gMessenger)
  {
    gMessenger->RegisterReceiver(kNetMessengerName, static_cast<CmObject*>(this));
    m_channel = gMessenger->NewChannel();
    gMessenger->AddToChannel(m_channel, static_cast<CmObject*>(this));
  }
  std::lock_guard<std::mutex> lock(g_processWideMutex);
  if (!g_processWide)
  {
    // The slot takes a reference of its own, so this messenger outlives its creator's release
    // until MessengerExitProcedure empties the slot.
    g_processWide = this;
    addRef();
  }
}

// Delegating to the default constructor gives the copy a channel and an empty peer list of its
// own; only the port is carried over.
NMessenger::NMessenger(NMessenger const& other) : NMessenger()
{
  m_ownPort = other.m_ownPort;
}

NMessenger::~NMessenger()
{
  // The sender's works remove peers of this messenger: they end before anything goes. What still
  // waits is dropped unsent; the message being sent is finished.
  {
    // Waiting with m_lock held works because a running NetMessageWork takes only m_peerLock, in
    // removePeer. A work that called sendImportant on this messenger would wait for m_lock while
    // this waits for the thread.
    FGuard guard(m_lock);
    if (m_sender)
    {
      m_sender->stop();
      m_sender->waitDead();
      delete m_sender;
      m_sender = nullptr;
    }
  }
  // A second messenger must not take the first one's registration with it.
  if (gMessenger && gMessenger->FindReceiver(kNetMessengerName) == static_cast<CmObject*>(this))
    gMessenger->UnregisterReceiver(kNetMessengerName);
  {
    std::lock_guard<std::mutex> lock(g_processWideMutex);
    if (g_processWide == this)
      g_processWide = nullptr;
  }
  {
    FGuard guard(m_peerLock);
    m_peers->RemoveAll();
  }
  m_peers->release();
  // Only leaves its channel: removing it would renumber the channels after it, and another LAN
  // messenger would then leave (and keep a dangling pointer in) the wrong one.
  if (gMessenger && m_channel > 0)
    gMessenger->RemoveFromChannel(m_channel, static_cast<CmObject*>(this));
}

NMessenger* NMessenger::processWide()
{
  std::lock_guard<std::mutex> lock(g_processWideMutex);
  return g_processWide;
}

int32 NMessenger::HandleMessage(FMessage* message)
{
  if (!message)
    return 0;
  char8 const* address = message->GetString8("kMsgRemoteIPAddr");
  if (message->IsMessageID("kNetAvailableMessage"))
  {
    auto const port = uint16(message->GetIntValue("kMsgRemotePort"));
    addPeer(address, port);
    // The answer carries this messenger's own port as "msgPort". The kSendHalloMsg branch below
    // adds the peer and answers nothing, so one announcement gets one answer and no endless
    // exchange.
    auto* hallo = new FMessage("kSendHalloMsg");
    hallo->SetInt("msgPort", m_ownPort);
    auto* url = new FUrl("stmp", address ? address : "", port, String(), String(), String());
    sendImportant(url, kNetMessengerName, hallo);
    // The queued work has its own copy of the URL and its own message reference, so both can go at
    // once.
    hallo->release();
    url->release();
    return 1;
  }
  if (message->IsMessageID("kNetByeByeMessage"))
  {
    removePeer(address, uint16(message->GetIntValue("kMsgRemotePort")));
    return 1;
  }
  if (message->IsMessageID("kSendHalloMsg"))
  {
    addPeer(address, uint16(message->GetIntValue("msgPort")));
    return 1;
  }
  return 0;
}

void NMessenger::addPeer(char8 const* address, uint16 port)
{
  if (!address)
    return;
  // Search and append share one hold of the lock, so two threads cannot both append the same peer.
  FGuard guard(m_peerLock);
  for (int32 i = 0; i < m_peers->GetCount(); ++i)
    if (IsPeer(m_peers->At(i), address, port))
      return;
  m_peers->AddTail(new FUrl("stmp", address, port, String(), String(), String()));
}

void NMessenger::removePeer(char8 const* address, uint16 port)
{
  if (!address)
    return;
  FGuard guard(m_peerLock);
  for (int32 i = 0; i < m_peers->GetCount(); ++i)
    if (IsPeer(m_peers->At(i), address, port))
    {
      m_peers->RemoveAt(i);
      return;
    }
}

int32 NMessenger::countPeers()
{
  FGuard guard(m_peerLock);
  return m_peers->GetCount();
}

bool NMessenger::hasPeer(char8 const* address, uint16 port)
{
  if (!address)
    return false;
  FGuard guard(m_peerLock);
  for (int32 i = 0; i < m_peers->GetCount(); ++i)
    if (IsPeer(m_peers->At(i), address, port))
      return true;
  return false;
}

bool NMessenger::sendImportant(FUrl* url, String const& receiver, FMessage* message)
{
  if (!url || !message || !url->resolveHandler())
    return false;
  FGuard guard(m_lock);
  if (!m_sender)
  {
    m_sender = new NImportantMessageThread;
    m_sender->setPriority(1);
    m_sender->run();
    // A thread that did not start is deleted and the pointer cleared, so the next call tries again
    // with a new one.
    if (!m_sender->isStarted())
    {
      delete m_sender;
      m_sender = nullptr;
      return false;
    }
  }
  // The work keeps this messenger's pointer without a reference; it stays valid because the
  // destructor ends the thread first.
  return m_sender->enqueue(new NetMessageWork(this, *url, receiver, message));
}

// ---------------------------------------------------------------------------------------------------
// NUrlMsgHandler

NUrlMsgHandler::NUrlMsgHandler(FUrl* url) : FUrlHandler(url)
{
  setStream(new NStream(true));
}

bool NUrlMsgHandler::open()
{
  auto* stream = static_cast<NStream*>(m_stream);
  if (!m_url || !stream || m_url->portRefused())
    return false;
  // Only the connection takes the default port; the URL keeps its 0.
  uint16 const port = m_url->getPort() ? m_url->getPort() : kNetMessengerPort;
  // Leaving the URL's port at 0 matters to NetMessageWork::run, which removes a peer by that port:
  // a peer listed with 0 is tried on 6991 but still found under 0.
  return stream->connect(Narrow(m_url->getHost()).text8(), port, IPPROTO_TCP);
}

bool NUrlMsgHandler::close()
{
  auto* stream = static_cast<NStream*>(m_stream);
  return stream && stream->disconnect();
}
} // namespace Tolvarine
