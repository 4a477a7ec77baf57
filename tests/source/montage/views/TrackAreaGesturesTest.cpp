// The track area's gestures driven by mouse events through the framework's observer: the lock
// questions of a press, the popup menus and their entries, and each mouse tool's press, moves and
// release, with the clips field by field after the release, the undo and the redo, and after a
// cancellation (Escape, a second button) that must leave nothing behind.
#include "core/runtime/TException.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDrag.h"
#include "platform/ambrel/TDropableItem.h"
#include "platform/ambrel/TMenu.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/views/TMontageMouseAction.h"
#include "source/montage/views/TMontageMouseTools.h"
#include "source/montage/views/TTrackArea.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/workspace/TMainWorkspace.h"
#include "tests/source/montage/views/TrackAreaTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <functional>

#include <gtest/gtest.h>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using track_area_test::TGestureFixture;
using Keys = Qt::KeyboardModifiers;

// Adds the event helpers, the pixel helpers for a clip's parts and two recordings to the shared
// fixture: the entries of each popup menu and the calls made to the transport bar.
class TrackAreaGesturesTest : public TGestureFixture
{
public:
  TrackAreaGesturesTest()
      : m_menuAnswers(
            [this](QMenu& menu) -> QAction*
            {
              QStringList entries;
              // An entry is noted by its object name, or by its text if it has none; a separator
              // becomes "-".
              for (QAction* action : menu.actions())
                entries << (action->isSeparator()            ? QStringLiteral("-")
                            : action->objectName().isEmpty() ? action->text()
                                                             : action->objectName());
              menus << entries.join(QLatin1Char(','));
              return nullptr;
            })
  {
    // Each call is kept by name, with " third" added when it concerns the third clip, as in
    // "SetMovedClip third". The lambda holds this fixture, so the destructor has to remove it.
    TMontageMouseAction::SetTransportRecorder(
        [this](char const* call, void const* object)
        { transport << QString::fromLatin1(call) + (object == third ? " third" : ""); });
  }
  ~TrackAreaGesturesTest() override { TMontageMouseAction::SetTransportRecorder(nullptr); }

