// The waveform's marker edits on a document: each edit one undo step with its name, undone exactly;
// refused inserts and refused CD tracks leave no step; a pane's snap moves the position, without a
// pane the file's bounds do; foreign markers and unchanged names do nothing.
#include "source/documents/WaveMarkerEdits.h"

#include "source/documents/IMarkerPositionSnap.h"
#include "source/documents/TWave.h"
#include "source/documents/support/WaveFixture.h"

#include <gtest/gtest.h>

namespace
{
// Rounds down to a multiple of 100 by integer division, so 5678 becomes 5600 and 750 becomes 700.
// Both differ from the position passed in, which shows that the pane's answer was used.
struct TSnapToHundreds : IMarkerPositionSnap
{
  frame_t SnapMarkerPosition(int, frame_t position) const override { return position / 100 * 100; }
};

class WaveMarkerEditsTest : public WaveFixture
{
protected:
  // Names the step that the next undo would take back.
  QString UndoName(TWave& document) const { return document.GetPendingActionName(document.GetUndoList()); }
  // Copies the markers in the order of the sequence, which runs by position and not by time of
  // insertion. The expected lists in the tests are therefore written in ascending order.
  std::vector<std::pair<frame_t, QString>> Markers(TWave& document) const
  {
    std::vector<std::pair<frame_t, QString>> out;
    for (TMarker const* m : document.GetWaveMarkers())
      out.emplace_back(m->GetPosition(), m->GetName());
    return out;
  }
};
} // namespace

TEST_F(WaveMarkerEditsTest, InsertDeleteAndRenameAreOneUndoStepEach)
{
  TWave& document = NewWave(44100);
  document.SetCursorPosition(1234);
  // A position of -1 stands for none given; with no pending position set, the cursor is used.
  TMarker* const atCursor = document.AddNewMarker(-1, EMarkerGeneric, nullptr, "a", "c");
  ASSERT_TRUE(atCursor);
  EXPECT_EQ(atCursor->GetPosition(), 1234);
  EXPECT_EQ(atCursor->GetComment(), "c");
  EXPECT_EQ(UndoName(document), "New Marker");
  TSnapToHundreds snap;
  TMarker* const snapped = document.AddNewMarker(5678, EMarkerGeneric, &snap, "b", QString());
  ASSERT_TRUE(snapped);
  EXPECT_EQ(snapped->GetPosition(), 5600);
  int const steps = document.GetUndoList().GetCount();

  // A second marker of the same type at the same position is refused without a step.
  EXPECT_EQ(document.AddNewMarker(1234, EMarkerGeneric, nullptr, "again", QString()), nullptr);
  EXPECT_EQ(document.GetUndoList().GetCount(), steps);

  // Setting the name that the marker already has is not an edit, so the count stays as it was.
  RenameWaveMarker(document, snapped, "b");
  EXPECT_EQ(document.GetUndoList().GetCount(), steps);
  RenameWaveMarker(document, snapped, "renamed");
  EXPECT_EQ(UndoName(document), "Change marker name");
  DeleteWaveMarker(document, atCursor);
  EXPECT_EQ(UndoName(document), "Delete marker");
  EXPECT_EQ(Markers(document), (std::vector<std::pair<frame_t, QString>>{{5600, "renamed"}}));

  // A marker of another list changes nothing.
  TMarker foreign(10, "x", QString(), EMarkerGeneric, 0, 0);
  int const before = document.GetUndoList().GetCount();
  DeleteWaveMarker(document, &foreign);
  RenameWaveMarker(document, &foreign, "y");
  EXPECT_EQ(document.GetUndoList().GetCount(), before);

  // Undo walks back step by step.
  using TList = std::vector<std::pair<frame_t, QString>>;
  // The four states after each undo: the deletion is taken back, then the renaming, then the
  // second insert, then the first.
  TList const expected[] = {{{1234, "a"}, {5600, "renamed"}}, {{1234, "a"}, {5600, "b"}}, {{1234, "a"}}, {}};
  for (TList const& state : expected)
  {
    ASSERT_TRUE(document.UndoCurrentState());
    EXPECT_EQ(Markers(document), state);
  }
}

