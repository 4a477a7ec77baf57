// The envelope editor's gestures through real mouse events on the surface, over a 601-frame range
// drawn one pixel per frame (value 1 on row 116, 0 on row 216): double clicks insert, delete and reset,
// drags move the curve, its ends or one point, a rubber band selects the handles it touches, and only
// gestures that change points record an undo step. The hit test's rule for overlapping handles; hits
// on the drawing caches of the last paint after edits, zoom and resize; the waveform behind the curve
// as the waveform painter draws it; the level ruler on the value axis.
#include "source/markers/ui/EnvelopeControlActions.h"

#include "core/runtime/TOperation.h"
#include "source/montage/LevelEnvelope.h"
#include "source/preferences/WaveStylePresets.h"
#include "source/waveeditor/WaveformColumns.h"
#include "source/waveeditor/WaveformIcons.h"
#include "source/waveeditor/WaveformPainter.h"
#include "source/waveeditor/ui/TWaveBaseDialog.h"
#include "source/waveeditor/ui/support/ToolDialogFixture.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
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
    // The application's handles: a filled box, a different colour when selected.
    SetWaveformIconSource(TWaveformIconSource{nullptr, [](int index)
                                              {
                                                QPixmap pixmap(7, 7);
                                                pixmap.fill(index == 2 ? Qt::red : Qt::white);
                                                return QIcon(pixmap);
                                              }});
    m_scene.setFrameShape(QFrame::NoFrame);
    m_scene.resize(602, 218);
    m_scene.SetEnvelope(&m_config.m_envelopes);
    TWave& document = Open(StereoSource(601));
    Activate(document);
    document.SelectRange(0, 600, 3, false, false);
    Paint();
    ASSERT_TRUE(m_scene.Layout().ready);
  }
  void TearDown() override
  {
    TMouseObserver::SetClock(nullptr);
    SetWaveformIconSource(TWaveformIconSource());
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
    m_scene.MarkEnvelopeChanged();
    Paint();
  }
  // What the user sees before acting: the hit tests use this paint's drawing caches.
  void Paint() { m_scene.grab(); }
  TClipEnvelope const& Envelope() const { return m_config.m_envelopes[0]; }
  void Press(QPoint p, Qt::KeyboardModifiers m = {})
  {
    Paint();
    QTest::mousePress(&m_scene, Qt::LeftButton, m, p);
  }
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

TEST_F(EnvelopeControlActionsTest, ASmoothCurveIsHitOnItsDrawnLine)
{
  SetPoints({{0, 1}, {300, 0.2f}, {600, 1}});
  m_config.m_envelopes[0].SetSmoothing(0, nullptr, true, true);
  m_scene.MarkEnvelopeChanged();
  Paint();
  ASSERT_TRUE(Envelope().m_flags & 2);
  // Each drawn column of the curve hits the segment of the points around it.
  std::vector<TEnvelopeCurveEntry> const& curve = Envelope().Curve();
  for (int64_t frame : {int64_t(100), int64_t(250), int64_t(350), int64_t(500)})
  {
    auto const at = std::lower_bound(curve.begin(), curve.end(), frame,
                                     [](TEnvelopeCurveEntry const& e, int64_t p) { return e.position < p; });
    ASSERT_NE(at, curve.end());
    QPoint const onLine(int(at->position), m_scene.Layout().Row(at->value));
    TEnvelopeHit const hit = m_scene.HitTest(onLine);
    EXPECT_EQ(hit.kind, TEnvelopeHit::ESegment) << frame;
    EXPECT_EQ(hit.point, frame < 300 ? 0 : 1) << frame;
  }
  // The straight line between the handles is not the drawing.
  EXPECT_EQ(m_scene.HitTest({150, m_scene.Layout().Row(0.6f)}).kind, TEnvelopeHit::ENone);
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
  Paint();
  m_scene.UpdateHover({22050, 116}, {});
  EXPECT_EQ(info.text(), " 1 s / 0 dB");
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&m_scene, &leave);
  EXPECT_TRUE(info.text().isEmpty());
}

namespace
{
// Pixels of the 7 x 7 box around the point that differ between two pictures.
int DifferingAround(QImage const& a, QImage const& b, QPoint const& at)
{
  int count = 0;
  for (int dy = -3; dy <= 3; ++dy)
    for (int dx = -3; dx <= 3; ++dx)
      count += a.pixel(at + QPoint(dx, dy)) != b.pixel(at + QPoint(dx, dy));
  return count;
}
} // namespace

