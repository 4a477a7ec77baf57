/*
 * Runs an exchange service and its clients in one process and checks the messages that pass
 * between them over a local socket. A client sends a length-prefixed frame with a name and an
 * argument; the service looks up the route of that name, answers one byte and has the routed slot
 * called from the event loop. Messages that fit no route are refused on a connection that stays
 * open, while malformed frames close it. Since both ends share a thread, the tests must keep
 * processing events for the service to act.
 */
#include "platform/ambrel/TExchangeService.h"
#include "support/ProcessUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace
{
// Enabled from critical upwards, so lesser messages about the many refusals provoked here stay out
// of the test output. It is static because callers get a reference.
QLoggingCategory const& LogTestExchange()
{
  static QLoggingCategory const category("Test.Exchange", QtCriticalMsg);
  return category;
}

class TPartnerReceiver : public QObject
{
  Q_OBJECT

public:
  // Both slots append to one list, so it shows the order of the calls as well as their arguments.
  QStringList calls;

public slots:
  void _Open(QString const& name) { calls << QStringLiteral("open ") + name; }
  void _Cancel() { calls << QStringLiteral("cancel"); }
};

// Builds a well-formed frame: a 4-byte big-endian body length, one byte for the name's length, the
// name, and the argument up to the end. "openFile" with "/tmp/x" gives a body of 1 + 8 + 6 = 15
// bytes and a frame of 19.
QByteArray Frame(QByteArray const& name, QByteArray const& argument)
{
  QByteArray body;
  body.append(char(name.size()));
  body += name;
  body += argument;
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(body.size()), frame.data());
  return frame + body;
}

// Takes the length from the caller instead of counting, so that it can contradict the body.
QByteArray RawFrame(quint32 length, QByteArray const& body)
{
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(length, frame.data());
  return frame + body;
}

// Waits for one answer byte; 0 when none came and the connection is closed or silent.
char Answer(QLocalSocket& socket)
{
  if (!ProcessUntil(
          [&] { return socket.bytesAvailable() > 0 || socket.state() != QLocalSocket::ConnectedState; }))
    return 0;
  char answer = 0;
  return socket.getChar(&answer) ? answer : 0;
}

class TExchangeServiceTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    QFile::setPermissions(m_folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Set before the service is created, so that its socket lies in the temporary folder and not
    // among the user's own.
    qputenv("XDG_RUNTIME_DIR", m_folder.path().toUtf8());
    m_service = std::make_unique<TExchangeService>(QStringLiteral("Product-3-exchange"), &LogTestExchange);
    ASSERT_TRUE(m_service->Route("openFile", &m_receiver, "_Open", TExchangeService::EFileName));
    ASSERT_TRUE(m_service->Route("cancelFileEdit", &m_receiver, "_Cancel", TExchangeService::ENoArgument));
    ASSERT_TRUE(m_service->Start());
  }
  void TearDown() override
  {
    m_service.reset();
    qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
  }

  bool Connect(QLocalSocket& socket)
  {
    // Being connected does not mean that the service has accepted yet: that takes a turn of the
    // event loop.
    socket.connectToServer(m_service->GetSocketPath());
    return socket.waitForConnected(10000);
  }

  QByteArray m_savedRuntime;
  QTemporaryDir m_folder;
  TPartnerReceiver m_receiver;
  std::unique_ptr<TExchangeService> m_service;
};
} // namespace

TEST_F(TExchangeServiceTest, MessagesCallTheirSlotsInOrderFromTheEventLoop)
{
  QLocalSocket socket;
  ASSERT_TRUE(Connect(socket));
  QByteArray const name = QString::fromUtf8("/music/take \u00e9 1.wav").toUtf8();
  // The first 3 bytes do not even complete the length field. The rest then goes out in one write
  // with the second message, so the service must both join pieces and split what arrives together.
  QByteArray const open = Frame("openFile", name);
  // A message may arrive in pieces.
  socket.write(open.left(3));
  socket.flush();
  QCoreApplication::processEvents();
  socket.write(open.mid(3) + Frame("cancelFileEdit", QByteArray()));
  socket.flush();
  EXPECT_EQ(TExchangeService::kAccepted, Answer(socket));
  EXPECT_EQ(TExchangeService::kAccepted, Answer(socket));
  // The answers do not prove that the slots have run, so the calls are waited for separately.
  ASSERT_TRUE(ProcessUntil([&] { return m_receiver.calls.size() == 2; }));
  EXPECT_EQ(QStringList({QStringLiteral("open ") + QString::fromUtf8(name), QStringLiteral("cancel")}),
            m_receiver.calls);
}

