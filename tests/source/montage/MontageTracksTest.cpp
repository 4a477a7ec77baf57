// Tracks, clip placement and copies between montages, the rules of mute and solo, and the track
// operations, whose every undo and redo gives back the montage as it was when that state first existed.
#include "source/montage/TrackOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TEventCounter;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

// Runs a real montage against a fake window and an event counter, and checks both the direct calls
// and the operations that go through its history. The tests on history share one pattern: record a
// snapshot before the first step, record one after each further step, then walk back and forth
// through the history and compare. Snapshots and steps must stay paired, or the walk stops at its
// count check. The mute and solo rules run as a table of cases on the same fixture, and the last
// test pins the constants and texts of the operation kinds without performing an operation.
constexpr int kRate = 48000;

class MontageTracksTest : public ::testing::Test
{
protected:
  // The window and the event counter are attached before the media is registered, so the counter
  // may already hold events when a test starts; tests that count events clear it first.
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_montage.SubscribeAll(m_events);
    m_uid = m_montage.AddMediaFile(TMediaReference(&m_media));
  }
  void TearDown() override
  {
    // The window and the counter are declared after the montage and so are destroyed before it.
    // Both have to be detached here, or the montage would hold pointers to dead objects while it
    // is destroyed.
    m_montage.UnsubscribeAll(m_events);
    m_montage.SetWindow(nullptr);
  }

  // Places a clip of length frames with inclusive ends: start 0 and length 100 give frames 0 to 99
  // and source frames 1000 to 1099. The source starts away from 0 so that a mix-up of montage and
  // source positions shows in a snapshot.
  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 1000 + length - 1;
    // The media is registered once more for each clip, since the montage counts the uses of a
    // media entry.
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    // Without a gap the montage's end position is the last frame of its last clip, which the tests
    // rely on when they expect values such as 4099.
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  // A new montage has one track: the montage gets count tracks in all.
  void AddTracks(int count)
  {
    // Appends at the end until the count is reached, and does nothing when there are enough tracks
    // already. These insertions leave no step in the history, so a test can call this before it
    // records its first state. A failed assertion leaves only this helper, not the test that
    // called it.
    while (m_montage.GetTrackCount() < count)
      ASSERT_TRUE(m_montage.InsertTrackOfKind(m_montage.GetTrackCount(), 2, 0, false));
  }

  // The marker's position and its binding must agree: a clip at 1000 with offset 100 gives a
  // marker at 1100 that is bound with offset 100.
  TMarker* AddBoundMarker(TClip& clip, frame_t offset, QString const& name)
  {
    auto* marker = new TMarker(clip.m_start + offset, name, QString(), 0, 0, 0);
    marker->SetClipBinding(&clip, clip.m_uid, offset);
    m_montage.GetMontageMarkers().Insert(marker);
    return marker;
  }

  // Takes the result of an operation as its argument, so the operation has already run when the
  // snapshot is taken. The state before the first step has to be pushed by hand, because this adds
  // only the states that follow.
  void Recorded(bool kept)
  {
    ASSERT_TRUE(kept);
    m_states.push_back(Snapshot(m_montage));
  }

  // Undoes every recorded step and redoes them, each state against the recorded one.
  void WalkHistory()
  {
    TChiefOperator& history = m_montage.GetHistory();
    // There is one state more than there are steps. The check also guarantees at least one state,
    // so the unsigned size() - 1 below can't wrap around.
    ASSERT_EQ(history.GetNumUndoableOperations() + 1, static_cast<int>(m_states.size()));
    // With three steps the undos are compared with states 2, 1 and 0, then the redos with 1, 2 and
    // 3. The montage ends in its last recorded state, and tests go on from there.
    for (size_t i = m_states.size() - 1; i > 0; --i)
    {
      ASSERT_TRUE(history.UndoOperation(1));
      ASSERT_EQ(Snapshot(m_montage), m_states[i - 1]) << "after undoing step " << i;
    }
    for (size_t i = 1; i < m_states.size(); ++i)
    {
      ASSERT_TRUE(history.RedoOperation(1));
      ASSERT_EQ(Snapshot(m_montage), m_states[i]) << "after redoing step " << i;
    }
  }

  // Reads the solo flags in track order, so that they can be compared beside the list from
  // GetTrackMuteStates.
  std::vector<bool> Solos() const
  {
    std::vector<bool> solos;
    for (int i = 0; i < m_montage.GetTrackCount(); ++i)
      solos.push_back(m_montage.GetTrack(i)->m_solo);
    return solos;
  }

  // The media outlive the montages that play them.
  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, kRate), 0, "M"};
  TFakeWindow m_window;
  TEventCounter m_events;
  int32_t m_uid = 0;
  // Entry i is the montage after i steps; entry 0 is the state before the first one.
  std::vector<TMontageState> m_states;
};

