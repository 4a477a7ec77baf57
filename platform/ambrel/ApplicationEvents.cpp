#include "platform/ambrel/ApplicationEvents.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/TThread.h"

#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace
{
QByteArray MethodName(char const* slot)
{
  QByteArray name(slot ? slot : "");
  if (name.endsWith("()"))
    name.chop(2);
  return name;
}

bool HasMethodWithoutArguments(QObject const* target, QByteArray const& name)
{
  QMetaObject const* meta = target->metaObject();
  for (int i = 0; i < meta->methodCount(); ++i)
  {
    QMetaMethod const method = meta->method(i);
    if (method.parameterCount() == 0 && method.name() == name)
      return true;
  }
  return false;
}
} // namespace

bool CallSlotAsync(QObject* target, char const* slot, int delayMs)
{
  QByteArray const name = MethodName(slot);
  if (!target || name.isEmpty() || !HasMethodWithoutArguments(target, name))
  {
    qCWarning(LogEvents()).noquote() << "CallSlotAsync: no slot" << name << "on"
                                     << (target ? target->metaObject()->className() : "null");
    return false;
  }
  if (delayMs <= 0)
    return QMetaObject::invokeMethod(target, name.constData(), Qt::QueuedConnection);
  // The target is the timer's context: gone by then, nothing is called.
  QTimer::singleShot(delayMs, target,
                     [target, name]
                     { QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection); });
  return true;
}

void ProcessApplicationEvents(char const* label, int count, QEventLoop::ProcessEventsFlags flags)
{
  if (count <= 0 || !IsMainThread())
    return;
  qCInfo(LogEvents()).noquote() << "ProcessApplicationEvents:" << (label ? label : "") << count;
  for (int i = 0; i < count; ++i)
    QCoreApplication::processEvents(flags);
}

void WaitWhileProcessingApplicationEvents(int milliseconds, QEventLoop::ProcessEventsFlags flags)
{
  if (milliseconds <= 0)
    return;
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance())
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec(flags);
}

void WaitForThreadWhileProcessingApplicationEvents(QThread* thread, int milliseconds,
                                                   QEventLoop::ProcessEventsFlags flags)
{
  if (milliseconds <= 0 || !thread)
    return;
  if (!QCoreApplication::instance() || !QAbstractEventDispatcher::instance())
  {
    thread->wait(static_cast<unsigned long>(milliseconds));
    return;
  }
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  // Connected before the look: an end between the two still wakes the loop.
  QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
  if (thread->isFinished())
    return;
  loop.exec(flags);
}
