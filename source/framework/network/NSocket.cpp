#include "source/framework/network/NSocket.h"

#include "source/framework/registry/OneTimeProcedures.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace Tolvarine
{
namespace
{
std::atomic<bool> g_socketsInitialised{false};

FUnknown* CreateSocket()
{
  return static_cast<FObject*>(new NSocket);
}

FUnknown* CreateServer()
{
  return static_cast<FObject*>(new NServer(0, IPPROTO_TCP));
}

bool SocketExitProcedure()
{
  g_socketsInitialised = false;
  return true;
}

OneTimeProcedure g_socketExitProcedure;
bool const g_socketExitProcedureRegistered =
    RegisterOneTimeProcedure(&g_socketExitProcedure, false, &SocketExitProcedure, "NSocket", 50);

// The poll events that answer each wait kind as select's read, write and exception sets do.
struct TWaitEvents
{
  short asked;
  short answers;
};
TWaitEvents const kWaitEvents[] = {
    {POLLIN | POLLRDNORM | POLLRDBAND, POLLIN | POLLRDNORM | POLLRDBAND | POLLHUP | POLLERR},
    {POLLOUT | POLLWRNORM | POLLWRBAND, POLLOUT | POLLWRNORM | POLLWRBAND | POLLERR},
    {POLLPRI, POLLPRI}};

int32 AddressOf(int descriptor, bool peer, uint32& address, uint16& port)
{
  sockaddr_in name{};
  socklen_t length = sizeof name;
  int const result = peer ? getpeername(descriptor, reinterpret_cast<sockaddr*>(&name), &length)
                          : getsockname(descriptor, reinterpret_cast<sockaddr*>(&name), &length);
  if (result != 0 || name.sin_family != AF_INET)
  {
    port = 0;
    return kNSocketAddressQueryFailed;
  }
  address = name.sin_addr.s_addr;
  port = ntohs(name.sin_port);
  return kNSocketOk;
}
} // namespace

bool SocketsInitialised()
{
  return g_socketsInitialised;
}

MetaClass NSocket::metaClass;
static bool const g_nSocketRegistered =
    RegisterMetaClass(&NSocket::metaClass, "NSocket", &CreateSocket, nullptr, &CmObject::metaClass);
MetaClass NServer::metaClass;
static bool const g_nServerRegistered =
    RegisterMetaClass(&NServer::metaClass, "NServer", &CreateServer, nullptr, &CmObject::metaClass);

NSocket::NSocket()
{
  g_socketsInitialised = true;
}

NSocket::NSocket(NSocket const& other)
    : CmObject(other), m_nonBlocking(other.m_nonBlocking), m_closed(other.m_closed.load()),
      m_protocol(other.m_protocol)
{
  int const descriptor = other.m_descriptor.load();
  if (descriptor >= 0 && other.m_holders)
  {
    int const copy = dup(descriptor);
    if (copy >= 0)
    {
      m_holders = other.m_holders;
      ++*m_holders;
      m_descriptor = copy;
    }
  }
}

NSocket::~NSocket()
{
  close();
}

NSocket* NSocket::Clone() const
{
  return new NSocket(*this);
}

int32 NSocket::open(int32 family, int32 type, int32 protocol)
{
  if (m_closed || m_descriptor.load() != -1)
    return kNSocketNoSocket;
  int const descriptor = ::socket(family, type, protocol);
  if (descriptor < 0)
    return kNSocketNoSocket;
  m_protocol = protocol;
  if (m_nonBlocking)
  {
    int on = 1;
    ioctl(descriptor, FIONBIO, &on);
  }
  m_holders = std::make_shared<std::atomic<int32>>(1);
  m_descriptor = descriptor;
  return kNSocketOk;
}

int32 NSocket::connect(char8 const* host, uint16 port)
{
  int const descriptor = m_descriptor.load();
  if (descriptor < 0)
    return kNSocketNoSocket;
  if (!host)
    return kNSocketConnectFailed;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  if (inet_pton(AF_INET, host, &address.sin_addr) == 1)
    return ::connect(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
               ? kNSocketOk
               : kNSocketConnectFailed;

  // A stream hint on a datagram socket would refuse the UDP protocol, so the socket's own type is asked.
  int type = SOCK_STREAM;
  socklen_t typeLength = sizeof type;
  getsockopt(descriptor, SOL_SOCKET, SO_TYPE, &type, &typeLength);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = type;
  hints.ai_protocol = m_protocol;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, std::to_string(port).c_str(), &hints, &found) != 0 || !found)
    return kNSocketConnectFailed;
  int const result = ::connect(descriptor, found->ai_addr, found->ai_addrlen);
  freeaddrinfo(found);
  return result == 0 ? kNSocketOk : kNSocketConnectFailed;
}

void NSocket::close()
{
  if (m_closed.exchange(true))
    return;
  int const descriptor = m_descriptor.exchange(-1);
  if (descriptor < 0)
    return;
  if (!m_holders || m_holders->fetch_sub(1) == 1)
    ::shutdown(descriptor, SHUT_RDWR);
  ::close(descriptor);
}

void NSocket::shutdown() const
{
  int const descriptor = m_descriptor.load();
  if (descriptor >= 0)
    ::shutdown(descriptor, SHUT_RDWR);
}

bool NSocket::wait(int32 kind, int32 milliseconds) const
{
  int const descriptor = m_descriptor.load();
  // select refuses a negative time other than "not at all".
  if (descriptor < 0 || kind < kWaitReadable || kind > kWaitException || milliseconds < -1)
    return false;
  pollfd watched{};
  watched.fd = descriptor;
  watched.events = kWaitEvents[kind].asked;
  int const timeout = milliseconds == 0 ? -1 : milliseconds == -1 ? 0 : milliseconds;
  return poll(&watched, 1, timeout) > 0 && (watched.revents & kWaitEvents[kind].answers) != 0;
}

bool NSocket::bytesAvailable(int32& count) const
{
  int available = 0;
  if (ioctl(m_descriptor.load(), FIONREAD, &available) != 0)
    return true;
  count = available;
  return false;
}

int32 NSocket::receive(void* buffer, int32 count)
{
  if (!buffer || count < 0)
    return -1;
  std::memset(buffer, 0, size_t(count));
  return int32(recv(m_descriptor.load(), buffer, size_t(count), 0));
}

int32 NSocket::send(void const* buffer, int32 count)
{
  if (!buffer || count < 0)
    return -1;
  return int32(::send(m_descriptor.load(), buffer, size_t(count), MSG_NOSIGNAL));
}

int32 NSocket::getLocalAddress(uint32& address, uint16& port) const
{
  return AddressOf(m_descriptor.load(), false, address, port);
}

int32 NSocket::getPeerAddress(uint32& address, uint16& port) const
{
  return AddressOf(m_descriptor.load(), true, address, port);
}

NServer::NServer(uint16 port, int32 protocol) : m_port(port), m_protocol(protocol)
{
  m_socket.open(AF_INET, SOCK_STREAM, protocol);
}

NServer::NServer(NServer const& other)
    : CmObject(other), m_name(other.m_name), m_address(other.m_address), m_port(other.m_port),
      m_protocol(other.m_protocol), m_socket(other.m_socket), m_state(other.m_state)
{
}

NServer::~NServer()
{
  if (m_socket.isOpen())
    close();
}

NServer* NServer::Clone() const
{
  return new NServer(*this);
}

void NServer::close()
{
  m_socket.close();
  m_state = kClosed;
}
} // namespace Tolvarine
