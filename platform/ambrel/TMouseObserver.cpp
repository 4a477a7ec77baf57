/*
 * Turns the raw mouse events of one widget into calls on a single live action. eventFilter routes
 * them to Press, Move and Release; Press gets an action by sending a TMouseActionChanceEvent to
 * the widget, or reuses one still waiting for a further click. Run makes the calls and catches
 * exceptions, Finish applies the answer, and Adopt replaces or destroys the live action, so an
 * action may be gone once Run returns. The clock and the mouse-up actions are shared by all
 * observers.
 */
#include "platform/ambrel/TMouseObserver.h"

#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TPopupText.h"

#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace
{
// Not owned: a clock set here must live until it is replaced or cleared.
TOperationClock const* s_clock = nullptr;
char const* const c_observerProperty = "_ambrel_MouseObserver";

std::vector<std::function<void()>>& MouseUpActions()
{
  static std::vector<std::function<void()>> s_actions;
  return s_actions;
}

int RequestKind(Qt::MouseButton button)
{
  return button == Qt::RightButton ? 2 : button == Qt::MiddleButton ? 4 : 0;
}
} // namespace

TMouseRecord TMouseRecord::From(QMouseEvent const& event)
{
  return TMouseRecord{event.button(), event.buttons(), event.pos(), event.modifiers()};
}

TMouseAction::TMouseAction(int startDistance) : m_startDistance(startDistance) {}

TMouseAction::~TMouseAction() = default;

int TMouseAction::OnButtonDown(TMouseRecord const&, int)
{
  return EKeep;
}

int TMouseAction::OnMouseMove(TMouseRecord const&)
{
  return EKeep;
}

int TMouseAction::OnKeyDown(int)
{
  return EKeep;
}

int TMouseAction::OnTimer()
{
  return EKeep;
}

int TMouseAction::OnStartDrag(bool)
{
  return EKeep;
}

// Ending is the default, so a gesture that wants double clicks has to override this and answer
// EKeep.
int TMouseAction::OnButtonUp(TMouseRecord const&)
{
  return EEnd;
}

void TMouseAction::GetDragHint(TDragHint&) const {}

void TMouseAction::SetTimer(int ms)
{
  // There is no observer until Adopt has run, so a timer asked for in an action's constructor is
  // not started.
  if (m_observer)
    m_observer->StartTimer(ms);
}

void TMouseAction::KillTimer()
{
  if (m_observer)
    m_observer->StopTimer();
}

void TMouseAction::CancelAction()
{
  // Only a flag, because the action is usually inside one of its own operations here; Finish
  // destroys it after that operation returns.
  m_cancelled = true;
}

void TMouseAction::TriggerOnStartDrag(bool flag)
{
  // Marked as dragging before the call, so that the next Move does not start the drag a second
  // time. The answer of OnStartDrag goes unused here; the operation that called this gives its
  // own.
  if (!m_dragging)
  {
    m_dragging = true;
    m_dragged = true;
  }
  OnStartDrag(flag);
}

TMouseActionChanceEvent::TMouseActionChanceEvent(int kind, QPoint const& point, Qt::MouseButtons buttons,
                                                 Qt::KeyboardModifiers modifiers)
    : QEvent(Type()), m_kind(kind), m_point(point), m_buttons(buttons), m_modifiers(modifiers)
{
}

QEvent::Type TMouseActionChanceEvent::Type()
{
  // The id is registered on the first call and kept, so senders and receivers compare the same
  // value.
  static QEvent::Type const type = QEvent::Type(QEvent::registerEventType());
  return type;
}

