// Where the framework's local sockets live: a per-user folder that only this user can enter, so that
// only processes of the same user reach a socket in it. Shared by the single-instance channel and the
// exchange service. Any thread (no state of its own).
#pragma once

#include <QByteArray>
#include <QString>

class QLocalServer;

// A folder only this user can enter: made with mode 0700, or found as a real folder (not a link)
// owned by this user; a folder of this user with a wider mode is narrowed, any other is refused.
bool EnsurePrivateFolder(QString const& path);

// "$XDG_RUNTIME_DIR/varnelo" when that variable is an absolute path and the folder is safe, else
// "<temp>/varnelo-<uid>"; empty when neither is safe.
QString PrivateSocketFolder();

// The socket named after the id in that folder: the id with every character other than ASCII letters,
// digits, "-", "_" and "." replaced by "_", then ".socket". Empty when there is no safe folder or the
// path does not fit a socket address.
QString PrivateSocketPath(QString const& id);

// The right to listen on one socket of the private folder: an exclusive lock on "<socket>.lock"
// beside it, held from TryLock until Unlock or destruction. The system drops it when the process
// dies, so a killed owner's socket can be taken over, and never while the owner lives. The lock
// belongs to the object: two objects of one process exclude each other as two processes do.
class TPrivateSocketLock
{
public:
  explicit TPrivateSocketLock(QString const& socketPath);
  ~TPrivateSocketLock();
  TPrivateSocketLock(TPrivateSocketLock const&) = delete;
  TPrivateSocketLock& operator=(TPrivateSocketLock const&) = delete;

  // Never waits: false while another holds it or the lock file cannot be made.
  bool TryLock();
  void Unlock();
  bool IsLocked() const { return m_descriptor >= 0; }

private:
  QByteArray m_path;
  int m_descriptor = -1;
};

enum EPrivateSocketClaim
{
  EClaimListening,     // this process owns the socket now and listens on it
  EClaimAnswered,      // a live listener answered a connection
  EClaimHeldElsewhere, // another process holds the lock and did not answer within the wait
  EClaimFailed         // the lock was had but listening failed (the server's error says why)
};

// Makes the server listen on the socket unless a live listener answers there. Only the holder of the
// lock, after a connection that failed, replaces whatever file lies at the path; a process that sees
// the lock held keeps connecting until the holder answers, the holder's death frees the lock, or the
// wait (ms) is over. On EClaimListening the lock stays held, to be kept while listening.
EPrivateSocketClaim ClaimPrivateSocket(QLocalServer& server, QString const& path, TPrivateSocketLock& lock,
                                       int waitMs);
