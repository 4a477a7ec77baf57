// An instance of the program that already runs: its single-instance channel listens on a thread of
// its own, so that a test's sender may block while handing over its command line.
#pragma once

#include "platform/ambrel/TSingleInstance.h"

#include <QMutex>
#include <QSemaphore>
#include <QStringList>
#include <QThread>

class TRunningInstance
{
public:
  explicit TRunningInstance(QString const& id)
  {
    m_thread.start();
    m_context.moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        &m_context,
        [this, id]
        {
          m_instance = new TSingleInstance(id);
          m_wasRunning = m_instance->IsRunning();
          QObject::connect(m_instance, &TSingleInstance::SignalMessageReceived,
                           [this](QString const& message)
                           {
                             QMutexLocker const lock(&m_mutex);
                             m_messages << message;
                             m_received.release();
                           });
          m_ready.release();
        },
        Qt::QueuedConnection);
    m_ready.acquire();
  }
  ~TRunningInstance()
  {
    QMetaObject::invokeMethod(
        &m_context, [this] { delete m_instance; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
  }
  TRunningInstance(TRunningInstance const&) = delete;
  TRunningInstance& operator=(TRunningInstance const&) = delete;

  bool WasRunning() const { return m_wasRunning; }
  // True once one more message has arrived, within a generous bound.
  bool WaitForMessage() { return m_received.tryAcquire(1, 20000); }
  QStringList Messages()
  {
    QMutexLocker const lock(&m_mutex);
    return m_messages;
  }
  // The oldest message not taken yet, waiting for it; "<none>" when none came.
  QString TakeMessage()
  {
    if (!WaitForMessage())
      return QStringLiteral("<none>");
    QMutexLocker const lock(&m_mutex);
    return m_messages.takeFirst();
  }

private:
  // A class of the test's own: its calls of QObject::event come through the test executable, where
  // the ThreadSanitizer build annotates the queued calls (support/TsanQtSync.h).
  class TContext : public QObject
  {
  };

  QThread m_thread;
  TContext m_context;
  TSingleInstance* m_instance = nullptr;
  bool m_wasRunning = true;
  QSemaphore m_ready;
  QSemaphore m_received;
  QMutex m_mutex;
  QStringList m_messages;
};
