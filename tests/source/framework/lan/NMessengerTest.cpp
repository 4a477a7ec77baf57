#include "source/framework/lan/NMessenger.h"

#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FMessenger.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/network/LoopbackPeer.h"
#include "source/framework/network/NStream.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Tolvarine
{
namespace
{
// Runs one registered one-time procedure by its name, as the framework's start or end does.
bool RunProcedure(char const* name, bool init)
{
  if (OneTimeProcedureList* list = OneTimeProcedures(init))
    for (int32 i = 0; i < list->total(); ++i)
      if (OneTimeProcedure* record = list->at(i).record)
        if (record->name && std::strcmp(record->name, name) == 0 && record->procedure)
          return record->procedure();
  return false;
}

template<typename TCondition> bool WaitFor(TCondition condition)
{
  auto const end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerTimeoutMs);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > end)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The threads of this process with the given name, through /proc/self/task.
int ThreadsNamed(std::string const& name)
{
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task"))
  {
    while (dirent* entry = readdir(tasks))
    {
      if (entry->d_name[0] == '.')
        continue;
      std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
      std::string line;
      if (std::getline(comm, line) && line == name)
        ++count;
    }
    closedir(tasks);
  }
  return count;
}

// The system truncates a thread name to 15 bytes.
std::string const kSenderThreadName = std::string("Important Message").substr(0, 15);

std::string const kWirePrefix = std::string("\0\0\0\x12kNetMessengerName\0\0\0\0\0", 26);

// Whatever one connection carried until the sender closed it.
std::string ReceiveAll(TLoopbackPeer& peer)
{
  int const connection = peer.Accept();
  if (connection < 0)
    return std::string();
  std::string bytes = TLoopbackPeer::Receive(connection, 1 << 20);
  peer.Close(connection);
  return bytes;
}

// The python3 reader's lines for each connection's bytes, one text per connection.
std::vector<std::string> Decoded(std::vector<std::string> const& connections)
{
  QTemporaryDir folder;
  std::filesystem::path source = std::filesystem::path(__FILE__).parent_path();
  if (source.is_relative())
    source = std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / source;
  QStringList arguments;
  arguments << QString::fromStdString((source / ".." / "data" / "lan_message_reader.py").string());
  for (size_t i = 0; i < connections.size(); ++i)
  {
    QString const path = folder.filePath(QString::number(i));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(connections[i].data(), qint64(connections[i].size()));
    arguments << path;
  }
  QProcess reader;
  reader.start("/usr/bin/python3", arguments);
  if (!reader.waitForFinished(kPeerTimeoutMs))
    return {};
  std::vector<std::string> decoded;
  std::string current;
  for (QByteArray const& line : reader.readAllStandardOutput().split('\n'))
  {
    if (line.isEmpty())
      continue;
    current += line.toStdString() + "\n";
    if (line == "end" || line.startsWith("bad"))
    {
      decoded.push_back(current);
      current.clear();
    }
  }
  return decoded;
}

FUrl* StmpUrl(char8 const* host, uint16 port)
{
  return new FUrl("stmp", host, port, String(), String(), String());
}

class NMessengerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(MakeNetworkReady());
    static bool const registered = RunProcedure("NUrlMsgHandler", true);
    ASSERT_TRUE(registered);
  }
  // The process-wide messenger goes as at the framework's end, with its sender thread.
  void TearDown() override
  {
    RunProcedure("NMessenger", false);
    EXPECT_EQ(NMessenger::processWide(), nullptr);
    EXPECT_EQ(ThreadsNamed(kSenderThreadName), 0);
  }

  // A presence message from the address and port.
  static FMessage* Presence(char8 const* id, char8 const* address, int64 port, char8 const* portName)
  {
    auto* message = new FMessage(id);
    message->SetString8("kMsgRemoteIPAddr", address);
    message->SetInt(portName, port);
    return message;
  }
};

