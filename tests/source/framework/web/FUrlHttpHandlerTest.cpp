/*
 * Runs the HTTP handler against a scripted local server and judges both ends: what open, getSize
 * and the stream give back, and the exact bytes the server kept. Fetch carries one URL through
 * resolve, open, read and close and returns plain values that outlive the handler. The proxy tests
 * work through the shared gDefaultPool, whose group must be filled before Fetch opens and is reset
 * when the TProxyDefaults object ends. The abort test drives the handler by hand, because it needs
 * a second thread between open and close.
 */
#include "source/framework/web/FUrlHttpHandler.h"

#include "source/framework/files/FUrl.h"
#include "source/framework/network/NStream.h"
#include "source/framework/web/HttpPeer.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
constexpr char kUserAgent[] = "User-Agent: Tolvarine HTTP URL Handler\r\n";

// The result owns its bytes, so it outlives the copy. A null text8 becomes "", since a std::string
// must not be built from a null pointer.
std::string Text8(String const& text)
{
  String copy(text);
  return copy.text8() ? copy.text8() : "";
}

struct TFetched
{
  bool opened = false;
  int64 size = 0;
  std::string body;
  std::string header;
  std::string urlText;
  // Whether the handler held a stream after open.
  bool held = false;
};

// Opens the URL through its handler, reads the body to its end, closes.
TFetched Fetch(std::string const& text)
{
  TFetched fetched;
  auto* url = new FUrl(String(text.c_str()));
  EXPECT_TRUE(url->resolveHandler());
  if (FUrlHandler* handler = url->getHandler())
  {
    fetched.opened = handler->open();
    // The stream, size and header are read before close, even after a failed open: an error status
    // may still leave them behind.
    fetched.held = handler->stream() != nullptr;
    fetched.size = handler->getSize();
    if (auto* http = dynamic_cast<FUrlHttpHandler*>(handler))
      fetched.header = Text8(http->responseHeader());
    if (fetched.opened)
    {
      FStream* stream = handler->getStream();
      char buffer[4096];
      // Zero or a negative count ends the loop. The bytes have no closing null, so append takes
      // the count: a body of 5000 bytes needs at least two rounds of the 4096-byte buffer.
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

// Encodes with the system's base64, so the expected value does not come from the handler's code.
// The text stands unquoted in a shell line as printf's format, so it must hold no blanks, % or
// shell characters. printf adds no newline that would be encoded too, and trimmed drops the one
// base64 prints.
std::string Base64Judge(char const* text)
{
  QProcess judge;
  judge.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"), QStringLiteral("printf %1 | base64").arg(text)});
  EXPECT_TRUE(judge.waitForFinished(10000));
  return judge.readAllStandardOutput().trimmed().toStdString();
}

class FUrlHttpHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!std::filesystem::exists("/usr/bin/python3"))
      GTEST_SKIP() << "skipped: package python3 missing";
    ASSERT_TRUE(MakeWebReady());
    ASSERT_NE(gDefaultPool, nullptr);
  }
};

TEST_F(FUrlHttpHandlerTest, SendsTheExactRequestAndReadsTheBody)
{
  THttpPeer peer({"HTTP/1.0 200 OK\r\nContent-Length: 12\r\nContent-Type: text/plain\r\n\r\nhello world!"});
  ASSERT_NE(peer.Port(), 0);
  TFetched const fetched = Fetch("http://localhost:" + std::to_string(peer.Port()) + "/a b.txt");
  // Comparing the whole request also proves that no further header is sent. The blank in the path
  // goes out as %20, and Host names the server without its port.
  EXPECT_EQ(peer.Kept("request0"),
            std::string("GET /a%20b.txt HTTP/1.0\r\nHost: localhost\r\n") + kUserAgent + "\r\n");
  EXPECT_TRUE(fetched.opened);
  // Content-Type leaves the length as it was.
  EXPECT_EQ(fetched.size, 12);
  EXPECT_EQ(fetched.body, "hello world!");
  EXPECT_EQ(fetched.header, "HTTP/1.0 200 OK\nContent-Length: 12\nContent-Type: text/plain\n");
}

struct TAnswerCase
{
  char const* name;
  char const* response;
  bool opened;
  int64 size;
  // After a false open: only an error status keeps the stream.
  bool held = true;
};

