/*
 * Checks the montage's queries and the clip and marker operations built on them: gaps, boundary
 * searches, ripple selection, block reorders, and markers that follow a clip. Clips are added with
 * plain positions and mostly without media, so expected values can be worked out by hand at 44100
 * Hz. Operations that change the montage are also undone, and some redone, to check what the
 * history holds. A derived fixture records the messages shown to the user, and the last test
 * compares the gap computation with a slow, direct version on several hundred clips.
 */
#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

namespace
{
using TEventLog = montage_test::TEventCounter;

// The montage starts without clips; each test adds its own layout. The montage owns the clips, and
// the references that AddClip returns are used for the whole test.
class ClipLookupsTest : public ::testing::Test
{
protected:
  TClip& AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    // Ends are inclusive, so a clip of 100 frames at 0 ends at 99 and one starting at 100 touches
    // it without overlap.
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 500;
    clip->m_sourceEnd = 500 + length - 1;
    clip->m_gapMs = 0;
    return *m_montage.AddClip(std::move(clip));
  }

  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
};

// m_gapBefore holds silence as a positive number and overlap as a negative one. The second clip
// has 2099 - 2000 = 99 silent frames before it. The third starts at 2549 inside a clip ending at
// 2598, and the shared 50 frames give -50.
TEST_F(ClipLookupsTest, GapsBeforeClipsAreSilenceOrMinusTheSmallestOverlap)
{
  TClip& first = AddClip(0, 1000, 1000);  // 1000 .. 1999
  TClip& after = AddClip(0, 2099, 500);   // 100 frames after the end of the first
  TClip& inside = AddClip(0, 2549, 200);  // 50 frames inside the second
  TClip& otherTrack = AddClip(1, 0, 100); // starts at 0 and nothing holds its start
  m_montage.ComputeClipGaps(false);
  EXPECT_EQ(first.m_gapBefore, 1000);
  EXPECT_EQ(after.m_gapBefore, 99);
  EXPECT_EQ(inside.m_gapBefore, -50);
  EXPECT_EQ(otherTrack.m_gapBefore, 0);

  // Counted across tracks, the clip on track 1 closes no gap of track 0's first clip.
  m_montage.ComputeClipGaps(true);
  // The clip on track 1 ends at 99, so counted across tracks the silence before the first clip
  // shrinks from 1000 to 1000 - 100.
  EXPECT_EQ(first.m_gapBefore, 900);
}

TEST_F(ClipLookupsTest, ConversionsFollowTheRateAndTheOptions)
{
  // At 44100 Hz this is two seconds; the 882 frames below are 20 ms.
  EXPECT_EQ(m_montage.GetDfmInSamples(), 88200);
  EXPECT_EQ(m_montage.GetFadeInFrames(true), 882);
  EXPECT_EQ(m_montage.GetFadeOutFrames(false), 882);
  EXPECT_EQ(m_montage.GetFramesOf20Ms(), 882);
  frame_t remainder = 0;
  EXPECT_EQ(m_montage.FramesToMs(44101, &remainder), 1000);
  // The remainder is not in frames. It is what is left of frames times 1000 after dividing by the
  // rate: 44101000 - 1000 * 44100 = 1000.
  EXPECT_EQ(remainder, 1000);
  m_montage.GetOptions().m_autoCrossfadeMode = 5;
  EXPECT_EQ(m_montage.GetAutoCrossfadeMode(), 5);
}

