/*
 * Checks NStream and its datagram and broadcast kinds over real sockets, mostly against a loopback
 * peer on which the test itself accepts, sends and closes, and for typed values against a Python
 * process. One thread can usually play both sides, because the kernel completes a connection
 * before it is accepted and buffers bytes until they are read. Streams are reference counted: a
 * test makes them with new and ends them with release, which also lets go of the socket. The
 * fixture runs the network's init procedure before each of its tests, while the final test calls
 * the registered init and exit procedures directly and watches the flags they share.
 */
#include "source/framework/network/NStream.h"

#include "source/framework/files/FMemoryStream.h"
#include "source/framework/network/LoopbackPeer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <utility>

namespace Tolvarine
{
namespace
{
// Converts a copy, so the caller's const text stays as it was. A null result becomes "", since
// building a std::string from a null pointer is undefined.
std::string Text8(String const& text)
{
  String copy(text);
  return copy.text8() ? copy.text8() : "";
}

// Null and empty both give "", so a comparison with "" does not tell an absent address from an
// empty one.
std::string Text8(char16 const* text)
{
  return text ? Text8(String(text)) : std::string();
}

class NStreamTest : public ::testing::Test
{
protected:
  // A fatal failure here keeps the test body from running. The procedure runs again for each test,
  // so it must bear being repeated.
  void SetUp() override { ASSERT_TRUE(MakeNetworkReady()); }

  // A stream connected to the peer by its numeric address, and the peer's side of it.
  int Connect(NStream& stream, TLoopbackPeer& peer)
  {
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has one
    // to return. Callers check the result, which is -1 when no connection came.
    EXPECT_TRUE(stream.connect("127.0.0.1", peer.Port(), 0));
    return peer.Accept();
  }
};

TEST_F(NStreamTest, ConnectsByNumberAndLearnsBothEnds)
{
  TLoopbackPeer peer;
  // The peer's port stays 0 when its constructor could not bind or listen.
  ASSERT_NE(peer.Port(), 0);
  auto* stream = new NStream;
  EXPECT_EQ(stream->status(), IPStream::kNotConnected);
  // Before any connection the remote address is a single space, not an empty text.
  EXPECT_EQ(Text8(stream->remoteAddress()), " ");
  // ipConnect answers 0 for success and 1 for failure, the reverse of the bool that connect
  // returns.
  ASSERT_EQ(stream->ipConnect("127.0.0.1", peer.Port(), 0), 0);
  int const connection = peer.Accept();
  ASSERT_GE(connection, 0);
  EXPECT_EQ(stream->status(), IPStream::kConnected);
  EXPECT_TRUE(stream->connected());

  // Both ends as the peer sees them.
  sockaddr_in far{};
  socklen_t length = sizeof far;
  // Seen from the accepted connection, the far end is the stream itself, so far.sin_port is the
  // port the stream must report as its local one, once ntohs has put it in host order.
  ASSERT_EQ(getpeername(connection, reinterpret_cast<sockaddr*>(&far), &length), 0);
  EXPECT_EQ(Text8(stream->remoteAddressText()), "127.0.0.1");
  EXPECT_EQ(Text8(stream->localAddressText()), "127.0.0.1");
  uint16 port = 0;
  EXPECT_EQ(stream->getRemotePort(&port), 0);
  EXPECT_EQ(port, peer.Port());
  EXPECT_EQ(stream->getLocalPort(&port), 0);
  EXPECT_EQ(port, ntohs(far.sin_port));
  // A null output pointer gives code 2 even though the stream is connected.
  EXPECT_EQ(stream->getLocalPort(nullptr), 2);
  EXPECT_EQ(stream->getRemotePort(nullptr), 2);

  EXPECT_EQ(stream->ipDisconnect(), 0);
  EXPECT_EQ(stream->status(), IPStream::kNotConnected);
  // Receive returns "" at the end of the stream, but also when nothing came within 10 s.
  EXPECT_EQ(TLoopbackPeer::Receive(connection, 1), "");
  stream->release();
}

TEST_F(NStreamTest, WithoutNameResolutionLearnsNoAddresses)
{
  TLoopbackPeer peer;
  // With false the stream still connects, yet the addresses and the port keep their unconnected
  // values: " " for remote, "" for local and 0.
  auto* stream = new NStream(false);
  ASSERT_GE(Connect(*stream, peer), 0);
  EXPECT_EQ(Text8(stream->remoteAddress()), " ");
  EXPECT_EQ(Text8(stream->localAddress()), "");
  EXPECT_EQ(stream->remotePort(), 0);
  stream->release();
}

TEST_F(NStreamTest, FailedConnectsAnswerFalse)
{
  // A port nobody listens on: the peer's, once it is gone.
  uint16 closedPort = 0;
  {
    TLoopbackPeer gone;
    // Leaving the block closes the listener, so the kernel refuses connections to this port from
    // then on.
    closedPort = gone.Port();
  }
  struct TRow
  {
    char const* host;
    uint16 port;
  } const rows[] = {{"no-such-host.invalid", 80}, {"127.0.0.1", closedPort}, {"", 80}};
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.host);
    auto* stream = new NStream;
    // Both calls use the same stream, so the second also shows that a failed attempt does not make
    // a later one succeed or change the status.
    EXPECT_FALSE(stream->connect(row.host, row.port, 0));
    EXPECT_EQ(stream->ipConnect(row.host, row.port, 0), 1);
    EXPECT_EQ(stream->status(), IPStream::kNotConnected);
    // The failed connection's socket stays with the stream.
    EXPECT_NE(stream->socket(), nullptr);
    stream->release();
  }
}

