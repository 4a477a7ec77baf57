// The envelope gestures of the track area driven by mouse events through the framework's observer:
// a point drag, a segment drag (relative, and an offset when both ends are at 0), the Alt drag of a
// fade junction over three selected clips (one multi-clip step), double-clicks on a junction and on a
// segment, the rubber band, Control clicks and the envelope menu; each recorded gesture undoes to the
// state before and redoes to the state after it.
#include "core/runtime/TException.h"
#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPopupText.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/TClip.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/MontageEnvelopeActions.h"
#include "source/montage/views/TTrackArea.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using track_area_test::TGestureFixture;
using Keys = Qt::KeyboardModifiers;

// A clock that stands still, so that two presses always make a double-click, until a test moves it.
class TFixedClock : public TOperationClock
{
public:
  int64_t GetMilliseconds() const override { return now; }
  // In milliseconds. A test that needs two presses at one place to count as separate clicks adds
  // to it, for example 60000 for a minute.
  int64_t now = 1000;
};

// The warn callback is a lambda without captures, so it reaches the collected messages through
// this function's static list.
QStringList& Warnings()
{
  static QStringList warnings;
  return warnings;
}

// Prepares three clips (first, third and fourth) with a level envelope and 50-frame fades at both
// ends, and hooks the observer's clock, the warnings and the popup menus. The helpers below turn
// envelope points into pixels, send the mouse events and check the recorded step.
class TrackAreaEnvelopeGesturesTest : public TGestureFixture
{
public:
  TrackAreaEnvelopeGesturesTest()
      : m_menuAnswers(
            [this](QMenu& menu) -> QAction*
            {
              QStringList entries;
              // A menu becomes one comma-separated string of object names with "-" for a
              // separator. Returning no action means that no entry is chosen.
              for (QAction* action : menu.actions())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
              menus << entries.join(QLatin1Char(','));
              return nullptr;
            })
  {
    // The observer now points at a member of this fixture, so the destructor has to take the clock
    // away again.
    TMouseObserver::SetClock(&m_clock);
    // The list is static and outlives a test; messages of an earlier one must not be counted here.
    Warnings().clear();
    SetWarnUserCallback([](TException const& exception, bool)
                        { Warnings() << QString::fromUtf16(exception.GetMessage()); });
    m_montage.RemoveClip(second, false, false);
    fourth = montage_test::AddAudioClip(m_montage, &m_media, 0, 600, 3000, 3299);
    for (TClip* clip : {first, third, fourth})
    {
      clip->EnsureLevelEnvelope(false, false);
      // With 50 frames at each end, the fade-out grows to 80 when its junction goes 30 frames to
      // the left.
      clip->SetFadeInLength(50, true, nullptr, 4);
      clip->SetFadeOutLength(50, true, nullptr, 4);
    }
    m_area.SetDirty(false);
    // The pixel helpers read the clip views, so these are brought up to date after the clips
    // changed. Tests that edit an envelope directly repeat this call before they ask for a pixel.
    m_area.UpdateClipViews();
  }
  // Both hooks are static and would otherwise outlive the fixture, the clock as a dangling
  // pointer.
  ~TrackAreaEnvelopeGesturesTest() override
  {
    TMouseObserver::SetClock(nullptr);
    SetWarnUserCallback(nullptr);
  }