// A header cut off before its empty line counts only with a status of 200-399.
TEST_F(FUrlHttpHandlerTest, AnswersByStatusAndEnd)
{
  // A length that is no number, is negative or passes 2^63 - 1 = 9223372036854775807 counts as 0
  // and does not fail the open. "200 with length" expects 12 though no body follows: the size
  // comes from the header. "404 cut" has no line end at all, and its status still counts.
  TAnswerCase const cases[] = {
      {"404 complete", "HTTP/1.0 404 Not Found\r\n\r\n", false, 0},
      {"500 complete", "HTTP/1.0 500 Oops\r\nContent-Length: 3\r\n\r\nbad", false, 3},
      {"200 with length", "HTTP/1.0 200 OK\r\nContent-Length: 12\r\n\r\n", true, 12},
      {"404 cut", "HTTP/1.0 404", false, 0},
      {"404 cut after a line", "HTTP/1.0 404 Not Found\r\nServer: x\r\n", false, 0},
      {"200 cut", "HTTP/1.0 200 OK\r\nContent-Length: 7\r\n", true, 7},
      {"nothing", "", false, 0, false},
      {"cut without status", "garbage", false, 0, false},
      {"cut 100", "HTTP/1.0 100 Continue\r\n", false, 0, false},
      {"bad length", "HTTP/1.0 200 OK\r\nContent-Length: lots\r\n\r\n", true, 0},
      {"negative length", "HTTP/1.0 200 OK\r\nContent-Length: -5\r\n\r\n", true, 0},
      {"huge length", "HTTP/1.0 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n", true, 0},
      {"length without a blank", "HTTP/1.0 200 OK\r\nContent-Length:12\r\n\r\n", true, 12},
      {"largest length", "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775807\r\n\r\n", true,
       9223372036854775807},
      {"length beyond 63 bits", "HTTP/1.0 200 OK\r\nContent-Length: 9223372036854775808\r\n\r\n", true, 0},
      {"302 without location", "HTTP/1.0 302 Found\r\n\r\n", true, 0},
  };
  for (TAnswerCase const& answer : cases)
  {
    SCOPED_TRACE(answer.name);
    THttpPeer peer({answer.response});
    ASSERT_NE(peer.Port(), 0);
    TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/x");
    EXPECT_EQ(fetched.opened, answer.opened);
    EXPECT_EQ(fetched.size, answer.size);
    EXPECT_EQ(fetched.held, answer.held);
  }
}

TEST_F(FUrlHttpHandlerTest, FollowsARedirect)
{
  // These texts are written before the server has a port, so {port} stands in for it. The blanks
  // around the first target must not become part of it: /a leads to /b, and /b to the bare
  // authority.
  THttpPeer peer({"HTTP/1.0 302 Found\r\nLocation:  http://localhost:{port}/b  \r\n\r\n",
                  "HTTP/1.0 307 Temporary\r\nLocation: http://localhost:{port}\r\n\r\n",
                  "HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nok"});
  ASSERT_NE(peer.Port(), 0);
  std::string const authority = "localhost:" + std::to_string(peer.Port());
  TFetched const fetched = Fetch("http://" + authority + "/a");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "ok");
  EXPECT_EQ(peer.Kept("request1"),
            std::string("GET /b HTTP/1.0\r\nHost: localhost\r\n") + kUserAgent + "\r\n");
  // A target without a file asks for the root.
  EXPECT_EQ(peer.Kept("request2"),
            std::string("GET / HTTP/1.0\r\nHost: localhost\r\n") + kUserAgent + "\r\n");
  EXPECT_EQ(fetched.urlText, "http://" + authority + "/");
}

// Ten redirects are followed; the eleventh makes open false instead of asking for ever.
TEST_F(FUrlHttpHandlerTest, RedirectsAreBounded)
{
  std::string const toSelf = "HTTP/1.0 301 Moved\r\nLocation: http://127.0.0.1:{port}/again\r\n\r\n";
  {
    // Connections 0 to 9 get the redirect and connection 10 the 200, so ten redirects in a row
    // still reach a body.
    std::vector<std::string> responses(10, toSelf);
    responses.push_back("HTTP/1.0 200 OK\r\n\r\nten");
    THttpPeer peer(responses);
    TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/");
    EXPECT_TRUE(fetched.opened);
    EXPECT_EQ(fetched.body, "ten");
  }
  // The single text answers every connection: requests 0 to 10 are sent, and the eleventh
  // redirect, the answer to request10, is not followed.
  THttpPeer peer({toSelf});
  ASSERT_NE(peer.Port(), 0);
  TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/");
  EXPECT_FALSE(fetched.opened);
  EXPECT_FALSE(peer.Kept("request10").empty());
  EXPECT_FALSE(peer.HasKept("request11"));
}

// An endless header line or too many lines fail the open within the bounds.
TEST_F(FUrlHttpHandlerTest, HeaderBoundsFailTheOpen)
{
  // A text with a leading @ is an order to the server script, not bytes to send. 99 lines pass and
  // 100 fail, which pins the limit to the line.
  struct
  {
    char const* response;
    bool opened;
  } const cases[] = {{"@endless", false}, {"@lines 100", false}, {"@lines 99", true}};
  for (auto const& answer : cases)
  {
    SCOPED_TRACE(answer.response);
    THttpPeer peer({answer.response});
    ASSERT_NE(peer.Port(), 0);
    TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/");
    EXPECT_EQ(fetched.opened, answer.opened);
    if (answer.opened)
    {
      EXPECT_EQ(fetched.body, "body");
    }
    // The + 1 is the "\n" kept after each line. The bound is checked for the failed opens too.
    EXPECT_LE(fetched.header.size(),
              size_t(FUrlHttpHandler::kMaxHeaderLines) * (FUrlHttpHandler::kMaxHeaderLineBytes + 1));
  }
  // A line of exactly the bound is still read.
  THttpPeer peer({"HTTP/1.0 200 OK\r\nX: " + std::string(8192 - 3, 'y') + "\r\n\r\nfine"});
  TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "fine");
}

