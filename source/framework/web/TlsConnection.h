// The URL stream of the "https" handler: plain until startTls, then every byte passes through TLS 1.2
// or later, with the server's certificate checked against the system's authorities (SSL_CERT_FILE and
// SSL_CERT_DIR may point elsewhere) and for the host name, which also goes out as SNI. A failed start
// leaves a stream through which nothing passes. One thread at a time, except abort.
#pragma once

#include "source/framework/network/FUrlStream.h"

#include <memory>

namespace Tolvarine
{
class TlsConnection : public FUrlStream
{
public:
  explicit TlsConnection(FUrl* url = nullptr);
  ~TlsConnection() override;

  FClassID className() const override { return "TlsConnection"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "TlsConnection") || (askBaseClass && FUrlStream::isTypeOf(s, true));
  }
  // The copy shares the TLS session (and holds a dup of the socket).
  TlsConnection* Clone() const override { return new TlsConnection(*this); }

  // Drops the session of an earlier connection; the new one is plain until startTls.
  bool connect(char8 const* host, uint16 port, int32 protocol) override;
  // Ends the session with its closing alert, then the connection.
  bool disconnect() override;
  // The handshake over the connected socket, the certificate checked for the host (a dotted address
  // against the certificate's addresses, without SNI). False, and the stream stays closed for good,
  // on any failure.
  bool startTls(char8 const* host);
  bool isSecure() const;

  int64 readRaw(void* buffer, int64 count) override;
  int64 writeRaw(void const* buffer, int64 count) override;
  bool waitReadable(int32 milliseconds) override;

private:
  TlsConnection(TlsConnection const& other)
      : FUrlStream(other), m_session(other.m_session), m_failed(other.m_failed)
  {
  }

  struct Session;
  std::shared_ptr<Session> m_session;
  bool m_failed = false;
};
} // namespace Tolvarine
