// The montage's marker steps: each one undoes and redoes to the state it found, what changes nothing
// records nothing, moves clamp and merge, bound markers follow their clips, the automatic binding,
// CD tracks made around the selection and the rendering grain.
#include "source/montage/MontageMarkerOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/runtime/TChiefOperator.h"
#include "source/montage/ClipOperations.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{
using montage_test::AddAudioClip;
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;
using montage_test::WalksHistoryThrough;

// Runs the montage's marker steps and compares full snapshots of the montage before and after,
// walking the history through the recorded states. Markers are placed directly in the list as a
// starting point, so only the calls under test make steps. Clips are changed first and then
// reported to the montage with their old values, which records the step and moves the bound
// markers. An event counter checks notifications, and a fake window stands in for the view. The
// last test goes through automatic binding case by case.
constexpr frame_t kSecond = 48000;

class MontageMarkerOperationsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
  }
  // Window and event counter are declared after the montage and so destroyed before it; both have
  // to be detached while they exist.
  void TearDown() override
  {
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }

  // A marker put into the list as a loaded montage holds it (no step).
  TMarker* Put(frame_t position, int type = EMarkerGeneric, QString const& name = "m", int flags = 0)
  {
    // The list receives the marker; the test keeps the pointer to look at it later. Regions are
    // updated after each insertion, so that start and end markers put in one by one are seen as
    // pairs.
    auto* marker = new TMarker(position, name, QString(), type, flags, 0);
    m_montage.GetMontageMarkers().Insert(marker);
    m_montage.GetMontageMarkers().UpdateRegions();
    return marker;
  }
  // Kind 1 measures from the clip's start, 2 from the frame after its end and 3 from the source.
  // The marker stays where it is put; only its binding is set.
  TMarker* Bound(TClip& clip, frame_t position, int kind)
  {
    TMarker* marker = Put(position);
    BindMarkerToClip(*marker, clip, kind);
    return marker;
  }
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }
  // Needs at least one step in the history.
  QString Last() { return m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(); }

  TMontage m_document;
  TFakeMedia m_media{&m_document, 10 * kSecond};
  TSelectingMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), "M"};
  TFakeWindow m_window;
  TEventCounter m_events;
};

