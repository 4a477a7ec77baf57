// IPv4 sockets of the framework: NSocket wraps one BSD socket descriptor, NServer owns a TCP socket for
// a listening side. A clone holds a dup of the descriptor; closing shuts the connection down only when
// the last holder closes. Failures are the result codes below. Only shutdown may come from another
// thread than one blocked in receive: it ends that receive, and the descriptor stays until close.
#pragma once

#include "source/framework/objects/CmObject.h"

#include <atomic>
#include <memory>

namespace Tolvarine
{
enum NSocketResult : int32
{
  kNSocketOk = 0,
  // None open, or the socket could not be made.
  kNSocketNoSocket = -3001,
  // The host could not be resolved or the connection failed.
  kNSocketConnectFailed = -3003,
  kNSocketAddressQueryFailed = -3004
};

// Set by the first socket made, cleared by the exit procedure "NSocket".
bool SocketsInitialised();

class NSocket : public CmObject
{
public:
  enum WaitKind : int32
  {
    kWaitReadable = 0,
    kWaitWritable = 1,
    kWaitException = 2
  };

  NSocket();
  // Holds a dup of the other's descriptor, sharing its connection.
  NSocket(NSocket const& other);
  NSocket& operator=(NSocket const&) = delete;
  ~NSocket() override;

  FClassID className() const override { return "NSocket"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NSocket") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NSocket* Clone() const override;

  // socket(2) of the family, type and protocol; a socket already open or once closed is not made
  // again. kNSocketOk or kNSocketNoSocket.
  int32 open(int32 family, int32 type, int32 protocol);
  // A dotted IPv4 address directly, any other name through getaddrinfo (IPv4, the socket's own type,
  // the kept protocol).
  int32 connect(char8 const* host, uint16 port);
  // Once only.
  void close();
  // Ends the connection at once for this socket and its clones; safe while another thread receives.
  void shutdown() const;
  bool isOpen() const { return m_descriptor.load() != -1; }
  bool isClosed() const { return m_closed.load(); }
  // poll(2) for the kind; 0 milliseconds waits without limit, -1 not at all. True when the socket was
  // reported, with the answers select(2) gives (an end or an error counts as readable).
  bool wait(int32 kind, int32 milliseconds) const;
  // FIONREAD into the count; true when the query failed.
  bool bytesAvailable(int32& count) const;
  // The buffer is zeroed first; recv's result.
  int32 receive(void* buffer, int32 count);
  // Never raises SIGPIPE: a closed connection gives -1 (EPIPE) like any other failed send.
  int32 send(void const* buffer, int32 count);
  // The address as the system stores it (network order), the port in host order; on failure the port
  // becomes 0 and the result is kNSocketAddressQueryFailed.
  int32 getLocalAddress(uint32& address, uint16& port) const;
  int32 getPeerAddress(uint32& address, uint16& port) const;

  int descriptor() const { return m_descriptor.load(); }
  bool nonBlocking() const { return m_nonBlocking; }
  // Takes effect at the next open.
  void setNonBlocking(bool nonBlocking) { m_nonBlocking = nonBlocking; }
  int32 protocol() const { return m_protocol; }

  static MetaClass metaClass;

private:
  std::atomic<int> m_descriptor{-1};
  bool m_nonBlocking = false;
  std::atomic<bool> m_closed{false};
  int32 m_protocol = 0;
  // How many sockets hold a descriptor of this connection (this one and its clones).
  std::shared_ptr<std::atomic<int32>> m_holders;
};

class NServer : public CmObject
{
public:
  enum State : int32
  {
    kMade = 0,
    kClosed = 3
  };

  // Opens an IPv4 stream socket with the protocol; nothing binds, listens or accepts on it.
  NServer(uint16 port, int32 protocol);
  NServer(NServer const& other);
  NServer& operator=(NServer const&) = delete;
  ~NServer() override;

  FClassID className() const override { return "NServer"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NServer") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NServer* Clone() const override;

  void close();

  uint16 port() const { return m_port; }
  int32 protocol() const { return m_protocol; }
  int32 state() const { return m_state; }
  NSocket& socket() { return m_socket; }

  static MetaClass metaClass;

private:
  String m_name;
  String m_address;
  uint16 m_port;
  int32 m_protocol;
  NSocket m_socket;
  int32 m_state = kMade;
};
} // namespace Tolvarine