TEST_F(EnvelopeControlActionsTest, HitsLandWhereTheDrawingShowsAfterEditsZoomAndResize)
{
  m_scene.show();
  SetPoints({{0, 1}, {300, 0.5f}, {600, 1}});
  auto handleOfPoint1 = [&]
  {
    TEnvelopeLayout const layout = m_scene.Layout();
    TEnvelopePoint const& point = Envelope().Point(1);
    return QPoint(layout.Column(point.position), layout.Row(point.value));
  };
  auto expectHandleDrawnAndHit = [&](char const* step)
  {
    QPoint const at = handleOfPoint1();
    TEnvelopeHit const hit = m_scene.HitTest(at);
    EXPECT_EQ(hit.kind, TEnvelopeHit::EPoint) << step;
    EXPECT_EQ(hit.point, 1) << step;
    // Hiding the envelope takes the handle away from those pixels: more than a line through them.
    QImage const shown = m_scene.grab().toImage();
    m_config.m_envelopes[0].m_flags &= ~1u;
    m_scene.MarkEnvelopeChanged();
    QImage const hidden = m_scene.grab().toImage();
    m_config.m_envelopes[0].m_flags |= 1u;
    m_scene.MarkEnvelopeChanged();
    Paint();
    EXPECT_GE(DifferingAround(shown, hidden, at), 20) << step << " at " << at.x() << "," << at.y();
  };
  expectHandleDrawnAndHit("drawn");
  EXPECT_EQ(handleOfPoint1(), QPoint(300, 166));

  // An edit: the point dragged right and up; until the next paint nothing is hit.
  Press({300, 166});
  Move({350, 141});
  Move({400, 116});
  Release({400, 116});
  EndGesture();
  EXPECT_EQ(m_scene.HitTest({400, 116}).kind, TEnvelopeHit::ENone);
  Paint();
  EXPECT_EQ(handleOfPoint1(), QPoint(400, 116));
  expectHandleDrawnAndHit("edited");
  EXPECT_NE(m_scene.HitTest({300, 166}).kind, TEnvelopeHit::EPoint);

  // A shorter range: two pixels per frame, the envelope fitted to it.
  TWaveBaseDialog::GetActiveWave()->SelectRange(100, 400, 3, false, false);
  Paint();
  EXPECT_EQ(m_scene.Layout().zoom.pixelsPerFrame, 2);
  EXPECT_EQ(Envelope().Point(Envelope().PointCount() - 1).position, 300);
  expectHandleDrawnAndHit("zoomed");

  // A new size: stale until painted, then every row and column moved.
  QPoint const before = handleOfPoint1();
  m_scene.resize(400, 318);
  EXPECT_EQ(m_scene.HitTest(before).kind, TEnvelopeHit::ENone);
  Paint();
  EXPECT_NE(handleOfPoint1(), before);
  expectHandleDrawnAndHit("resized");
}

