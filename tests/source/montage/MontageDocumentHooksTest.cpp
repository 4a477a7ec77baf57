// What the montage answers as a document and hears from its history and media: the time selection
// on tracks and its clearing, the selection end, the two cursor setters, the grown-range call, the
// data-change signal after operations, the one-time plug-in loading, the events of the clips' media
// and the boxes of the paste operations.
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TEventSubscriber.h"
#include "core/runtime/TOperation.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr frame_t kRate = 44100;

// Notifications are kept in the order they arrive, so a test can check both how many came and
// which came first. The data pointer is stored as received, without a copy, so it is good for
// comparing addresses and nothing more.
class TRecorder : public TEventSubscriber
{
public:
  TRecorder() : TEventSubscriber("TRecorder") {}
  void OnNotification(int event, long value, double number, void* data, TEventPublisher*, int) override
  {
    received.push_back({event, value, number, data});
  }
  struct TEvent
  {
    int event;
    long value;
    double number;
    void* data;
  };
  std::vector<TEvent> received;
};

// A montage whose time selection a test sets as a view would.
class TSelectingMontage : public TMontage
{
public:
  TSelectingMontage() : TMontage(TSamplePattern(0x8105, 2, true, kRate), 0, "M") {}
  // Writes the two fields directly and sends no notification, so a recorder subscribed before this
  // call still counts from zero. The order is not checked: a start past the end, such as 20 and
  // 10, is how a test sets an empty selection.
  void Select(frame_t start, frame_t end)
  {
    m_selectionStart = start;
    m_selectionEnd = end;
  }
};

// Reports the same length whichever index is asked for: kRate frames, one second at the rate of
// the montages made here.
class TFakeMedia : public TAbstractMedia
{
public:
  explicit TFakeMedia(TAudioObject* document) : TAbstractMedia(document) {}
  frame_t GetMediaLength(int) const override { return kRate; }
};

// The end is the last frame of the clip, not the one after it: 0 to 999 gives a montage of length
// 1000. The montage takes the clip over, so the returned pointer is borrowed and ends with the
// clip's removal.
TClip* AddClip(TMontage& montage, frame_t start, frame_t end)
{
  auto clip = std::make_unique<TClip>();
  clip->m_start = start;
  clip->m_end = end;
  clip->m_gapMs = 0;
  return montage.AddClip(std::move(clip));
}

TOperation::TTemplate const kStep("MontageHookStep", EOpKeep, "Step", nullptr);
// Succeeds without touching the montage, so a signal seen after submitting it comes from the
// history's own path and not from an effect of the step.
class TNothingStep : public TOperation
{
public:
  explicit TNothingStep(TMontage& montage) : TOperation(kStep, montage.GetHistory(), 0, 0) {}
  bool Execute(int) override { return true; }
  void Unexecute(int) override {}
  void Reexecute(int) override {}
};
} // namespace

// A track has the selection when the range is not empty and at least one of its channels is
// marked. The stereo answer depends on the focused track instead: 10 to 20 with nothing marked on
// track 1 is still stereo while track 0, with mask 3, has the focus.
TEST(MontageTimeSelection, TracksAndTheFocusedTrackAnswerForTheSelection)
{
  struct
  {
    // Both ends belong to the range, so 5 to 5 holds one frame and counts, while 20 to 10 is empty
    // and turns both answers to false although channels are marked.
    frame_t start, end;
    // In the third case this is 3, yet the answer is not stereo, because the focused track 1 has a
    // channel mask of 1.
    uint8_t marked; // track 1's selected channels
    int focused;    // the focused track
    bool onTrack1, stereo;
  } const cases[] = {
      {10, 20, 1, 0, true, true},   {10, 20, 0, 0, false, true}, {10, 20, 3, 1, true, false},
      {20, 10, 3, 0, false, false}, {5, 5, 1, 1, true, false},
  };
  for (auto const& c : cases)
  {
    TSelectingMontage montage;
    montage.GetTrack(0)->m_channelMask = 3;
    // A second, mono track.
    auto clip = std::make_unique<TClip>();
    // A clip placed on track 1 makes the montage grow that track, which the next lines then reach
    // through GetTrack(1).
    clip->m_track = 1;
    montage.AddClip(std::move(clip));
    montage.GetTrack(1)->m_channelMask = 1;
    montage.GetTrack(1)->m_timeSelectionChannels = c.marked;
    montage.SetFocusedTrack(c.focused, false);
    montage.Select(c.start, c.end);
    SCOPED_TRACE(testing::Message() << c.start << ".." << c.end << " focused " << c.focused);
    EXPECT_EQ(montage.HasTimeSelectionOnTrack(1), c.onTrack1);
    // An index past the last track gives false, so callers need not check the track count first.
    EXPECT_FALSE(montage.HasTimeSelectionOnTrack(7));
    EXPECT_EQ(montage.IsStereoTimeSelection(), c.stereo);
  }
}

