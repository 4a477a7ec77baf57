#include "platform/ambrel/TMouseObserver.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TMouseAction::~TMouseAction() = default;

int TMouseAction::OnButtonDown(QMouseEvent&, int)
{
  return EKeep;
}

int TMouseAction::OnMouseMove(QMouseEvent&)
{
  return EKeep;
}

int TMouseAction::OnButtonUp(QMouseEvent&)
{
  return EEnd;
}

TMouseActionChanceEvent::TMouseActionChanceEvent(int kind, QPoint const& point, Qt::MouseButtons buttons,
                                                 Qt::KeyboardModifiers modifiers)
    : QEvent(Type()), m_kind(kind), m_point(point), m_buttons(buttons), m_modifiers(modifiers)
{
}

QEvent::Type TMouseActionChanceEvent::Type()
{
  static QEvent::Type const type = QEvent::Type(QEvent::registerEventType());
  return type;
}

TMouseObserver::TMouseObserver(QWidget* widget) : QObject(widget), m_widget(widget)
{
  widget->installEventFilter(this);
}

TMouseObserver::~TMouseObserver() = default;

void TMouseObserver::Handle(int result)
{
  if (result != TMouseAction::EKeep)
    m_action.reset();
}

bool TMouseObserver::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != m_widget)
    return false;
  switch (event->type())
  {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  {
    auto* const mouse = static_cast<QMouseEvent*>(event);
    bool const second = event->type() == QEvent::MouseButtonDblClick;
    // A gesture kept alive after a click waits for the second click of a double click only.
    if (!second)
      m_action.reset();
    if (!m_action)
    {
      TMouseActionChanceEvent chance(mouse->button() == Qt::RightButton ? 2 : 0, mouse->pos(),
                                     mouse->buttons(), mouse->modifiers());
      QCoreApplication::sendEvent(m_widget, &chance);
      m_action = std::move(chance.m_action);
    }
    if (m_action)
      Handle(m_action->OnButtonDown(*mouse, second ? 1 : 0));
    return true;
  }
  case QEvent::MouseMove:
    if (m_action)
    {
      Handle(m_action->OnMouseMove(*static_cast<QMouseEvent*>(event)));
      return true;
    }
    return false;
  case QEvent::MouseButtonRelease:
    if (m_action)
    {
      Handle(m_action->OnButtonUp(*static_cast<QMouseEvent*>(event)));
      return true;
    }
    return false;
  default:
    return false;
  }
}