TEST_F(MontageTracksTest, PlacesAndCreatesClipsWithTheirSourceLength)
{
  AddTracks(1);
  auto clip = std::make_unique<TClip>();
  // Only the source range is given. The montage has to work out start and end from the position
  // passed to AddClip.
  clip->m_sourceStart = 0;
  clip->m_sourceEnd = kRate - 1;
  clip->m_gapMs = 0;
  m_events.Clear();
  TClip* placed = m_montage.AddClip(std::move(clip), nullptr, 2 * kRate, 0, true, true);
  EXPECT_EQ(placed->m_start, 2 * kRate);
  // The end follows from the source length: 96000 + 47999 = 143999, the last frame before second
  // 3.
  EXPECT_EQ(placed->m_end, 3 * kRate - 1);
  EXPECT_EQ(m_events.Count(4), 1);
  EXPECT_EQ(m_montage.GetEndPosition(), 3 * kRate - 1);

  // The source range 100 to 48099 holds 48000 frames, so a clip at 240000 must end at 287999. An
  // offset into the source must not shift the end.
  TClip* created = m_montage.CreateClip(5 * kRate, TMediaReference(&m_media), QString(), 3,
                                        {100, 100 + kRate - 1}, 0, false, true);
  EXPECT_EQ(created->m_end, 6 * kRate - 1);
  EXPECT_EQ(created->m_channelCount, 2);
  EXPECT_EQ(created->m_manualRangeStart, 100);
  EXPECT_EQ(created->m_media, &m_media);
  EXPECT_NE(created->m_mediaUid, 0);
  EXPECT_EQ(created->m_envelopes.Count(), 1);

  std::unique_ptr<TClip> removed = m_montage.RemoveClip(created, true, true);
  ASSERT_TRUE(removed);
  EXPECT_EQ(m_events.Count(5), 1);
  // With the later clip gone, the end position has to fall back to the end of the first one.
  EXPECT_EQ(m_montage.GetEndPosition(), 3 * kRate - 1);
  // RemoveClip hands the clip to the caller. It is released from the unique_ptr first because
  // DeleteSelf destroys it, and a second delete would follow otherwise.
  removed.release()->DeleteSelf();

  // A placeholder without a file makes no entry: the clip keeps no pointer into the caller's copy,
  // which is gone once the call returns.
  TClip* unplayable = m_montage.CreateClip(8 * kRate, TMediaReference(), QStringLiteral("Lost"), 3,
                                           {0, kRate - 1}, 0, false, false);
  EXPECT_EQ(unplayable->m_mediaUid, 0);
  EXPECT_EQ(unplayable->m_media, nullptr);
  EXPECT_EQ(unplayable->GetDisplayName(), QStringLiteral("Lost"));
}

TEST_F(MontageTracksTest, InsertingATrackRenumbersDefaultNamesAndShiftsLaterClips)
{
  AddTracks(3);
  m_montage.GetTrack(0)->m_name = TAudioTrack::DefaultName(1);
  m_montage.GetTrack(1)->m_name = TAudioTrack::DefaultName(2);
  m_montage.GetTrack(2)->m_name = "Drums";
  TClip* first = AddClip(0, 0, 100);
  TClip* second = AddClip(1, 0, 100);
  TClip* third = AddClip(2, 0, 100);

  m_events.Clear();
  TAudioTrack inserted(&m_montage);
  // The name given is the default one for the third place, although the track goes in first. The
  // montage must rename it, as it does the default names behind it, while "Drums" stays.
  inserted.m_name = TAudioTrack::DefaultName(3);
  ASSERT_TRUE(m_montage.InsertTrack(0, inserted, nullptr, false, true));
  EXPECT_EQ(m_montage.GetTrack(0)->m_name, "Track 1");
  EXPECT_EQ(m_montage.GetTrack(1)->m_name, "Track 2");
  EXPECT_EQ(m_montage.GetTrack(2)->m_name, "Track 3");
  EXPECT_EQ(m_montage.GetTrack(3)->m_name, "Drums");
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(m_montage.GetTrack(i)->m_index, i);
  EXPECT_EQ(first->m_track, 1);
  EXPECT_EQ(third->m_track, 3);
  // The event comes once for each clip whose track number changes: three clips move here, and two
  // at the insertion at index 2 further down.
  EXPECT_EQ(m_events.Count(8), 3);
  EXPECT_EQ(m_events.Count(94), 1);
  EXPECT_EQ(m_montage.GetFocusedTrack(), 0);

  // At index 2 only the clips from track 2 on move.
  m_events.Clear();
  ASSERT_TRUE(m_montage.InsertTrackOfKind(2, 1, 0, false));
  EXPECT_EQ(first->m_track, 1);
  EXPECT_EQ(second->m_track, 3);
  EXPECT_EQ(m_events.Count(8), 2);
  EXPECT_EQ(m_montage.GetTrack(2)->m_channelCount, 1);
  EXPECT_FALSE(m_montage.IsDefaultTrackName(2));
  EXPECT_TRUE(m_montage.IsDefaultTrackName(1));
  // There are five tracks by now, so index 9 lies outside the list and must give false rather than
  // read past the end.
  EXPECT_FALSE(m_montage.IsDefaultTrackName(9));
}

