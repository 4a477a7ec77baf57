// The montage's play entry: the request each play type hands to StartPlayback (recorded in place of
// the transport), the collector its agent builds, and the capability answers.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageRenderMeasuring.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TMontagePlaybackAgent.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "platform/ambrel/TDocManager.h"
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

// The hooks installed in SetUp capture nothing and reach the tests through these two globals: one
// collects the requests, the other is the loop count the pretended transport reports. SetUp clears
// both, so no test sees what another left.
std::vector<TPlaybackRequest> g_requests;
int g_loops = 0;

class MontagePlaybackEntryTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The hooks are shared by the whole process; TearDown puts this copy back.
    m_saved = DocumentTransportHooks();
    g_requests.clear();
    g_loops = 0;
    // Answering true tells the montage that playback started, although nothing plays.
    DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
    {
      g_requests.push_back(request);
      return true;
    };
    // Reports looping for any count above zero. The count pointer is optional, so it is tested
    // before it is written.
    DocumentTransportHooks().transportLoop = [](TAudioObject const*, int* count)
    {
      if (count)
        *count = g_loops;
      return g_loops > 0;
    };
    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = kRate;
    m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  }
  void TearDown() override
  {
    // Members are destroyed in reverse order, so m_media would go before the montage whose clips
    // use it. Resetting the montage here ends it first, while the recording hooks are still in
    // place.
    m_montage.reset();
    DocumentTransportHooks() = m_saved;
  }

  TDocManager m_manager;
  TDocumentTransportHooks m_saved;
  std::unique_ptr<TMontage> m_montage;
  TFakeMedia m_media{nullptr, 10 * kRate};
};

// One row of the play type test: the arguments for Play, the loop count the transport reports, and
// the region expected in the request. A negative loopCount, expectedStart or expectedEnd leaves
// that field unchecked.
struct TPlayCase
{
  char const* name;
  int type;
  frame_t cursorFromEnd; // -1: the cursor at 5000
  frame_t start, length;
  int loops;
  int32_t mode, subMode, loopCount;
  frame_t expectedStart, expectedEnd; // -1: as built by the document
};

class MontagePlayTypeTest : public MontagePlaybackEntryTest, public ::testing::WithParamInterface<TPlayCase>
{
};
} // namespace

TEST_P(MontagePlayTypeTest, RequestOfThePlayType)
{
  TPlayCase const& c = GetParam();
  // Has to be set before Play, which asks the transport hook for the loop count while it builds
  // the request.
  g_loops = c.loops;
  AddAudioClip(*m_montage, &m_media, 0, 0, 0, 3 * kRate - 1);
  frame_t const length = m_montage->GetLength();
  // The cursor is set from the length the montage itself reports, so the rows about the last
  // quarter second do not depend on how that length is worked out.
  m_montage->SetCursorPosition(c.cursorFromEnd >= 0 ? length - c.cursorFromEnd : 5000);
  ASSERT_TRUE(m_montage->Play(true, c.type, c.start, c.length, nullptr, 0, nullptr));
  // An assertion rather than an expectation, because front() on an empty vector is undefined.
  ASSERT_EQ(1u, g_requests.size());
  TPlaybackRequest const& request = g_requests.front();
  EXPECT_EQ(m_montage.get(), request.document);
  ASSERT_TRUE(request.agent);
  EXPECT_EQ(int32_t(EPlayKindMontage), request.agent->GetKind());
  EXPECT_EQ(uint32_t(EPlayKindMontage), request.playKind);
  EXPECT_EQ(0x40111u, request.sampleFormatCode);
  EXPECT_EQ(GetStreamingBitDepth(24), request.streamingBitDepth);
  EXPECT_EQ(c.mode, request.region.mode);
  EXPECT_EQ(c.subMode, request.region.subMode);
  if (c.loopCount >= 0)
  {
    EXPECT_EQ(c.loopCount, request.region.loopCount);
  }
  if (c.expectedStart >= 0)
  {
    EXPECT_EQ(c.expectedStart, request.region.start);
  }
  if (c.expectedEnd >= 0)
  {
    EXPECT_EQ(c.expectedEnd, request.region.end);
  }
}

