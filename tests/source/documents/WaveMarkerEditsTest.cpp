// The waveform's marker edits on a document: each edit one undo step with its name, undone exactly;
// refused inserts leave no step; a pane's snap moves the position; foreign markers and unchanged names
// do nothing.
#include "source/documents/WaveMarkerEdits.h"

#include "source/documents/TWave.h"
#include "source/documents/support/WaveFixture.h"

#include <gtest/gtest.h>

namespace
{
struct TSnapToHundreds : IMarkerPositionSnap
{
  frame_t SnapMarkerPosition(int, frame_t position) const override { return position / 100 * 100; }
};

class WaveMarkerEditsTest : public WaveFixture
{
protected:
  QString UndoName(TWave& document) const { return document.GetPendingActionName(document.GetUndoList()); }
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
  TMarker* const atCursor = InsertWaveMarker(document, -1, EMarkerGeneric, nullptr, "a", "c");
  ASSERT_TRUE(atCursor);
  EXPECT_EQ(atCursor->GetPosition(), 1234);
  EXPECT_EQ(atCursor->GetComment(), "c");
  EXPECT_EQ(UndoName(document), "New Marker");
  TSnapToHundreds snap;
  TMarker* const snapped = InsertWaveMarker(document, 5678, EMarkerGeneric, &snap, "b", QString());
  ASSERT_TRUE(snapped);
  EXPECT_EQ(snapped->GetPosition(), 5600);
  int const steps = document.GetUndoList().GetCount();

  // A second marker of the same type at the same position is refused without a step.
  EXPECT_EQ(InsertWaveMarker(document, 1234, EMarkerGeneric, nullptr, "again", QString()), nullptr);
  EXPECT_EQ(document.GetUndoList().GetCount(), steps);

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
  TList const expected[] = {{{1234, "a"}, {5600, "renamed"}}, {{1234, "a"}, {5600, "b"}}, {{1234, "a"}}, {}};
  for (TList const& state : expected)
  {
    ASSERT_TRUE(document.UndoCurrentState());
    EXPECT_EQ(Markers(document), state);
  }
}

TEST_F(WaveMarkerEditsTest, ThePendingPositionIsClearByDefault)
{
  TWave& document = NewWave(1000);
  EXPECT_EQ(document.GetPendingMarkerPosition(), -1);
  document.SetPendingMarkerPosition(500);
  EXPECT_EQ(document.GetPendingMarkerPosition(), 500);
}

TEST_F(WaveMarkerEditsTest, ARegionAndTheSelectedMarkersAreOneStepEach)
{
  TWave& document = NewWave(44100);
  EXPECT_FALSE(InsertWaveRegionMarkers(document, 200, 199, "s", "e"));
  EXPECT_FALSE(DeleteSelectedWaveMarkers(document));
  EXPECT_TRUE(document.GetUndoList().IsEmpty());

  // The region covers the range: its end marker stands behind the last frame.
  ASSERT_TRUE(InsertWaveRegionMarkers(document, 100, 199, "s", "e"));
  EXPECT_EQ(UndoName(document), "New Region markers");
  EXPECT_EQ(document.GetUndoList().GetCount(), 1);
  EXPECT_EQ(Markers(document), (std::vector<std::pair<frame_t, QString>>{{100, "s"}, {200, "e"}}));
  frame_t start = 0;
  frame_t end = 0;
  ASSERT_TRUE(document.GetWaveMarkers().GetRegionAt(TMarkerSequence::ERegions, 150, start, end, 0));
  EXPECT_EQ(std::make_pair(start, end), std::make_pair(frame_t(100), frame_t(199)));

  ASSERT_TRUE(InsertWaveMarker(document, 300, EMarkerGeneric, nullptr, "g", QString()));
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  markers.SelectMarker(markers.FindAt(100), false, false);
  markers.SelectMarker(markers.FindAt(300), false, false);
  ASSERT_TRUE(DeleteSelectedWaveMarkers(document));
  EXPECT_EQ(UndoName(document), "Delete markers");
  EXPECT_EQ(Markers(document), (std::vector<std::pair<frame_t, QString>>{{200, "e"}}));
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_EQ(Markers(document),
            (std::vector<std::pair<frame_t, QString>>{{100, "s"}, {200, "e"}, {300, "g"}}));
  ASSERT_TRUE(document.UndoCurrentState());
  ASSERT_TRUE(document.UndoCurrentState());
  EXPECT_TRUE(Markers(document).empty());
}
