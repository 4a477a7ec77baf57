// Inserting clips: where each paste mode puts the new clip and what it shifts, trims or splits,
// each paste one undo step that gives back the montage it started from; copying a block of clips
// onto the tracks that fit it; a finished recording inserted at a placement.
#include "source/montage/MontageInsertion.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/documents/TClipPlacement.h"
#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TMessageRecorder;
using montage_test::TMontageState;
using montage_test::TSelectingMontage;
using montage_test::WalksHistoryThrough;

// Pastes and inserts clips into small mono and stereo montages and compares where the clips end up
// as sorted track, start and end triples. The fixture builds three mono tracks and adds clips
// directly, so the history holds no step until a paste makes one. The paste mode cases run one
// layout through a table of modes and walk the history between the states before and after. Later
// fixtures add a second montage as the source of copied clips, and takes that stand for finished
// recordings. Clips hold plain pointers to media, so media and takes are declared before the
// montage and outlive it.
constexpr int kRate = 44100;
// The new media is exactly this long and the pastes ask for the range 0 .. 4999, so the whole of
// it is used. Ripple distances in the expected tables build on this number.
constexpr frame_t kNewLength = 5000;

// Both ends are inclusive: {0, 20000, 24999} is 5000 frames on track 0.
struct TPlaced
{
  int track;
  frame_t start, end;
  bool operator==(TPlaced const& o) const
  {
    return std::tie(track, start, end) == std::tie(o.track, o.start, o.end);
  }
  // Orders by track, then start, then end, which is the order the expected lists have to be
  // written in.
  bool operator<(TPlaced const& o) const
  {
    return std::tie(track, start, end) < std::tie(o.track, o.start, o.end);
  }
};

// Lets a failed comparison print the triples in readable form.
std::ostream& operator<<(std::ostream& out, TPlaced const& p)
{
  return out << "{" << p.track << ", " << p.start << ", " << p.end << "}";
}

// Sorting makes the result independent of the order in which the montage keeps its clips, so the
// tests compare places only.
std::vector<TPlaced> Placed(TMontage const& montage)
{
  std::vector<TPlaced> placed;
  for (TClip const* clip : montage.GetClips())
    placed.push_back({clip->m_track, clip->m_start, clip->m_end});
  std::sort(placed.begin(), placed.end());
  return placed;
}

class MontageInsertionTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Crossfades would reshape overlapping clips; the placement rules are what is looked at here.
    m_montage.GetOptions().m_autoCrossfadeMode = 0;
    // Together with the track the montage starts with, these make mono tracks 0, 1 and 2. Tests
    // rely on that count, for instance when track 7 has to be missing or a new track has to become
    // number 3.
    m_montage.InsertTrackOfKind(1, 1, 0, false);
    m_montage.InsertTrackOfKind(2, 1, 0, false);
  }

  // Puts a clip in without an undo step, which is why tests can expect an empty history after it.
  // A start of 10000 and a length of 20000 give 10000 .. 29999, playing source frames 0 .. 19999.
  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = 0;
    clip->m_sourceEnd = length - 1;
    clip->m_manualRangeStart = 0;
    clip->m_manualRangeEnd = length - 1;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    // No gap of its own, so clips can follow one another directly and the expected positions need
    // no allowance for it.
    clip->m_gapMs = 0;
    clip->m_name = "Take";
    // The envelope has to be ensured first, because the next line reaches it by index. Both calls
    // take the offset of the last frame, length - 1, not the length.
    clip->m_envelopes.EnsureEnvelope(0x20002, length - 1);
    clip->m_envelopes[0].InitLevelPoints(length - 1, 0, false);
    return m_montage.AddClip(std::move(clip));
  }

  // Members are destroyed in reverse order, so this document goes last, after the media that point
  // to it.
  TMontage m_document;
  TFakeMedia m_media{&m_document, 1000000};
  // Documents whose media clips play outlive the montage.
  std::vector<std::unique_ptr<TMontage>> m_takes;
  TFakeMedia m_newMedia{&m_document, kNewLength};
  // Declared last and so destroyed first, while the media its clips point to still exist.
  TSelectingMontage m_montage{TSamplePattern(0x8105, 1, true, kRate), "M"};
};