TEST_F(MontageMarkerOperationsTest, EveryStepUndoesAndRedoesToTheStateItFound)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  TMarker* a = Put(500, EMarkerGeneric, "a");
  TMarker* b = Put(30000, EMarkerRegionStart, "b");
  Put(40000, EMarkerRegionEnd, "c");
  TMarker* d = Put(60000, EMarkerRegionEnd, "d");
  std::vector<TMontageState> states{Snapshot(m_montage)};
  // The marker call is evaluated as the argument, so the step is already done when the body runs.
  // The snapshot taken afterwards is the state that redoing this step has to reach.
  auto step = [&](bool recorded, char const* description)
  {
    ASSERT_TRUE(recorded) << description;
    EXPECT_EQ(Last(), description);
    states.push_back(Snapshot(m_montage));
  };

  // First, while nothing is selected: its undo deselects every marker but those it gives back.
  step(m_montage.DeleteMarkers({d->GetId(), TMarker::NewId()}), "Delete Marker");
  // The unknown id in the list is passed over: only d goes, and the deletion still counts as a
  // step.
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 3);
  step(m_montage.AddMarker(new TMarker(7000, "new", QString(), EMarkerGeneric, 0, 0), nullptr), "Add Marker");
  step(m_montage.CreateMarker(EMarkerCdTrackIndex, "made", 9000) != nullptr, "Add Marker");
  step(m_montage.MoveMarker(a->GetId(), 2000, false), "Move Marker");
  step(m_montage.RenameMarker(b->GetId(), "renamed"), "Rename Marker");
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(),
            "Old name: b / New name: renamed");
  // Returns nothing, so the recorded description is what proves that a step was made.
  m_montage.ChangeMarkerType(a->GetId(), EMarkerTemporary);
  step(true, "Change Marker Type");
  step(m_montage.ChangeMarkerClipReference({a->GetId(), b->GetId()}, clip, 2),
       "Change Marker clip reference");
  EXPECT_EQ(a->GetClipReferenceKind(), 2);
  // The clip ends on 48999, so the binding stores 2000 - 49000 as its offset and leaves the
  // position alone.
  EXPECT_EQ(a->GetPosition(), 2000) << "binding moves no marker";

  // Seven steps lie between the eight recorded states.
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(MontageMarkerOperationsTest, WhatChangesNothingRecordsNothing)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 0, 0, 47999);
  TMarker* m = Put(500, EMarkerGeneric, "name");
  BindMarkerToClip(*m, *clip, 1);
  int32_t const id = m->GetId();
  // A newly drawn id that no marker in the list has.
  int32_t const gone = TMarker::NewId();
  TMontageState const before = Snapshot(m_montage);
  struct
  {
    char const* what;
    std::function<bool()> attempt;
  } const cases[] = {
      {"move to its own place", [&] { return m_montage.MoveMarker(id, 500, false); }},
      {"move an unknown id", [&] { return m_montage.MoveMarker(gone, 7, false); }},
      {"rename to its name", [&] { return m_montage.RenameMarker(id, "name"); }},
      {"rename an unknown id", [&] { return m_montage.RenameMarker(gone, "x"); }},
      {"delete unknown ids",
       [&] {
         return m_montage.DeleteMarkers({gone, gone + 1});
       }},
      {"delete nothing", [&] { return m_montage.DeleteMarkers({}); }},
      {"bind as bound", [&] { return m_montage.ChangeMarkerClipReference({id}, clip, 1); }},
      {"bind an unknown id", [&] { return m_montage.ChangeMarkerClipReference({gone}, clip, 1); }},
      {"retype to its type",
       [&]
       {
         // The call returns nothing, so the attempt reports whether the history grew.
         m_montage.ChangeMarkerType(id, EMarkerGeneric);
         return Steps() > 0;
       }},
      {"retype an unknown id",
       [&]
       {
         m_montage.ChangeMarkerType(gone, EMarkerRegionEnd);
         return Steps() > 0;
       }},
  };
  // The montage is the same after each attempt, so the cases can share it and their order does not
  // matter.
  for (auto const& c : cases)
  {
    EXPECT_FALSE(c.attempt()) << c.what;
    EXPECT_EQ(Steps(), 0) << c.what;
    EXPECT_TRUE(Snapshot(m_montage) == before) << c.what;
  }
}

TEST_F(MontageMarkerOperationsTest, MovesClampToTheMontageAndNudgesUndoAsOne)
{
  TMarker* m = Put(10000);
  // The marker was at 10000, so the clamped move to 0 is still a change and makes a step.
  ASSERT_TRUE(m_montage.MoveMarker(m->GetId(), -5, false));
  EXPECT_EQ(m->GetPosition(), 0);

  // The upper limit is the length with its margin, not the end of the last clip.
  frame_t const limit = m_montage.GetLengthWithMargin();
  ASSERT_TRUE(m_montage.MoveMarker(m->GetId(), limit * 10, false));
  EXPECT_EQ(m->GetPosition(), limit);
  // A marker that stays where it lands makes no step: one at 0 asked before the start.
  TMarker* atStart = Put(0);
  int const steps = Steps();
  EXPECT_FALSE(m_montage.MoveMarker(atStart->GetId(), -5, false));
  EXPECT_EQ(Steps(), steps);

  // Empties the history so that the count below is of the nudges alone.
  m_montage.GetHistory().CleanupHistory(false);
  TMarker* n = Put(5000);
  // Moves to 5010, 5020 and 5030. The last argument lets them join into one step, so a single undo
  // goes back to 5000.
  for (int i = 1; i <= 3; ++i)
    ASSERT_TRUE(m_montage.MoveMarker(n->GetId(), 5000 + 10 * i, true));
  EXPECT_EQ(n->GetPosition(), 5030);
  EXPECT_EQ(Steps(), 1);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(n->GetPosition(), 5000);
}

