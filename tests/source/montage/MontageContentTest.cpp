// The montage content stream in both forms: the counted lists of media entries and tracks (an empty
// list, a missing one, a damaged item ending the list, the order kept); a whole montage through the
// section "am" and back, and the repairs of damaged indexes, folders and focus.
#include "source/montage/MontageContent.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TAudioTrack.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// Runs the callback on a fresh stream and returns its bytes. Groups opened inside the callback are
// closed when it returns, before the bytes are taken.
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "AudioMontage", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

std::vector<TAudioTrack> NamedTracks(std::vector<QString> const& names)
{
  std::vector<TAudioTrack> tracks;
  for (QString const& name : names)
  {
    // The reference is used only within this round, since the next append may move the vector's
    // elements.
    TAudioTrack& track = AppendTrackCopy(tracks, TAudioTrack());
    track.m_name = name;
    // The size already counts the new track, so the first gets index 0 and the third index 2.
    track.m_index = int32_t(tracks.size()) - 1;
  }
  return tracks;
}

class CountedListsTest : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST_P(CountedListsTest, TracksComeBackInOrderAndADamagedItemEndsTheList)
{
  std::vector<TAudioTrack> const written = NamedTracks({"Voice", "Music", "Noise"});
  QByteArray const whole =
      Write(GetParam(), [&](TTaggedOutputStream& out) { WriteTrackList(written, out, "Tracks:tr", 0); });
  {
    // Reads the undamaged list first, which shows that the names and the order survive before the
    // damaged variant is tried.
    TTaggedInputStream in(GetParam(), whole, EVerifyChecksum, ENoAutoDelete, ENoException);
    std::vector<TAudioTrack> read;
    ASSERT_TRUE(ReadTrackList(read, in, nullptr, "Tracks:tr", 0));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].m_name, "Voice");
    EXPECT_EQ(read[1].m_name, "Music");
    EXPECT_EQ(read[2].m_name, "Noise");
  }
  // The third item is a value where its group should be.
  QByteArray const damaged = Write(GetParam(),
                                   [&](TTaggedOutputStream& out)
                                   {
                                     // Builds by hand the layout the reader expects: a group with
                                     // the count under Siz, then the items as E with a running
                                     // index.
                                     TTaggedOutputStream::TScopedGroup const group(out, "Tracks:tr", 0);
                                     // The count still says 3 though only two items are readable.
                                     // The reader must not fill up the list to the count.
                                     out.SetValue(3, "Siz");
                                     written[0].WriteState(out, "E", 0);
                                     written[1].WriteState(out, "E", 1);
                                     out.SetValue(7, "E", 2);
                                   });
  TTaggedInputStream in(GetParam(), damaged, EVerifyChecksum, ENoAutoDelete, ENoException);
  std::vector<TAudioTrack> read;
  // A damaged item is no failure of the whole list: the answer is still true and the two tracks
  // before it are kept.
  ASSERT_TRUE(ReadTrackList(read, in, nullptr, "Tracks:tr", 0));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].m_name, "Music");
}

TEST_P(CountedListsTest, AnEmptyListReadsAsNothingAndAMissingOneAnswersFalse)
{
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   // An empty list still has to leave a trace in the stream,
                                   // because the reader tells it from a missing one by its return
                                   // value.
                                   WriteMediaFileList({}, out, TFileName(), "ss", 0);
                                   WriteTrackList({}, out, "Tracks:tr", 0);
                                   out.SetValue(1, "after");
                                 });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TMediaReadContext context;
  std::vector<std::unique_ptr<TMediaFileEntry>> media;
  EXPECT_TRUE(ReadMediaFileList(media, in, context, "ss", 0));
  EXPECT_TRUE(media.empty());
  std::vector<TAudioTrack> tracks;
  EXPECT_TRUE(ReadTrackList(tracks, in, nullptr, "Tracks:tr", 0));
  EXPECT_TRUE(tracks.empty());
  // Only index 0 of ss was written, so index 1 is a missing list although the name itself is
  // known.
  EXPECT_FALSE(ReadMediaFileList(media, in, context, "ss", 1));
  EXPECT_FALSE(ReadTrackList(tracks, in, nullptr, "Other:ot", 0));
  // The stream is where it was.
  EXPECT_EQ(in.GetValue(0, "after"), 1);
}