TEST_F(NStreamTest, AFailedReconnectLeavesTheStreamUnconnected)
{
  TLoopbackPeer peer;
  auto* stream = new NStream;
  ASSERT_GE(Connect(*stream, peer), 0);
  // The stream was connected a moment ago; the failed attempt must not leave the old kConnected
  // status behind.
  EXPECT_FALSE(stream->connect("no-such-host.invalid", 80, 0));
  EXPECT_EQ(stream->status(), IPStream::kNotConnected);
  stream->release();
}

TEST_F(NStreamTest, ReadsWhatArrivedBeforeThePeerClosed)
{
  TLoopbackPeer peer;
  auto* stream = new NStream;
  auto* capture = new FMemoryStream;
  // Attached before connecting, so it must survive the connect and see the first bytes.
  stream->setCaptureStream(capture);
  int const connection = Connect(*stream, peer);
  ASSERT_GE(connection, 0);
  std::string sent;
  // Forty letters: A to Z, then again from A, ending at i = 39 with 39 % 26 = 13, an N. Lost or
  // reordered bytes would show in the comparison.
  for (int i = 0; i < 40; ++i)
    sent.push_back(char('A' + i % 26));
  ASSERT_TRUE(TLoopbackPeer::Send(connection, sent));
  // The close is queued behind the 40 bytes, so the stream gets all of them before the end.
  peer.Close(connection);

  char buffer[100];
  // Asks for 100 and gets the 40 that came before the end. The next read returns 0 and must add
  // nothing to the count or the capture.
  EXPECT_EQ(stream->readRaw(buffer, 100), 40);
  EXPECT_EQ(std::string(buffer, 40), sent);
  EXPECT_EQ(stream->bytesRead(), 40);
  EXPECT_EQ(stream->tell(), 40);
  EXPECT_EQ(stream->readRaw(buffer, 100), 0);
  EXPECT_EQ(stream->bytesRead(), 40);
  EXPECT_EQ(std::string(capture->data(), size_t(capture->size())), sent);
  // Seeking moves nothing; rewind only restarts the count.
  EXPECT_EQ(stream->seek(5, FStreamer::kSeekSet), 0);
  stream->rewind();
  EXPECT_EQ(stream->tell(), 0);
  stream->release();
  // Releasing the stream must leave just the test's own reference, which the next line gives up.
  EXPECT_EQ(capture->getRefCount(), 1);
  capture->release();
}