TEST_F(MontageMarkerOperationsTest, DeletedMarkersComeBackWithTheirNamesBindingsAndSelection)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  TMarker* a = Put(2000, EMarkerRegionStart, "start", EMarkerSelected);
  BindMarkerToClip(*a, *clip, 3);
  TMarker* b = Put(3000, EMarkerRegionEnd, "end", EMarkerSelected);
  TMarker* other = Put(4000, EMarkerGeneric, "other");
  TMontageState const before = Snapshot(m_montage);
  ASSERT_TRUE(m_montage.DeleteMarkers({a->GetId(), b->GetId()}));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
  // One notification for each deleted marker.
  EXPECT_EQ(m_events.Count(17), 2);

  // Selected by the user since: undo leaves only the restored markers selected.
  other->AddFlags(EMarkerSelected);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == before);
  // The pointers from before the deletion are used again here: undo puts the same marker objects
  // back, and the region is paired as it was.
  EXPECT_EQ(m_montage.GetMontageMarkers().FindClosingMarker(*a), b);
  // Redo has to find the markers again after the undo has handed them back to the list.
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
  // A second undo after the redo brings the same two back (the first one's list is emptied).
  other->ClearFlags(EMarkerSelected);
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 3);
  EXPECT_TRUE(Snapshot(m_montage) == before);
}

TEST_F(MontageMarkerOperationsTest, BoundMarkersFollowTheirClips)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 100, 48099);
  // An end binding counts from the frame after the last one: 48999 + 1 = 49000, hence offset 0.
  TMarker* end = Bound(*clip, clip->m_end + 1, 2);
  EXPECT_EQ(end->GetClipOffset(), 0);
  // Frame 11000 lies 10000 into the clip, whose source starts at 100, so this marker holds on to
  // source frame 10100.
  TMarker* content = Bound(*clip, 11000, 3);
  TMarker* start = Bound(*clip, 500, 1);
  EXPECT_EQ(start->GetClipOffset(), -500);
  std::vector<TMontageState> states{Snapshot(m_montage)};

  // Taken before the clip is changed, as it carries the old start and track the undo needs. The
  // clip is then moved by hand and MoveClips records it.
  TClipPositionList const moved = {{clip->m_start, clip->m_track, clip}};
  clip->m_start += 1000;
  clip->m_end += 1000;
  ASSERT_TRUE(m_montage.MoveClips(moved, nullptr, -1, false));
  states.push_back(Snapshot(m_montage));
  EXPECT_EQ(end->GetPosition(), 49000 + 1000);
  EXPECT_EQ(content->GetPosition(), 12000);
  EXPECT_EQ(start->GetPosition(), 1500);

  // Again the old bounds are captured first. Shortening the end by 100 takes only the end binding
  // along.
  std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*clip)};
  clip->m_end -= 100;
  clip->m_sourceEnd -= 100;
  ASSERT_TRUE(m_montage.ResizeClips(entries, nullptr, false, false, nullptr));
  states.push_back(Snapshot(m_montage));
  // The clip now ends on 49899, so the marker sits at 49900.
  EXPECT_EQ(end->GetPosition(), 50000 - 100);

  TManualFades const fades = TManualFades::Of(*clip);
  // Kept apart because the next line overwrites it and the step needs both values.
  frame_t const oldSource = clip->m_sourceStart;
  clip->m_sourceStart += 200;
  clip->m_sourceEnd += 200;
  ASSERT_TRUE(m_montage.SlideClipSource(*clip, oldSource, clip->m_sourceStart, fades));
  states.push_back(Snapshot(m_montage));
  // The clip starts at 2000 and its source now at 300, so source frame 10100 plays at 2000 + 9800
  // = 11800.
  EXPECT_EQ(content->GetPosition(), 12000 - 200);

  // The start binding 500 frames before the clip would lie before the montage's start.
  TClipPositionList const back = {{clip->m_start, clip->m_track, clip}};
  // Has to come before the start is changed, since the distance is taken from the old start: 2000
  // - 200 = 1800 frames.
  clip->m_end -= clip->m_start - 200;
  clip->m_start = 200;
  ASSERT_TRUE(m_montage.MoveClips(back, nullptr, -1, false));
  states.push_back(Snapshot(m_montage));
  // 200 - 500 gives -300, held at 0. As the offset is kept, the marker can return to its true
  // distance when the clip moves back.
  EXPECT_EQ(start->GetPosition(), 0);
  EXPECT_EQ(start->GetClipOffset(), -500) << "the binding keeps its offset";

  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(MontageMarkerOperationsTest, ADeletedClipGivesItsMarkersBackBoundOnUndo)
{
  // With this option set, the markers bound to the clip are deleted along with it, in the same
  // step.
  m_montage.GetOptions().m_fma = true;
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  TMarker* end = Bound(*clip, 50000, 2);
  Bound(*clip, 2000, 1);
  // Noted beforehand, as the marker is looked up by id after the undo.
  int32_t const endId = end->GetId();
  std::vector<TMontageState> states{Snapshot(m_montage)};
  ASSERT_TRUE(m_montage.DeleteClips({clip}));
  states.push_back(Snapshot(m_montage));
  EXPECT_TRUE(m_montage.GetMontageMarkers().IsEmpty());
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  TMarker const* back = m_montage.GetMontageMarkers().FindById(endId);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(m_montage.GetClips().size(), 1u);
  // The binding has to point to the clip that is in the montage after the undo.
  EXPECT_EQ(back->GetClip(), m_montage.GetClips().front());
  EXPECT_EQ(back->GetClipReferenceKind(), 2);
  // Brings the montage to the last recorded state again, where the walk through the history
  // starts.
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

TEST_F(MontageMarkerOperationsTest, TheReferenceCheckRebindsOrDropsBindings)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  TMarker* m = Bound(*clip, 2000, 2);
  // Leaves only the clip's id: no pointer, and an offset that does not fit the marker's place.
  m->SetClipBinding(nullptr, clip->m_uid, 0);
  m_events.Clear();
  // The clip is found by its id, and the offset is worked out anew from the marker's position. The
  // result tells whether anything changed, so a second check returns false.
  EXPECT_TRUE(m_montage.CheckMarkerClipReferences(true));
  EXPECT_EQ(m->GetClip(), clip);
  EXPECT_EQ(m->GetClipOffset(), 2000 - 49000);
  EXPECT_EQ(m_events.Count(20), 1);
  EXPECT_FALSE(m_montage.CheckMarkerClipReferences(true));

  // An id that no clip here has, so there is nothing to bind to again.
  m->SetClipBinding(nullptr, TClip::kMaxId, 5);
  // The binding is dropped entirely: id, offset and the flags for its kind.
  EXPECT_TRUE(m_montage.CheckMarkerClipReferences(false, true));
  EXPECT_EQ(m->GetClipId(), 0);
  EXPECT_EQ(m->GetClipOffset(), 0);
  EXPECT_EQ(m->GetFlags() & (EMarkerBindClipEnd | EMarkerBindClipContent), 0);
}

