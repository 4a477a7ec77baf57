// The Markers window's audio file table: rows of the shown markers, sorting, and the name and time
// edits as undo steps of the document (unchanged values leave none; outside values keep to the file).
#include "source/markers/ui/TWaveMarkerListModel.h"

#include "source/documents/TWave.h"
#include "source/documents/support/WaveFixture.h"
#include "source/markers/TMarkerSequence.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <limits>

namespace
{
// Each test fills a new document with markers, attaches a TWaveMarkerListModel and drives it
// through the Qt item calls: data, setData, sort and flags. It then checks both what the model
// shows and what reached the document. Names() reads the rows in their current order, so one
// comparison covers sorting, hiding and renaming, while Steps() tells an edit that was recorded
// from one that was refused. After undoing on the document directly, a test calls Refresh() before
// it reads the rows again.
class WaveMarkerListModelTest : public WaveFixture
{
protected:
  // Inserts straight into the marker sequence, past the model, so the undo list is still empty
  // when a test starts to edit.
  TWave& DocumentWith(std::vector<std::tuple<frame_t, QString, int>> const& markers)
  {
    TWave& document = NewWave(44100);
    for (auto const& [position, name, type] : markers)
      document.GetWaveMarkers().Insert(new TMarker(position, name, QString(), type, 0, 0));
    return document;
  }
  // Row numbers are view positions: the same marker can be at another row after a sort.
  QStringList Names(TWaveMarkerListModel const& model) const
  {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
      out << model.data(model.index(row, 2)).toString();
    return out;
  }
  int Steps(TWave& document) const { return document.GetUndoList().GetCount(); }
};
} // namespace

TEST_F(WaveMarkerListModelTest, RowsAreTheShownMarkersSortedByColumn)
{
  TWave& document = DocumentWith({{100, "b", EMarkerGeneric},
                                  {200, "A", EMarkerRegionStart},
                                  {300, "c", EMarkerGeneric},
                                  {400, "a", EMarkerRegionEnd},
                                  {500, "hidden", EMarkerLoopStart}});
  // The loop start is left out of the mask, so five markers give four rows.
  document.GetWaveMarkers().SetVisibleTypes(
      MarkerTypeBit(EMarkerGeneric) | MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd));
  TWaveMarkerListModel model;
  model.SetDocument(&document);
  EXPECT_EQ(model.columnCount(), 5);
  EXPECT_EQ(Names(model), (QStringList{"b", "A", "c", "a"}));

  // Length (and Type's neighbours) sort by position; column 0 never sorts.
  model.sort(2, Qt::AscendingOrder);
  // "A" and "a" take the first two places, and their order is left open. Only the rest, from index
  // 2, is fixed as "b", "c".
  QStringList const ascending = Names(model);
  EXPECT_EQ(ascending.mid(2), (QStringList{"b", "c"}));
  model.sort(2, Qt::DescendingOrder);
  // Descending must be the exact mirror of ascending, whichever way "A" and "a" fell.
  QStringList reversed = ascending;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(Names(model), reversed);
  model.sort(4, Qt::AscendingOrder);
  EXPECT_EQ(Names(model), (QStringList{"b", "A", "c", "a"}));
  model.sort(0, Qt::DescendingOrder);
  EXPECT_EQ(Names(model), (QStringList{"b", "A", "c", "a"}));
  // The list still sorts by length: a refresh reports that column.
  QSignalSpy sorted(&model, &TTableModel::SignalSorted);
  // The refused sort on column 0 must not replace the remembered column, so the signal carries 4.
  model.Refresh();
  ASSERT_EQ(sorted.count(), 1);
  EXPECT_EQ(sorted.at(0).at(0).toInt(), 4);

  // A region start shows its length and selects its range on role 256.
  EXPECT_TRUE(model.data(model.index(1, 4)).toString().size() > 0);
  // A generic marker has no length, so the cell is null rather than zero.
  EXPECT_TRUE(model.data(model.index(0, 4)).isNull());
  EXPECT_TRUE(model.setData(model.index(1, 4), true, TWaveMarkerListModel::kSelectRangeRole));
  EXPECT_EQ(document.GetSelectionStart(), 200);
  // The region runs from 200 to its end marker at 400. The selection end is inclusive, so it is
  // 399.
  EXPECT_EQ(document.GetSelectionEnd(), 399);
  EXPECT_TRUE(model.data(model.index(0, 0), TWaveMarkerListModel::kClickRole).toBool());
  EXPECT_FALSE(model.data(model.index(0, 2), TWaveMarkerListModel::kClickRole).toBool());
  EXPECT_TRUE(model.flags(model.index(0, 2)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(0, 4)) & Qt::ItemIsEditable);

  // Detaching must empty the table, not leave rows of the old document.
  model.SetDocument(nullptr);
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(WaveMarkerListModelTest, NameEditsAreUndoStepsAndTheSameNameIsNone)
{
  TWave& document = DocumentWith({{100, "first", EMarkerGeneric}, {300, "second", EMarkerGeneric}});
  TWaveMarkerListModel model;
  model.SetDocument(&document);
  // setData without a role means Qt::EditRole. Returning false tells the view that nothing
  // changed.
  EXPECT_FALSE(model.setData(model.index(0, 2), "first"));
  EXPECT_EQ(Steps(document), 0);
  EXPECT_TRUE(model.setData(model.index(0, 2), "renamed"));
  EXPECT_EQ(Steps(document), 1);
  EXPECT_EQ(document.GetPendingActionName(document.GetUndoList()), "Change marker name");
  EXPECT_EQ(Names(model), (QStringList{"renamed", "second"}));
  // Undo acts on the document, not through the model, hence the refresh before the names are
  // compared.
  ASSERT_TRUE(document.UndoCurrentState());
  model.Refresh();
  EXPECT_EQ(Names(model), (QStringList{"first", "second"}));
  // Columns without an editor refuse.
  EXPECT_FALSE(model.setData(model.index(0, 4), "x"));
  EXPECT_FALSE(model.setData(model.index(0, 0), "x"));
}