  // Delivered synchronously, so the area's reaction is complete when the call returns.
  void Send(QEvent::Type type, QPoint const& point, Qt::MouseButton button, Qt::MouseButtons buttons,
            Keys keys)
  {
    QMouseEvent event(type, point, button, buttons, keys);
    QCoreApplication::sendEvent(&m_area, &event);
  }
  // Also serves as the second button that cancels a running gesture; such a press names only its
  // own button as held.
  void Press(QPoint const& point, Keys keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
  {
    Send(QEvent::MouseButtonPress, point, button, button, keys);
  }
  void Move(QPoint const& point, Keys keys = Qt::NoModifier)
  {
    Send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, keys);
  }
  void Release(QPoint const& point, Keys keys = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
  {
    Send(QEvent::MouseButtonRelease, point, button, Qt::NoButton, keys);
  }
  // Press, two moves (the first starts the drag) and the release.
  void Drag(QPoint const& from, QPoint const& to, Keys keys = Qt::NoModifier)
  {
    Press(from, keys);
    // The halfway move gets the drag going and the next one reaches the target, so the gesture
    // also handles an intermediate position.
    Move(from + (to - from) / 2, keys);
    Move(to, keys);
    Release(to, keys);
  }
  // The observer holds an action only while a gesture is in progress; a null action after a
  // release or a cancellation means that it has ended.
  bool GestureRuns() const
  {
    return TMouseObserver::Of(const_cast<TTrackArea*>(&m_area))->GetAction() != nullptr;
  }
  // Three pixels above the level reference line, inside the clip. The same line decides the edges:
  // RightEdge aims three pixels below it.
  QPoint Body(TClip* clip, int dx = 30)
  {
    return QPoint(View(clip)->m_left + dx, View(clip)->m_levelReference - 3);
  }
  QPoint RightEdge(TClip* clip) { return QPoint(View(clip)->m_fadeOutX, View(clip)->m_levelReference + 3); }
  // Two pixels above the bottom of the clip's zone, where a drag slides the source once the option
  // for it is set.
  QPoint LowerBand(TClip* clip, int dx = 30)
  {
    return QPoint(View(clip)->m_left + dx, View(clip)->m_zoneBottom - 2);
  }
  // The release state equals the one redo gives, and undo gives the state before.
  void ExpectOneStep(TMontageState const& before)
  {
    // Call it right after the release, as the current state is taken for the one that redo must
    // give. It ends in that state again, so callers can still undo the step themselves.
    TMontageState const after = Snapshot(m_montage);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(montage_test::WalksHistoryThrough(m_montage, {before, after}));
  }

  QStringList menus;
  QStringList transport;
  // Declared last, so it is destroyed before the list its callback fills.
  track_area_test::TMenuAnswerer m_menuAnswers;
};

// A left press on something locked is used up by the question. Whatever the answer, the same press
// does not go on to drag the clip; Yes only removes the lock.
TEST_F(TrackAreaGesturesTest, ALeftPressOnALockedTrackOrClipOnlyAsks)
{
  m_montage.GetTrack(1)->m_locked = true;
  struct
  {
    char const* name;
    bool lockedTrack;
    int answer;
    char const* question;
    bool lockedAfter;
  } const cases[] = {
      {"locked track, No", true, EAnswerNo, "This track is locked. Do you want to remove the lock?", true},
      {"locked track, Yes", true, EAnswerYes, "This track is locked. Do you want to remove the lock?", false},
      {"locked clip, No", false, EAnswerNo, "This clip is locked. Do you want to remove the lock?", true},
      {"locked clip, Yes", false, EAnswerYes, "This clip is locked. Do you want to remove the lock?", false},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_montage.GetTrack(1)->m_locked = c.lockedTrack;
    locked->m_flags |= 0x4;
    // On the locked track the pressed clip is the third, which has no lock of its own, so the
    // question must come from the track.
    TClip* clip = c.lockedTrack ? third : locked;
    TMontageState const before = Snapshot(m_montage);
    TMessageRecorder recorder(c.answer);
    QPoint const from = Body(clip);
    Press(from);
    // A move of 40 pixels would shift the clip if the press had started a gesture.
    Move(from + QPoint(40, 0));
    Release(from + QPoint(40, 0));
    EXPECT_EQ(recorder.texts, QStringList{QString::fromLatin1(c.question)});
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(clip->m_start, before.clips[0].uid == clip->m_uid ? before.clips[0].start : clip->m_start);
    // Reads the lock the question was about, either the track's or the clip's flag 0x4.
    EXPECT_EQ(c.lockedTrack ? m_montage.GetTrack(1)->m_locked : (clip->m_flags & 0x4) != 0, c.lockedAfter);
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
    // Both locks are removed so that an answer of No does not carry over into the next case.
    m_montage.GetTrack(1)->m_locked = false;
    locked->m_flags &= ~0x4;
    // The clips still start where the fixture put them: the third at 400, the locked one at 100.
    EXPECT_EQ(clip->m_start, c.lockedTrack ? 400 : 100);
  }
}

TEST_F(TrackAreaGesturesTest, ARightClickOnAnEmptyPlaceOfALockedTrackAsksBeforeTheInsertMenu)
{
  m_montage.GetTrack(1)->m_locked = true;
  {
    // The block ends the first recorder before the second one, with the other answer, is created.
    TMessageRecorder recorder(EAnswerNo);
    // Pixel 900 on this row lies to the right of the third clip, which ends at 699.
    Press(RowPoint(1, 900), Qt::NoModifier, Qt::RightButton);
    Release(RowPoint(1, 900), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(recorder.texts.size(), 1);
    // No keeps the lock and the menu does not open at all.
    EXPECT_TRUE(menus.isEmpty());
    EXPECT_TRUE(m_montage.GetTrack(1)->m_locked);
  }
  TMessageRecorder recorder(EAnswerYes);
  // The menu already belongs to the press: the checks below hold before any release was sent.
  Press(RowPoint(1, 900), Qt::NoModifier, Qt::RightButton);
  EXPECT_FALSE(m_montage.GetTrack(1)->m_locked);
  ASSERT_EQ(menus.size(), 1);
  EXPECT_TRUE(menus[0].startsWith(QLatin1String("Insert")) || menus[0].contains(QLatin1String("Paste")));
  EXPECT_FALSE(m_area.IsMenuOpen());
}

TEST_F(TrackAreaGesturesTest, ThePopupMenusHoldTheirEntries)
{
  // Lists a menu's entries in order and leaves out actions that have neither a text nor are
  // separators.
  auto entries = [](TMenu& menu)
  {
    QStringList list;
    for (QAction* action : menu.actions())
      if (!action->text().isEmpty() || action->isSeparator())
        list << (action->isSeparator()            ? QStringLiteral("-")
                 : action->objectName().isEmpty() ? action->text()
                                                  : action->objectName());
    return list;
  };
  std::unique_ptr<TMenu> clip = m_area.BuildClipMenu();
  EXPECT_EQ(entries(*clip).join(','),
            "ActEditClipSource,ActZoomClip,-,ActPlayClip,ActPlayClipPreRoll,"
            "ActPlayClipSelection,-,ActSplitActiveClip,ActCutClip,ActCopyClip,ActDeleteClip,-");
  std::unique_ptr<TMenu> marker = m_area.BuildMarkerMenu();
  EXPECT_EQ(entries(*marker).join(','),
            "Delete,Rename,-,ActAttachMarkerToClipStart,ActAttachMarkerToClipEnd,ActDetachMarker");

  // The insert menu depends on the track's type: type 0 has one entry with an id, types 1 and 2
  // have a second one.
  struct
  {
    int trackType;
    QStringList ids;
  } const insert[] = {{0, {"15000"}}, {1, {"15000", "1279"}}, {2, {"15000", "1279"}}};
  for (auto const& c : insert)
  {
    SCOPED_TRACE(c.trackType);
    m_montage.GetTrack(1)->m_trackType = c.trackType;
    // BuildInsertMenu takes no track, so the track under test is given the focus first.
    m_montage.SetFocusedTrack(1, false);
    std::unique_ptr<TMenu> menu = m_area.BuildInsertMenu();
    QStringList ids;
    QAction* paste = nullptr;
    // Only actions that carry a menu id count here. The first of them has to be Paste, which ties
    // the id 15000 to it.
    for (QAction* action : menu->actions())
      if (action->property("_ambrel_MenuItemId").isValid())
      {
        ids << action->property("_ambrel_MenuItemId").toString();
        if (!paste)
          paste = action;
      }
    EXPECT_EQ(ids, c.ids);
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->text(), "Paste");
  }
}

TEST_F(TrackAreaGesturesTest, AMarkerMenuDeleteRemovesTheMarker)
{
  // Replaces the constructor's answerer, which chooses nothing, with one that picks the entry
  // named Delete.
  m_menuAnswers.answer = [](QMenu& menu) -> QAction*
  {
    for (QAction* action : menu.actions())
      if (action->objectName() == QLatin1String("Delete"))
        return action;
    return nullptr;
  };
  // The right press on the marker opens the menu, and the chosen entry has run when the call
  // returns.
  Press(QPoint(MarkerPixel(), 3), Qt::NoModifier, Qt::RightButton);
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 0);
  EXPECT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
}

