/*
 * Carries a URL stream's bytes through OpenSSL once startTls has succeeded, and straight through
 * the base stream before that. connect clears the state of the previous connection, startTls
 * builds a Session over the connected socket, and from then on readRaw and writeRaw go through
 * that session. OpenSSL reaches the network through a custom BIO that calls the framework socket.
 * After a failed startTls, m_failed stops reads, writes and waits until the next connect. The
 * flags inside Session are shared by every clone of the stream, so a session ended through one
 * clone is ended for the others too.
 */
#include "source/framework/web/TlsConnection.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <QDebug>
#include <QLibrary>

#include <arpa/inet.h>

#include <cerrno>
#include <limits>
#include <mutex>
#include <type_traits>

namespace Tolvarine
{
namespace
{
// OpenSSL is loaded by the first TLS handshake: a start does not load it (nor libcrypto, which it
// brings). Resolved once, kept loaded until the process ends.
struct TOpenSslFunctions
{
  // Each slot takes its type from the OpenSSL header through decltype, which needs no symbol at
  // link time. A new function needs a slot here and a bind line in OpenSsl(); without the bind
  // line the slot stays null.
  decltype(&::BIO_clear_flags) BIO_clear_flags = nullptr;
  decltype(&::BIO_get_data) BIO_get_data = nullptr;
  decltype(&::BIO_set_init) BIO_set_init = nullptr;
  decltype(&::BIO_meth_new) BIO_meth_new = nullptr;
  decltype(&::BIO_get_new_index) BIO_get_new_index = nullptr;
  decltype(&::BIO_meth_set_write) BIO_meth_set_write = nullptr;
  decltype(&::BIO_meth_set_read) BIO_meth_set_read = nullptr;
  decltype(&::BIO_meth_set_ctrl) BIO_meth_set_ctrl = nullptr;
  decltype(&::BIO_meth_set_create) BIO_meth_set_create = nullptr;
  decltype(&::BIO_new) BIO_new = nullptr;
  decltype(&::BIO_set_data) BIO_set_data = nullptr;
  decltype(&::ERR_clear_error) ERR_clear_error = nullptr;
  decltype(&::SSL_CTX_new) SSL_CTX_new = nullptr;
  decltype(&::SSL_CTX_free) SSL_CTX_free = nullptr;
  decltype(&::SSL_CTX_ctrl) SSL_CTX_ctrl = nullptr;
  decltype(&::SSL_CTX_set_default_verify_paths) SSL_CTX_set_default_verify_paths = nullptr;
  decltype(&::SSL_CTX_set_verify) SSL_CTX_set_verify = nullptr;
  decltype(&::TLS_client_method) TLS_client_method = nullptr;
  decltype(&::SSL_new) SSL_new = nullptr;
  decltype(&::SSL_free) SSL_free = nullptr;
  decltype(&::SSL_set_bio) SSL_set_bio = nullptr;
  decltype(&::SSL_get0_param) SSL_get0_param = nullptr;
  decltype(&::X509_VERIFY_PARAM_set1_ip_asc) X509_VERIFY_PARAM_set1_ip_asc = nullptr;
  decltype(&::SSL_set_hostflags) SSL_set_hostflags = nullptr;
  decltype(&::SSL_ctrl) SSL_ctrl = nullptr;
  decltype(&::SSL_set1_host) SSL_set1_host = nullptr;
  decltype(&::SSL_connect) SSL_connect = nullptr;
  decltype(&::SSL_get_verify_result) SSL_get_verify_result = nullptr;
  decltype(&::SSL_get0_peer_certificate) SSL_get0_peer_certificate = nullptr;
  decltype(&::SSL_shutdown) SSL_shutdown = nullptr;
  decltype(&::SSL_read) SSL_read = nullptr;
  decltype(&::SSL_write) SSL_write = nullptr;
  decltype(&::SSL_pending) SSL_pending = nullptr;
  bool available = false;
};

TOpenSslFunctions const& OpenSsl()
{
  // The static initializer runs once even when threads race for it, and its result is final: a
  // failed load is not tried again in this process.
  static TOpenSslFunctions const functions = []
  {
    TOpenSslFunctions f;
    // The major version comes from the headers the slot types were taken from, so the loaded
    // library matches their signatures. Headers of major version 3 ask for libssl.so.3 on Linux.
    static QLibrary* const library = new QLibrary(QStringLiteral("ssl"), OPENSSL_VERSION_MAJOR);
    if (!library->load())
    {
      qWarning().noquote() << "No TLS connection can be made:" << library->errorString()
                           << "(it needs the package libssl3)";
      return f;
    }
    // Looked up through libssl and the libcrypto it loaded.
    bool missing = false;
    // The cast takes its target type from the slot itself, so name and slot must belong together;
    // the compiler cannot check the string. One unresolved name is enough to set missing, and
    // later successes do not clear it.
    auto bind = [&missing](auto& slot, char const* name)
    {
      slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(library->resolve(name));
      missing = missing || !slot;
    };
    bind(f.BIO_clear_flags, "BIO_clear_flags");
    bind(f.BIO_get_data, "BIO_get_data");
    bind(f.BIO_set_init, "BIO_set_init");
    bind(f.BIO_meth_new, "BIO_meth_new");
    bind(f.BIO_get_new_index, "BIO_get_new_index");
    bind(f.BIO_meth_set_write, "BIO_meth_set_write");
    bind(f.BIO_meth_set_read, "BIO_meth_set_read");
    bind(f.BIO_meth_set_ctrl, "BIO_meth_set_ctrl");
    bind(f.BIO_meth_set_create, "BIO_meth_set_create");
    bind(f.BIO_new, "BIO_new");
    bind(f.BIO_set_data, "BIO_set_data");
    bind(f.ERR_clear_error, "ERR_clear_error");
    bind(f.SSL_CTX_new, "SSL_CTX_new");
    bind(f.SSL_CTX_free, "SSL_CTX_free");
    bind(f.SSL_CTX_ctrl, "SSL_CTX_ctrl");
    bind(f.SSL_CTX_set_default_verify_paths, "SSL_CTX_set_default_verify_paths");
    bind(f.SSL_CTX_set_verify, "SSL_CTX_set_verify");
    bind(f.TLS_client_method, "TLS_client_method");
    bind(f.SSL_new, "SSL_new");
    bind(f.SSL_free, "SSL_free");
    bind(f.SSL_set_bio, "SSL_set_bio");
    bind(f.SSL_get0_param, "SSL_get0_param");
    bind(f.X509_VERIFY_PARAM_set1_ip_asc, "X509_VERIFY_PARAM_set1_ip_asc");
    bind(f.SSL_set_hostflags, "SSL_set_hostflags");
    bind(f.SSL_ctrl, "SSL_ctrl");
    bind(f.SSL_set1_host, "SSL_set1_host");
    bind(f.SSL_connect, "SSL_connect");
    bind(f.SSL_get_verify_result, "SSL_get_verify_result");
    bind(f.SSL_get0_peer_certificate, "SSL_get0_peer_certificate");
    bind(f.SSL_shutdown, "SSL_shutdown");
    bind(f.SSL_read, "SSL_read");
    bind(f.SSL_write, "SSL_write");
    bind(f.SSL_pending, "SSL_pending");
    f.available = !missing;
    if (!f.available)
      qWarning().noquote() << "No TLS connection can be made:" << library->fileName()
                           << "lacks a function it needs";
    return f;
  }();
  return functions;
}

// OpenSSL's own socket BIO writes with write(2), which raises SIGPIPE on a closed connection; this one
// goes through the framework socket, which never does.
int SocketWrite(BIO* bio, char const* buffer, int count)
{
  // The retry flags are cleared and not set again, so OpenSSL takes a failed send as final. An
  // interrupted call is repeated here instead, since it is no error of the connection.
  OpenSsl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
  auto* socket = static_cast<NSocket*>(OpenSsl().BIO_get_data(bio));
  int sent = -1;
  do
    sent = socket ? socket->send(buffer, count) : -1;
  while (sent < 0 && errno == EINTR);
  return sent;
}

int SocketRead(BIO* bio, char* buffer, int count)
{
  OpenSsl().BIO_clear_flags(bio, BIO_FLAGS_RWS | BIO_FLAGS_SHOULD_RETRY);
  auto* socket = static_cast<NSocket*>(OpenSsl().BIO_get_data(bio));
  int got = -1;
  do
    got = socket ? socket->receive(buffer, count) : -1;
  while (got < 0 && errno == EINTR);
  return got;
}

// OpenSSL flushes the BIO during the handshake and gives up when that fails, so flush must answer
// 1 although nothing is buffered here. Other commands are answered with 0, meaning unsupported.
long SocketControl(BIO*, int command, long, void*)
{
  return command == BIO_CTRL_FLUSH ? 1 : 0;
}

int SocketCreate(BIO* bio)
{
  // OpenSSL refuses to read from or write to a BIO that is not marked as initialised.
  OpenSsl().BIO_set_init(bio, 1);
  return 1;
}

// Made once; it lives as long as the process.
BIO_METHOD* SocketMethod()
{
  // When BIO_meth_new fails the pointer stays null for good, because call_once does not run again;
  // start tests for that.
  static BIO_METHOD* method = nullptr;
  static std::once_flag made;
  std::call_once(made,
                 []
                 {
                   method = OpenSsl().BIO_meth_new(OpenSsl().BIO_get_new_index() | BIO_TYPE_SOURCE_SINK,
                                                   "framework socket");
                   if (method)
                   {
                     OpenSsl().BIO_meth_set_write(method, &SocketWrite);
                     OpenSsl().BIO_meth_set_read(method, &SocketRead);
                     OpenSsl().BIO_meth_set_ctrl(method, &SocketControl);
                     OpenSsl().BIO_meth_set_create(method, &SocketCreate);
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
  // The BIO keeps a bare pointer to the socket, so the session holds its own reference for as long
  // as OpenSSL may call back.
  explicit Session(NSocket* socket) : socket(socket) { socket->addRef(); }
  ~Session()
  {
    // SSL_free also frees the BIO, which SSL_set_bio handed over. The socket is released last
    // because the BIO points to it. Either pointer may be null after a start that stopped early.
    if (ssl)
      OpenSsl().SSL_free(ssl);
    if (context)
      OpenSsl().SSL_CTX_free(context);
    socket->release();
  }
  // A copy would free the same OpenSSL objects twice; clones of the stream share one Session
  // through the shared_ptr instead.
  Session(Session const&) = delete;
  Session& operator=(Session const&) = delete;

  // Call it once per session, with a non-empty host and a connected socket. On false, whatever was
  // created so far stays in the members and is freed by the destructor.
  bool start(char8 const* host)
  {
    // The error queue belongs to the thread and may hold entries from other OpenSSL use, so the
    // handshake starts with an empty one.
    OpenSsl().ERR_clear_error();
    BIO_METHOD* method = SocketMethod();
    context = OpenSsl().SSL_CTX_new(OpenSsl().TLS_client_method());
    if (!method || !context ||
        OpenSsl().SSL_CTX_ctrl(context, SSL_CTRL_SET_MIN_PROTO_VERSION, TLS1_2_VERSION, nullptr) != 1 ||
        OpenSsl().SSL_CTX_set_default_verify_paths(context) != 1)
      return false;
    // With this mode a client handshake fails on a certificate that does not verify; the client
    // default would let it continue.
    OpenSsl().SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    ssl = OpenSsl().SSL_new(context);
    BIO* bio = ssl ? OpenSsl().BIO_new(method) : nullptr;
    if (!bio)
      return false;
    OpenSsl().BIO_set_data(bio, socket);
    // Passing one BIO for both directions hands over a single reference, so it must not be freed
    // separately.
    OpenSsl().SSL_set_bio(ssl, bio, bio);
    if (IsDottedAddress(host))
    {
      if (OpenSsl().X509_VERIFY_PARAM_set1_ip_asc(OpenSsl().SSL_get0_param(ssl), host) != 1)
        return false;
    }
    else
    {
      // An asterisk that is only part of a label, as in "w*", matches nothing; one that stands for
      // a whole label still does.
      OpenSsl().SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
      // Server name and minimum version are set through the ctrl functions because their usual
      // names are macros, which cannot be looked up in a library. The host is set twice: here as
      // the name sent to the server, below as the name the certificate must carry.
      if (OpenSsl().SSL_ctrl(ssl, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
                             const_cast<char8*>(host)) != 1 ||
          OpenSsl().SSL_set1_host(ssl, host) != 1)
        return false;
    }
    // The verify result is also X509_V_OK when the server sent no certificate at all, so the
    // certificate's presence is tested separately.
    established = OpenSsl().SSL_connect(ssl) == 1 && OpenSsl().SSL_get_verify_result(ssl) == X509_V_OK &&
                  OpenSsl().SSL_get0_peer_certificate(ssl) != nullptr;
    OpenSsl().ERR_clear_error();
    return established;
  }

  NSocket* socket;
  SSL_CTX* context = nullptr;
  SSL* ssl = nullptr;
  bool established = false;
  // Set once the closing alert was sent or a read found no more bytes; reads and writes then
  // return 0 without calling OpenSSL.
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
  // The alert is sent at most once per session, and not after a read has ended it or the
  // connection was aborted.
  if (m_session && m_session->established && !m_session->ended && !aborted())
  {
    // One closing alert, not waiting for the server's.
    OpenSsl().SSL_shutdown(m_session->ssl);
    OpenSsl().ERR_clear_error();
    m_session->ended = true;
  }
  return FUrlStream::disconnect();
}

// A refused call also sets m_failed, so a second startTls on a secured stream stops all further
// traffic. This keeps a caller that ignores the result from going on in plain text.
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

// Loops until count bytes are there or the session ends, since one SSL_read returns at most one
// record. Asked for 100 bytes with records of 60 and 50, it reads 60, then 40, and leaves 10
// inside OpenSSL for the next call.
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
    int const got = OpenSsl().SSL_read(m_session->ssl, bytes + total, want);
    if (got <= 0)
    {
      // The server's closing alert, a connection ended without one, or damage: no more bytes.
      m_session->ended = true;
      OpenSsl().ERR_clear_error();
      break;
    }
    total += got;
  }
  // This path bypasses the base readRaw, so the byte count and the capture are kept here, both in
  // decrypted bytes.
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
    // SSL_write takes an int, so larger counts go out in pieces: 3000000000 bytes become
    // 2147483647 and then 852516353.
    int const want = rest > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rest);
    int const sent = OpenSsl().SSL_write(m_session->ssl, bytes + total, want);
    if (sent <= 0)
    {
      OpenSsl().ERR_clear_error();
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
  // Bytes already decrypted no longer show at the socket. Without this test, the 10 bytes left
  // over from a record would wait for traffic that may not come.
  if (m_session && OpenSsl().SSL_pending(m_session->ssl) > 0)
    return true;
  return FUrlStream::waitReadable(milliseconds);
}
} // namespace Tolvarine
