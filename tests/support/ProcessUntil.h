// Runs the calling thread's events until a condition holds or a generous bound has passed, so that
// tests wait on what happens, never on the machine's speed.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

template<typename TCondition> bool ProcessUntil(TCondition condition, int ms = 10000)
{
  QDeadlineTimer const deadline(ms);
  while (!condition() && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return condition();
}
