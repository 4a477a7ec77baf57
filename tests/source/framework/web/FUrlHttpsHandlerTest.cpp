/*
 * Repeats the fetch over TLS and checks from the kept bytes what was readable on the wire. The
 * suite makes one TTestAuthority for all tests; SetUp points SSL_CERT_FILE and SSL_CERT_DIR at it
 * before a handler opens, so the certificate a server is given decides whether the handshake
 * succeeds. A TLS server keeps the decrypted request (request0), the bytes as received (raw0) and
 * the host name asked for (sni0), while the proxy keeps the CONNECT as its request and the
 * tunnelled bytes as tunnel0.
 */
#include "source/framework/web/FUrlHttpHandler.h"

#include "source/framework/defaults/FDefaultPool.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/web/HttpPeer.h"
#include "source/framework/web/TestAuthority.h"
#include "source/framework/web/TlsConnection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>

namespace Tolvarine
{
namespace
{
std::string Text8(String const& text)
{
  String copy(text);
  return copy.text8() ? copy.text8() : "";
}

// The unnamed namespace keeps this type apart from the TFetched of the HTTP tests, which has other
// members.
struct TFetched
{
  bool opened = false;
  std::string body;
  std::string urlText;
};

TFetched Fetch(std::string const& text)
{
  TFetched fetched;
  auto* url = new FUrl(String(text.c_str()));
  EXPECT_TRUE(url->resolveHandler());
  if (FUrlHandler* handler = url->getHandler())
  {
    EXPECT_TRUE(handler->isTypeOf("FUrlHttpsHandler"));
    fetched.opened = handler->open();
    if (fetched.opened)
    {
      FStream* stream = handler->getStream();
      char buffer[4096];
      for (int64 got = 0; (got = stream->readRaw(buffer, sizeof buffer)) > 0;)
        fetched.body.append(buffer, size_t(got));
      stream->release();
    }
    handler->close();
  }
  String full;
  url->getFullPath(full);
  fetched.urlText = Text8(full);
  url->release();
  return fetched;
}

class FUrlHttpsHandlerTest : public ::testing::Test
{
protected:
  // Done once per suite, since making the authority takes eight openssl runs: one for each of two
  // authorities and two for each of three servers. Without openssl the pointer stays null, and
  // SetUp turns that into a skip.
  static void SetUpTestSuite()
  {
    if (std::system("command -v openssl > /dev/null 2>&1") == 0)
      s_authority = new TTestAuthority;
  }
  static void TearDownTestSuite()
  {
    delete s_authority;
    s_authority = nullptr;
  }
  void SetUp() override
  {
    if (!std::filesystem::exists("/usr/bin/python3"))
      GTEST_SKIP() << "skipped: package python3 missing";
    if (!s_authority)
      GTEST_SKIP() << "skipped: package openssl missing";
    // Null above means no openssl and skips; an authority that exists but is not Made means an
    // openssl run failed, which fails the test.
    ASSERT_TRUE(s_authority->Made());
    ASSERT_TRUE(MakeWebReady());
    // The handler trusts only the test's authority.
    setenv("SSL_CERT_FILE", s_authority->Path("ca.pem").c_str(), 1);
    // This folder does not exist, so no certificate from a system folder can be accepted beside
    // ca.pem.
    setenv("SSL_CERT_DIR", s_authority->Path("no-such-folder").c_str(), 1);
  }
  void TearDown() override
  {
    // googletest runs TearDown even after a skip or a failure in SetUp; unsetting a variable that
    // was not set does no harm.
    unsetenv("SSL_CERT_FILE");
    unsetenv("SSL_CERT_DIR");
  }