TEST_F(MontageMarkerOperationsTest, NotificationsNameWhatChanged)
{
  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  TMarker* m = Put(2000);
  struct
  {
    std::function<void()> act;
    int event;
  } const cases[] = {
      {[&] { m_montage.AddMarker(new TMarker(10, "x", QString(), 0, 0, 0), nullptr); }, 15},
      {[&] { m_montage.MoveMarker(m->GetId(), 3000, false); }, 14},
      {[&] { m_montage.RenameMarker(m->GetId(), "y"); }, 18},
      {[&] { m_montage.ChangeMarkerType(m->GetId(), EMarkerCdTrackIndex); }, 21},
      {[&] { m_montage.ChangeMarkerClipReference({m->GetId()}, clip, 1); }, 20},
      {[&] { m_montage.CreateMarker(EMarkerGeneric, "z", 100); }, 44},
      {[&] { m_montage.DeleteMarkers({m->GetId()}); }, 17},
  };
  for (auto const& c : cases)
  {
    // Cleared for each case, so that only the notifications of this one call are counted. The
    // cases share one marker, which is why its deletion comes last.
    m_events.Clear();
    c.act();
    EXPECT_EQ(m_events.Count(c.event), 1) << c.event;
  }
}

TEST_F(MontageMarkerOperationsTest, NewMarkersStayUnboundWithoutClips)
{
  m_montage.GetOptions().m_atm = true;
  // There is no clip to bind to yet. The marker is made all the same, unbound and selected.
  TMarker* made = m_montage.CreateMarker(EMarkerRegionStart, "r", 100);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetClipId(), 0);
  EXPECT_TRUE(made->IsSelected());
  ASSERT_TRUE(m_montage.InsertMarkerAt(200, EMarkerGeneric, "dropped"));
  TMarker const* dropped = m_montage.GetMontageMarkers().FindAt(200);
  ASSERT_NE(dropped, nullptr);
  EXPECT_EQ(dropped->GetClipId(), 0);
  // Unlike CreateMarker, inserting at a position does not select the marker.
  EXPECT_FALSE(dropped->IsSelected());

  TClip* clip = AddAudioClip(m_montage, &m_media, 0, 1000, 0, 47999);
  // Frame 5000 lies inside the clip, which fills 1000 .. 48999, so the same option now binds the
  // marker.
  TMarker* bound = m_montage.CreateMarker(EMarkerGeneric, "g", 5000);
  ASSERT_NE(bound, nullptr);
  EXPECT_EQ(bound->GetClip(), clip);
  EXPECT_FALSE(made->IsSelected()) << "a new marker deselects the others";
}