TEST_F(NStreamTest, ReadsLinesUntilThePeerEnds)
{
  // One connection's worth of bytes and the results expected from successive readLine calls: the
  // length and the text, with -1 for the end of the stream.
  struct TRow
  {
    char const* name;
    std::string bytes;
    std::vector<std::pair<int32, std::string>> lines;
  };
  // An empty line has length 0 and the end has -1, so a reader must stop on -1 and not on 0.
  // "ab\r\n\r\ncd" gives 2, 0, 2, -1: a last line without a line end still counts. A CR is dropped
  // just before an LF and kept elsewhere. The row with the 0 byte passes its length of 4, as a
  // plain literal would stop after "x".
  TRow const rows[] = {
      {"CR LF lines", std::string("ab\r\n\r\ncd"), {{2, "ab"}, {0, ""}, {2, "cd"}, {-1, ""}}},
      {"LF lines, a lone CR kept", std::string("a\rb\nc\r"), {{3, "a\rb"}, {2, "c\r"}, {-1, ""}}},
      {"a 0 byte ends a line", std::string("x\0y\n", 4), {{1, "x"}, {1, "y"}, {-1, ""}}},
      {"nothing", std::string(), {{-1, ""}}},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    TLoopbackPeer peer;
    auto* stream = new NStream;
    int const connection = Connect(*stream, peer);
    ASSERT_GE(connection, 0);
    ASSERT_TRUE(row.bytes.empty() || TLoopbackPeer::Send(connection, row.bytes));
    peer.Close(connection);
    for (auto const& expected : row.lines)
    {
      // Filled beforehand, so the empty lines and the -1 results must clear the text rather than
      // leave it.
      String text("stale");
      EXPECT_EQ(stream->readLine(text), expected.first);
      EXPECT_EQ(Text8(text), expected.second);
    }
    stream->release();
  }
}

