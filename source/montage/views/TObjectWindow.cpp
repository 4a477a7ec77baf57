/*
 * Hosts a list of light objects in one widget and translates Qt mouse and wheel events into calls
 * on them. A press captures the first object hit, and moves and the release then go to that object
 * wherever the mouse is; with nothing captured, moves only show hints. Subclasses fill in what
 * happens for presses beside the objects and for wheel steps. m_captured is a plain pointer into
 * the list, so it has to be dropped before its object is.
 */
#include "source/montage/views/TObjectWindow.h"

#include "platform/ambrel/TPopupText.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace
{
constexpr int kHintDelayMs = 800;
constexpr int kWheelStep = 30;
} // namespace

TObjectWindow::TObjectWindow(QWidget* parent) : QWidget(parent)
{
  setAttribute(Qt::WA_MouseTracking);
  setMouseTracking(true);
}

TObjectWindow::~TObjectWindow()
{
  // Before QWidget deletes the buttons as its children.
  ClearObjects();
}

void TObjectWindow::ClearObjects()
{
  // The capture goes first, so it never points at an object the list has deleted.
  m_captured = nullptr;
  m_objects.DeleteAll();
}

TGuiObject* TObjectWindow::HitObject(QPoint const& point) const
{
  for (TGuiObject* object = m_objects.GetHead(); object; object = TFlexList<TGuiObject>::GetNext(object))
    if (object->IsHitTestable() && object->GetRect().contains(point))
      return object;
  return nullptr;
}

void TObjectWindow::_ClickedButton()
{
  // sender() is null when the slot is called directly, and the cast then yields null and nothing
  // is clicked.
  if (auto* const button = dynamic_cast<TButtonObject*>(sender()))
    button->Click(m_objectMontage);
}

void TObjectWindow::PaintObjects(QPainter& painter, QRect const& update)
{
  QFont font = painter.font();
  font.setPointSize(8);
  painter.setFont(font);
  painter.setPen(Qt::black);
  for (TGuiObject* object = m_objects.GetHead(); object; object = TFlexList<TGuiObject>::GetNext(object))
    if (object->GetRect().intersects(update))
      object->Paint(painter);
}

void TObjectWindow::PressOutsideObjects(QPoint const&, bool) {}

void TObjectWindow::WheelObject(TGuiObject&, int, Qt::KeyboardModifiers) {}

void TObjectWindow::mousePressEvent(QMouseEvent* event)
{
  m_modifiers = event->modifiers();
  QPoint const point = event->pos();
  bool const left = event->button() == Qt::LeftButton;
  TPopupText::Hide();
  if (TGuiObject* const hit = HitObject(point))
  {
    m_captured = hit;
    hit->MouseButton(true, left, &point);
    update(hit->GetRect());
  }
  else
    PressOutsideObjects(point, left);
}

void TObjectWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
  // Qt delivers the second press of a double click as this event instead, so without forwarding it
  // fast clicking would lose every other press.
  mousePressEvent(event);
}

void TObjectWindow::mouseReleaseEvent(QMouseEvent* event)
{
  m_modifiers = event->modifiers();
  // The capture is cleared before the object is told, so its handler already sees none. A button
  // gets the release even when leaving it has unpressed it.
  TGuiObject* const captured = std::exchange(m_captured, nullptr);
  if (captured && (captured->IsPressed() || captured->GetKind() == TGuiObject::kButton))
  {
    captured->MouseButton(false, captured->WasLeftButton(), nullptr);
    update(captured->GetRect());
  }
}

void TObjectWindow::mouseMoveEvent(QMouseEvent* event)
{
  m_modifiers = event->modifiers();
  QPoint const point = event->pos();
  if (m_captured)
  {
    bool const over = m_captured->GetRect().contains(point);
    // A fader goes on following the mouse outside its rectangle. Another pressed object is
    // released on leaving, yet stays captured, so no other object reacts until the mouse button
    // goes up.
    if ((over || m_captured->GetKind() == TGuiObject::kFader) && m_captured->IsPressed())
      m_captured->MouseDrag(point);
    else if (!over && m_captured->IsPressed())
    {
      m_captured->MouseButton(false, m_captured->WasLeftButton(), nullptr);
      update(m_captured->GetRect());
    }
    return;
  }
  TGuiObject* const hit = HitObject(point);
  if (!hit)
    return;
  QString hint = hit->GetFixedHint();
  if (hint.isEmpty())
    hit->GetHint(hint, true);
  if (!hint.isEmpty())
    TPopupText::Show(hint, this, hit->GetRect(), {kHintDelayMs, 0});
}

void TObjectWindow::wheelEvent(QWheelEvent* event)
{
  m_modifiers = event->modifiers();
  TGuiObject* const hit = HitObject(event->position().toPoint());
  if (!hit || hit->GetKind() != TGuiObject::kFader)
  {
    // An ignored wheel event goes on to the parent widget, which can scroll.
    event->ignore();
    return;
  }
  bool forward = true;
  int const steps = m_wheelFilter.ProcessDelta(event->angleDelta().y(), kWheelStep, &forward);
  // The filter's count gets its sign from the direction: 2 steps backward arrive as -2.
  if (steps != 0)
    WheelObject(*hit, forward ? std::abs(steps) : -std::abs(steps), event->modifiers());
  event->accept();
}