// One table for the tool's two directions. Moving by 50 pixels at a frame a pixel takes the clip
// from 400 to 450; the row of the target decides its track, and Shift suppresses the time part
// only.
TEST_F(TrackAreaGesturesTest, TheMoveToolMovesInTimeAndBetweenTracksAsOneStep)
{
  struct
  {
    char const* name;
    Keys keys;
    int toRow;
    int dx;
    int track;
    frame_t start;
  } const cases[] = {
      {"in time", Qt::NoModifier, 1, 50, 1, 450},
      {"to the last track", Qt::NoModifier, 3, 50, 3, 450},
      {"Shift keeps the time", Qt::ShiftModifier, 3, 50, 3, 400},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const before = Snapshot(m_montage);
    transport.clear();
    QPoint const from = Body(third);
    // The target's height comes from the wanted row and its width from the offset, so a case can
    // change track and time in one drag.
    Drag(from, QPoint(from.x() + c.dx, RowPoint(c.toRow, 0).y()), c.keys);
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(third->m_track, c.track);
    EXPECT_EQ(third->m_start, c.start);
    // Ends are inclusive: a clip of 300 frames that starts at 450 ends at 749.
    EXPECT_EQ(third->m_end, c.start + 299);
    EXPECT_EQ(third->m_sourceStart, 2000);
    // A controller nudges the moved clip next.
    EXPECT_EQ(m_montage.GetNudgeTarget(), 1);
    ExpectOneStep(before);
    // A move that keeps the time tells the transport bar nothing.
    EXPECT_EQ(transport.contains(QStringLiteral("SetMovedClip third")), c.start != 400);
    // Back to where it was for the next case.
    m_montage.GetHistory().UndoOperation(1);
    // Together with the undo this gives the next case the same clips and a history without this
    // case's step.
    m_montage.GetHistory().CleanupHistory(false);
    EXPECT_TRUE(Snapshot(m_montage) == before);
  }
}

TEST_F(TrackAreaGesturesTest, AClickWithTheMoveToolMovesTheCursorAndNoClip)
{
  TMontageState const before = Snapshot(m_montage);
  QPoint const at = Body(third, 60);
  // A press and a release without a move between them: the move tool treats this as a click.
  Press(at);
  Release(at);
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(m_montage.GetCursorPosition(), m_area.PixelToPosition(at.x()));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

// Runs three tools through two ways to cancel. Each case first proves that the drag has changed
// the montage, then that the cancellation has restored it without recording a step.
TEST_F(TrackAreaGesturesTest, ACancelledMoveResizeOrSlideLeavesNothingBehind)
{
  // The lower band slides the source.
  m_montage.GetOptions().m_baa = 3;
  struct
  {
    char const* name;
    // A function and not a point, because the pixel has to be read from the clip's view when the
    // case runs.
    std::function<QPoint(TrackAreaGesturesTest&)> from;
    bool escape;
  } const cases[] = {
      {"move, Escape", [](TrackAreaGesturesTest& t) { return t.Body(t.third); }, true},
      {"move, second button", [](TrackAreaGesturesTest& t) { return t.Body(t.third); }, false},
      {"resize, Escape", [](TrackAreaGesturesTest& t) { return t.RightEdge(t.third); }, true},
      {"resize, second button", [](TrackAreaGesturesTest& t) { return t.RightEdge(t.third); }, false},
      {"slide, Escape", [](TrackAreaGesturesTest& t) { return t.LowerBand(t.third); }, true},
      {"slide, second button", [](TrackAreaGesturesTest& t) { return t.LowerBand(t.third); }, false},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const before = Snapshot(m_montage);
    QPoint const from = c.from(*this);
    Press(from);
    Move(from + QPoint(-20, 0));
    Move(from + QPoint(-40, 0));
    // The clips change while the mouse moves and not only at the release. Without this check a
    // drag that never began would pass as a perfect cancellation.
    EXPECT_FALSE(Snapshot(m_montage) == before);
    if (c.escape)
    {
      QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&m_area, &escape);
    }
    else
      Press(from + QPoint(-40, 0), Qt::NoModifier, Qt::RightButton);
    // The left button still comes up after the cancellation; this late release must not finish or
    // record anything.
    Release(from + QPoint(-40, 0));
    EXPECT_FALSE(GestureRuns());
    EXPECT_TRUE(Snapshot(m_montage) == before) << Snapshot(m_montage);
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
  }
}

TEST_F(TrackAreaGesturesTest, TheRightEdgeTrimsTheClipAsOneStep)
{
  TMontageState const before = Snapshot(m_montage);
  QPoint const from = RightEdge(third);
  transport.clear();
  // The clip ends 50 frames earlier, at 649 instead of 699, and its source end follows from 2299
  // to 2249. The start and the source start stay.
  Drag(from, from + QPoint(-50, 0));
  EXPECT_EQ(third->m_start, 400);
  EXPECT_EQ(third->m_end, 649);
  EXPECT_EQ(third->m_sourceStart, 2000);
  EXPECT_EQ(third->m_sourceEnd, 2249);
  EXPECT_TRUE(transport.contains(QStringLiteral("SetClickedDocument")));
  // Each edge has its own nudge target: 3 for the end here, 2 for the start after the second drag
  // below.
  EXPECT_EQ(m_montage.GetNudgeTarget(), 3);
  ExpectOneStep(before);
  QPoint const left(View(third)->m_fadeInX, View(third)->m_levelReference + 3);
  Drag(left, left + QPoint(10, 0));
  EXPECT_EQ(m_montage.GetNudgeTarget(), 2);
}

