// TSingleInstance: one running instance per id and user. The running instance listens on a local
// socket in a per-user folder of mode 0700 (XDG_RUNTIME_DIR, else the temporary folder), so only the
// same user reaches it; a later process hands it its command line as one text message. The instance
// holds the socket's lock (PrivateSockets.h) for its life, so processes started at the same moment
// agree on one of them, and a killed instance's socket is taken over by the next. An object belongs
// to the thread that created it; IsRunning and SendMessage block it for at most their time-outs.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class TPrivateSocketLock;
class QLocalSocket;

class TSingleInstance : public QObject
{
  Q_OBJECT

public:
  // Longest message accepted.
  static constexpr int kMaxMessageBytes = 1 << 20;
  // An incomplete message is dropped after this time.
  static constexpr int kReceiveTimeoutMs = 10000;
  // How long IsRunning waits for a process that holds the socket's lock to answer.
  static constexpr int kClaimTimeoutMs = 10000;

  explicit TSingleInstance(QString const& id, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when a running instance answers, or when another process holds the socket's lock without
  // answering within kClaimTimeoutMs (a hand-over to it then fails: never a second instance).
  // Otherwise this process becomes the running instance and listens (false). False, without
  // listening, when the socket folder is not safe to use or listening fails.
  bool IsRunning();
  bool IsListening() const;
  // Delivers the message to the running instance: true once it has confirmed receipt within the
  // time-out.
  bool SendMessage(QString const& message, int timeoutMs);

  // Reads one frame (a 4-byte big-endian length, then that many bytes of UTF-8) from the front of
  // the bytes received so far: EFrameComplete with the message, EFrameIncomplete while bytes are
  // missing, EFrameRefused for a length over kMaxMessageBytes. Pure.
  enum EFrame : int
  {
    EFrameIncomplete = 0,
    EFrameComplete = 1,
    EFrameRefused = -1
  };
  static EFrame ReadFrame(QByteArray const& received, QString* message);

  // The socket's path; empty when no safe folder can be had.
  QString GetSocketPath() const;

signals:
  // In the running instance, once per message received.
  void SignalMessageReceived(QString const& message);

private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);

  QString m_id;
  QLocalServer* m_server = nullptr;
  std::unique_ptr<TPrivateSocketLock> m_lock;
  QString m_lockPath;
  QHash<QLocalSocket*, QByteArray> m_incoming;
};