struct TPasteCase
{
  char const* name;
  // One of the modes 1 .. 13; anything outside is refused, as a later test checks.
  int mode;
  // The selection cases give 0 here although the new clip is expected at 20000: in those modes the
  // selection's start decides the place.
  frame_t position;
  // A time selection 20000 .. 22999 for the modes that use it.
  bool selection;
  // Whether A is handed to the paste as the clip to split. Overwrite cuts A without it.
  bool splitA;
  // Has to be in sorted order, since it is compared with the result of Placed as it stands.
  std::vector<TPlaced> expected;
};

// Makes the parameter show up by name in test output.
std::ostream& operator<<(std::ostream& out, TPasteCase const& c)
{
  return out << c.name;
}

// Track 0: A 10000 .. 29999, B 40000 .. 49999; track 1: C 15000 .. 24999, D 30000 .. 34999, as they stand
// before the paste. The new clip is 5000 frames; the montage gap of 2000 ms is 88200 frames.
TPlaced const kA{0, 10000, 29999};
// B starts behind the paste position on the same track, so it tells whether a mode ripples the
// track.
TPlaced const kB{0, 40000, 49999};
// C starts before 20000 and stays in every case, even where all tracks ripple, although it reaches
// past the paste position.
TPlaced const kC{1, 15000, 24999};
// D starts behind the paste position on another track, so only the modes that ripple all tracks
// move it.
TPlaced const kD{1, 30000, 34999};
// The new clip at 20000; A up to it; B and D moved by the new clip's length.
TPlaced const kNew{0, 20000, 24999};
// A cut on the frame before the new clip, 20000 - 1.
TPlaced const kAHead{0, 10000, 19999};
TPlaced const kBShifted{0, 45000, 54999};
TPlaced const kDShifted{1, 35000, 39999};
// With the gap, B goes to 40000 + 5000 + 88200 = 133200. An insert split pushes A's tail 20000 ..
// 29999 back by 5000, to 25000 .. 34999. Near A's end, a cut at 29950 leaves 50 frames and is
// made, one at 29960 would leave 40 and is not. In the selection modes the 3000 selected frames
// give way to 5000 new ones, so what follows moves by 2000: A's rest from 23000 to 25000, B to
// 42000, D to 32000. Mode 10 shortens the new clip to the 3000 frames instead.
std::vector<TPasteCase> const kPasteCases = {
    {"Mix", 5, 20000, false, false, {kA, kNew, kB, kC, kD}},
    {"MixRippleTrack", 6, 20000, false, false, {kA, kNew, kBShifted, kC, kD}},
    {"MixRippleTrackWithGap", 7, 20000, false, false, {kA, kNew, {0, 133200, 143199}, kC, kD}},
    {"MixRippleAll", 8, 20000, false, false, {kA, kNew, kBShifted, kC, kDShifted}},
    {"MixWithoutRipple", 13, 20000, false, false, {kA, kNew, kB, kC, kD}},
    {"InsertSplit", 1, 20000, false, true, {kAHead, kNew, {0, 25000, 34999}, kB, kC, kD}},
    {"InsertSplitRippleTrack", 2, 20000, false, true, {kAHead, kNew, {0, 25000, 34999}, kBShifted, kC, kD}},
    {"InsertSplitRippleAll",
     3,
     20000,
     false,
     true,
     {kAHead, kNew, {0, 25000, 34999}, kBShifted, kC, kDShifted}},
    // 29950 lies more than a millisecond (44 frames) before A's end, 29960 does not.
    {"InsertSplitNearTheEnd",
     1,
     29950,
     false,
     true,
     {{0, 10000, 29949}, {0, 29950, 34949}, {0, 34950, 34999}, kB, kC, kD}},
    {"InsertNoSplitAtTheEnd", 1, 29960, false, true, {kA, {0, 29960, 34959}, kB, kC, kD}},
    {"Overwrite", 4, 20000, false, false, {kAHead, kNew, {0, 25000, 29999}, kB, kC, kD}},
    {"OverwriteCoveringAClip", 4, 38000, false, false, {kA, {0, 38000, 42999}, {0, 43000, 49999}, kC, kD}},
    {"OverwriteSelectionRemainderFollows", 9, 0, true, false, {kAHead, kNew, {0, 25000, 31999}, kB, kC, kD}},
    {"OverwriteSelectionFitted",
     10,
     0,
     true,
     false,
     {kAHead, {0, 20000, 22999}, {0, 23000, 29999}, kB, kC, kD}},
    {"OverwriteSelectionTrackFollows",
     11,
     0,
     true,
     false,
     {kAHead, kNew, {0, 25000, 31999}, {0, 42000, 51999}, kC, kD}},
    {"OverwriteSelectionAllFollow",
     12,
     0,
     true,
     false,
     {kAHead, kNew, {0, 25000, 31999}, {0, 42000, 51999}, kC, {1, 32000, 36999}}},
};

