// The widgets of the editor panes: a scroll bar on a 64-bit scale steps exactly and reports its
// positions, the wheel filter turns deltas into whole steps, a splitter collapses a pane.
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TMouseWheelFilter.h"
#include "platform/ambrel/TScrollBar.h"
#include "platform/ambrel/TSplitter.h"

#include <QLabel>
#include <QList>
#include <QMouseEvent>
#include <QSignalSpy>

#include <gtest/gtest.h>

// The scale of 7000000000 is beyond the 32-bit int in which a Qt slider keeps its value, so
// positions rounded through the slider would miss the exact numbers expected here.
TEST(TScrollBarTest, SixtyFourBitMetricsStepExactlyAndReportPositions)
{
  TScrollBar bar(Qt::Horizontal);
  bar.resize(800, 16);
  QList<int64_t> positions;
  QObject::connect(&bar, &TScrollBar::SignalNewScrollPosition, [&positions](int64_t p) { positions << p; });
  int64_t const extent = 7000000000LL;
  bar.SetMetrics(0, extent, 1000, 16);
  // Setting the metrics is no scroll and is not reported.
  EXPECT_EQ(positions.count(), 0);
  bar.triggerAction(QAbstractSlider::SliderToMaximum);
  // The last position is the scale less one page of 1000. From there a single step takes off 16,
  // and a page step another 1000, which gives extent - 2016.
  EXPECT_EQ(bar.GetPosition(), extent - 1000);
  // Stops here on a wrong count, as takeFirst needs an entry in the list.
  ASSERT_EQ(positions.count(), 1);
  EXPECT_EQ(positions.takeFirst(), extent - 1000);
  bar.triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(bar.GetPosition(), extent - 1016);
  bar.triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(bar.GetPosition(), extent - 2016);
  // Positions are limited to the scale.
  bar.SetPosition(-5);
  EXPECT_EQ(bar.GetPosition(), 0);
  bar.SetPosition(extent * 2);
  EXPECT_EQ(bar.GetPosition(), extent - 1000);
  bar.ScrollToMiddle();
  EXPECT_EQ(bar.GetPosition(), (extent - 1000) / 2);
  // A drag of the handle reaches the exact scale through the slider.
  bar.setValue(bar.minimum());
  EXPECT_EQ(bar.GetPosition(), 0);
  // Empty metrics.
  TScrollBar::TMetrics empty;
  EXPECT_TRUE(empty.IsNull());
}

// With 30 to a step, 20 and 20 make one step and leave 10. The -10 that follows drops that rest
// and starts anew, so -10 and -50 make -60, two steps. Had the 10 been kept, they would make only
// one.
TEST(TMouseWheelFilterTest, DeltasAddUpToWholeStepsAndADirectionChangeDropsTheRest)
{
  struct TStep
  {
    int delta;
    int steps;
    bool forward;
  };
  TStep const sequence[] = {
      {120, 4, true},  {20, 0, true},   {20, 1, true},   {-10, 0, false},
      {-50, 2, false}, {-15, 0, false}, {-15, 1, false},
  };
  TMouseWheelFilter filter(0);
  for (TStep const& s : sequence)
  {
    SCOPED_TRACE(s.delta);
    // Starts as the opposite of what is expected, so the filter must write the direction even for
    // a delta that gives no whole step.
    bool forward = !s.forward;
    EXPECT_EQ(filter.ProcessDelta(s.delta, 30, &forward), s.steps);
    EXPECT_EQ(forward, s.forward);
  }
}

TEST(PaneWidgetsTest, ThumbWheelKeepsItsMarkAndReportsDoubleClicks)
{
  QtThumbWheel wheel(Qt::Horizontal);
  wheel.SetDirectionMark(2);
  wheel.setRange(0, 50);
  wheel.setValue(10);
  // The mark was set before the range and the value, and must survive both.
  EXPECT_EQ(wheel.GetDirectionMark(), 2);
  QSignalSpy clicks(&wheel, &QtThumbWheel::SignalDoubleClick);
  QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers before it returns, so the event may live on the stack and the signal can be
  // counted right after.
  QCoreApplication::sendEvent(&wheel, &event);
  EXPECT_EQ(clicks.count(), 1);

  TSplitter splitter(Qt::Vertical);
  // The splitter becomes the parent of the labels and deletes them.
  splitter.addWidget(new QLabel("top"));
  splitter.addWidget(new QLabel("main"));
  splitter.resize(200, 400);
  splitter.show();
  splitter.Collapse(0, 16);
  EXPECT_TRUE(splitter.IsCollapsed(0));
  EXPECT_FALSE(splitter.IsCollapsed(1));
}
