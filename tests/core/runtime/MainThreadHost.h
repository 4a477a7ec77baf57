// Stands in for the host application in tests: while an instance lives, the application object
// runs the main-thread message queue on the execute event and releases its lock on the unlock
// event, as the real application's event handler does. Main thread only.
#pragma once

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "support/TsanQtSync.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

#include <functional>

class TMainThreadHost : public QObject
{
public:
  TMainThreadHost() { QCoreApplication::instance()->installEventFilter(this); }
  ~TMainThreadHost() override
  {
    QCoreApplication::instance()->removeEventFilter(this);
    // Nothing of one test may reach the next one.
    QCoreApplication::sendPostedEvents();
  }

  int executeEvents = 0;
  int unlockEvents = 0;

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (watched != QCoreApplication::instance())
      return false;
    TsanAcquireEvent(event);
    if (event->type() == EvExecuteMainThreadVitalMessages::Type())
    {
      ++executeEvents;
      g_mainThreadVitalMessageManager.ExecuteAll();
      return true;
    }
    if (event->type() == EvDecreaseMainThreadVitalMessageLock::Type())
    {
      ++unlockEvents;
      g_mainThreadVitalMessageManager.DecrementExecutionLock();
      return true;
    }
    return false;
  }

  // Handles posted events until done() holds; false when it still does not after ms.
  static bool PumpUntil(std::function<bool()> const& done, int ms = 10000)
  {
    QDeadlineTimer const deadline(ms);
    while (!done())
    {
      if (deadline.hasExpired())
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      QCoreApplication::sendPostedEvents();
      QThread::msleep(1);
    }
    return true;
  }
};
