// TUserEventTracer: while it lives, traces a user input event (keys, mouse buttons, shortcuts) on its
// way to its receiver, and how long the handling took, in "Log.Events". Main thread only.
#pragma once

#include "core/runtime/ProcessMode.h"

#include <QElapsedTimer>

class QEvent;
class QObject;

class TUserEventTracer
{
public:
  // Traces only when active and the event is user input.
  TUserEventTracer(QObject* application, QObject* receiver, QEvent* event, bool active);
  ~TUserEventTracer();
  TUserEventTracer(TUserEventTracer const&) = delete;
  TUserEventTracer& operator=(TUserEventTracer const&) = delete;

private:
  QElapsedTimer m_timer;
  int m_type = 0;
  bool m_active = false;
};