TEST_F(TExchangeServiceTest, MessagesThatDoNotFitTheirRouteAreRefusedAndTheConnectionGoesOn)
{
  struct TCase
  {
    char const* what;
    QByteArray name;
    QByteArray argument;
  };
  // Well-formed frames whose content is wrong. The too long name is a slash plus the full
  // allowance, one byte over the limit; the NUL case gives its size, 6 + 1 + 1 = 8, to keep the
  // part after the NUL.
  TCase const cases[] = {
      {"unknown name", "deleteEverything", "/tmp/x"},
      {"known to nobody here", "requestAsioDriver", ""},
      {"name in other case", "OPENFILE", "/tmp/x.wav"},
      {"relative file name", "openFile", "take.wav"},
      {"switch as file name", "openFile", "-testNoUi"},
      {"no file name", "openFile", ""},
      {"NUL inside", "openFile", QByteArray("/tmp/a\0b", 8)},
      {"not UTF-8", "openFile", "/tmp/\xff\xfe.wav"},
      {"too long", "openFile", "/" + QByteArray(TExchangeService::kMaxFileNameBytes, 'a')},
      {"argument where none belongs", "cancelFileEdit", "/tmp/x"},
  };
  QLocalSocket socket;
  ASSERT_TRUE(Connect(socket));
  for (TCase const& item : cases)
  {
    SCOPED_TRACE(item.what);
    socket.write(Frame(item.name, item.argument));
    socket.flush();
    EXPECT_EQ(TExchangeService::kRefused, Answer(socket));
  }
  // The same socket still works after all the refusals, and the single call recorded shows that no
  // refused message reached a slot.
  socket.write(Frame("cancelFileEdit", QByteArray()));
  socket.flush();
  EXPECT_EQ(TExchangeService::kAccepted, Answer(socket));
  ASSERT_TRUE(ProcessUntil([&] { return !m_receiver.calls.isEmpty(); }));
  EXPECT_EQ(QStringList(QStringLiteral("cancel")), m_receiver.calls);
}

TEST_F(TExchangeServiceTest, BrokenFramesCloseTheConnectionWithoutAnAnswer)
{
  struct TCase
  {
    char const* what;
    QByteArray bytes;
  };
  // Frames that cannot be trusted to end where they claim, or whose name is unusable. Two announce
  // far more than the single byte they send, so the close must come from the length alone;
  // 0xffffffff would turn into -1 if read as a signed number. In the case of the name longer than
  // the message, the name claims 5 bytes and only 2 follow.
  TCase const cases[] = {
      {"empty message", RawFrame(0, QByteArray())},
      {"longer than allowed", RawFrame(TExchangeService::kMaxMessageBytes + 1, "x")},
      {"length of the whole range", RawFrame(0xffffffffu, "x")},
      {"no name", RawFrame(1, QByteArray(1, '\0'))},
      {"name longer than the message", RawFrame(3, "\x05op")},
      {"name too long", Frame(QByteArray(TExchangeService::kMaxNameBytes + 1, 'a'), "")},
      {"name with other characters", Frame("open File", "/tmp/x")},
  };
  for (TCase const& item : cases)
  {
    SCOPED_TRACE(item.what);
    QLocalSocket socket;
    ASSERT_TRUE(Connect(socket));
    socket.write(item.bytes);
    socket.flush();
    EXPECT_TRUE(ProcessUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    // No byte at all tells a closed connection from a refusal, which would have been answered.
    EXPECT_EQ(0, socket.bytesAvailable());
  }
  // Gives a call that was wrongly queued the chance to run before the list is checked.
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_receiver.calls.isEmpty());
}

TEST_F(TExchangeServiceTest, ConnectionsBeyondTheBoundAreClosed)
{
  std::vector<std::unique_ptr<QLocalSocket>> sockets;
  for (int i = 0; i < TExchangeService::kMaxConnections + 1; ++i)
  {
    sockets.push_back(std::make_unique<QLocalSocket>());
    ASSERT_TRUE(Connect(*sockets.back()));
    // Accepted one by one, so that the last is the one beyond the bound.
    QCoreApplication::processEvents();
  }
  QLocalSocket& extra = *sockets.back();
  EXPECT_TRUE(ProcessUntil([&] { return extra.state() == QLocalSocket::UnconnectedState; }));
  QLocalSocket& first = *sockets.front();
  // The oldest connection must still be served: the bound turns away the newcomer and drops nobody
  // already connected.
  first.write(Frame("cancelFileEdit", QByteArray()));
  first.flush();
  EXPECT_EQ(TExchangeService::kAccepted, Answer(first));
}

TEST_F(TExchangeServiceTest, SocketIsPrivateAndOneServicePerChannel)
{
  QString const path = m_service->GetSocketPath();
  EXPECT_EQ(m_folder.filePath("varnelo/Product-3-exchange.socket"), path);
  struct stat info;
  // Looks at the folder that holds the socket: only the owner may enter it, which keeps other
  // users from the socket whatever its own mode is.
  ASSERT_EQ(0, ::stat(QFile::encodeName(QFileInfo(path).path()).constData(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777);

  // A live service keeps its socket.
  TExchangeService second(QStringLiteral("Product-3-exchange"), &LogTestExchange);
  EXPECT_FALSE(second.Start());
  EXPECT_FALSE(second.IsListening());

  // Stopping removes the socket; a file nobody answers on is taken over.
  m_service->Stop();
  EXPECT_FALSE(QFile::exists(path));
  QFile stale(path);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.close();
  EXPECT_TRUE(second.Start());
  QLocalSocket socket;
  socket.connectToServer(path);
  EXPECT_TRUE(socket.waitForConnected(10000));
}

TEST_F(TExchangeServiceTest, RoutesNeedASlotOfTheRightKind)
{
  // One reason for each line: no such slot, a slot without the parameter a file name needs, a
  // space in the message name, and no receiver.
  EXPECT_FALSE(m_service->Route("openFile2", &m_receiver, "_Missing", TExchangeService::ENoArgument));
  EXPECT_FALSE(m_service->Route("cancel2", &m_receiver, "_Cancel", TExchangeService::EFileName));
  EXPECT_FALSE(m_service->Route("bad name", &m_receiver, "_Cancel", TExchangeService::ENoArgument));
  EXPECT_FALSE(m_service->Route("cancel3", nullptr, "_Cancel", TExchangeService::ENoArgument));
}

#include "TExchangeServiceTest.moc"
