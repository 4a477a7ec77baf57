#include "source/meters/ui/TMeterPane.h"

#include <QMutexLocker>
#include <QPainter>
#include <QResizeEvent>

TMeterPane::TMeterPane(QWidget* parent, int naturalOrientation, TAbstractAudioMeter* meter, int orientation)
    : QWidget(parent), m_meter(meter), m_naturalOrientation(naturalOrientation),
      m_orientation(orientation == 2 ? naturalOrientation : orientation)
{
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
}

TMeterPane::~TMeterPane() = default;

void TMeterPane::ThreadSafeUpdate()
{
  // Queued to the pane's thread; dropped with the pane when it goes first.
  QMetaObject::invokeMethod(
      this, [this] { update(); }, Qt::QueuedConnection);
}

void TMeterPane::SetOrientation(int orientation)
{
  if (orientation == 2 || m_naturalOrientation == 2 || orientation == m_orientation)
    return;
  m_orientation = orientation;
  m_backgroundDirty = true;
  if (m_meter)
  {
    QMutexLocker const lock(&m_meter->GetPaintMutex());
    ComputeLayout();
    m_layoutDirty = false;
  }
  UpdateSizePolicy();
  OnResized(size());
  update();
}

void TMeterPane::Refresh()
{
  MarkLayoutDirty();
  update();
}

void TMeterPane::UpdateSizePolicy()
{
  if (m_orientation == 1)
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  else
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TMeterPane::_AutoSetOrientation()
{
  SetOrientation(height() < width() ? 0 : 1);
}

int TMeterPane::Length() const
{
  return m_orientation == m_naturalOrientation ? width() : height();
}

int TMeterPane::Thickness() const
{
  return m_orientation == m_naturalOrientation ? height() : width();
}

void TMeterPane::Orient(QPainter& painter) const
{
  if (m_orientation != m_naturalOrientation)
  {
    painter.rotate(-90.0);
    painter.translate(-height(), 0);
  }
}

void TMeterPane::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  m_backgroundDirty = true;
  if (m_meter)
  {
    QMutexLocker const lock(&m_meter->GetPaintMutex());
    ComputeLayout();
    m_layoutDirty = false;
  }
  OnResized(event->size());
}

void TMeterPane::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  if (!m_meter)
  {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  // The producing thread resets the meter (its stream included) under the paint mutex.
  QMutexLocker const lock(&m_meter->GetPaintMutex());
  if (m_meter->GetMeteredStream() == 0)
  {
    // Never reset with a stream: nothing to show yet.
    painter.fillRect(rect(), Qt::black);
    return;
  }
  if (m_layoutDirty)
  {
    ComputeLayout();
    m_layoutDirty = false;
    m_backgroundDirty = true;
  }
  if (UsesBackgroundCache())
  {
    qreal const ratio = devicePixelRatioF();
    if (m_backgroundDirty || m_background.size() != size() * ratio)
    {
      m_background = QPixmap(size() * ratio);
      m_background.setDevicePixelRatio(ratio);
      QPainter background(&m_background);
      background.setFont(font());
      Orient(background);
      PaintBackground(background);
      m_backgroundDirty = false;
    }
    painter.drawPixmap(0, 0, m_background);
  }
  Orient(painter);
  PaintMeter(painter);
}