// A track of -1 searches all tracks. A start boundary is the clip's first frame, an end boundary
// the frame after its last, so b ending at 2499 gives 2500. The position searched from does not
// count itself: nothing lies before 1000, although a starts there.
TEST_F(ClipLookupsTest, SearchesFindClipsAndBoundaries)
{
  TClip& a = AddClip(0, 1000, 1000); // 1000 .. 1999
  TClip& b = AddClip(0, 1500, 1000); // 1500 .. 2499
  TClip& c = AddClip(1, 3000, 100);  // 3000 .. 3099
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 999), 1000);
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 1200), 1500) << "another clip starts before the end";
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 2600), 3000);
  EXPECT_EQ(m_montage.FindNextClipBoundary(-1, 3100), -1);
  EXPECT_EQ(m_montage.FindPreviousClipBoundary(-1, 2600), 2500);
  EXPECT_EQ(m_montage.FindPreviousClipBoundary(-1, 1000), -1);

  EXPECT_EQ(m_montage.FindClipAt(-1, 1700, -1, nullptr), &a);
  // The last argument excludes a clip, which is how the second of two overlapping clips at the
  // same position is reached.
  EXPECT_EQ(m_montage.FindClipAt(-1, 1700, -1, &a), &b);
  EXPECT_EQ(m_montage.FindFirstClipStartingAtOrAfter(-1, 1001, -1), &b);
  EXPECT_EQ(m_montage.FindLastClipEndingBefore(-1, 2999, -1), &b);
  EXPECT_EQ(m_montage.FindLastClipOnTrack(0), &b);
  EXPECT_EQ(m_montage.FindCrossfadePartner(b), &a);
  // The lookup is not symmetric: b starts inside a and finds it, while a starts inside no clip and
  // finds none.
  EXPECT_EQ(m_montage.FindCrossfadePartner(a), nullptr);

  int count = 0;
  // Both clips reach into the range, a with 1800 .. 1999 and b with 1800 .. 2499. The count covers
  // both, unless a uid narrows the search to one clip.
  EXPECT_EQ(m_montage.FindClipInRange(-1, {1800, 2600}, -1, 0, &count), &b);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(m_montage.FindClipInRange(-1, {1800, 2600}, -1, a.m_uid, &count), &a);
  EXPECT_EQ(count, 1);

  c.m_flags |= TClip::kMutedFlag;
  // The muted c, ending at 3099, is passed over, so the result is the frame after b's end.
  EXPECT_EQ(m_montage.GetEndOfLastClip(false), 2500);
}

// Two mechanisms widen a selection. Grouping adds clips that touch a selected one, and ripple adds
// the later clips and their siblings. Only the ripple's additions are counted, and only they turn
// the single flag off.
TEST_F(ClipLookupsTest, RippleSelectionTakesTouchingFollowingAndSiblingClips)
{
  TClip& a = AddClip(0, 0, 100);
  TClip& touching = AddClip(0, 100, 100); // starts right after a
  TClip& later = AddClip(0, 1000, 100);
  TClip& locked = AddClip(0, 2000, 100);
  locked.m_flags |= 0x004;
  TClip& otherTrack = AddClip(1, 1000, 100);
  TClip& sibling = AddClip(1, 5000, 100);
  // The link is set on one side only, so the sibling is reached from the later clip and not the
  // other way round.
  later.m_siblingUid = sibling.m_uid;

  m_montage.GetOptions().m_cag = 1;
  a.Select();
  bool single = false;
  EXPECT_EQ(m_montage.ExtendSelectionForMove(0, false, &single), 0) << "grouping is not counted";
  EXPECT_TRUE(touching.IsSelected());
  EXPECT_FALSE(later.IsSelected());
  EXPECT_TRUE(single);

  // Ripple on the track: the later clip and, through it, its sibling; never the locked one.
  EXPECT_EQ(m_montage.ExtendSelectionForMove(1, false, &single), 2);
  EXPECT_TRUE(later.IsSelected());
  EXPECT_TRUE(sibling.IsSelected());
  EXPECT_FALSE(locked.IsSelected());
  EXPECT_FALSE(otherTrack.IsSelected());
  EXPECT_FALSE(single);

  // Ending the live edit drops what the ripple had selected but keeps the user's own selection.
  m_montage.EndLiveClipEdit(true, false);
  EXPECT_TRUE(a.IsSelected());
  EXPECT_FALSE(later.IsSelected());

  // This ripple goes across tracks. Four clips start after the touching one, and leaving out the
  // locked one gives 3. The earlier clip a loses its selection.
  EXPECT_EQ(m_montage.SelectForRipple(2, touching, 2, false, &single, nullptr), 3);
  EXPECT_FALSE(a.IsSelected());
  EXPECT_TRUE(otherTrack.IsSelected());
  EXPECT_FALSE(otherTrack.m_pickable);
  EXPECT_FALSE(single);

  auto const groups = m_montage.GroupTouchingClips(1, 0, false);
  ASSERT_EQ(groups.size(), 2u) << "a+touching and later; the locked clip's group is dropped";
  EXPECT_EQ(groups[0].size(), 2u);
}