TEST_F(MontageTracksTest, FocusesTracksInsideTheTrackList)
{
  AddTracks(3);
  struct TCase
  {
    int asked, focused;
    long changed;
  } const cases[] = {{2, 2, 1}, {2, 2, 0}, {-1, 0, 1}, {7, 2, 1}, {-5, 0, 1}};
  m_montage.SetFocusedTrack(0, false);
  for (TCase const& c : cases)
  {
    m_events.Clear();
    m_montage.SetFocusedTrack(c.asked, true);
    EXPECT_EQ(m_montage.GetFocusedTrack(), c.focused) << c.asked;
    // The notification is sent even if the focus stays where it was, then with the value 0. The
    // assertion has to be fatal, because back() on an empty list is undefined.
    ASSERT_EQ(m_events.Count(56), 1);
    EXPECT_EQ(m_events.values.back(), c.changed) << c.asked;
  }
  TMontage empty;
  empty.SetFocusedTrack(3, false);
  EXPECT_EQ(empty.GetFocusedTrack(), 0);
}

TEST_F(MontageTracksTest, ClampsRangesToTheMontage)
{
  frame_t const last = m_montage.GetLengthWithMargin() - 1;
  // A range of exactly ten seconds that reaches five seconds past the last frame. It must be moved
  // back as a whole: both ends drop by 240000 and the length stays.
  TFrameRange beyond{last + 5 * kRate - 10 * kRate + 1, last + 5 * kRate};
  EXPECT_TRUE(m_montage.ClampRange(beyond, 4));
  EXPECT_EQ(beyond.last, last);
  EXPECT_EQ(beyond.first, last - 10 * kRate + 1);

  // Here the range starts too early, at -96000. Both ends move up by 96000, so 144000 becomes
  // 240000, which is second 5.
  TFrameRange early{-2 * kRate, 3 * kRate};
  EXPECT_TRUE(m_montage.ClampRange(early, 0));
  EXPECT_EQ(early.first, 0);
  EXPECT_EQ(early.last, 5 * kRate);

  TFrameRange inside{kRate, 2 * kRate};
  // The return value tells whether the range had to change, so one that already fits gives false
  // in both modes.
  EXPECT_FALSE(m_montage.ClampRange(inside, 4));
  EXPECT_FALSE(m_montage.ClampRange(inside, 0));
}

TEST_F(MontageTracksTest, CopiesClipsNormalisedToTheFirstTrackAndFrame)
{
  AddTracks(4);
  // Only this clip is selected. That makes the two copies below differ: mode 4 takes both clips,
  // mode 2 just the selected one.
  AddClip(2, 10 * kRate, 100)->Select();
  AddClip(3, 12 * kRate, 100);
  TMontage target(TSamplePattern(0x8105, 2, true, kRate), 0, "T");
  TMontage::TClipOwnerList copies;
  // Normalising subtracts the lowest track and the earliest start: tracks 2 and 3 become 0 and 1,
  // and starts 480000 and 576000 become 0 and 96000.
  m_montage.CopyClipsInto(m_montage, copies, &target, nullptr, true, 4, nullptr, false, false, nullptr);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->m_track, 0);
  EXPECT_EQ(copies[0]->m_start, 0);
  EXPECT_EQ(copies[0]->m_end, 99);
  EXPECT_EQ(copies[1]->m_track, 1);
  EXPECT_EQ(copies[1]->m_start, 2 * kRate);
  EXPECT_EQ(target.GetMediaFiles().size(), 1u);
  // Both copies share one media entry in the target, which counts two uses.
  EXPECT_EQ(target.GetMediaFiles().front()->m_useCount, 2);

  // Selected clips only, appended to what the list holds.
  m_montage.CopyClipsInto(m_montage, copies, &target, nullptr, false, 2, nullptr, false, false, nullptr);
  ASSERT_EQ(copies.size(), 3u);
  // Without normalising, the copy keeps its place at second 10.
  EXPECT_EQ(copies[2]->m_start, 10 * kRate);
  for (auto& copy : copies)
    copy.release()->DeleteSelf();
  // The copies give their use of the media back as they are deleted, and the entry goes with the
  // last of them.
  EXPECT_TRUE(target.GetMediaFiles().empty());
}