  // sendEvent delivers synchronously: when this returns, the area has handled the event and the
  // test can look at the result.
  void Send(QEvent::Type type, QPoint const& point, Qt::MouseButton button, Qt::MouseButtons buttons,
            Keys keys)
  {
    QMouseEvent event(type, point, button, buttons, keys);
    QCoreApplication::sendEvent(&m_area, &event);
  }
  // As in Qt's own events, the pressed button is already among the held buttons of its press, and
  // no longer among those of its release.
  void Press(QPoint const& p, Keys keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
  {
    Send(QEvent::MouseButtonPress, p, button, button, keys);
  }
  void Move(QPoint const& p, Keys keys = Qt::NoModifier)
  {
    Send(QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, keys);
  }
  void Release(QPoint const& p, Keys keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
  {
    Send(QEvent::MouseButtonRelease, p, button, Qt::NoButton, keys);
  }
  // The move goes through the halfway point first, so the gesture sees two steps: a drag by (20,
  // -8) passes (10, -4).
  void Drag(QPoint const& from, QPoint const& to, Keys keys = Qt::NoModifier)
  {
    Press(from, keys);
    Move(from + (to - from) / 2, keys);
    Move(to, keys);
    Release(to, keys);
    // A kept gesture (a click waits for a second one) goes with the next press elsewhere.
    TMouseObserver::Of(&m_area)->CancelAction();
  }
  // Returns the live envelope of the clip, not a copy. A test that wants to compare with an
  // earlier state has to copy it first.
  TClipEnvelope& Level(TClip* clip) { return clip->m_envelopes[0]; }
  // Valid for the current view only: take the pixel before a drag and again after the envelope
  // changed.
  QPoint PointPixel(TClip* clip, int index)
  {
    return EnvelopePointPixel(m_area, *View(clip), *clip, Level(clip), index);
  }
  // The middle of the segment that starts at the index.
  QPoint SegmentPixel(TClip* clip, int index)
  {
    // The index must not be that of the last point, as the segment's other end is index + 1.
    QPoint const a = PointPixel(clip, index);
    QPoint const b = PointPixel(clip, index + 1);
    return QPoint((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
  }
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }
  // One step was recorded since before: undo gives before back, redo the state now.
  ::testing::AssertionResult OneExactStep(TMontageState const& before, int stepsBefore)
  {
    // stepsBefore must be taken before the gesture. More than one new step fails just as none
    // does.
    if (Steps() != stepsBefore + 1)
      return ::testing::AssertionFailure() << Steps() - stepsBefore << " steps";
    TMontageState const after = Snapshot(m_montage);
    // Without this check a step that changes nothing would pass the undo and redo comparisons
    // below.
    if (after == before)
      return ::testing::AssertionFailure() << "nothing changed";
    if (!m_montage.GetHistory().UndoOperation(1) || !(Snapshot(m_montage) == before))
      return ::testing::AssertionFailure() << "undo gave another state";
    // The redo also leaves the montage in the state after the gesture, so the caller can go on
    // checking the result.
    if (!m_montage.GetHistory().RedoOperation(1) || !(Snapshot(m_montage) == after))
      return ::testing::AssertionFailure() << "redo gave another state";
    return ::testing::AssertionSuccess();
  }

  TFixedClock m_clock;
  TClip* fourth = nullptr;
  QStringList menus;
  // Declared after the list its callback writes to, so it is destroyed before that list.
  track_area_test::TMenuAnswerer m_menuAnswers;
};
} // namespace

TEST_F(TrackAreaEnvelopeGesturesTest, TheMouseOverAPointOrASegmentTellsItsValueUnlessTheClipIsLocked)
{
  // Sends a move without any button held and returns the popup's text. The popup is hidden first
  // so that the text of an earlier hover does not count.
  auto hover = [this](QPoint const& at)
  {
    TPopupText::Hide();
    QMouseEvent move(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_area, &move);
    return TPopupText::GetText();
  };
  QString const point = m_montage.GetEnvelopeHintText(14, *first, 0, 1);
  // An empty expected text would let the comparison below pass without any popup.
  ASSERT_FALSE(point.isEmpty());
  EXPECT_EQ(hover(PointPixel(first, 1)), point);
  EXPECT_EQ(hover(SegmentPixel(first, 1)), m_montage.GetEnvelopeHintText(15, *first, 0, 1));
  // 0x4 is the clip's lock flag. The same pixel that gave a text above must now give none.
  first->m_flags |= 0x4;
  EXPECT_EQ(hover(PointPixel(first, 1)), QString()) << "a locked clip's envelope is not edited";
  TPopupText::Hide();
}

TEST_F(TrackAreaEnvelopeGesturesTest, APointDragMovesItAsOneStepAndLeavesNothingSelected)
{
  ASSERT_TRUE(Level(third).InsertPoint(150, 0.5f));
  m_area.UpdateClipViews();
  TMontageState const before = Snapshot(m_montage);
  int const steps = Steps();
  // Index 2 is the inserted point: the envelope's start and the fade-in junction at 50 come before
  // 150.
  QPoint const at = PointPixel(third, 2);
  // Pixel rows count downwards, so -8 raises the value and +20 moves the point later.
  Drag(at, at + QPoint(20, -8));
  EXPECT_TRUE(OneExactStep(before, steps));
  EXPECT_GT(Level(third).Point(2).value, 0.5f);
  EXPECT_GT(Level(third).Point(2).position, 150);
  EXPECT_EQ(Level(third).CountSelectedPoints(false), 0);
}

// Drags one point through a row of positions and compares the live curve after each move with one
// rebuilt from the same points, so a shortcut taken during the drag cannot drift from the full
// calculation.
TEST_F(TrackAreaEnvelopeGesturesTest, EveryStepOfAPointDragLeavesTheCurveARebuildGives)
{
  for (auto [position, value] : {std::pair{100, 0.5f}, {150, 1.5f}, {200, 0.8f}})
    ASSERT_TRUE(Level(third).InsertPoint(position, value));
  m_area.UpdateClipViews();
  // A copy of the envelope as it was at the press; each later state is measured against it.
  TClipEnvelope const press = Level(third);
  TMontageState const before = Snapshot(m_montage);
  int const steps = Steps();
  // The point at 150, after the start, the fade-in junction and the point at 100. Its neighbours
  // at 100 and 200 limit the drag.
  int const index = 3;
  QPoint const at = PointPixel(third, index);
  Press(at);
  // Within the neighbours, past the next one, past the previous one, with Shift (the selected points'
  // move), without it again, and back at the press position.
  std::pair<QPoint, Keys> const moves[] = {
      {at + QPoint(20, -8), Qt::NoModifier},  {at + QPoint(80, 4), Qt::NoModifier},
      {at + QPoint(-80, -4), Qt::NoModifier}, {at + QPoint(10, 6), Qt::ShiftModifier},
      {at + QPoint(-10, 2), Qt::NoModifier},  {at, Qt::NoModifier},
      {at + QPoint(25, -9), Qt::NoModifier}};
  for (auto const& [point, keys] : moves)
  {
    Move(point, keys);
    SCOPED_TRACE(testing::Message() << point.x() - at.x() << "," << point.y() - at.y());
    TClipEnvelope const& live = Level(third);
    // The rebuild runs on a copy. Calling UpdateCurve on the live envelope would repair the very
    // difference looked for.
    TClipEnvelope rebuilt = live;
    rebuilt.UpdateCurve();
    // Equal sizes are asserted first because the loop uses one index for both curves. The values
    // are compared exactly, without a tolerance.
    ASSERT_EQ(live.Curve().size(), rebuilt.Curve().size());
    for (size_t k = 0; k < live.Curve().size(); ++k)
    {
      EXPECT_EQ(live.Curve()[k].position, rebuilt.Curve()[k].position) << k;
      EXPECT_EQ(live.Curve()[k].value, rebuilt.Curve()[k].value) << k;
      EXPECT_EQ(live.Curve()[k].slope, rebuilt.Curve()[k].slope) << k;
    }
    ASSERT_EQ(live.PointCount(), press.PointCount());
    for (int k = 0; k < live.PointCount(); ++k)
    {
      // The neighbours keep their positions even when the mouse goes past them.
      if (k != index)
      {
        EXPECT_EQ(live.Point(k).position, press.Point(k).position) << k;
      }
    }
    // Strictly between the neighbours: a drag by +80 would put the point at 230, yet it has to
    // stay before 200, and one by -80 would give 70, yet it stays after 100.
    EXPECT_GT(live.Point(index).position, press.Point(index - 1).position);
    EXPECT_LT(live.Point(index).position, press.Point(index + 1).position);
  }
  Release(at + QPoint(25, -9));
  EXPECT_TRUE(OneExactStep(before, steps));
  // Each step starts from the press: the way there does not matter.
  TClipEnvelope const dragged = Level(third);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  // The clock stands still by itself, so without this the next press at the same pixel would make
  // a double-click with the earlier one.
  m_clock.now += 60000;
  Drag(at, at + QPoint(25, -9));
  ASSERT_EQ(Level(third).PointCount(), dragged.PointCount());
  for (int k = 0; k < dragged.PointCount(); ++k)
  {
    EXPECT_EQ(Level(third).Point(k).position, dragged.Point(k).position) << k;
    EXPECT_EQ(Level(third).Point(k).value, dragged.Point(k).value) << k;
  }
}

TEST_F(TrackAreaEnvelopeGesturesTest, ASegmentDragMovesTheWholeEnvelopeRelativelyOrByAnOffsetAtZero)
{
  // FindFadePointIndex takes false for the fade-in junction and true for the fade-out junction.
  // The segment that starts at the fade-in junction is the level part between the two.
  int const in = Level(third).FindFadePointIndex(false);
  TMontageState const before = Snapshot(m_montage);
  int const steps = Steps();
  QPoint const at = SegmentPixel(third, in);
  Drag(at, at + QPoint(0, 10));
  EXPECT_TRUE(OneExactStep(before, steps));
  float const level = Level(third).Point(in).value;
  // The level part starts at 1, and ten pixels down must lower it.
  EXPECT_LT(level, 1.0f);
  EXPECT_FLOAT_EQ(Level(third).Point(in + 1).value, level) << "both ends move alike";
  EXPECT_EQ(m_montage.GetOptions().m_editMode, 13) << "a level segment is what nudges move next";

  // Both ends at 0: an offset raises them from 0.
  for (int k : {in, in + 1})
    Level(third).MutablePoint(k).value = 0;
  // The values were written straight into the points, so the curve and then the views are
  // refreshed before a pixel is read from them.
  Level(third).UpdateCurve();
  m_area.UpdateClipViews();
  // Taken anew, as the segment now lies at 0 and no longer where the first drag left it.
  QPoint const low = SegmentPixel(third, in);
  Drag(low, low + QPoint(0, -10));
  EXPECT_GT(Level(third).Point(in).value, 0.0f);
}

TEST_F(TrackAreaEnvelopeGesturesTest, AnAltJunctionDragMovesTheFadeOfEverySelectedClipAsOneStep)
{
  m_montage.RemoveClip(locked, false, false);
  for (TClip* clip : {first, third, fourth})
    m_montage.SelectClip(clip, false, true, false);
  m_area.UpdateClipViews();
  TMontageState const before = Snapshot(m_montage);
  int const steps = Steps();
  // Only the third clip's junction is dragged; the other two follow because they are selected and
  // Alt is held from the press on.
  QPoint const junction = PointPixel(third, Level(third).FindFadePointIndex(true));
  Drag(junction, junction + QPoint(-30, 0), Qt::AltModifier);
  EXPECT_TRUE(OneExactStep(before, steps));
  // Looks at the operation itself: one command for several clips, not one step for each clip.
  EXPECT_EQ(m_montage.GetHistory().GetUndoableOperation(0)->GetTemplate().name,
            std::string("TOp_ModifyMultiLevels"));
  // Each fade-out grows from 50 by the 30 frames dragged, to 80.
  for (TClip* clip : {first, third, fourth})
    EXPECT_EQ(clip->GetFadeOutLength(), 80) << clip->m_start;
  EXPECT_EQ(m_montage.GetOptions().m_editMode, 5) << "a fade-out junction is what nudges move next";
}

TEST_F(TrackAreaEnvelopeGesturesTest, DoubleClicksRefuseAJunctionAndAddAPointOnASegment)
{
  int const in = Level(third).FindFadePointIndex(false);
  QPoint const junction = PointPixel(third, in);
  int const count = Level(third).PointCount();
  // Two plain presses at one place while the clock stands still are what the observer takes for a
  // double-click; no double-click event is sent.
  for (int k = 0; k < 2; ++k)
  {
    Press(junction);
    Release(junction);
  }
  // Exactly one message for the pair of clicks: the first click alone does not warn.
  EXPECT_EQ(Warnings(),
            QStringList("This particular point cannot be deleted because it is the junction between the "
                        "fade and the sustain parts."));
  EXPECT_EQ(Level(third).PointCount(), count);
  EXPECT_EQ(Steps(), 0);

  TMontageState const before = Snapshot(m_montage);
  QPoint const segment = SegmentPixel(third, in);
  for (int k = 0; k < 2; ++k)
  {
    Press(segment);
    Release(segment);
  }
  EXPECT_TRUE(OneExactStep(before, 0));
  EXPECT_EQ(Level(third).PointCount(), count + 1);
}

TEST_F(TrackAreaEnvelopeGesturesTest, ControlClicksToggleAPointWithoutStep)
{
  ASSERT_TRUE(Level(third).InsertPoint(150, 0.5f));
  m_area.UpdateClipViews();
  QPoint const at = PointPixel(third, 2);
  Press(at, Qt::ControlModifier);
  Release(at, Qt::ControlModifier);
  // Ends the click that still waits for a second one. The next press comes at the same pixel and
  // the same time and would otherwise be its double-click.
  TMouseObserver::Of(&m_area)->CancelAction();
  EXPECT_NE(Level(third).Point(2).flags & EnvPointSelected, 0u);
  EXPECT_EQ(Steps(), 0);
  // A plain click on the selected point deselects every point.
  Press(at);
  Release(at);
  TMouseObserver::Of(&m_area)->CancelAction();
  EXPECT_EQ(Level(third).CountSelectedPoints(false), 0);
  // Selecting and deselecting points is not recorded, so nothing is there to undo.
  EXPECT_EQ(Steps(), 0);
}

TEST_F(TrackAreaEnvelopeGesturesTest, TheRubberBandSkipsTheFirstAndLastPointOfALevelEnvelope)
{
  ASSERT_TRUE(Level(third).InsertPoint(150, 0.5f));
  m_area.UpdateClipViews();
  TClipView const* view = View(third);
  // From near the clip's top left corner (Alt makes a press on the clip's body a band, past its fade
  // handle) beyond its bottom right.
  QPoint const from(view->m_left + 20, view->m_top + 2);
  // Five pixels past the right and bottom edges, so the last point lies inside the band and is
  // left out by rule, not by distance.
  QPoint const to(view->m_right + 5, view->m_bottom + 5);
  Press(from, Qt::AltModifier);
  Move(from + QPoint(10, 10), Qt::AltModifier);
  Move(to, Qt::AltModifier);
  Release(to, Qt::AltModifier);
  TClipEnvelope const& level = Level(third);
  EXPECT_EQ(level.Point(0).flags & EnvPointSelected, 0u);
  EXPECT_EQ(level.Point(level.PointCount() - 1).flags & EnvPointSelected, 0u);
  // All points between the first and the last are selected, the fade junctions included: 5 points
  // would give 3.
  EXPECT_EQ(level.CountSelectedPoints(false), level.PointCount() - 2);
  EXPECT_EQ(Steps(), 0);
}

TEST_F(TrackAreaEnvelopeGesturesTest, TheEnvelopeMenuNamesThePartsCommands)
{
  // The menu answerer chooses no entry, so the numbers expected here do not come from a chosen
  // command.
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 0, 0, true, true), 0);
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 0, Level(third).FindFadePointIndex(false), true, true), 0);
  // The same junction as in the line above: the fifth argument alone turns the result from 0 into
  // 2.
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 0, Level(third).FindFadePointIndex(false), false, true), 2);
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 0, Level(third).FindFadePointIndex(true), true, true), 1);
  // Neither a point index of -1 nor, in the next line, the envelope index 3 has a menu part; both
  // give -1.
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 0, -1, true, true), -1);
  EXPECT_EQ(ShowEnvelopeMenu(&m_area, third, 3, 0, true, true), -1);
}

// The counterpart of the Alt junction drag: the same 30 pixels to the left, but the press comes
// without Alt. The keys at the press decide, and a later Alt must not turn it into a fade drag.
TEST_F(TrackAreaEnvelopeGesturesTest, AltHeldOnlyAfterThePressMovesNoJunction)
{
  m_montage.SelectClip(first, false, true, false);
  m_montage.SelectClip(third, false, true, false);
  m_area.UpdateClipViews();
  TMontageState const before = Snapshot(m_montage);
  QPoint const junction = PointPixel(third, Level(third).FindFadePointIndex(true));
  Press(junction);
  Move(junction + QPoint(-15, 0), Qt::AltModifier);
  Move(junction + QPoint(-30, 0), Qt::AltModifier);
  Release(junction + QPoint(-30, 0), Qt::AltModifier);
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(Steps(), 0);
}
