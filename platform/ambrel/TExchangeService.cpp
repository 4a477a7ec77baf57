/*
 * Cuts the byte stream of each local connection into messages and turns them into queued slot
 * calls. A new connection gets a buffer in m_incoming and an idle timer; OnReadyRead cuts bodies
 * out of the buffer, HandleMessage checks the name and writes the answer byte, and Deliver finds
 * the route and queues the call. An entry in m_incoming is what makes a connection count as open:
 * Drop and the disconnected handler remove it, and the read loop ends once it is gone. Routes are
 * looked up on delivery, so they may be added before or after Start.
 */
#include "platform/ambrel/TExchangeService.h"

#include "platform/ambrel/PrivateSockets.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QTimer>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
int const kProbeTimeoutMs = 1000;

// Route and HandleMessage share this test, so no route can be registered under a name that a
// message could not carry. The explicit ranges do not depend on the locale and refuse bytes from
// 0x80 up.
bool IsValidName(QByteArray const& name)
{
  if (name.isEmpty() || name.size() > TExchangeService::kMaxNameBytes)
    return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  return true;
}

// Only data that is the same text in both directions is UTF-8; the rest would be altered silently.
bool IsFileNameArgument(QByteArray const& argument)
{
  // The empty test comes first because front() must not be called on an empty array.
  if (argument.isEmpty() || argument.size() > TExchangeService::kMaxFileNameBytes ||
      argument.contains('\0') || argument.front() != '/')
    return false;
  // An invalid byte decodes to the replacement character: 0xFF comes back as the three bytes EF BF
  // BD, so the comparison fails.
  return QString::fromUtf8(argument).toUtf8() == argument;
}

// The folder already keeps other users out; the peer's own credentials say the same once more.
bool IsPeerOfThisUser(QLocalSocket const& socket)
{
  // The kernel fills these in from the connecting process, so the peer does not state them itself.
  // A socket without a descriptor (-1) or a failed query counts as another user.
  struct ucred credentials;
  socklen_t length = sizeof(credentials);
  int const descriptor = int(socket.socketDescriptor());
  return descriptor >= 0 && ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::geteuid();
}
} // namespace

TExchangeService::TExchangeService(QString const& channel, TLogCategory category, QObject* parent)
    : QObject(parent), m_channel(channel), m_category(category)
{
}

TExchangeService::~TExchangeService()
{
  // Has to run while the members still exist: Stop walks m_incoming, and the handlers on the
  // sockets capture this object.
  Stop();
}

bool TExchangeService::Route(QByteArray const& message, QObject* receiver, char const* slot,
                             EArgument argument)
{
  if (!IsValidName(message) || !receiver || !slot)
    return false;
  // The caller gives the bare slot name; "openFile" with EFileName is looked up as
  // "openFile(QString)". The bare name is what the route keeps, since invokeMethod takes it
  // without the argument list.
  QByteArray const signature =
      QMetaObject::normalizedSignature(QByteArray(slot).append(argument == EFileName ? "(QString)" : "()"));
  if (receiver->metaObject()->indexOfSlot(signature.constData()) < 0)
  {
    qCWarning(m_category).noquote() << "Exchange route without a slot:" << signature;
    return false;
  }
  // A second route for the same name replaces the first.
  m_routes.insert(message, TRoute{receiver, QByteArray(slot), argument});
  return true;
}

QString TExchangeService::GetSocketPath() const
{
  return PrivateSocketPath(m_channel);
}

bool TExchangeService::IsListening() const
{
  return m_server && m_server->isListening();
}

bool TExchangeService::Start()
{
  if (IsListening())
    return true;
  QString const path = GetSocketPath();
  if (path.isEmpty())
  {
    qCWarning(m_category) << "No private folder for the exchange socket";
    return false;
  }
  // The server is made once and survives Stop, so newConnection is not connected twice after a
  // restart. The access option has to be set before listening begins, as it applies when the
  // socket is created.
  if (!m_server)
  {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxConnections);
    connect(m_server, &QLocalServer::newConnection, this, &TExchangeService::OnNewConnection);
  }
  // A lock belongs to one path. It is reused on a restart and replaced only when the path has
  // changed since.
  if (!m_lock || m_lockPath != path)
  {
    m_lock = std::make_unique<TPrivateSocketLock>(path);
    m_lockPath = path;
  }
  switch (ClaimPrivateSocket(*m_server, path, *m_lock, kProbeTimeoutMs))
  {
  case EClaimListening:
    return true;
  case EClaimAnswered:
  case EClaimHeldElsewhere:
    qCWarning(m_category).noquote() << "Another exchange service answers on" << path;
    return false;
  case EClaimFailed:
    break;
  }
  qCWarning(m_category).noquote() << "The exchange socket cannot be used:" << m_server->errorString();
  return false;
}

void TExchangeService::Stop()
{
  // keys() returns a copy, so Drop can remove entries from the hash during the loop.
  for (QLocalSocket* socket : m_incoming.keys())
    Drop(socket);
  // The socket goes before the lock: whoever takes the lock next finds the name free.
  if (m_server)
    m_server->close();
  if (m_lock)
    m_lock->Unlock();
}

