// Undo and redo of effect changes on clip and track chains through the montage's history: the
// exchange of the held and the live slot, a slot gone meanwhile, two changes merged into one step,
// the montage output's chain left out, and playback stopped and restarted where it was.
#include "source/documents/TPlaybackRequest.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TOp_ChangeEffect.h"
#include "tests/source/montage/MontageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TNamedMedia : public TAbstractMedia
{
public:
  explicit TNamedMedia(TAudioObject* document) : TAbstractMedia(document) {}
  void GetFileNames(TFileName* name, TFileName* secondName, TFileName const*, QString* compact) const override
  {
    if (name)
      *name = TFileName(QStringLiteral("/audio/drums.wav"));
    if (secondName)
      *secondName = TFileName();
    if (compact)
      compact->clear();
  }
  QString GetMediaTitle(int) const override { return QStringLiteral("drums"); }
  // Long enough for the fixture's clip, whose source ends at 50000.
  frame_t GetMediaLength(int) const override { return 100000; }
};

// The last argument of Create comes from a hash of the name, so slots made with one name get equal
// plug-in references and different names can be told apart.
TPluginSlot SlotOf(char const* name, float level = 1.0f)
{
  TPluginSlot slot;
  slot.pluginRef =
      TPluginRef::Create(QString::fromLatin1(name), 7, QByteArray::number(qHash(QByteArray(name))));
  slot.level = level;
  return slot;
}

// What the transport was asked while a test plays the montage.
struct TTransportLog
{
  bool playing = false;
  int stops = 0;
  int starts = 0;
  // Stays -1 until a start is requested.
  frame_t startPosition = -1;
};
// Global, so that the hook lambdas reach it without capturing anything. SetUp resets it, since it
// outlives each test.
TTransportLog g_transport;

class EffectChangeOperation : public ::testing::Test
{
protected:
  void SetUp() override
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = 0;
    clip->m_end = 50000;
    clip->m_sourceStart = 0;
    clip->m_sourceEnd = 50000;
    clip->m_name = QStringLiteral("Intro");
    clip->m_media = &m_media;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    m_clip = m_montage.AddClip(std::move(clip));
    // The track cases need track 0. A failed insert leaves SetUp through the ASSERT instead of
    // looping on.
    while (m_montage.GetTrackCount() < 1)
      ASSERT_TRUE(m_montage.InsertTrackOfKind(0, 2, 0, false));
    // Subscribed only after the clip and the track exist, so their events are not counted.
    m_montage.SubscribeAll(m_events);
    g_transport = TTransportLog();
  }

  // The live slot of the unit changes from previous (slot 0 held it) to next; the change is submitted.
  void Change(TDspUnit& unit, TPluginSlot const& next)
  {
    // An empty chain first gets a default slot, because slot 0 is read and replaced below.
    if (unit.m_slots.empty())
      unit.m_slots.push_back(TPluginSlot());
    TPluginSlot previous;
    // The old state must be saved before SetSlot replaces it.
    previous = unit.m_slots[0];
    unit.SetSlot(next, 0);
    // Submitted after the change: the unit already holds the new state and previous carries the
    // old one, which undo then exchanges.
    SubmitChangeEffect(&m_montage, unit, 0, &previous, 1);
  }
  // An empty chain gives a readable text, so a comparison fails with a message instead of indexing
  // past the end.
  static QString Live(TDspUnit const& unit)
  {
    return unit.m_slots.empty() ? QStringLiteral("(none)") : unit.m_slots[0].pluginRef.GetName();
  }
  int Undoable() { return m_montage.GetHistory().GetNumUndoableOperations(); }

  TMontage m_document;
  // Declared before m_montage and therefore destroyed after it, because the clip keeps a pointer
  // to this media.
  TNamedMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TClip* m_clip = nullptr;
  montage_test::TEventCounter m_events;
};
} // namespace

TEST_F(EffectChangeOperation, UndoAndRedoExchangeTheHeldAndTheLiveSlotOfClipsAndTracks)
{
  struct TCase
  {
    char const* name;
    bool track;
    QString description;
  };
  TCase const cases[] = {
      {"a clip", false, QStringLiteral("Effect \"Chorus\" of clip \"Intro\"")},
      {"a track", true, QStringLiteral("Effect \"Chorus\" of clip \"Track #1\"")},
  };
  for (TCase const& c : cases)
  {
    // The cast gives both branches the common base type that the conditional needs to yield one
    // reference.
    TDspUnit& unit = c.track ? static_cast<TDspUnit&>(*m_montage.GetTrack(0)) : *m_clip;
    unit.m_slots.assign(1, SlotOf("Reverb", 0.5f));
    int32_t const id = unit.m_slots[0].uniqueId;
    // Clears what the previous case left in the history, so that exactly one step can be expected
    // below.
    m_montage.GetHistory().CleanupHistory(false);
    m_events.Clear();
    Change(unit, SlotOf("Chorus"));
    ASSERT_EQ(1, Undoable()) << c.name;
    EXPECT_EQ(1, m_events.Count(63)) << c.name;
    // The description names the effect that was put in, not the one replaced, and a track's name
    // also appears after the word "clip".
    EXPECT_EQ(c.description, m_montage.GetHistory().FirstUndoableOperation()->GetDetailedDescription())
        << c.name;
    EXPECT_EQ(QStringLiteral("Change effect"), m_montage.GetHistory().GetUndoDescription(0)) << c.name;

    // Undo makes Reverb at level 0.5 live and keeps Chorus at 1.0 as the held state, which the
    // redo below exchanges back.
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1)) << c.name;
    EXPECT_EQ(QStringLiteral("Reverb"), Live(unit)) << c.name;
    EXPECT_FLOAT_EQ(0.5f, unit.m_slots[0].level) << c.name;
    // The live slot keeps its identity: later changes still find it.
    EXPECT_EQ(id, unit.m_slots[0].uniqueId) << c.name;
    EXPECT_EQ(2, m_events.Count(63)) << c.name;
    ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1)) << c.name;
    EXPECT_EQ(QStringLiteral("Chorus"), Live(unit)) << c.name;
    EXPECT_FLOAT_EQ(1.0f, unit.m_slots[0].level) << c.name;
  }
}

