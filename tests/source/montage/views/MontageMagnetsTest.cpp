// Snapping in the montage window, offscreen: the magnetic action's hint arrow, snapped position and
// indicator; the track area's magnets and veto as the montage view hands them on; and the time
// ruler's zoom gesture (factor above and below the ruler, Shift, a click, a double click).
#include "source/montage/views/TMagneticAction.h"
#include "source/montage/views/TMontageZoomingAction.h"

#include "core/runtime/TOperation.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TPopupArrow.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MagnetArray.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/MontageTestSupport.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TClipView.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TWavePref.h"
#include "support/PopupArrowLook.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using test_support::ShownArrow;

// A magnetic action that refuses every position.
class TRefusingAction : public TMagneticAction
{
public:
  using TMagneticAction::TMagneticAction;
  bool AcceptsPosition(int, frame_t) const override { return false; }
};

class MontageMagnetsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Rows and a style to paint with: the area draws nothing without them.
    m_savedStyle = std::move(g_montageStyle);
    g_montageStyle = std::make_unique<TMontageStyle>(montage_test::DistinctMontageStyle());
    montage_test::EnsureTracks(m_montage, 2);
    m_area = new TTrackArea(&m_view);
    m_area->Init(&m_window, &m_layout, &m_montage);
    m_area->resize(800, 300);
    m_area->_OnNewSize();
    m_view.resize(820, 320);
    m_view.show();
  }
  void TearDown() override { g_montageStyle = std::move(m_savedStyle); }
  // A cue point magnet at column x with a position no pixel mapping gives.
  TMontageMagnet const& AddMagnet(int x, frame_t position = 777777)
  {
    m_area->GetMagnets()->AddMagnet(kMagnetCue, position, QRect(x, 10, 1, 40), nullptr, 0);
    TMagnetArray const& magnets = *m_area->GetMagnets();
    return magnets[magnets.GetCount() - 1];
  }
  // The column of the snap indicator the track area draws over its picture without one (a line with
  // a column of shade either side), -1 when it draws none.
  int IndicatorColumn(QImage const& plain) const
  {
    QImage const now = m_area->grab().toImage();
    std::vector<int> changed;
    for (int x = 0; x < now.width(); ++x)
      for (int y = 0; y < now.height(); ++y)
        if (now.pixel(x, y) != plain.pixel(x, y))
        {
          changed.push_back(x);
          break;
        }
    if (changed.empty())
      return -1;
    if (changed.size() > 3 || changed.back() - changed.front() >= 3)
      return -2;
    return changed[changed.size() / 2];
  }
  static TMouseRecord Record(int x, int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
  {
    TMouseRecord record;
    record.button = Qt::LeftButton;
    record.buttons = Qt::LeftButton;
    record.point = QPoint(x, y);
    record.modifiers = modifiers;
    return record;
  }

  std::unique_ptr<TMontageStyle> m_savedStyle;
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  track_area_test::TFakeTrackAreaWindow m_window;
  TTrackLayout m_layout{&m_montage, &m_window};
  // Destroyed first, with its track area.
  TMontageView m_view{&m_montage};
  TTrackArea* m_area = nullptr;
};
} // namespace