// The cleared range moves to the previous selection, the marks on the tracks go to 0, and one
// notification carries the range that was lost.
TEST(MontageTimeSelection, ClearingRemembersTheSelectionAndTellsItOnce)
{
  TSelectingMontage montage;
  TRecorder recorder;
  montage.SubscribeAll(recorder);
  montage.GetTrack(0)->m_timeSelectionChannels = 3;
  montage.Select(100, 199);
  montage.ClearTimeSelection();
  EXPECT_FALSE(montage.HasSelection());
  // The empty selection is stored as 1 to 0, a start past its end, so that 0 to 0 can still mean a
  // selection of one frame.
  EXPECT_EQ(montage.GetSelection(), std::make_pair(frame_t(1), frame_t(0)));
  EXPECT_EQ(montage.GetPreviousSelection(), std::make_pair(frame_t(100), frame_t(199)));
  EXPECT_EQ(montage.GetTrack(0)->m_timeSelectionChannels, 0);
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].event, 26);
  // Event 26 describes the old range, not the new empty one: the start travels in the integer
  // value and the end in the floating-point number.
  EXPECT_EQ(recorder.received[0].value, 100);
  EXPECT_EQ(recorder.received[0].number, 199.0);
  // Nothing to clear: nothing sent.
  montage.ClearTimeSelection();
  EXPECT_EQ(recorder.received.size(), 1u);
  // The recorder is declared after the montage and therefore destroyed before it, so it leaves the
  // subscriber list while both exist.
  montage.UnsubscribeAll(recorder);
}

// The selection's end is given for a position up to and including that end; past it, or with an
// empty selection, the answer is the montage length.
TEST(MontageTimeSelection, TheSelectionEndFallsBackToTheLength)
{
  TSelectingMontage montage;
  AddClip(montage, 0, 999);
  struct
  {
    // With 100 to 500 selected, position 500 still gives 500, and 501 gives 1000, the length made
    // by the clip from 0 to 999. The last row is an empty range, so even position 0 gets the
    // length.
    frame_t start, end, position, expected;
  } const cases[] = {{100, 500, 200, 500}, {100, 500, 500, 500}, {100, 500, 501, 1000}, {500, 100, 0, 1000}};
  for (auto const& c : cases)
  {
    montage.Select(c.start, c.end);
    EXPECT_EQ(montage.GetSelectionEnd(c.position), c.expected)
        << c.start << ".." << c.end << " @" << c.position;
  }
  // The base's form stays callable.
  EXPECT_EQ(montage.GetSelectionEnd(), 100);
}

TEST(MontageCursor, TheViewsSetterTellsWhetherTheCursorMoved)
{
  TSelectingMontage montage;
  TRecorder recorder;
  montage.SubscribeAll(recorder);
  EXPECT_TRUE(montage.SetCursorPosition(500, true, BUserIntent));
  EXPECT_EQ(montage.GetCursorPosition(), 500);
  EXPECT_TRUE(montage.IsCursorMovedByUser());
  // Position 500 is already set, so the setter returns false and sends nothing; that is why only
  // two notifications are counted below.
  EXPECT_FALSE(montage.SetCursorPosition(500, false, BProgramAction));
  // A negative position is clamped to 0. Since the cursor stood at 500, this still counts as a
  // move and returns true.
  EXPECT_TRUE(montage.SetCursorPosition(-5, false, BProgramAction));
  EXPECT_EQ(montage.GetCursorPosition(), 0);
  ASSERT_EQ(recorder.received.size(), 2u);
  // The first move passed true with BUserIntent and arrives as 1; the second passed false with
  // BProgramAction and arrives as 0.
  EXPECT_EQ(recorder.received[0].value, 1);
  EXPECT_EQ(recorder.received[1].value, 0);
  // The base's one-argument form moves the cursor silently.
  montage.SetCursorPosition(frame_t(7));
  EXPECT_EQ(montage.GetCursorPosition(), 7);
  EXPECT_EQ(recorder.received.size(), 2u);
  montage.UnsubscribeAll(recorder);
}