TEST_F(EnvelopeControlActionsTest, TheWaveformBehindTheCurveIsThePaintersPicture)
{
  SetPoints({{0, 1}, {600, 1}});
  m_config.m_envelopes[0].m_flags &= ~1u;
  struct TCase
  {
    uint64_t channels;
    int lanes;
  } const cases[] = {{3, 2}, {2, 1}};
  for (TCase const& c : cases)
  {
    TWave* document = TWaveBaseDialog::GetActiveWave();
    document->SelectRange(0, 600, c.channels, false, false);
    m_scene.MarkEnvelopeChanged();
    QImage const scene = m_scene.grab().toImage();
    TEnvelopeLayout const layout = m_scene.Layout();
    ASSERT_EQ(layout.lanes, c.lanes);
    TWaveSceneLayout const waveLayout = EnvelopeWaveLayout(layout);
    TZoomFactor zoom;
    zoom.SetRatio(1, 0); // one frame per pixel
    auto picture = [&](TWave* shown)
    {
      TWaveColumnCache columns(-1, true);
      QImage image(scene.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(m_scene.palette().window().color());
      QPainter painter(&image);
      TWavePaintParams p;
      p.m_painter = &painter;
      p.m_image = &image;
      p.m_updateRect = image.rect();
      p.m_layout = &waveLayout;
      p.m_style = &WaveStyleEntry(0).main;
      p.m_columns = &columns;
      p.m_document = shown;
      p.m_range[1] = zoom.PixelToFrameRange(layout.width - 1);
      p.m_channelMask = int64_t(c.channels);
      p.m_zoom = &zoom;
      PaintWaveform(p);
      painter.end();
      return image.copy(layout.left, layout.top, layout.width, layout.height)
          .convertToFormat(QImage::Format_RGB32);
    };
    QImage const area = scene.copy(layout.left, layout.top, layout.width, layout.height)
                            .convertToFormat(QImage::Format_RGB32);
    QImage const expected = picture(document);
    EXPECT_EQ(area, expected) << c.channels;
    EXPECT_NE(area, picture(nullptr)) << c.channels;
  }
}

TEST_F(EnvelopeControlActionsTest, DisabledOnlyTheWaveformIsDrawn)
{
  SetPoints({{0, 1}, {300, 0.5f}, {600, 1}});
  QImage const enabled = m_scene.grab().toImage();
  m_scene.setEnabled(false);
  QImage const disabled = m_scene.grab().toImage();
  m_config.m_envelopes[0].m_flags &= ~1u;
  m_scene.MarkEnvelopeChanged();
  EXPECT_EQ(m_scene.grab().toImage(), disabled);
  EXPECT_GE(DifferingAround(enabled, disabled, {300, 166}), 20);
  EXPECT_EQ(m_scene.HitTest({300, 166}).kind, TEnvelopeHit::ENone);
  m_scene.setEnabled(true);
}

TEST_F(EnvelopeControlActionsTest, TheRulerFollowsTheValueAxis)
{
  TVerticalRulerControl ruler(nullptr);
  ruler.resize(40, 218);
  m_scene.SetRuler(&ruler);
  // Two lanes: value 1 on the separator.
  m_scene.MarkEnvelopeChanged();
  Paint();
  EXPECT_EQ(ruler.Graduations().at(0).row, 116);
  // One lane of 202 rows: value 1 on its middle, 100 rows below the top.
  TWaveBaseDialog::GetActiveWave()->SelectRange(0, 600, 1, false, false);
  m_scene.resize(602, 219);
  Paint();
  EXPECT_EQ(m_scene.Layout().lanes, 1);
  EXPECT_EQ(ruler.Graduations().at(0).row, 116);
  EXPECT_EQ(m_scene.Layout().Row(2.0f), 16);
  EXPECT_EQ(m_scene.Layout().Row(0.0f), 216);
  // Without a file the ruler takes the middle of its own usable height, and the mouse starts nothing.
  // Before the paint shows that, a double click on the drawn curve inserts nothing.
  g_waveSignaler.ActivateView(nullptr);
  ASSERT_EQ(Envelope().PointCount(), 2);
  for (int click = 0; click < 2; ++click)
  {
    QTest::mousePress(&m_scene, Qt::LeftButton, {}, {300, 116});
    QTest::mouseRelease(&m_scene, Qt::LeftButton, {}, {300, 116});
  }
  EndGesture();
  EXPECT_EQ(Envelope().PointCount(), 2);
  Paint();
  // None given: the middle of the ruler's own usable rows.
  EXPECT_EQ(ruler.Graduations().at(0).row, 117);
  EXPECT_FALSE(m_scene.Layout().ready);
  m_scene.SetRuler(nullptr);

  using TMarks = std::vector<std::pair<int, double>>;
  struct TCase
  {
    int height;
    int middle;
    TMarks marks; // (row, gain) from the middle up, then down
  } const cases[] = {
      // 202 usable rows: 4 graduations of 25.25 rows on each side.
      {218,
       116,
       {{116, 1},
        {91, 1.25},
        {66, 1.5},
        {41, 1.75},
        {15, 2},
        {141, 0.75},
        {166, 0.5},
        {191, 0.25},
        {217, 0}}},
      // None given: the middle of the 101 usable rows under the title band.
      {117, -1, {{66, 1}, {41, 1.5}, {16, 2}, {91, 0.5}, {116, 0}}},
      // Under 48 usable rows only the middle.
      {60, -1, {{38, 1}}},
  };
  for (TCase const& c : cases)
  {
    ruler.resize(40, c.height);
    ruler.SetMiddleRow(c.middle, 0);
    TMarks marks;
    for (TVerticalRulerControl::TGraduation const& g : ruler.Graduations())
      marks.emplace_back(g.row, g.gain);
    EXPECT_EQ(marks, c.marks) << c.height;
  }
  EXPECT_EQ(ruler.Graduations()[0].halfRow, -1);
  ruler.resize(40, 218);
  ruler.SetMiddleRow(116, 0);
  EXPECT_EQ(ruler.Graduations()[1].halfRow, 104);
}