// TEST_P needs a fixture that also carries the parameter interface; the montage and its helpers
// come from the first base.
class PasteModeTest : public MontageInsertionTest, public ::testing::WithParamInterface<TPasteCase>
{
};

TEST_P(PasteModeTest, PlacesTrimsAndSplitsAsOneUndoStep)
{
  TPasteCase const& c = GetParam();
  // Kept because the split cases pass this clip to the paste.
  TClip* a = AddClip(0, 10000, 20000);
  AddClip(0, 40000, 10000);
  AddClip(1, 15000, 10000);
  AddClip(1, 30000, 5000);
  if (c.selection)
    m_montage.SetSelection(20000, 22999);
  // Taken after clips and selection are in place, so it is the state that undoing the paste has to
  // restore.
  std::vector<TMontageState> states{Snapshot(m_montage)};

  TClip* clip = m_montage.PasteAt(QStringList(), "New", c.position, &m_newMedia, 1, {0, kNewLength - 1}, 0,
                                  c.mode, c.splitA ? a : nullptr, -1, nullptr, nullptr);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->m_name, "New");
  EXPECT_EQ(Placed(m_montage), c.expected);
  // Mode 10 fits the clip into the selection and leaves it standing; modes 9, 11 and 12 use the
  // selection up.
  EXPECT_EQ(m_montage.HasSelection(), c.selection && c.mode == 10);
  states.push_back(Snapshot(m_montage));
  // Two states and one step between them: a paste recorded as several steps would not match.
  EXPECT_TRUE(WalksHistoryThrough(m_montage, states));
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(AllModes, PasteModeTest, ::testing::ValuesIn(kPasteCases),
                         [](::testing::TestParamInfo<TPasteCase> const& info) { return info.param.name; });

TEST_F(MontageInsertionTest, ARefusedPasteLeavesTheMontageAndTheHistory)
{
  // Has to exist before the first paste, to catch the message the refusal gives.
  TMessageRecorder const messages;
  AddClip(0, 10000, 20000);
  TMontageState const before = Snapshot(m_montage);
  // A stereo range for a mono track.
  EXPECT_EQ(m_montage.PasteAt(QStringList(), "", 0, &m_newMedia, 3, {0, kNewLength - 1}, 0, 5, nullptr, 0,
                              nullptr, nullptr),
            nullptr);
  // The paste asked for channels 3 on track 0, which is mono.
  EXPECT_EQ(messages.Texts(), QStringList{"The destination track has the wrong number of channels."});
  // A mode outside 1 .. 13, a missing track, a time selection mode without a selection.
  for (auto [mode, track] : {std::pair{0, 0}, {14, 0}, {5, 7}, {11, 0}})
    EXPECT_EQ(m_montage.PasteAt(QStringList(), "", 0, &m_newMedia, 1, {0, kNewLength - 1}, track, mode,
                                nullptr, 0, nullptr, nullptr),
              nullptr)
        << mode;
  // Compared once after all five refusals, so a change left by one of them shows here.
  EXPECT_EQ(Snapshot(m_montage), before);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 0);
}

