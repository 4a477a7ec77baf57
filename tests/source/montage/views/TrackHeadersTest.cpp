// The montage track headers: the controls each row gets, the two gain faders against the level
// formula pixel by pixel, their press, drag and wheel rules, fold, mute and solo through the track
// operations with undo and redo, and drops handed to the track area.
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TDocFactory.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/LevelUnits.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/views/TGuiObject.h"
#include "source/montage/views/TTrackFaderObject.h"
#include "source/montage/views/TTrackHeaders.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>

namespace
{
using montage_test::Snapshot;
using track_area_test::TTrackAreaFixture;

// Sends mouse, wheel and drag events to a headers widget and checks what they leave in the
// montage, the layout's buttons and the undo history. The widget works on the fixture's layout and
// montage, so a gesture shows up at once in the tracks the tests read back. Fader and wheel tests
// find a fader, aim at its rectangle and compare gains; button tests click the button the layout
// returns. Gains set directly through Track() add no undo step, so Steps() counts the gestures
// alone. Two derived classes differ only in their number of tracks, for the folding rules that
// depend on it.
class TrackHeadersTest : public TTrackAreaFixture
{
protected:
  explicit TrackHeadersTest(int tracks = 4) : TTrackAreaFixture(tracks)
  {
    // The expected fader columns count back from this width: the left fader begins at 120, the
    // right one at 130 and ends before 140.
    m_headers.resize(150, 400);
    m_headers.Attach(nullptr, &m_layout, &m_montage);
  }
  // Walks the widget's own object list. The kind is compared first because the cast to a fader is
  // only valid for objects of that kind. A missing fader is recorded as a failure that does not
  // stop the test, and the caller gets null.
  TTrackFaderObject* Fader(int track, int channel)
  {
    for (TGuiObject* o = m_headers.GetObjects().GetHead(); o; o = TFlexList<TGuiObject>::GetNext(o))
      if (o->GetKind() == TGuiObject::kFader && o->GetTrackIndex() == track &&
          static_cast<TTrackFaderObject*>(o)->GetChannel() == channel)
        return static_cast<TTrackFaderObject*>(o);
    ADD_FAILURE() << "no fader " << track << "/" << channel;
    return nullptr;
  }
  void Mouse(QEvent::Type type, QPoint const& point, Qt::MouseButton button, Qt::KeyboardModifiers keys)
  {
    // Follows Qt's convention for the two button arguments: a move names no causing button but
    // keeps the held one in the state, a release names its button with none held any more. A drag
    // would not be seen as one if the moves came without the held button.
    QMouseEvent event(type, point, type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), keys);
    QApplication::sendEvent(&m_headers, &event);
  }
  void Wheel(QPoint const& point, int delta, Qt::KeyboardModifiers keys)
  {
    // The delta goes in as the angle delta, with the pixel delta left empty. A positive value
    // turns the wheel up.
    QWheelEvent event(point, m_headers.mapToGlobal(point), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&m_headers, &event);
  }
  // The middle of the fader's handle.
  static QPoint OnHandle(TTrackFaderObject const& fader)
  {
    // HandleOffset counts from the top of the fader's rectangle and the handle is 8 pixels high,
    // so 4 more reach its middle.
    return QPoint(fader.GetRect().center().x(), fader.GetRect().top() + fader.HandleOffset() + 4);
  }
  // Looks the track up at each call instead of keeping a reference, which would dangle once an
  // added track moves the others in memory.
  TAudioTrack& Track(int index) { return *m_montage.GetTrack(index); }
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }

  // Being a member of the derived class, it is destroyed before the layout and the montage in the
  // base class whose addresses it was given.
  TTrackHeaders m_headers;
};