// A media whose second new user fails, as a failing allocation would.
class TFailingMedia : public TFakeMedia
{
public:
  using TFakeMedia::TFakeMedia;
  void AddUser(TDocument*) override
  {
    // Only the second call throws, since the count passes 2 just once. A test has to reset the
    // count before each copy it wants to fail.
    if (++m_users == 2)
      throw std::runtime_error("no room");
  }
  int m_users = 0;
};

TEST_F(MontageTracksTest, ACopyThatFailsLeavesNoPartialCopyAndTellsTheCaller)
{
  TFailingMedia failing(&m_document);
  TMontage source(TSamplePattern(0x8105, 2, true, kRate), 0, "S");
  source.GetOptions().m_fma = true;
  TMontage target(TSamplePattern(0x8105, 2, true, kRate), 0, "T");
  // Three clips of 100 frames start at 0, 1000 and 2000, each with a marker 10 frames in. Clips
  // and markers thus have the same order, and the checks at the end of the test pair them by
  // index.
  for (int i = 0; i < 3; ++i)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = i * 1000;
    clip->m_end = i * 1000 + 99;
    clip->m_sourceEnd = 99;
    clip->m_mediaUid = source.AddMediaFile(TMediaReference(&failing));
    clip->m_media = &failing;
    TClip* added = source.AddClip(std::move(clip));
    auto* marker = new TMarker(added->m_start + 10, "m", QString(), 0, 0, 0);
    marker->SetClipBinding(added, added->m_uid, 10);
    source.GetMontageMarkers().Insert(marker);
  }
  // Registering the media in the set-up also counts as a user. Starting again from 0 makes the
  // failure fall inside the copy, after part of the work is done.
  failing.m_users = 0;
  TMontage::TClipOwnerList copies;
  TMontageMarkerSequence markers;
  EXPECT_THROW(
      source.CopyClipsInto(source, copies, &target, &markers, false, 4, nullptr, false, false, nullptr),
      std::runtime_error);
  // After the exception neither the lists of the caller nor the target may keep anything from the
  // copies that had succeeded.
  EXPECT_TRUE(copies.empty());
  EXPECT_TRUE(markers.IsEmpty());
  EXPECT_TRUE(target.GetMediaFiles().empty());

  // Markers rebound to the copies made before the failure are bound to their clips again.
  TMontageMarkerSequence rebound(source.GetMontageMarkers());
  failing.m_users = 0;
  EXPECT_THROW(
      source.CopyClipsInto(source, copies, &target, &rebound, false, 4, nullptr, true, false, nullptr),
      std::runtime_error);
  EXPECT_TRUE(copies.empty());
  std::vector<TClip*> const clips = source.GetClips();
  for (int i = 0; i < rebound.GetCount(); ++i)
  {
    EXPECT_EQ(rebound.At(i)->GetClip(), clips[size_t(i)]);
    EXPECT_EQ(rebound.At(i)->GetClipId(), clips[size_t(i)]->m_uid);
  }
  EXPECT_TRUE(target.GetMediaFiles().empty());
}