TEST_F(NMessengerTest, WritesTheReceiverNameAReservedZeroAndTheMessagesArchiveForm)
{
  TLoopbackPeer peer;
  ASSERT_NE(peer.Port(), 0);
  auto* messenger = new NMessenger;
  auto* message = new FMessage("Ping");
  message->SetInt("n", 7);
  message->SetFloat("f", 2.5);
  message->SetString8("s", "abc");
  message->SetString16("w", u"Grüße");
  FUrl* url = StmpUrl("127.0.0.1", peer.Port());
  EXPECT_TRUE(messenger->sendImportant(url, kNetMessengerName, message));
  // The work holds its own copies: the caller's may go at once.
  url->release();
  message->release();

  std::string const bytes = ReceiveAll(peer);
  ASSERT_GE(bytes.size(), kWirePrefix.size());
  EXPECT_EQ(bytes.substr(0, kWirePrefix.size()), kWirePrefix);
  std::vector<std::string> const decoded = Decoded({bytes});
  ASSERT_EQ(decoded.size(), 1u);
  EXPECT_EQ(decoded[0],
            "receiver=kNetMessengerName\nid=Ping\nf=float:2.5\nn=int:7\ns=str:abc\nw=str:Grüße\nend\n");

  // An empty name is its count 0 alone; a 16-bit one goes as UTF-8, a 0 and the marker EF BB BF.
  struct Case
  {
    String receiver;
    std::string prefix;
    std::string line;
  };
  Case const cases[] = {
      {String(""), std::string("\0\0\0\0\0\0\0\0", 8), "receiver="},
      {String(u"Grüße"),
       std::string("\0\0\0\x0bGr\xc3\xbc\xc3\x9f"
                   "e\0\xef\xbb\xbf\0\0\0\0",
                   19),
       "receiver=Grüße"},
  };
  for (Case const& c : cases)
  {
    auto* empty = new FMessage("E");
    FUrl* again = StmpUrl("127.0.0.1", peer.Port());
    EXPECT_TRUE(messenger->sendImportant(again, c.receiver, empty));
    std::string const sent = ReceiveAll(peer);
    EXPECT_EQ(sent.substr(0, c.prefix.size()), c.prefix);
    EXPECT_EQ(Decoded({sent}), std::vector<std::string>({c.line + "\nid=E\nend\n"}));
    again->release();
    empty->release();
  }
  messenger->release();
}

TEST_F(NMessengerTest, AnswersThePresenceMessages)
{
  TLoopbackPeer peer;
  auto* messenger = new NMessenger;
  messenger->setOwnPort(4321);
  struct Case
  {
    char const* id;
    char const* address;
    int64 port;
    char const* portName;
    int32 handled;
    int32 peersAfter;
  };
  Case const cases[] = {
      // Twice the same peer: one entry, and a "kSendHalloMsg" each time.
      {"kNetAvailableMessage", "127.0.0.1", peer.Port(), "kMsgRemotePort", 1, 1},
      {"kNetAvailableMessage", "127.0.0.1", peer.Port(), "kMsgRemotePort", 1, 1},
      // An unknown peer says goodbye: nothing changes.
      {"kNetByeByeMessage", "127.0.0.2", peer.Port(), "kMsgRemotePort", 1, 1},
      {"kSendHalloMsg", "127.0.0.3", 7000, "msgPort", 1, 2},
      // Ports are 16 bits.
      {"kSendHalloMsg", "127.0.0.3", 65536 + 7000, "msgPort", 1, 2},
      // Hosts compare case-sensitively.
      {"kSendHalloMsg", "Host", 1, "msgPort", 1, 3},
      {"kSendHalloMsg", "host", 1, "msgPort", 1, 4},
      {"kNetByeByeMessage", "Host", 1, "kMsgRemotePort", 1, 3},
      {"kNetByeByeMessage", "127.0.0.1", peer.Port(), "kMsgRemotePort", 1, 2},
      {"kNetavailableMessage", "127.0.0.9", 1, "kMsgRemotePort", 0, 2},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(std::string(c.id) + " " + c.address);
    FMessage* message = Presence(c.id, c.address, c.port, c.portName);
    EXPECT_EQ(messenger->HandleMessage(message), c.handled);
    EXPECT_EQ(messenger->countPeers(), c.peersAfter);
    message->release();
  }
  EXPECT_TRUE(messenger->hasPeer("127.0.0.3", 7000));
  EXPECT_TRUE(messenger->hasPeer("host", 1));
  EXPECT_FALSE(messenger->hasPeer("Host", 1));

  std::vector<std::string> const sent = {ReceiveAll(peer), ReceiveAll(peer)};
  std::string const hallo = "receiver=kNetMessengerName\nid=kSendHalloMsg\nmsgPort=int:4321\nend\n";
  EXPECT_EQ(Decoded(sent), std::vector<std::string>({hallo, hallo}));

  // Posted to its name, the messenger hears the message through the framework messenger.
  ASSERT_NE(gMessenger, nullptr);
  EXPECT_EQ(gMessenger->FindReceiver(kNetMessengerName), static_cast<CmObject*>(messenger));
  EXPECT_EQ(gMessenger->CountInChannel(messenger->channel()), 1);
  // Whatever earlier tests left posted (the native file system's change notices) goes first.
  gMessenger->DeliverPendingMessages();
  gMessenger->Post(gMessenger->FindReceiver(kNetMessengerName),
                   Presence("kSendHalloMsg", "127.0.0.4", 9, "msgPort"), false, 0);
  EXPECT_EQ(gMessenger->DeliverPendingMessages(), 1);
  EXPECT_TRUE(messenger->hasPeer("127.0.0.4", 9));
  messenger->release();
}