TEST_F(TrackAreaGesturesTest, AControlDragOnACrossfadeMovesItsBoundaryAsOneStep)
{
  // The first clip (100 .. 399) and the second (300 .. 599) crossfade over the second's fade-in of
  // 100 frames; the boundary goes with the second clip's start and the first clip's end follows.
  m_montage.SetAutoCrossfadeMode(3);
  // Gives each clip a manual range equal to its present source range.
  for (TClip* clip : {first, second, third, locked})
  {
    clip->m_manualRangeStart = clip->m_sourceStart;
    clip->m_manualRangeEnd = clip->m_sourceEnd;
  }
  first->m_flags |= 0x003;
  second->m_flags |= 0x003;
  // The overlap of 300 to 399 is 100 frames long, the same as this fade-in.
  second->m_manualFadeIn = 100;
  // A case gives the drag in pixels and the second clip's new start: 300 - 50 = 250 and 300 + 40 =
  // 340. The last would reach -100 and is held at 100, where the first clip starts.
  struct TCase
  {
    char const* name;
    int pixels;
    frame_t start;
  } const cases[] = {
      {"to the left", -50, 250},
      {"to the right", 40, 340},
      {"no further than the first clip's start", -400, 100},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const before = Snapshot(m_montage);
    // Pixel 350 lies in the middle of the crossfade, which covers 300 to 399.
    QPoint const from(350, View(second)->m_levelReference - 3);
    QPoint const to = from + QPoint(c.pixels, 0);
    Press(from, Qt::ControlModifier);
    Move(from + (to - from) / 2, Qt::ControlModifier);
    Move(to, Qt::ControlModifier);
    // The mode is switched for the time of the drag only; the release has to bring back 3.
    EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 5) << "while the boundary moves";
    Release(to, Qt::ControlModifier);
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 3);
    EXPECT_EQ(second->m_start, c.start);
    EXPECT_EQ(second->m_end, 599);
    // The source start moves with the clip's start, so the audio stays in place: a start of 250
    // gives 950.
    EXPECT_EQ(second->m_sourceStart, 1000 + c.start - 300);
    EXPECT_EQ(first->m_start, 100);
    // The crossfade keeps its 100 frames: with a start of 250 the first clip ends at 349.
    EXPECT_EQ(first->m_end, c.start + 99);
    // The first clip's source range grows or shrinks with it, so both ranges keep the same length.
    EXPECT_EQ(first->m_end - first->m_start, first->m_sourceEnd - first->m_sourceStart);
    ExpectOneStep(before);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    m_montage.GetHistory().CleanupHistory(false);
  }
  // Escape puts both clips and the mode back.
  TMontageState const before = Snapshot(m_montage);
  QPoint const from(350, View(second)->m_levelReference - 3);
  Press(from, Qt::ControlModifier);
  Move(from + QPoint(-20, 0), Qt::ControlModifier);
  Move(from + QPoint(-40, 0), Qt::ControlModifier);
  // Halfway proof that the drag is live: the second clip now starts at 260, so the first one ends
  // at 260 + 99.
  EXPECT_EQ(first->m_end, 359);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(&m_area, &escape);
  Release(from + QPoint(-40, 0), Qt::ControlModifier);
  EXPECT_TRUE(Snapshot(m_montage) == before) << Snapshot(m_montage);
  // The mode is checked separately from the clips, as a cancelled drag must not leave the montage
  // in mode 5.
  EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 3);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

// Tells a snapped edge from a free one by its landing place. Unsnapped, the start would stop at
// 400 + 198 = 598 and the end at 699 - 97 = 602; they have to become 600 and 599. The third drag
// would end at 609 and stays there.
TEST_F(TrackAreaGesturesTest, AnEdgeDraggedNearAnotherClipsEdgeSnapsOntoIt)
{
  // The third clip (400 .. 699, a frame a pixel) and the end of the second one (599) on the track
  // above: each drag ends two frames off that end's magnet at 600.
  struct TCase
  {
    char const* name;
    bool endEdge;
    int pixels;
    frame_t start, end;
  } const cases[] = {
      {"the start edge lands on it", false, 198, 600, 699},
      {"the last sample lands before it", true, -97, 400, 599},
      {"out of the magnets' reach nothing snaps", true, -90, 400, 609},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const before = Snapshot(m_montage);
    QPoint const from =
        c.endEdge ? RightEdge(third) : QPoint(View(third)->m_fadeInX, View(third)->m_levelReference + 3);
    Drag(from, from + QPoint(c.pixels, 0));
    EXPECT_EQ(third->m_start, c.start);
    EXPECT_EQ(third->m_end, c.end);
    // Snapping shifts the edge by a few frames more, and the source range has to take the same
    // correction.
    EXPECT_EQ(third->m_end - third->m_start, third->m_sourceEnd - third->m_sourceStart);
    ExpectOneStep(before);
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    m_montage.GetHistory().CleanupHistory(false);
  }
}

// Sliding changes which part of the source a clip plays, not where the clip lies. Dragging right
// shows earlier audio: 2000 - 20 = 1980. At the limits the whole range stops, so its length of 300
// frames is kept.
TEST_F(TrackAreaGesturesTest, SlidingTheSourceStopsAtTheFileStartAndItsLastFrame)
{
  m_montage.GetOptions().m_baa = 3;
  // The last frame is 2329. A slide by -50 would need 2050 to 2349 and stops at 2030 to 2329.
  m_media.m_length = 2330;
  struct
  {
    char const* name;
    // A pointer to a fixture member, resolved with this->* below, so the table can name a clip
    // without holding its address.
    TClip* TGestureFixture::*clip;
    int dx;
    frame_t sourceStart, sourceEnd;
  } const cases[] = {
      {"audio follows the mouse", &TGestureFixture::third, 20, 1980, 2279},
      {"stops at the file start", &TGestureFixture::first, 50, 0, 299},
      {"stops at the last frame", &TGestureFixture::third, -50, 2030, 2329},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TClip* clip = this->*c.clip;
    TMontageState const before = Snapshot(m_montage);
    QPoint const from = LowerBand(clip);
    Drag(from, from + QPoint(c.dx, 0));
    EXPECT_EQ(clip->m_sourceStart, c.sourceStart);
    EXPECT_EQ(clip->m_sourceEnd, c.sourceEnd);
    // The snapshot lists the first clip at index 0 and the third at index 2.
    EXPECT_EQ(clip->m_start, before.clips[clip == first ? 0 : 2].start);
    // A clip that already plays from frame 0 cannot slide further, and a drag without effect is
    // expected to record no step.
    if (before.clips[clip == first ? 0 : 2].sourceStart != c.sourceStart)
      ExpectOneStep(before);
    m_montage.GetHistory().UndoOperation(1);
    m_montage.GetHistory().CleanupHistory(false);
  }
}