TEST_F(MontageMagnetsTest, TheHintArrowNamesTheMagnetAndTheIndicatorFollows)
{
  // Made with the window: the four fixed magnets.
  ASSERT_NE(m_area->GetMagnets(), nullptr);
  EXPECT_EQ(m_area->GetMagnets()->GetCount(), 4);
  TMontageMagnet const first = AddMagnet(100, 5000);
  QImage const plain = m_area->grab().toImage();
  auto action = std::make_unique<TMagneticAction>(m_area, true, 3);
  EXPECT_FALSE(action->IsSnapped());

  // Right side: the arrow's point one column right of the magnet, at its middle row.
  EXPECT_EQ(action->ShowMagnetHint(QPoint(102, 20), &first, 1), 5000);
  EXPECT_TRUE(action->IsSnapped());
  QPointer<TPopupArrow> const arrow = ShownArrow();
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->GetText().toStdString(), "Cue point");
  EXPECT_EQ(arrow->geometry().left(), arrow->GetPoint().x()); // the box lies right of the point
  EXPECT_EQ(arrow->GetPoint(), m_area->mapToGlobal(QPoint(101, 30)));
  EXPECT_EQ(IndicatorColumn(plain), 100);

  // The same mark keeps its arrow; another one gets a new arrow, left of it for side 0.
  action->ShowMagnetHint(QPoint(99, 20), &first, 1);
  EXPECT_TRUE(arrow);
  EXPECT_EQ(ShownArrow(arrow.data()), nullptr);
  TMontageMagnet second = first;
  second.left = 200;
  second.right = 201;
  second.kind = kMagnetLeftClipEdge;
  action->ShowMagnetHint(QPoint(203, 20), &second, 0);
  EXPECT_FALSE(arrow);
  ASSERT_NE(ShownArrow(), nullptr);
  EXPECT_EQ(ShownArrow()->GetText().toStdString(), "Left Clip Edge");
  EXPECT_EQ(ShownArrow()->GetPoint(), m_area->mapToGlobal(QPoint(199, 30)));

  // No magnet: the arrow goes, the position is the one under the mouse (the last of its column
  // for a right edge), the indicator at the mouse column.
  EXPECT_EQ(action->ShowMagnetHint(QPoint(150, 20), nullptr, 0), m_area->PixelToPosition(150));
  EXPECT_EQ(ShownArrow(), nullptr);
  EXPECT_FALSE(action->IsSnapped());
  EXPECT_EQ(IndicatorColumn(plain), 150);
  EXPECT_EQ(action->ShowMagnetHint(QPoint(150, 20), nullptr, 1), m_area->PixelToPositionEnd(150));

  // Hidden for good: further hints leave the indicator off, and the arrow goes with the action.
  action->ShowMagnetHint(QPoint(102, 20), &first, 1);
  action->HideIndicator();
  EXPECT_EQ(IndicatorColumn(plain), -1);
  EXPECT_EQ(ShownArrow(), nullptr);
  action->ShowMagnetHint(QPoint(102, 20), &first, 1);
  EXPECT_EQ(IndicatorColumn(plain), -1);
  QPointer<TPopupArrow> const last = ShownArrow();
  EXPECT_TRUE(last);
  action.reset();
  EXPECT_FALSE(last);
}

TEST_F(MontageMagnetsTest, ARefusedPositionRemovesTheIndicatorAndAGoneAreaIsLeftAlone)
{
  TMontageMagnet const magnet = AddMagnet(100, 5000);
  QImage const plain = m_area->grab().toImage();
  TRefusingAction refusing(m_area, true, 1);
  EXPECT_EQ(refusing.ShowMagnetHint(QPoint(100, 20), &magnet, 0), 5000);
  EXPECT_EQ(IndicatorColumn(plain), -1);

  auto action = std::make_unique<TMagneticAction>(m_area, true, 1);
  action->ShowMagnetHint(QPoint(100, 20), &magnet, 0);
  delete m_area;
  m_area = nullptr;
  EXPECT_EQ(action->GetTrackArea(), nullptr);
  EXPECT_EQ(action->ShowMagnetHint(QPoint(1, 1), nullptr, 0), 5000);
  action->HideIndicator();
  action.reset();
}