TEST_F(MontageInsertionTest, TheInsertedClipDescribesItsSourceAndTrack)
{
  // Track index 2 appears as #3 in the description, which counts tracks from one.
  m_montage.PasteAt(QStringList(), "", 1000, &m_newMedia, 1, {0, kNewLength - 1}, 2, 5, nullptr, 0, nullptr,
                    nullptr);
  TOperation const* op = m_montage.GetHistory().FirstUndoableOperation();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->GetShortDescription(), "Insert clip");
  QString const text = op->GetDetailedDescription();
  EXPECT_TRUE(text.startsWith("Insert clip [")) << text.toStdString();
  EXPECT_TRUE(text.contains("into track #3, at position ")) << text.toStdString();
}

// Copies of clips from another montage.

class CopyClipsTest : public MontageInsertionTest
{
protected:
  // Mono tracks 0 .. count - 1 (the montage has three).
  void GrowTo(int count)
  {
    while (m_montage.GetTrackCount() < count)
      m_montage.InsertTrackOfKind(m_montage.GetTrackCount(), 1, 0, false);
  }
  // Clips of the source montage on its tracks 2 and 3.
  std::vector<TClip*> SourceBlock()
  {
    // Tracks are made on the first call only, but clips are added on each one: two calls leave
    // four clips in the source montage.
    while (m_source.GetTrackCount() < 4)
      m_source.InsertTrackOfKind(m_source.GetTrackCount(), 1, 0, false);
    std::vector<TClip*> clips;
    // The clips start 2000 frames apart on neighbouring tracks; a copy of the block has to keep
    // both distances.
    for (auto [track, start] : {std::pair{2, frame_t(5000)}, {3, frame_t(7000)}})
    {
      auto clip = std::make_unique<TClip>();
      clip->m_track = track;
      clip->m_start = start;
      clip->m_end = start + 999;
      clip->m_sourceEnd = 999;
      clip->m_mediaUid = m_source.AddMediaFile(TMediaReference(&m_media));
      clip->m_media = &m_media;
      clip->m_gapMs = 0;
      clips.push_back(m_source.AddClip(std::move(clip)));
    }
    // The source montage owns the clips; the caller gets plain pointers, valid while they stay in
    // it.
    return clips;
  }
  TMontage m_source{TSamplePattern(0x8105, 1, true, kRate), 0, "S"};
};

// The destination is track 4 and the block needs two tracks. With six tracks it takes 4 and 5.
// With five, track 5 does not exist, so the block moves up to 3 and 4 and still covers the
// destination. The first clip goes to 100000 and the second to 102000, keeping the 2000 frames
// between them.
TEST_F(CopyClipsTest, ABlockLandsOnTheFirstTracksThatHoldItAndTheDestination)
{
  struct
  {
    int tracks;
    int first;
  } const cases[] = {{6, 4}, {5, 3}};
  for (auto const& c : cases)
  {
    TMontage montage(TSamplePattern(0x8105, 1, true, kRate), 0, "M");
    while (montage.GetTrackCount() < c.tracks)
      montage.InsertTrackOfKind(montage.GetTrackCount(), 1, 0, false);
    montage.PasteClips(SourceBlock(), QStringList(), nullptr, 100000, -1, 4, false);
    std::vector<TPlaced> const expected{{c.first, 100000, 100999}, {c.first + 1, 102000, 102999}};
    EXPECT_EQ(Placed(montage), expected) << c.tracks << " tracks";
    EXPECT_EQ(montage.GetHistory().GetUndoDescription(0), "Copy/Insert clip(s)") << c.tracks;
    // A single undo has to take out both copies.
    EXPECT_TRUE(montage.GetHistory().UndoOperation(1));
    EXPECT_TRUE(montage.GetClips().empty());
  }
  // The source keeps its clips.
  EXPECT_EQ(m_source.GetClips().size(), 4u);
}