// The two reference kinds differ when the source slides: kind 1 keeps its distance from the clip
// start, while kind 3 stays with the material. A move of the whole clip carries both.
TEST_F(ClipLookupsTest, MarkersAreAddedMovedBoundAndFollowTheirClip)
{
  TClip& clip = AddClip(0, 1000, 1000);
  TEventLog log;
  m_montage.GetPublisher().SubscribeAll(log);
  TChiefOperator& history = m_montage.GetHistory();

  auto* start = new TMarker(1100, "start", "", 0, 0, 0);
  auto* content = new TMarker(1500, "content", "", 0, 0, 0);
  // Two markers added by one call make one history step, which matters for the count further down.
  ASSERT_TRUE(m_montage.AddMarker(start, content));
  ASSERT_EQ(m_montage.GetMontageMarkers().GetCount(), 2);
  int32_t const startId = start->GetId();
  int32_t const contentId = content->GetId();
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({startId}, &clip, 1));
  ASSERT_TRUE(m_montage.ChangeMarkerClipReference({contentId}, &clip, 3));
  EXPECT_FALSE(m_montage.ChangeMarkerClipReference({contentId}, &clip, 3)) << "already bound";
  ASSERT_TRUE(m_montage.MoveMarker(startId, 1200, false));
  EXPECT_FALSE(m_montage.MoveMarker(startId, 1200, false));
  // The offset is measured from the clip's start: 1200 - 1000.
  EXPECT_EQ(start->GetClipOffset(), 200);

  // A move of the clip takes both markers along; a slide moves the content marker only.
  TClipPositionList const positions = {{clip.m_start, clip.m_track, &clip}};
  clip.m_start += 3000;
  clip.m_end += 3000;
  // Earlier steps have filled the log too; clearing it makes sure that the event looked for comes
  // from the move.
  log.events.clear();
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  EXPECT_EQ(start->GetPosition(), 4200);
  EXPECT_EQ(content->GetPosition(), 4500);
  EXPECT_NE(std::find(log.events.begin(), log.events.end(), 14), log.events.end());
  // The fades are taken before the source range changes, since SlideClipSource is called after the
  // change and needs the old state for its record. The 500 and 600 passed to it are the source
  // start before and after.
  TManualFades const fades = TManualFades::Of(clip);
  clip.m_sourceStart += 100;
  clip.m_sourceEnd += 100;
  ASSERT_TRUE(m_montage.SlideClipSource(clip, 500, 600, fades));
  EXPECT_EQ(start->GetPosition(), 4200);
  // The clip now plays 100 frames further into the source, so the same material is heard 100
  // frames earlier: 4500 becomes 4400.
  EXPECT_EQ(content->GetPosition(), 4400);

  int const steps = history.GetNumUndoableOperations();
  // The six are adding the markers, binding each of the two, moving one, moving the clip and
  // sliding its source. The repeated binding and the repeated move were refused and left no step.
  EXPECT_EQ(steps, 6);
  for (int i = 0; i < steps; ++i)
    ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(m_montage.GetMontageMarkers().GetCount(), 0);
  for (int i = 0; i < steps; ++i)
    ASSERT_TRUE(history.RedoOperation(1));
  // After the undo and redo the marker is found again by its id; the old pointer need not refer to
  // the same object any more.
  TMarker const* redone = m_montage.GetMontageMarkers().FindById(contentId);
  ASSERT_NE(redone, nullptr);
  EXPECT_EQ(redone->GetPosition(), 4400);
  EXPECT_EQ(redone->GetClip(), &clip);
  EXPECT_EQ(m_montage.GetMontageMarkers().FindById(startId)->GetPosition(), 4200);
  // The log is a local variable and the montage outlives it, so the subscription must end here.
  m_montage.GetPublisher().UnsubscribeAll(log);
}