TEST_F(WaveMarkerEditsTest, ANewMarkerIsRefusedWhereOneOfAConflictingTypeSits)
{
  struct TCase
  {
    int existing;
    int added;
    bool made;
  } const cases[] = {
      {EMarkerGeneric, EMarkerGeneric, false},           {EMarkerRegionStart, EMarkerRegionStart, false},
      {EMarkerRegionStart, EMarkerRegionEnd, false},     {EMarkerLoopEnd, EMarkerLoopStart, false},
      {EMarkerCdTrackStart, EMarkerCdTrackIndex, false}, {EMarkerCdTrackIndex, EMarkerCdTrackStart, false},
      {EMarkerCdTrackStart, EMarkerGeneric, true},       {EMarkerRegionStart, EMarkerGeneric, true},
      {EMarkerLoopStart, EMarkerRegionStart, true},      {EMarkerGeneric, EMarkerErrorStart, true},
  };
  for (TCase const& c : cases)
  {
    TWave& document = NewWave(44100);
    // Put straight into the sequence and so without an undo step; the count below is then 1 or 0
    // for the added marker alone.
    document.GetWaveMarkers().Insert(new TMarker(1000, "old", QString(), c.existing, 0, 0));
    TMarker* const marker = document.AddNewMarker(1000, c.added, nullptr, "new", QString());
    EXPECT_EQ(marker != nullptr, c.made) << c.existing << " " << c.added;
    EXPECT_EQ(document.GetUndoList().GetCount(), c.made ? 1 : 0) << c.existing << " " << c.added;
    if (marker)
    {
      EXPECT_EQ(marker->GetPosition(), 1000);
      EXPECT_EQ(marker->GetType(), c.added);
    }
  }
}

TEST_F(WaveMarkerEditsTest, WithoutAViewANewMarkerStaysInsideTheFile)
{
  TWave& document = NewWave(1000);
  TMarker* const late = document.AddNewMarker(5000, EMarkerGeneric, nullptr, "late", QString());
  ASSERT_TRUE(late);
  // The limit is the length itself, one behind the last frame 999, so an end marker can close a
  // range that reaches the end of the file.
  EXPECT_EQ(late->GetPosition(), 1000);
  // A pane decides alone: its answer is taken as it is.
  TSnapToHundreds snap;
  TMarker* const snapped = document.AddNewMarker(750, EMarkerTemporary, &snap, "snapped", QString());
  ASSERT_TRUE(snapped);
  EXPECT_EQ(snapped->GetPosition(), 700);
}

TEST_F(WaveMarkerEditsTest, ANewMarkerIsSelectedAloneAndItsTypeFamilyShown)
{
  TWave& document = NewWave(44100 * 60, 1);
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  TMarker* const first = document.AddNewMarker(100, EMarkerGeneric, nullptr, "first", QString());
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->IsSelected());
  EXPECT_EQ(first->GetFlags() & EMarkerCdAligned, 0);
  // An index needs a track around it.
  markers.Insert(new TMarker(0, "track", QString(), EMarkerCdTrackStart, EMarkerCdAligned, 0));
  markers.Insert(new TMarker(44100 * 30, QString(), QString(), EMarkerCdTrackEnd, EMarkerCdAligned, 0));
  // Leaves only generic markers visible, so the types found visible below were switched on by the
  // inserts.
  markers.SetVisibleTypes(MarkerTypeBit(EMarkerGeneric));
  // 441000 is 750 CD frames of 588 samples, so the index already lies on a boundary inside the
  // 30-second track.
  TMarker* const index = document.AddNewMarker(44100 * 10, EMarkerCdTrackIndex, nullptr, "index", QString());
  ASSERT_TRUE(index);
  EXPECT_TRUE(index->IsSelected());
  EXPECT_FALSE(first->IsSelected());
  EXPECT_NE(index->GetFlags() & EMarkerCdAligned, 0);
  EXPECT_TRUE(markers.IsVisibleType(EMarkerCdTrackIndex));
  // Adding one end of a region shows both of its types; the loop types stay hidden.
  TMarker* const region = document.AddNewMarker(300, EMarkerRegionEnd, nullptr, "region", QString());
  ASSERT_TRUE(region);
  EXPECT_TRUE(markers.IsVisibleType(EMarkerRegionStart));
  EXPECT_TRUE(markers.IsVisibleType(EMarkerRegionEnd));
  EXPECT_FALSE(markers.IsVisibleType(EMarkerLoopStart));
  EXPECT_EQ(UndoName(document), "New Marker");
  EXPECT_TRUE(markers.IsModified());
}

TEST_F(WaveMarkerEditsTest, ANewMarkerGoesToThePendingPositionElseTheCursor)
{
  TWave& document = NewWave(44100);
  document.SetCursorPosition(400);
  document.SetPendingMarkerPosition(900);
  // The pending position wins while it is set, although the cursor stands at 400.
  EXPECT_EQ(document.GetNewMarkerPosition(), 900);
  TMarker* const pending = document.AddNewMarker(-1, EMarkerGeneric, nullptr, "p", QString());
  ASSERT_TRUE(pending);
  EXPECT_EQ(pending->GetPosition(), 900);
  // -1 clears the pending position, and the untouched cursor counts again.
  document.SetPendingMarkerPosition(-1);
  EXPECT_EQ(document.GetNewMarkerPosition(), 400);
}