TEST_F(CopyClipsTest, ABlockThatFitsNowhereIsRefusedWithTheCounts)
{
  TMessageRecorder const messages;
  // Stereo tracks only: the mono clips fit no track.
  TMontage montage(TSamplePattern(0x8105, 2, true, kRate), 0, "M");
  // Two tracks would be enough for the block by number, so the channel count alone is what refuses
  // it.
  montage.InsertTrackOfKind(1, 2, 0, false);
  montage.PasteClips(SourceBlock(), QStringList(), nullptr, 0, -1, 0, false);
  EXPECT_TRUE(montage.GetClips().empty());
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), 0);
  // Stops the test before the list is indexed if no message came.
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts()[0].startsWith("You are trying to copy 2 clips placed on 2 tracks."))
      << messages.Texts()[0].toStdString();
}

struct TCopyCase
{
  int mode;
  std::vector<TPlaced> expected;
};

// The copy is 1000 frames long. Mode 7 moves B to 40000 + 1000 + 88200 = 129200. Mode 11 replaces
// 3000 selected frames by 1000, so what follows moves forward by 2000: A's rest from 23000 to
// 21000, B from 40000 to 38000.
TEST_F(CopyClipsTest, ACopiedClipPastesInTheOverwriteMixAndFollowModes)
{
  TCopyCase const cases[] = {
      // Overwrite splits A around the copy.
      {4, {{0, 10000, 19999}, {0, 20000, 20999}, {0, 21000, 29999}, {0, 40000, 49999}}},
      // Mix with the gap moves B by the copy's length and the gap.
      {7, {{0, 10000, 29999}, {0, 20000, 20999}, {0, 129200, 139199}}},
      // The selection 20000 .. 22999 takes the copy; what follows moves up behind it.
      {11, {{0, 10000, 19999}, {0, 20000, 20999}, {0, 21000, 27999}, {0, 38000, 47999}}},
  };
  for (TCopyCase const& c : cases)
  {
    // A new montage for each case, since each expected list starts from the same two clips.
    TSelectingMontage montage(TSamplePattern(0x8105, 1, true, kRate), "M");
    montage.GetOptions().m_autoCrossfadeMode = 0;
    auto add = [&](frame_t start, frame_t length)
    {
      auto clip = std::make_unique<TClip>();
      clip->m_start = start;
      clip->m_end = start + length - 1;
      clip->m_sourceEnd = length - 1;
      clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&m_media));
      clip->m_media = &m_media;
      clip->m_gapMs = 0;
      montage.AddClip(std::move(clip));
    };
    add(10000, 20000);
    add(40000, 10000);
    if (c.mode == 11)
      montage.SetSelection(20000, 22999);
    std::vector<TMontageState> states{Snapshot(montage)};
    std::vector<TClip*> const copied{SourceBlock().front()};
    // Without media, the list of clips is what gets pasted.
    TClip* clip = montage.PasteAt(QStringList(), "", 20000, nullptr, 0, {0, 999}, 0, c.mode, nullptr, 1,
                                  &copied, nullptr);
    ASSERT_NE(clip, nullptr) << c.mode;
    // The paste returns a clip of its own and does not move the source's clip over.
    EXPECT_NE(clip, copied.front());
    EXPECT_EQ(Placed(montage), c.expected) << c.mode;
    states.push_back(Snapshot(montage));
    EXPECT_TRUE(WalksHistoryThrough(montage, states)) << c.mode;
  }
}

