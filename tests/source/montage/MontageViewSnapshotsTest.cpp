// The montage's view snapshots: what a snapshot takes of the montage and its window, its stored form
// in both stream forms, the differences it finds, what a recall puts back, the undo history's view
// states and the snapshots and window state kept in the content stream.
#include "source/montage/TMontageSnapshot.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/MontageContent.h"
#include "source/montage/MontageWindowMemento.h"

#include <QByteArray>
#include <QDataStream>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using montage_test::TFakeMedia;

// A window that keeps what it is given, as the track area does.
class TViewWindow : public montage_test::TFakeWindow
{
public:
  // Of the four arguments only the range is kept. A recall that sets the range through the montage
  // therefore shows up in visible, where the tests compare it.
  void SetVisibleRange(frame_t start, frame_t end, int, bool) override { visible = {start, end}; }
  bool GetVisibleRange(frame_t& start, frame_t& end) const override
  {
    start = visible.first;
    end = visible.second;
    return true;
  }
  void GetScrollState(int32_t& first, int32_t& second) const override
  {
    first = scroll.first;
    second = scroll.second;
  }
  void SetScrollState(int32_t first, int32_t second) override { scroll = {first, second}; }
  // A fixed answer: the stored window state test expects exactly this pair back as m_firstTrack 2
  // and m_trackCount 3.
  bool GetShownTracks(int32_t& first, int32_t& count) const override
  {
    first = 2;
    count = 3;
    return true;
  }
  // Public, so that a test can move the view behind the montage's back by assigning here, and read
  // the result of a recall from the same place.
  std::pair<frame_t, frame_t> visible{0, 44099};
  std::pair<int32_t, int32_t> scroll{0, 1};
};

// Runs the given writer on a fresh stream and returns the bytes. The stream is closed before the
// bytes are taken, because the readers below open them with checksum verification and need a
// finished stream.
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "test", EAutoDeleteItems);
  write(out);
  out.CloseWriting();
  return out.GetAsByteArray();
}

class MontageViewSnapshotsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    // The tracks come first because AddClip below places clips on tracks 0 and 1. Six tracks also
    // cover the highest index the tests select, which is 5.
    for (int i = 0; i < 6; ++i)
      ASSERT_TRUE(
          m_montage.InsertTrack(i, TAudioTrack(&m_montage, i, 2, 0, dispatching), nullptr, false, false));
    m_montage.SetWindow(&m_window);
    m_a = AddClip(0, 0, 1000);
    m_b = AddClip(1, 2000, 1000);
  }
  void TearDown() override
  {
    // Members are destroyed in reverse order, so m_window goes before m_montage. Detaching it here
    // keeps the montage from holding a pointer to a dead window while it is destroyed.
    m_montage.SetWindow(nullptr);
    // The option is global and one test turns it on. Resetting it here, even after a failed
    // assertion, keeps it from leaking into the next test.
    g_waveDocumentOptions.undoRedoWithSnapshot = false;
  }

  // Ends are inclusive: start 2000 with length 1000 gives m_end 2999 and m_sourceEnd 999. The
  // montage takes the clip over, so the returned pointer is a borrowed one.
  TClip* AddClip(int track, frame_t start, frame_t length)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceEnd = length - 1;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&m_media));
    clip->m_media = &m_media;
    clip->m_gapMs = 0;
    return m_montage.AddClip(std::move(clip));
  }

  // Turns track indices into a bit mask, track n being bit n: {2, 5} becomes 4 + 32 = 36. The 1 is
  // widened before the shift, since shifting a plain int would overflow for high track numbers.
  void SelectTime(frame_t start, frame_t end, std::vector<int> const& tracks)
  {
    int64_t mask = 0;
    for (int track : tracks)
      mask |= int64_t(1) << track;
    m_montage.SetSnapshotSelection(start, end, mask);
  }

  // The order of these members matters. m_media is built from the address of m_document, and the
  // clips in m_montage point to m_media, so the montage has to be declared after both in order to
  // be destroyed before them.
  TMontage m_document;
  TFakeMedia m_media{&m_document};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 44100), 0, "M"};
  TViewWindow m_window;
  // Borrowed from m_montage and filled in SetUp; do not delete them.
  TClip* m_a = nullptr;
  TClip* m_b = nullptr;
};