TEST_F(NMessengerTest, APeerThatRefusesTheConnectionIsDropped)
{
  uint16 closedPort = 0;
  {
    TLoopbackPeer gone;
    closedPort = gone.Port();
  }
  ASSERT_NE(closedPort, 0);
  TLoopbackPeer peer;
  auto* messenger = new NMessenger;
  messenger->addPeer("127.0.0.1", closedPort);
  messenger->addPeer("127.0.0.1", peer.Port());
  ASSERT_EQ(messenger->countPeers(), 2);

  FUrl* refused = StmpUrl("127.0.0.1", closedPort);
  auto* message = new FMessage("Ping");
  EXPECT_TRUE(messenger->sendImportant(refused, kNetMessengerName, message));
  EXPECT_TRUE(WaitFor([&] { return !messenger->hasPeer("127.0.0.1", closedPort); }));
  EXPECT_TRUE(messenger->hasPeer("127.0.0.1", peer.Port()));

  // The sender goes on with the next message.
  FUrl* reachable = StmpUrl("127.0.0.1", peer.Port());
  EXPECT_TRUE(messenger->sendImportant(reachable, kNetMessengerName, message));
  EXPECT_EQ(ReceiveAll(peer).substr(0, kWirePrefix.size()), kWirePrefix);
  EXPECT_EQ(messenger->countPeers(), 1);

  // A protocol without a handler sends nothing.
  FUrl* unknown = new FUrl(String("ftp://127.0.0.1/"));
  EXPECT_FALSE(messenger->sendImportant(unknown, kNetMessengerName, message));
  unknown->release();
  reachable->release();
  refused->release();
  message->release();
  messenger->release();
}

// 127.0.0.5 is on the loopback interface too; the test needs the default port free there.
TEST_F(NMessengerTest, AUrlWithoutAPortConnectsToTheDefaultPort)
{
  int const listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  int const reuse = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(kNetMessengerPort);
  inet_pton(AF_INET, "127.0.0.5", &address.sin_addr);
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 4) != 0)
  {
    ::close(listener);
    GTEST_SKIP() << "skipped: 127.0.0.5:6991 is not free";
  }
  // Parsed, the registry's default port is filled in; made from parts, the handler uses it.
  FUrl* parsed = new FUrl(String("stmp://127.0.0.5"));
  EXPECT_EQ(parsed->getPort(), kNetMessengerPort);
  parsed->release();

  auto* messenger = new NMessenger;
  // A port beyond 16 bits is refused, not replaced by the default one: such a URL has no handler,
  // so nothing is queued for it.
  FUrl* tooLarge = new FUrl(String("stmp://127.0.0.5:70000"));
  EXPECT_EQ(tooLarge->getPort(), 0);
  auto* refused = new FMessage("Refused");
  EXPECT_FALSE(messenger->sendImportant(tooLarge, kNetMessengerName, refused));
  FUrl* url = StmpUrl("127.0.0.5", 0);
  auto* message = new FMessage("Ping");
  EXPECT_TRUE(messenger->sendImportant(url, kNetMessengerName, message));
  ASSERT_TRUE(TLoopbackPeer::Readable(listener));
  int const connection = accept(listener, nullptr, nullptr);
  ASSERT_GE(connection, 0);
  EXPECT_EQ(Decoded({TLoopbackPeer::Receive(connection, 1 << 16)}),
            std::vector<std::string>({"receiver=kNetMessengerName\nid=Ping\nend\n"}));
  ::close(connection);
  tooLarge->release();
  refused->release();
  ::close(listener);
  url->release();
  message->release();
  messenger->release();
}