TEST(MediaFileOrder, EntriesSortByUid)
{
  std::vector<std::unique_ptr<TMediaFileEntry>> list;
  // The uids include a negative one and the 5 twice, so the sort has to handle signs and keep
  // duplicates.
  for (int32_t uid : {5, -2, 9, 5, 1})
  {
    list.push_back(std::make_unique<TMediaFileEntry>());
    list.back()->m_reference.m_uid = uid;
  }
  // The comparison answers 1, -1 or 0: 5 against -2 gives 1, the reverse gives -1, and the two
  // fives give 0.
  EXPECT_EQ(CompareMediaFileUid(*list[0], *list[1]), 1);
  EXPECT_EQ(CompareMediaFileUid(*list[1], *list[0]), -1);
  EXPECT_EQ(CompareMediaFileUid(*list[0], *list[3]), 0);
  SortMediaFilesByUid(list);
  std::vector<int32_t> uids;
  for (auto const& entry : list)
    uids.push_back(entry->m_reference.m_uid);
  EXPECT_EQ(uids, (std::vector<int32_t>{-2, 1, 5, 5, 9}));
}

INSTANTIATE_TEST_SUITE_P(BothForms, CountedListsTest, ::testing::Values(ETaggedMode, EXmlMode));

// ---- the section "am" ----

namespace
{
constexpr int32_t kRate = 44100;

using TEventLog = montage_test::TEventCounter;

// Installs its own document manager for as long as the fixture lives and keeps the standalone
// montages the tests make, so a test can hold plain references to them.
class MontageContentTest : public EditFixture
{
protected:
  MontageContentTest() { SetApplicationDocManager(&m_manager); }
  ~MontageContentTest() override { SetApplicationDocManager(nullptr); }
  void TearDown() override
  {
    // The montages refer to documents opened by the base fixture, so they have to go before it
    // closes those.
    m_montages.clear();
    EditFixture::TearDown();
  }

  // The returned reference stays valid when more montages are added, because the vector moves only
  // the pointers and not the montages.
  TMontage& NewMontage()
  {
    m_montages.push_back(std::make_unique<TMontage>(&m_manager));
    m_montages.back()->SetSampleRate(kRate);
    return *m_montages.back();
  }

  // Makes a context whose lookup hands out documents that are already open, matched by their full
  // file name. Any other name gives null. The waves remain the fixture's own.
  TMontageFileContext ContextFinding(std::vector<TWave*> const& waves)
  {
    TMontageFileContext context;
    // The list is captured by value, because the function is called long after the argument has
    // gone.
    context.media.find = [waves](int32_t, TMediaFileNames const& names,
                                 TSamplePattern const&) -> TAbstractMedia*
    {
      for (TWave* wave : waves)
        if (wave->GetFileName(0).qString() == names.first.qString())
          return wave;
      return nullptr;
    };
    return context;
  }

  // Declared before the montages, which were given its address, so it also outlives them when the
  // members are destroyed.
  TDocManager m_manager;
  std::vector<std::unique_ptr<TMontage>> m_montages;
};

QByteArray WriteContentOf(TMontage& montage, EStreamMode mode)
{
  return Write(mode,
               [&](TTaggedOutputStream& out) { montage.WriteContent(out, TMontageFileContext(), "am"); });
}

// The creation time the stored content holds.
long long StoredCreationTime(QByteArray const& stored, EStreamMode mode)
{
  // The group has to be entered before the value is asked for. A file without the time gives -1,
  // which the callers can tell from a real one.
  TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const section(in, "am", 0);
  return in.GetValue(static_cast<long long>(-1), "tlm");
}
} // namespace