TEST_F(NStreamTest, WaitsForDataOnlyAsLongAsAsked)
{
  TLoopbackPeer peer;
  auto* stream = new NStream;
  int const connection = Connect(*stream, peer);
  ASSERT_GE(connection, 0);
  QElapsedTimer timer;
  timer.start();
  EXPECT_FALSE(stream->socket()->wait(NSocket::kWaitReadable, -1));
  EXPECT_FALSE(stream->waitReadable(-1));
  // Not a speed bound: a negative wait returns at once, and one that blocked would wait for ever
  // on a peer that never writes.
  EXPECT_LT(timer.elapsed(), 1000);
  // Starts at -1 so that the 0 below is known to have been written by the call.
  int32 count = -1;
  EXPECT_EQ(stream->bytesAvailable(&count), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(stream->bytesAvailable(nullptr), 1);

  ASSERT_TRUE(TLoopbackPeer::Send(connection, "hello"));
  // Waits for the bytes to arrive first; after that the wait with -1 finds them without any delay.
  EXPECT_TRUE(stream->waitReadable(kPeerTimeoutMs));
  EXPECT_TRUE(stream->waitReadable(-1));
  EXPECT_EQ(stream->bytesAvailable(&count), 0);
  EXPECT_EQ(count, 5);
  stream->release();

  // Without a socket there is nothing to wait for or count.
  auto* unconnected = new NStream;
  EXPECT_FALSE(unconnected->waitReadable(-1));
  // No socket gives 1, the same code as a null output pointer does on a connected stream.
  EXPECT_EQ(unconnected->bytesAvailable(&count), 1);
  unconnected->release();
}

TEST_F(NStreamTest, AbortIsForGoodAndEndsAReadOnAnotherThread)
{
  TLoopbackPeer peer;
  auto* stream = new NStream;
  int const connection = Connect(*stream, peer);
  ASSERT_GE(connection, 0);
  EXPECT_EQ(stream->status(), IPStream::kConnected);
  // launch::async forces a real thread. A deferred task would not run until its result was asked
  // for, and the timed waits below would report it as deferred.
  std::future<int64> const reading = std::async(std::launch::async,
                                                [stream]
                                                {
                                                  char buffer[10];
                                                  return stream->readRaw(buffer, 10);
                                                });
  // The read blocks until the abort ends it (or, aborted first, finds the socket closed).
  EXPECT_EQ(reading.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  // Called while the other thread may be inside readRaw on this stream, so it must not wait for
  // that read to finish.
  stream->abort();
  // The bounded wait gives a clear failure, but a future from std::async also waits for its task
  // when destroyed, so a read that did not end would still hang the test on leaving.
  ASSERT_EQ(reading.wait_for(std::chrono::milliseconds(kPeerTimeoutMs)), std::future_status::ready);
  EXPECT_EQ(stream->status(), IPStream::kAborted);
  String text;
  // readLine answers -1 as at an ordinary end of stream; the status is what tells an abort apart.
  EXPECT_EQ(stream->readLine(text), -1);
  // The peer sees the end.
  EXPECT_EQ(TLoopbackPeer::Receive(connection, 1), "");
  stream->release();
}

TEST_F(NStreamTest, ACloneSharesTheConnectionUntilTheLastOneEnds)
{
  TLoopbackPeer peer;
  auto* stream = new NStream;
  int const connection = Connect(*stream, peer);
  ASSERT_GE(connection, 0);
  auto* capture = new FMemoryStream;
  stream->setCaptureStream(capture);

  NStream* copy = stream->Clone();
  ASSERT_NE(copy->socket(), nullptr);
  // Another socket object and descriptor on the same connection: the peer accepted once and
  // receives what either stream writes.
  EXPECT_NE(copy->socket(), stream->socket());
  EXPECT_NE(copy->socket()->descriptor(), stream->socket()->descriptor());
  EXPECT_EQ(copy->status(), IPStream::kConnected);
  EXPECT_EQ(copy->remotePort(), peer.Port());
  EXPECT_EQ(copy->byteOrder(), stream->byteOrder());
  EXPECT_EQ(copy->writeRaw("c", 1), 1);
  EXPECT_EQ(TLoopbackPeer::Receive(connection, 1), "c");
  // Must close the copy's descriptor without shutting down the connection, or the write and read
  // below on the original would fail.
  copy->release();

  // The copy's end did not end the original's connection.
  EXPECT_EQ(stream->writeRaw("o", 1), 1);
  EXPECT_EQ(TLoopbackPeer::Receive(connection, 1), "o");
  ASSERT_TRUE(TLoopbackPeer::Send(connection, "p"));
  char byte = 0;
  EXPECT_EQ(stream->readRaw(&byte, 1), 1);
  EXPECT_EQ(byte, 'p');
  // The capture records both directions, and the clone writes to it too: "c" sent by the copy, "o"
  // sent by the original, "p" received.
  EXPECT_EQ(std::string(capture->data(), size_t(capture->size())), "cop");

  // An abort ends it for every holder.
  NStream* second = stream->Clone();
  // Called on the original alone, yet the clone's read returns 0 and the peer sees the end, so
  // abort has to act on the connection and not just on its own descriptor.
  stream->abort();
  EXPECT_EQ(second->readRaw(&byte, 1), 0);
  EXPECT_EQ(TLoopbackPeer::Receive(connection, 1), "");
  second->release();
  stream->release();
  capture->release();
}

TEST_F(NStreamTest, TypedValuesTravelBigEndianAsPythonReadsAndWritesThem)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  // Takes one connection, unpacks nine values, prints them and sends six back. ">" means
  // big-endian without padding, so the format covers 2 + 2 + 4 + 4 + 8 + 8 + 8 + 2 + 2 = 40 bytes.
  // The watchdog ends the process with code 3 after 10 s, so a stream that sends too little does
  // not leave it running.
  static char const kScript[] = R"PY(
import os, socket, struct, threading
watchdog = threading.Timer(10, lambda: os._exit(3))
watchdog.daemon = True
watchdog.start()
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
print("port %d" % server.getsockname()[1], flush=True)
connection, _ = server.accept()
form = ">hHiIqQdhh"
data = b""
while len(data) < struct.calcsize(form):
    chunk = connection.recv(struct.calcsize(form) - len(data))
    if not chunk:
        break
    data += chunk
print("got %r" % (struct.unpack(form, data),), flush=True)
connection.sendall(struct.pack(">hHiqd", -2, 65534, -3, -4, 0.375) + struct.pack(">h", 1))
connection.close()
)PY";
  QProcess judge;
  judge.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kScript)});
  ASSERT_TRUE(judge.waitForStarted(kPeerTimeoutMs));
  QByteArray out;
  QElapsedTimer timer;
  timer.start();
  // Output may come in pieces, so it is gathered until a whole line is there; the script flushes
  // after each print so that the line is not held back.
  while (!out.contains('\n') && timer.elapsed() < kPeerTimeoutMs && judge.waitForReadyRead(kPeerTimeoutMs))
    out += judge.readAllStandardOutput();
  ASSERT_TRUE(out.startsWith("port ")) << out.constData();
  // "port " is 5 characters long: in "port 40123\n" the line end is at 10, so 10 - 5 = 5 digits
  // are taken from position 5.
  uint16 const port = uint16(out.mid(5, out.indexOf('\n') - 5).toInt());
  // Drops the port line, so the next line end found in out belongs to the "got" line.
  out.remove(0, out.indexOf('\n') + 1);

  auto* stream = new NStream;
  EXPECT_NE(stream->byteOrder(), 0);
  ASSERT_TRUE(stream->connect("127.0.0.1", port, 0));
  // The order and widths must match the script's format. The unsigned values exceed the signed
  // range of their size, such as 54321 over 32767, so a wrong sign would print as a negative
  // number. A bool travels as a 16-bit 1 or 0.
  EXPECT_TRUE(stream->writeInt16(-12345));
  EXPECT_TRUE(stream->writeInt16u(54321));
  EXPECT_TRUE(stream->writeInt32(-123456789));
  EXPECT_TRUE(stream->writeInt32u(3000000000u));
  EXPECT_TRUE(stream->writeInt64(-1234567890123456789LL));
  EXPECT_TRUE(stream->writeInt64u(18000000000000000000ULL));
  EXPECT_TRUE(stream->writeDouble(-1.25));
  EXPECT_TRUE(stream->writeBool(true));
  EXPECT_TRUE(stream->writeBool(false));

  int16 i16 = 0;
  uint16 u16 = 0;
  int32 i32 = 0;
  int64 i64 = 0;
  double d = 0;
  bool b = false;
  // Read in the order the script packs them. -2 and 65534 are the same two bytes, FF FE, so these
  // two reads differ in sign handling alone. 0.375 is exact in binary, so it can be compared with
  // EXPECT_EQ.
  EXPECT_TRUE(stream->readInt16(i16));
  EXPECT_TRUE(stream->readInt16u(u16));
  EXPECT_TRUE(stream->readInt32(i32));
  EXPECT_TRUE(stream->readInt64(i64));
  EXPECT_TRUE(stream->readDouble(d));
  EXPECT_TRUE(stream->readBool(b));
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(u16, 65534);
  EXPECT_EQ(i32, -3);
  EXPECT_EQ(i64, -4);
  EXPECT_EQ(d, 0.375);
  EXPECT_TRUE(b);
  stream->release();

  timer.restart();
  while (!out.contains('\n') && timer.elapsed() < kPeerTimeoutMs && judge.waitForReadyRead(kPeerTimeoutMs))
    out += judge.readAllStandardOutput();
  // Python's own print of the unpacked tuple, so the byte order is judged by a second
  // implementation and not by the stream reading back its own bytes.
  EXPECT_EQ(out.trimmed().toStdString(), "got (-12345, 54321, -123456789, 3000000000, -1234567890123456789, "
                                         "18000000000000000000, -1.25, 1, 0)");
  ASSERT_TRUE(judge.waitForFinished(kPeerTimeoutMs));
  // An exit code of 3 would mean that the watchdog ended the script.
  EXPECT_EQ(judge.exitCode(), 0) << judge.readAllStandardError().constData();
}