// An object whose archive form waits until the test opens the gate: it holds the sender thread in
// the middle of a message.
class TGate : public CmObject
{
public:
  MetaClass const* GetMetaClass() const override { return &s_record; }
  bool Write(FArchive* archive) const override
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_entered = true;
    m_changed.notify_all();
    m_changed.wait_for(lock, std::chrono::milliseconds(kPeerTimeoutMs), [this] { return m_open; });
    return archive->GetStream()->writeInt32(1);
  }
  bool WaitEntered()
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(kPeerTimeoutMs), [this] { return m_entered; });
  }
  void Open()
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = true;
    m_changed.notify_all();
  }

  inline static MetaClass s_record{"TGate", "TGate", {}, nullptr, nullptr, 0};

private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  mutable bool m_entered = false;
  bool m_open = false;
};

TEST_F(NMessengerTest, ABurstWaitsOnOneThreadAndTheQueueKeepsAtMost64)
{
  TLoopbackPeer peer;
  // Room for every connection of the burst before the test accepts them.
  ASSERT_EQ(listen(peer.Socket(), 128), 0);
  auto* messenger = new NMessenger;
  FUrl* url = StmpUrl("127.0.0.1", peer.Port());
  EXPECT_EQ(ThreadsNamed(kSenderThreadName), 0);

  auto* gate = new TGate;
  auto* held = new FMessage("Held");
  held->SetObject("gate", gate, 2);
  ASSERT_TRUE(messenger->sendImportant(url, kNetMessengerName, held));
  ASSERT_TRUE(gate->WaitEntered());

  std::vector<int> refused;
  for (int i = 0; i < 1000; ++i)
  {
    auto* message = new FMessage("Burst");
    message->SetInt("n", i);
    if (!messenger->sendImportant(url, kNetMessengerName, message))
      refused.push_back(i);
    message->release();
  }
  EXPECT_EQ(ThreadsNamed(kSenderThreadName), 1);
  // The first 64 wait behind the held one; every later one is refused.
  ASSERT_EQ(refused.size(), 1000u - NImportantMessageThread::kMaxPending);
  EXPECT_EQ(refused.front(), int(NImportantMessageThread::kMaxPending));
  gate->Open();

  EXPECT_EQ(ReceiveAll(peer).substr(0, kWirePrefix.size()), kWirePrefix);
  std::vector<std::string> burst;
  std::vector<std::string> expected;
  for (size_t i = 0; i < NImportantMessageThread::kMaxPending; ++i)
  {
    burst.push_back(ReceiveAll(peer));
    expected.push_back("receiver=kNetMessengerName\nid=Burst\nn=int:" + std::to_string(i) + "\nend\n");
  }
  EXPECT_EQ(Decoded(burst), expected);
  // Nothing else was waiting: the next message is the next to arrive.
  auto* last = new FMessage("Last");
  EXPECT_TRUE(messenger->sendImportant(url, kNetMessengerName, last));
  EXPECT_EQ(Decoded({ReceiveAll(peer)}),
            std::vector<std::string>({"receiver=kNetMessengerName\nid=Last\nend\n"}));
  EXPECT_EQ(ThreadsNamed(kSenderThreadName), 1);

  last->release();
  held->release();
  gate->release();
  url->release();
  messenger->release();
}

// Its end waits for the message being sent and drops the waiting ones unsent.
TEST_F(NMessengerTest, TheMessengersEndFinishesTheMessageBeingSentAndDropsTheRest)
{
  TLoopbackPeer peer;
  auto* messenger = new NMessenger;
  FUrl* url = StmpUrl("127.0.0.1", peer.Port());
  auto* gate = new TGate;
  auto* held = new FMessage("Held");
  held->SetObject("gate", gate, 2);
  ASSERT_TRUE(messenger->sendImportant(url, kNetMessengerName, held));
  ASSERT_TRUE(gate->WaitEntered());
  auto* waiting = new FMessage("Waiting");
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(messenger->sendImportant(url, kNetMessengerName, waiting));
  url->release();
  messenger->release();

  std::thread ending([] { RunProcedure("NMessenger", false); });
  // The waiting messages went with the messenger's end, before it waited for the sender.
  EXPECT_TRUE(WaitFor([&] { return waiting->getRefCount() == 1; }));
  gate->Open();
  ending.join();
  EXPECT_EQ(ThreadsNamed(kSenderThreadName), 0);
  EXPECT_EQ(ReceiveAll(peer).substr(0, kWirePrefix.size()), kWirePrefix);
  // The sender has ended: a connection it made would be waiting already.
  pollfd watched{peer.Socket(), POLLIN, 0};
  EXPECT_EQ(poll(&watched, 1, 0), 0);
  waiting->release();
  held->release();
  gate->release();
}