TEST_F(MontageContentTest, AFullMontageComesBackFieldWiseInBothForms)
{
  TWave& a = Open(Synth("a.wav", {"synth", "1", "sine", "440"}, 2));
  TWave& b = Open(Synth("b.wav", {"synth", "2", "sine", "660"}, 2));
  TMontage& montage = NewMontage();
  ASSERT_TRUE(montage_test::ReadRippleMode(montage, 2));
  // The name is set before the clips are made, so the montage has a folder while its media are
  // added.
  montage.UpdateFileNameList(TFileName(Path("show.am")), 0);
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  ASSERT_TRUE(montage.InsertNewTrack(0, 2, 0, dispatching));
  ASSERT_TRUE(montage.InsertNewTrack(1, 2, 0, dispatching));
  TClip* const first = montage.CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&a)), "One", 3,
                                          TFrameRange{0, kRate - 1}, 0, false, false);
  // Starts at frame 44100, right after the first clip's source frames 0 to 44099, and begins at
  // source frame 100, so a lost source offset would be noticed.
  montage.CreateClip(kRate, TMediaReference(static_cast<TAbstractMedia*>(&b)), "Two", 3,
                     TFrameRange{100, 2 * kRate - 1}, 1, false, false);
  ASSERT_EQ(montage.GetTrackCount(), 2);
  ASSERT_EQ(montage.GetMediaFiles().size(), 2u);
  montage.GetTrack(1)->m_name = "Music";
  montage.SetNotes("liner notes");
  // Two markers go in, but only the generic one is expected back; the temporary one checks that
  // writing filters by type.
  montage.GetMontageMarkers().Insert(new TMarker(500, "Verse", QString(), EMarkerGeneric, 0, 0));
  montage.GetMontageMarkers().Insert(new TMarker(700, "Scratch", QString(), EMarkerTemporary, 0, 0));
  montage.SetMediaMode(3);
  montage.SetFocusedTrack(1, false);
  montage.SetFocusedClip(first);
  montage.SetCursor(1234, BUserIntent);
  // The options get distinct values where their types allow it, so that two fields swapped between
  // writing and reading would be found.
  TMontage::TOptions& o = montage.GetOptions();
  o.m_newFilesFolder = "Takes";
  o.m_magnetMask = 5;
  o.m_verticalZoom = 2.5f;
  o.m_lre = false;
  o.m_dfm = 1500;
  o.m_psr = 7;
  // The upper band selects a range and the lower band slides the source.
  o.m_taa = 4;
  o.m_baa = 3;
  o.m_defaultCrossfadeOutTime = 40;
  o.m_lockEnvelope = true;
  o.m_gpm = 3;

  // The same montage is written once for each form, so writing must leave it unchanged for the
  // second round.
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    QByteArray const stored = WriteContentOf(montage, mode);
    TMontage& back = NewMontage();
    TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    // Lends the two open waves to the reader. The clips read back can therefore be compared by
    // media pointer further down.
    TMontageFileContext context = ContextFinding({&a, &b});
    ASSERT_TRUE(back.ReadContent(in, context, "am"));
    EXPECT_EQ(back.GetUid(), montage.GetUid());
    EXPECT_GT(StoredCreationTime(stored, mode), 0);
    // Writes the montage just read once more: the time must be carried over, not taken anew at
    // reading or writing.
    EXPECT_EQ(StoredCreationTime(WriteContentOf(back, mode), mode), StoredCreationTime(stored, mode));
    {
      // A creation time of its own in the file is kept and written again.
      QByteArray const dated = Write(mode,
                                     [](TTaggedOutputStream& out)
                                     {
                                       // The section holds nothing but the time. Reading it must
                                       // succeed all the same, so the other values are optional.
                                       TTaggedOutputStream::TScopedGroup const section(out, "am", 0);
                                       out.SetValue(1234LL, "tlm");
                                     });
      TMontage& old = NewMontage();
      TTaggedInputStream datedIn(mode, dated, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      // Finds no media, which is enough here because the section names none.
      TMontageFileContext none = ContextFinding({});
      ASSERT_TRUE(old.ReadContent(datedIn, none, "am"));
      EXPECT_EQ(StoredCreationTime(WriteContentOf(old, mode), mode), 1234);
    }
    EXPECT_EQ(back.m_sampleRate, kRate);
    EXPECT_EQ(back.GetNotes(), "liner notes");
    // The temporary marker stays in memory but not in the file.
    EXPECT_EQ(montage.GetMontageMarkers().GetCount(), 2);
    ASSERT_EQ(back.GetMontageMarkers().GetCount(), 1);
    EXPECT_EQ((*back.GetMontageMarkers().begin())->GetName(), "Verse");
    EXPECT_EQ((*back.GetMontageMarkers().begin())->GetPosition(), 500);
    EXPECT_EQ(back.GetRippleMode(), 2);
    EXPECT_EQ(back.GetMediaMode(), 3);
    EXPECT_EQ(back.GetFocusedTrack(), 1);
    // Compared with what the source montage reports and not with 1234, so the check holds even if
    // SetCursor adjusts the position.
    EXPECT_EQ(back.GetCursorPosition(), montage.GetCursorPosition());
    EXPECT_TRUE(back.GetTimeRulerFormatRecord() == montage.GetTimeRulerFormatRecord());
    ASSERT_EQ(back.GetTrackCount(), 2);
    EXPECT_EQ(back.GetTrack(1)->m_name, "Music");
    ASSERT_EQ(back.GetClips().size(), 2u);
    // Compares the clips by position in the list, so their order has to survive as well as their
    // fields.
    for (size_t i = 0; i < 2; ++i)
    {
      TClip const& was = *montage.GetClips()[i];
      TClip const& read = *back.GetClips()[i];
      EXPECT_EQ(read.m_uid, was.m_uid);
      EXPECT_EQ(read.m_name, was.m_name);
      EXPECT_EQ(read.m_track, was.m_track);
      EXPECT_EQ(read.m_start, was.m_start);
      EXPECT_EQ(read.m_end, was.m_end);
      EXPECT_EQ(read.m_sourceStart, was.m_sourceStart);
      EXPECT_EQ(read.m_sourceEnd, was.m_sourceEnd);
      EXPECT_EQ(read.m_media, was.m_media);
    }
    ASSERT_TRUE(back.GetFocusedClip(false));
    // The focus is checked by uid, because the clip read back is a different object from first.
    EXPECT_EQ(back.GetFocusedClip(false)->m_uid, first->m_uid);
    EXPECT_EQ(back.GetMediaFiles().size(), 2u);
    TMontage::TOptions const& r = back.GetOptions();
    EXPECT_EQ(r.m_newFilesFolder, "Takes");
    EXPECT_EQ(r.m_magnetMask, 5);
    EXPECT_EQ(r.m_verticalZoom, 2.5f);
    EXPECT_FALSE(r.m_lre);
    EXPECT_EQ(r.m_dfm, 1500);
    EXPECT_EQ(r.m_psr, 7);
    EXPECT_EQ(r.m_taa, 4);
    // The test never sets m_upa. Only m_taa was changed among the upper band's values, and this
    // one must still come out as 1.
    EXPECT_EQ(r.m_upa, 1);
    EXPECT_EQ(r.m_baa, 3);
    EXPECT_EQ(r.m_defaultCrossfadeOutTime, 40);
    EXPECT_TRUE(r.m_lockEnvelope);
    EXPECT_EQ(r.m_gpm, 3);
  }
}