TEST_F(TrackHeadersTest, EachAudioRowGetsFiveButtonsTwoFadersAndItsNumber)
{
  for (int track = 0; track < 2; ++track)
  {
    // Counts through the enum, so the button types from kFold to kSpare have to stay consecutive
    // values.
    for (int type = TButtonObject::kFold; type <= TButtonObject::kSpare; ++type)
      EXPECT_NE(m_layout.FindHeaderButton(track, type), nullptr) << track << " " << type;
    // The button shows the track number counted from 1, while the lookup takes the index counted
    // from 0.
    EXPECT_EQ(m_layout.FindHeaderButton(track, TButtonObject::kNumber)->GetButton()->text(),
              QString::number(track + 1));
    TTrackFaderObject const* left = Fader(track, 0);
    TTrackFaderObject const* right = Fader(track, 1);
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetId(), TGuiObject::kLeftFaderId);
    EXPECT_EQ(right->GetId(), TGuiObject::kRightFaderId);
    EXPECT_EQ(left->GetRect().left(), 150 - 30);
    EXPECT_EQ(right->GetRect().left(), 150 - 20);
    // QRect::right() is the last pixel inside, one less than left plus width, hence the 1 added.
    EXPECT_EQ(right->GetRect().right() + 1, 150 - 10);
  }
}

// The montage's tracks move in memory when one is added: the controls find theirs at each use.
TEST_F(TrackHeadersTest, ATrackAddedWhileShownLeavesTheControlsWorking)
{
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  for (int i = 0; i < 8; ++i)
    ASSERT_TRUE(m_montage.InsertNewTrack(0, 2, 0, dispatching));
  // Painting into a pixmap makes the widget draw with the tracks at their new places, before any
  // event reaches it.
  m_headers.grab();
  TTrackFaderObject* fader = Fader(0, 0);
  ASSERT_TRUE(fader);
  Wheel(fader->GetRect().center(), 30, Qt::NoModifier);
  // The new track starts at 0 dB and 30 units of the wheel add 0.1 dB. The fader has to reach the
  // moved track for both the change and the level read here.
  EXPECT_NEAR(fader->GetLevel(), 0.1, 1e-4);
}

TEST_F(TrackHeadersTest, ARowTooLowForTheNumberButtonLosesOnePixelOfFaderHeight)
{
  // Row positions are in the layout's coordinates; taking off GetTop() turns them into the
  // widget's.
  int const top = m_layout.RowAt(0).top;
  int const offset = m_layout.GetTop();
  // 64 pixels hold the number below the buttons; 40 do not.
  for (int height : {64, 40})
  {
    SCOPED_TRACE(height);
    // The height is written straight into the row, and RebuildObjects then places the controls
    // from it. A fresh layout pass in between could compute the row anew.
    m_layout.RowAt(0).bottom = top + height;
    m_headers.RebuildObjects();
    bool const fits = height == 64;
    // With 64 pixels the fader's last pixel line is top + 64, one beyond the row's own lines; with
    // 40 it is top + 39, the last line of the row.
    EXPECT_EQ(Fader(0, 0)->GetRect().bottom() + 1, top - offset + height + (fits ? 1 : 0));
  }
}

TEST_F(TrackHeadersTest, TheHandleSitsWhereTheLevelSaysAndEachPixelGivesItsGain)
{
  TTrackFaderObject* fader = Fader(0, 0);
  ASSERT_TRUE(fader);
  int const height = fader->GetRect().height();
  for (double db : {-48.0, -30.5, -6.0, 0.0, 6.0})
  {
    Track(0).SetGain(0, float(DbToGain(db)));
    // The handle travels height - 8 pixels over 54 dB, with +6 dB at offset 0 and -48 dB at the
    // far end. At 0 dB the factor is 1 - 48/54, one ninth of the way down: on a travel of 54
    // pixels that is offset 6.
    EXPECT_EQ(fader->HandleOffset(), int(std::lround((1 - (db + 48) / 54) * (height - 8)))) << db;
  }
  // Dragging from 0 dB: each pixel of handle top gives 6 - offset x 54 / (height - 8) dB.
  Track(0).SetGain(0, 1.0f);
  Track(0).SetGain(1, 1.0f);
  QPoint const start = OnHandle(*fader);
  // The distance from the pointer to the handle's top, -4 here. It stays the same through the
  // drag, so the handle does not jump to the pointer when pressed.
  int const grab = fader->GetRect().top() + fader->HandleOffset() - start.y();
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::NoModifier);
  // Each distance counts from the press, not from the move before. The last one goes back up past
  // the starting point.
  for (int dy : {1, 2, 5, 13, -7})
  {
    QPoint const point(start.x(), start.y() + dy);
    Mouse(QEvent::MouseMove, point, Qt::LeftButton, Qt::NoModifier);
    double const expected =
        std::clamp(6 - double(point.y() + grab - fader->GetRect().top()) * 54 / (height - 8), -48.0, 6.0);
    EXPECT_FLOAT_EQ(Track(0).GetGain(0), float(DbToGain(expected))) << dy;
    EXPECT_FLOAT_EQ(Track(0).GetGain(1), Track(0).GetGain(0)) << "linked with the left button";
  }
  Mouse(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoModifier);
  // Press, five moves and release make a single undo step, although each move already changed the
  // gain.
  EXPECT_EQ(Steps(), 1);
  float const moved = Track(0).GetGain(0);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  // Exact comparison is meant: undo and redo put back stored gains for both channels and do not
  // compute them again from decibels.
  EXPECT_EQ(Track(0).GetGain(0), 1.0f);
  EXPECT_EQ(Track(0).GetGain(1), 1.0f);
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(Track(0).GetGain(0), moved);
  EXPECT_EQ(Track(0).GetGain(1), moved);
}

