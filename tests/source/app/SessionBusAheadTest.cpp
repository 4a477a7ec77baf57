#include "source/app/SessionBusAhead.h"
#include "support/OwnBusChild.h"
#include "support/ProcessUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVirtualObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>

namespace
{
// Answers "Echo" with its argument, on the thread it lives in.
class TEchoObject final : public QDBusVirtualObject
{
public:
  QString introspect(QString const&) const override { return QString(); }
  bool handleMessage(QDBusMessage const& message, QDBusConnection const& connection) override
  {
    if (message.member() != QLatin1String("Echo"))
      return false;
    answeredOnMainThread = QThread::currentThread() == qApp->thread();
    connection.send(message.createReply(message.arguments()));
    return true;
  }

  std::atomic<bool> answeredOnMainThread{false};
};
} // namespace

// Run in a child with a private bus of its own: the connection made ahead on another thread is the
// one the main thread gets, and calls from other processes over it reach the main thread's objects.
TEST(SessionBusAheadTest, DISABLED_TheConnectionMadeAheadServesTheMainThread)
{
  ASSERT_FALSE(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
  TSessionBusAhead ahead;
  ahead.Start();
  ahead.Start();
  // Made without anyone on this thread asking for it (looked up by its name, which connects nothing).
  ASSERT_TRUE(ProcessUntil(
      [] { return QDBusConnection(QStringLiteral("qt_default_session_bus")).isConnected(); }, 30000));

  QDBusConnection bus = QDBusConnection::sessionBus();
  ASSERT_TRUE(bus.isConnected()) << qPrintable(bus.lastError().message());
  TEchoObject echo;
  ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/echo"), &echo));

  QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
  ASSERT_TRUE(other.isConnected());
  QDBusMessage call = QDBusMessage::createMethodCall(
      bus.baseService(), QStringLiteral("/echo"), QStringLiteral("org.varnelo.Test"), QStringLiteral("Echo"));
  call << QStringLiteral("hello");
  QDBusPendingCall const pending = other.asyncCall(call);
  ASSERT_TRUE(ProcessUntil([&pending] { return pending.isFinished(); }, 30000));
  QDBusMessage const reply = pending.reply();
  ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << qPrintable(reply.errorMessage());
  ASSERT_EQ(reply.arguments().size(), 1);
  EXPECT_EQ(reply.arguments().front().toString(), QStringLiteral("hello"));
  EXPECT_TRUE(echo.answeredOnMainThread);
  bus.unregisterObject(QStringLiteral("/echo"));
  QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

TEST(SessionBusAheadTest, TheConnectionMadeAheadServesTheMainThread)
{
  if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty())
    GTEST_SKIP() << "dbus-run-session is not installed";
  QString output;
  EXPECT_TRUE(
      RunChild(QStringLiteral("SessionBusAheadTest.DISABLED_TheConnectionMadeAheadServesTheMainThread"),
               QProcessEnvironment::systemEnvironment(), QStringLiteral("exec \"$0\" \"$@\""), &output))
      << qPrintable(output);
}