TEST_F(MontageTracksTest, CopiesTheContentOfAnotherMontage)
{
  AddTracks(2);
  TClip* a = AddClip(0, 0, 100);
  AddClip(1, 500, 100);
  AddBoundMarker(*a, 20, "bound");
  TMontage target(m_montage, nullptr);
  TMontage::TCloning options;
  options.takeAllClips = true;
  options.keepMarkers = true;
  target.CopyContentFrom(m_montage, 1, nullptr, true, true, &options, false);
  ASSERT_EQ(target.GetClips().size(), 2u);
  ASSERT_EQ(target.GetMontageMarkers().GetCount(), 1);
  TMarker const* marker = target.GetMontageMarkers().At(0);
  // The copied marker must point at the target's own clip and carry that clip's uid; a binding
  // left on the source's clip would tie the two montages together.
  EXPECT_EQ(marker->GetClip(), target.GetClips().front());
  EXPECT_EQ(marker->GetClipId(), target.GetClips().front()->m_uid);
  // The later clip covers 500 to 599, so its last frame is the end of the copy.
  EXPECT_EQ(target.GetEndPosition(), 599);

  // Mode 0 empties it.
  target.CopyContentFrom(m_montage, 0, nullptr, false, false, nullptr, false);
  EXPECT_TRUE(target.GetClips().empty());
  EXPECT_TRUE(target.GetMontageMarkers().IsEmpty());
}

// Markers bound by start, end and content follow the clip to its copy with their kind and offset;
// those of clips not copied, and unbound ones, stay as they were.
TEST_F(MontageTracksTest, CopiedClipsTakeOverTheirMarkersWithKindAndOffset)
{
  AddTracks(1);
  TClip* const a = AddClip(0, 1000, 100);
  TClip* const b = AddClip(0, 5000, 100);
  std::vector<TMarker*> onA;
  for (int kind : {1, 2, 3})
  {
    auto* marker = new TMarker(1000 + 10 * kind, "m", QString(), 0, 0, 0);
    marker->SetClipReference(a, a->m_uid, kind, a->m_start, a->m_end, a->m_sourceStart, true);
    m_montage.GetMontageMarkers().Insert(marker);
    onA.push_back(marker);
  }
  TMarker* const onB = AddBoundMarker(*b, 5, "b");
  m_montage.GetMontageMarkers().Insert(new TMarker(9000, "free", QString(), 0, 0, 0));
  // Kind and offset are noted after the binding, as the markers themselves report them, so the
  // comparison below does not depend on how an offset is worked out for each kind.
  std::vector<std::pair<int, frame_t>> before;
  for (TMarker const* marker : onA)
    before.emplace_back(marker->GetClipReferenceKind(), marker->GetClipOffset());

  TMontage::TClipOwnerList copies;
  // Source and target are the same montage, and so is the marker sequence. Passing a limits the
  // copy to that clip, although mode 4 would take both.
  m_montage.CopyClipsInto(m_montage, copies, &m_montage, &m_montage.GetMontageMarkers(), false, 4, a, true,
                          false, nullptr);
  ASSERT_EQ(copies.size(), 1u);
  TClip* const copy = copies[0].get();
  // The uids have to differ, otherwise the id checks below would hold for markers that were not
  // rebound at all.
  ASSERT_NE(copy->m_uid, a->m_uid);
  for (size_t k = 0; k < onA.size(); ++k)
  {
    EXPECT_EQ(onA[k]->GetClip(), copy) << k;
    EXPECT_EQ(onA[k]->GetClipId(), copy->m_uid) << k;
    EXPECT_EQ(onA[k]->GetClipReferenceKind(), before[k].first) << k;
    EXPECT_EQ(onA[k]->GetClipOffset(), before[k].second) << k;
  }
  EXPECT_EQ(onB->GetClip(), b);
  EXPECT_EQ(onB->GetClipId(), b->m_uid);
  for (auto& each : copies)
    each.release()->DeleteSelf();
}

// (audio tracks and their types, muted before, soloed before, command) -> muted, solo after.
struct TTrackRuleCase
{
  // Becomes the suffix of the test's name, so it must be unique in the table and consist of
  // letters and digits.
  char const* name;
  std::vector<int> types;
  std::vector<bool> muted;
  int soloFirst; // -1 none
  char command;  // 'm' mute, 'u' unmute, 's' solo, 'e' end the solo
  int track;
  std::vector<bool> mutedAfter;
  std::vector<bool> soloAfter;
};

// The fixture already derives from the test base class, so the parameter comes in through the
// interface class alone.
class TrackRulesTest : public MontageTracksTest, public ::testing::WithParamInterface<TTrackRuleCase>
{
};

