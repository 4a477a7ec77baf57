/*
 * Claims a local socket for an id or, when another process has it, hands that process one message.
 * IsRunning takes the lock and listens; SendMessage connects, writes a length and the text, then
 * waits for one acknowledging byte. On the listening side OnNewConnection opens a buffer per
 * socket in m_incoming, OnReadyRead fills it and ReadFrame tells whether the message is whole. An
 * entry in m_incoming means a message is still awaited; once it is gone, further bytes from that
 * socket are ignored.
 */
#include "platform/ambrel/TSingleInstance.h"

#include "platform/ambrel/PrivateSockets.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QTimer>
#include <QtEndian>

#include "core/runtime/LogCategories.h"

namespace
{
char const kAck = 0x06;
} // namespace

TSingleInstance::TSingleInstance(QString const& id, QObject* parent) : QObject(parent), m_id(id) {}

TSingleInstance::~TSingleInstance()
{
  // The socket goes before the lock: whoever takes the lock next finds the name free.
  if (m_server)
    m_server->close();
  m_lock.reset();
}

QString TSingleInstance::GetSocketPath() const
{
  return PrivateSocketPath(m_id);
}

bool TSingleInstance::IsListening() const
{
  return m_server && m_server->isListening();
}

bool TSingleInstance::IsRunning()
{
  if (IsListening())
    return false;
  QString const path = GetSocketPath();
  if (path.isEmpty())
  {
    qCWarning(LogCommandLine()) << "No private folder for the single-instance socket";
    return false;
  }
  if (!m_server)
  {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &TSingleInstance::OnNewConnection);
  }
  // A lock belongs to one path: a repeated call reuses it, and a changed path gets a new one.
  if (!m_lock || m_lockPath != path)
  {
    m_lock = std::make_unique<TPrivateSocketLock>(path);
    m_lockPath = path;
  }
  switch (ClaimPrivateSocket(*m_server, path, *m_lock, kClaimTimeoutMs))
  {
  case EClaimListening:
    return false;
  case EClaimAnswered:
    return true;
  case EClaimHeldElsewhere:
    // Never a second instance: the holder is told, and its silence reported, by the hand-over.
    qCWarning(LogCommandLine()) << "Another instance holds the single-instance socket but does not answer";
    return true;
  case EClaimFailed:
    break;
  }
  qCWarning(LogCommandLine()) << "Single-instance socket cannot be used:" << m_server->errorString();
  return false;
}

bool TSingleInstance::SendMessage(QString const& message, int timeoutMs)
{
  QString const path = GetSocketPath();
  QByteArray const body = message.toUtf8();
  if (path.isEmpty() || body.size() > kMaxMessageBytes)
    return false;
  // One deadline covers connecting, writing and the answer: with 1000 ms, a connect that takes 300
  // leaves 700 for the rest.
  QDeadlineTimer const deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(path);
  if (!socket.waitForConnected(int(deadline.remainingTime())))
    return false;
  // A body of 300 bytes is preceded by 00 00 01 2C, which tells the receiver where the message
  // ends.
  QByteArray frame(4, Qt::Uninitialized);
  qToBigEndian<quint32>(quint32(body.size()), frame.data());
  frame += body;
  socket.write(frame);
  while (socket.bytesToWrite() > 0)
    if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
      return false;
  while (socket.bytesAvailable() < 1)
    if (!socket.waitForReadyRead(int(deadline.remainingTime())))
      return false;
  char answer = 0;
  return socket.getChar(&answer) && answer == kAck;
}

void TSingleInstance::OnNewConnection()
{
  while (QLocalSocket* socket = m_server->nextPendingConnection())
  {
    m_incoming.insert(socket, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this,
            [this, socket]
            {
              m_incoming.remove(socket);
              socket->deleteLater();
            });
    // A sender that stalls is dropped.
    QTimer::singleShot(kReceiveTimeoutMs, socket, [socket] { socket->abort(); });
    // Bytes that arrived before readyRead was connected may raise no further signal, so they are
    // read here.
    if (socket->bytesAvailable() > 0)
      OnReadyRead(socket);
  }
}

void TSingleInstance::OnReadyRead(QLocalSocket* socket)
{
  auto it = m_incoming.find(socket);
  if (it == m_incoming.end())
    return;
  QByteArray& buffer = *it;
  // The read is limited so that the buffer never exceeds one frame of the greatest length.
  buffer += socket->read(qint64(kMaxMessageBytes) + 4 - buffer.size());
  QString message;
  EFrame const frame = ReadFrame(buffer, &message);
  if (frame == EFrameRefused)
  {
    qCWarning(LogCommandLine()) << "Single-instance message refused: too long";
    m_incoming.erase(it);
    socket->abort();
    return;
  }
  if (frame == EFrameIncomplete)
    return;
  // The entry goes before the answer and the signal, so a later readyRead finds nothing and the
  // message is reported once. The iterator and buffer are invalid from here on.
  m_incoming.erase(it);
  socket->putChar(kAck);
  socket->flush();
  socket->disconnectFromServer();
  emit SignalMessageReceived(message);
}

TSingleInstance::EFrame TSingleInstance::ReadFrame(QByteArray const& received, QString* message)
{
  if (received.size() < 4)
    return EFrameIncomplete;
  quint32 const length = qFromBigEndian<quint32>(received.constData());
  // Judged on the first four bytes alone, so an overlong message is refused before its body is
  // collected.
  if (length > quint32(kMaxMessageBytes))
    return EFrameRefused;
  if (quint32(received.size() - 4) < length)
    return EFrameIncomplete;
  if (message)
    *message = QString::fromUtf8(received.constData() + 4, int(length));
  return EFrameComplete;
}