TEST_F(MontageContentTest, AClipFollowsItsMediaEntryWhoseStoredUidIsRefused)
{
  TWave& a = Open(Synth("a.wav", {"synth", "1", "sine", "440"}, 2));
  TMontage& montage = NewMontage();
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  ASSERT_TRUE(montage.InsertNewTrack(0, 2, 0, dispatching));
  TClip* const clip = montage.CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&a)), "One", 3,
                                         TFrameRange{0, kRate - 1}, 0, false, false);
  ASSERT_EQ(montage.GetMediaFiles().size(), 1u);
  // A uid past the counter's range, as a damaged or foreign file may hold.
  int32_t const stored = (1 << 30) + 1;
  montage.GetMediaFiles()[0]->m_reference.m_uid = stored;
  // The entry and its clip get the same uid, so the stored link is consistent and only the number
  // itself is unacceptable.
  clip->m_mediaUid = stored;
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    QByteArray const bytes = WriteContentOf(montage, mode);
    TMontage& back = NewMontage();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageFileContext context = ContextFinding({&a});
    ASSERT_TRUE(back.ReadContent(in, context, "am"));
    ASSERT_EQ(back.GetMediaFiles().size(), 1u);
    // The reader gives the entry a new uid. The clip still carries the refused one in the file, so
    // it must be redirected to the new one or it would lose its media.
    int32_t const given = back.GetMediaFiles()[0]->m_reference.m_uid;
    EXPECT_NE(given, stored);
    ASSERT_EQ(back.GetClips().size(), 1u);
    EXPECT_EQ(back.GetClips()[0]->m_mediaUid, given);
    EXPECT_EQ(back.GetClips()[0]->m_media, static_cast<TAbstractMedia*>(&a));
  }
}