TEST_F(EffectChangeOperation, ASlotThatWentMeanwhileLeavesTheChainAsItIs)
{
  m_clip->m_slots.assign(1, SlotOf("Reverb"));
  Change(*m_clip, SlotOf("Chorus"));
  ASSERT_EQ(1, Undoable());
  // Another slot now (a new one, not one assigned over): the held state has nowhere to go.
  m_clip->m_slots.clear();
  m_clip->m_slots.push_back(SlotOf("Delay"));
  // Undo succeeds although it finds no slot to change, so the history still moves on and the redo
  // below is possible.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  ASSERT_EQ(1u, m_clip->m_slots.size());
  EXPECT_EQ(QStringLiteral("Delay"), Live(*m_clip));
  m_clip->m_slots.clear();
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  // Redo on an empty chain does not create a slot for the held state.
  EXPECT_TRUE(m_clip->m_slots.empty());
}

TEST_F(EffectChangeOperation, TwoChangesOfOneSlotBecomeOneStepThatUndoesBoth)
{
  m_clip->m_slots.assign(1, SlotOf("Reverb"));
  Change(*m_clip, SlotOf("Chorus"));
  Change(*m_clip, SlotOf("Delay"));
  // The run of changes is merged once another kind of edit follows.
  m_montage.ToggleClipsMute(m_clip);
  // One step for both effect changes and one for the mute; without the merge there would be three.
  ASSERT_EQ(2, Undoable());
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  // The first undo takes back the mute, the second goes from Delay straight to Reverb without
  // stopping at Chorus.
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(QStringLiteral("Reverb"), Live(*m_clip));
  EXPECT_EQ(0, Undoable());
  // One redo brings back the last state of the merged run.
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(QStringLiteral("Delay"), Live(*m_clip));
}

TEST_F(EffectChangeOperation, NothingIsRecordedForTheOutputChainOrAChangeThatNamesNoSlot)
{
  TAudioTrack output(&m_montage, TAudioTrack::kOutputUnit);
  output.m_slots.assign(1, SlotOf("Limiter"));
  Change(output, SlotOf("Maximizer"));
  EXPECT_EQ(0, Undoable());
  // The change itself stays in effect; only the history step is left out.
  EXPECT_EQ(QStringLiteral("Maximizer"), Live(output));

  TPluginSlot const previous = SlotOf("Reverb");
  m_clip->m_slots.assign(1, SlotOf("Chorus"));
  // Each of these calls lacks one thing: the montage, the previous state, or a valid index. The
  // chain has one slot, so index 1 is just past its end and -1 lies before it.
  SubmitChangeEffect(nullptr, *m_clip, 0, &previous, 1);
  SubmitChangeEffect(&m_montage, *m_clip, 0, nullptr, 1);
  SubmitChangeEffect(&m_montage, *m_clip, 1, &previous, 1);
  SubmitChangeEffect(&m_montage, *m_clip, -1, &previous, 1);
  EXPECT_EQ(0, Undoable());
}

TEST_F(EffectChangeOperation, UndoDuringPlaybackStopsItChangesTheSlotAndPlaysOnFromThePosition)
{
  // The hooks are shared by the whole program, so the originals are kept and put back after the
  // undo.
  TDocumentTransportHooks const saved = DocumentTransportHooks();
  DocumentTransportHooks().isPlaying = [](TAudioObject const*) { return g_transport.playing; };
  DocumentTransportHooks().isPlaybackActive = [] { return g_transport.playing; };
  // The position is known only while playing. The undo has to read it before it stops playback, or
  // the restart would get -1 instead of 12345.
  DocumentTransportHooks().playbackPosition = []() -> frame_t { return g_transport.playing ? 12345 : -1; };
  DocumentTransportHooks().stopPlayback = []
  {
    ++g_transport.stops;
    g_transport.playing = false;
    return true;
  };
  DocumentTransportHooks().startPlayback = [](TPlaybackRequest const& request)
  {
    ++g_transport.starts;
    g_transport.startPosition = request.startPosition;
    g_transport.playing = true;
    return true;
  };
  m_clip->m_slots.assign(1, SlotOf("Reverb"));
  // Made before playback starts, so the counts below come from the undo alone.
  Change(*m_clip, SlotOf("Chorus"));
  g_transport.playing = true;
  ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
  DocumentTransportHooks() = saved;
  EXPECT_EQ(QStringLiteral("Reverb"), Live(*m_clip));
  EXPECT_EQ(1, g_transport.stops);
  EXPECT_EQ(1, g_transport.starts);
  EXPECT_EQ(12345, g_transport.startPosition);
  EXPECT_TRUE(g_transport.playing);

  // Not playing: nothing is stopped or started.
  g_transport = TTransportLog();
  ASSERT_TRUE(m_montage.GetHistory().RedoOperation(1));
  EXPECT_EQ(0, g_transport.stops + g_transport.starts);
}