// The height decides: a distance of 10 covers 11 pixels when both ends are counted, one of 9 is
// too small. A drag to the left zooms as well, so its two ends must be put in order.
TEST_F(TrackAreaGesturesTest, ARubberZoomNeedsElevenPixelsAndARightEdgeRightOfTheLeft)
{
  struct
  {
    int dx, dy;
    bool zooms;
  } const cases[] = {{100, 9, false}, {100, 10, true}, {-100, 30, true}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.dy);
    // A case that zooms changes the visible range, so each one starts again from 0 to 999.
    m_area.SetRange({0, 999}, false, false);
    QPoint const from = RowPoint(1, 800) - QPoint(0, 12);
    Drag(from, from + QPoint(c.dx, c.dy), Qt::ControlModifier);
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(m_area.GetVisibleStart() != 0 || m_area.GetVisibleEnd() != 999, c.zooms);
  }
}

// Three tools in a row on one montage: a click unfolds a track, a click near the cursor splits a
// clip, and a Shift drag carries the cursor along.
TEST_F(TrackAreaGesturesTest, OneShotToolsUnfoldSplitAndDragTheCursor)
{
  Press(RowPoint(2, 500));
  Release(RowPoint(2, 500));
  EXPECT_FALSE(m_montage.GetTrack(2)->m_folded);

  m_montage.GetOptions().m_splitNearCursor[1] = true;
  m_montage.SetCursorPosition(500, false, BProgramAction);
  TMontageState const before = Snapshot(m_montage);
  // Two pixels beside the cursor and on the clip's body, which is near enough for the split tool,
  // as the hit test confirms.
  QPoint const at(m_area.PositionToPixel(500) + 2, View(third)->m_levelReference - 3);
  EXPECT_EQ(m_area.HitTest(at, false, Qt::NoModifier).tool, 14);
  Press(at);
  Release(at);
  std::vector<TClip*> parts;
  // The third clip was alone on track 1, so the clips found there after the click are its parts.
  for (TClip* clip : m_montage.GetClips())
    if (clip->m_track == 1)
      parts.push_back(clip);
  ASSERT_EQ(parts.size(), 2u);
  // The order of the two parts is not assumed; the earlier one ends at 499 and the cursor's frame
  // 500 belongs to the later one.
  EXPECT_EQ(std::min(parts[0]->m_end, parts[1]->m_end), 499);
  ExpectOneStep(before);

  // The split option goes off again before the cursor itself is dragged.
  m_montage.GetOptions().m_splitNearCursor[1] = false;
  m_montage.SetCursorPosition(850, false, BProgramAction);
  // The press comes one pixel beside the cursor at 850, past the end of the third clip.
  Drag(RowPoint(1, 851), RowPoint(1, 880), Qt::ShiftModifier);
  EXPECT_EQ(m_montage.GetCursorPosition(), m_area.PixelToPosition(880));
}
// Static because the warn callback captures nothing and finds the list through this function.
QStringList& Warnings()
{
  static QStringList warnings;
  return warnings;
}

TEST_F(TrackAreaGesturesTest, AMarkerMovesCopiesOrGoesAboveTheArea)
{
  Warnings().clear();
  SetWarnUserCallback([](TException const& exception, bool)
                      { Warnings() << QString::fromUtf16(exception.GetMessage()); });
  // A position of -1 stands for no marker left to look at, and a missing hint for a case in which
  // no gesture may start.
  struct
  {
    char const* name;
    Keys keys;
    int y;
    bool locked;
    int count;
    frame_t position;
    char const* hint;
  } const cases[] = {
      {"moves", Qt::NoModifier, 3, false, 1, 740, "mark"},
      {"Shift leaves a copy", Qt::ShiftModifier, 3, false, 2, 740, "mark"},
      {"above the area deletes it", Qt::NoModifier, -10, false, 0, -1, "Delete"},
      {"a locked marker stays", Qt::NoModifier, 3, true, 1, 700, nullptr},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMarker* marker = m_montage.GetMontageMarkers().At(0);
    // Selected already: the press selects it, which is no undo step.
    marker->SetFlags(EMarkerSelected | (c.locked ? EMarkerLocked : 0));
    TMontageState const before = Snapshot(m_montage);
    QPoint const from(MarkerPixel(), 3);
    // Fixed before the press, because the marker's pixel moves along during the drag. Forty pixels
    // take it from 700 to 740.
    QPoint const to(MarkerPixel() + 40, c.y);
    Press(from, c.keys);
    Move(from + QPoint(20, 0), c.keys);
    Move(to, c.keys);
    if (c.hint)
    {
      // The hint is read from the running action, so the action has to exist before it is asked.
      ASSERT_TRUE(GestureRuns());
      TMouseAction::TDragHint hint;
      TMouseObserver::Of(&m_area)->GetAction()->GetDragHint(hint);
      EXPECT_TRUE(hint.text.startsWith(QLatin1String(c.hint))) << hint.text.toStdString();
    }
    Release(to, c.keys);
    EXPECT_FALSE(GestureRuns());
    TMarkerSequence const& markers = m_montage.GetMontageMarkers();
    ASSERT_EQ(markers.GetCount(), c.count);
    if (c.locked)
    {
      // The locked marker gives one message, and neither the marker nor the history changes.
      EXPECT_EQ(Warnings(), QStringList{"To move this marker, you must first unlock it."});
      EXPECT_TRUE(Snapshot(m_montage) == before);
    }
    else
      ExpectOneStep(before);
    if (c.position >= 0)
    {
      // The dragged marker is the last in the sequence; after a Shift drag the one left at 700
      // comes before it.
      EXPECT_EQ(markers.At(markers.GetCount() - 1)->GetPosition(), c.position);
    }
    if (c.count == 2)
    {
      EXPECT_EQ(markers.At(0)->GetPosition(), 700);
    }
    // Undoes however many steps the case has left, so the next one finds a single marker at 700
    // again.
    for (int steps = m_montage.GetHistory().GetNumUndoableOperations(); steps > 0; --steps)
      m_montage.GetHistory().UndoOperation(1);
    m_montage.GetHistory().CleanupHistory(false);
    // Takes off the selection and the lock that this case set.
    m_montage.GetMontageMarkers().At(0)->SetFlags(0);
  }
  // The callback is global and would otherwise stay in place for the tests that follow.
  SetWarnUserCallback(nullptr);
}