  static TTestAuthority* s_authority;
};

TTestAuthority* FUrlHttpsHandlerTest::s_authority = nullptr;

constexpr char kBody[] = "HTTP/1.0 200 OK\r\nContent-Length: 6\r\n\r\nsecret";

// Only TLS records cross the wire: a ClientHello naming "localhost", then nothing of the request.
TEST_F(FUrlHttpsHandlerTest, TheRightCertificateFetchesTheBodyInTls)
{
  THttpPeer server({kBody}, s_authority->ServerOptions("localhost"));
  ASSERT_NE(server.Port(), 0);
  TFetched const fetched = Fetch("https://localhost:" + std::to_string(server.Port()) + "/private.txt");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "secret");
  EXPECT_EQ(server.Kept("request0").rfind("GET /private.txt HTTP/1.0\r\nHost: localhost\r\n", 0), 0u);
  EXPECT_EQ(server.Kept("sni0"), "localhost");
  std::string const raw = server.Kept("raw0");
  // Bytes 0 and 5 are read below. A TLS record starts with a 5-byte header whose first byte is the
  // type, 0x16 for a handshake; byte 5 is then the type of the message inside, 1 for ClientHello.
  ASSERT_GE(raw.size(), 6u);
  // A handshake record holding a ClientHello.
  EXPECT_EQ(raw[0], '\x16');
  EXPECT_EQ(raw[5], '\x01');
  // The server name stands in clear in the ClientHello. Finding it also shows that the search
  // below runs over real bytes, not an empty text.
  EXPECT_NE(raw.find("localhost"), std::string::npos);
  for (char const* clear : {"GET", "private.txt", "Tolvarine", "HTTP/1.0"})
    EXPECT_EQ(raw.find(clear), std::string::npos) << clear;
}

// The handshake fails: no request is ever sent.
TEST_F(FUrlHttpsHandlerTest, AWrongOrUntrustedCertificateFails)
{
  // "otherhost" has the wrong name from the trusted authority, "rogue-localhost" the right name
  // from an untrusted one, so both the name and the issuer have to be checked for the two to fail.
  for (char const* name : {"otherhost", "rogue-localhost"})
  {
    SCOPED_TRACE(name);
    THttpPeer server({kBody}, s_authority->ServerOptions(name));
    ASSERT_NE(server.Port(), 0);
    EXPECT_FALSE(Fetch("https://localhost:" + std::to_string(server.Port()) + "/private.txt").opened);
    // The result is dropped: the call waits until the server has noted the name from the
    // ClientHello, so that a missing request0 does not just mean an early look.
    server.Kept("sni0");
    EXPECT_FALSE(server.HasKept("request0"));
    EXPECT_EQ(server.Kept("raw0", false).find("private.txt"), std::string::npos);
  }
}

// A plain HTTP server sees a ClientHello and nothing else; its clear answer fails the handshake.
TEST_F(FUrlHttpsHandlerTest, APlainServerOnThePortFails)
{
  THttpPeer server({kBody});
  ASSERT_NE(server.Port(), 0);
  EXPECT_FALSE(Fetch("https://localhost:" + std::to_string(server.Port()) + "/private.txt").opened);
  std::string const seen = server.Kept("request0");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], '\x16');
  EXPECT_EQ(seen.find("private.txt"), std::string::npos);
  EXPECT_EQ(seen.find("GET"), std::string::npos);
}

// The proxy gets a CONNECT and carries TLS records; it never learns the path.
TEST_F(FUrlHttpsHandlerTest, ThroughAProxyTunnelsWithConnect)
{
  THttpPeer server({kBody}, s_authority->ServerOptions("localhost"));
  THttpPeer proxy({"@tunnel"}, {"--proxy"});
  ASSERT_NE(server.Port(), 0);
  ASSERT_NE(proxy.Port(), 0);
  TProxyDefaults const defaults(proxy.Port());
  std::string const authority = "localhost:" + std::to_string(server.Port());
  TFetched const fetched = Fetch("https://" + authority + "/private.txt");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "secret");
  std::string const connect = proxy.Kept("request0");
  EXPECT_EQ(connect.rfind("CONNECT " + authority + " HTTP/1.0\r\n", 0), 0u);
  EXPECT_EQ(connect.find("private.txt"), std::string::npos);
  std::string const tunnel = proxy.Kept("tunnel0");
  ASSERT_FALSE(tunnel.empty());
  EXPECT_EQ(tunnel[0], '\x16');
  EXPECT_EQ(tunnel.find("private.txt"), std::string::npos);
  EXPECT_EQ(server.Kept("sni0"), "localhost");
}