// Media types 1 and 3 are set on the clips directly; a selected clip of either kind is enough for
// the query, while a selected audio clip is not.
TEST_F(ClipLookupsTest, SelectionTrackAndMediaQueries)
{
  TClip& audio = AddClip(0, 0, 100);
  TClip& picture = AddClip(1, 0, 100);
  picture.m_mediaType = 1;
  TClip& text = AddClip(1, 200, 100);
  text.m_mediaType = 3;
  audio.Select();
  EXPECT_FALSE(m_montage.HasSelectedPictureOrTextClip());
  text.Select();
  EXPECT_TRUE(m_montage.HasSelectedPictureOrTextClip());
  text.Deselect();
  picture.Select();
  EXPECT_TRUE(m_montage.HasSelectedPictureOrTextClip());

  EXPECT_EQ(m_montage.GetTimeSelectionTrack(), -1);
  m_montage.GetTrack(1)->m_timeSelectionChannels = 1;
  EXPECT_EQ(m_montage.GetTimeSelectionTrack(), 1);

  TMontage document;
  montage_test::TFakeMedia used(&document);
  montage_test::TFakeMedia unused(&document);
  // Use of a medium is checked with two media of the same document, so the answer has to come from
  // the medium itself and not from the document.
  audio.m_mediaUid = m_montage.AddMediaFile(TMediaReference(&used));
  audio.m_media = &used;
  EXPECT_TRUE(m_montage.IsMediaLinkUsed(TMediaReference(&used)));
  EXPECT_FALSE(m_montage.IsMediaLinkUsed(TMediaReference(&unused)));
  // The media go before the montage does.
  m_montage.ReleaseMediaFile(audio.m_mediaUid, false);
  // The uid and the pointer are cleared together, because the montage and its clip live longer
  // than the local media.
  audio.m_mediaUid = 0;
  audio.m_media = nullptr;
  EXPECT_FALSE(m_montage.IsMediaLinkUsed(TMediaReference(&used)));

  TTimeRulerFormat const& format = m_montage.GetTimeRulerFormatRecord();
  EXPECT_EQ(m_montage.FormatTime(44100), format.PositionToString(44100, true, 0));
  // The first comparison leaves the second argument out and shows that it defaults to true.
  EXPECT_EQ(m_montage.FormatTime(44100, false), format.PositionToString(44100, false, 0));
  EXPECT_FALSE(m_montage.FormatTime(44100).isEmpty());
}