TEST_F(WaveMarkerListModelTest, TimeEditsKeepToTheFile)
{
  double const nan = std::numeric_limits<double>::quiet_NaN();
  double const inf = std::numeric_limits<double>::infinity();
  struct TCase
  {
    QVariant value;
    bool accepted;
    frame_t position;
  };
  // Only measured, never edited: documents made by the same call supply the limits for the cases
  // below.
  TWave& probe = NewWave(44100);
  frame_t const limit = probe.GetLengthWithMargin();
  // Kept to the editor's bounds, then the tidied list keeps the marker in the file.
  frame_t const length = probe.GetLength();
  // The marker starts at 100, so 100.0 is unchanged and refused. -50 is clamped to 0, which
  // differs from 100 and counts as an edit. 1e12 is finite and clamped too, but infinity, NaN and
  // text are refused outright.
  TCase const cases[] = {
      {QVariant(250.0), true, 250},           {QVariant(100.0), false, 100}, {QVariant(-50.0), true, 0},
      {QVariant(1e12), true, length},         {QVariant(nan), false, 100},   {QVariant(inf), false, 100},
      {QVariant(QString("abc")), false, 100},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.value.toString().toStdString());
    // A new document for each case puts the marker back at 100 with no undo steps.
    TWave& document = DocumentWith({{100, "m", EMarkerGeneric}, {5000, "n", EMarkerGeneric}});
    TWaveMarkerListModel model;
    model.SetDocument(&document);
    // Held by pointer because the edit can carry "m" past "n" at 5000, and row 0 might then be
    // another marker.
    TMarker* const marker = model.MarkerAt(0);
    EXPECT_EQ(model.setData(model.index(0, 3), c.value), c.accepted);
    EXPECT_EQ(marker->GetPosition(), c.position);
    EXPECT_EQ(Steps(document), c.accepted ? 1 : 0);
    if (c.accepted)
    {
      EXPECT_EQ(document.GetPendingActionName(document.GetUndoList()), "Change marker position");
    }
  }
  // The editor's bounds are the ones the edit keeps to.
  TWave& document = DocumentWith({{100, "m", EMarkerGeneric}});
  TWaveMarkerListModel model;
  model.SetDocument(&document);
  EXPECT_EQ(model.data(model.index(0, 3), TWaveMarkerListModel::kLowestValueRole).toDouble(), 0.0);
  // The editor's upper bound includes the margin, so it is not the file length that the 1e12 case
  // ends at.
  EXPECT_EQ(model.data(model.index(0, 3), TWaveMarkerListModel::kHighestValueRole).toDouble(), double(limit));
  EXPECT_EQ(model.data(model.index(0, 3), Qt::EditRole).toDouble(), 100.0);
}

TEST_F(WaveMarkerListModelTest, TheTypeMenuShowsAHiddenTypeAndDeletesWithThePartner)
{
  TWave& document = DocumentWith(
      {{100, "g", EMarkerGeneric}, {200, "s", EMarkerRegionStart}, {300, "e", EMarkerRegionEnd}});
  document.GetWaveMarkers().SetVisibleTypes(
      MarkerTypeBit(EMarkerGeneric) | MarkerTypeBit(EMarkerRegionStart) | MarkerTypeBit(EMarkerRegionEnd));
  TWaveMarkerListModel model;
  model.SetDocument(&document);
  // The marker already has this type, so the call fails and leaves no undo step.
  EXPECT_FALSE(model.ChangeMarkerType(0, EMarkerGeneric));
  EXPECT_EQ(Steps(document), 0);
  ASSERT_TRUE(model.ChangeMarkerType(0, EMarkerPlaybackStart));
  EXPECT_EQ(document.GetPendingActionName(document.GetUndoList()), "Change marker type");
  // Playback start was not in the mask set above. The change has to switch it on, or the edited
  // marker would vanish from the list.
  EXPECT_TRUE(document.GetWaveMarkers().IsVisibleType(EMarkerPlaybackStart));
  EXPECT_EQ(Names(model), (QStringList{"g", "s", "e"}));
  EXPECT_EQ(model.MarkerAt(0)->GetType(), EMarkerPlaybackStart);

  // Deleting a region start takes its end with it, in one step.
  ASSERT_TRUE(model.DeleteMarker(1));
  EXPECT_EQ(document.GetPendingActionName(document.GetUndoList()), "Delete marker");
  EXPECT_EQ(Names(model), (QStringList{"g"}));
  // One undo must return both the start and its end. Had they been deleted in two steps, "s" or
  // "e" would still be missing.
  ASSERT_TRUE(document.UndoCurrentState());
  model.Refresh();
  EXPECT_EQ(Names(model), (QStringList{"g", "s", "e"}));
}