// The values make a lossy stored form visible: the cursor, the range end and mask bit 40 do not
// fit in 32 bits, some numbers are negative, the name holds a non-ASCII letter and the clip ids
// are out of order. The zoom 1.75 is exact in binary, so it can be compared for equality after a
// round trip.
TMontageSnapshot FilledSnapshot()
{
  TMontageSnapshot s;
  s.m_cursor = 123456789012LL;
  s.m_selection = {100, 5000};
  s.m_trackMask = int64_t(1) << 40;
  s.m_visibleRange = {-20, 9000000000LL};
  s.m_trackScroll = {3, -7};
  s.m_name = QString::fromUtf8("Chorus \xc3\xa9");
  s.m_selectedClips = {7, 3, 1073741824};
  s.m_focusedClip = 3;
  s.m_zoom = 1.75f;
  // View off and clip selection on are the reverse of what the constructor gives in the test
  // without a selection, so a flag that was not stored would be easier to notice.
  s.m_restoreView = false;
  s.m_restoreClipSelection = true;
  s.m_restoreCursor = true;
  s.m_restoreSelection = true;
  s.m_content = 1;
  return s;
}

class SnapshotFormsTest : public ::testing::TestWithParam<EStreamMode>
{
};

TEST_P(SnapshotFormsTest, EveryStoredFieldComesBackAndTheSerialIsNew)
{
  TMontageSnapshot const written = FilledSnapshot();
  QByteArray const bytes =
      Write(GetParam(), [&](TTaggedOutputStream& out) { written.WriteState(out, 0, "s", 0); });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TMontageSnapshot read;
  ASSERT_TRUE(read.RestoreState(in, 0, "s", 0));
  EXPECT_TRUE(read.IsSame(written));
  EXPECT_EQ(read.m_trackMask, written.m_trackMask);
  EXPECT_EQ(read.m_name, written.m_name);
  EXPECT_EQ(read.m_restoreView, false);
  EXPECT_EQ(read.m_restoreClipSelection, true);
  // The serial belongs to the object, not to its contents: neither the stream nor the copy
  // constructor carries it over. IsSame therefore ignores it, while Compare still tells a copy
  // from its source.
  EXPECT_NE(read.m_serial, written.m_serial);
  TMontageSnapshot const copy(read);
  EXPECT_NE(copy.m_serial, read.m_serial);
  EXPECT_TRUE(copy.IsSame(read));
  EXPECT_NE(copy.Compare(read, 0), 0);
}