// Track 0: X 0..999, Y 1000..1999, Z 3000..3999, W 5000..5999, V 7000..7999.
TEST_F(ClipLookupsTest, ABlockReorderClassifiesMovesAndIsRecordedAsOneMove)
{
  // A reorder sorts the clips into classes: 0 stays, 1 is the moved block, 2 makes or closes room,
  // 3 lies behind and follows. Classes 1, 2 and 3 shift by block, room and second in turn. In the
  // first case Y goes 1000 right, Z 2000 left into Y's place, and W and V 2000 left.
  TClip& x = AddClip(0, 0, 1000);
  TClip& y = AddClip(0, 1000, 1000);
  TClip& z = AddClip(0, 3000, 1000);
  TClip& w = AddClip(0, 5000, 1000);
  TClip& v = AddClip(0, 7000, 1000);
  TClip* const clips[] = {&x, &y, &z, &w, &v};
  struct TCase
  {
    char const* name;
    TClip* selected;
    TClip* target;
    frame_t gap;
    int cag;
    int counted;
    frame_t block, room, second;
    std::vector<int> classes;
    std::vector<frame_t> starts;
  };
  std::vector<TCase> const cases = {
      // Y behind Z: Z takes Y's place, the clips behind close up after Y.
      {"after", &y, &z, 0, 0, 4, 1000, -2000, -2000, {0, 1, 2, 3, 3}, {0, 2000, 1000, 3000, 5000}},
      // W before Y with a gap of 100: Y and Z make room, V follows Z at the gap.
      {"before", &w, &y, 100, 0, 4, -4000, 1100, -1800, {0, 2, 2, 1, 3}, {0, 2100, 4100, 1000, 5200}},
      // Grouped, Y takes the touching X along: the block 0..1999 goes behind Z.
      {"grouped", &y, &z, 0, 1, 5, 1000, -3000, -2000, {1, 1, 2, 3, 3}, {1000, 2000, 0, 3000, 5000}},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_montage.GetOptions().m_cag = c.cag;
    m_montage.DeselectAllClips();
    c.selected->Select();
    // The snapshot is taken before PrepareClipReorder, because that call already changes the
    // selection and the move classes.
    montage_test::TMontageState const before = montage_test::Snapshot(m_montage);
    TBlockReorder reorder;
    ASSERT_EQ(m_montage.PrepareClipReorder(*c.target, c.gap, reorder), c.counted);
    EXPECT_EQ(std::make_tuple(reorder.block, reorder.room, reorder.second),
              std::make_tuple(c.block, c.room, c.second));
    std::vector<int> classes;
    for (TClip const* clip : clips)
      classes.push_back(clip->m_moveClass);
    EXPECT_EQ(classes, c.classes);
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(clips[i]->IsSelected(), c.classes[i] != 0) << i;

    m_montage.ApplyBlockReorder(reorder);
    std::vector<frame_t> starts;
    for (TClip const* clip : clips)
    {
      starts.push_back(clip->m_start);
      EXPECT_EQ(clip->m_end - clip->m_start, 999);
    }
    EXPECT_EQ(starts, c.starts);
    // The end position is the last frame of the last clip, hence 999 and not 1000 after its start.
    EXPECT_EQ(m_montage.GetEndPosition(), *std::max_element(starts.begin(), starts.end()) + 999);
    // The positions in the reorder are the old ones, collected before the clips were shifted, and
    // MoveClips needs them to make the step undoable.
    ASSERT_TRUE(m_montage.MoveClips(reorder.positions, nullptr, -1, false));
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_TRUE(montage_test::Snapshot(m_montage) == before);
  }

  // A target inside the block changes nothing.
  m_montage.GetOptions().m_cag = 0;
  m_montage.DeselectAllClips();
  y.Select();
  z.Select();
  TBlockReorder reorder;
  // Y is itself selected and so part of the block; there is no place to move it to, and the result
  // is 0 with an empty position list.
  EXPECT_EQ(m_montage.PrepareClipReorder(y, 0, reorder), 0);
  EXPECT_TRUE(reorder.positions.empty());
  EXPECT_FALSE(x.IsSelected());

  // A new move starts with every clip untouched.
  ASSERT_GT(m_montage.PrepareClipReorder(w, 0, reorder), 0);
  m_montage.ResetClipMoveState();
  for (TClip const* clip : clips)
    EXPECT_EQ(clip->m_moveClass, 0);
}

// The message callback is a plain function and cannot carry a fixture, so the texts are collected
// in a global.
QStringList g_messages;

void RecordMessage(QString const& text, QString const&)
{
  g_messages.push_back(text);
}

// Redirects the application's messages into g_messages for the length of a test. The list outlives
// the fixture and is cleared on the way in; the callbacks are taken out again afterwards so that
// other tests do not write into it.
class ClipMarkerCommandsTest : public ClipLookupsTest
{
protected:
  void SetUp() override
  {
    g_messages.clear();
    SetMessCallbacks(&RecordMessage, nullptr, nullptr);
  }
  void TearDown() override { SetMessCallbacks(nullptr, nullptr, nullptr); }
};

TEST_F(ClipMarkerCommandsTest, MarkersAttachToTheClipAnActionTakesOrTheUserIsTold)
{
  TClip& clip = AddClip(0, 1000, 1000);
  auto* marker = new TMarker(1500, "m", "", 0, 0, 0);
  ASSERT_TRUE(m_montage.AddMarker(marker, nullptr));
  int32_t const id = marker->GetId();
  TChiefOperator& history = m_montage.GetHistory();

  EXPECT_FALSE(m_montage.AttachMarkersToClip({id}, 3));
  EXPECT_EQ(g_messages,
            QStringList{"The operation could not be carried out because there is no selected clip."});
  // The refused call leaves no step; the one counted here is the adding of the marker.
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  EXPECT_EQ(marker->GetClip(), nullptr);

  clip.Select();
  ASSERT_TRUE(m_montage.AttachMarkersToClip({id}, 3));
  EXPECT_EQ(marker->GetClip(), &clip);
  EXPECT_EQ(marker->GetClipReferenceKind(), 3);
  EXPECT_EQ(history.GetNumUndoableOperations(), 2);
  // The count of messages is unchanged, so a successful attachment stays silent.
  EXPECT_EQ(g_messages.size(), 1);
}