TEST_F(WaveMarkerEditsTest, ABusyDocumentGetsNoNewMarker)
{
  TWave& document = NewWave(44100);
  // Until the matching EndProcessing the insert returns null and changes neither the markers nor
  // the undo list.
  document.BeginProcessing();
  EXPECT_EQ(document.AddNewMarker(10, EMarkerGeneric, nullptr, "busy", QString()), nullptr);
  document.EndProcessing();
  EXPECT_TRUE(document.GetWaveMarkers().IsEmpty());
  EXPECT_TRUE(document.GetUndoList().IsEmpty());
}

TEST_F(WaveMarkerEditsTest, ThePendingPositionIsClearByDefault)
{
  TWave& document = NewWave(1000);
  document.SetCursor(200, BProgramAction);
  EXPECT_EQ(document.GetNewMarkerPosition(), 200);
  document.SetPendingMarkerPosition(500);
  EXPECT_EQ(document.GetNewMarkerPosition(), 500);
}

TEST_F(WaveMarkerEditsTest, ARegionAndTheSelectedMarkersAreOneStepEach)
{
  TWave& document = NewWave(44100);
  // Without a selection no pair is made.
  EXPECT_FALSE(document.CreateMarkerPair(EMarkerRegionStart, EMarkerRegionEnd, "s", "e", false));
  EXPECT_FALSE(DeleteSelectedWaveMarkers(document));
  EXPECT_TRUE(document.GetUndoList().IsEmpty());

  // The region covers the selection: its end marker stands behind the last frame. Both come selected
  // and shown even where the filter hid their type.
  document.GetWaveMarkers().SetVisibleTypes(1u << EMarkerGeneric);
  // The last frame, 199, belongs to the selection, so the end marker goes to 200.
  document.SelectRange(100, 199, 3, false, false);
  ASSERT_TRUE(document.CreateMarkerPair(EMarkerRegionStart, EMarkerRegionEnd, "s", "e", false));
  EXPECT_EQ(UndoName(document), "New Region markers");
  EXPECT_TRUE(document.GetWaveMarkers().IsVisibleType(EMarkerRegionStart));
  EXPECT_TRUE(document.GetWaveMarkers().IsVisibleType(EMarkerRegionEnd));
  for (TMarker const* m : document.GetWaveMarkers())
    EXPECT_TRUE(m->IsSelected());
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(Markers(document), (std::vector<std::pair<frame_t, QString>>{{100, "s"}, {200, "e"}}));
  frame_t start = 0;
  frame_t end = 0;
  // The region comes back as an inclusive range: the end marker at 200 is reported as last frame
  // 199, the same numbers that were selected.
  ASSERT_TRUE(document.GetWaveMarkers().GetRegionAt(TMarkerSequence::ERegions, 150, start, end, 0));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(frame_t(100), frame_t(199)));

  ASSERT_TRUE(document.AddNewMarker(300, EMarkerGeneric, nullptr, "g", QString()));
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  // A new marker comes selected, so the selection is emptied first and then built from exactly the
  // markers at 100 and 300. The region's end at 200 stays out and must survive the deletion.
  markers.DeselectAll();
  markers.SelectMarker(markers.FindAt(100), false, false);
  markers.SelectMarker(markers.FindAt(300), false, false);
  ASSERT_TRUE(DeleteSelectedWaveMarkers(document));
  EXPECT_EQ(UndoName(document), "Delete markers");
  EXPECT_EQ(Markers(document), (std::vector<std::pair<frame_t, QString>>{{200, "e"}}));
  // One undo brings both deleted markers back. The next takes away the marker at 300 and the last
  // one removes the region's two markers together.
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(Markers(document),
            (std::vector<std::pair<frame_t, QString>>{{100, "s"}, {200, "e"}, {300, "g"}}));
  ASSERT_TRUE(document.UndoCurrentState());
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(Markers(document).empty());
}