// The proxy's Basic challenge is answered on the next CONNECT; the server never sees the credentials.
TEST_F(FUrlHttpsHandlerTest, TheProxyGetsItsCredentialsOnTheConnectOnly)
{
  THttpPeer server({kBody}, s_authority->ServerOptions("localhost"));
  // Proxy connection 0 gets the 407 and connection 1 becomes the tunnel. The server is first
  // reached through that tunnel, so its own count still starts at request0.
  THttpPeer proxy(
      {"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=x\r\n\r\n", "@tunnel"},
      {"--proxy"});
  ASSERT_NE(server.Port(), 0);
  ASSERT_NE(proxy.Port(), 0);
  TProxyDefaults const defaults(proxy.Port(), "u", "p");
  std::string const authority = "localhost:" + std::to_string(server.Port());
  TFetched const fetched = Fetch("https://" + authority + "/private.txt");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "secret");
  EXPECT_EQ(proxy.Kept("request0").find("Proxy-Authorization"), std::string::npos);
  std::string const connect = proxy.Kept("request1");
  EXPECT_EQ(connect.rfind("CONNECT " + authority + " HTTP/1.0\r\n", 0), 0u);
  EXPECT_NE(connect.find("\r\nProxy-Authorization: Basic dTpw\r\n"), std::string::npos);
  EXPECT_EQ(server.Kept("request0").find("Proxy-Authorization"), std::string::npos);
}

// abort ends a read blocked inside the TLS session.
TEST_F(FUrlHttpsHandlerTest, AbortEndsABlockedRead)
{
  THttpPeer server({"@hold HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst"},
                   s_authority->ServerOptions("localhost"));
  ASSERT_NE(server.Port(), 0);
  auto* url = new FUrl(String(("https://localhost:" + std::to_string(server.Port()) + "/held").c_str()));
  ASSERT_TRUE(url->resolveHandler());
  FUrlHandler* handler = url->getHandler();
  ASSERT_TRUE(handler->open());
  FStream* stream = handler->getStream();
  char buffer[100];
  // The stream is fetched before the thread starts and released after reading.get(), so the
  // reading thread holds a valid stream throughout.
  auto reading = std::async(std::launch::async, [&] { return stream->readRaw(buffer, sizeof buffer); });
  handler->abort();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  EXPECT_LE(reading.get(), 5);
  stream->release();
  EXPECT_TRUE(handler->close());
  url->release();
}

// A redirect from "https" to "http" is refused: the plain server is never asked, the URL stays.
TEST_F(FUrlHttpsHandlerTest, ARedirectDownToHttpIsRefused)
{
  // Started first, because its port goes into the other server's Location. Its 200 answer would
  // make open true if the redirect were followed.
  THttpPeer plain({"HTTP/1.0 200 OK\r\n\r\nclear"});
  ASSERT_NE(plain.Port(), 0);
  THttpPeer server({"HTTP/1.0 302 Found\r\nLocation: http://localhost:" + std::to_string(plain.Port()) +
                    "/private.txt\r\n\r\n"},
                   s_authority->ServerOptions("localhost"));
  ASSERT_NE(server.Port(), 0);
  std::string const text = "https://localhost:" + std::to_string(server.Port()) + "/private.txt";
  TFetched const fetched = Fetch(text);
  EXPECT_FALSE(fetched.opened);
  EXPECT_EQ(fetched.urlText, text);
  EXPECT_FALSE(plain.HasKept("request0"));
}

// The stream refuses to pass a byte once its handshake failed.
TEST_F(FUrlHttpsHandlerTest, AFailedStartPassesNothing)
{
  THttpPeer server({kBody}, s_authority->ServerOptions("otherhost"));
  ASSERT_NE(server.Port(), 0);
  auto* stream = new TlsConnection;
  // The TCP connection succeeds on its own; the certificate for "otherhost" then fails startTls
  // for "localhost".
  ASSERT_TRUE(stream->connect("127.0.0.1", server.Port(), 6));
  EXPECT_FALSE(stream->startTls("localhost"));
  EXPECT_FALSE(stream->isSecure());
  // 18 is the length of the whole text, 14 characters and two line ends. The result 0 says that
  // none of them was taken.
  EXPECT_EQ(stream->writeRaw("GET / HTTP/1.0\r\n\r\n", 18), 0);
  char byte = 0;
  EXPECT_EQ(stream->readRaw(&byte, 1), 0);
  stream->disconnect();
  stream->release();
}
} // namespace
} // namespace Tolvarine
