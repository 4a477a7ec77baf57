// A local FTP server for upload tests: python3-pyftpdlib on 127.0.0.1, a temporary root and one user
// with full rights. The kernel picks its port and every passive port, so test programs run side by
// side never share one. It ends when the object goes or when this process goes (it watches its
// standard input), however long the test runs.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TLocalFtpServer
{
public:
  // cutAfterBytes > 0: the server drops the connection once a file has brought that many bytes.
  TLocalFtpServer(QString const& user, QString const& password, int cutAfterBytes = 0)
  {
    EXPECT_TRUE(m_root.isValid());
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(kScript), m_root.path(), user, password,
                    QString::number(cutAfterBytes)});
    if (!m_server.waitForStarted(10000))
      return;
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    while (timer.elapsed() < 20000 && m_server.state() == QProcess::Running)
    {
      m_server.waitForReadyRead(200);
      out += m_server.readAllStandardOutput();
      int const line = out.indexOf("port ");
      if (line >= 0 && out.indexOf('\n', line) > line)
      {
        m_port = out.mid(line + 5, out.indexOf('\n', line) - line - 5).trimmed().toInt();
        break;
      }
    }
  }
  ~TLocalFtpServer()
  {
    if (m_server.state() != QProcess::NotRunning)
    {
      m_server.closeWriteChannel();
      m_server.terminate();
      if (!m_server.waitForFinished(5000))
      {
        m_server.kill();
        m_server.waitForFinished(5000);
      }
    }
  }
  TLocalFtpServer(TLocalFtpServer const&) = delete;
  TLocalFtpServer& operator=(TLocalFtpServer const&) = delete;

  // "skipped: package python3-pyftpdlib missing" comes from the caller when this is false.
  static bool Available()
  {
    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"), QStringLiteral("import pyftpdlib")});
    return check.waitForFinished(20000) && check.exitStatus() == QProcess::NormalExit &&
           check.exitCode() == 0;
  }

  bool IsRunning() const { return m_port > 0 && m_server.state() == QProcess::Running; }
  int Port() const { return m_port; }
  QString HostAndPort() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
  QDir Root() const { return QDir(m_root.path()); }
  // What the server logged (stderr), for failure messages.
  QByteArray Log()
  {
    m_server.waitForReadyRead(300);
    return m_log += m_server.readAllStandardError();
  }

private:
  static constexpr char const kScript[] = R"PY(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, DTPHandler
from pyftpdlib.servers import FTPServer
root, user, password, cut = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
logging.basicConfig(stream=sys.stderr, level=logging.DEBUG)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, root, perm="elradfmwMT")
class CuttingDTP(DTPHandler):
    def handle_read(self):
        DTPHandler.handle_read(self)
        if cut > 0 and self.receive and self.tot_bytes_received >= cut:
            self.cmd_channel.close()
    handle_read_event = handle_read
handler = FTPHandler
handler.authorizer = authorizer
handler.dtp_handler = CuttingDTP
# A refused login is answered at once, not after the library's guard against guessing.
handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", 0), handler)
def watch():
    sys.stdin.read()
    os._exit(0)
threading.Thread(target=watch, daemon=True).start()
print("port %d" % server.address[1], flush=True)
server.serve_forever()
)PY";

  QTemporaryDir m_root;
  QProcess m_server;
  QByteArray m_log;
  int m_port = 0;
};
