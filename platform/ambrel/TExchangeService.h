// TExchangeService: the framework's channel to a partner program of the same user. It listens on a
// local socket in the per-user private folder (PrivateSockets.h) and turns each message into a call,
// by name, of the slot routed to it, queued on the thread that owns the service (the main thread).
// Every message is outside input: sizes, names and arguments are checked, anything else is dropped.
//
// Messages, any number per connection, one after the other:
//   4 bytes   length L of the rest, big-endian, 1 to kMaxMessageBytes
//   1 byte    length n of the name, 1 to kMaxNameBytes
//   n bytes   the name, ASCII letters and digits ("openFile")
//   L-1-n     the argument: nothing, or for a file-name route an absolute path in UTF-8 (at most
//             kMaxFileNameBytes, no NUL); it is only ever handed over as data
// Each message is answered with one byte: kAccepted once its slot call is queued, kRefused when no route
// has that name or the argument does not fit the route. A length out of range or a bad name closes the
// connection without an answer, as does a connection that completes no message for kIdleTimeoutMs or a
// peer of another user. At most kMaxConnections are open at once; more are closed at once.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class TPrivateSocketLock;
class QLocalSocket;
class QLoggingCategory;

class TExchangeService : public QObject
{
  Q_OBJECT

public:
  enum EArgument
  {
    ENoArgument,
    EFileName // the slot takes one QString
  };

  static constexpr int kMaxMessageBytes = 8192;
  static constexpr int kMaxNameBytes = 32;
  static constexpr int kMaxFileNameBytes = 4096;
  static constexpr int kIdleTimeoutMs = 10000;
  static constexpr int kMaxConnections = 8;
  static constexpr char kAccepted = 0x06;
  static constexpr char kRefused = 0x15;

  using TLogCategory = QLoggingCategory const& (*)();

  // The socket is named after the channel; what is refused is logged in the category.
  TExchangeService(QString const& channel, TLogCategory category, QObject* parent = nullptr);
  // Stops listening.
  ~TExchangeService() override;

  // Messages of that name call the receiver's slot of that name. False, and nothing routed, when the
  // name is not a valid message name or the receiver has no such slot for the argument kind.
  bool Route(QByteArray const& message, QObject* receiver, char const* slot, EArgument argument);

  // Listens. False when there is no safe folder, when a live service already answers on the socket (or
  // holds its lock, PrivateSockets.h), or when listening fails; a socket file nobody answers on, with
  // its lock free, is a dead service's and is replaced.
  bool Start();
  // Stops listening, closes every connection and removes the socket.
  void Stop();
  bool IsListening() const;

  // The socket's path; empty when no safe folder can be had.
  QString GetSocketPath() const;

private:
  struct TRoute
  {
    QPointer<QObject> receiver;
    QByteArray slot;
    EArgument argument = ENoArgument;
  };

  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  // False when the connection must be closed.
  bool HandleMessage(QLocalSocket* socket, QByteArray const& body);
  bool Deliver(QByteArray const& name, QByteArray const& argument);
  void Drop(QLocalSocket* socket);

  QString m_channel;
  TLogCategory m_category;
  QLocalServer* m_server = nullptr;
  std::unique_ptr<TPrivateSocketLock> m_lock;
  QString m_lockPath;
  QHash<QByteArray, TRoute> m_routes;
  QHash<QLocalSocket*, QByteArray> m_incoming;
};