TEST_F(MontageMagnetsTest, TheViewHandsOnTheAreaAndItsVeto)
{
  // The window's own track area answers.
  TTrackArea* const area = m_view.GetTrackArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(m_view.MagnetAreaHeight(), area->height());
  EXPECT_EQ(m_view.MagnetPixel(12345), area->PositionToPixelClamped(12345, 2));
  EXPECT_EQ(m_view.MagnetPosition(17), area->PixelToPosition(17));
  EXPECT_EQ(m_view.ShownTrackAt(-1), -1);
  EXPECT_EQ(m_view.ShownTrackAt(area->GetLayout()->GetRowCount()), -1);

  // The magnets of a clip in a live edit (not pickable) do not attract.
  TClip clip(&m_montage);
  TMontageMagnet magnet;
  magnet.kind = kMagnetLeftClipEdge;
  magnet.owner = &clip;
  EXPECT_TRUE(m_view.AcceptsMagnet(1, magnet, nullptr, kMagnetLeftClipEdge));
  clip.m_pickable = false;
  EXPECT_FALSE(m_view.AcceptsMagnet(1, magnet, nullptr, kMagnetLeftClipEdge));
  clip.m_pickable = true;

  // A marker bound to the dragged clip, or to a clip in the live edit, does not attract either.
  TMarker marker;
  TMontageMagnet markerMagnet;
  markerMagnet.kind = kMagnetMarker;
  markerMagnet.owner = &marker;
  EXPECT_TRUE(m_view.AcceptsMagnet(0, markerMagnet, &clip, kMagnetCue));
  marker.SetClipBinding(&clip, 1, 0);
  EXPECT_FALSE(m_view.AcceptsMagnet(0, markerMagnet, &clip, kMagnetCue));
  EXPECT_TRUE(m_view.AcceptsMagnet(0, markerMagnet, nullptr, kMagnetCue));
  clip.m_pickable = false;
  EXPECT_FALSE(m_view.AcceptsMagnet(0, markerMagnet, nullptr, kMagnetCue));
  clip.m_pickable = true;

  // With crossfade mode 9 a dragged clip's start never snaps to the end of its left partner.
  TClip edited(&m_montage);
  TClipView editedView(&edited);
  clip.m_crossfadeRight = &edited;
  magnet.kind = kMagnetRightClipEdge;
  m_montage.GetOptions().m_autoCrossfadeMode = 9;
  EXPECT_TRUE(m_view.AcceptsMagnet(1, magnet, &edited, kMagnetLeftClipEdge));
  area->SetDraggedClipView(&editedView, true);
  EXPECT_FALSE(m_view.AcceptsMagnet(1, magnet, &edited, kMagnetLeftClipEdge));
  EXPECT_TRUE(m_view.AcceptsMagnet(2, magnet, &edited, kMagnetRightClipEdge));
  m_montage.GetOptions().m_autoCrossfadeMode = 0;
  EXPECT_TRUE(m_view.AcceptsMagnet(1, magnet, &edited, kMagnetLeftClipEdge));
  area->SetDraggedClipView(nullptr, false);
}

TEST(MontageZoomingFactorTest, AboveTheBandZoomsInBelowTheRulerOut)
{
  // Marker band bottom 20, first row at 40; 8 frames a pixel at the press.
  frame_t const length = 100000000;
  struct
  {
    int y;
    double factor;
  } const cases[] = {
      {19, 8.0}, {30, 8.0},  {40, 8.0},
      {41, 8.0}, {-1, 16.0}, {-21, 32.0},
      {61, 4.0}, {81, 2.0},  {0, 8.0 * std::pow(2.0, 19.0 / 20.0)},
  };
  for (auto const& c : cases)
    EXPECT_DOUBLE_EQ(TMontageZoomingAction::FactorAt(8.0, c.y, 20, 40, length, 1000), c.factor) << c.y;
  // Limited: never more than the length over the width, never below 1/32 frame a pixel.
  EXPECT_DOUBLE_EQ(TMontageZoomingAction::FactorAt(8.0, -100, 20, 40, 10000, 1000), 10.0);
  EXPECT_DOUBLE_EQ(TMontageZoomingAction::FactorAt(8.0, 500, 20, 40, length, 1000), 1.0 / 32.0);
}