TEST_P(TrackRulesTest, GiveTheMutesAndSolosOfTheTable)
{
  TTrackRuleCase const& c = GetParam();
  AddTracks(static_cast<int>(c.types.size()));
  for (size_t i = 0; i < c.types.size(); ++i)
    m_montage.GetTrack(static_cast<int>(i))->m_trackType = c.types[i];
  for (size_t i = 0; i < c.muted.size(); ++i)
    m_montage.GetTrack(static_cast<int>(i))->SetMute(c.muted[i], false);
  // The mutes above are set without their follow-up, so the solo flags must be brought in line
  // with them. With mutes {true, false} the second track then shows as solo before the command
  // runs.
  m_montage.UpdateSoloFlags();
  if (c.soloFirst >= 0)
    m_montage.GetTrack(c.soloFirst)->SetSolo(true);
  // Taken after the first solo and before the command, because it is both the state the undo must
  // return to and the argument MuteTracks needs.
  std::vector<bool> const before = m_montage.GetTrackMuteStates();
  TAudioTrack& track = *m_montage.GetTrack(c.track);
  switch (c.command)
  {
  case 'm':
  case 'u':
    track.SetMute(c.command == 'm', true);
    // The mute is changed first and recorded afterwards from the earlier states. SetSolo needs no
    // such call, as it records its step itself.
    ASSERT_TRUE(m_montage.MuteTracks(before));
    break;
  case 's':
    track.SetSolo(true);
    break;
  default:
    track.SetSolo(false);
    break;
  }
  EXPECT_EQ(m_montage.GetTrackMuteStates(), c.mutedAfter);
  EXPECT_EQ(Solos(), c.soloAfter);
  // The picture track cases leave the mutes as they were, so the undo is checked only where the
  // command changed them.
  if (m_montage.GetTrackMuteStates() != before)
  {
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_EQ(m_montage.GetTrackMuteStates(), before);
  }
}

// Type 0 is an audio track and type 1 a picture track. If exactly one of several audio tracks is
// left unmuted it shows as solo, but a lone audio track can't. Soloing another track first
// restores the remembered mutes: {false, true, false} with track 0 soloed is {false, true, true};
// soloing track 2 goes back to {false, true, false} and then mutes the others, giving {true, true,
// false}.
INSTANTIATE_TEST_SUITE_P(
    Table, TrackRulesTest,
    ::testing::Values(
        TTrackRuleCase{"OneTrackMutedNeverSolo", {0}, {false}, -1, 'm', 0, {true}, {false}},
        TTrackRuleCase{
            "OtherOfTwoShowsAsSolo", {0, 0}, {false, false}, -1, 'm', 0, {true, false}, {false, true}},
        TTrackRuleCase{
            "UnmutingClearsTheSolo", {0, 0}, {true, false}, -1, 'u', 0, {false, false}, {false, false}},
        TTrackRuleCase{"SoloMutesTheOthers",
                       {0, 0, 0},
                       {false, false, false},
                       -1,
                       's',
                       1,
                       {true, false, true},
                       {false, true, false}},
        TTrackRuleCase{"SoloAnotherRestoresFirst",
                       {0, 0, 0},
                       {false, true, false},
                       0,
                       's',
                       2,
                       {true, true, false},
                       {false, false, true}},
        TTrackRuleCase{"EndingTheSoloRestoresMutes",
                       {0, 0, 0},
                       {false, true, false},
                       0,
                       'e',
                       0,
                       {false, true, false},
                       {false, false, false}},
        TTrackRuleCase{
            "PictureTrackIgnoresMute", {0, 1}, {false, false}, -1, 'm', 1, {false, false}, {false, false}},
        TTrackRuleCase{"PictureTrackIgnoresSolo",
                       {0, 1, 0},
                       {false, false, false},
                       -1,
                       's',
                       1,
                       {false, false, false},
                       {false, false, false}},
        TTrackRuleCase{"AudioBesidePictureCountsAlone",
                       {0, 3},
                       {false, false},
                       -1,
                       'm',
                       0,
                       {true, false},
                       {false, false}}),
    [](::testing::TestParamInfo<TTrackRuleCase> const& info) { return std::string(info.param.name); });

TEST_F(MontageTracksTest, SoloingAnotherTrackIsOneUndoStepBackToTheFirstSolo)
{
  AddTracks(3);
  m_states.push_back(Snapshot(m_montage));
  m_montage.GetTrack(0)->SetSolo(true);
  m_states.push_back(Snapshot(m_montage));
  EXPECT_EQ(m_montage.GetTrackMuteStates(), (std::vector<bool>{false, true, true}));
  EXPECT_EQ(Solos(), (std::vector<bool>{true, false, false}));
  // Another kind between keeps the two solo steps apart.
  float const gains[2] = {1.0f, 1.0f};
  m_montage.GetTrack(2)->SetGain(0, 0.5f);
  Recorded(m_montage.ChangeTrackGain(2, gains));
  m_montage.GetTrack(1)->SetSolo(true);
  // SetSolo has already recorded its step and its result isn't used here, so only the snapshot is
  // left to take.
  Recorded(true);
  // Track 1 had been muted only by the first solo. That solo's mutes are lifted before the new
  // ones are set, so the track is audible and track 0 is muted.
  EXPECT_EQ(m_montage.GetTrackMuteStates(), (std::vector<bool>{true, false, true}));
  EXPECT_EQ(Solos(), (std::vector<bool>{false, true, false}));
  WalkHistory();
}