TMouseObserver::TMouseObserver(QWidget* widget) : QObject(widget), m_widget(widget)
{
  widget->installEventFilter(this);
  widget->setProperty(c_observerProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

TMouseObserver::~TMouseObserver()
{
  // The action goes while the observer is still whole, since its destructor may call KillTimer.
  StopTimer();
  m_action.reset();
}

TMouseObserver* TMouseObserver::Of(QWidget* widget)
{
  return widget ? qobject_cast<TMouseObserver*>(widget->property(c_observerProperty).value<QObject*>())
                : nullptr;
}

void TMouseObserver::SetClock(TOperationClock const* clock)
{
  s_clock = clock;
}

TOperationClock const& TMouseObserver::Clock()
{
  return s_clock ? *s_clock : TOperationClock::System();
}

int TMouseObserver::StartDistance(TMouseAction const& action) const
{
  return action.m_startDistance < 0 ? QApplication::startDragDistance() : action.m_startDistance;
}

void TMouseObserver::StartTimer(int ms)
{
  StopTimer();
  // At least 1 ms: a Qt timer of 0 would fire on every pass of the event loop.
  m_timerId = startTimer(std::max(1, ms));
}

void TMouseObserver::StopTimer()
{
  if (m_timerId != 0)
    killTimer(m_timerId);
  m_timerId = 0;
}

void TMouseObserver::Adopt(std::unique_ptr<TMouseAction> action)
{
  // The hint and both timers belong to the old gesture; left running, they would reach the new
  // one. Assigning m_action destroys the old action, so callers copy what they need from it first.
  HideDragHint();
  StopTimer();
  m_keepTimer.stop();
  m_action = std::move(action);
  if (m_action)
    m_action->m_observer = this;
}

void TMouseObserver::Finish(int result)
{
  if (!m_action)
    return;
  // A cancelled gesture does not wait, whatever it answered. EKeep with the button still down
  // matches no branch below and leaves the gesture running.
  if (result == TMouseAction::EKeep && m_action->m_released && !m_action->m_cancelled)
  {
    // Kept for a further click: it goes when the double-click interval has passed.
    m_keepTimer.start(QApplication::doubleClickInterval() + 1, this);
    return;
  }
  if (m_action->m_cancelled || result == TMouseAction::EEnd)
    Adopt(nullptr);
  else if (result == TMouseAction::ENext)
  {
    // The next gesture continues where this one is: same point, button still up or down.
    std::unique_ptr<TMouseAction> next = std::move(m_action->m_next);
    // Without a next action, ENext ends the gesture. The press point becomes the current point, so
    // the drag distance of the next action counts from the handover and not from the original
    // press.
    if (next)
    {
      next->m_pressPoint = next->m_point = m_action->m_point;
      next->m_pressModifiers = m_action->m_pressModifiers;
      next->m_lastPressMs = m_action->m_lastPressMs;
      next->m_released = m_action->m_released;
    }
    Adopt(std::move(next));
    // A next action that already had its click waits for a further one like a kept gesture.
    if (m_action && m_action->m_released)
      m_keepTimer.start(QApplication::doubleClickInterval() + 1, this);
  }
}

void TMouseObserver::Run(std::function<int(TMouseAction&)> const& operation)
{
  if (!m_action)
    return;
  int result = TMouseAction::EKeep;
  try
  {
    result = operation(*m_action);
  }
  catch (TException const& exception)
  {
    // The gesture is destroyed before the message, so nothing that happens while WarnUser runs can
    // reach it.
    m_action->m_cancelled = true;
    Finish(TMouseAction::EEnd);
    WarnUser(exception);
    return;
  }
  Finish(result);
}

void TMouseObserver::Press(TMouseRecord const& record)
{
  int64_t const now = Clock().GetMilliseconds();
  int clickCount = 0;
  // A released action that is still here is waiting for a further click. Three quick presses on
  // one spot get the counts 0, 1 and 2; a fourth finds the count at 2, drops the action and starts
  // again at 0. A press while the action is not yet released replaces it too.
  if (m_action && m_action->m_released)
  {
    // The larger of the two distances counts, so an action with a start distance of 0 still
    // accepts a second click a few pixels away.
    QPoint const moved = record.point - m_action->m_pressPoint;
    bool const near =
        moved.manhattanLength() <= std::max(StartDistance(*m_action), QApplication::startDragDistance());
    if (near && now - m_action->m_lastPressMs <= QApplication::doubleClickInterval() &&
        m_action->m_clickCount < 2)
      clickCount = m_action->m_clickCount + 1;
    else
      Adopt(nullptr);
  }
  else
    Adopt(nullptr);
  if (!m_action)
  {
    if (!m_widget)
      return;
    TMouseActionChanceEvent chance(RequestKind(record.button), record.point, record.buttons,
                                   record.modifiers);
    // A menu the widget runs for the request may close the window, and this observer with it.
    QPointer<TMouseObserver> const alive(this);
    try
    {
      // Sent and not posted: the widget's answer must be in chance.m_action when this returns.
      QCoreApplication::sendEvent(m_widget, &chance);
    }
    catch (TException const& exception)
    {
      WarnUser(exception);
      return;
    }
    if (!alive)
      return;
    Adopt(std::move(chance.m_action));
    if (!m_action)
      return;
    m_action->m_pressModifiers = record.modifiers;
    m_action->m_msSinceLastClick = -1;
  }
  else
    m_action->m_msSinceLastClick = now - m_action->m_lastPressMs;
  // The wait started by the previous release must not end the gesture during or after this new
  // click.
  m_keepTimer.stop();
  m_lastRecord = record;
  TMouseAction& action = *m_action;
  action.m_lastPressMs = now;
  action.m_pressPoint = record.point;
  action.m_point = record.point;
  action.m_clickCount = clickCount;
  action.m_dragging = false;
  action.m_released = false;
  Run([&](TMouseAction& a) { return a.OnButtonDown(record, clickCount); });
}

void TMouseObserver::Move(TMouseRecord const& record)
{
  if (!m_action)
    return;
  m_lastRecord = record;
  TMouseAction& action = *m_action;
  action.m_point = record.point;
  // Manhattan length: with a start distance of 10, a move by 6 across and 4 down starts the drag.
  // With 0 the first move does.
  if (!action.m_released && !action.m_dragging &&
      (record.point - action.m_pressPoint).manhattanLength() >= StartDistance(action))
  {
    action.m_dragging = true;
    action.m_dragged = true;
    Run([](TMouseAction& a) { return a.OnStartDrag(false); });
    // OnStartDrag may have ended the gesture or handed it over, so the pointer is compared before
    // the reference is used again.
    if (m_action.get() != &action)
      return;
    if (action.m_systemDraggingDone && !action.m_released)
    {
      // The system drag took the release: the button is up.
      TMouseRecord up = record;
      up.button = Qt::LeftButton;
      up.buttons = Qt::NoButton;
      Release(up);
      return;
    }
  }
  Run([&](TMouseAction& a) { return a.OnMouseMove(record); });
}

void TMouseObserver::PossiblyAutoScroll()
{
  if (!m_action || m_action->m_released)
    return;
  TMouseRecord record = m_lastRecord;
  record.point = m_action->m_point;
  // A move has no button of its own, while the last record may be the press and still name one.
  record.button = Qt::NoButton;
  Move(record);
}

void TMouseObserver::Release(TMouseRecord const& record)
{
  HideDragHint();
  if (m_action)
  {
    m_action->m_point = record.point;
    // Set before OnButtonUp, because Finish reads m_released to decide whether EKeep means waiting
    // for a click. IsDragging is already false inside OnButtonUp; HasDragged still tells whether
    // there was a drag.
    m_action->m_released = true;
    m_action->m_dragging = false;
    Run([&](TMouseAction& a) { return a.OnButtonUp(record); });
  }
  RunMouseUpActions();
}

void TMouseObserver::InitNewMouseAction(std::unique_ptr<TMouseAction> action, TMouseRecord const& record)
{
  // The widget is not asked here, and a live gesture is dropped without getting its release.
  Adopt(std::move(action));
  if (!m_action)
    return;
  TMouseAction& a = *m_action;
  a.m_lastPressMs = Clock().GetMilliseconds();
  a.m_pressPoint = a.m_point = record.point;
  a.m_pressModifiers = record.modifiers;
  a.m_clickCount = 0;
  m_lastRecord = record;
  Run([&](TMouseAction& live) { return live.OnButtonDown(record, 0); });
}

void TMouseObserver::OnMouseMove(TMouseRecord const& record)
{
  Move(record);
}

void TMouseObserver::ReleaseButton(TMouseRecord const& record)
{
  Release(record);
}

// Destroys the action at once, so it is not for use from inside an operation; there
// TMouseAction::CancelAction does the job.
void TMouseObserver::CancelAction()
{
  Adopt(nullptr);
}

void TMouseObserver::timerEvent(QTimerEvent* event)
{
  if (event->timerId() == m_keepTimer.timerId())
  {
    m_keepTimer.stop();
    // Only a gesture still waiting goes; one that was pressed again is left alone.
    if (m_action && m_action->m_released)
      Adopt(nullptr);
    return;
  }
  if (event->timerId() != m_timerId)
  {
    QObject::timerEvent(event);
    return;
  }
  Run([](TMouseAction& a) { return a.OnTimer(); });
}

bool TMouseObserver::eventFilter(QObject* watched, QEvent* event)
{
  if (watched != m_widget)
    return false;
  switch (event->type())
  {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    // Click counts are the observer's own (a triple click is a plain press for Qt).
    Press(TMouseRecord::From(*static_cast<QMouseEvent*>(event)));
    // The press is consumed even when the widget offered no gesture, so its own press handler does
    // not see it.
    return true;
  case QEvent::MouseMove:
    // A gesture waiting for a further click still takes the moves; the widget gets them again once
    // it has gone.
    if (m_action)
    {
      Move(TMouseRecord::From(*static_cast<QMouseEvent*>(event)));
      ShowDragHint();
      return true;
    }
    return false;
  case QEvent::MouseButtonRelease:
    if (m_action)
    {
      Release(TMouseRecord::From(*static_cast<QMouseEvent*>(event)));
      return true;
    }
    RunMouseUpActions();
    return false;
  case QEvent::ContextMenu:
  {
    // The menu key asks for the context menu as the right button does.
    auto* const menu = static_cast<QContextMenuEvent*>(event);
    // Requests made with the mouse are left to the widget, as the right press has already sent its
    // own event of kind 2.
    if (menu->reason() != QContextMenuEvent::Keyboard || !m_widget)
      return false;
    TMouseActionChanceEvent chance(2, menu->pos(), Qt::NoButton, menu->modifiers());
    QCoreApplication::sendEvent(m_widget, &chance);
    return true;
  }
  case QEvent::KeyPress:
    if (m_action && !m_action->m_released)
    {
      int const key = static_cast<QKeyEvent*>(event)->key();
      Run([key](TMouseAction& a) { return a.OnKeyDown(key); });
      return true;
    }
    return false;
  default:
    return false;
  }
}

void RegisterMouseUpAction(std::function<void()> action)
{
  if (action)
    MouseUpActions().push_back(std::move(action));
}

void RunMouseUpActions()
{
  std::vector<std::function<void()>> actions;
  // Swapped out before the calls, so each action runs once and one that registers another leaves
  // it for the next release.
  actions.swap(MouseUpActions());
  for (std::function<void()>& action : actions)
    action();
}

void TMouseObserver::ShowDragHint()
{
  if (!m_action || !m_action->m_dragging || !m_widget)
  {
    HideDragHint();
    return;
  }
  TMouseAction::TDragHint hint;
  m_action->GetDragHint(hint);
  if (!hint.show || hint.text.isEmpty())
  {
    HideDragHint();
    return;
  }
  char const* const icon = hint.icon == 1 ? "delete 16" : hint.icon == 4 ? "magnet 16" : nullptr;
  TPopupText::Show(hint.text, m_widget, QRect(m_action->m_point, QSize(1, 1)), {0, 0}, hint.placement,
                   icon ? Icon(QString::fromLatin1(icon)) : QIcon());
  m_hintShown = true;
}

void TMouseObserver::HideDragHint()
{
  // The popup is shared, so only a hint shown by this observer is hidden.
  if (!m_hintShown)
    return;
  m_hintShown = false;
  TPopupText::Hide();
}