TEST_F(MontageMagnetsTest, AClickSetsTheCursorAndStaysOneNavigationStep)
{
  MontagePreferences().scrollOnPlay = 3;
  TMouseObserver observer(m_area);
  m_montage.SetCursorPosition(123457);
  observer.InitNewMouseAction(std::make_unique<TMontageZoomingAction>(m_area), Record(40, 5));
  EXPECT_EQ(m_window.navigationSteps, 1);
  EXPECT_TRUE(m_window.lastFlush);
  EXPECT_FALSE(m_window.lastImmediate);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::SizeAllCursor);
  EXPECT_EQ(MontagePreferences().scrollOnPlay, 0);
  frame_t const pressed = std::max<frame_t>(0, m_area->PixelToPosition(40));
  EXPECT_EQ(m_montage.GetCursorPosition(), pressed);

  // Released without a move: the cursor at the press, the gesture kept for a double click.
  m_montage.SetCursorPosition(123457);
  observer.ReleaseButton(Record(40, 5));
  EXPECT_EQ(m_montage.GetCursorPosition(), pressed);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_NE(observer.GetAction(), nullptr);
  EXPECT_EQ(m_window.navigationEnds, 0);
  observer.CancelAction();
  EXPECT_EQ(m_window.navigationEnds, 1);
  EXPECT_EQ(MontagePreferences().scrollOnPlay, 3);
}

TEST_F(MontageMagnetsTest, DraggingMovesTheCursorToMagnetsUnlessShiftIsHeld)
{
  bool const noSnap = g_wavePref.NoSnapIfHyperZoom;
  g_wavePref.NoSnapIfHyperZoom = false;
  AddMagnet(302, 777777);
  TMouseObserver observer(m_area);
  // Inside the time ruler the zoom stays, so the clip magnets are not built anew under the test's.
  int const y = m_area->GetMarkerBandHeight() + 1;

  // With Shift the cursor keeps its place.
  observer.InitNewMouseAction(std::make_unique<TMontageZoomingAction>(m_area), Record(40, 5));
  m_montage.SetCursorPosition(4242);
  observer.OnMouseMove(Record(300, y, Qt::ShiftModifier));
  EXPECT_EQ(m_montage.GetCursorPosition(), 4242);

  // Without, it follows the mouse and snaps to the cue point 2 pixels away, with its arrow.
  observer.OnMouseMove(Record(300, y));
  EXPECT_EQ(m_montage.GetCursorPosition(), 777777);
  auto* const action = dynamic_cast<TMontageZoomingAction*>(observer.GetAction());
  ASSERT_NE(action, nullptr);
  ASSERT_NE(ShownArrow(), nullptr);
  EXPECT_EQ(ShownArrow()->GetText().toStdString(), "Cue point");
  observer.OnMouseMove(Record(600, y));
  EXPECT_EQ(m_montage.GetCursorPosition(), std::max<frame_t>(0, m_area->PixelToPosition(600)));
  EXPECT_EQ(ShownArrow(), nullptr);

  // The release after a move ends the navigation step at once and the gesture.
  observer.ReleaseButton(Record(600, y));
  EXPECT_EQ(m_window.navigationEnds, 1);
  EXPECT_EQ(observer.GetAction(), nullptr);
  EXPECT_EQ(m_window.navigationEnds, 1);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  g_wavePref.NoSnapIfHyperZoom = noSnap;
}

namespace
{
// The transport as the documents see it: records the starts, another document playing or not.
struct TRecordedTransport
{
  TRecordedTransport()
  {
    Starts().clear();
    OtherPlays() = false;
    ThisPlays() = false;
    DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
    {
      Starts().push_back(request.startPosition);
      return true;
    };
    DocumentTransportHooks().isPlaybackActive = [] { return OtherPlays(); };
    DocumentTransportHooks().isPlaying = [](TAudioObject const*) { return ThisPlays(); };
  }
  ~TRecordedTransport() { DocumentTransportHooks() = saved; }
  static std::vector<frame_t>& Starts()
  {
    static std::vector<frame_t> starts;
    return starts;
  }
  static bool& OtherPlays()
  {
    static bool plays = false;
    return plays;
  }
  static bool& ThisPlays()
  {
    static bool plays = false;
    return plays;
  }
  TDocumentTransportHooks const saved = DocumentTransportHooks();
};
} // namespace