// A view answering the shift notification queries the clips where they are now.
class TShiftWatcher : public TEventSubscriber
{
public:
  explicit TShiftWatcher(TMontage& montage) : TEventSubscriber("TShiftWatcher"), m_montage(montage) {}
  void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
  {
    if (event != 23)
      return;
    std::vector<TClip*> found;
    // Exactly the range the second clip fills once shifted: 40000 + 1000 + 88200, and 10000 frames
    // from there. The query runs inside the notification, so it sees what a view would see at that
    // moment.
    m_montage.GetClipsInRange(found, 129200, 139199, -1, 0, -1, false, false);
    // Emptied at each announcement, so the list tells only what the latest query found.
    starts.clear();
    for (TClip const* clip : found)
      starts.push_back(clip->m_start);
  }
  TMontage& m_montage;
  std::vector<frame_t> starts;
};

TEST_F(CopyClipsTest, ClipsShiftedByAPasteAreFoundAtTheirNewPlaceWhenTheShiftIsAnnounced)
{
  TSelectingMontage montage(TSamplePattern(0x8105, 1, true, kRate), "M");
  montage.GetOptions().m_autoCrossfadeMode = 0;
  for (auto [start, length] : {std::pair{frame_t(10000), frame_t(20000)}, {frame_t(40000), frame_t(10000)}})
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceEnd = length - 1;
    clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    montage.AddClip(std::move(clip));
  }
  TShiftWatcher watcher(montage);
  montage.GetPublisher().SubscribeAll(watcher);
  std::vector<TClip*> const copied{SourceBlock().front()};
  // Mix mode with the gap moves the second clip to 129200.
  ASSERT_NE(
      montage.PasteAt(QStringList(), "", 20000, nullptr, 0, {0, 999}, 0, 7, nullptr, 1, &copied, nullptr),
      nullptr);
  // The copied clip at 20000 and the first clip lie outside the queried range, so one start is
  // expected.
  EXPECT_EQ(watcher.starts, std::vector<frame_t>{129200});
  // Undo announces the shift as well, and by then the clip has to be back at 40000.
  EXPECT_TRUE(montage.GetHistory().UndoOperation(1));
  EXPECT_TRUE(watcher.starts.empty()) << "undone, nothing is left at the shifted place";
  EXPECT_TRUE(montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(watcher.starts, std::vector<frame_t>{129200});
  montage.GetPublisher().UnsubscribeAll(watcher);
}

// A finished recording or render.

class RecordedFileTest : public MontageInsertionTest
{
protected:
  // A document whose media is the recorded take.
  class TTake : public TMontage
  {
  public:
    // The media points back to its own document and is 3000 frames long, so a take placed at 0
    // ends on 2999.
    explicit TTake(uint64_t mask) : m_media(this, 3000), m_mask(mask) {}
    TAbstractMedia* GetMedia() override { return &m_media; }
    uint64_t GetChannelMask() const override { return m_mask; }
    TFakeMedia m_media;
    uint64_t m_mask;
  };
  TTake* Take(uint64_t mask)
  {
    // Kept in the fixture because inserted clips go on using the take's media after the test's own
    // placement is gone.
    m_takes.push_back(std::make_unique<TTake>(mask));
    return static_cast<TTake*>(m_takes.back().get());
  }
};