TEST_F(MontageMarkerOperationsTest, ACdTrackStartingAtACdTrackEndSplicesItInOneStep)
{
  Put(0, EMarkerCdTrackStart, "t1");
  TMarker* end = Put(48000, EMarkerCdTrackEnd, "e1");
  // Starts exactly on the existing track end. That marker is turned into a splice instead of
  // getting a second one beside it.
  m_montage.SetSelection(48000, 95999);
  TMontageState const before = Snapshot(m_montage);
  ASSERT_TRUE(m_montage.CreateMarkerPair(EMarkerCdTrackStart, EMarkerCdTrackEnd, "t2", "e2", false));
  EXPECT_EQ(end->GetType(), EMarkerCdTrackSplice);
  // The old start, the splice and the new end at 96000, the frame after the selection.
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 3);
  TMarker const* added = m_montage.GetMontageMarkers().FindAt(96000);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetType(), EMarkerCdTrackEnd);
  EXPECT_EQ(added->GetName(), "e2");
  // Changing the old end's type and adding the new end are one step, so one undo restores both.
  EXPECT_EQ(Steps(), 1);
  EXPECT_EQ(Last(), "Add CD Track");
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(Snapshot(m_montage) == before);

  // A selection that ends before it starts gives no pair.
  m_montage.SetSelection(10, 5);
  EXPECT_FALSE(m_montage.CreateMarkerPair(EMarkerRegionStart, EMarkerRegionEnd, "a", "b", false));
  m_montage.SetSelection(200000, 299999);
  // No existing marker is involved here, so both are added, the end on 299999 + 1.
  ASSERT_TRUE(m_montage.CreateMarkerPair(EMarkerRegionStart, EMarkerRegionEnd, "a", "b", false));
  EXPECT_EQ(Last(), "Add Marker");
  EXPECT_EQ(m_montage.GetMontageMarkers().FindAt(300000)->GetType(), EMarkerRegionEnd);
}

// A CD frame is 1/75 second: 44100 / 75 = 588 and 48000 / 75 = 640. The short grain in the table
// is 1/1200 second, 40 frames at 48000.
TEST_F(MontageMarkerOperationsTest, TheFrameGrainIsOneCdFrameOrAShortGrainByRate)
{
  struct
  {
    int mode, rate;
    frame_t grain;
  } const cases[] = {{0, 48000, 640}, {1, 48000, 40},   {0, 44100, 588},
                     {1, 96000, 80},  {1, 192000, 160}, {0, 96000, 1280}};
  for (auto const& c : cases)
  {
    m_montage.SetSampleRate(c.rate);
    EXPECT_EQ(m_montage.GetFrameGrain(c.mode), c.grain) << c.mode << " " << c.rate;
  }
}