TEST_F(NStreamTest, DatagramStreamsConnectByNameWithTheUdpProtocol)
{
  TLoopbackPeer peer(SOCK_DGRAM);
  ASSERT_NE(peer.Port(), 0);
  auto* stream = new NUDPStream;
  // Connecting a UDP socket fixes its far address but sends nothing, so the peer has nothing to
  // accept and learns of the stream from the first datagram.
  ASSERT_TRUE(stream->connect("localhost", peer.Port(), IPPROTO_UDP));
  EXPECT_EQ(stream->remotePort(), peer.Port());
  EXPECT_EQ(stream->writeRaw("ping", 4), 4);
  ASSERT_TRUE(TLoopbackPeer::Readable(peer.Socket()));
  char buffer[16];
  sockaddr_in sender{};
  socklen_t length = sizeof sender;
  // Also fills in the sender's address, which is needed twice: to check the stream's local port
  // and to send the answer back.
  ASSERT_EQ(recvfrom(peer.Socket(), buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&sender), &length),
            4);
  EXPECT_EQ(std::string(buffer, 4), "ping");
  EXPECT_EQ(ntohs(sender.sin_port), stream->localPort());
  // The reply leaves from the port the stream is connected to; a connected UDP socket drops
  // datagrams from other senders.
  ASSERT_EQ(sendto(peer.Socket(), "pong", 4, 0, reinterpret_cast<sockaddr*>(&sender), length), 4);
  EXPECT_EQ(stream->readRaw(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "pong");
  stream->release();
}

