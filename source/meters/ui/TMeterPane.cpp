/*
 * Runs the layout and paint cycle shared by the meter panes. A resize lays out at once, while a
 * mark set from elsewhere waits for the next paint, which lays out first, then refreshes the
 * cached background if needed and draws the live values on top. Layout and painting read the meter
 * under its paint mutex. Derived panes draw as if in their natural orientation, and Orient turns
 * the result.
 */
#include "source/meters/ui/TMeterPane.h"

#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TModelessWindow.h"
#include "platform/ambrel/TPanelFrame.h"

#include <QMutexLocker>
#include <QPainter>
#include <QResizeEvent>

// A pane that embeds its meter passes null here, because the member is not constructed yet, and
// sets m_meter in its own constructor body.
TMeterPane::TMeterPane(QWidget* parent, int naturalOrientation, TAbstractAudioMeter* meter, int orientation)
    : QWidget(parent), m_meter(meter), m_naturalOrientation(naturalOrientation),
      m_orientation(orientation == 2 ? naturalOrientation : orientation)
{
  // Qt no longer erases the widget first, so paintEvent has to cover the whole area, even on its
  // early exits.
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

void TMeterPane::LayOut()
{
  // Cleared first: a mark that arrives while the layout is computed is kept for the next paint.
  m_layoutDirty.store(false);
  if (m_meter)
  {
    QMutexLocker const lock(&m_meter->GetPaintMutex());
    ComputeLayout();
  }
}

void TMeterPane::SetOrientation(int orientation)
{
  // A pane whose natural orientation is 2 never turns, and asking for 2 changes nothing.
  if (orientation == 2 || m_naturalOrientation == 2 || orientation == m_orientation)
    return;
  m_orientation = orientation;
  m_background.MarkDirty();
  // The shape contradicts the new orientation: a pane of 500 x 250 turned vertical gets its
  // frame's width and height swapped.
  bool const misfit = (height() > width() && orientation == 0) || (width() >= height() && orientation == 1);
  auto* frame = qobject_cast<TPanelFrame*>(window());
  if (misfit && frame)
    frame->resize(frame->height(), frame->width()); // the resize lays the pane out
  else
    LayOut();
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

void TMeterPane::GetWindowGeometries(QByteArray& first, QByteArray& second) const
{
  first = m_windowGeometries[0];
  second = m_windowGeometries[1];
}

void TMeterPane::SetWindowGeometries(QByteArray const& first, QByteArray const& second)
{
  m_windowGeometries[0] = first;
  m_windowGeometries[1] = second;
}

void TMeterPane::TrackWindowGeometry()
{
  if (g_guiApp && g_guiApp->StartupOrRestoringGeneralWindowLayout())
    return;
  QWidget* const top = window();
  auto* const modeless = top != this ? qobject_cast<TModelessWindow*>(top) : nullptr;
  if (!modeless || !m_meter)
    return;
  TMeterChannelList const& channels = m_meter->GetChannelList();
  int const slot = channels.empty() ? 0 : std::clamp(channels.back().group, 0, 1);
  // After a format change the window still has the size of the former channels. Returning here
  // keeps that size from overwriting the one saved for this slot.
  if (m_meter->IsFormatChanged() && !m_windowGeometries[slot].isEmpty())
  {
    QMetaObject::invokeMethod(modeless, "_RestoreGeometry", Qt::QueuedConnection,
                              Q_ARG(QByteArray, m_windowGeometries[slot]));
    m_meter->ClearFormatChanged();
    return;
  }
  m_windowGeometries[slot] = modeless->saveGeometry();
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
    // Maps a drawn point (x, y) to (y, height - x): in a pane 500 high, x 0 lies at the bottom
    // edge and x 500 at the top.
    painter.rotate(-90.0);
    painter.translate(-height(), 0);
  }
}

void TMeterPane::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  m_background.MarkDirty();
  LayOut();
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
  // Reads and clears the mark in one step, so a mark set by another thread in between cannot be
  // lost. ComputeLayout is called directly because the mutex is already held here.
  if (m_layoutDirty.exchange(false))
  {
    // Before the background: a reset can change what the background shows (channel names, rows).
    ComputeLayout();
    m_background.MarkDirty();
  }
  if (UsesBackgroundCache())
  {
    if (m_background.Init(size(), devicePixelRatioF()))
    {
      QPainter background(&m_background.Pixmap());
      background.setFont(font());
      Orient(background);
      PaintBackground(background);
    }
    // Drawn before the painter is turned, since the pixmap's content was turned when it was made.
    painter.drawPixmap(0, 0, m_background.Pixmap());
  }
  Orient(painter);
  PaintMeter(painter);
}