TEST_F(TrackAreaGesturesTest, AClickOnTheNameBoxRenamesTheClipAsOneStep)
{
  TMontageState const before = Snapshot(m_montage);
  // Queued before the click, because the name editor runs its own event loop: the timer fires in
  // there, types the new name and confirms it with Return.
  QTimer::singleShot(0,
                     []
                     {
                       // The editor is a window of its own, so it is searched among the top-level
                       // widgets by its object name.
                       for (QWidget* widget : QApplication::topLevelWidgets())
                         if (widget->objectName() == QLatin1String("EditTextAtMouse"))
                           if (auto* edit = widget->findChild<QLineEdit*>(QStringLiteral("m_text")))
                           {
                             edit->setText(QStringLiteral("renamed"));
                             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                             QCoreApplication::sendEvent(edit, &enter);
                           }
                     });
  QPoint const at = View(third)->m_nameBox.center();
  Press(at);
  Release(at);
  // No events are processed in between: the new name is in place as soon as the click returns.
  EXPECT_EQ(third->m_name, "renamed");
  ExpectOneStep(before);
}

// The drag is caught at the point where it would be handed to the system. The hook copies what the
// drag carries, and the checks after both drags compare it with the pressed clip, its source range
// and its file.
TEST_F(TrackAreaGesturesTest, TheCopyToolDragsTheInProcessItemWithTheSourceAndChangesNothing)
{
  m_montage.GetOptions().m_upa = 2;
  QTemporaryDir folder;
  m_media.m_fileName = folder.filePath("source.wav");
  // The drag offers the media's file to other programs, so a real, if empty, file is put in a
  // temporary folder.
  QFile file(m_media.m_fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QStringList formats;
  QList<QUrl> urls;
  TClip const* dragged = nullptr;
  TMarkerRegion range;
  QString rangeFile;
  QImage cursor;
  // The hook stands in for the drag's own event loop and reports a copy at once. The previous hook
  // is kept and put back after the two drags.
  TDrag::TExecHook const previous = TDrag::SetExecHook(
      [&](QDrag& drag)
      {
        cursor = drag.dragCursor(Qt::CopyAction).toImage();
        formats = drag.mimeData()->formats();
        // The format only marks the data as an in-process item; the clip itself travels as a
        // pointer in the object, not as bytes.
        EXPECT_TRUE(drag.mimeData()->data(QStringLiteral("application/MontageDropableItem")).isEmpty());
        if (auto const* item = qobject_cast<TDropableItem const*>(drag.mimeData()))
        {
          EXPECT_EQ(item->GetKind(), 2);
          EXPECT_EQ(item->GetSource(), &m_area);
          dragged = static_cast<TClip const*>(item->GetPointer());
        }
        GetAudioRangeFromMimeData(drag.mimeData(), range, rangeFile);
        urls = drag.mimeData()->urls();
        return Qt::CopyAction;
      });
  TMontageState const before = Snapshot(m_montage);
  QPoint const from = Body(third);
  Drag(from, from + QPoint(60, 0));
  // Kept aside because the second drag writes its own cursor into the same variable.
  QImage const single = cursor;
  // With a second clip selected the drag takes both, and its cursor says so.
  first->SetSelected(true);
  Drag(from, from + QPoint(60, 0));
  QImage const several = cursor;
  first->SetSelected(false);
  TDrag::SetExecHook(previous);
  EXPECT_FALSE(single.isNull());
  EXPECT_EQ(several, TAmbrelImage::Load(MouseCursorAdr("DragItemMany")).toImage());
  EXPECT_NE(single, several);
  EXPECT_TRUE(formats.contains(QStringLiteral("application/MontageDropableItem")));
  // The in-process item is the pressed clip; other programs get its source range of its file.
  EXPECT_EQ(dragged, third);
  EXPECT_TRUE(third->IsSelected());
  EXPECT_EQ(std::make_pair(range.start, range.end), std::make_pair(third->m_sourceStart, third->m_sourceEnd));
  EXPECT_EQ(range.name, third->m_name);
  EXPECT_EQ(rangeFile, m_media.m_fileName);
  EXPECT_FALSE(range.fullRange);
  EXPECT_EQ(urls, QList<QUrl>({QUrl::fromLocalFile(m_media.m_fileName)}));
  EXPECT_FALSE(GestureRuns());
  EXPECT_TRUE(Snapshot(m_montage) == before);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

// A media that keeps what it was asked to show in its editor.
class TShowingMedia : public montage_test::TFakeMedia
{
public:
  using TFakeMedia::TFakeMedia;
  // Writes a call down as one line of text, without the two unnamed arguments, so a test can
  // compare it with a string.
  void ShowInEditor(frame_t start, frame_t end, frame_t position, bool, int, double zoom) override
  {
    shown << QString("%1..%2 at %3 zoom %4").arg(start).arg(end).arg(position).arg(zoom);
  }
  QStringList shown;
};

TEST_F(TrackAreaGesturesTest, AClickWithTheCopyToolOpensTheClipsSourceAndADragOrACancelDoesNot)
{
  m_montage.GetOptions().m_upa = 2;
  TShowingMedia media(&m_montage);
  // The clip borrows a media that lives only in this test, so the fixture's own media is put back
  // at the end.
  third->m_media = &media;
  TDrag::TExecHook const previous = TDrag::SetExecHook([](QDrag&) { return Qt::CopyAction; });
  // The clip plays the source 2000..2299 at 400..699.
  struct
  {
    char const* name;
    // A timeline position maps to the source as 2000 + position - 400: the cursor at 500 gives
    // 2100. The selection from 650 to 900 overlaps the clip up to 699, which gives 2250 to 2299. A
    // cursor outside the clip is held at its first or last source frame, and an end of -1 means no
    // selection.
    frame_t selectionStart, selectionEnd, cursor;
    char const* gesture;
    QString shown;
  } const cases[] = {
      {"no selection", 0, -1, 500, "click", "2000..2299 at 2100 zoom 1"},
      {"the selection's overlap", 650, 900, 100, "click", "2250..2299 at 2000 zoom 1"},
      {"a selection beside the clip", 0, 99, 900, "click", "2000..2299 at 2299 zoom 1"},
      {"a copy dragged out", 0, -1, 500, "drag", ""},
      {"a second button before the release", 0, -1, 500, "cancel", ""},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    media.shown.clear();
    m_montage.SetSelection(c.selectionStart, c.selectionEnd);
    m_montage.SetCursorPosition(c.cursor);
    TMontageState const before = Snapshot(m_montage);
    QPoint const at = Body(third);
    ASSERT_EQ(m_area.HitTest(at, false, Qt::NoModifier).tool, 2);
    if (QLatin1String(c.gesture) == QLatin1String("drag"))
      Drag(at, at + QPoint(60, 0));
    else
    {
      Press(at);
      // The right press arrives while the left button's click is still open and cancels it, so the
      // release after it must open nothing.
      if (QLatin1String(c.gesture) == QLatin1String("cancel"))
        Press(at, Qt::NoModifier, Qt::RightButton);
      Release(at);
    }
    EXPECT_FALSE(GestureRuns());
    // Calls are joined with a bar: a second, unwanted call would show up in the string, and no
    // call gives an empty one.
    EXPECT_EQ(media.shown.join('|'), c.shown);
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
    EXPECT_EQ(Snapshot(m_montage).clips, before.clips);
  }
  TDrag::SetExecHook(previous);
  third->m_media = &m_media;
}

TEST_F(TrackAreaGesturesTest, TheNameBoxTellsTheClipsPlugInsAndTheBodyDoesNot)
{
  m_area.show();
  third->m_name = QStringLiteral("Intro");
  struct
  {
    char const* name;
    std::function<QPoint(TrackAreaGesturesTest&)> at;
    bool tip;
  } const cases[] = {
      {"the body", [](TrackAreaGesturesTest& t) { return t.Body(t.third); }, false},
      {"the name box", [](TrackAreaGesturesTest& t) { return t.View(t.third)->m_nameBox.center(); }, true},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A tooltip left from the case before would make the next check meaningless.
    QToolTip::hideText();
    QPoint const at = c.at(*this);
    // A move without a held button, so it counts as hovering and starts no gesture.
    Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    EXPECT_EQ(QToolTip::isVisible(), c.tip);
    if (c.tip)
    {
      EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("<b>Intro</b>")))
          << QToolTip::text().toStdString();
      EXPECT_TRUE(QToolTip::text().contains(QStringLiteral("No effect")));
    }
  }
  QToolTip::hideText();
}

