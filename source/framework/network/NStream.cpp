/*
 * Implements the IPv4 stream classes on top of NSocket and registers them, along with the IPStream
 * interface, during static initialisation. A flag set by the init procedure gates the socket work:
 * until then the operations give their failure value without touching a socket. A connect replaces
 * the socket, records the endpoint addresses and marks the stream connected. Reads and writes then
 * loop over that socket and pass the bytes moved to an optional capture stream. The broadcast
 * stream replaces those loops with single datagrams on the socket's descriptor.
 */
#include "source/framework/network/NStream.h"

#include "source/framework/registry/OneTimeProcedures.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// Atomic, so a stream on one thread can test it while the init procedure sets it on another, with
// no lock.
std::atomic<bool> g_networkReady{false};
// The local address lookup after a connect.
constexpr bool kLocalNameLookup = true;
// The big-endian order of the typed streamer.
constexpr int16 kNetworkByteOrder = 1;

FUnknown* CreateStream()
{
  // The cast picks one base: a stream reaches FUnknown through both FObject and IPStream, so a
  // direct conversion would be ambiguous.
  return static_cast<FObject*>(new NStream(true));
}
FUnknown* CreateStreamInterface()
{
  // Same kind of object as CreateStream makes, but returned through its IPStream base, which is a
  // different FUnknown subobject.
  return static_cast<IPStream*>(new NStream(true));
}
FUnknown* CreateUdpStream()
{
  return static_cast<FObject*>(new NUDPStream(true));
}
FUnknown* CreateBroadcastStream()
{
  return static_cast<FObject*>(new NBroadcastStream(true));
}

bool StreamInitProcedure()
{
  g_networkReady = true;
  return true;
}
bool StreamExitProcedure()
{
  return true;
}

// Both records are defined before the registrations that take their addresses, because
// initialisation within a file follows definition order.
OneTimeProcedure g_streamInitProcedure;
OneTimeProcedure g_streamExitProcedure;
bool const g_streamInitRegistered =
    RegisterOneTimeProcedure(&g_streamInitProcedure, true, &StreamInitProcedure, "NStream", 50);
bool const g_streamExitRegistered =
    RegisterOneTimeProcedure(&g_streamExitProcedure, false, &StreamExitProcedure, "NStream", 50);

MetaClass g_streamInterfaceRecord;

// The address as the system stores it (network order), dotted.
String DottedAddress(uint32 address)
{
  auto const* bytes = reinterpret_cast<unsigned char const*>(&address);
  char text[16];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", bytes[0], bytes[1], bytes[2], bytes[3]);
  return String(text);
}

// The first address of the host entry found for the address, dotted; empty when none is found.
String LookedUpAddress(uint32 address)
{
  hostent entry{};
  hostent* found = nullptr;
  int error = 0;
  std::vector<char> scratch(1024);
  for (;;)
  {
    int const result = gethostbyaddr_r(&address, sizeof address, AF_INET, &entry, scratch.data(),
                                       scratch.size(), &found, &error);
    // ERANGE means the scratch space was too small for the entry, so it doubles from 1024 up to
    // 65536 bytes; if that is still too small, the lookup counts as not found.
    if (result == ERANGE && scratch.size() < 65536)
    {
      scratch.resize(scratch.size() * 2);
      continue;
    }
    if (result != 0 || !found || found->h_length != int(sizeof(uint32)) || !found->h_addr_list ||
        !found->h_addr_list[0])
      return String();
    uint32 first = 0;
    // The list holds char pointers with no promised alignment for a uint32, hence the copy; the
    // length check above ensures there are four bytes to take.
    std::memcpy(&first, found->h_addr_list[0], sizeof first);
    return DottedAddress(first);
  }
}
} // namespace

bool NetworkReady()
{
  return g_networkReady;
}

MetaClass NStream::metaClass;
MetaClass NUDPStream::metaClass;
MetaClass NBroadcastStream::metaClass;
// The flag exists to make the registration run during static initialisation.
static bool const g_nStreamRegistered =
    RegisterMetaClass(&NStream::metaClass, "NStream", &CreateStream, nullptr, &FStream::metaClass);
static bool const g_nUdpStreamRegistered =
    RegisterMetaClass(&NUDPStream::metaClass, "NUDPStream", &CreateUdpStream, nullptr, &NStream::metaClass);
static bool const g_nBroadcastStreamRegistered = RegisterMetaClass(
    &NBroadcastStream::metaClass, "NBroadcastStream", &CreateBroadcastStream, nullptr, &NStream::metaClass);
static bool const g_streamInterfaceRegistered =
    RegisterMetaClass(&g_streamInterfaceRecord, nullptr, &CreateStreamInterface, &IPStream::iid, nullptr);

NStream::NStream(bool resolveNames) : m_resolveNames(resolveNames)
{
  // Decided once, at construction: a stream made before the init procedure ran keeps the byte
  // order FStream gave it, even if the network becomes ready later.
  if (g_networkReady)
    setByteOrder(kNetworkByteOrder);
}