TEST_F(FUrlHttpHandlerTest, AsksThroughTheProxyWithBasicCredentials)
{
  // The first request goes out without credentials; the 407 with its Basic challenge brings the
  // second, which carries them.
  THttpPeer proxy({"HTTP/1.0 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=x\r\n\r\n",
                   "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nproxy"});
  ASSERT_NE(proxy.Port(), 0);
  TProxyDefaults const defaults(proxy.Port(), "u", "p");
  // Nothing listens at the URL's own port: only the proxy is asked.
  TFetched const fetched = Fetch("http://localhost:9/x y.txt");
  EXPECT_TRUE(fetched.opened);
  EXPECT_EQ(fetched.body, "proxy");
  EXPECT_EQ(proxy.Kept("request0"),
            std::string("GET http://localhost:9/x%20y.txt HTTP/1.0\r\nHost: localhost\r\n") + kUserAgent +
                "\r\n");
  // The 3 bytes of "u:p" make 4 characters without padding. The fixed text checks the judge's own
  // output before it is used.
  std::string const credentials = Base64Judge("u:p");
  EXPECT_EQ(credentials, "dTpw");
  EXPECT_EQ(proxy.Kept("request1"), "GET http://localhost:9/x%20y.txt HTTP/1.0\r\nHost: localhost\r\n"
                                    "Proxy-Authorization: Basic " +
                                        credentials + "\r\n" + kUserAgent + "\r\n");
}

// A proxy that keeps refusing the credentials is asked three more times, then open is false.
TEST_F(FUrlHttpHandlerTest, ProxyRetriesAreBounded)
{
  // The first request and three retries make request0 to request3; a request4 would be a fourth
  // retry.
  THttpPeer proxy({"HTTP/1.0 407 No\r\nProxy-Authenticate: Basic realm=x\r\n\r\n"});
  ASSERT_NE(proxy.Port(), 0);
  TProxyDefaults const defaults(proxy.Port(), "u", "wrong");
  EXPECT_FALSE(Fetch("http://localhost:9/x").opened);
  EXPECT_FALSE(proxy.Kept("request3").empty());
  EXPECT_FALSE(proxy.HasKept("request4"));
}

// Without the group the URL's own server is asked.
TEST_F(FUrlHttpHandlerTest, WithoutProxyDefaultsConnectsDirectly)
{
  THttpPeer peer({"HTTP/1.0 200 OK\r\n\r\ndirect"});
  ASSERT_NE(peer.Port(), 0);
  gDefaultPool->ResetGroup(TProxyDefaults::kGroup);
  EXPECT_EQ(gDefaultPool->GetDefaults(TProxyDefaults::kGroup, 0, false), nullptr);
  TFetched const fetched = Fetch("http://127.0.0.1:" + std::to_string(peer.Port()) + "/d");
  EXPECT_EQ(fetched.body, "direct");
  EXPECT_EQ(peer.Kept("request0").rfind("GET /d HTTP/1.0\r\n", 0), 0u);
}
} // namespace
} // namespace Tolvarine

namespace Tolvarine
{
namespace
{
// A read blocked on the body ends with abort; the stream stays held until close. A clone shares it.
TEST_F(FUrlHttpHandlerTest, AbortEndsABlockedReadAndKeepsTheStream)
{
  // The server sends 5 of the 100 announced bytes and keeps the connection open, so a read for 100
  // has to wait.
  THttpPeer peer({"@hold HTTP/1.0 200 OK\r\nContent-Length: 100\r\n\r\nfirst"});
  ASSERT_NE(peer.Port(), 0);
  auto* url = new FUrl(String(("http://127.0.0.1:" + std::to_string(peer.Port()) + "/held").c_str()));
  ASSERT_TRUE(url->resolveHandler());
  auto* handler = static_cast<FUrlHttpHandler*>(url->getHandler());
  ASSERT_TRUE(handler->open());
  FUrlHttpHandler* copy = handler->Clone();
  EXPECT_EQ(copy->stream(), handler->stream());
  EXPECT_EQ(copy->getSize(), 100);
  EXPECT_EQ(Text8(copy->responseHeader()), "HTTP/1.0 200 OK\nContent-Length: 100\n");
  copy->release();

  FStream* stream = handler->getStream();
  char buffer[100];
  // launch::async forces a thread of its own; a deferred call would not start, and wait_for would
  // not report ready. abort may come before or during the read, and either way the read has to
  // end.
  auto reading = std::async(std::launch::async, [&] { return stream->readRaw(buffer, sizeof buffer); });
  handler->abort();
  ASSERT_EQ(reading.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // Five at most, the length of "first"; zero or a negative result passes as well.
  EXPECT_LE(reading.get(), 5);
  EXPECT_EQ(handler->stream(), stream);
  EXPECT_EQ(static_cast<NStream*>(stream)->status(), IPStream::kAborted);
  stream->release();
  EXPECT_TRUE(handler->close());
  EXPECT_FALSE(handler->close());
  url->release();
}
} // namespace
} // namespace Tolvarine
