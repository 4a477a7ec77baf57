#include "source/framework/web/FUrlHttpHandler.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/defaults/FDefaultPool.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/network/FUrlStream.h"
#include "source/framework/objects/TextDigests.h"
#include "source/framework/web/TlsConnection.h"

#include <netinet/in.h>

#include <cctype>
#include <cstring>
#include <limits>
#include <strings.h>

namespace Tolvarine
{
namespace
{
constexpr char8 const kDefaultsGroup[] = "HttpHandlerDefaults";
constexpr char8 const kUserAgentLine[] = "User-Agent: Tolvarine HTTP URL Handler\r\n";

struct ProxySettings
{
  bool use = false;
  std::string host;
  uint16 port = 0;
  String user;
  String password;
};

std::string Text8(String const& text)
{
  String copy(text);
  char8 const* bytes = copy.text8();
  return bytes ? std::string(bytes) : std::string();
}

// Without the group (the framework stores none) the handler connects directly.
ProxySettings ReadProxySettings()
{
  ProxySettings settings;
  FDefaults* group = gDefaultPool ? gDefaultPool->GetDefaults(kDefaultsGroup, 0, false) : nullptr;
  if (!group)
    return settings;
  if (char8 const* host = group->GetString8("Proxy Host"))
    settings.host = host;
  settings.port = uint16(group->GetIntValue("Proxy Port"));
  settings.use = group->GetIntValue("Use Proxy") != 0;
  // "Use Proxy Authentication" decides nothing: the proxy's Basic challenge does.
  if (char8 const* user = group->GetString8("Proxy User"))
    settings.user = String(user);
  if (char8 const* password = group->GetString8("Proxy Passwd"))
    settings.password = String(password);
  return settings;
}

// "Basic " and the Base64 of user:password, or empty when the encoding fails.
std::string BasicCredentials(String const& user, String const& password)
{
  String pair(user);
  pair.append(":");
  pair.append(password);
  if (!Base64EncodeString(pair))
    return std::string();
  return "Basic " + Text8(pair);
}

// The digits from the offset on (blanks before them skipped); 0 without one or above the limit.
int64 DecimalAt(std::string const& line, size_t offset, int64 limit)
{
  while (offset < line.size() && (line[offset] == ' ' || line[offset] == '\t'))
    ++offset;
  int64 value = 0;
  size_t digits = 0;
  for (; offset < line.size() && std::isdigit(static_cast<unsigned char>(line[offset])); ++offset, ++digits)
  {
    int const digit = line[offset] - '0';
    if (value > (limit - digit) / 10)
      return 0;
    value = value * 10 + digit;
  }
  return digits ? value : 0;
}

bool StartsWith(std::string const& line, char const* name)
{
  return line.compare(0, std::strlen(name), name) == 0;
}

std::string Trimmed(std::string text)
{
  size_t const first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos)
    return std::string();
  size_t const last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// A redirect's target of the handler's own protocol becomes the URL's parts; FUrl has no setter of its
// whole text, but its attribute form carries every part. False, the URL as it was, for another
// protocol (never from "https" down to "http"), a refused port or no host.
bool Redirect(FUrl& url, String const& text, char8 const* protocol)
{
  auto* parsed = new FUrl(text);
  std::string const target = Text8(parsed->getProtocol());
  bool const usable = !parsed->portRefused() && !parsed->getHost().isEmpty() &&
                      target.size() == std::strlen(protocol) && strcasecmp(target.c_str(), protocol) == 0;
  if (usable)
  {
    auto* parts = new FAttributes;
    parts->SetString("Protocol", parsed->getProtocol(), true);
    parts->SetString("Host", parsed->getHost(), true);
    parts->SetInt("Port", parsed->getPort());
    parts->SetString("File", parsed->getFile(), true);
    parts->SetString("User", parsed->getUser(), true);
    parts->SetString("Password", parsed->getPassword(), true);
    url.Restore(parts);
    parts->release();
  }
  parsed->release();
  return usable;
}

FUrlHandler* CreateHttpHandler(FUrl* url)
{
  return new FUrlHttpHandler(url);
}
FUrlHandler* CreateHttpsHandler(FUrl* url)
{
  return new FUrlHttpsHandler(url);
}

bool RegisterHttp()
{
  return registerUrlHandler("http", 80, &CreateHttpHandler);
}
bool RegisterHttps()
{
  return registerUrlHandler("https", 443, &CreateHttpsHandler);
}

OneTimeProcedure g_httpProcedure;
OneTimeProcedure g_httpsProcedure;
bool const g_httpRegistered = RegisterUrlHandlerProcedure(&g_httpProcedure, &RegisterHttp, "FUrlHttpHandler");
bool const g_httpsRegistered =
    RegisterUrlHandlerProcedure(&g_httpsProcedure, &RegisterHttps, "FUrlHttpsHandler");
} // namespace

FUrlHttpHandler::FUrlHttpHandler(FUrl* url) : FUrlHandler(url), m_condition(std::make_unique<FCondition>()) {}

FUrlHttpHandler::FUrlHttpHandler(FUrlHttpHandler const& other)
    : FUrlHandler(other.m_url), m_header(other.m_header),
      m_sendProxyCredentials(other.m_sendProxyCredentials),
      m_sendServerCredentials(other.m_sendServerCredentials), m_serverUser(other.m_serverUser),
      m_serverPassword(other.m_serverPassword), m_condition(std::make_unique<FCondition>())
{
  if (other.m_stream)
  {
    other.m_stream->addRef();
    setStream(other.m_stream);
  }
  m_size = other.m_size;
}

FUrlHttpHandler::~FUrlHttpHandler() = default;

FUrlHttpHandler::HeadEnd FUrlHttpHandler::ReadResponseHead(FStream& stream, ResponseHead& head)
{
  head = ResponseHead();
  std::string text;
  std::string line;
  for (;;)
  {
    // One line as the network stream's readLine gives it, but never longer than the bound.
    line.clear();
    bool ended = false;
    bool got = false;
    bool byLineFeed = false;
    for (;;)
    {
      char c = 0;
      if (stream.readRaw(&c, 1) != 1)
      {
        ended = true;
        break;
      }
      got = true;
      if (c == '\n' || c == '\0')
      {
        byLineFeed = c == '\n';
        break;
      }
      // Room for the CR of the line end.
      if (line.size() > size_t(kMaxHeaderLineBytes))
      {
        head.text = String(text.c_str());
        return kHeadTooLong;
      }
      line.push_back(c);
    }
    if (ended && !got)
      break;
    if (byLineFeed && !line.empty() && line.back() == '\r')
      line.pop_back();
    if (line.size() > size_t(kMaxHeaderLineBytes))
    {
      head.text = String(text.c_str());
      return kHeadTooLong;
    }
    if (line.empty())
    {
      head.text = String(text.c_str());
      return kHeadComplete;
    }
    if (head.lines == kMaxHeaderLines)
    {
      head.text = String(text.c_str());
      return kHeadTooLong;
    }
    ++head.lines;
    text += line;
    text += '\n';
    if (head.lines == 1)
    {
      size_t const space = line.find(' ');
      head.status = space == std::string::npos ? 0 : int32(DecimalAt(line, space + 1, 999999999));
      continue;
    }
    if (StartsWith(line, "Content-Length:"))
      // From after the colon: a value without the blank before it is read whole, not from its second digit.
      head.contentLength = DecimalAt(line, 15, std::numeric_limits<int64>::max());
    else if (StartsWith(line, "Location:") &&
             (head.status == 301 || head.status == 302 || head.status == 307))
    {
      head.location = String(Trimmed(line.substr(9)).c_str());
      head.text = String(text.c_str());
      return kHeadRedirect;
    }
    else if (StartsWith(line, "Proxy-Authenticate:") && head.status == 407 &&
             Trimmed(line.substr(19)).compare(0, 5, "Basic") == 0)
    {
      head.text = String(text.c_str());
      return kHeadProxyChallenge;
    }
  }
  head.text = String(text.c_str());
  return kHeadCut;
}

bool FUrlHttpHandler::ResponseReadable(HeadEnd end, ResponseHead const& head)
{
  switch (end)
  {
  case kHeadComplete:
    return head.status < 400 || head.status > 599;
  // Cut off before its end, only a status that promises a body counts.
  case kHeadCut:
    return head.lines > 0 && head.status >= 200 && head.status <= 399;
  default:
    return false;
  }
}

FUrlStream* FUrlHttpHandler::makeStream()
{
  return new FUrlStream(m_url);
}

FUrlHttpHandler::Attempt FUrlHttpHandler::secureConnection(FUrlStream*, bool)
{
  return kAttemptTrue;
}

std::string FUrlHttpHandler::proxyCredentialsLine() const
{
  if (m_sendProxyCredentials != 1)
    return std::string();
  std::string const credentials = BasicCredentials(m_proxyUser, m_proxyPassword);
  return credentials.empty() ? std::string() : "Proxy-Authorization: " + credentials + "\r\n";
}

void FUrlHttpHandler::dropStream()
{
  if (auto* stream = static_cast<FUrlStream*>(m_stream))
    stream->disconnect();
  setStream(nullptr);
}

bool FUrlHttpHandler::open()
{
  if (m_stream)
    return true;
  if (!m_url)
    return false;
  int32 redirects = 0;
  int32 retries = 0;
  for (;;)
  {
    switch (openOnce())
    {
    case kAttemptTrue:
      return true;
    case kAttemptFalse:
      return false;
    case kAttemptRedirect:
      if (++redirects > kMaxRedirects)
        return false;
      break;
    case kAttemptRetry:
      if (++retries > kMaxProxyRetries)
        return false;
      break;
    }
  }
}

FUrlHttpHandler::Attempt FUrlHttpHandler::openOnce()
{
  m_header = String();
  m_size = 0;
  ProxySettings const proxy = ReadProxySettings();
  m_proxyUser = proxy.user;
  m_proxyPassword = proxy.password;
  if (m_url->portRefused() || m_url->getHost().isEmpty())
    return kAttemptFalse;

  FUrlStream* stream = makeStream();
  setStream(stream);
  std::string const host = Text8(m_url->getHost());
  bool const viaProxy = proxy.use;
  if (!stream->connect(viaProxy ? proxy.host.c_str() : host.c_str(), viaProxy ? proxy.port : m_url->getPort(),
                       IPPROTO_TCP))
  {
    dropStream();
    return kAttemptFalse;
  }
  Attempt const secured = secureConnection(stream, viaProxy);
  if (secured != kAttemptTrue)
  {
    dropStream();
    return secured;
  }

  // A proxy gets the whole URL; the file is escaped for it as for the server, so that no blank
  // reaches the request line.
  String file(m_url->getFile());
  FUrl::escape(file);
  std::string target;
  if (viaProxy && std::strcmp(protocol(), "http") == 0)
  {
    auto* proxied = new FUrl(Text8(m_url->getProtocol()).c_str(), host.c_str(), m_url->getPort(), file,
                             String(), String());
    String full;
    proxied->getFullPath(full);
    proxied->release();
    target = Text8(full);
  }
  else
    target = "/" + Text8(file);
  std::string request = "GET " + target + " HTTP/1.0\r\nHost: " + host + "\r\n";
  // Inside a tunnel the proxy sees nothing of this request.
  if (viaProxy && std::strcmp(protocol(), "http") == 0)
    request += proxyCredentialsLine();
  if (m_sendServerCredentials == 1)
  {
    std::string const credentials = BasicCredentials(m_serverUser, m_serverPassword);
    if (!credentials.empty())
      request += "Authorization: " + credentials + "\r\n";
  }
  request += kUserAgentLine;
  request += "\r\n";
  if (stream->writeRaw(request.data(), int64(request.size())) != int64(request.size()))
  {
    dropStream();
    return kAttemptFalse;
  }

  ResponseHead head;
  HeadEnd const end = ReadResponseHead(*stream, head);
  m_header = head.text;
  m_size = head.contentLength;
  switch (end)
  {
  case kHeadRedirect:
    dropStream();
    return Redirect(*m_url, head.location, protocol()) ? kAttemptRedirect : kAttemptFalse;
  case kHeadProxyChallenge:
    m_sendProxyCredentials = 1;
    dropStream();
    return kAttemptRetry;
  case kHeadTooLong:
    dropStream();
    return kAttemptFalse;
  default:
    if (ResponseReadable(end, head))
      return kAttemptTrue;
    // An error status stays readable until close; an answer without one is dropped, so that the
    // next open asks again instead of answering true for the stream it holds.
    if (head.status < 400 || head.status > 599)
      dropStream();
    return kAttemptFalse;
  }
}

bool FUrlHttpHandler::close()
{
  if (!m_stream)
    return false;
  bool const disconnected = static_cast<FUrlStream*>(m_stream)->disconnect();
  setStream(nullptr);
  return disconnected;
}

void FUrlHttpHandler::abort()
{
  if (m_stream)
    static_cast<FUrlStream*>(m_stream)->abort();
}

FUrlStream* FUrlHttpsHandler::makeStream()
{
  return new TlsConnection(m_url);
}

FUrlHttpHandler::Attempt FUrlHttpsHandler::secureConnection(FUrlStream* stream, bool viaProxy)
{
  auto* connection = static_cast<TlsConnection*>(stream);
  std::string const host = Text8(m_url->getHost());
  if (viaProxy)
  {
    std::string const authority = host + ":" + std::to_string(m_url->getPort());
    std::string const request = "CONNECT " + authority + " HTTP/1.0\r\nHost: " + authority + "\r\n" +
                                proxyCredentialsLine() + kUserAgentLine + "\r\n";
    if (connection->writeRaw(request.data(), int64(request.size())) != int64(request.size()))
      return kAttemptFalse;
    ResponseHead head;
    HeadEnd const end = ReadResponseHead(*connection, head);
    m_header = head.text;
    if (end == kHeadProxyChallenge)
    {
      m_sendProxyCredentials = 1;
      return kAttemptRetry;
    }
    // The tunnel stands only after a complete 2xx answer.
    if (end != kHeadComplete || head.status < 200 || head.status > 299)
      return kAttemptFalse;
  }
  return connection->startTls(host.c_str()) ? kAttemptTrue : kAttemptFalse;
}
} // namespace Tolvarine