TEST_F(MontageTracksTest, GainChangesOfOneTrackInARowAreOneStep)
{
  AddTracks(2);
  m_states.push_back(Snapshot(m_montage));
  // Reads both gains, changes the track and then records the step with the old values; reading
  // them after the change would make the undo do nothing.
  auto change = [this](int index, float gain)
  {
    TAudioTrack& track = *m_montage.GetTrack(index);
    float const before[2] = {track.GetGain(0), track.GetGain(1)};
    track.SetGain(0, gain);
    track.SetGain(1, gain);
    return m_montage.ChangeTrackGain(index, before);
  };
  // This state is not recorded, because the next change on the same track joins the step: 0.5 and
  // 0.25 leave one undo, which goes straight back to the gain before both.
  ASSERT_TRUE(change(0, 0.5f));
  Recorded(change(0, 0.25f));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(), "Track 1");
  Recorded(change(1, 2.0f));
  // Track 0 again, but a step on track 1 lies between, so this is a third step and not part of the
  // first.
  Recorded(change(0, 0.125f));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 3);
  m_events.Clear();
  WalkHistory();
  // Three undos and three redos send one notification each.
  EXPECT_EQ(m_events.Count(88), 6);
}

TEST_F(MontageTracksTest, DeletingATrackWithClipsUndoesToEverythingItHeld)
{
  AddTracks(3);
  // With this option on, deleting clips takes the markers bound to them along; the next test
  // covers it switched off.
  m_montage.GetOptions().m_fma = true;
  m_montage.GetTrack(1)->m_name = "Vocals";
  m_montage.GetTrack(1)->SetGain(0, 0.5f);
  m_montage.GetTrack(1)->SetGain(1, 0.75f);
  TClip* a = AddClip(1, 0, 1000);
  AddClip(1, 2000, 500);
  // Clips on the tracks around the deleted one check that the later one moves up a track, to
  // number 1, and that the undo moves it back.
  AddClip(2, 100, 100);
  AddClip(0, 4000, 100);
  AddBoundMarker(*a, 100, "on the deleted track");
  m_states.push_back(Snapshot(m_montage));

  Recorded(m_montage.DeleteTrack(1));
  EXPECT_EQ(m_montage.GetTrackCount(), 2);
  EXPECT_EQ(m_montage.GetClips().size(), 2u);
  EXPECT_TRUE(m_montage.GetMontageMarkers().IsEmpty());
  // Descriptions count tracks from 1, so index 1 reads as #2.
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(), "Remove track #2");
  EXPECT_EQ(m_montage.GetEndPosition(), 4099);

  // A second step that renumbers the tracks again, so the walk must undo the deletion from the
  // right track order.
  Recorded(m_montage.MoveTrack(0, 1));
  WalkHistory();
  // The walk ended after the last redo, so two undos lead back to the state before the deletion.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetTrack(1)->m_name, "Vocals");
  EXPECT_FLOAT_EQ(m_montage.GetTrack(1)->GetGain(1), 0.75f);
  // Snapshots only note that a marker has some clip. This checks that the undo brings back the
  // very same clip object, not an equal new one.
  EXPECT_EQ(m_montage.GetMontageMarkers().At(0)->GetClip(), a);
}

TEST_F(MontageTracksTest, WithoutBoundMarkerRemovalTheMarkersStayAndRebindOnUndo)
{
  AddTracks(2);
  m_montage.GetOptions().m_fma = false;
  TClip* a = AddClip(1, 1000, 1000);
  AddBoundMarker(*a, 100, "stays");
  m_states.push_back(Snapshot(m_montage));
  Recorded(m_montage.DeleteTrack(1));
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 1);
  // The binding is cleared when the clip goes, while the marker stays at 1000 + 100.
  EXPECT_EQ(m_montage.GetMontageMarkers().At(0)->GetClip(), nullptr);
  EXPECT_EQ(m_montage.GetMontageMarkers().At(0)->GetPosition(), 1100);
  WalkHistory();
}