TEST_F(TrackHeadersTest, APressBelowTheHandleNeedsControlWhichResetsTo0dB)
{
  struct TCase
  {
    char const* name;
    int channel;
    Qt::MouseButton button;
    // With Alt the left button loses its link: channel 1 goes to 1.0 and channel 0 keeps its 0.5.
    // The right button in the next case does the same for channel 0 without Alt.
    Qt::KeyboardModifiers keys;
    float left, right;
    int steps;
  } const cases[] = {
      {"no control", 0, Qt::LeftButton, Qt::NoModifier, 0.5f, 0.25f, 0},
      {"control, left button: both", 0, Qt::LeftButton, Qt::ControlModifier, 1.0f, 1.0f, 1},
      {"control and alt: its own channel", 1, Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, 0.5f,
       1.0f, 1},
      {"control, right button: its own channel", 0, Qt::RightButton, Qt::ControlModifier, 1.0f, 0.25f, 1},
  };
  // One track a case: changes of one track in a row make one step.
  int track = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    Track(track).SetGain(0, 0.5f);
    Track(track).SetGain(1, 0.25f);
    int const before = Steps();
    TTrackFaderObject* fader = Fader(track, c.channel);
    QPoint const below(fader->GetRect().center().x(), fader->GetRect().bottom());
    // Makes sure the point misses the handle, where a press would begin a drag. A gain of 0.25 is
    // about -12 dB, which puts the handle a third of the way down, well above the bottom line.
    ASSERT_GT(below.y(), fader->GetRect().top() + fader->HandleOffset() + 8);
    Mouse(QEvent::MouseButtonPress, below, c.button, c.keys);
    Mouse(QEvent::MouseButtonRelease, below, c.button, c.keys);
    EXPECT_EQ(Track(track).GetGain(0), c.left);
    EXPECT_EQ(Track(track).GetGain(1), c.right);
    EXPECT_EQ(Steps() - before, c.steps);
    if (c.steps)
    {
      ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
      EXPECT_EQ(Track(track).GetGain(0), 0.5f);
      EXPECT_EQ(Track(track).GetGain(1), 0.25f);
      ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
      EXPECT_EQ(Track(track).GetGain(0), c.left);
      // Only a case that made a step uses up its track. The first case makes none, so the second
      // one works on track 0 as well.
      ++track;
    }
  }
}

// The link works from either side: here the right channel is dragged and the left one follows.
// Lowering by 10 pixels makes a follower easy to tell from a channel that stayed at 1.0.
TEST_F(TrackHeadersTest, TheRightFaderTakesTheLeftAlongUnlessAltIsHeld)
{
  for (bool alt : {false, true})
  {
    SCOPED_TRACE(alt);
    Track(1).SetGain(0, 1.0f);
    Track(1).SetGain(1, 1.0f);
    TTrackFaderObject* fader = Fader(1, 1);
    Qt::KeyboardModifiers const keys = alt ? Qt::AltModifier : Qt::NoModifier;
    QPoint const start = OnHandle(*fader);
    Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, keys);
    Mouse(QEvent::MouseMove, start + QPoint(0, 10), Qt::LeftButton, keys);
    Mouse(QEvent::MouseButtonRelease, start + QPoint(0, 10), Qt::LeftButton, keys);
    EXPECT_LT(Track(1).GetGain(1), 1.0f);
    EXPECT_EQ(Track(1).GetGain(0), alt ? 1.0f : Track(1).GetGain(1));
  }
}