// The copy starts with the same flags, addresses and byte count, but later changes to them stay
// separate. The capture pointer is shared, so the body takes a reference for the destructor to
// give back.
NStream::NStream(NStream const& other)
    : FStream(other), IPStream(), m_socket(other.m_socket ? other.m_socket->Clone() : nullptr),
      m_aborted(other.m_aborted.load()), m_connected(other.m_connected),
      m_remoteAddress(other.m_remoteAddress), m_remotePort(other.m_remotePort),
      m_localAddress(other.m_localAddress), m_localPort(other.m_localPort), m_bytesRead(other.m_bytesRead),
      m_capture(other.m_capture), m_resolveNames(other.m_resolveNames)
{
  if (m_capture)
    m_capture->addRef();
}

// Also without the network ready: what the stream holds is never left behind.
NStream::~NStream()
{
  if (m_capture)
    m_capture->release();
  if (m_socket)
    m_socket->release();
}

tresult NStream::queryInterface(TUID const iid, void** object)
{
  if (object && IPStream::iid.Equals(iid))
  {
    // This goes to the FObject count, which both bases share, so a release through either pointer
    // balances it.
    addRef();
    *object = static_cast<IPStream*>(this);
    return kResultOk;
  }
  return FStream::queryInterface(iid, object);
}

NStream* NStream::Clone() const
{
  return new NStream(*this);
}

// The hook that lets subclasses reuse connect unchanged: the value goes straight to the socket's
// open.
int32 NStream::socketType() const
{
  return SOCK_STREAM;
}

void NStream::setCaptureStream(FStream* capture)
{
  // The new reference is taken before the old one is dropped, so setting the stream already in
  // place cannot destroy it in between.
  if (capture)
    capture->addRef();
  if (m_capture)
    m_capture->release();
  m_capture = capture;
}

void NStream::capture(void const* buffer, int64 count)
{
  if (m_capture && count > 0)
    m_capture->writeRaw(buffer, count);
}

bool NStream::connect(char8 const* host, uint16 port, int32 protocol)
{
  if (!g_networkReady)
    return false;
  if (m_socket)
  {
    m_socket->release();
    m_socket = nullptr;
  }
  // The earlier connection went with its socket.
  m_connected = false;
  m_socket = new NSocket;
  // On failure the new socket object stays in m_socket while m_connected is false; the next
  // connect or the destructor releases it.
  if (m_socket->open(AF_INET, socketType(), protocol) != kNSocketOk ||
      m_socket->connect(host, port) != kNSocketOk)
    return false;
  // An abort from another thread may have closed it meanwhile.
  if (m_socket->isClosed())
    return false;
  // Without name resolution the address and port fields keep what they held before this connect.
  if (m_resolveNames)
  {
    if (kLocalNameLookup)
    {
      uint32 address = 0;
      uint16 localPort = 0;
      if (m_socket->getLocalAddress(address, localPort) == kNSocketOk)
      {
        m_localPort = localPort;
        m_localAddress = LookedUpAddress(address);
      }
      else
        m_localAddress = String();
    }
    // Back to the initial single space, so a failed peer query does not leave the address of an
    // earlier peer.
    m_remoteAddress = String(" ");
    uint32 address = 0;
    uint16 remotePort = 0;
    if (m_socket->getPeerAddress(address, remotePort) == kNSocketOk)
    {
      m_remoteAddress = DottedAddress(address);
      m_remotePort = remotePort;
    }
  }
  m_connected = true;
  return true;
}

bool NStream::disconnect()
{
  if (!g_networkReady)
    return false;
  // The socket object is kept, merely closed, so a second disconnect also returns true.
  if (m_socket)
    m_socket->close();
  m_connected = false;
  return true;
}

int64 NStream::readRaw(void* buffer, int64 count)
{
  if (!g_networkReady || !m_socket || !buffer || count <= 0)
    return 0;
  auto* bytes = static_cast<char*>(buffer);
  int64 total = 0;
  while (total < count)
  {
    int64 const rest = count - total;
    // The socket call takes an int32 length, so larger requests go in pieces: for 3000000000 bytes
    // the first call asks for at most 2147483647, and if that is filled the next asks for
    // 852516353.
    int32 const want =
        rest > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max() : int32(rest);
    int32 const got = m_socket->receive(bytes + total, want);
    // End of connection and error both stop the loop; what arrived before still counts and is
    // returned, so a caller must compare the result with count.
    if (got <= 0)
      break;
    total += got;
  }
  m_bytesRead += total;
  capture(buffer, total);
  return total;
}

int64 NStream::writeRaw(void const* buffer, int64 count)
{
  if (!g_networkReady || !m_socket || !buffer || count <= 0)
    return 0;
  auto const* bytes = static_cast<char const*>(buffer);
  int64 total = 0;
  while (total < count)
  {
    int64 const rest = count - total;
    int32 const want =
        rest > std::numeric_limits<int32>::max() ? std::numeric_limits<int32>::max() : int32(rest);
    int32 const sent = m_socket->send(bytes + total, want);
    if (sent <= 0)
      break;
    total += sent;
  }
  // Just the bytes that were sent are captured, not the whole request.
  capture(buffer, total);
  return total;
}