TEST_F(WaveMarkerEditsTest, EachPairStepIsNamedByItsStartType)
{
  // The two types to insert and the undo name expected for them.
  struct TCase
  {
    int start;
    int end;
    char const* step;
  } const cases[] = {{EMarkerLoopStart, EMarkerLoopEnd, "New Loop markers"},
                     {EMarkerExclusionStart, EMarkerExclusionEnd, "New Exclusion markers"},
                     {EMarkerErrorStart, EMarkerErrorEnd, "New Error markers"},
                     {EMarkerCorrectionStart, EMarkerCorrectionEnd, "New Correction markers"}};
  for (TCase const& c : cases)
  {
    TWave& document = NewWave(1000);
    document.SelectRange(10, 19, 3, false, false);
    ASSERT_TRUE(document.CreateMarkerPair(c.start, c.end, "a", "b", false)) << c.step;
    EXPECT_EQ(UndoName(document), c.step);
    std::vector<std::pair<frame_t, int>> got;
    for (TMarker const* m : document.GetWaveMarkers())
      got.emplace_back(m->GetPosition(), m->GetType());
    // Frames 10 to 19 are selected, so the pair stands at 10 and 20, as with a region.
    EXPECT_EQ(got, (std::vector<std::pair<frame_t, int>>{{10, c.start}, {20, c.end}})) << c.step;
  }
}

TEST_F(WaveMarkerEditsTest, ACdTrackPairFollowsTheCdTrackRules)
{
  // Ten seconds; the tracks start and end on CD frames (588 samples).
  TWave& document = NewWave(441000);
  // Hides every type, so the track start can only be visible later because the new pair switched
  // it on.
  document.GetWaveMarkers().SetVisibleTypes(0);
  // 58800 is 100 CD frames and 117600, the frame behind the selection, is 200. Both ends are
  // aligned already, so the selection is expected to stay unchanged.
  document.SelectRange(58800, 117599, 3, false, false);
  ASSERT_TRUE(document.CreateMarkerPair(EMarkerCdTrackStart, EMarkerCdTrackEnd, "t1", "e1", false));
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_TRUE(document.GetWaveMarkers().IsVisibleType(EMarkerCdTrackStart));
  EXPECT_EQ(document.GetSelectionStart(), 58800);
  EXPECT_EQ(document.GetSelectionEnd(), 117599);
  // A closed track: its start and, behind its last frame, its end.
  using TTypes = std::vector<std::pair<frame_t, int>>;
  // Reads the markers anew at each call, with their types instead of names, because sharing a
  // boundary changes the type of an existing marker.
  auto const types = [&document]
  {
    TTypes out;
    for (TMarker const* m : document.GetWaveMarkers())
      out.emplace_back(m->GetPosition(), m->GetType());
    return out;
  };
  TTypes const first = {{58800, EMarkerCdTrackStart}, {117600, EMarkerCdTrackEnd}};
  EXPECT_EQ(types(), first);

  // A track that starts inside the first one is refused and leaves no step.
  document.SelectRange(88200, 176399, 3, false, false);
  // 88200 is 150 CD frames and thus aligned; the overlap with the first track is what gets it
  // refused.
  EXPECT_FALSE(document.CreateMarkerPair(EMarkerCdTrackStart, EMarkerCdTrackEnd, "t2", "e2", false));
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(types(), first);

  // One that starts where the first ends shares that boundary: the end becomes a splice.
  document.SelectRange(117600, 176399, 3, false, false);
  // The splice at 117600 replaces the first track's end and serves as the start of the second, so
  // two adjoining tracks need three markers and not four.
  ASSERT_TRUE(document.CreateMarkerPair(EMarkerCdTrackStart, EMarkerCdTrackEnd, "t2", "e2", false));
  EXPECT_EQ(
      types(),
      (TTypes{{58800, EMarkerCdTrackStart}, {117600, EMarkerCdTrackSplice}, {176400, EMarkerCdTrackEnd}}));
  EXPECT_EQ(document.GetSelectionStart(), 117600);
  EXPECT_EQ(document.GetSelectionEnd(), 176399);
  // A track before the first, ending where it starts: that start becomes a splice too.
  document.SelectRange(0, 58799, 3, false, false);
  // Frame 58799 is the last one selected, so the new track's end falls on 58800, exactly where the
  // first track starts.
  ASSERT_TRUE(document.CreateMarkerPair(EMarkerCdTrackStart, EMarkerCdTrackEnd, "t0", "e0", false));
  EXPECT_EQ(types(), (TTypes{{0, EMarkerCdTrackStart},
                             {58800, EMarkerCdTrackSplice},
                             {117600, EMarkerCdTrackSplice},
                             {176400, EMarkerCdTrackEnd}}));
  // Each undo takes back one pair and also the change of type it caused, so the splices turn into
  // the plain start and end of the first track again.
  ASSERT_TRUE(document.UndoCurrentState());
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(types(), first);
}
