// The URL handlers of "http" and "https": open sends one HTTP/1.0 GET, directly or through the proxy
// of the defaults group "HttpHandlerDefaults" (Basic proxy authentication), reads the response header
// with its bounds, follows redirects of the handler's own protocol and leaves the stream at the first
// byte of the body. "https" speaks TLS with the server's certificate checked, through a proxy inside
// a CONNECT tunnel. One thread at a time, except abort.
#pragma once

#include "platform/tolvarine/SdkThreads.h"
#include "source/framework/files/FUrlHandler.h"

#include <memory>
#include <string>

namespace Tolvarine
{
class FUrlStream;

class FUrlHttpHandler : public FUrlHandler
{
public:
  static constexpr int32 kMaxRedirects = 10;
  static constexpr int32 kMaxProxyRetries = 3;
  // Of one header line without its line end, and of the lines of one header.
  static constexpr int32 kMaxHeaderLineBytes = 8192;
  static constexpr int32 kMaxHeaderLines = 100;

  explicit FUrlHttpHandler(FUrl* url);
  ~FUrlHttpHandler() override;

  FClassID className() const override { return "FUrlHttpHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrlHttpHandler") || (askBaseClass && FUrlHandler::isTypeOf(s, true));
  }
  // Shares the URL and the stream (a reference added); copies the size, the header and the credentials.
  FUrlHttpHandler* Clone() const override { return new FUrlHttpHandler(*this); }

  // True at once while a stream is held; else true when a response came that the caller may read.
  bool open() override;
  // The disconnect's result; false without a stream.
  bool close() override;
  // Ends the connection; the stream stays held.
  void abort() override;
  // The response's Content-Length, 0 when none came.
  int64 getSize() override { return m_size; }

  // Every line of the last response header, each followed by "\n".
  String const& responseHeader() const { return m_header; }
  bool sendsProxyCredentials() const { return m_sendProxyCredentials != 0; }

  // How reading a response header ended.
  enum HeadEnd : int32
  {
    kHeadComplete = 0,   // the empty line
    kHeadCut,            // no more lines came
    kHeadRedirect,       // a Location of a 301, 302 or 307
    kHeadProxyChallenge, // a Basic Proxy-Authenticate of a 407
    kHeadTooLong         // a line or a header over the bounds
  };
  struct ResponseHead
  {
    int32 status = 0;
    int32 lines = 0;
    // Stays 0 without a readable Content-Length.
    int64 contentLength = 0;
    String text;
    String location;
  };
  // Reads up to the end of the header and no byte further.
  static HeadEnd ReadResponseHead(FStream& stream, ResponseHead& head);
  // Whether open answers true for a header that ended so.
  static bool ResponseReadable(HeadEnd end, ResponseHead const& head);

protected:
  enum Attempt : int32
  {
    kAttemptTrue,
    kAttemptFalse,
    kAttemptRedirect,
    kAttemptRetry
  };

  FUrlHttpHandler(FUrlHttpHandler const& other);
  // The protocol redirects may lead to.
  virtual char8 const* protocol() const { return "http"; }
  virtual FUrlStream* makeStream();
  // After the connect, before the request: kAttemptTrue goes on; plain HTTP has nothing to do.
  virtual Attempt secureConnection(FUrlStream* stream, bool viaProxy);
  // "Proxy-Authorization: Basic ...\r\n" when the flag asks for it.
  std::string proxyCredentialsLine() const;
  void dropStream();

  String m_header;
  int32 m_sendProxyCredentials = 0;
  int32 m_sendServerCredentials = 0;
  String m_serverUser;
  String m_serverPassword;
  std::unique_ptr<FCondition> m_condition;
  // Read at every open.
  String m_proxyUser;
  String m_proxyPassword;

private:
  Attempt openOnce();
};

class FUrlHttpsHandler : public FUrlHttpHandler
{
public:
  explicit FUrlHttpsHandler(FUrl* url) : FUrlHttpHandler(url) {}

  FClassID className() const override { return "FUrlHttpsHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrlHttpsHandler") || (askBaseClass && FUrlHttpHandler::isTypeOf(s, true));
  }
  FUrlHttpsHandler* Clone() const override { return new FUrlHttpsHandler(*this); }

protected:
  FUrlHttpsHandler(FUrlHttpsHandler const& other) : FUrlHttpHandler(other) {}
  char8 const* protocol() const override { return "https"; }
  FUrlStream* makeStream() override;
  // TLS, inside a CONNECT tunnel through a proxy.
  Attempt secureConnection(FUrlStream* stream, bool viaProxy) override;
};
} // namespace Tolvarine