// Growth is reported through the event loop: several growths before the loop runs are folded into
// one call to the window.
TEST(MontageGrownRange, SeveralGrowthsGiveTheWindowOneLaterCall)
{
  TSelectingMontage montage;
  montage_test::TFakeWindow window;
  // Without a window growing calls nobody.
  TClip* const first = AddClip(montage, 0, 999);
  // Running the loop before a window is set lets anything still pending from the first clip pass,
  // so the window's count starts from 0.
  QCoreApplication::processEvents();
  montage.SetWindow(&window);
  AddClip(montage, 0, 1999);
  AddClip(montage, 0, 2999);
  // Two clips have grown the end to 1999 and then 2999, but the call waits for the event loop, so
  // the window has heard nothing yet.
  EXPECT_EQ(window.grownRanges, 0);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.grownRanges, 1);
  // A shrinking end leaves the largest one: no call.
  montage.RemoveClip(first, false, false);
  AddClip(montage, 0, 10);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.grownRanges, 1);
  AddClip(montage, 0, 5000);
  QCoreApplication::processEvents();
  EXPECT_EQ(window.grownRanges, 2);
  // The window is destroyed before the montage, being declared after it, so the montage must let
  // go of it here.
  montage.SetWindow(nullptr);
}

TEST(MontageHistoryHooks, AnOperationSignalsADataChangeAndAnHistoryChangeToo)
{
  TSelectingMontage montage;
  int dataChanges = 0;
  int titles = 0;
  // A lambda connected without a receiver object runs directly inside the emit, so the counters
  // can be read straight after the call that signals.
  QObject::connect(&montage, &TDocument::SignalDataChanged, [&dataChanges] { ++dataChanges; });
  QObject::connect(&montage, &TDocument::SignalViewTitles, [&titles] { ++titles; });
  // The step is handed over as a bare pointer and the test does not delete it.
  ASSERT_TRUE(montage.GetHistory().SubmitOperation(new TNothingStep(montage)));
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(titles, 1);
  montage.OnHistoryChanged();
  EXPECT_EQ(dataChanges, 2);
}

TEST(MontagePlugins, TheFirstInstantiationSignalsAndTheSecondDoesNothing)
{
  TSelectingMontage montage;
  std::vector<bool> signalled;
  QObject::connect(&montage, &TMontage::SignalPluginsAreInstantiated,
                   [&signalled](bool error) { signalled.push_back(error); });
  EXPECT_TRUE(montage._InstantiateEffects(false));
  EXPECT_TRUE(montage.AreEffectsInstantiated());
  // The braces make a list of one element with the value false, so this checks that exactly one
  // signal came and that it reported no error.
  EXPECT_EQ(signalled, std::vector<bool>{false});
  // The call still returns true the second time, so success does not mean that anything was
  // instantiated by this call. The argument differs from the first one and makes no difference
  // either.
  EXPECT_TRUE(montage._InstantiateEffects(true));
  EXPECT_EQ(signalled.size(), 1u);
}