// The source's markers: 400 before the clip's source range, 600, an exclusion at 700, 1500 (the
// frame after the range's end) and 1600 past it; the clip plays source 500..1499 from 3000.
TEST_F(ClipMarkerCommandsTest, SourceMarkersInsideTheClipBecomeBoundMontageMarkersInOneStep)
{
  // A fake medium that hands out its own marker sequence. The sequence is a member, so the pointer
  // is good for as long as the medium exists.
  class TMarkedMedia : public montage_test::TFakeMedia
  {
  public:
    using TFakeMedia::TFakeMedia;
    TMarkerSequence* GetMediaMarkers() override { return &markers; }
    TMarkerSequence markers;
  };
  TMontage document;
  TMarkedMedia media(&document);
  TClip& clip = AddClip(0, 3000, 1000);
  clip.m_media = &media;
  TChiefOperator& history = m_montage.GetHistory();

  // None inside: nothing is made, and only an interactive call tells the user.
  media.markers.Insert(new TMarker(400, "before", "", 0, 0, 0));
  media.markers.Insert(new TMarker(1600, "after", "", 0, 0, 0));
  EXPECT_FALSE(m_montage.TranscribeSourceMarkers(clip, false));
  EXPECT_TRUE(g_messages.isEmpty());
  EXPECT_FALSE(m_montage.TranscribeSourceMarkers(clip, true));
  EXPECT_EQ(g_messages, QStringList{"No marker was found."});
  EXPECT_EQ(history.GetNumUndoableOperations(), 0);

  media.markers.Insert(new TMarker(600, "verse", "a comment", 2, 0, 0));
  media.markers.Insert(new TMarker(700, "skip", "", 8, 0, 0));
  media.markers.Insert(new TMarker(1500, "end", "", 0, 0, 0));
  ASSERT_TRUE(m_montage.TranscribeSourceMarkers(clip, true));
  EXPECT_EQ(history.GetNumUndoableOperations(), 1);
  EXPECT_EQ(history.FirstUndoableOperation()->GetDetailedDescription().toStdString(), "Create Markers");
  TMontageMarkerSequence const& markers = m_montage.GetMontageMarkers();
  // Of five source markers two come through: 600 and 1500. The exclusion, type 8, is left out
  // although it lies inside the range, and the end boundary counts as inside.
  ASSERT_EQ(markers.GetCount(), 2);
  TMarker const& verse = *markers.At(0);
  // A source position maps to the clip start plus its distance from the source start: 3000 + (600
  // - 500). The marker at 1500 lands on 4000, one frame past the clip's end.
  EXPECT_EQ(verse.GetPosition(), 3100);
  EXPECT_EQ(verse.GetName(), "verse");
  EXPECT_EQ(verse.GetType(), 2);
  // Name and type are taken over, but the source marker's comment is not.
  EXPECT_TRUE(verse.GetComment().isEmpty());
  EXPECT_EQ(verse.GetClip(), &clip);
  EXPECT_EQ(verse.GetClipReferenceKind(), 3);
  EXPECT_EQ(markers.At(1)->GetPosition(), 4000);
  EXPECT_EQ(media.markers.GetCount(), 5) << "the source keeps its markers";

  // They follow the clip, and one undo takes them all away.
  TClipPositionList const positions = {{clip.m_start, clip.m_track, &clip}};
  clip.m_start += 1000;
  clip.m_end += 1000;
  ASSERT_TRUE(m_montage.MoveClips(positions, nullptr, -1, false));
  EXPECT_EQ(markers.At(0)->GetPosition(), 4100);
  // The first undo takes back the move and the second the creation; the redo brings back both
  // markers at once.
  ASSERT_TRUE(history.UndoOperation(1));
  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(markers.GetCount(), 0);
  ASSERT_TRUE(history.RedoOperation(1));
  EXPECT_EQ(markers.GetCount(), 2);
  m_montage.GetHistory().CleanupHistory(false);
}
} // namespace