// A quarter second is 44100 / 4 = 11025 frames: with the cursor exactly that far from the end,
// playing starts at 0 instead. A transport count of 3 becomes a loopCount of 2, since the region
// counts the repeats after the first pass. A range from 1000 with length 4000 ends at 5000, so a
// region's end is the frame after its last one.
INSTANTIATE_TEST_SUITE_P(
    Types, MontagePlayTypeTest,
    ::testing::Values(TPlayCase{"FromTheCursor", 1, -1, -1, 0, 0, 0, 1, -1, 5000, -1},
                      TPlayCase{"InTheLastQuarterSecondFromZero", 1, kRate / 4, -1, 0, 0, 0, 1, -1, 0, -1},
                      TPlayCase{"BeforeTheLastQuarterSecond", 1, kRate / 4 + 2, -1, 0, 0, 0, 1, -1, -1, -1},
                      TPlayCase{"LoopedByTheTransport", 1, -1, -1, 0, 3, 0, 5, 2, 5000, -1},
                      TPlayCase{"FromAPosition", 4, -1, 7000, 0, 0, 0, 1, -1, 7000, -1},
                      TPlayCase{"ARange", 6, -1, 1000, 4000, 0, 0, 0, -1, 1000, 5000},
                      TPlayCase{"ARangeLooped", 9, -1, 1000, 4000, 0, 0, 8, -1, 1000, 5000}),
    [](::testing::TestParamInfo<TPlayCase> const& info) { return std::string(info.param.name); });

TEST_F(MontagePlaybackEntryTest, AnEmptyMontagePlaysNothingAndAnswersTrue)
{
  // True does not mean that playback began: with no clips there is nothing to play, which does not
  // count as a failure, and the transport is not called.
  EXPECT_TRUE(m_montage->Play(true, 1, -1, 0, nullptr, 0, nullptr));
  EXPECT_TRUE(g_requests.empty());
}

TEST_F(MontagePlaybackEntryTest, ABusyMontageRefusesToPlay)
{
  // With a clip present the refusal can only come from the processing state; an empty montage
  // would answer true.
  AddAudioClip(*m_montage, &m_media, 0, 0, 0, kRate);
  m_montage->BeginProcessing();
  EXPECT_FALSE(m_montage->Play(true, 1, -1, 0, nullptr, 0, nullptr));
  m_montage->EndProcessing();
  EXPECT_TRUE(g_requests.empty());
}

// The agent's streamer covers the montage to the end of its last clip and walks the region's loop.
TEST_F(MontagePlaybackEntryTest, TheAgentBuildsAPreparedStreamerOfTheRegion)
{
  AddAudioClip(*m_montage, &m_media, 0, 0, 0, 9999);
  TMontagePlaybackAgent agent;
  // The collector is built by the clone, so this also covers that a copied agent keeps its kind
  // and still works.
  std::unique_ptr<TPlaybackAgent> clone(agent.Clone());
  EXPECT_EQ(int32_t(EPlayKindMontage), clone->GetKind());
  TPlayRegion region;
  region.mode = 0;
  region.subMode = 8;
  region.start = 1000;
  region.end = 3000;
  // Repeats after the first pass: 2 gives three passes over frames 1000 to 2999, 3 * 2000 = 6000
  // frames in all.
  region.loopCount = 2;
  // Starts at -1 so that the check below shows CreateCollector wrote a position.
  int64_t index = -1;
  std::unique_ptr<TSampleCollector> collector(
      clone->CreateCollector(m_montage.get(), 3, 0, region, 0, 1000, &index, false, nullptr, 0));
  auto* const streamer = dynamic_cast<TMontageStreamer*>(collector.get());
  ASSERT_NE(nullptr, streamer);
  // Building the collector also registers it with the montage as its active streamer.
  EXPECT_EQ(streamer, m_montage->GetActiveStreamer());
  EXPECT_GE(index, 0);
  std::vector<float> rows[2] = {std::vector<float>(4096), std::vector<float>(4096)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  int64_t total = 0;
  // Reads until a call returns no frames, so the total is what the stream delivers up to its own
  // end and not a number asked for.
  for (int k; (k = streamer->ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr)) > 0;)
    total += k;
  // The range three times back to back, and the stream ends with it.
  EXPECT_EQ(3 * 2000, total);
}

