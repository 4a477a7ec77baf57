// Feeds outside bytes as a server's response to the HTTP handler's header reader, through a socket
// pair: status lines, cut headers, endless lines, bad Content-Length. The first byte's low bit repeats
// the rest up to 20000 bytes, so that the line and header bounds are met. Damage must end the header
// with one of the reader's answers within the bounds, never a crash, a hang or a read past the empty
// line. CI budget: 20000 runs
#include "source/framework/web/FUrlHttpHandler.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace Tolvarine;

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// The reading end of the pair, counting what it took.
class TSocketEnd : public FStream
{
public:
  explicit TSocketEnd(int descriptor) : m_descriptor(descriptor) {}

  FStream* Clone() const override { return nullptr; }
  void rewind() override {}
  int64 readRaw(void* buffer, int64 count) override
  {
    ssize_t const got = recv(m_descriptor, buffer, size_t(count), 0);
    if (got <= 0)
      return 0;
    m_taken.append(static_cast<char const*>(buffer), size_t(got));
    return got;
  }
  int64 writeRaw(void const*, int64) override { return 0; }
  int64 seek(int64, int32) override { return 0; }
  int64 tell() override { return int64(m_taken.size()); }
  using FStream::seek;
  using FStream::tell;

  std::string const& taken() const { return m_taken; }

private:
  int m_descriptor;
  std::string m_taken;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size == 0)
    return 0;
  std::string response(reinterpret_cast<char const*>(data + 1), size - 1);
  if ((data[0] & 1) && !response.empty())
    while (response.size() < 20000)
      response += response.substr(0, 20000 - response.size());
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
    return 0;
  // The whole response fits the pair's buffer: written at once, then the server's end.
  int sndbuf = 1 << 20;
  setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
  Check(send(pair[1], response.data(), response.size(), MSG_NOSIGNAL) == ssize_t(response.size()));
  shutdown(pair[1], SHUT_WR);

  auto* stream = new TSocketEnd(pair[0]);
  FUrlHttpHandler::ResponseHead head;
  FUrlHttpHandler::HeadEnd const end = FUrlHttpHandler::ReadResponseHead(*stream, head);
  bool const readable = FUrlHttpHandler::ResponseReadable(end, head);

  std::string const& taken = stream->taken();
  Check(taken.size() <= response.size());
  Check(response.compare(0, taken.size(), taken) == 0);
  Check(head.lines >= 0 && head.lines <= FUrlHttpHandler::kMaxHeaderLines);
  Check(head.status >= 0 && head.contentLength >= 0);
  Check(head.text.length() <= FUrlHttpHandler::kMaxHeaderLines * (FUrlHttpHandler::kMaxHeaderLineBytes + 1));
  switch (end)
  {
  case FUrlHttpHandler::kHeadComplete:
    // Nothing of the body was taken: the reader stopped at the empty line's end.
    Check(!taken.empty() && (taken.back() == '\n' || taken.back() == '\0'));
    Check(readable == (head.status < 400 || head.status > 599));
    break;
  case FUrlHttpHandler::kHeadCut:
    Check(taken.size() == response.size());
    Check(!readable || (head.status >= 200 && head.status <= 399));
    break;
  case FUrlHttpHandler::kHeadRedirect:
    Check(head.status == 301 || head.status == 302 || head.status == 307);
    Check(!readable);
    break;
  case FUrlHttpHandler::kHeadProxyChallenge:
    Check(head.status == 407 && !readable);
    break;
  case FUrlHttpHandler::kHeadTooLong:
    Check(!readable);
    Check(taken.size() <=
          size_t(FUrlHttpHandler::kMaxHeaderLines + 1) * (FUrlHttpHandler::kMaxHeaderLineBytes + 3));
    break;
  default:
    Check(false);
  }
  stream->release();
  close(pair[0]);
  close(pair[1]);
  return 0;
}