TEST_F(TrackHeadersTest, ShiftMovesTheLevelATenthAsFarAsTheMouse)
{
  TTrackFaderObject* fader = Fader(0, 0);
  double const perPixel = 54.0 / (fader->GetRect().height() - 8);
  QPoint const start = OnHandle(*fader);
  Mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::NoModifier);
  Mouse(QEvent::MouseMove, start + QPoint(0, 2), Qt::LeftButton, Qt::NoModifier);
  // Taken from the fader after a plain move, so the expected value below starts from the level
  // that pixel gave and not from 0 dB.
  double const reference = fader->GetLevel();
  Mouse(QEvent::MouseMove, start + QPoint(0, 3), Qt::LeftButton, Qt::ShiftModifier);
  Mouse(QEvent::MouseMove, start + QPoint(0, 12), Qt::LeftButton, Qt::ShiftModifier);
  // The fine movement counts from the last move without Shift, at 2, so 12 is 10 pixels further
  // and lowers the level by one pixel's worth. Counting from the first Shift move at 3 would give
  // only 0.9 of it and miss the tolerance.
  EXPECT_NEAR(fader->GetLevel(), reference - 10 * perPixel / 10, 1e-3);
  Mouse(QEvent::MouseButtonRelease, start + QPoint(0, 12), Qt::LeftButton, Qt::ShiftModifier);
}

TEST_F(TrackHeadersTest, TheWheelStepsByTheKeysHeld)
{
  struct TCase
  {
    Qt::KeyboardModifiers keys;
    double step;
    bool otherFollows;
  } const cases[] = {
      {Qt::NoModifier, 0.1, true},
      {Qt::ShiftModifier, 0.01, true},
      {Qt::AltModifier, 1.0, true},
      {Qt::ControlModifier, 0.1, false},
  };
  // Each of the four cases gets a track of its own, which the fixture's default of four tracks
  // just covers.
  int track = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.step);
    Track(track).SetGain(0, float(DbToGain(-10)));
    Track(track).SetGain(1, float(DbToGain(-10)));
    int const before = Steps();
    TTrackFaderObject* fader = Fader(track, 0);
    // 30 is one step of the wheel filter; up raises, down lowers.
    Wheel(fader->GetRect().center(), 30, c.keys);
    EXPECT_NEAR(fader->GetLevel(), -10 + c.step, 1e-4);
    Wheel(fader->GetRect().center(), -60, c.keys);
    // Two steps down from one step up end one step below the start: without keys -10 goes to -9.9
    // and then to -10.1.
    EXPECT_NEAR(fader->GetLevel(), -10 - c.step, 1e-4);
    // The other channel either makes the same two movements or, with Control, stays at -10. The
    // -144 is only the level for a gain too small to convert.
    EXPECT_NEAR(GainToDb(Track(track).GetGain(1), -144), c.otherFollows ? -10 - c.step : -10, 1e-4);
    // The steps of one track in a row are one undo step, which puts back the level before the first.
    EXPECT_EQ(Steps() - before, 1);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_NEAR(fader->GetLevel(), -10, 1e-4);
    ++track;
  }
}

class TwoTrackHeadersTest : public TrackHeadersTest
{
protected:
  TwoTrackHeadersTest() : TrackHeadersTest(2) {}
};

// One track has to stay unfolded. Folding track 1 while track 0 is folded would break that, so
// track 0 opens in the same click.
TEST_F(TwoTrackHeadersTest, FoldingTheLastUnfoldedOfTwoTracksFirstUnfoldsTheOther)
{
  Track(0).SetFolded(true);
  ASSERT_FALSE(Track(1).m_folded);
  QTest::mouseClick(m_layout.FindHeaderButton(1, TButtonObject::kFold)->GetButton(), Qt::LeftButton);
  EXPECT_TRUE(Track(1).m_folded);
  EXPECT_FALSE(Track(0).m_folded);
  // Unfolding asks nothing of the others.
  QTest::mouseClick(m_layout.FindHeaderButton(1, TButtonObject::kFold)->GetButton(), Qt::LeftButton);
  EXPECT_FALSE(Track(1).m_folded);
  EXPECT_FALSE(Track(0).m_folded);
}