// A play request with a pre-roll starts that many frames before its start and reads them; a restart
// while the montage plays starts at the return position without it.
TEST_F(MontagePlaybackEntryTest, APreRollStartsBeforeTheRequestUnlessItRestarts)
{
  AddAudioClip(*m_montage, &m_media, 0, 0, 0, 9999);
  struct Case
  {
    char const* name;
    int64_t preRoll;
    bool alreadyPlaying;
    // The first frame to be read. The request starts at 3000, so a pre-roll of 500 gives 2500; the
    // restart gives the return position 2000, and not 1500, because the pre-roll is ignored.
    int64_t expected;
  };
  Case const cases[] = {
      {"no pre-roll", 0, false, 3000},
      {"a pre-roll", 500, false, 2500},
      {"a restart", 500, true, 2000},
  };
  TMontagePlaybackAgent agent;
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TPlayRegion region;
    region.mode = 1;
    region.subMode = 0;
    region.end = 4000;
    region.preRoll = c.preRoll;
    int64_t position = -1;
    // 2000 is the return position and 3000 the start of the request; alreadyPlaying decides which
    // of them is used.
    std::unique_ptr<TSampleCollector> collector(agent.CreateCollector(
        m_montage.get(), 3, 0, region, 2000, 3000, &position, c.alreadyPlaying, nullptr, 0));
    ASSERT_NE(nullptr, collector);
    EXPECT_EQ(c.expected, position);
    // The position handed back and the one the collector will read from have to agree, or the
    // cursor shown would differ from what is heard.
    EXPECT_EQ(c.expected, collector->GetRangeList().GetCurrentPosition());
    std::vector<float> rows[2] = {std::vector<float>(512), std::vector<float>(512)};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    int64_t total = 0;
    for (int k; (k = collector->ReadSamples(pointers, 0, 512, nullptr, false, false, 0, false, nullptr)) > 0;)
      total += k;
    // The pre-roll adds frames in front and does not move the end at 4000: the three cases read
    // 1000, 1500 and 2000 frames.
    EXPECT_EQ(4000 - c.expected, total) << "read on to the request's end";
  }
}

namespace
{
// Collects the clips whose lowest m_inPass bit is set, which is how MarkClipsToPlay leaves its
// result. They come in the order of GetClips(), and the expected lists are compared in that order.
std::vector<TClip const*> Marked(TMontage const& montage)
{
  std::vector<TClip const*> marked;
  for (TClip const* clip : montage.GetClips())
    if (clip->m_inPass & 1)
      marked.push_back(clip);
  return marked;
}
} // namespace

TEST_F(MontagePlaybackEntryTest, TheClipsToPlayFollowTheRegionTheRangeAndTheTrack)
{
  // On the timeline a covers 0 to 999 on track 0, b 500 to 1499 on track 1 and c 5000 to 5999 on
  // track 0. The range 900 to 1200 therefore touches a and b but not c, though it holds neither of
  // them whole.
  TClip* const a = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 999);
  TClip* const b = AddAudioClip(*m_montage, &m_media, 1, 500, 0, 999);
  TClip* const c = AddAudioClip(*m_montage, &m_media, 0, 5000, 0, 999);
  b->Select();
  // Region 2 takes clips regardless of the range, while region 0 needs them to meet it. Mode 1
  // keeps only selected clips. A given clip overrides the rest: c is marked although the range is
  // empty and the track passed is 1, not its own.
  struct
  {
    char const* name;
    int region;
    TFrameRange range;
    int mode;
    TClip const* clip;
    int track;
    std::vector<TClip const*> expected;
  } const cases[] = {
      {"playback, every track", 2, {0, -1}, 0, nullptr, -1, {a, b, c}},
      {"playback, one track", 2, {0, -1}, 0, nullptr, 0, {a, c}},
      {"a range", 0, {900, 1200}, 0, nullptr, -1, {a, b}},
      {"a range on a track", 0, {900, 1200}, 0, nullptr, 1, {b}},
      {"selected only", 0, {0, 9000}, 1, nullptr, -1, {b}},
      {"the one clip", 0, {0, -1}, 0, c, 1, {c}},
      {"a reversed range", 0, {1200, 900}, 0, nullptr, -1, {}},
      {"a negative range", 0, {-500, -1}, 0, nullptr, -1, {}},
  };
  for (auto const& row : cases)
  {
    // Nothing is reset between rows, so each call also has to clear the marks of the one before;
    // the reversed range, coming right after the row that marks c, would otherwise still find it.
    m_montage->MarkClipsToPlay(row.region, row.range, row.mode, row.clip, row.track);
    EXPECT_EQ(Marked(*m_montage), row.expected) << row.name;
  }
}

namespace
{
// Media that records what the montage asks of it.
class TRecordingMedia : public TFakeMedia
{
public:
  using TFakeMedia::TFakeMedia;
  bool IsUntitled() const override { return m_untitled; }
  void EndStream(int readerId) override { m_endedStreams.push_back(readerId); }
  // Stores the arguments of each call in order. The last one is not kept, so no test here checks
  // it.
  void ShowInEditor(frame_t start, frame_t end, frame_t position, bool flag, int placement, double) override
  {
    m_shown.push_back({start, end, position, flag, placement});
  }
  struct TShown
  {
    frame_t start, end, position;
    bool flag;
    int placement;
  };
  bool m_untitled = false;
  std::vector<int> m_endedStreams;
  std::vector<TShown> m_shown;
};
} // namespace