// Events sent by a media object reach the montage's own subscribers in translated form: 0 goes out
// as 24, and a rename, 1, goes out as 6 for the clips it changes.
TEST(MontageMediaEvents, AChangeGoesOnAndARenameRenamesTheClipsOfTheOldTitle)
{
  TSelectingMontage document;
  TFakeMedia media(&document);
  TFakeMedia other(&document);
  // Declared after the media and the document they belong to, so it is destroyed first and its
  // media outlive it.
  TSelectingMontage montage;
  TMediaReference const reference(&media);
  TMediaReference const otherReference(&other);
  int32_t const uid = montage.AddMediaFile(reference);
  int32_t const otherUid = montage.AddMediaFile(otherReference);
  struct
  {
    // A clip is renamed when its whole name equals the old title, ignoring case, and it plays that
    // media: "TAKE" matches, "Take 2" does not, and "Take" on the other media stays.
    char const* name;
    int32_t mediaUid;
    char const* after;
  } const clips[] = {
      {"Take", uid, "Final"}, {"TAKE", uid, "Final"}, {"Take 2", uid, "Take 2"}, {"Take", otherUid, "Take"}};
  std::vector<TClip*> made;
  for (auto const& c : clips)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_name = c.name;
    clip->m_mediaUid = c.mediaUid;
    made.push_back(montage.AddClip(std::move(clip)));
  }
  TRecorder recorder;
  montage.SubscribeAll(recorder);

  media.GetMediaPublisher().SendNotification(0, 5, 2.5);
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].event, 24);
  EXPECT_EQ(recorder.received[0].value, 5);
  // The montage puts the address of the media into the data pointer, although the sender passed
  // none, so a subscriber can tell which media changed.
  EXPECT_EQ(recorder.received[0].data, &media);

  recorder.received.clear();
  // The old name comes first and the new one second. Folder and extension are dropped for the
  // comparison, and the old name with its two paths joined by a bar still yields "Take"; the new
  // one yields "Final".
  QList<TFileName> const names{TFileName(QString("/a/Take.wav|/a/Take.wav.mp3")),
                               TFileName(QString("/b/Final.wav"))};
  // The data parameter is an untyped, non-const pointer, hence the cast. The list is only lent and
  // must live until the call returns.
  media.GetMediaPublisher().SendNotification(1, 0, 0, const_cast<QList<TFileName>*>(&names));
  for (size_t i = 0; i < made.size(); ++i)
    EXPECT_EQ(made[i]->m_name, clips[i].after) << i;
  ASSERT_EQ(recorder.received.size(), 2u);
  EXPECT_EQ(recorder.received[0].event, 6);
  // The value carries the clip's address. Only the two renamed clips are told, in the order they
  // were added.
  EXPECT_EQ(recorder.received[0].value, reinterpret_cast<intptr_t>(made[0]));
  EXPECT_EQ(recorder.received[1].value, reinterpret_cast<intptr_t>(made[1]));
  EXPECT_TRUE(montage.IsChanged());
  montage.UnsubscribeAll(recorder);
}

namespace
{
QString g_shownText;
// Starts out non-empty so that an empty title proves a box was really shown.
QString g_shownTitle = "unset";
bool g_answer = false;
void RecordOk(QString const& text, QString const& title)
{
  g_shownText = text;
  g_shownTitle = title;
}
// Records like the plain box and returns the answer the test has set beforehand, in place of a
// user's choice.
bool RecordOkCancel(QString const& text, QString const& title)
{
  RecordOk(text, title);
  return g_answer;
}
} // namespace

TEST(MontagePasteBoxes, EachBoxShowsItsTextWithoutTitle)
{
  SetMessCallbacks(RecordOk, RecordOkCancel, nullptr);
  // The clip's type comes first and the track's second: 1 reads as "Picture" and 0 as "Audio" in
  // the text.
  WarnMediaTypeMismatch(1, 0);
  EXPECT_EQ(g_shownText,
            "Media type mismatch: the clip is of type \"Picture\" while the track is of type \"Audio\".");
  EXPECT_TRUE(g_shownTitle.isEmpty());
  WarnPasteMonoIntoStereo();
  EXPECT_EQ(g_shownText,
            "The current clipboard contains mono audio data. You cannot paste it into a stereo track.");
  WarnPasteStereoIntoMono();
  EXPECT_EQ(g_shownText,
            "The current clipboard contains stereo audio data. You cannot paste it into a mono track.");
  for (bool const answer : {true, false})
  {
    g_answer = answer;
    EXPECT_EQ(AskPasteWithOtherSampleRate(), answer);
  }
  EXPECT_EQ(g_shownText,
            "The audio you are about to paste in does not have the same sample rate as the Audio "
            "Montage. The new samples will therefore play at the wrong pitch.\nDo you want to "
            "proceed anyway?");
  // The callbacks are shared by the whole program, so they are taken back before another test
  // could reach these recorders.
  SetMessCallbacks(nullptr, nullptr, nullptr);
}