// Clips A (track 0, 0 .. 47999), C (track 2, 20000 .. 67999), B (track 1, 200000 .. 247999); two
// seconds are 96000 frames.
TEST_F(MontageMarkerOperationsTest, AutomaticBindingPicksTheClipByTypeAndDistance)
{
  // The order of adding matters for the cases with equal distances, where C has to come before B.
  TClip* a = AddAudioClip(m_montage, &m_media, 0, 0, 0, 47999);
  TClip* c = AddAudioClip(m_montage, &m_media, 2, 20000, 0, 47999);
  TClip* b = AddAudioClip(m_montage, &m_media, 1, 200000, 0, 47999);
  // B starts at 200000, so 296000 is just within 96000 frames and 296001 is not; CD track starts
  // and ends have no such limit. At 110000 both C and B are 90000 away. A start must also lie
  // before the preferred clip's last frame, so 47998 binds to A and 47999 does not. An end must
  // lie after its start, so 1 binds and 0 does not. Under 30000 lie A and C: with track 2 focused
  // C is taken, with track 1 focused A, as the lowest.
  struct
  {
    int type;
    frame_t position;
    TClip* preferred;
    int focusedTrack;
    TClip* expected;
  } const cases[] = {
      // Starts: the nearest clip start within two seconds.
      {EMarkerRegionStart, 296000, nullptr, 0, b},
      {EMarkerRegionStart, 296001, nullptr, 0, nullptr},
      {EMarkerCdTrackStart, 400000, nullptr, 0, b},
      {EMarkerLoopStart, 230000, nullptr, 0, b},
      // Equal distances to C and B: the first in list order.
      {EMarkerCorrectionStart, 110000, nullptr, 0, c},
      // With a preferred clip only that one counts.
      {EMarkerRegionStart, 47998, a, 0, a},
      {EMarkerRegionStart, 47999, a, 0, nullptr},
      {EMarkerRegionStart, -48000, a, 0, a},
      {EMarkerCdTrackStart, 500000, a, 0, a},
      // Ends mirror it with clip ends.
      {EMarkerRegionEnd, 343999, nullptr, 0, b},
      {EMarkerRegionEnd, 344000, nullptr, 0, nullptr},
      {EMarkerLoopEnd, 157999, nullptr, 0, c},
      {EMarkerErrorEnd, 0, a, 0, nullptr},
      {EMarkerErrorEnd, 1, a, 0, a},
      {EMarkerRegionEnd, 47999 + 96000, a, 0, a},
      {EMarkerRegionEnd, 47999 + 96001, a, 0, nullptr},
      {EMarkerCdTrackEnd, 900000, a, 0, a},
      // Other types: a clip under the marker, the preferred one, one on the focused track, else the
      // lowest track.
      {EMarkerGeneric, 30000, nullptr, 2, c},
      {EMarkerGeneric, 30000, nullptr, 1, a},
      {EMarkerGeneric, 30000, c, 0, c},
      {EMarkerGeneric, 30000, b, 2, c},
      {EMarkerCdTrackIndex, 150000, nullptr, 0, nullptr},
  };
  for (auto const& k : cases)
  {
    // Set for each case, since other marker types look at the focused track.
    m_montage.SetFocusedTrack(k.focusedTrack, false);
    // Not in the montage's list; the binding is chosen from type and position alone.
    TMarker marker(k.position, "m", QString(), k.type, 0, 0);
    m_montage.AutoBindMarker(marker, k.preferred);
    EXPECT_EQ(marker.GetClip(), k.expected) << k.type << " at " << k.position;
    if (k.expected)
    {
      // Working the position back from the binding has to give the marker's place again. The
      // marker asked for at -48000 counts as 0.
      EXPECT_EQ(marker.GetBoundPosition(k.expected->m_start, k.expected->m_end, k.expected->m_sourceStart, 0),
                std::max<frame_t>(k.position, 0));
    }
  }

  // Without a preferred clip the focused clip is tried first.
  m_montage.SetFocusedClip(a, false);
  TMarker marker(60000, "m", QString(), EMarkerRegionEnd, 0, 0);
  m_montage.AutoBindMarker(marker, nullptr);
  EXPECT_EQ(marker.GetClip(), a);
}
} // namespace