TEST_F(TwoTrackHeadersTest, MuteAndSoloGoThroughTheTrackOperationsWithUndoAndRedo)
{
  auto const before = Snapshot(m_montage);
  QTest::mouseClick(m_layout.FindHeaderButton(0, TButtonObject::kMute)->GetButton(), Qt::LeftButton);
  EXPECT_TRUE(Track(0).m_muted);
  ASSERT_EQ(Steps(), 1);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == before);
  // The button has to follow the undo by itself, since nothing here asks the headers to refresh.
  // The same holds for the redo below.
  EXPECT_FALSE(m_layout.FindHeaderButton(0, TButtonObject::kMute)->GetButton()->isChecked());
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_TRUE(Track(0).m_muted);
  EXPECT_TRUE(m_layout.FindHeaderButton(0, TButtonObject::kMute)->GetButton()->isChecked());
}

TEST_F(TrackHeadersTest, SoloMutesTheOthersAsOneStepWithUndoAndRedo)
{
  auto const before = Snapshot(m_montage);
  QTest::mouseClick(m_layout.FindHeaderButton(1, TButtonObject::kSolo)->GetButton(), Qt::LeftButton);
  EXPECT_TRUE(Track(1).m_solo);
  EXPECT_TRUE(m_layout.FindHeaderButton(1, TButtonObject::kSolo)->GetButton()->isChecked());
  // Solo is one flag on track 1 and mute flags on the other three. One undo has to take back all
  // four changes, which the comparison of whole snapshots proves.
  for (int track : {0, 2, 3})
  {
    EXPECT_TRUE(Track(track).m_muted) << track;
    EXPECT_TRUE(m_layout.FindHeaderButton(track, TButtonObject::kMute)->GetButton()->isChecked()) << track;
  }
  ASSERT_EQ(Steps(), 1);
  auto const soloed = Snapshot(m_montage);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_FALSE(m_layout.FindHeaderButton(1, TButtonObject::kSolo)->GetButton()->isChecked());
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == soloed);
}

TEST_F(TrackHeadersTest, APressBesideTheControlsFocusesTheTrackOfItsRow)
{
  int const offset = m_layout.GetTop();
  struct TCase
  {
    int y;
    int track;
  } const cases[] = {
      {m_layout.RowAt(2).top - offset + 20, m_layout.RowAt(2).GetTrack()},
      {m_layout.RowAt(1).top - offset + 20, m_layout.RowAt(1).GetTrack()},
      // Below the last row counts for the last row.
      {m_headers.height() - 1, m_layout.RowAt(m_layout.GetRowCount() - 1).GetTrack()},
  };
  for (TCase const& c : cases)
  {
    QPoint const point(100, c.y);
    // Buttons and faders take their own presses, so the test holds only if the point at x 100 is
    // on bare ground.
    ASSERT_EQ(m_headers.HitObject(point), nullptr) << c.y;
    Mouse(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::NoModifier);
    Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(m_montage.GetFocusedTrack(), c.track) << c.y;
  }
  // Focusing a track is no edit and must not fill the undo history.
  EXPECT_EQ(Steps(), 0);
}

TEST_F(TrackHeadersTest, FilesDroppedOnTheHeadersReachTheAreaOnlyAtTheStart)
{
  TWaveFactory factory;
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/nonexistent/dropped.wav")});
  // A drop of files focuses the track it lands on before the files are read.
  QPoint const point(20, m_layout.RowAt(1).top - m_layout.GetTop() + 5);
  // An unsupported type would leave the focus alone too, and the round starting at 500 would then
  // pass for the wrong reason.
  ASSERT_TRUE(TDocFactory::AreSupportedUrls(files.urls()));
  for (frame_t start : {frame_t(500), frame_t(0)})
  {
    SCOPED_TRACE(start);
    m_montage.SetFocusedTrack(0, false);
    m_area.SetRange({start, start + 999}, false, false);
    montage_test::TMessageRecorder boxes;
    QDragEnterEvent enter(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_headers, &enter);
    // The headers accept the drag in both rounds. Whether the area shows its start makes a
    // difference only at the drop.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(point, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m_headers, &drop);
    QCoreApplication::sendPostedEvents();
    // The file does not exist, so no clip can tell whether the drop arrived; the focus does. It
    // moves to track 1 when the area starts at 0 and stays on track 0 when it starts at 500.
    EXPECT_EQ(m_montage.GetFocusedTrack(), start == 0 ? 1 : 0);
    EXPECT_TRUE(m_montage.GetClips().empty());
  }
}