namespace
{
TEST(MontageOwnedParts, TheMontageOwnsItsListModelsAndAnOwnedMontageIsNotRenamed)
{
  TMontage montage;
  ASSERT_NE(montage.GetClipListModel(), nullptr);
  ASSERT_NE(montage.GetMarkerListModel(), nullptr);
  EXPECT_EQ(montage.GetClipListModel()->GetMontage(), &montage);
  EXPECT_EQ(montage.GetMarkerListModel()->GetMontage(), &montage);
  EXPECT_EQ(montage.GetClipListModel()->columnCount(), 6);
  // In Qt the copy action is 1 and the move action is 2, so 3 allows both.
  EXPECT_EQ(int(montage.GetClipListModel()->supportedDragActions()), 3);
  EXPECT_EQ(montage.GetMarkerListModel()->columnCount(), 7);
  EXPECT_TRUE(montage.IsRenamable());

  // The first argument is the source and the second the owner. The new montage builds list models
  // that point to itself instead of sharing those of its source, and having an owner is what stops
  // it from being renamable.
  TMontage owned(montage, &montage);
  ASSERT_NE(owned.GetClipListModel(), nullptr);
  EXPECT_EQ(owned.GetClipListModel()->GetMontage(), &owned);
  EXPECT_EQ(owned.GetMarkerListModel()->GetMontage(), &owned);
  EXPECT_EQ(owned.GetOwningDocument(), &montage);
  EXPECT_FALSE(owned.IsRenamable());
  TMontage copy(montage, nullptr);
  EXPECT_TRUE(copy.IsRenamable());
}

std::vector<QObject const*> s_closedOwners;

TEST(MontageOwnedParts, HidingPluginWindowsIsKeptApartFromTheFirstFlagByteAndClosesTheMontagesWindows)
{
  s_closedOwners.clear();
  // The closer needs no capture because it writes to the list at namespace level.
  SetPluginWindowCloser([](QObject const* owner) { s_closedOwners.push_back(owner); });
  TMontage montage;
  montage.SetPluginWindowsHidden(true);
  // The hidden state must not show up in this flag value, which stays 0 while the windows are
  // hidden.
  EXPECT_EQ(montage.GetAudioObjectFlag(), 0);
  // The windows made for this montage's chains are closed; showing them again closes nothing.
  EXPECT_EQ(std::vector<QObject const*>{&montage}, s_closedOwners);
  montage.SetPluginWindowsHidden(false);
  EXPECT_EQ(1u, s_closedOwners.size());
  SetPluginWindowCloser(nullptr);
}
} // namespace

namespace
{
TEST(MontageSampleRate, ANewRateReachesTheTimeRulerAndTheSameRateChangesNothing)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  TRecorder recorder;
  montage.SubscribeAll(recorder);
  // Setting the current rate returns without a notification and without marking the montage
  // changed, so callers need not compare first.
  montage.SetSampleRate(44100);
  EXPECT_TRUE(recorder.received.empty());
  EXPECT_FALSE(montage.IsChanged());
  montage.SetSampleRate(96000);
  montage.UnsubscribeAll(recorder);
  EXPECT_EQ(montage.m_sampleRate, 96000);
  // The ruler keeps its own copy of the rate as a floating-point number, so it has to follow
  // m_sampleRate or positions would be shown as wrong times.
  EXPECT_EQ(montage.GetTimeRulerFormatRecord().metrics.m_sampleRate, 96000.0);
  EXPECT_TRUE(montage.IsChanged());
  ASSERT_EQ(recorder.received.size(), 1u);
  EXPECT_EQ(recorder.received[0].event, 72);
}
} // namespace
