/*
 * Exercises the resizing of a crossfade between two overlapping clips, on a montage with fake
 * media and a fake window. The tests build a resizer for the fixture's clips A and B, call Resize
 * one or more times and then Finish, whose first argument decides whether the moved edges stay as
 * an undoable step or are taken back. Snapshots taken around these calls are the reference both
 * for the exact taking back and for the walk through the history.
 */
#include "source/montage/TCrossfadeResizer.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TMontageState;
using montage_test::WalksHistoryThrough;

// The rows the resizer asks to repaint.
class TRowWindow : public montage_test::TFakeWindow
{
public:
  // Keeps the calls in order with their arguments, so a test can check the number of repaints as
  // well as the row; -1 arrives here when every row is meant.
  void RedrawTrackRow(int track) override { rows.push_back(track); }
  std::vector<int> rows;
};

// A starts at 1000 (source 0..999, ends 1999), B at 1800 (source 5000..5999, ends 2799): an overlap of
// 200 frames around the centre 1900 (left centre 1899, right centre 1900).
class TCrossfadeResizerTest : public ::testing::Test
{
protected:
  TCrossfadeResizerTest()
      : m_montage(TSamplePattern(0x8105, 2, true, 44100), "M"), m_mediaA(&m_montage), m_mediaB(&m_montage)
  {
    m_montage.SetWindow(&m_window);
    m_a = montage_test::AddAudioClip(m_montage, &m_mediaA, 0, 1000, 0, 999);
    m_b = montage_test::AddAudioClip(m_montage, &m_mediaB, 0, 1800, 5000, 5999);
    // Both clips have their level envelope before a test takes its first snapshot, so its creation
    // cannot show up as a change made by the resizer.
    for (TClip* clip : {m_a, m_b})
      clip->EnsureLevelEnvelope(false, false);
  }
  // Members are destroyed in reverse order, so m_window goes before m_montage; without this the
  // montage would still point to a destroyed window.
  ~TCrossfadeResizerTest() override { m_montage.SetWindow(nullptr); }

  montage_test::TSelectingMontage m_montage;
  montage_test::TFakeMedia m_mediaA;
  montage_test::TFakeMedia m_mediaB;
  TRowWindow m_window;
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
};

struct TResizeCase
{
  char const* name;
  frame_t length;
  // Limits how far A's end can move right: with 1050 frames the last one is 1049, and as A's
  // source ends at 999, 50 frames are left.
  frame_t mediaLengthA;
  // Limits how far B's start can move left, because B cannot begin before frame 0 of its source.
  frame_t sourceStartB;
  // Both edges are inclusive, so the overlap is endA - startB + 1, for example 2099 - 1700 + 1 =
  // 400. Collapsed, the edges only touch: 1899 - 1900 + 1 = 0.
  frame_t endA, startB, fade;
};

TEST_F(TCrossfadeResizerTest, ResizingMovesBothSidesEquallyAroundTheCentreWithinTheSources)
{
  // Half the length goes to each side of the centre, so 400 gives 1899 + 200 = 2099 and 1900 - 200
  // = 1700. The side with less room limits both: 50 spare frames turn the wanted 100 into 50 each,
  // which leaves 300. In the last case A stops at B's end, 900 past its centre, and B moves back
  // by the same 900 to 1000.
  TResizeCase const cases[] = {
      {"longer", 400, 100000, 5000, 2099, 1700, 400},
      {"odd length takes the larger half", 101, 100000, 5000, 1950, 1849, 102},
      {"ten frames", 10, 100000, 5000, 1904, 1895, 10},
      {"below ten collapses to the centre", 9, 100000, 5000, 1899, 1900, 0},
      {"zero collapses to the centre", 0, 100000, 5000, 1899, 1900, 0},
      {"A's source ends 50 frames after its end", 400, 1050, 5000, 2049, 1750, 300},
      {"B's source starts 50 frames before its start", 400, 100000, 50, 2049, 1750, 300},
      // The fades of a clip wholly crossfaded keep the level envelope's two end points.
      {"B's end caps A", 4000, 100000, 5000, 2799, 1000, 1798},
  };
  for (TResizeCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_mediaA.m_length = c.mediaLengthA;
    m_b->m_sourceStart = c.sourceStartB;
    m_b->m_sourceEnd = c.sourceStartB + 999;
    // Taken anew for each case, after the media length and B's source range were set, since those
    // differ from case to case.
    TMontageState const before = Snapshot(m_montage);
    {
      TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
      resizer.Resize(c.length, false);
      EXPECT_FALSE(Snapshot(m_montage) == before);
      EXPECT_EQ(m_a->m_end, c.endA);
      EXPECT_EQ(m_b->m_start, c.startB);
      EXPECT_EQ(m_a->m_sourceEnd - m_a->m_sourceStart, m_a->m_end - m_a->m_start);
      EXPECT_EQ(m_b->m_sourceEnd - m_b->m_sourceStart, m_b->m_end - m_b->m_start);
      EXPECT_EQ(m_b->m_sourceEnd, c.sourceStartB + 999) << "B keeps its end in the source";
      EXPECT_EQ(m_a->m_sourceStart, 0) << "A keeps its start in the source";
      EXPECT_EQ(m_a->GetFadeOutLength(), c.fade);
      EXPECT_EQ(m_b->GetFadeInLength(), c.fade);
      EXPECT_EQ(m_a->m_manualFadeOut, c.fade);
      EXPECT_EQ(m_b->m_manualFadeIn, c.fade);
      EXPECT_FALSE(resizer.Finish(false, false, 0));
    }
    EXPECT_TRUE(Snapshot(m_montage) == before) << "taken back exactly";
    EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
  }
}