// The time lock acts like a built-in Shift: the sideways part of the drag is dropped and only a
// change of track remains.
TEST_F(TrackAreaGesturesTest, ATimeLockedClipChangesTrackWithoutShiftAndKeepsItsTime)
{
  // 0x800 is the time lock, a different flag from the full lock 0x4, which would refuse the press.
  third->m_flags |= 0x800;
  struct
  {
    char const* name;
    int toRow;
    int track;
    int steps;
  } const cases[] = {
      {"to the last track", 3, 3, 1},
      // Only sideways: a move that ends on its own track is no step.
      {"along its own track", 1, 1, 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TMontageState const before = Snapshot(m_montage);
    QPoint const from = Body(third);
    // Always 50 pixels to the side as well, so a start that stays at 400 shows the lock at work.
    Drag(from, QPoint(from.x() + 50, RowPoint(c.toRow, 0).y()));
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(third->m_track, c.track);
    EXPECT_EQ(third->m_start, 400);
    EXPECT_EQ(third->m_end, 699);
    EXPECT_EQ(third->m_sourceStart, 2000);
    EXPECT_NE(third->m_flags & 0x800, 0);
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), c.steps);
    if (c.steps == 1)
      ExpectOneStep(before);
    else
      EXPECT_TRUE(Snapshot(m_montage) == before);
    // After the sideways case there is no step to take back, so the result is not checked.
    m_montage.GetHistory().UndoOperation(1);
    m_montage.GetHistory().CleanupHistory(false);
  }
}

TEST_F(TrackAreaGesturesTest, OnlyTheEdgesWithTheirSourceFixedBecomeTheNudgeTarget)
{
  // Modes 5 and 10 set the targets 2 and 3. Modes 9 and 6 leave the target alone, so the 7 set
  // before is still there.
  struct
  {
    int mode;
    int target;
  } const cases[] = {{5, 2}, {9, 7}, {10, 3}, {6, 7}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    m_montage.SetNudgeTarget(7, true);
    // Creating the action is enough to set the target; no mouse event is involved.
    TResizeClipAction const action(&m_area, third, c.mode);
    EXPECT_EQ(m_montage.GetNudgeTarget(), c.target);
  }
}