TEST_F(MontageContentTest, DamagedIndexesFoldersAndFocusAreRepairedOnReading)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    // Serves only as the clip's parent. The clip is never added to it; the stream below is put
    // together by hand.
    TMontage& source = NewMontage();
    // A text clip needs no media.
    auto clip = std::make_unique<TClip>(&source);
    clip->m_mediaType = 3;
    clip->m_uid = 7;
    // Far beyond the single track written below, so the index has to be brought into range.
    clip->m_track = 99;
    clip->m_end = 999;
    TAudioTrack track;
    track.m_trackType = 2;
    track.m_heightDivisor = 2;
    QByteArray const stored = Write(mode,
                                    [&](TTaggedOutputStream& out)
                                    {
                                      TTaggedOutputStream::TScopedGroup const section(out, "am", 0);
                                      // Climbs out of the montage's folder, which the reader
                                      // answers with the default folder Data.
                                      out.SetValue(QString("../../elsewhere"), "ip3");
                                      CollectionPersistence::Write(out, 0, "ac", 0, {clip.get()});
                                      WriteTrackList({track}, out, "Tracks:tr", 0);
                                      // No track can have a negative index; the focus is expected
                                      // on track 0.
                                      out.SetValue(int32_t(-4), "ftr");
                                      // The only clip has uid 7, so this focused clip does not
                                      // exist and the focus must end up empty.
                                      out.SetValue(int32_t(12345), "fci");
                                    });
    TMontage& back = NewMontage();
    TEventLog log;
    back.SubscribeAll(log);
    TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageFileContext context;
    ASSERT_TRUE(back.ReadContent(in, context, "am"));
    // The log ends with this round of the loop while the montage lives until TearDown, so it has
    // to be detached before it goes.
    back.UnsubscribeAll(log);
    // No uid: a new one.
    EXPECT_FALSE(back.GetUid().isEmpty());
    EXPECT_EQ(back.GetOptions().m_newFilesFolder, "Data");
    // The corrected folder is also handed back through the context, where the caller would
    // otherwise see the stored one.
    EXPECT_EQ(context.newFilesFolder, "Data");
    // One track was written and two come back: the first with its type and height divisor set to
    // plain values, followed by an added one with two channels.
    ASSERT_EQ(back.GetTrackCount(), 2);
    EXPECT_EQ(back.GetTrack(0)->m_trackType, 0);
    EXPECT_EQ(back.GetTrack(0)->m_heightDivisor, 1);
    EXPECT_EQ(back.GetTrack(1)->m_channelCount, 2);
    ASSERT_EQ(back.GetClips().size(), 1u);
    // The stored 99 becomes 1, the last index of the two tracks there are after the repair, not of
    // the one that was stored.
    EXPECT_EQ(back.GetClips()[0]->m_track, 1);
    EXPECT_EQ(back.GetFocusedTrack(), 0);
    EXPECT_EQ(back.GetFocusedClip(false), nullptr);
    // Only the presence of event 55 is checked; other events may be sent while reading.
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), 55), log.events.end());
  }
}

