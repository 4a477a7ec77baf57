/*
 * Logs a key, mouse button, wheel or shortcut event when the object is constructed, and the
 * elapsed milliseconds when it is destroyed, so it has to live in the scope that handles the
 * event.
 */
#include "platform/ambrel/TUserEventTracer.h"

#include "core/runtime/LogCategories.h"

#include <QEvent>
#include <QLoggingCategory>
#include <QObject>

namespace
{
bool IsUserInput(QEvent::Type type)
{
  switch (type)
  {
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
  case QEvent::ShortcutOverride:
  case QEvent::Shortcut:
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
    return true;
  default:
    return false;
  }
}
} // namespace

TUserEventTracer::TUserEventTracer(QObject*, QObject* receiver, QEvent* event, bool active)
{
  m_active = active && event && receiver && IsUserInput(event->type());
  if (!m_active)
    return;
  // Copied because the handling may delete the event or its receiver before the destructor logs.
  m_type = event->type();
  m_timer.start();
  qCInfo(LogEvents()).noquote() << "User event" << m_type << "to" << receiver->metaObject()->className()
                                << receiver->objectName();
}

TUserEventTracer::~TUserEventTracer()
{
  if (m_active)
    qCInfo(LogEvents()).noquote() << "User event" << m_type << "handled in" << m_timer.elapsed() << "ms";
}
