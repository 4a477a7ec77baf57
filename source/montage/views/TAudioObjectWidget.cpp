#include "source/montage/views/TAudioObjectWidget.h"

#include "source/documents/TAudioObject.h"

namespace
{
TAudioObjectWidget* AsAudioObjectWidget(QObject* view)
{
  return qobject_cast<TAudioObjectWidget*>(view);
}

// The documents find their main widget through this; it is installed wherever the views are linked.
[[maybe_unused]] bool const s_mainWidgetCastInstalled =
    (TAudioObject::SetMainWidgetCast(&AsAudioObjectWidget), true);
} // namespace

TAudioObjectWidget::TAudioObjectWidget(TAudioObject* document, QWidget* parent) : TView(document, parent) {}

TAudioObjectWidget::~TAudioObjectWidget() = default;

TAudioObject* TAudioObjectWidget::GetAudioObject() const
{
  return qobject_cast<TAudioObject*>(GetDocument());
}

void TAudioObjectWidget::SetActiveView(bool active)
{
  if (active == m_active)
    return;
  m_active = active;
  update();
}

void TAudioObjectWidget::MoveCursorContinuously(int, int, double) {}

void TAudioObjectWidget::ScheduleRedraw(bool showCursor)
{
  m_blinkCountdown = showCursor ? 2 : 0;
  RedrawContent(showCursor);
}

void TAudioObjectWidget::OnBlinkTick(bool active)
{
  if (active)
  {
    m_blinkCountdown = m_blinkCountdown > 0 ? m_blinkCountdown - 1 : 1;
    RedrawContent(true);
    return;
  }
  if (m_blinkCountdown == 0)
    return;
  m_blinkCountdown = 0;
  RedrawContent(false);
}

void TAudioObjectWidget::RedrawContent(bool) {}
