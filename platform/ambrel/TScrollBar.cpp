/*
 * Scrolls over a 64-bit range by keeping the exact position in m_metrics and using Qt's int slider
 * as a scaled picture of it. Steps, pages and SetPosition work on the exact value and then move
 * the slider; only a drag of the handle is converted back from slider units. m_syncDepth marks
 * slider changes made here, so OnValueChanged does not take them for the user's. The bar can also
 * resize the shown range by its handle's edges and scroll on a timer while the mouse is outside a
 * zone.
 */
#include "platform/ambrel/TScrollBar.h"

#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace
{
// Slider values stay well inside int so Qt's own arithmetic (value + page) never overflows.
int64_t const kSliderLimit = INT_MAX / 4;
// Pixels on either side of a handle edge that still count as gripping it.
int const kEdgeGrip = 4;
// One auto-scroll tick: its steps are per this many milliseconds.
int const kAutoScrollTickMs = 50;
// A stalled event loop catches up by at most this many ticks at once.
int64_t const kAutoScrollCatchUp = 4;
} // namespace

TScrollBar::TScrollBar(QWidget* parent) : QScrollBar(parent)
{
  Init();
}

TScrollBar::TScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
  Init();
}

void TScrollBar::Init()
{
  connect(this, &QAbstractSlider::actionTriggered, this, &TScrollBar::OnActionTriggered);
  connect(this, &QAbstractSlider::valueChanged, this, &TScrollBar::OnValueChanged);
}

int64_t TScrollBar::GetMaximumPosition() const
{
  // The last position that still fills a page: extent 1000 with page 200 gives 800, and a page
  // larger than the extent gives 0.
  return std::max<int64_t>(0, m_metrics.extent - m_metrics.page);
}

void TScrollBar::SetMetrics(int64_t position, int64_t extent, int64_t page, int64_t step)
{
  m_metrics.extent = std::max<int64_t>(0, extent);
  m_metrics.page = std::max<int64_t>(0, page);
  m_metrics.step = std::max<int64_t>(1, step);
  // Clamped last, because the maximum depends on the extent and page just stored. No position
  // signal is emitted from here.
  m_metrics.position = std::clamp<int64_t>(position, 0, GetMaximumPosition());
  SyncSlider();
}

void TScrollBar::SetMetrics(TMetrics const& metrics)
{
  SetMetrics(metrics.position, metrics.extent, metrics.page, metrics.step);
}

void TScrollBar::SyncSlider()
{
  int64_t const maximum = GetMaximumPosition();
  // Rounded up so the scaled maximum and page both fit the limit: a maximum of 1,000,000,000 gives
  // scale 2 and a slider range of 0 to 500,000,000. Small ranges keep scale 1 and stay exact.
  m_scale = std::max<int64_t>(1, (std::max(maximum, m_metrics.page) + kSliderLimit - 1) / kSliderLimit);
  ++m_syncDepth;
  setRange(0, int(maximum / m_scale));
  setPageStep(int(std::max<int64_t>(1, m_metrics.page / m_scale)));
  setSingleStep(int(std::max<int64_t>(1, m_metrics.step / m_scale)));
  setValue(ToSlider(m_metrics.position));
  --m_syncDepth;
}

int TScrollBar::ToSlider(int64_t position) const
{
  return int(position / m_scale);
}

int64_t TScrollBar::FromSlider(int value) const
{
  return std::clamp<int64_t>(int64_t(value) * m_scale, 0, GetMaximumPosition());
}

void TScrollBar::SetPosition(int64_t position)
{
  position = std::clamp<int64_t>(position, 0, GetMaximumPosition());
  if (position == m_metrics.position)
    return;
  // Stored before the signal, so a receiver that asks for the position or sets another one starts
  // from the new value.
  m_metrics.position = position;
  ++m_syncDepth;
  setValue(ToSlider(position));
  --m_syncDepth;
  emit SignalNewScrollPosition(position);
}

void TScrollBar::ScrollToMiddle()
{
  SetPosition(GetMaximumPosition() / 2);
}