TEST_F(RecordedFileTest, TheTakeGoesToTheFirstFreeMatchingTrackOrANewOne)
{
  AddClip(0, 0, 1000);
  TClipPlacement placement;
  placement.m_target = Take(1);
  placement.m_position = 0;
  placement.m_trackIndex = 0;
  placement.m_moveCursorBehind = true;
  // Track 0 has a clip at 0: the take goes to track 1.
  ASSERT_TRUE(m_montage.InsertClipAtPlacement(placement));
  EXPECT_EQ(Placed(m_montage), (std::vector<TPlaced>{{0, 0, 999}, {1, 0, 2999}}));
  // The cursor goes to the take's last frame, 2999.
  EXPECT_EQ(m_montage.GetCursorPosition(), 2999);
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 1);

  // A stereo take finds no stereo track: a new one at the end, in the same step as the clip.
  placement.m_target = Take(3);
  // The new track has no clip to append to, so the take starts at 0.
  placement.m_position = -1;
  ASSERT_TRUE(m_montage.InsertClipAtPlacement(placement));
  ASSERT_EQ(m_montage.GetTrackCount(), 4);
  EXPECT_EQ(m_montage.GetTrack(3)->m_channelCount, 2);
  // Sorted by track, the last entry is the clip on the new track.
  EXPECT_EQ(Placed(m_montage).back(), (TPlaced{3, 0, 2999}));
  EXPECT_EQ(m_montage.GetHistory().GetNumUndoableOperations(), 2);
  EXPECT_EQ(m_montage.GetHistory().GetUndoDescription(0), "Insert file(s)");
  // One undo takes back the clip and the track made for it, leaving three tracks and the two
  // earlier clips.
  EXPECT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_montage.GetTrackCount(), 3);
  EXPECT_EQ(m_montage.GetClips().size(), 2u);

  // Nothing to insert: no media, or the montage itself.
  TClipPlacement empty;
  EXPECT_FALSE(m_montage.InsertClipAtPlacement(empty));
  empty.m_target = &m_montage;
  EXPECT_FALSE(m_montage.InsertClipAtPlacement(empty));
}

TEST_F(RecordedFileTest, TheTakeIsBroughtIntoViewWhenAskedOrWhenItLandsOutsideTheVisibleRange)
{
  // A window that records what it is asked to show.
  struct TShowingWindow : montage_test::TFakeWindow
  {
    void SetVisibleRange(frame_t start, frame_t end, int margin, bool) override
    {
      shown.push_back({start, end, margin});
    }
    std::vector<std::tuple<frame_t, frame_t, int>> shown;
  };
  // The take fills 1000 .. 3999. A view of 0 .. 2000 misses its end and one from 1500 misses its
  // start, so both are moved to the take.
  struct
  {
    frame_t visibleStart;
    frame_t visibleEnd;
    bool ensureVisible;
    bool shown;
  } const cases[] = {
      {0, 100000, false, false},   // wholly inside: left as it is
      {0, 100000, true, true},     // asked for
      {0, 2000, false, true},      // its end is outside
      {1500, 100000, false, true}, // its start is outside
  };
  // Not the montage's first clip, which is always shown.
  AddClip(0, 60000, 1000);
  for (auto const& c : cases)
  {
    // New for each case, so its list starts empty.
    TShowingWindow window;
    window.hasArea = true;
    window.visibleStart = c.visibleStart;
    window.visibleEnd = c.visibleEnd;
    m_montage.SetWindow(&window);
    TClipPlacement placement;
    placement.m_target = Take(1);
    placement.m_trackIndex = 0;
    placement.m_position = 1000;
    placement.m_thirdFlag = c.ensureVisible;
    ASSERT_TRUE(m_montage.InsertClipAtPlacement(placement));
    if (c.shown)
      EXPECT_EQ(window.shown, (std::vector<std::tuple<frame_t, frame_t, int>>{{1000, 3999, 10}}))
          << c.visibleStart << ".." << c.visibleEnd;
    else
      EXPECT_TRUE(window.shown.empty()) << c.visibleStart << ".." << c.visibleEnd;
    // The window is local to the loop and the montage is not, so it is detached before it goes.
    m_montage.SetWindow(nullptr);
    // Frees track 0 at 1000 again, so the next take finds the same place.
    EXPECT_TRUE(m_montage.GetHistory().UndoOperation(1));
  }
}

TEST_F(RecordedFileTest, ANegativePositionAppendsAfterTheTracksLastClip)
{
  AddClip(0, 1000, 1000);
  TClipPlacement placement;
  placement.m_target = Take(1);
  placement.m_trackIndex = 0;
  ASSERT_TRUE(m_montage.InsertClipAtPlacement(placement));
  // The first clip ends on 1999 and has no gap, so the take follows directly at 2000.
  EXPECT_EQ(Placed(m_montage), (std::vector<TPlaced>{{0, 1000, 1999}, {0, 2000, 4999}}));
}
} // namespace