TEST_F(NStreamTest, BroadcastStreamsMoveDatagramsOnlyInTheirDirection)
{
  auto* stream = new NBroadcastStream;
  EXPECT_EQ(stream->direction(), NBroadcastStream::kSend);
  char buffer[4];
  // No connection has been made and no port set. The read goes against the direction, and the
  // write, though it goes with it, moves 0 bytes as well.
  EXPECT_EQ(stream->readRaw(buffer, 4), 0);
  EXPECT_EQ(stream->writeRaw("x", 1), 0);
  EXPECT_TRUE(stream->disconnect());
  EXPECT_EQ(stream->reserved(), 0);
  // Both settings differ from what a new stream starts with or was given so far, so the clone
  // below must have copied them.
  stream->setDirection(NBroadcastStream::kReceive);
  stream->setBroadcastPort(7);
  EXPECT_EQ(stream->writeRaw("x", 1), 0);
  NBroadcastStream* copy = stream->Clone();
  EXPECT_EQ(copy->direction(), NBroadcastStream::kReceive);
  EXPECT_EQ(copy->broadcastPort(), 7);
  copy->release();
  stream->release();
}

TEST_F(NStreamTest, ClassesComeFromTheRegistry)
{
  ClassFactory* factory = ClassFactory::Instance();
  ASSERT_NE(factory, nullptr);
  // Pairs each registered class with its direct parent.
  struct TRow
  {
    char const* name;
    char const* parent;
  } const rows[] = {{"NSocket", "CmObject"},
                    {"NServer", "CmObject"},
                    {"NStream", "FStream"},
                    {"NUDPStream", "NStream"},
                    {"NBroadcastStream", "NStream"}};
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.name);
    auto* made = static_cast<CmObject*>(factory->createInstance(row.name));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), row.name);
    EXPECT_TRUE(made->isTypeOf(row.parent));
    ASSERT_NE(made->GetMetaClass(), nullptr);
    ASSERT_NE(made->GetMetaClass()->parentClass, nullptr);
    // Pins the direct parent: NUDPStream must name NStream here, not the FStream further up.
    EXPECT_STREQ(made->GetMetaClass()->parentClass->className, row.parent);
    // Matches the three stream rows, since the two derived classes are NStreams too. The NSocket
    // row enters neither this block nor the next.
    if (auto* stream = dynamic_cast<NStream*>(made))
    {
      EXPECT_TRUE(stream->resolveNames());
      EXPECT_EQ(stream->status(), IPStream::kNotConnected);
    }
    if (auto* server = dynamic_cast<NServer*>(made))
    {
      EXPECT_EQ(server->protocol(), IPPROTO_TCP);
      EXPECT_TRUE(server->socket().isOpen());
    }
    made->release();
  }

  // The interface record hands out a stream's IPStream side, which also answers IBStream.
  FUnknown* unknown = factory->createInstance(IPStream::iid);
  ASSERT_NE(unknown, nullptr);
  IPStream* ip = nullptr;
  ASSERT_EQ(unknown->queryInterface(IPStream::iid.data, reinterpret_cast<void**>(&ip)), kResultOk);
  EXPECT_EQ(ip, unknown);
  EXPECT_EQ(ip->status(), IPStream::kNotConnected);
  IBStream* bytes = nullptr;
  EXPECT_EQ(ip->queryInterface(IBStream::iid.data, reinterpret_cast<void**>(&bytes)), kResultOk);
  EXPECT_NE(bytes, nullptr);
  // One object, three references: one from createInstance and one from each queryInterface, hence
  // three releases.
  bytes->release();
  ip->release();
  unknown->release();
}