TEST_F(MontageContentTest, WithoutTheSectionNothingChangesAndSkippingReadsOnlyTheHead)
{
  TMontage& montage = NewMontage();
  montage.SetNotes("kept");
  QByteArray const stored = WriteContentOf(montage, EXmlMode);
  TMontage& back = NewMontage();
  // A copy taken before the failed read, to prove that a missing section leaves even the uid
  // alone.
  QString const uid = back.GetUid();
  TTaggedInputStream in(EXmlMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TMontageFileContext context;
  EXPECT_FALSE(back.ReadContent(in, context, "other"));
  EXPECT_EQ(back.GetUid(), uid);
  // The same stream is used again, so the failed search before must not have moved it. With this
  // flag the uid is taken but the notes are not.
  context.skipContent = true;
  ASSERT_TRUE(back.ReadContent(in, context, "am"));
  EXPECT_EQ(back.GetUid(), montage.GetUid());
  EXPECT_TRUE(back.GetNotes().isEmpty());
}

// A montage read from a file takes the undo grouping of the preferences: with it two moves of a
// marker become one step once another kind of step follows; without it each move stays its own.
TEST_F(MontageContentTest, AMontageReadFromAFileGroupsItsUndoStepsAsThePreferencesSay)
{
  TMontage& montage = NewMontage();
  montage.GetMontageMarkers().Insert(new TMarker(100, "Verse", QString(), EMarkerGeneric, 0, 0));
  QByteArray const stored = WriteContentOf(montage, ETaggedMode);
  // The preferences are shared by the whole program, so the old value is put back at the end.
  bool const kept = MontagePreferences().undoGrouping;
  for (bool grouping : {true, false})
  {
    SCOPED_TRACE(grouping);
    MontagePreferences().undoGrouping = grouping;
    TMontage& back = NewMontage();
    // Sets the history to the opposite of what is expected, so the test passes only if reading the
    // file applies the preference.
    back.GetHistory().SetMergeAcrossDelayedKinds(!grouping);
    TTaggedInputStream in(ETaggedMode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageFileContext context;
    ASSERT_TRUE(back.ReadContent(in, context, "am"));
    ASSERT_EQ(back.GetMontageMarkers().GetCount(), 1);
    TMarker* const marker = back.GetMontageMarkers().At(0);
    ASSERT_TRUE(back.MoveMarker(marker->GetId(), 200, false));
    ASSERT_TRUE(back.MoveMarker(marker->GetId(), 300, false));
    // A rename is another kind of step than a move, which closes the pending moves.
    ASSERT_TRUE(back.RenameMarker(marker->GetId(), "Chorus"));
    ASSERT_TRUE(back.GetHistory().UndoOperation(1));
    // The first undo takes back the rename. The second goes from 300 to 100 when the two moves are
    // one step, but only to 200 when each is its own.
    ASSERT_TRUE(back.GetHistory().UndoOperation(1));
    EXPECT_EQ(back.GetMontageMarkers().At(0)->GetPosition(), grouping ? 100 : 200);
  }
  MontagePreferences().undoGrouping = kept;
}

TEST_F(MontageContentTest, AnOwnedMontageKeepsItsNameAndEveryFadeShapeAndSkippingStopsAfterTheHead)
{
  TMontage& source = NewMontage();
  for (int i = 0; i < 4; ++i)
  {
    // Gives each of the four default envelopes one point of its own, from position 100 with value
    // 0.25 up to 400 with 1.0, so a mixed-up index would be found.
    TEnvelopePoint point;
    point.position = 100.0 * (i + 1);
    point.value = 0.25f * float(i + 1);
    source.GetDefaultEnvelope(i).AppendPoint(point);
  }
  TMontage& standalone = NewMontage();
  // A copy of source, envelopes included, with standalone as the owning document. That owner is
  // what makes the name part of the written content.
  TMontage owned(source, &standalone);
  owned.SetTitle("Owned mix");
  owned.SetNotes("kept only in full");
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    // A montage of its own writes no document name.
    QByteArray const alone = WriteContentOf(source, mode);
    {
      TTaggedInputStream in(mode, alone, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      TTaggedInputStream::TScopedGroup const section(in, "am", 0);
      // The fallback comes back, which shows that the name is absent and not merely empty.
      EXPECT_EQ(in.GetValue(QString("none"), "bfn"), "none");
    }
    QByteArray const stored = WriteContentOf(owned, mode);
    for (bool skip : {false, true})
    {
      SCOPED_TRACE(skip);
      // Copied from standalone, whose envelopes lack the added points, so they can match the
      // source's only by being read from the file.
      TMontage back(standalone, &source);
      back.SetTitle("Before");
      TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      TMontageFileContext context;
      context.skipContent = skip;
      ASSERT_TRUE(back.ReadContent(in, context, "am"));
      // The name and the uid belong to the head and arrive in both rounds; the notes and envelopes
      // come after it and stay untouched when skipping.
      EXPECT_EQ(back.GetTitle(), "Owned mix");
      EXPECT_EQ(back.GetUid(), owned.GetUid());
      EXPECT_EQ(back.GetNotes(), skip ? QString() : QString("kept only in full"));
      // When skipping, the envelopes are expected to differ from the source's; a match would mean
      // that reading went on past the head.
      for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back.GetDefaultEnvelope(i).IsEqual(source.GetDefaultEnvelope(i)), !skip) << i;
    }
    // A montage without an owning document takes no name from the file.
    TMontage& plain = NewMontage();
    plain.SetTitle("Mine");
    TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageFileContext context;
    ASSERT_TRUE(plain.ReadContent(in, context, "am"));
    EXPECT_EQ(plain.GetTitle(), "Mine");
    // Only the name is refused; the rest of the content, here the last of the four envelopes, is
    // still taken over.
    EXPECT_TRUE(plain.GetDefaultEnvelope(3).IsEqual(source.GetDefaultEnvelope(3)));
  }
}

// Video and text entries (kinds 2 and 3) and the clips on them read as placeholders, which are
// written back without a name: such a montage reads again, with its clips, in both forms.
TEST_F(MontageContentTest, EntriesWithoutAFileReadBackAfterTheyAreWritten)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
    for (int32_t type : {2, 3})
    {
      SCOPED_TRACE(testing::Message() << mode << " type " << type);
      QByteArray const stored = Write(mode,
                                      [&](TTaggedOutputStream& out)
                                      {
                                        TTaggedOutputStream::TScopedGroup const section(out, "am", 0);
                                        {
                                          // Needs a block of its own: the list must be closed
                                          // before the clips begin, or they would be nested inside
                                          // it.
                                          TTaggedOutputStream::TScopedGroup const list(out, "ss", 0);
                                          // The count is 2 but only one entry follows. One entry
                                          // is expected back, since the missing item ends the
                                          // list.
                                          out.SetValue(int32_t(2), "Siz");
                                          TTaggedOutputStream::TScopedGroup const entry(out, "E", 0);
                                          out.SetValue(type, "typ");
                                          out.SetValue(int32_t(5), "uid");
                                        }
                                        {
                                          TTaggedOutputStream::TScopedGroup const clips(out, "ac", 0);
                                          out.SetValue(int32_t(2), "Siz");
                                          TTaggedOutputStream::TScopedGroup const clip(out, "E", 0);
                                          // The same number as the entry's uid above, which ties
                                          // the clip to that entry.
                                          out.SetValue(int32_t(5), "isi");
                                        }
                                      });
      QByteArray written;
      {
        TMontage& first = NewMontage();
        TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
        TMontageFileContext context;
        ASSERT_TRUE(first.ReadContent(in, context, "am"));
        ASSERT_EQ(first.GetMediaFiles().size(), 1u);
        // Whichever kind was stored, 2 or 3, the entry is held as kind 0 after reading, so the
        // second pass meets an entry of another kind than the first.
        EXPECT_EQ(first.GetMediaFiles()[0]->m_reference.m_mediaType, 0);
        written = WriteContentOf(first, mode);
      }
      // Before, the nameless entry was looked for as a missing audio file: the montage did not open
      // again.
      TMontage& again = NewMontage();
      TTaggedInputStream in(mode, written, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      TMontageFileContext context;
      // The stream may throw, so an exception is caught here and reported as a failure of this
      // check.
      ASSERT_NO_THROW(EXPECT_TRUE(again.ReadContent(in, context, "am")));
      ASSERT_EQ(again.GetMediaFiles().size(), 1u);
      EXPECT_FALSE(again.GetMediaFiles()[0]->m_reference.IsMediaOpen());
      ASSERT_EQ(again.GetClips().size(), 1u);
      // Compared with the entry's present uid and not with 5, because the reader may give an entry
      // a new one.
      EXPECT_EQ(again.GetClips()[0]->m_mediaUid, again.GetMediaFiles()[0]->m_reference.m_uid);
    }
}
