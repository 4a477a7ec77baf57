// The envelope editor's gestures through real mouse events on the surface, over a 601-frame range
// drawn one pixel per frame (value 1 on row 116, 0 on row 216): double clicks insert, delete and reset,
// drags move the curve, its ends or one point, a rubber band selects the handles it touches, and only
// gestures that change points record an undo step. The hit test's rule for overlapping handles.
#include "source/markers/ui/EnvelopeControlActions.h"

#include "core/runtime/TOperation.h"
#include "source/montage/LevelEnvelope.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"

#include <QLabel>
#include <QTest>

#include <functional>

namespace
{
struct TFixedClock : TOperationClock
{
  int64_t GetMilliseconds() const override { return 5000000; }
};

class EnvelopeControlActionsTest : public ToolDialogFixture
{
protected:
  void SetUp() override
  {
    TMouseObserver::SetClock(&m_clock);
    m_scene.setFrameShape(QFrame::NoFrame);
    m_scene.resize(602, 218);
    m_scene.SetEnvelope(&m_config.m_envelopes);
    TWave& document = Open(StereoSource(601));
    Activate(document);
    document.SelectRange(0, 600, 3, false, false);
    ASSERT_TRUE(m_scene.Layout().ready);
  }
  void TearDown() override
  {
    TMouseObserver::SetClock(nullptr);
    ToolDialogFixture::TearDown();
  }
  // The envelope's points, as (position, value); selected ones set.
  void SetPoints(std::vector<std::pair<double, float>> const& points, std::vector<int> const& selected = {})
  {
    TClipEnvelope& envelope = m_config.m_envelopes[0];
    envelope.ResetToNeutral(600, nullptr);
    for (size_t k = 1; k + 1 < points.size(); ++k)
      envelope.InsertPoint(int64_t(points[k].first), points[k].second);
    envelope.MutablePoint(0).value = points.front().second;
    envelope.MutablePoint(envelope.PointCount() - 1).value = points.back().second;
    for (int k : selected)
      envelope.MutablePoint(k).flags |= EnvPointSelected;
    envelope.UpdateCurve();
  }
  TClipEnvelope const& Envelope() const { return m_config.m_envelopes[0]; }
  void Press(QPoint p, Qt::KeyboardModifiers m = {}) { QTest::mousePress(&m_scene, Qt::LeftButton, m, p); }
  void Release(QPoint p, Qt::KeyboardModifiers m = {})
  {
    QTest::mouseRelease(&m_scene, Qt::LeftButton, m, p);
  }
  void Move(QPoint p, Qt::KeyboardModifiers m = {})
  {
    QMouseEvent event(QEvent::MouseMove, p, m_scene.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, m);
    QApplication::sendEvent(&m_scene, &event);
  }
  void DoubleClick(QPoint p)
  {
    Press(p), Release(p), Press(p), Release(p);
    EndGesture();
  }
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {})
  {
    Press(from, m);
    Move(from + (to - from) / 2, m);
    Move(to, m);
    Release(to, m);
    EndGesture();
  }
  void EndGesture()
  {
    if (TMouseObserver* observer = TMouseObserver::Of(&m_scene))
      observer->CancelAction();
  }
  int UndoCount() const { return m_scene.GetUndoList().GetCount(); }

  TFixedClock m_clock;
  TLevelEnvelopeConfig m_config;
  TWaveEnvelopeScene m_scene{nullptr};
};
} // namespace

TEST_F(EnvelopeControlActionsTest, DoubleClicksInsertDeleteAndReset)
{
  SetPoints({{0, 1}, {600, 1}});
  DoubleClick({300, 116});
  ASSERT_EQ(Envelope().PointCount(), 3);
  EXPECT_EQ(Envelope().Point(1).position, 300);
  EXPECT_FLOAT_EQ(Envelope().Point(1).value, 1.0f);
  EXPECT_EQ(UndoCount(), 1);
  DoubleClick({300, 116});
  EXPECT_EQ(Envelope().PointCount(), 2);
  EXPECT_EQ(UndoCount(), 2);

  SetPoints({{0, 0.5f}, {600, 1}});
  DoubleClick({0, 166});
  EXPECT_FLOAT_EQ(Envelope().Point(0).value, 1.0f);
  EXPECT_EQ(Envelope().PointCount(), 2);
}