class OneTrackHeadersTest : public TrackHeadersTest
{
protected:
  OneTrackHeadersTest() : TrackHeadersTest(1) {}
};

TEST_F(OneTrackHeadersTest, TheOnlyTrackSaysItCannotBeFoldedAndStaysUnfolded)
{
  TMessageRecorder recorder(EAnswerYes);
  auto const before = Snapshot(m_montage);
  QTest::mouseClick(m_layout.FindHeaderButton(0, TButtonObject::kFold)->GetButton(), Qt::LeftButton);
  // With no other track to unfold instead, the click ends in this message and changes neither the
  // montage nor the history.
  EXPECT_EQ(recorder.texts, QStringList{"The montage only has one track: it cannot be folded."});
  EXPECT_FALSE(Track(0).m_folded);
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(Steps(), 0);
}

// The number button and a right press beside the controls open the track menu for their track.
TEST_F(TrackHeadersTest, TheNumberButtonAndARightPressOpenTheTrackMenuForTheirTrack)
{
  // The program's menu tables, as the application registers them.
  RegisterProgramMenuSeedTables();
  auto* const workspace = new TMainWorkspace;
  for (char const* name : {"ActAddStereoTrack", "ActMuteTrack"})
  {
    // The workspace is the parent of these actions, so deleting it at the end deletes them as
    // well. Their handlers do nothing, as the test looks only at the menu's entries.
    auto* const action = new QAction(QString::fromLatin1(name), workspace);
    workspace->GetActionRegistry().Register(name, action, [](QAction&) {});
  }
  struct
  {
    char const* name;
    int track;
    bool number;
  } const cases[] = {{"number button of track 2", 2, true}, {"right press beside row 1", 1, false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_montage.SetFocusedTrack(0, false);
    QString title;
    // No track has this index, so a menu that never opened fails the comparison below.
    int focusedWhileOpen = -1;
    // The menu may hold the click in its own event loop until it closes, so the look at it has to
    // be queued beforehand. The timer then fires inside that loop, or in processEvents below if
    // the click returned at once.
    QTimer::singleShot(0,
                       [&]
                       {
                         auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                         if (!menu)
                           return;
                         title = menu->objectName() + QLatin1Char(':');
                         for (QAction const* action : menu->actions())
                           if (!action->isSeparator())
                             title += action->objectName() + QLatin1Char(' ');
                         // Read while the menu is still open, because its entries act on the
                         // focused track: focusing only after it closed would be too late.
                         focusedWhileOpen = m_montage.GetFocusedTrack();
                         menu->close();
                       });
    if (c.number)
    {
      TButtonObject* const number = m_layout.FindHeaderButton(c.track, TButtonObject::kNumber);
      ASSERT_NE(number, nullptr);
      QTest::mouseClick(number->GetButton(), Qt::LeftButton);
    }
    else
    {
      QPoint const point(100, m_layout.RowAt(c.track).top - m_layout.GetTop() + 20);
      ASSERT_EQ(m_headers.HitObject(point), nullptr);
      Mouse(QEvent::MouseButtonPress, point, Qt::RightButton, Qt::NoModifier);
      Mouse(QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoModifier);
    }
    QApplication::processEvents();
    EXPECT_TRUE(title.contains(QLatin1String("ActAddStereoTrack"))) << title.toStdString();
    EXPECT_EQ(focusedWhileOpen, c.track);
    EXPECT_EQ(m_montage.GetFocusedTrack(), c.track);
  }
  EXPECT_EQ(Steps(), 0);
  delete workspace;
}
} // namespace