TEST_F(TrackAreaGesturesTest, APressOnAMarkerPlaysFromItWithControlAndMovesTheCursorWithoutKeys)
{
  struct
  {
    char const* name;
    Keys keys;
    // The start positions of the playbacks that the press is expected to ask for; an empty list
    // means none.
    std::vector<frame_t> starts;
    frame_t cursor;
  } const cases[] = {
      {"no keys", Qt::NoModifier, {}, 700},
      {"Control plays from the marker", Qt::ControlModifier, {700}, 850},
      {"Shift only selects", Qt::ShiftModifier, {}, 850},
  };
  // The hooks are shared by all documents, so the whole set is copied and put back at the end.
  TDocumentTransportHooks const saved = DocumentTransportHooks();
  // Static, because the hook below is a lambda without captures.
  static std::vector<frame_t> starts;
  DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
  {
    starts.push_back(request.startPosition);
    return true;
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    starts.clear();
    // Deselected before each case, so the selection found at the end comes from this press.
    m_montage.GetMontageMarkers().At(0)->SetFlags(0);
    // Away from the marker at 700: a cursor still at 850 shows that the press did not move it.
    m_montage.SetCursorPosition(850, false, BProgramAction);
    QPoint const at(MarkerPixel(), 3);
    Press(at, c.keys);
    Release(at, c.keys);
    EXPECT_FALSE(GestureRuns());
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(m_montage.GetCursorPosition(), c.cursor);
    EXPECT_TRUE(m_montage.GetMontageMarkers().At(0)->IsSelected());
  }
  DocumentTransportHooks() = saved;
}

TEST_F(TrackAreaGesturesTest, AMarkerDraggedAboveTheAreaWithControlTakesItsPartnerInOneStep)
{
  TMarkerSequence& markers = m_montage.GetMontageMarkers();
  // The fixture's marker makes room for a region: a start at 700 and its end at 900.
  markers.DeleteAt(0);
  markers.Insert(new TMarker(700, QStringLiteral("in"), QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(900, QStringLiteral("out"), QString(), EMarkerRegionEnd, 0, 0));
  markers.UpdateRegions();
  struct
  {
    char const* name;
    Keys keys;
    QStringList left;
  } const cases[] = {
      {"alone", Qt::NoModifier, {"out"}},
      {"Control: with its partner", Qt::ControlModifier, {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Gives each marker as name and position, such as "in700", so one comparison covers which
    // markers are left and where.
    auto const left = [&]
    {
      QStringList names;
      for (int i = 0; i < markers.GetCount(); ++i)
        names << markers.At(i)->GetName() + QString::number(markers.At(i)->GetPosition());
      return names;
    };
    QPoint const from(MarkerPixel(), 3);
    Press(from, c.keys);
    Move(from + QPoint(20, 0), c.keys);
    // From height 3 this goes to -7, above the area, where a release deletes the marker.
    Move(from + QPoint(20, -10), c.keys);
    Release(from + QPoint(20, -10), c.keys);
    QStringList expected;
    for (QString const& name : c.left)
      expected << name + QStringLiteral("900");
    EXPECT_EQ(left(), expected);
    // One step (the press's selection, which Control toggles, is none): undo brings both back.
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
    // One undo has to bring back both markers even when Control removed the pair.
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_EQ(left(), QStringList({"in700", "out900"}));
    ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
    EXPECT_EQ(left(), expected);
    m_montage.GetHistory().UndoOperation(1);
    m_montage.GetHistory().CleanupHistory(false);
    // The presses changed the selection, so the next case starts with unselected markers.
    for (int i = 0; i < markers.GetCount(); ++i)
      markers.At(i)->SetFlags(0);
  }
}

TEST_F(TrackAreaGesturesTest, TheMarkerBandMenuInsertsTheNewMarkerWhereItWasAskedFor)
{
  auto* const workspace = new TMainWorkspace;
  // The action is a child of the workspace and goes with it when the workspace is deleted at the
  // end.
  auto* const action = new QAction(QStringLiteral("Create Generic Marker"), workspace);
  action->setObjectName(QStringLiteral("ActInsertGenericMarker"));
  // As the montage window's command: a marker at the document's position for new markers.
  workspace->GetActionRegistry().RegisterHandler("ActInsertGenericMarker", action,
                                                 [this](TActionRegistry& registry)
                                                 {
                                                   // The handler creates the marker only when the
                                                   // registry says that the command is being executed.
                                                   if (TActionRegistry::Executes(&registry, true))
                                                     m_montage.CreateMarker(EMarkerGeneric,
                                                                            QStringLiteral("new"), -1);
                                                 });
  // Neither a position nor the -1 used for the default place: if it is still -2 later, the menu
  // was never found open.
  frame_t pendingWhileOpen = -2;
  // Fires while the menu is open, notes the position held for new markers, triggers the entry and
  // closes the menu.
  QTimer::singleShot(0,
                     [&]
                     {
                       auto* const menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                       if (!menu)
                         return;
                       pendingWhileOpen = m_montage.GetNewMarkerPosition();
                       for (QAction* entry : menu->actions())
                         if (entry->objectName() == QLatin1String("ActInsertGenericMarker"))
                           entry->trigger();
                       menu->close();
                     });
  // The cursor is put far from the click at 300, so the new marker's position shows which of the
  // two was used.
  m_montage.SetCursorPosition(850, false, BProgramAction);
  QPoint const at(300, 3);
  ASSERT_EQ(m_area.HitTest(at, false, Qt::NoModifier).zone, 3);
  Press(at, Qt::NoModifier, Qt::RightButton);
  Release(at, Qt::NoModifier, Qt::RightButton);
  // Lets the queued callback run in case it has not run yet.
  QApplication::processEvents();
  EXPECT_EQ(pendingWhileOpen, m_area.PixelToPosition(300));
  // The clicked position holds only while the menu is open; afterwards new markers go to the
  // cursor again.
  EXPECT_EQ(m_montage.GetNewMarkerPosition(), m_montage.GetCursorPosition());
  TMarkerSequence const& markers = m_montage.GetMontageMarkers();
  ASSERT_EQ(markers.GetCount(), 2);
  // Markers are ordered by position, so the new one near 300 comes before the fixture's at 700.
  EXPECT_EQ(markers.At(0)->GetName(), "new");
  EXPECT_EQ(markers.At(0)->GetPosition(), m_area.PixelToPosition(300));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_FALSE(m_area.IsMenuOpen());
  delete workspace;
}
} // namespace