TEST_F(MontageTracksTest, MovingAndInsertingTracksRenameDefaultNamesAndUndo)
{
  AddTracks(3);
  for (int i = 0; i < 3; ++i)
    m_montage.GetTrack(i)->m_name = TAudioTrack::DefaultName(i + 1);
  // A name of its own must travel with the track, while default names follow the position.
  m_montage.GetTrack(0)->m_name = "Lead";
  TClip* onFirst = AddClip(0, 0, 100);
  TClip* onThird = AddClip(2, 0, 100);
  m_states.push_back(Snapshot(m_montage));

  Recorded(m_montage.MoveTrack(0, 2));
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(),
            "Move track #1 to position #3");
  // The order is now the former second track, the former third and "Lead", so the two default
  // names drop by one.
  EXPECT_EQ(m_montage.GetTrack(0)->m_name, "Track 1");
  EXPECT_EQ(m_montage.GetTrack(1)->m_name, "Track 2");
  EXPECT_EQ(m_montage.GetTrack(2)->m_name, "Lead");
  EXPECT_EQ(onFirst->m_track, 2);
  EXPECT_EQ(onThird->m_track, 1);

  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  Recorded(m_montage.InsertNewTrack(1, 2, 0, dispatching));
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription(),
            "Insert stereo track at position #2");
  EXPECT_EQ(m_montage.GetTrackCount(), 4);
  EXPECT_EQ(onFirst->m_track, 3);
  // The new track takes index 1 and pushes the former "Track 2" to index 2, where its default name
  // becomes "Track 3".
  EXPECT_EQ(m_montage.GetTrack(2)->m_name, "Track 3");
  WalkHistory();
}

TEST(TrackOperationKinds, HaveTheirNamesFlagsAndDescriptions)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, kRate), 0, "M");
  struct TCase
  {
    TOperation::TTemplate const* kind;
    char const* name;
    int flags;
    char const* shortText;
  } const cases[] = {
      {&g_kindInsertNewTrack, "TOp_InsertNewTrack", 24, "Insert Track"},
      {&g_kindDeleteTrack, "TOp_DeleteTrack", 8, "Delete Track"},
      {&g_kindMoveTrack, "TOp_MoveTrack", 8, "Move Track"},
      {&g_kindChangeTrackGain, "TOp_ChangeTrackGain", 265, "Change track gain"},
      {&g_kindMuteTracks, "TOp_MuteTracks", 10, "Mute track"},
      {&g_kindSplitStereoTrack, "TOp_SplitStereoTrack", 8, "Split Stereo Track"},
      {&g_kindChangeTrackSurroundPan, "TOp_ChangeTrackSurroundPan", 10, "Change track surround pan"},
      {&g_kindChangeTrackChannels, "TOp_ChangeTrackChannels", 10, "Change audio dispatching"},
      {&g_kindChangeTrackMode, "TOp_ChangeTrackMode", 10, "Change track mode"},
      {&g_kindCloneTrack, "TOp_CloneTrack", 8, "Duplicate Track"},
      {&g_kindRenameTrack, "TOp_RenameTrack", 10, "Rename track"}};
  for (TCase const& c : cases)
  {
    EXPECT_STREQ(c.kind->name, c.name);
    EXPECT_EQ(c.kind->flags, c.flags) << c.name;
    EXPECT_STREQ(c.kind->shortDescription, c.shortText);
  }
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  struct TInsertCase
  {
    int channels, type;
    // The type decides before the channel count: type 1 reads as picture even with two channels,
    // and only type 0 is told apart as mono or stereo. The types 2 and 3 give an empty text.
    char const* text;
  } const inserts[] = {{2, 1, "Insert picture track at position #4"},
                       {2, 0, "Insert stereo track at position #4"},
                       {1, 0, "Insert mono track at position #4"},
                       {2, 2, ""},
                       {1, 3, ""}};
  for (TInsertCase const& c : inserts)
  {
    // The operation is only constructed, not performed, so index 3 works in a montage without that
    // many tracks and reads as position #4.
    TOp_InsertNewTrack op(montage, 3, c.channels, c.type, dispatching);
    EXPECT_EQ(op.GetDetailedDescription(), c.text);
  }
  // With an empty list of former mutes the detailed text is the same as the short one.
  TOp_MuteTracks mute(montage, {});
  EXPECT_EQ(mute.GetDetailedDescription(), "Mute track");
}
} // namespace