void TExchangeService::OnNewConnection()
{
  // Takes every waiting connection, as several may have queued up by the time this runs.
  while (QLocalSocket* socket = m_server->nextPendingConnection())
  {
    // A refused socket never enters m_incoming and so does not use up a place: with 8 entries the
    // ninth connection is refused.
    if (m_incoming.size() >= kMaxConnections || !IsPeerOfThisUser(*socket))
    {
      qCWarning(m_category) << "Exchange connection refused";
      socket->abort();
      socket->deleteLater();
      continue;
    }
    m_incoming.insert(socket, QByteArray());
    // A child of the socket, so it is deleted with it and cannot fire for a socket that no longer
    // exists.
    auto* idle = new QTimer(socket);
    idle->setSingleShot(true);
    idle->setObjectName(QStringLiteral("idle"));
    connect(idle, &QTimer::timeout, this,
            [this, socket]
            {
              qCInfo(m_category) << "Exchange connection closed: idle";
              Drop(socket);
            });
    idle->start(kIdleTimeoutMs);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    // Covers a close that did not come from Drop, which cuts this connection before it aborts the
    // socket.
    connect(socket, &QLocalSocket::disconnected, this,
            [this, socket]
            {
              m_incoming.remove(socket);
              socket->deleteLater();
            });
    // Bytes that arrived before readyRead was connected raise no signal here, so they are read at
    // once.
    if (socket->bytesAvailable() > 0)
      OnReadyRead(socket);
  }
}

void TExchangeService::OnReadyRead(QLocalSocket* socket)
{
  // Room for the largest message with its length field, 8192 + 4 = 8196 bytes, so a permitted
  // message can always be completed.
  qint64 const capacity = qint64(kMaxMessageBytes) + 4;
  for (;;)
  {
    // Looked up again each round: answering the previous message can reveal a closed connection,
    // whose handler removes the entry and would leave an old reference dangling.
    auto it = m_incoming.find(socket);
    if (it == m_incoming.end())
      return;
    QByteArray& buffer = *it;
    // Never more than one message is held: the rest waits in the socket.
    if (buffer.size() < capacity)
      buffer += socket->read(capacity - buffer.size());
    if (buffer.size() < 4)
      return;
    quint32 const length = qFromBigEndian<quint32>(buffer.constData());
    // Compared unsigned, before the casts to int below, so FF FF FF FF is refused instead of
    // turning negative. The minimum of 1 lets HandleMessage read the first body byte.
    if (length < 1 || length > quint32(kMaxMessageBytes))
    {
      qCWarning(m_category) << "Exchange message refused: length" << length;
      Drop(socket);
      return;
    }
    if (quint32(buffer.size() - 4) < length)
      return;
    // Example: 00 00 00 09, 08, "openFile" has length 9; the body is the 9 bytes from offset 4,
    // and 13 bytes leave the buffer.
    QByteArray const body = buffer.mid(4, int(length));
    buffer.remove(0, 4 + int(length));
    if (!HandleMessage(socket, body))
    {
      Drop(socket);
      return;
    }
    // Restarted only after a whole message, so single bytes trickling in do not keep a connection
    // open.
    if (auto* idle = socket->findChild<QTimer*>(QStringLiteral("idle"), Qt::FindDirectChildrenOnly))
      idle->start(kIdleTimeoutMs);
  }
}

bool TExchangeService::HandleMessage(QLocalSocket* socket, QByteArray const& body)
{
  // Without the unsigned cast, a byte from 0x80 up could read as a negative length.
  int const nameLength = static_cast<unsigned char>(body.at(0));
  if (nameLength < 1 || nameLength > kMaxNameBytes || nameLength > body.size() - 1)
  {
    qCWarning(m_category) << "Exchange message refused: name length" << nameLength;
    return false;
  }
  QByteArray const name = body.mid(1, nameLength);
  if (!IsValidName(name))
  {
    // Logged as hex because the refused name may hold control characters.
    qCWarning(m_category).noquote() << "Exchange message refused: name" << name.toHex();
    return false;
  }
  // A refused delivery changes only the answer byte; the connection stays open for the next
  // message.
  bool const accepted = Deliver(name, body.mid(1 + nameLength));
  socket->putChar(accepted ? kAccepted : kRefused);
  socket->flush();
  return true;
}

bool TExchangeService::Deliver(QByteArray const& name, QByteArray const& argument)
{
  auto const it = m_routes.constFind(name);
  // The receiver pointer turns null when its object is deleted, so a route to a deleted object is
  // refused like an unknown name.
  if (it == m_routes.constEnd() || !it->receiver)
  {
    qCWarning(m_category).noquote() << "Exchange message dropped: not handled:" << name;
    return false;
  }
  // A route without argument refuses a message with any bytes after the name.
  bool const fits = it->argument == EFileName ? IsFileNameArgument(argument) : argument.isEmpty();
  if (!fits)
  {
    qCWarning(m_category).noquote() << "Exchange message dropped: argument does not fit:" << name;
    return false;
  }
  // Queued: the slot runs from the event loop, never inside the socket's own signal.
  bool const queued =
      it->argument == EFileName
          ? QMetaObject::invokeMethod(it->receiver, it->slot.constData(), Qt::QueuedConnection,
                                      Q_ARG(QString, QString::fromUtf8(argument)))
          : QMetaObject::invokeMethod(it->receiver, it->slot.constData(), Qt::QueuedConnection);
  if (!queued)
    qCWarning(m_category).noquote() << "Exchange message dropped: slot not reached:" << name;
  return queued;
}

void TExchangeService::Drop(QLocalSocket* socket)
{
  // The entry goes first, which ends a read loop still running for this socket. Disconnecting
  // before abort keeps the disconnected handler from running as well. Deletion is deferred because
  // Drop can be called from a signal of the socket or of its timer.
  m_incoming.remove(socket);
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}
