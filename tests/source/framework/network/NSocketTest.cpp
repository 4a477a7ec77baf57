/*
 * Exercises NSocket, NServer and NStream on real kernel sockets, with a loopback peer in the same
 * process as the far side. Besides the classes' own result codes, the tests ask the kernel through
 * fcntl, getsockopt and errno, so a descriptor reported as closed is shown to be closed. The tests
 * that use NStream run MakeNetworkReady first; those on NSocket and NServer alone do without it.
 * Two tests change state of the whole process, the SIGPIPE action and the descriptor limit, and
 * put it back at their end.
 */
#include "source/framework/network/NSocket.h"

#include "source/framework/network/LoopbackPeer.h"
#include "source/framework/network/NStream.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>

namespace Tolvarine
{
namespace
{
TEST(NSocketTest, ReportsItsFailuresByResultCode)
{
  NSocket socket;
  uint32 address = 0;
  // Starts at 99 so that the 0 expected below shows a failing query clearing its output rather
  // than leaving it alone.
  uint16 port = 99;
  EXPECT_FALSE(socket.isOpen());
  EXPECT_EQ(socket.connect("127.0.0.1", 80), kNSocketNoSocket);
  EXPECT_EQ(socket.getPeerAddress(address, port), kNSocketAddressQueryFailed);
  EXPECT_EQ(port, 0);
  int32 count = 0;
  // Answers true even with no socket behind it, so a true result does not prove that one is open.
  EXPECT_TRUE(socket.bytesAvailable(count));
  EXPECT_FALSE(socket.wait(NSocket::kWaitReadable, -1));

  ASSERT_EQ(socket.open(AF_INET, SOCK_STREAM, 0), kNSocketOk);
  EXPECT_TRUE(socket.isOpen());
  // Kept for two later checks: the refused second open must leave this number in place, and after
  // close the kernel must no longer know it.
  int const descriptor = socket.descriptor();
  // An open socket is not made again.
  EXPECT_EQ(socket.open(AF_INET, SOCK_STREAM, 0), kNSocketNoSocket);
  EXPECT_EQ(socket.descriptor(), descriptor);
  port = 99;
  // Open but unconnected gives the same code as no socket at all, and the port is cleared again.
  EXPECT_EQ(socket.getPeerAddress(address, port), kNSocketAddressQueryFailed);
  EXPECT_EQ(port, 0);
  // Names under .invalid are reserved and do not resolve, so the failure comes from the lookup and
  // needs no server.
  EXPECT_EQ(socket.connect("no-such-host.invalid", 80), kNSocketConnectFailed);
  EXPECT_EQ(socket.connect(nullptr, 80), kNSocketConnectFailed);

  socket.close();
  EXPECT_TRUE(socket.isClosed());
  EXPECT_FALSE(socket.isOpen());
  // fcntl gives -1 for a number that is not open. Nothing may open a descriptor between the close
  // and this check, since the kernel could hand out the same number again.
  EXPECT_EQ(fcntl(descriptor, F_GETFD), -1);
  // Once closed, for good.
  EXPECT_EQ(socket.open(AF_INET, SOCK_STREAM, 0), kNSocketNoSocket);
  socket.close();

  NSocket bad;
  EXPECT_EQ(bad.open(AF_INET + 1000, SOCK_STREAM, 0), kNSocketNoSocket);
  EXPECT_FALSE(bad.isOpen());
}

TEST(NSocketTest, KnowsBothAddressesOfAConnection)
{
  TLoopbackPeer peer;
  NSocket socket;
  ASSERT_EQ(socket.open(AF_INET, SOCK_STREAM, IPPROTO_TCP), kNSocketOk);
  EXPECT_EQ(socket.protocol(), IPPROTO_TCP);
  // Succeeds before the peer accepts, because the kernel completes connections to a listening
  // socket by itself. That is why one thread can play both sides.
  ASSERT_EQ(socket.connect("localhost", peer.Port()), kNSocketOk);
  ASSERT_GE(peer.Accept(), 0);
  uint32 address = 0;
  uint16 port = 0;
  EXPECT_EQ(socket.getPeerAddress(address, port), kNSocketOk);
  // The address comes in network byte order and the port in host order, so just the address is
  // compared through htonl.
  EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
  EXPECT_EQ(port, peer.Port());
  EXPECT_EQ(socket.getLocalAddress(address, port), kNSocketOk);
  EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
  EXPECT_NE(port, 0);
  // A new connection has room to send, so it is writable at once; -1 asks for the present state
  // without waiting.
  EXPECT_TRUE(socket.wait(NSocket::kWaitWritable, -1));
  EXPECT_FALSE(socket.wait(NSocket::kWaitException, -1));
  // Kinds and times select would refuse.
  EXPECT_FALSE(socket.wait(3, -1));
  // The same socket was writable with -1 above, so this false comes from the time value alone.
  EXPECT_FALSE(socket.wait(NSocket::kWaitWritable, -2));
}

// A write to a connection the peer has closed must come back as an error with SIGPIPE at its default
// action, which would end this process.
TEST(NSocketTest, AWriteAfterThePeerClosedFailsAndTheProcessLives)
{
  ASSERT_TRUE(MakeNetworkReady());
  struct sigaction byDefault
  {
  };
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction previous
  {
  };
  // Keeps the action that was in force, so the end of the test can restore it for whatever runs
  // later in this process.
  ASSERT_EQ(sigaction(SIGPIPE, &byDefault, &previous), 0);

  TLoopbackPeer peer;
  auto* stream = new NStream;
  ASSERT_TRUE(stream->connect("127.0.0.1", peer.Port(), 0));
  int const connection = peer.Accept();
  ASSERT_GE(connection, 0);
  peer.Close(connection);
  // The peer's close makes the socket readable as end of stream. Waiting for it ensures that the
  // close has arrived before the first write.
  ASSERT_TRUE(stream->waitReadable(kPeerTimeoutMs));

  // The first bytes may still go out; the peer's reset makes a later send fail.
  char const block[] = "0123456789";
  // Starts as a full write so that the loop is entered. writeRaw reports failure as 0 bytes, which
  // ends the loop; the timer bounds it if no write fails.
  int64 written = 10;
  QElapsedTimer timer;
  timer.start();
  while (written == 10 && timer.elapsed() < kPeerTimeoutMs)
    written = stream->writeRaw(block, 10);
  EXPECT_EQ(written, 0);
  errno = 0;
  // Goes straight to the socket, whose send gives -1 and leaves errno to read. errno is cleared
  // first so that EPIPE can come from this call alone.
  EXPECT_EQ(stream->socket()->send(block, 10), -1);
  EXPECT_EQ(errno, EPIPE);
  stream->release();
  sigaction(SIGPIPE, &previous, nullptr);
}

// select(2) cannot hold a descriptor of 1024 or more; the waits must still answer right for one.
TEST(NSocketTest, WaitsOnADescriptorAbove1024)
{
  ASSERT_TRUE(MakeNetworkReady());
  constexpr int kHigh = 1100;
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit const previous = limit;
  // Room is needed for the fillers up to 1100 and for the sockets opened after them: 1100 + 64 =
  // 1164. The soft limit may be raised as far as the hard one without privileges.
  if (limit.rlim_cur < rlim_t(kHigh + 64))
  {
    if (limit.rlim_max < rlim_t(kHigh + 64))
      GTEST_SKIP() << "skipped: the descriptor limit " << limit.rlim_max << " is below " << kHigh + 64;
    limit.rlim_cur = kHigh + 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  }
  TLoopbackPeer peer;
  // Every lower number taken, so the stream's socket gets a high one.
  std::vector<int> fillers;
  for (;;)
  {
    // open returns the lowest free number, so the fillers climb until one reaches 1100 and the
    // next socket lands above it. If open fails earlier, the loop stops and the descriptor check
    // below reports it.
    int const filler = open("/dev/null", O_RDONLY);
    if (filler < 0)
      break;
    fillers.push_back(filler);
    if (filler >= kHigh)
      break;
  }
  auto* stream = new NStream;
  bool const connected = stream->connect("127.0.0.1", peer.Port(), 0);
  // Closed before the assertions, so a failing one does not leave about a thousand descriptors
  // open for later tests.
  for (int filler : fillers)
    close(filler);
  ASSERT_TRUE(connected);
  ASSERT_GT(stream->socket()->descriptor(), kHigh);
  int const connection = peer.Accept();
  ASSERT_GE(connection, 0);

  // Nothing has been sent yet, so the correct answer for this high descriptor is false; the same
  // wait turns true after the peer's send.
  EXPECT_FALSE(stream->waitReadable(-1));
  EXPECT_TRUE(stream->socket()->wait(NSocket::kWaitWritable, 0));
  EXPECT_FALSE(stream->socket()->wait(NSocket::kWaitException, -1));
  ASSERT_TRUE(TLoopbackPeer::Send(connection, "z"));
  EXPECT_TRUE(stream->waitReadable(kPeerTimeoutMs));
  char byte = 0;
  EXPECT_EQ(stream->readRaw(&byte, 1), 1);
  EXPECT_EQ(byte, 'z');
  stream->release();
  setrlimit(RLIMIT_NOFILE, &previous);
}

TEST(NSocketTest, ClonesHoldTheirOwnDescriptor)
{
  NSocket socket;
  // Set before there is a descriptor, so open has to apply the remembered mode; the F_GETFL check
  // sees it in the kernel.
  socket.setNonBlocking(true);
  ASSERT_EQ(socket.open(AF_INET, SOCK_DGRAM, IPPROTO_UDP), kNSocketOk);
  EXPECT_NE(fcntl(socket.descriptor(), F_GETFL) & O_NONBLOCK, 0);
  NSocket* copy = socket.Clone();
  EXPECT_TRUE(copy->isOpen());
  EXPECT_NE(copy->descriptor(), socket.descriptor());
  EXPECT_EQ(copy->protocol(), IPPROTO_UDP);
  EXPECT_TRUE(copy->nonBlocking());
  int const copied = copy->descriptor();
  copy->release();
  // Releasing the copy closes the copy's descriptor and leaves the original's open.
  EXPECT_EQ(fcntl(copied, F_GETFD), -1);
  EXPECT_NE(fcntl(socket.descriptor(), F_GETFD), -1);

  socket.close();
  // A clone of a closed socket is itself closed, not a fresh one that could still be opened.
  NSocket* closedCopy = socket.Clone();
  EXPECT_FALSE(closedCopy->isOpen());
  EXPECT_TRUE(closedCopy->isClosed());
  closedCopy->release();
}

TEST(NServerTest, OwnsAStreamSocketUntilClosed)
{
  auto* server = new NServer(6991, IPPROTO_TCP);
  EXPECT_EQ(server->state(), NServer::kMade);
  EXPECT_EQ(server->port(), 6991);
  ASSERT_TRUE(server->socket().isOpen());
  int type = 0;
  socklen_t length = sizeof type;
  // Asks the kernel for the type, as the server was given a port and a protocol but no socket
  // type.
  ASSERT_EQ(getsockopt(server->socket().descriptor(), SOL_SOCKET, SO_TYPE, &type, &length), 0);
  EXPECT_EQ(type, SOCK_STREAM);

  NServer* copy = server->Clone();
  EXPECT_EQ(copy->port(), 6991);
  EXPECT_EQ(copy->protocol(), IPPROTO_TCP);
  EXPECT_EQ(copy->state(), NServer::kMade);
  EXPECT_TRUE(copy->socket().isOpen());
  EXPECT_NE(copy->socket().descriptor(), server->socket().descriptor());

  server->close();
  EXPECT_EQ(server->state(), NServer::kClosed);
  EXPECT_FALSE(server->socket().isOpen());
  // Closing the original must not reach the clone, which holds a descriptor of its own.
  EXPECT_TRUE(copy->socket().isOpen());
  server->release();
  copy->release();
}
} // namespace
} // namespace Tolvarine