TEST_F(MontagePlaybackEntryTest, ADestroyedStreamerEndsItsStreamInEveryMedia)
{
  TMontage owner(&m_manager);
  TRecordingMedia first(&owner, 10 * kRate);
  TRecordingMedia second(&owner, 10 * kRate);
  // Both media are in the montage's list but only the first has a clip, so the check on the second
  // shows that the streamer ends its stream in media it has no clip of.
  m_montage->AddMediaFile(TMediaReference(&first));
  m_montage->AddMediaFile(TMediaReference(&second));
  AddAudioClip(*m_montage, &first, 0, 0, 0, 999);
  int id = 0;
  {
    TSampleReadOptions options;
    TMontageStreamer streamer(m_montage.get(), options, TFrameRange{0, 999}, false, nullptr, -1, false);
    streamer.Prepare();
    // Copied out because the streamer is gone when the recorded ids are compared with it.
    id = streamer.GetId();
    EXPECT_TRUE(first.m_endedStreams.empty());
  }
  // The comparison is with a list of exactly one id, so ending the stream twice in the same media
  // would fail as well.
  EXPECT_EQ(first.m_endedStreams, std::vector<int>{id});
  EXPECT_EQ(second.m_endedStreams, std::vector<int>{id});
  m_montage.reset(); // before the media it holds
}

TEST_F(MontagePlaybackEntryTest, UntitledMediaComeForwardOnceAtTheSourceUnderTheCursor)
{
  TRecordingMedia untitled(nullptr, 10 * kRate);
  untitled.m_untitled = true;
  TRecordingMedia titled(nullptr, 10 * kRate);
  AddAudioClip(*m_montage, &titled, 0, 0, 0, 999);
  EXPECT_FALSE(m_montage->HasUntitledMedia());
  // The clip starts at 2000 and shows source frames 100 to 1099. With the cursor at 2500 it is 500
  // frames in, which gives the source position 100 + 500 = 600 expected below.
  TClip* const clip = AddAudioClip(*m_montage, &untitled, 0, 2000, 100, 1099);
  // A second clip of the same media on another track: the media must still be shown only once, not
  // once for each clip.
  AddAudioClip(*m_montage, &untitled, 1, 4000, 0, 999);
  EXPECT_TRUE(m_montage->HasUntitledMedia());
  m_montage->SetCursorPosition(2500);
  m_montage->ShowUntitledMedia();
  EXPECT_TRUE(titled.m_shown.empty());
  ASSERT_EQ(untitled.m_shown.size(), 1u);
  // A start and end of -1 mean that no range is passed along, only a position.
  EXPECT_EQ(untitled.m_shown[0].start, -1);
  EXPECT_EQ(untitled.m_shown[0].end, -1);
  EXPECT_EQ(untitled.m_shown[0].position, 600);
  EXPECT_TRUE(untitled.m_shown[0].flag);

  // One clip with the caller's range and placement; before the clip, the source start; past it, the end.
  struct
  {
    frame_t cursor;
    // A range such as {200, 299} reaches the media unchanged, while the empty range {0, -1}
    // arrives as -1 for both start and end.
    TFrameRange range;
    frame_t start, end, position;
  } const cases[] = {
      {1000, {200, 299}, 200, 299, 100},
      {9000, {0, -1}, -1, -1, 1099},
  };
  for (auto const& row : cases)
  {
    // Emptied for each row, so the size check counts only the call made in this row.
    untitled.m_shown.clear();
    m_montage->SetCursorPosition(row.cursor);
    m_montage->ShowClipMedia(*clip, row.range, false, 3);
    ASSERT_EQ(untitled.m_shown.size(), 1u);
    EXPECT_EQ(untitled.m_shown[0].start, row.start) << row.cursor;
    EXPECT_EQ(untitled.m_shown[0].end, row.end) << row.cursor;
    EXPECT_EQ(untitled.m_shown[0].position, row.position) << row.cursor;
    EXPECT_FALSE(untitled.m_shown[0].flag);
    EXPECT_EQ(untitled.m_shown[0].placement, 3);
  }
  m_montage.reset(); // before the media it holds
}

