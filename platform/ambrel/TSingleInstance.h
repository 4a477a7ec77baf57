// TSingleInstance: one running instance per id and user. The running instance listens on a local
// socket in a per-user folder of mode 0700 (XDG_RUNTIME_DIR, else the temporary folder), so only the
// same user reaches it; a later process hands it its command line as one text message. An object
// belongs to the thread that created it; SendMessage blocks that thread for at most its time-out.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject
{
  Q_OBJECT

public:
  // Longest message accepted.
  static constexpr int kMaxMessageBytes = 1 << 20;
  // An incomplete message is dropped after this time.
  static constexpr int kReceiveTimeoutMs = 10000;

  explicit TSingleInstance(QString const& id, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // True when a running instance answers. Otherwise this process becomes the running instance and
  // listens (false). False, without listening, when the socket folder is not safe to use.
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
  QHash<QLocalSocket*, QByteArray> m_incoming;
};