void TScrollBar::OnActionTriggered(int action)
{
  // Steps are taken on the exact scale; the slider only shows them.
  int64_t target = m_metrics.position;
  switch (action)
  {
  case SliderSingleStepAdd:
    target += m_metrics.step;
    break;
  case SliderSingleStepSub:
    target -= m_metrics.step;
    break;
  case SliderPageStepAdd:
    target += m_metrics.page;
    break;
  case SliderPageStepSub:
    target -= m_metrics.page;
    break;
  case SliderToMinimum:
    target = 0;
    break;
  case SliderToMaximum:
    target = GetMaximumPosition();
    break;
  default:
    // Handle moves end here too; they arrive through OnValueChanged instead.
    return;
  }
  target = std::clamp<int64_t>(target, 0, GetMaximumPosition());
  ++m_syncDepth;
  // Replaces the slider position Qt computed from its own rounded step.
  setSliderPosition(ToSlider(target));
  --m_syncDepth;
  if (target != m_metrics.position)
  {
    m_metrics.position = target;
    emit SignalNewScrollPosition(target);
  }
  // A receiver may have set another position; Qt applies the slider position after this signal.
  ++m_syncDepth;
  setSliderPosition(ToSlider(m_metrics.position));
  --m_syncDepth;
}

void TScrollBar::OnValueChanged(int value)
{
  if (m_syncDepth != 0)
    return;
  // A drag of the handle: the exact position is the slider's unless the slider still shows ours.
  if (ToSlider(m_metrics.position) == value)
    return;
  // At scale 2, position 1001 shows as slider value 500. A value of 500 therefore keeps 1001,
  // while 501 moves to 1002.
  int64_t const position = FromSlider(value);
  if (position == m_metrics.position)
    return;
  m_metrics.position = position;
  emit SignalNewScrollPosition(position);
}

void TScrollBar::mouseDoubleClickEvent(QMouseEvent* event)
{
  // The event is not passed on, so a double click does not also page or grab the handle.
  emit SignalDoubleClick();
  event->accept();
}

// Gives the first and last pixel of the handle along the bar's direction, as the style draws it.
// Without a handle it returns false and leaves both outputs alone.
bool TScrollBar::HandleSpan(int* start, int* end) const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  QRect const handle =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  if (handle.isEmpty())
    return false;
  *start = orientation() == Qt::Horizontal ? handle.left() : handle.top();
  *end = orientation() == Qt::Horizontal ? handle.right() : handle.bottom();
  return true;
}

void TScrollBar::mousePressEvent(QMouseEvent* event)
{
  int start = 0;
  int end = 0;
  int const at = orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y();
  if (m_rangeResizing && event->button() == Qt::LeftButton && m_metrics.extent > 0 &&
      HandleSpan(&start, &end))
  {
    // m_draggedEdge names the end that stays put, not the one gripped: a press near the handle's
    // start keeps the end fixed. On a very short handle the start is tested first and wins.
    if (std::abs(at - start) <= kEdgeGrip)
      m_draggedEdge = EAbsoluteEnd;
    else if (std::abs(at - end) <= kEdgeGrip)
      m_draggedEdge = EAbsoluteStart;
    if (m_draggedEdge != 0)
    {
      event->accept();
      return;
    }
  }
  QScrollBar::mousePressEvent(event);
}

void TScrollBar::mouseMoveEvent(QMouseEvent* event)
{
  if (m_draggedEdge == 0)
  {
    QScrollBar::mouseMoveEvent(event);
    return;
  }
  int start = 0;
  int end = 0;
  if (!HandleSpan(&start, &end))
    return;
  int const length = std::max(1, orientation() == Qt::Horizontal ? width() : height());
  int const at = orientation() == Qt::Horizontal ? event->pos().x() : event->pos().y();
  // Measured from the fixed edge to the mouse. With the end at pixel 149 and the mouse at 30 on a
  // 400 pixel bar, the span is 119 and the proportion 0.2975. A mouse dragged past the fixed edge
  // counts as 1 pixel.
  int const span = m_draggedEdge == EAbsoluteStart ? at - start : end - at;
  double const proportion = std::clamp(double(std::max(span, 1)) / length, 1e-9, 1.0);
  emit SignalResizedRange(EAbsolutePosition(m_draggedEdge), proportion);
  event->accept();
}

void TScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
  if (m_draggedEdge != 0)
  {
    // QScrollBar never saw the press of an edge drag, so it is not given the release either.
    m_draggedEdge = 0;
    event->accept();
    return;
  }
  QScrollBar::mouseReleaseEvent(event);
}