TEST_F(MontagePlaybackEntryTest, TheLengthWithMarkersReachesTheLastMarker)
{
  AddAudioClip(*m_montage, &m_media, 0, 0, 0, 999);
  // Brings the stored end up to date with the clip just added before the length is read.
  m_montage->UpdateEndPosition();
  frame_t const length = m_montage->GetLength();
  EXPECT_EQ(m_montage->GetLengthWithMarkers(), length);
  // A marker inside the montage leaves the length alone; only one past the end extends it, and
  // then the result is the marker's own position.
  m_montage->GetMontageMarkers().Insert(new TMarker(length / 2, "in", QString(), 0, 0, 0));
  EXPECT_EQ(m_montage->GetLengthWithMarkers(), length);
  m_montage->GetMontageMarkers().Insert(new TMarker(length + 5000, "after", QString(), 0, 0, 0));
  EXPECT_EQ(m_montage->GetLengthWithMarkers(), length + 5000);
  // The clip's last frame is 999, so its end is 1000, one past it. The marker far behind it has no
  // effect on this value.
  EXPECT_EQ(m_montage->GetEndWithTails(), 1000);
}

namespace
{
// Only whether a clip holds a finder is tested, so this adds nothing to its base class.
class TCountingFinder : public TAbstractProcessor
{
};
// Answers null for a clip that is not selected, which leaves that clip without a finder. This lets
// the test tell the factory's choice apart from the marking done by the montage.
std::unique_ptr<TAbstractProcessor> SelectedClipsFinder(IMontageRenderMeasuring const&, TClip const& clip,
                                                        int)
{
  return clip.IsSelected() ? std::make_unique<TCountingFinder>() : nullptr;
}
// Fixed answers, just enough to have an object to pass: the factory above ignores its measuring
// argument.
class TNoMeasuring : public IMontageRenderMeasuring
{
public:
  bool ExcludesMontageEffects() const override { return false; }
  int GetPassesDone() const override { return 0; }
  bool IsClipStageActive() const override { return true; }
  double GetNewClipGain(TClip const&) const override { return -1; }
  void MeasureAtOffset(float**, int, int, int) override {}
};
} // namespace

TEST_F(MontagePlaybackEntryTest, LoudnessFindersComeFromTheInstalledFactoryForTheMarkedClips)
{
  TClip* const a = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 999);
  TClip* const b = AddAudioClip(*m_montage, &m_media, 0, 2000, 0, 999);
  TClip* const c = AddAudioClip(*m_montage, &m_media, 0, 9000, 0, 999);
  a->Select();
  b->Select();
  c->Select();
  TNoMeasuring job;
  // The range marks a, at 0 to 999, and b, at 2000 to 2999, but not c, which starts at 9000. Only
  // marked clips are offered to the factory, so this has to come before CreateLoudnessFinders.
  m_montage->MarkClipsToPlay(0, TFrameRange{0, 3000}, 0, nullptr, -1);
  m_montage->CreateLoudnessFinders(job);
  EXPECT_FALSE(a->m_loudnessFinder); // no factory installed
  InstallClipLoudnessFinderFactory(&SelectedClipsFinder);
  // Now b is marked but not selected and c is selected but not marked, so each goes without a
  // finder for a different reason and both conditions are tested on their own.
  b->Deselect();
  m_montage->CreateLoudnessFinders(job);
  // The factory is shared by the whole process; it is taken out as soon as it has been used so
  // that later tests start without one.
  InstallClipLoudnessFinderFactory(nullptr);
  EXPECT_TRUE(a->m_loudnessFinder);
  EXPECT_FALSE(b->m_loudnessFinder);
  EXPECT_FALSE(c->m_loudnessFinder); // not marked
  m_montage->DeleteLoudnessFinders();
  EXPECT_FALSE(a->m_loudnessFinder);
}

namespace
{
// QObject has no close() of its own, so this one is Q_INVOKABLE to be callable by name through the
// meta-object. Q_OBJECT in a source file also needs the .moc include at the end of the file.
class TEffectWindow : public QObject
{
  Q_OBJECT
public:
  Q_INVOKABLE void close() { ++m_closed; }
  int m_closed = 0;
};
} // namespace

TEST_F(MontagePlaybackEntryTest, ClosingPluginEditorsClosesTheEffectWindowsOfAudioClipsAndTracks)
{
  TClip* const clip = AddAudioClip(*m_montage, &m_media, 0, 0, 0, 999);
  TEffectWindow clipWindow;
  TEffectWindow trackWindow;
  clip->m_effectWindow = &clipWindow;
  m_montage->GetTrack(0)->m_effectWindow = &trackWindow;
  m_montage->ClosePluginEditors(false, -1);
  // Exactly one call for each window: a window that was missed would show 0, one closed twice 2.
  EXPECT_EQ(clipWindow.m_closed, 1);
  EXPECT_EQ(trackWindow.m_closed, 1);
}

#include "MontagePlaybackEntryTest.moc"