TEST_P(SnapshotFormsTest, OlderFormsReadAsContentOneAndAbsentGroupsChangeNothing)
{
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   // Written by hand instead of through WriteState, so that the
                                   // group holds just the cursor and the name. The scoped group
                                   // closes when the lambda returns, before Write closes the
                                   // stream.
                                   TTaggedOutputStream::TScopedGroup const group(out, "s", 0);
                                   out.SetValue(static_cast<long long>(77), "car");
                                   out.SetValue(QString("Old name"), "nam");
                                 });
  TTaggedInputStream in(GetParam(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  // Starts from a filled object rather than an empty one; otherwise a value that was kept could
  // not be told from one that was reset.
  TMontageSnapshot read = FilledSnapshot();
  // A missing group is reported by the return value, not by an exception, even though the stream
  // may throw. It also leaves the stream usable, as the next read finds the group "s".
  EXPECT_FALSE(read.RestoreState(in, 0, "other", 0));
  EXPECT_EQ(read.m_cursor, 123456789012LL);
  ASSERT_TRUE(read.RestoreState(in, 0, "s", 0));
  EXPECT_EQ(read.m_content, 1);
  EXPECT_EQ(read.m_cursor, 77);
  EXPECT_EQ(read.m_name, "Old name");
  // Absent keys keep what was there, but the clip list and focus start empty.
  EXPECT_EQ(read.m_selection, (std::pair<frame_t, frame_t>{100, 5000}));
  EXPECT_EQ(read.m_trackMask, int64_t(1) << 40);
  // The list held three ids and the focus was 3 before the read, so both were cleared by it.
  EXPECT_TRUE(read.m_selectedClips.empty());
  EXPECT_EQ(read.m_focusedClip, 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, SnapshotFormsTest, ::testing::Values(ETaggedMode, EXmlMode));

// The list is stored as one binary value: a 32-bit count followed by the ids. With count 2 and ids
// 5, 6, 7 the last id is ignored; with count 9 and ids 5, 6 reading stops at the end of the data;
// a count of -1 gives an empty list.
TEST(SnapshotClipList, TheStoredCountBoundsTheIdsAndAShortListReadsWhatItHolds)
{
  struct TCase
  {
    qint32 count;
    std::vector<qint32> stored;
    std::vector<int32_t> expected;
  } const cases[] = {
      {2, {5, 6, 7}, {5, 6}},
      {9, {5, 6}, {5, 6}},
      {-1, {5}, {}},
      {0, {}, {}},
  };
  for (TCase const& c : cases)
  {
    QByteArray ids;
    QDataStream out(&ids, QIODevice::WriteOnly);
    out << c.count;
    for (qint32 id : c.stored)
      out << id;
    QByteArray const bytes = Write(ETaggedMode,
                                   [&](TTaggedOutputStream& stream)
                                   {
                                     // The group name has to match the one handed to RestoreState
                                     // below, or the read would return false.
                                     TTaggedOutputStream::TScopedGroup const group(stream, "s", 0);
                                     stream.SetBinary(ids.constData(), ids.size(), "scl");
                                   });
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageSnapshot read;
    ASSERT_TRUE(read.RestoreState(in, 0, "s", 0));
    EXPECT_EQ(read.m_selectedClips, c.expected) << c.count;
  }
}

TEST_F(MontageViewSnapshotsTest, ASnapshotWithoutSelectionCoversTheMontageAndMarksNoTrack)
{
  m_montage.SetCursor(500, BProgramAction);
  m_window.visible = {10, 20000};
  m_window.scroll = {4, 2};
  m_montage.SelectClip(m_b, true, false, false);
  m_montage.SetFocusedClip(m_b);
  TMontageSnapshot const s(m_montage, false, 2);
  EXPECT_EQ(s.m_cursor, 500);
  EXPECT_FALSE(s.m_restoreSelection);
  EXPECT_EQ(s.m_selection, (std::pair<frame_t, frame_t>{0, m_montage.GetLengthWithMargin() - 1}));
  EXPECT_EQ(s.m_trackMask, 0);
  EXPECT_EQ(s.m_visibleRange, (std::pair<frame_t, frame_t>{10, 20000}));
  EXPECT_EQ(s.m_trackScroll, (std::pair<int32_t, int32_t>{4, 2}));
  // Clips are kept by their m_uid and not by pointer, so the list can be written to a stream.
  EXPECT_EQ(s.m_selectedClips, std::vector<int32_t>{m_b->m_uid});
  EXPECT_EQ(s.m_focusedClip, m_b->m_uid);
  EXPECT_TRUE(s.m_restoreView);
  EXPECT_TRUE(s.m_restoreCursor);
  EXPECT_FALSE(s.m_restoreClipSelection);
  // Content 0 leaves the clips out.
  TMontageSnapshot const viewOnly(m_montage, false, 0);
  EXPECT_TRUE(viewOnly.m_selectedClips.empty());
  EXPECT_EQ(viewOnly.m_focusedClip, 0);
}

TEST_F(MontageViewSnapshotsTest, OnlyTheFirstSelectedTrackIsKeptAndARecallMarksOnlyIt)
{
  // The mask handed to the montage is 36, for tracks 2 and 5. The snapshot keeps the lowest bit,
  // 4, and that value must also survive the stream.
  SelectTime(100, 900, {2, 5});
  TMontageSnapshot const s(m_montage, false, 2);
  EXPECT_TRUE(s.m_restoreSelection);
  EXPECT_EQ(s.m_trackMask, int64_t(1) << 2);
  QByteArray const bytes =
      Write(ETaggedMode, [&](TTaggedOutputStream& out) { s.WriteState(out, 0, "s", 0); });
  TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TMontageSnapshot read;
  ASSERT_TRUE(read.RestoreState(in, 0, "s", 0));
  EXPECT_EQ(read.m_trackMask, int64_t(1) << 2);

  // This selection marks the other five tracks and leaves out track 2. The mark on track 2 can
  // then come only from the recall, and the recall must also clear the five others.
  SelectTime(5, 6, {0, 1, 3, 4, 5});
  read.Apply(m_montage, TMontageSnapshot::kSelection);
  EXPECT_EQ(m_montage.GetSelection(), (std::pair<frame_t, frame_t>{100, 900}));
  for (int i = 0; i < m_montage.GetTrackCount(); ++i)
    EXPECT_EQ(m_montage.GetTrack(i)->m_timeSelectionChannels, i == 2 ? 3 : 0) << i;
}

TEST_F(MontageViewSnapshotsTest, DifferencesNameThePartsThatMoved)
{
  TMontageSnapshot const base(m_montage, true, 2);
  // A case changes one field and names the bits expected for it. Focus and clip list share kClips,
  // while the name and the track mask give 0 because Difference does not look at them.
  struct TCase
  {
    std::function<void(TMontageSnapshot&)> change;
    int bits;
  } const cases[] = {
      {[](TMontageSnapshot& s) { s.m_cursor += 1; }, TMontageSnapshot::kCursor},
      {[](TMontageSnapshot& s) { s.m_selection.second += 1; }, TMontageSnapshot::kSelection},
      {[](TMontageSnapshot& s) { s.m_visibleRange.first += 1; }, TMontageSnapshot::kVisibleRange},
      {[](TMontageSnapshot& s) { s.m_zoom *= 2; }, TMontageSnapshot::kZoom},
      {[](TMontageSnapshot& s) { s.m_trackScroll.second += 1; }, TMontageSnapshot::kTrackScroll},
      {[](TMontageSnapshot& s) { s.m_focusedClip = 99; }, TMontageSnapshot::kClips},
      {[](TMontageSnapshot& s) { s.m_selectedClips.push_back(5); }, TMontageSnapshot::kClips},
      {[](TMontageSnapshot& s) { s.m_name = "x"; }, 0},
      {[](TMontageSnapshot& s) { s.m_trackMask = 8; }, 0},
  };
  for (TCase const& c : cases)
  {
    // A fresh copy for each case, so that changes do not add up. The result must be the same in
    // both directions.
    TMontageSnapshot changed(base);
    c.change(changed);
    EXPECT_EQ(changed.Difference(base), c.bits);
    EXPECT_EQ(base.Difference(changed), c.bits);
  }
  // The track mask is where the two comparisons part: Difference gave 0 for it above, yet IsSame
  // must return false.
  TMontageSnapshot masked(base);
  masked.m_trackMask = 8;
  EXPECT_FALSE(masked.IsSame(base));
  EXPECT_TRUE(TMontageSnapshot(base).IsSame(base));
}

TEST_F(MontageViewSnapshotsTest, ARecallPutsBackTheChosenPartsOfTheView)
{
  m_montage.SetCursor(700, BProgramAction);
  m_window.visible = {50, 60000};
  m_window.scroll = {2, 3};
  m_montage.GetOptions().m_verticalZoom = 1.5f;
  m_montage.SelectClip(m_a, true, false, false);
  m_montage.SetFocusedClip(m_a);
  TMontageSnapshot s(m_montage, true, 1);
  // Switched on by hand so that the recall may select clips. The cursor flag is switched off, and
  // kCursor is also absent from the parts passed to Apply, so the cursor has to stay at 900.
  s.m_restoreClipSelection = true;
  s.m_restoreCursor = false;

  // Moves everything the snapshot holds away from its stored value, so that a match after Apply
  // proves the recall and not a leftover.
  m_montage.SetCursor(900, BProgramAction);
  m_window.visible = {0, 10};
  m_window.scroll = {0, 1};
  m_montage.GetOptions().m_verticalZoom = 1.0f;
  m_montage.SelectClip(m_b, true, false, false);
  m_montage.SetFocusedClip(m_b);
  s.Apply(m_montage, TMontageSnapshot::kSelection | TMontageSnapshot::kVisibleRange |
                         TMontageSnapshot::kZoom | TMontageSnapshot::kTrackScroll | TMontageSnapshot::kClips);
  EXPECT_EQ(m_montage.GetCursorPosition(), 900);
  EXPECT_EQ(m_window.visible, (std::pair<frame_t, frame_t>{50, 60000}));
  EXPECT_EQ(m_window.scroll, (std::pair<int32_t, int32_t>{2, 3}));
  EXPECT_EQ(m_montage.GetOptions().m_verticalZoom, 1.5f);
  EXPECT_TRUE(m_a->IsSelected());
  EXPECT_FALSE(m_b->IsSelected());
  EXPECT_EQ(m_montage.GetFocusedClip(false), m_a);
  // The montage is marked as applying during a recall at most; the mark must be gone once Apply
  // returns.
  EXPECT_FALSE(m_montage.IsApplyingSnapshot());
}

TEST_F(MontageViewSnapshotsTest, UndoBringsTheViewBackOnlyWithTheOption)
{
  // The view before the rename is cursor 100 and range 0 to 1000; it then moves to 5000 and 2000
  // to 3000. Undoing the rename returns to the first view with the option on and leaves the second
  // one with it off.
  for (bool option : {false, true})
  {
    SCOPED_TRACE(option);
    g_waveDocumentOptions.undoRedoWithSnapshot = option;
    m_montage.SetCursor(100, BProgramAction);
    m_window.visible = {0, 1000};
    ASSERT_TRUE(m_montage.RenameClip(*m_a, option ? "on" : "off"));
    m_montage.SetCursor(5000, BProgramAction);
    m_window.visible = {2000, 3000};
    ASSERT_TRUE(m_montage.GetHistory().UndoOperation(1));
    EXPECT_EQ(m_montage.GetCursorPosition(), option ? 100 : 5000);
    EXPECT_EQ(m_window.visible, option ? std::make_pair(frame_t(0), frame_t(1000))
                                       : std::make_pair(frame_t(2000), frame_t(3000)));
  }
  // Submitting keeps the state before doing whatever the option; without a window nothing is kept.
  m_montage.SetWindow(nullptr);
  EXPECT_EQ(m_montage.CreateViewSnapshot(true), nullptr);
  m_montage.SetWindow(&m_window);
  g_waveDocumentOptions.undoRedoWithSnapshot = false;
  // The argument true asks for a snapshot whatever the option says; with false the option decides,
  // and it is off here.
  EXPECT_EQ(m_montage.CreateViewSnapshot(false), nullptr);
  // The caller owns the returned object. It comes back as a plain TObject, hence the cast check
  // before its content is read.
  std::unique_ptr<TObject> kept(m_montage.CreateViewSnapshot(true));
  ASSERT_NE(dynamic_cast<TMontageSnapshot*>(kept.get()), nullptr);
  EXPECT_EQ(static_cast<TMontageSnapshot*>(kept.get())->m_content, 2);
}

TEST_F(MontageViewSnapshotsTest, StoredSnapshotsAndTheWindowStateTravelWithTheContent)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    std::vector<TMontageSnapshot> kept{FilledSnapshot(), TMontageSnapshot(m_montage, false, 0)};
    kept[1].m_name = "Second";
    // The second pass uses the same montage and again expects two snapshots, so this call has to
    // replace the stored list and not append to it.
    ASSERT_TRUE(montage_test::ReadSnapshots(m_montage, kept));
    m_window.visible = {300, 400};
    QByteArray const stored = Write(mode, [&](TTaggedOutputStream& out)
                                    { m_montage.WriteContent(out, TMontageFileContext(), "am"); });

    TMontage back;
    TTaggedInputStream in(mode, stored, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    TMontageFileContext context;
    // The clips' media have no file: ignored, not asked for.
    context.media.nonInteractive = false;
    ASSERT_TRUE(back.ReadContent(in, context, "am"));
    std::vector<std::unique_ptr<TMontageSnapshot>> const travelled = montage_test::StoredSnapshots(back);
    ASSERT_EQ(travelled.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
      EXPECT_TRUE(travelled[i]->IsSame(kept[i]));
      EXPECT_EQ(travelled[i]->m_name, kept[i].m_name);
    }
    // The montage that was read has no window yet, so the window state waits in the view memento.
    // Tracks 2 and 3 are the fixed answer of GetShownTracks.
    ASSERT_NE(back.GetViewMemento(), nullptr);
    EXPECT_EQ(back.GetViewMemento()->m_visibleRange, (std::pair<frame_t, frame_t>{300, 400}));
    EXPECT_EQ(back.GetViewMemento()->m_firstTrack, 2);
    EXPECT_EQ(back.GetViewMemento()->m_trackCount, 3);

    // Without a window the kept state is written; without either nothing, read as an empty one.
    QByteArray const again =
        Write(mode, [&](TTaggedOutputStream& out) { back.WriteContent(out, TMontageFileContext(), "am"); });
    TMontage third;
    TTaggedInputStream thirdIn(mode, again, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    ASSERT_TRUE(third.ReadContent(thirdIn, context, "am"));
    ASSERT_NE(third.GetViewMemento(), nullptr);
    EXPECT_TRUE(*third.GetViewMemento() == *back.GetViewMemento());
    // Drops the kept window state. With no window and no memento left, the next write has no "vm"
    // group.
    third.AttachView(nullptr, nullptr, false);
    QByteArray const bare =
        Write(mode, [&](TTaggedOutputStream& out) { third.WriteContent(out, TMontageFileContext(), "am"); });
    TTaggedInputStream bareIn(mode, bare, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    {
      // The inner block closes both groups, the memento before its section, so that ReadContent
      // below can open "am" again on the same stream.
      TTaggedInputStream::TScopedGroup const section(bareIn, "am", 0);
      TTaggedInputStream::TScopedGroup const memento(bareIn, "vm", 0);
      EXPECT_FALSE(memento.Exists());
    }
    TMontage fourth;
    ASSERT_TRUE(fourth.ReadContent(bareIn, context, "am"));
    // Absence of the group still yields a memento, equal to a default one, so a null pointer is
    // not the sign of a missing window state here.
    ASSERT_NE(fourth.GetViewMemento(), nullptr);
    EXPECT_TRUE(*fourth.GetViewMemento() == TMontageViewDelayedMemento());
    // The empty state is not written back: the file stays as it was.
    EXPECT_EQ(
        Write(mode, [&](TTaggedOutputStream& out) { fourth.WriteContent(out, TMontageFileContext(), "am"); }),
        bare);
  }
}
} // namespace
