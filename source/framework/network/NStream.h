// Streams over IPv4 sockets: NStream over a connected TCP socket, NUDPStream over a connected UDP
// socket, NBroadcastStream over datagrams to and from the broadcast address. Every operation answers
// 0, false or -1 until the init procedure "NStream" has made the network ready; typed values of a
// stream made after that are big-endian. One thread at a time, except abort, which may end a read
// blocked on another thread.
#pragma once

#include "source/framework/files/FStream.h"
#include "source/framework/network/NSocket.h"

#include <atomic>

namespace Tolvarine
{
// Set by the init procedure "NStream"; nothing clears it.
bool NetworkReady();

// The framework's network-stream interface.
class IPStream : public FUnknown
{
public:
  enum Status : int32
  {
    kConnected = 0,
    kAborted = 1,
    kNotConnected = 2
  };

  // 0 connected, 1 not.
  virtual int32 ipConnect(char8 const* host, uint16 port, int32 protocol) = 0;
  virtual int32 ipDisconnect() = 0;
  virtual char16 const* remoteAddressText() = 0;
  virtual char16 const* localAddressText() = 0;
  // 2 for a null port, else 0.
  virtual int32 getRemotePort(uint16* port) = 0;
  virtual int32 getLocalPort(uint16* port) = 0;
  virtual int32 status() = 0;
  virtual bool waitReadable(int32 milliseconds) = 0;
  // 0 when the count was had, 1 otherwise.
  virtual int32 bytesAvailable(int32* count) = 0;

  static constexpr FUID iid = MakeFuid(0xDAB80CB0, 0xDBE146B0, 0x895F633F, 0xC24BB5EA);
};

class NStream : public FStream, public IPStream
{
public:
  // resolveNames: a connect looks up the local and remote addresses and ports.
  explicit NStream(bool resolveNames = true);
  ~NStream() override;
  NStream& operator=(NStream const&) = delete;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "NStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NStream") || (askBaseClass && FStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // The copy's socket holds a dup of this one's descriptor; it shares the capture stream.
  NStream* Clone() const override;

  // Releases a socket of an earlier connect and connects a new one; false on any failure.
  virtual bool connect(char8 const* host, uint16 port, int32 protocol);
  virtual bool disconnect();
  // Until count bytes came or the peer ended; the count delivered.
  int64 readRaw(void* buffer, int64 count) override;
  // Until count bytes went or a send failed; the count sent.
  int64 writeRaw(void const* buffer, int64 count) override;
  // Moves nothing.
  int64 seek(int64, int32) override { return 0; }
  // The bytes read since construction or rewind.
  int64 tell() override { return m_bytesRead; }
  using FStream::seek;
  using FStream::tell;
  bool waitReadable(int32 milliseconds) override;
  int32 bytesAvailable(int32* count) override;
  // One line without its LF (and a CR before it) or its ending 0 byte; its length, or -1 once
  // aborted or when nothing came before a failed read.
  virtual int32 readLine(String& text);
  // For good: ends the connection, for clones too. May come from another thread than a blocked read.
  virtual void abort();

  int32 ipConnect(char8 const* host, uint16 port, int32 protocol) override;
  int32 ipDisconnect() override;
  char16 const* remoteAddressText() override { return m_remoteAddress.text16(); }
  char16 const* localAddressText() override { return m_localAddress.text16(); }
  int32 getRemotePort(uint16* port) override;
  int32 getLocalPort(uint16* port) override;
  int32 status() override;

  void rewind() override { m_bytesRead = 0; }
  void flush() override {}

  // Receives a copy of every byte read or written; the stream holds a reference.
  void setCaptureStream(FStream* capture);

  NSocket* socket() const { return m_socket; }
  bool aborted() const { return m_aborted.load(); }
  bool connected() const { return m_connected; }
  String const& remoteAddress() const { return m_remoteAddress; }
  uint16 remotePort() const { return m_remotePort; }
  String const& localAddress() const { return m_localAddress; }
  uint16 localPort() const { return m_localPort; }
  int64 bytesRead() const { return m_bytesRead; }
  bool resolveNames() const { return m_resolveNames; }

  static MetaClass metaClass;

protected:
  NStream(NStream const& other);
  // What connect opens.
  virtual int32 socketType() const;
  void capture(void const* buffer, int64 count);

  NSocket* m_socket = nullptr;
  std::atomic<bool> m_aborted{false};
  bool m_connected = false;
  String m_remoteAddress{" "};
  uint16 m_remotePort = 0;
  String m_localAddress;
  uint16 m_localPort = 0;
  int64 m_bytesRead = 0;
  FStream* m_capture = nullptr;
  bool m_resolveNames;
};

class NUDPStream : public NStream
{
public:
  explicit NUDPStream(bool resolveNames = true) : NStream(resolveNames) {}

  FClassID className() const override { return "NUDPStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NUDPStream") || (askBaseClass && NStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NUDPStream* Clone() const override;

  static MetaClass metaClass;

protected:
  NUDPStream(NUDPStream const& other) : NStream(other) {}
  int32 socketType() const override;
};

class NBroadcastStream : public NStream
{
public:
  enum Direction : int16
  {
    kSend = 0,
    kReceive = 1
  };

  explicit NBroadcastStream(bool resolveNames = true) : NStream(resolveNames) {}

  FClassID className() const override { return "NBroadcastStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "NBroadcastStream") || (askBaseClass && NStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  NBroadcastStream* Clone() const override;

  // Keeps the socket.
  bool disconnect() override { return true; }
  // Receiving only: one datagram of at most count bytes, its sender becoming the remote side.
  int64 readRaw(void* buffer, int64 count) override;
  // Sending only: one datagram to 255.255.255.255 at the broadcast port; sendto's result.
  int64 writeRaw(void const* buffer, int64 count) override;
  virtual int32 reserved() { return 0; }

  uint16 broadcastPort() const { return m_broadcastPort; }
  void setBroadcastPort(uint16 port) { m_broadcastPort = port; }
  int16 direction() const { return m_direction; }
  void setDirection(int16 direction) { m_direction = direction; }

  static MetaClass metaClass;

protected:
  NBroadcastStream(NBroadcastStream const& other)
      : NStream(other), m_broadcastPort(other.m_broadcastPort), m_direction(other.m_direction)
  {
  }

private:
  uint16 m_broadcastPort = 0;
  int16 m_direction = kSend;
};
} // namespace Tolvarine