TEST_F(EnvelopeControlActionsTest, DragsMoveTheCurveItsEndsOrOnePoint)
{
  using TPoints = std::vector<std::pair<double, float>>;
  struct TCase
  {
    char const* name;
    TPoints points;
    std::vector<int> selected;
    QPoint from, to;
    Qt::KeyboardModifiers modifiers;
    TPoints expected;
  } const cases[] = {
      // Above the 0 row the change multiplies: 1 -> 1.5 is times 1.5.
      {"whole curve multiplied",
       {{0, 1}, {300, 1}, {600, 0.5f}},
       {},
       {150, 116},
       {150, 66},
       {},
       {{0, 1.5f}, {300, 1.5f}, {600, 0.75f}}},
      // From the 0 row it adds: a curve at 0 is raised.
      {"whole curve raised from 0",
       {{0, 0}, {600, 0}},
       {},
       {300, 216},
       {300, 166},
       {},
       {{0, 0.5f}, {600, 0.5f}}},
      // Both ends of the segment selected: only they move.
      {"selected ends",
       {{0, 1}, {200, 1}, {400, 1}, {600, 1}},
       {1, 2},
       {300, 116},
       {300, 66},
       {},
       {{0, 1}, {200, 1.5f}, {400, 1.5f}, {600, 1}}},
      {"one point stops a frame before its neighbour",
       {{0, 1}, {300, 1}, {600, 1}},
       {},
       {300, 116},
       {700, 116},
       {},
       {{0, 1}, {599, 1}, {600, 1}}},
      {"first point only vertically", {{0, 1}, {600, 1}}, {}, {0, 116}, {100, 66}, {}, {{0, 1.5f}, {600, 1}}},
  };
  for (TCase const& c : cases)
  {
    SetPoints(c.points, c.selected);
    m_scene.ClearUndoRedoMementos(true, nullptr);
    Drag(c.from, c.to, c.modifiers);
    ASSERT_EQ(Envelope().PointCount(), int(c.expected.size())) << c.name;
    for (int k = 0; k < Envelope().PointCount(); ++k)
    {
      EXPECT_EQ(Envelope().Point(k).position, c.expected[size_t(k)].first) << c.name << " " << k;
      EXPECT_NEAR(Envelope().Point(k).value, c.expected[size_t(k)].second, 0.011) << c.name << " " << k;
    }
    EXPECT_EQ(UndoCount(), 1) << c.name;
    // The selection is as before the gesture.
    for (int k = 0; k < Envelope().PointCount(); ++k)
      EXPECT_EQ(bool(Envelope().Point(k).flags & EnvPointSelected),
                std::count(c.selected.begin(), c.selected.end(), k) > 0)
          << c.name << " " << k;
  }
}

TEST_F(EnvelopeControlActionsTest, SelectionGesturesRecordNoUndoStep)
{
  // A band touching only the corner of the handle's box (297..303, 113..119) selects the point.
  for (int edge : {303, 304})
  {
    SetPoints({{0, 1}, {300, 1}, {600, 1}});
    Drag({450, 30}, {edge, 113});
    EXPECT_EQ(bool(Envelope().Point(1).flags & EnvPointSelected), edge == 303) << edge;
  }
  // Clicking a selected point without dragging clears the selection.
  SetPoints({{0, 1}, {300, 1}, {600, 1}}, {1});
  Press({300, 116});
  Release({300, 116});
  EndGesture();
  EXPECT_FALSE(Envelope().HasSelectedPoints(false));
  // Control adds a point to the selection.
  Press({600, 116}, Qt::ControlModifier);
  Release({600, 116}, Qt::ControlModifier);
  EndGesture();
  EXPECT_TRUE(Envelope().Point(2).flags & EnvPointSelected);
  EXPECT_EQ(UndoCount(), 0);
}

TEST_F(EnvelopeControlActionsTest, OverlappingHandles)
{
  SetPoints({{0, 1}, {300, 1}, {302, 1}, {600, 1}});
  struct TCase
  {
    int x;
    TEnvelopeHit::EKind kind;
    int point;
  } const cases[] = {{299, TEnvelopeHit::EPoint, 1},
                     {301, TEnvelopeHit::EPoint, 2},
                     {303, TEnvelopeHit::EPoint, 2},
                     {200, TEnvelopeHit::ESegment, 0},
                     {450, TEnvelopeHit::ESegment, 2}};
  for (TCase const& c : cases)
  {
    TEnvelopeHit const hit = m_scene.HitTest({c.x, 116});
    EXPECT_EQ(hit.kind, c.kind) << c.x;
    EXPECT_EQ(hit.point, c.point) << c.x;
  }
  EXPECT_EQ(m_scene.HitTest({200, 60}).kind, TEnvelopeHit::ENone);
}

TEST_F(EnvelopeControlActionsTest, HoverCursorAndInformation)
{
  QLabel info;
  m_scene.SetInfoLabel(&info);
  SetPoints({{0, 1}, {300, 1}, {600, 1}});
  struct TCase
  {
    QPoint mouse;
    Qt::KeyboardModifiers modifiers;
    Qt::CursorShape shape;
  } const cases[] = {{{0, 116}, {}, Qt::SizeVerCursor},
                     {{300, 116}, {}, Qt::SizeAllCursor},
                     {{150, 116}, Qt::ShiftModifier, Qt::SizeHorCursor},
                     {{150, 116}, Qt::ControlModifier, Qt::SizeVerCursor},
                     {{150, 116}, {}, Qt::SplitVCursor},
                     {{150, 30}, {}, Qt::ArrowCursor}};
  for (TCase const& c : cases)
  {
    m_scene.UpdateHover(c.mouse, c.modifiers);
    EXPECT_EQ(m_scene.cursor().shape(), c.shape) << c.mouse.x() << " " << c.mouse.y();
  }
  // 30000 frames over 30000 pixels are two frames per pixel: column 22050 is one second in at 44100 Hz;
  // the value 1 is 0 dB.
  m_scene.resize(30000, 218);
  SetPoints({{0, 1}, {29999, 1}});
  TWave& document = Open(StereoSource(30000, "long.wav"));
  Activate(document);
  document.SelectRange(0, 29999, 3, false, false);
  m_scene.UpdateHover({22050, 116}, {});
  EXPECT_EQ(info.text(), " 1 s / 0 dB");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&m_scene, &leave);
  EXPECT_TRUE(info.text().isEmpty());
}