void TScrollBar::EnableAutoScroll(QWidget* watched, QRect const& zone, bool reserved)
{
  EnableAutoScrollSys(watched, &zone, nullptr, reserved);
}

void TScrollBar::EnableAutoScrollSys(QWidget* watched, QRect const* zone, QPoint const* point, bool)
{
  // The filter leaves the former widget first, also when a null widget turns auto-scroll off.
  if (m_autoScrollWidget && m_autoScrollWidget != watched)
    m_autoScrollWidget->removeEventFilter(this);
  bool const already = watched && m_autoScrollWidget == watched;
  m_autoScrollWidget = watched;
  m_autoScrollZone = zone ? *zone : QRect();
  if (!watched)
  {
    if (m_autoScrollTimer)
      m_autoScrollTimer->stop();
    return;
  }
  if (point)
    m_autoScrollPoint = *point;
  // A repeated call while running only refreshes zone and point. Restarting the timer or clock
  // each time would keep frequent callers from ever reaching a full tick.
  if (already && m_autoScrollTimer && m_autoScrollTimer->isActive())
    return;
  if (!point)
    m_autoScrollPoint = watched->mapFromGlobal(QCursor::pos());
  watched->installEventFilter(this);
  m_autoScrollMs = TMouseObserver::Clock().GetMilliseconds();
  if (!m_autoScrollTimer)
  {
    m_autoScrollTimer = new QTimer(this);
    m_autoScrollTimer->setInterval(kAutoScrollTickMs);
    connect(m_autoScrollTimer, &QTimer::timeout, this, [this] { AutoScrollTick(); });
  }
  m_autoScrollTimer->start();
}

bool TScrollBar::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_autoScrollWidget)
  {
    // Both events give the point in the watched widget's coordinates, in which the zone is
    // compared. They are only observed and still reach the widget.
    if (event->type() == QEvent::MouseMove)
      m_autoScrollPoint = static_cast<QMouseEvent*>(event)->pos();
    else if (event->type() == QEvent::DragMove)
      m_autoScrollPoint = static_cast<QDragMoveEvent*>(event)->pos();
  }
  return QScrollBar::eventFilter(watched, event);
}

int TScrollBar::AutoScrollTick()
{
  if (!m_autoScrollWidget)
    return 0;
  int64_t const now = TMouseObserver::Clock().GetMilliseconds();
  // Late ticks are made up: 120 ms since the last one gives 2, and a full second gives 4 instead
  // of 20.
  int64_t const ticks = std::min(kAutoScrollCatchUp, (now - m_autoScrollMs) / kAutoScrollTickMs);
  if (ticks <= 0)
    return 0;
  m_autoScrollMs = now;
  int64_t const before = m_metrics.position;
  int steps = 0;
  // The widget is checked on each pass because a receiver of the scroll signal may switch
  // auto-scroll off.
  for (int64_t i = 0; i < ticks && m_autoScrollWidget; ++i)
    steps += AutoScrollAt(m_autoScrollPoint);
  // The gesture under the mouse follows what scrolled under it.
  if (m_metrics.position != before && m_autoScrollWidget)
    if (TMouseObserver* const observer = TMouseObserver::Of(m_autoScrollWidget))
      observer->PossiblyAutoScroll();
  return steps;
}

int TScrollBar::AutoScrollAt(QPoint const& point)
{
  if (!m_autoScrollWidget)
    return 0;
  bool const horizontal = orientation() == Qt::Horizontal;
  int const at = horizontal ? point.x() : point.y();
  int const low = horizontal ? m_autoScrollZone.left() : m_autoScrollZone.top();
  int const high = horizontal ? m_autoScrollZone.right() : m_autoScrollZone.bottom();
  int distance = 0;
  if (at < low)
    distance = at - low;
  else if (at > high)
    distance = at - high;
  if (distance == 0)
    return 0;
  // One step for the first 10 pixels out, one more for every further 10, at most 10.
  int const steps = std::min(10, 1 + std::abs(distance) / 10) * (distance < 0 ? -1 : 1);
  SetPosition(m_metrics.position + steps * m_metrics.step);
  return steps;
}