bool NStream::waitReadable(int32 milliseconds)
{
  return g_networkReady && m_socket && m_socket->wait(NSocket::kWaitReadable, milliseconds);
}

int32 NStream::bytesAvailable(int32* count)
{
  if (!g_networkReady || !m_socket || !count)
    return 1;
  // Turns the socket's true into the interface's 0 for success.
  return m_socket->bytesAvailable(*count) ? 1 : 0;
}

int32 NStream::readLine(String& text)
{
  if (!g_networkReady)
    return -1;
  // Cleared before reading, so a result of -1 from here on leaves the text empty.
  text = String();
  std::string line;
  bool failed = false;
  while (!m_aborted)
  {
    char c = 0;
    // One byte at a time, so nothing behind the line ending is consumed and a following readRaw
    // starts exactly there. The call is virtual, so a subclass's readRaw supplies the bytes.
    if (readRaw(&c, 1) != 1)
    {
      failed = true;
      break;
    }
    if (c == '\n' || c == '\0')
    {
      // A CR is dropped just before an LF: "OK" CR LF gives length 2, a lone LF gives 0, and a CR
      // before a 0 byte stays in the text.
      if (c == '\n' && !line.empty() && line.back() == '\r')
        line.pop_back();
      break;
    }
    line.push_back(c);
  }
  // Text cut off by the end of the connection is still delivered, so "abc" without an ending gives
  // 3 and the next call -1. An abort discards such partial text.
  if (m_aborted || (failed && line.empty()))
    return -1;
  text.assign(line.data(), int32(line.size()), false);
  return int32(line.size());
}

void NStream::abort()
{
  // The exchange lets just the first abort through to the shutdown; the flag is not cleared again,
  // so readLine and status keep reporting the abort.
  if (!g_networkReady || m_aborted.exchange(true))
    return;
  // The shutdown ends a read blocked on another thread; closing the descriptor there could hand its
  // number to another file while that read still uses it, so it closes with the stream.
  if (m_socket)
    m_socket->shutdown();
}

int32 NStream::ipConnect(char8 const* host, uint16 port, int32 protocol)
{
  return connect(host, port, protocol) ? 0 : 1;
}

int32 NStream::ipDisconnect()
{
  return disconnect() ? 0 : 1;
}

int32 NStream::getRemotePort(uint16* port)
{
  if (!port)
    return 2;
  *port = m_remotePort;
  return 0;
}

int32 NStream::getLocalPort(uint16* port)
{
  if (!port)
    return 2;
  *port = m_localPort;
  return 0;
}

int32 NStream::status()
{
  // Abort outranks the connected flag, which abort leaves as it was. That flag changes in connect
  // and disconnect, so a peer that closes does not alter the status.
  if (m_aborted)
    return kAborted;
  return m_connected ? kConnected : kNotConnected;
}

NUDPStream* NUDPStream::Clone() const
{
  return new NUDPStream(*this);
}

int32 NUDPStream::socketType() const
{
  // With a datagram socket the inherited readRaw still loops until count bytes came, so one read
  // may join several datagrams.
  return SOCK_DGRAM;
}

NBroadcastStream* NBroadcastStream::Clone() const
{
  return new NBroadcastStream(*this);
}

int64 NBroadcastStream::readRaw(void* buffer, int64 count)
{
  if (!g_networkReady || m_direction != kReceive || !m_socket || !buffer || count <= 0)
    return 0;
  // A wait of 0 milliseconds polls: with no datagram pending the call returns 0 instead of
  // blocking in recvfrom.
  if (!m_socket->wait(NSocket::kWaitReadable, 0) || m_socket->isClosed())
    return 0;
  sockaddr_in sender{};
  socklen_t length = sizeof sender;
  size_t const want =
      count > std::numeric_limits<int32>::max() ? size_t(std::numeric_limits<int32>::max()) : size_t(count);
  // One call takes one datagram; if it is longer than want, the system discards the rest.
  ssize_t const got =
      recvfrom(m_socket->descriptor(), buffer, want, 0, reinterpret_cast<sockaddr*>(&sender), &length);
  if (got < 0)
    return 0;
  m_remotePort = ntohs(sender.sin_port);
  // The address stays in network order, as DottedAddress expects, while the port above is
  // converted to host order.
  m_remoteAddress = DottedAddress(sender.sin_addr.s_addr);
  return got;
}

int64 NBroadcastStream::writeRaw(void const* buffer, int64 count)
{
  // Unlike the read, a count of 0 passes and sends an empty datagram.
  if (!g_networkReady || m_direction != kSend || !m_socket || !buffer || count < 0)
    return 0;
  sockaddr_in target{};
  target.sin_family = AF_INET;
  target.sin_port = htons(m_broadcastPort);
  target.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  size_t const want =
      count > std::numeric_limits<int32>::max() ? size_t(std::numeric_limits<int32>::max()) : size_t(count);
  // A send error comes back as -1, not 0, and MSG_NOSIGNAL keeps a broken socket from raising
  // SIGPIPE.
  return sendto(m_socket->descriptor(), buffer, want, MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&target),
                sizeof target);
}
} // namespace Tolvarine
