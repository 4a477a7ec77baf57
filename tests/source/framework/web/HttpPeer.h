// The far side of the web tests: http_peer.py on 127.0.0.1 at a port the kernel picks, serving the
// responses the test wrote and keeping what each connection sent in its folder. Every wait is bounded
// by 10 s; the server ends with the object, with this process (it watches its standard input) or after
// two minutes. Also the init procedures the handlers need, run once as the framework's start does,
// and the proxy of the defaults group for one test.
#pragma once

#include "source/framework/defaults/FDefaultPool.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Tolvarine
{
inline bool RunInitProcedure(char const* name)
{
  if (OneTimeProcedureList* list = OneTimeProcedures(true))
    for (int32 i = 0; i < list->total(); ++i)
      if (OneTimeProcedure* record = list->at(i).record)
        if (record->name && std::strcmp(record->name, name) == 0 && record->procedure)
          return record->procedure();
  return false;
}

// "NStream", "FUrlHttpHandler" and "FUrlHttpsHandler", once per process.
inline bool MakeWebReady()
{
  static bool const ready = RunInitProcedure("NStream") && RunInitProcedure("FUrlHttpHandler") &&
                            RunInitProcedure("FUrlHttpsHandler");
  return ready;
}

inline std::filesystem::path WebTestFolder()
{
  std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path();
  if (folder.is_relative())
    folder = std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / folder;
  return folder;
}

// The proxy of the defaults group, dropped again at the end of the test.
class TProxyDefaults
{
public:
  TProxyDefaults(uint16 port, char const* user = nullptr, char const* password = nullptr)
  {
    gDefaultPool->SetString8(kGroup, "Proxy Host", "127.0.0.1");
    gDefaultPool->SetInt(kGroup, "Proxy Port", port);
    gDefaultPool->SetInt(kGroup, "Use Proxy", 1);
    // The credentials as 16-bit texts, the host as 8-bit: the handler reads either.
    if (user)
      gDefaultPool->SetString16(kGroup, "Proxy User", String(user).text16());
    if (password)
      gDefaultPool->SetString16(kGroup, "Proxy Passwd", String(password).text16());
  }
  ~TProxyDefaults() { gDefaultPool->ResetGroup(kGroup); }
  TProxyDefaults(TProxyDefaults const&) = delete;
  TProxyDefaults& operator=(TProxyDefaults const&) = delete;

  static constexpr char kGroup[] = "HttpHandlerDefaults";
};

class THttpPeer
{
public:
  // responses[i] answers connection i, the last one every later connection.
  explicit THttpPeer(std::vector<std::string> const& responses, QStringList const& options = {})
  {
    EXPECT_TRUE(m_folder.isValid());
    for (size_t i = 0; i < responses.size(); ++i)
      SetResponse(int(i), responses[i]);
    QStringList arguments{QString::fromStdString((WebTestFolder() / "http_peer.py").string()),
                          m_folder.path()};
    arguments << options;
    m_server.start(QStringLiteral("/usr/bin/python3"), arguments);
    if (!m_server.waitForStarted(10000))
      return;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (timer.elapsed() < 10000 && m_server.state() == QProcess::Running)
    {
      m_server.waitForReadyRead(100);
      out += m_server.readAllStandardOutput();
      int const line = out.indexOf("port ");
      if (line >= 0 && out.indexOf('\n', line) > line)
      {
        m_port = uint16(out.mid(line + 5, out.indexOf('\n', line) - line - 5).trimmed().toInt());
        break;
      }
    }
  }
  ~THttpPeer()
  {
    if (m_server.state() != QProcess::NotRunning)
    {
      m_server.closeWriteChannel();
      if (!m_server.waitForFinished(5000))
      {
        m_server.kill();
        m_server.waitForFinished(5000);
      }
    }
  }
  THttpPeer(THttpPeer const&) = delete;
  THttpPeer& operator=(THttpPeer const&) = delete;

  uint16 Port() const { return m_port; }
  void SetResponse(int index, std::string const& bytes)
  {
    QFile file(m_folder.filePath(QStringLiteral("response%1").arg(index)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), qint64(bytes.size()));
  }
  // What the server kept under that name (request3, raw0, sni0, tunnel0 ...); waits for it up to
  // 10 s unless told not to.
  std::string Kept(QString const& name, bool wait = true) const
  {
    QElapsedTimer timer;
    timer.start();
    QString const path = m_folder.filePath(name);
    while (!QFile::exists(path) && wait && timer.elapsed() < 10000)
      QThread::msleep(10);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return std::string();
    QByteArray const bytes = file.readAll();
    return std::string(bytes.constData(), size_t(bytes.size()));
  }
  bool HasKept(QString const& name) const { return QFile::exists(m_folder.filePath(name)); }

private:
  QTemporaryDir m_folder;
  QProcess m_server;
  uint16 m_port = 0;
};
} // namespace Tolvarine