TEST_F(MontageMagnetsTest, ADoubleClickPlaysFromTheCursorAndEnds)
{
  montage_test::TFakeMedia media(&m_montage);
  montage_test::AddAudioClip(m_montage, &media, 0, 0, 0, 99999);
  TRecordedTransport transport;
  {
    TMontageZoomingAction action(m_area);
    m_montage.SetCursorPosition(500);
    EXPECT_EQ(action.OnButtonDown(Record(40, 5), 1), TMouseAction::EEnd);
    EXPECT_EQ(TRecordedTransport::Starts(), std::vector<frame_t>{500});
    EXPECT_TRUE(action.IsDone());
    EXPECT_TRUE(action.IsCancelled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(m_montage.GetCursorPosition(), 500);
    // A done gesture plays nothing more.
    action.OnButtonDown(Record(40, 5), 1);
    EXPECT_EQ(TRecordedTransport::Starts().size(), 1u);
  }
  EXPECT_EQ(m_window.navigationSteps, 1);
  EXPECT_EQ(m_window.navigationEnds, 1);

  // While another document plays, a press plays the montage from the press; the release then
  // changes nothing more.
  TRecordedTransport::Starts().clear();
  TRecordedTransport::OtherPlays() = true;
  TMouseObserver observer(m_area);
  observer.InitNewMouseAction(std::make_unique<TMontageZoomingAction>(m_area), Record(40, 5));
  frame_t const pressed = std::max<frame_t>(0, m_area->PixelToPosition(40));
  EXPECT_EQ(TRecordedTransport::Starts(), std::vector<frame_t>{pressed});
  EXPECT_EQ(m_montage.GetCursorPosition(), pressed);
  m_montage.SetCursorPosition(4242);
  observer.ReleaseButton(Record(40, 5));
  EXPECT_EQ(TRecordedTransport::Starts().size(), 1u);
  EXPECT_EQ(m_montage.GetCursorPosition(), 4242);
  EXPECT_EQ(observer.GetAction(), nullptr);
}

namespace
{
class TSetClock : public TOperationClock
{
public:
  int64_t GetMilliseconds() const override { return ms; }
  int64_t ms = 1000;
};
} // namespace

TEST_F(MontageMagnetsTest, AClickIntoTheMontagePlayingRestartsItThere)
{
  montage_test::TFakeMedia media(&m_montage);
  montage_test::AddAudioClip(m_montage, &media, 0, 0, 0, 99999);
  TRecordedTransport transport;
  TRecordedTransport::OtherPlays() = true;
  TRecordedTransport::ThisPlays() = true;
  TSetClock clock;
  TMouseObserver::SetClock(&clock);
  frame_t const pressed = std::max<frame_t>(0, m_area->PixelToPosition(40));
  // The moved-by-user flag tells a long click (500 ms or more) from a short one.
  for (int64_t held : {499, 500})
  {
    TRecordedTransport::Starts().clear();
    m_montage.SetCursorMovedByUser(held < 500);
    TMouseObserver observer(m_area);
    observer.InitNewMouseAction(std::make_unique<TMontageZoomingAction>(m_area), Record(40, 5));
    EXPECT_TRUE(TRecordedTransport::Starts().empty());
    clock.ms += held;
    observer.ReleaseButton(Record(40, 5));
    EXPECT_EQ(TRecordedTransport::Starts(), std::vector<frame_t>{pressed}) << held;
    EXPECT_EQ(m_montage.IsCursorMovedByUser(), held >= 500) << held;
    EXPECT_EQ(observer.GetAction(), nullptr);
  }
  TMouseObserver::SetClock(nullptr);
}