TEST(NetworkProcedures, AreRegisteredAtTheirPriorityAndSetTheirFlags)
{
  // Returns the first record with the name, from the init list for true and the exit list for
  // false, or null. "NStream" is in both lists, so the flag decides which record is found.
  auto find = [](bool init, char const* name) -> OneTimeProcedure*
  {
    if (OneTimeProcedureList* list = OneTimeProcedures(init))
      for (int32 i = 0; i < list->total(); ++i)
        if (OneTimeProcedure* record = list->at(i).record)
          if (record->name && std::strcmp(record->name, name) == 0)
            return record;
    return nullptr;
  };
  OneTimeProcedure* init = find(true, "NStream");
  OneTimeProcedure* streamExit = find(false, "NStream");
  OneTimeProcedure* socketExit = find(false, "NSocket");
  ASSERT_NE(init, nullptr);
  ASSERT_NE(streamExit, nullptr);
  ASSERT_NE(socketExit, nullptr);
  EXPECT_EQ(init->priority, 50u);
  EXPECT_EQ(streamExit->priority, 50u);
  EXPECT_EQ(socketExit->priority, 50u);

  EXPECT_TRUE(init->procedure());
  EXPECT_TRUE(NetworkReady());
  // The stream's exit procedure succeeds but leaves the network ready.
  EXPECT_TRUE(streamExit->procedure());
  EXPECT_TRUE(NetworkReady());
  auto* socket = new NSocket;
  EXPECT_TRUE(SocketsInitialised());
  // Clears the sockets' flag while a socket object still exists.
  EXPECT_TRUE(socketExit->procedure());
  EXPECT_FALSE(SocketsInitialised());
  socket->release();
  // The flag was cleared just above, so its return to true shows that making a socket sets it.
  socket = new NSocket;
  EXPECT_TRUE(SocketsInitialised());
  socket->release();
}
} // namespace
} // namespace Tolvarine