TEST_F(NMessengerTest, ClonesShareNothingAndTheExitProcedureReleasesTheProcessWideOne)
{
  auto* messenger = new NMessenger;
  EXPECT_EQ(NMessenger::processWide(), messenger);
  messenger->addPeer("127.0.0.1", 1);
  messenger->setOwnPort(77);

  NMessenger* clone = messenger->Clone();
  EXPECT_EQ(clone->countPeers(), 0);
  EXPECT_EQ(clone->ownPort(), 77);
  EXPECT_NE(clone->channel(), messenger->channel());
  EXPECT_EQ(NMessenger::processWide(), messenger);
  clone->release();
  // The clone's end leaves the first messenger's registration alone.
  EXPECT_EQ(gMessenger->FindReceiver(kNetMessengerName), static_cast<CmObject*>(messenger));
  EXPECT_EQ(messenger->countPeers(), 1);

  FUrl* url = StmpUrl("127.0.0.1", 1);
  ASSERT_TRUE(url->resolveHandler());
  FUrlHandler* handler = url->getHandler();
  EXPECT_TRUE(handler->isTypeOf("NUrlMsgHandler", false));
  EXPECT_TRUE(handler->isTypeOf("FUrlHandler", true));
  CmObject* handlerClone = handler->Clone();
  ASSERT_NE(handlerClone, nullptr);
  EXPECT_NE(static_cast<FUrlHandler*>(handlerClone)->stream(), nullptr);
  EXPECT_NE(static_cast<FUrlHandler*>(handlerClone)->stream(), handler->stream());
  handlerClone->release();
  url->release();

  NMessage attached("Hallo");
  auto* item = new NMessage("Item");
  attached.SetAttachedObject(item);
  NMessage* copy = attached.Clone();
  EXPECT_EQ(copy->GetAttachedObject(), item);
  EXPECT_TRUE(copy->isTypeOf("FMessage", true));
  copy->release();
  item->release();

  // The class records make what their names say, under the records of their bases.
  ClassFactory* factory = ClassFactory::Instance();
  for (char const* name : {"NMessage", "NMessenger"})
  {
    SCOPED_TRACE(name);
    MetaClass const* record = factory->findClass(name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parentClass,
              std::string(name) == "NMessage" ? &FMessage::metaClass : &CmObject::metaClass);
  }
  FUnknown* made = factory->createInstance("NMessage");
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(static_cast<CmObject*>(AsFObject(made))->isTypeOf("NMessage", false));
  made->release();

  // The creator's reference goes; the process-wide one stays until the exit procedure.
  messenger->release();
  EXPECT_NE(NMessenger::processWide(), nullptr);
  EXPECT_TRUE(RunProcedure("NMessenger", false));
  EXPECT_EQ(NMessenger::processWide(), nullptr);
  EXPECT_EQ(gMessenger->FindReceiver(kNetMessengerName), nullptr);
}

// Messengers made one after another leave their own channels whatever order they end in.
TEST_F(NMessengerTest, AMessengerThatEndsFirstLeavesTheOthersChannelAlone)
{
  ASSERT_NE(gMessenger, nullptr);
  auto* first = new NMessenger;
  auto* second = new NMessenger;
  int32 const secondChannel = second->channel();
  ASSERT_NE(first->channel(), secondChannel);
  ASSERT_EQ(NMessenger::processWide(), first);
  first->release();
  // The process-wide reference goes as at the framework's end: the first messenger ends here.
  RunProcedure("NMessenger", false);
  EXPECT_EQ(gMessenger->CountInChannel(secondChannel), 1);
  second->release();
  EXPECT_EQ(gMessenger->CountInChannel(secondChannel), 0);
}
} // namespace
} // namespace Tolvarine
