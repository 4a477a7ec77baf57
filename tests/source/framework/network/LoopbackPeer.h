// The far side of the network tests: a TCP listener (or a bound UDP socket) on 127.0.0.1 at a port
// the kernel picks. The test accepts, sends and closes on its connections itself; every wait is
// bounded by 10 s, and whatever the peer opened closes with it.
#pragma once

#include "source/framework/registry/OneTimeProcedures.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
constexpr int kPeerTimeoutMs = 10000;

// Runs the init procedure "NStream" as the framework's start does.
inline bool MakeNetworkReady()
{
  if (OneTimeProcedureList* list = OneTimeProcedures(true))
    for (int32 i = 0; i < list->total(); ++i)
      if (OneTimeProcedure* record = list->at(i).record)
        if (record->name && std::strcmp(record->name, "NStream") == 0 && record->procedure)
          return record->procedure();
  return false;
}

class TLoopbackPeer
{
public:
  explicit TLoopbackPeer(int type = SOCK_STREAM)
  {
    m_socket = ::socket(AF_INET, type, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(m_socket, 8) != 0) ||
        getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    m_port = ntohs(address.sin_port);
  }
  ~TLoopbackPeer()
  {
    for (int connection : m_connections)
      ::close(connection);
    if (m_socket >= 0)
      ::close(m_socket);
  }
  TLoopbackPeer(TLoopbackPeer const&) = delete;
  TLoopbackPeer& operator=(TLoopbackPeer const&) = delete;

  uint16 Port() const { return m_port; }
  int Socket() const { return m_socket; }

  // The next connection, or -1 when none came in time.
  int Accept()
  {
    if (!Readable(m_socket))
      return -1;
    int const connection = accept(m_socket, nullptr, nullptr);
    if (connection >= 0)
      m_connections.push_back(connection);
    return connection;
  }
  void Close(int connection)
  {
    m_connections.erase(std::remove(m_connections.begin(), m_connections.end(), connection),
                        m_connections.end());
    ::close(connection);
  }
  static bool Send(int connection, std::string const& bytes)
  {
    return ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Up to count bytes, as they come; empty at the end or when nothing came in time.
  static std::string Receive(int connection, size_t count)
  {
    std::string bytes;
    while (bytes.size() < count && Readable(connection))
    {
      char buffer[256];
      ssize_t const got = recv(connection, buffer, std::min(sizeof buffer, count - bytes.size()), 0);
      if (got <= 0)
        break;
      bytes.append(buffer, size_t(got));
    }
    return bytes;
  }
  static bool Readable(int descriptor)
  {
    pollfd watched{descriptor, POLLIN, 0};
    return poll(&watched, 1, kPeerTimeoutMs) == 1;
  }

private:
  int m_socket = -1;
  uint16 m_port = 0;
  std::vector<int> m_connections;
};
} // namespace Tolvarine