namespace
{
// The gaps by their definition, a scan of every clip per clip: what the sweep must give.
std::vector<frame_t> GapsByDefinition(std::vector<TClip const*> const& clips, bool allTracks)
{
  // The result has one value per clip in the order given. A clip is reached when it starts at 0 or
  // when a clip that starts earlier extends at least to the frame before it. A reached clip gives
  // minus its smallest overlap, or 0 if it is only touched; any other gives the silence since the
  // furthest earlier end.
  std::vector<frame_t> gaps;
  for (TClip const* x : clips)
  {
    auto const counts = [&](TClip const* c) { return c != x && (allTracks || c->m_track == x->m_track); };
    // With no earlier clip, -1 makes the silence run from frame 0: a clip at 1000 gets 1000 - (-1
    // + 1).
    frame_t furthest = -1;
    bool reached = x->m_start == 0;
    for (TClip const* c : clips)
      if (counts(c) && c->m_start < x->m_start)
      {
        // Only an earlier start counts here. Two clips with the same start and silence before them
        // both keep that silence, although they overlap each other.
        reached = reached || c->m_end >= x->m_start - 1;
        furthest = std::max(furthest, c->m_end);
      }
    frame_t smallest = -1; // the smallest overlap with a clip holding the start
    for (TClip const* c : clips)
      if (reached && counts(c) && c->m_start <= x->m_start && x->m_start <= c->m_end)
      {
        // The overlap ends with whichever clip ends first, so a clip lying wholly inside another
        // counts its full length.
        frame_t const overlap = std::min(x->m_end, c->m_end) - x->m_start + 1;
        smallest = smallest < 0 ? overlap : std::min(smallest, overlap);
      }
    if (!reached)
      gaps.push_back(std::max<frame_t>(x->m_start - (furthest + 1), 0));
    else
      gaps.push_back(smallest >= 0 ? -smallest : 0);
  }
  return gaps;
}
} // namespace

TEST_F(ClipLookupsTest, GapsMatchTheirDefinitionOnCrowdedTracks)
{
  // Same starts, same ends, touching clips, clips inside others, clips at 0, on three tracks; a fixed
  // sequence, so every run sees the same montage.
  uint32_t state = 12345;
  auto const next = [&](uint32_t range)
  {
    state = state * 1664525u + 1013904223u;
    // The low bits of a generator of this kind repeat after short periods, so they are shifted out
    // before the remainder is taken. The unsigned multiplication wraps, which is well defined.
    return int64_t((state >> 8) % range);
  };
  std::vector<TClip const*> clips;
  for (int i = 0; i < 400; ++i)
  {
    // At least a quarter of the starts are 0 and the rest fall on a grid of 50 up to 2950. With
    // 400 clips on three tracks, equal starts are certain.
    frame_t const start = next(4) == 0 ? 0 : next(60) * 50;
    clips.push_back(&AddClip(int(next(3)), start, 1 + next(8) * 25));
  }
  // It ends right before the grid position 1000, so a clip there on track 0 is touched by it
  // without any overlap.
  clips.push_back(&AddClip(0, 999, 1)); // a one-frame clip
  for (bool const allTracks : {false, true})
  {
    // Each call overwrites m_gapBefore, so both ways of counting run on the same clips.
    m_montage.ComputeClipGaps(allTracks);
    std::vector<frame_t> gaps;
    // The values are read in the order the clips were added, the order that the direct version
    // uses as well, so the comparison does not depend on how the montage sorts its clips.
    for (TClip const* clip : clips)
      gaps.push_back(clip->m_gapBefore);
    EXPECT_EQ(gaps, GapsByDefinition(clips, allTracks)) << "all tracks " << allTracks;
  }
}
