#include "source/framework/web/TlsConnection.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <cerrno>
#include <limits>
#include <mutex>

namespace Tolvarine
{
namespace
{
// OpenSSL's own socket BIO writes with write(2), which raises SIGPIPE on a closed connection; this one
// goes through the framework socket, which never does.
int SocketWrite(BIO* bio, char const* buffer, int count)
{
  BIO_clear_retry_flags(bio);
  auto* socket = static_cast<NSocket*>(BIO_get_data(bio));
  int sent = -1;
  do
    sent = socket ? socket->send(buffer, count) : -1;
  while (sent < 0 && errno == EINTR);
  return sent;
}

int SocketRead(BIO* bio, char* buffer, int count)
{
  BIO_clear_retry_flags(bio);
  auto* socket = static_cast<NSocket*>(BIO_get_data(bio));
  int got = -1;
  do
    got = socket ? socket->receive(buffer, count) : -1;
  while (got < 0 && errno == EINTR);
  return got;
}

long SocketControl(BIO*, int command, long, void*)
{
  return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int SocketCreate(BIO* bio)
{
  BIO_set_init(bio, 1);
  return 1;
}

// Made once; it lives as long as the process.
BIO_METHOD* SocketMethod()
{
  static BIO_METHOD* method = nullptr;
  static std::once_flag made;
  std::call_once(made,
                 []
                 {
                   method = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "framework socket");
                   if (method)
                   {
                     BIO_meth_set_write(method, &SocketWrite);
                     BIO_meth_set_read(method, &SocketRead);
                     BIO_meth_set_ctrl(method, &SocketControl);
                     BIO_meth_set_create(method, &SocketCreate);
                   }
                 });
  return method;
}

bool IsDottedAddress(char8 const* host)
{
  in_addr address{};
  return inet_pton(AF_INET, host, &address) == 1;
}
} // namespace

struct TlsConnection::Session
{
  explicit Session(NSocket* socket) : socket(socket) { socket->addRef(); }
  ~Session()
  {
    if (ssl)
      SSL_free(ssl);
    if (context)
      SSL_CTX_free(context);
    socket->release();
  }
  Session(Session const&) = delete;
  Session& operator=(Session const&) = delete;

  bool start(char8 const* host)
  {
    ERR_clear_error();
    BIO_METHOD* method = SocketMethod();
    context = SSL_CTX_new(TLS_client_method());
    if (!method || !context || SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION) != 1 ||
        SSL_CTX_set_default_verify_paths(context) != 1)
      return false;
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    ssl = SSL_new(context);
    BIO* bio = ssl ? BIO_new(method) : nullptr;
    if (!bio)
      return false;
    BIO_set_data(bio, socket);
    SSL_set_bio(ssl, bio, bio);
    if (IsDottedAddress(host))
    {
      if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), host) != 1)
        return false;
    }
    else
    {
      SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      if (SSL_set_tlsext_host_name(ssl, host) != 1 || SSL_set1_host(ssl, host) != 1)
        return false;
    }
    established = SSL_connect(ssl) == 1 && SSL_get_verify_result(ssl) == X509_V_OK &&
                  SSL_get0_peer_certificate(ssl) != nullptr;
    ERR_clear_error();
    return established;
  }

  NSocket* socket;
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  bool established = false;
  bool ended = false;
};

TlsConnection::TlsConnection(FUrl* url) : FUrlStream(url) {}

TlsConnection::~TlsConnection() = default;

bool TlsConnection::connect(char8 const* host, uint16 port, int32 protocol)
{
  m_session.reset();
  m_failed = false;
  return FUrlStream::connect(host, port, protocol);
}

bool TlsConnection::disconnect()
{
  if (m_session && m_session->established && !m_session->ended && !aborted())
  {
    // One closing alert, not waiting for the server's.
    SSL_shutdown(m_session->ssl);
    ERR_clear_error();
    m_session->ended = true;
  }
  return FUrlStream::disconnect();
}

bool TlsConnection::startTls(char8 const* host)
{
  if (m_session || m_failed || !m_socket || !connected() || aborted() || !host || !*host)
  {
    m_failed = true;
    return false;
  }
  m_session = std::make_shared<Session>(m_socket);
  if (m_session->start(host))
    return true;
  m_session.reset();
  m_failed = true;
  return false;
}

bool TlsConnection::isSecure() const
{
  return m_session && m_session->established;
}

int64 TlsConnection::readRaw(void* buffer, int64 count)
{
  if (m_failed)
    return 0;
  if (!m_session)
    return FUrlStream::readRaw(buffer, count);
  if (!buffer || count <= 0 || m_session->ended)
    return 0;
  auto* bytes = static_cast<char*>(buffer);
  int64 total = 0;
  while (total < count)
  {
    int64 const rest = count - total;
    int const want = rest > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rest);
    int const got = SSL_read(m_session->ssl, bytes + total, want);
    if (got <= 0)
    {
      // The server's closing alert, a connection ended without one, or damage: no more bytes.
      m_session->ended = true;
      ERR_clear_error();
      break;
    }
    total += got;
  }
  m_bytesRead += total;
  capture(buffer, total);
  return total;
}

int64 TlsConnection::writeRaw(void const* buffer, int64 count)
{
  if (m_failed)
    return 0;
  if (!m_session)
    return FUrlStream::writeRaw(buffer, count);
  if (!buffer || count <= 0 || m_session->ended)
    return 0;
  auto const* bytes = static_cast<char const*>(buffer);
  int64 total = 0;
  while (total < count)
  {
    int64 const rest = count - total;
    int const want = rest > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rest);
    int const sent = SSL_write(m_session->ssl, bytes + total, want);
    if (sent <= 0)
    {
      ERR_clear_error();
      break;
    }
    total += sent;
  }
  capture(buffer, total);
  return total;
}

bool TlsConnection::waitReadable(int32 milliseconds)
{
  if (m_failed)
    return false;
  if (m_session && SSL_pending(m_session->ssl) > 0)
    return true;
  return FUrlStream::waitReadable(milliseconds);
}
} // namespace Tolvarine