TEST_F(TCrossfadeResizerTest, AResizeThatMovesNoEdgeChangesNothingUnlessForced)
{
  TMontageState const before = Snapshot(m_montage);
  TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
  resizer.Resize(200, false);
  EXPECT_TRUE(m_window.rows.empty());
  // Finish can be called again and the resizer used further, as the calls below do; with no edge
  // moved, the second argument comes straight back.
  EXPECT_TRUE(resizer.Finish(true, true, 0)) << "nothing changed answers the merge argument";
  EXPECT_FALSE(resizer.Finish(true, false, 0));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
  EXPECT_TRUE(Snapshot(m_montage) == before);

  resizer.Resize(200, true);
  // Forced, the fades are set to the crossfade.
  EXPECT_EQ(m_a->GetFadeOutLength(), 200);
  EXPECT_EQ(m_b->GetFadeInLength(), 200);
}

TEST_F(TCrossfadeResizerTest, FinishingRecordsOneStepThatUndoesAndRedoesExactly)
{
  std::vector<TMontageState> states = {Snapshot(m_montage)};
  TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
  // The lengths are absolute, not steps added to one another, and the 300 and 500 on the way must
  // leave no step of their own in the history.
  resizer.Resize(300, false);
  resizer.Resize(500, false);
  resizer.Resize(420, false);
  EXPECT_TRUE(resizer.Finish(true, false, 0));
  states.push_back(Snapshot(m_montage));
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription().toStdString(),
            "Crossfade clips");
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(TCrossfadeResizerTest, RunsMergedAtOnceAreOneStep)
{
  std::vector<TMontageState> states = {Snapshot(m_montage)};
  for (frame_t length : {220, 240, 260})
  {
    // Every round has a resizer of its own, so the merging cannot rely on state kept in one. Both
    // sides move equally, hence the centre stays at 1900 and the last length gives 1899 + 130 =
    // 2029.
    TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
    resizer.Resize(length, false);
    EXPECT_TRUE(resizer.Finish(true, true, 0));
  }
  states.push_back(Snapshot(m_montage));
  EXPECT_EQ(m_a->m_end, 2029);
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(TCrossfadeResizerTest, RefreshRepaintsTheRowOrEveryRowAndTellsTheNotificationPointer)
{
  montage_test::TEventCounter log;
  m_montage.GetPublisher().SubscribeAll(log);
  int token = 0;
  {
    TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, &token);
    resizer.Resize(300, false);
    resizer.Finish(false, false, 0);
  }
  // One repaint for the resize and one for the taking back; the notification below is counted in
  // the same way.
  EXPECT_EQ(m_window.rows, (std::vector<int>{0, 0}));
  EXPECT_EQ(log.Count(23), 2);

  m_window.rows.clear();
  montage_test::EnsureTracks(m_montage, 2);
  m_b->m_track = 1;
  {
    TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
    resizer.Resize(300, false);
    resizer.Finish(false, false, 0);
  }
  EXPECT_EQ(m_window.rows, (std::vector<int>{-1, -1})) << "clips on two tracks repaint every row";
  // The counter is local while the montage belongs to the fixture, so it must be unsubscribed
  // before the test ends.
  m_montage.GetPublisher().UnsubscribeAll(log);
}

TEST_F(TCrossfadeResizerTest, AMarkerBoundToAClipEndFollowsTheResize)
{
  auto* marker = new TMarker(1999, QStringLiteral("end"), QString(), 0, 0, 0);
  m_montage.GetMontageMarkers().Insert(marker);
  std::vector<TMontageState> states = {Snapshot(m_montage)};
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({marker->GetId()}, m_a, 2));
  states.push_back(Snapshot(m_montage));
  // Read after the binding, so the check below measures only what the resize adds: A's end goes
  // from 1999 to 2099.
  frame_t const bound = marker->GetPosition();
  montage_test::TEventCounter log;
  m_montage.GetPublisher().SubscribeAll(log);
  TCrossfadeResizer resizer(m_montage, &m_window, *m_a, *m_b, nullptr);
  resizer.Resize(400, false);
  // Unsubscribed before Finish, so that the count covers the resize alone.
  m_montage.GetPublisher().UnsubscribeAll(log);
  EXPECT_EQ(marker->GetPosition(), bound + 100);
  EXPECT_EQ(log.Count(14), 1);
  ASSERT_TRUE(resizer.Finish(true, false, 0));
  states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}
} // namespace
