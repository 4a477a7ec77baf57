// TScrollBar: a scroll bar whose metrics are 64-bit (a waveform pane counts the pixels of the whole
// file at its zoom: 7 * 10^9 for an hour at 32 pixels per frame). A QScrollBar shows them on its int
// range; positions are kept exactly and reported as SignalNewScrollPosition. Optionally the ends of
// the handle can be dragged to resize the page (SignalResizedRange). Main thread only.
#pragma once

#include <QPointer>
#include <QRect>
#include <QScrollBar>

class QTimer;

#include <cstdint>

// The handle edge that stays while the other is dragged.
enum EAbsolutePosition : int
{
  EAbsoluteStart = 1,
  EAbsoluteEnd = 2
};

class TScrollBar : public QScrollBar
{
  Q_OBJECT

public:
  struct TMetrics
  {
    int64_t position = 0;
    int64_t extent = 0; // the whole scale
    int64_t page = 0;
    int64_t step = 1;
    bool IsNull() const { return extent == 0 && page == 0 && position == 0; }
    bool operator==(TMetrics const& o) const
    {
      return position == o.position && extent == o.extent && page == o.page && step == o.step;
    }
  };

  explicit TScrollBar(QWidget* parent = nullptr);
  TScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  // Position limited to [0, extent - page]; emits nothing.
  void SetMetrics(int64_t position, int64_t extent, int64_t page, int64_t step);
  void SetMetrics(TMetrics const& metrics);
  TMetrics const& GetMetrics() const { return m_metrics; }
  int64_t GetPosition() const { return m_metrics.position; }
  int64_t GetMaximumPosition() const;
  // Moves to the position (limited) and reports it when it changed.
  void SetPosition(int64_t position);
  void ScrollToMiddle();

  void EnableRangeResizing(bool on) { m_rangeResizing = on; }
  // While a gesture drags: whenever the mouse is left or right of the zone (in the watched widget's
  // coordinates) the bar scrolls towards it, faster the farther out it is, and the watched widget's
  // gesture follows the scroll. Null switches it off. The speed is per time on the mouse observer's
  // clock, so a late timer does not slow it; the mouse is the last one the watched widget saw (point,
  // when given, until then).
  void EnableAutoScroll(QWidget* watched, QRect const& zone, bool reserved);
  void EnableAutoScrollSys(QWidget* watched, QRect const* zone, QPoint const* point, bool reserved);
  // One tick of the auto-scroll at the mouse position (in the watched widget); the steps scrolled.
  int AutoScrollAt(QPoint const& point);
  // Scrolls for the time passed since the last tick, at the last mouse position; the steps scrolled.
  int AutoScrollTick();

signals:
  void SignalNewScrollPosition(int64_t position);
  // The edge that stays, and the new page as a proportion of the extent.
  void SignalResizedRange(EAbsolutePosition fixedEdge, double proportion);
  void SignalDoubleClick();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void Init();
  void OnActionTriggered(int action);
  void OnValueChanged(int value);
  // The 64-bit scale mapped onto the slider's int range and back.
  int ToSlider(int64_t position) const;
  int64_t FromSlider(int value) const;
  void SyncSlider();
  // Pixel span of the handle along the bar, or empty.
  bool HandleSpan(int* start, int* end) const;

  QPointer<QWidget> m_autoScrollWidget;
  QRect m_autoScrollZone;
  QPoint m_autoScrollPoint;
  int64_t m_autoScrollMs = 0;
  QTimer* m_autoScrollTimer = nullptr;
  TMetrics m_metrics;
  int64_t m_scale = 1;
  int m_syncDepth = 0;
  bool m_rangeResizing = false;
  int m_draggedEdge = 0; // EAbsolutePosition of the edge that stays, 0 none
};
