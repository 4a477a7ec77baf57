// The montage's marker table: rows of the shown types in the sorted order, edits that become marker
// steps (refusing what no frame can be), clicks through the window's hooks, and the rows following
// the montage's notifications.
#include "source/montage/MontageModels.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "core/runtime/TChiefOperator.h"
#include "source/documents/WavePlayRequests.h"
#include "source/montage/MontageMarkerOperations.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using montage_test::AddAudioClip;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TSelectingMontage;

// Each test gets a fresh fixture with four markers, at frames 5000, 20000, 30000 and 58000, and
// one clip. The markers go in out of time order, so a sorted table proves that the model did the
// sorting.
class MarkerListModelTest : public ::testing::Test
{
protected:
  // The clip plays 48000 frames from 10000, so its last frame is 57999. The bound marker at 58000
  // sits one past that, which makes its offset from the clip's end 0. Refresh comes last so that
  // the rows take in all markers and the binding.
  void SetUp() override
  {
    m_montage.SetWindow(&m_window);
    m_clip = AddAudioClip(m_montage, &m_media, 0, 10000, 0, 47999);
    m_clip->m_name = "Clip A";
    m_start = Put(20000, EMarkerRegionStart, "verse");
    m_end = Put(30000, EMarkerRegionEnd, "verse end");
    m_generic = Put(5000, EMarkerGeneric, "Alpha");
    m_bound = Put(58000, EMarkerGeneric, "bound");
    BindMarkerToClip(*m_bound, *m_clip, 2);
    m_model.Refresh();
  }
  // The hooks are set on the class and outlive a test, while those of the click test capture its
  // locals by reference, so they must be emptied here. The window is detached because it is
  // destroyed before the montage, which would otherwise keep a dangling pointer.
  void TearDown() override
  {
    TMarkerListModel::SetWindowHooks({});
    m_montage.SetWindow(nullptr);
  }
  TMarker* Put(frame_t position, int type, QString const& name)
  {
    auto* marker = new TMarker(position, name, QString(), type, 0, 0);
    m_montage.GetMontageMarkers().Insert(marker);
    // Regions are updated after each insertion, so the start marker is first handled alone and
    // gets its partner when the end goes in.
    m_montage.GetMontageMarkers().UpdateRegions();
    return marker;
  }
  // Reads through MarkerAt and not through data, so a wrong row order is not confused with a
  // wrongly shown name cell.
  std::vector<QString> Names() const
  {
    std::vector<QString> names;
    for (int row = 0; row < m_model.rowCount(); ++row)
      names.push_back(m_model.MarkerAt(row)->GetName());
    return names;
  }
  // The row showing the marker, -1 when none does.
  int Row(TMarker const* marker) const
  {
    // Compares addresses only, so it may also be asked about a marker that has been deleted.
    for (int row = 0; row < m_model.rowCount(); ++row)
      if (m_model.MarkerAt(row) == marker)
        return row;
    return -1;
  }
  QVariant Data(int row, int column, int role = Qt::DisplayRole) const
  {
    return m_model.data(m_model.index(row, column), role);
  }
  // The row is looked up anew for each edit, since an earlier edit may have moved the marker to
  // another row.
  bool Edit(TMarker const* marker, int column, QVariant const& value)
  {
    return m_model.setData(m_model.index(Row(marker), column), value, Qt::EditRole);
  }
  // Compared before and after an action: a refused edit must leave the count alone, and an edit
  // touching several markers must add exactly one.
  int Steps() { return m_montage.GetHistory().GetNumUndoableOperations(); }

  // The order of these members matters: the media takes the document's address and the model the
  // montage's, and destruction in reverse lets the model go first.
  TMontage m_document;
  TFakeMedia m_media{&m_document, 480000};
  TSelectingMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), "M"};
  TFakeWindow m_window;
  TMarkerListModel m_model{&m_montage};
  TClip* m_clip = nullptr;
  TMarker* m_start = nullptr;
  TMarker* m_end = nullptr;
  TMarker* m_generic = nullptr;
  TMarker* m_bound = nullptr;
};

// Columns checked here are 2 name, 3 time, 4 region length, 5 clip reference and 6 offset from the
// clip.
TEST_F(MarkerListModelTest, RowsShowTheMarkersByTimeWithTheirRegionsAndBindings)
{
  EXPECT_EQ(m_model.columnCount(), 7);
  EXPECT_EQ(Names(), (std::vector<QString>{"Alpha", "verse", "verse end", "bound"}));
  int const verse = Row(m_start);
  EXPECT_EQ(Data(verse, 2).toString(), "verse");
  EXPECT_EQ(Data(verse, 3).toString(), m_montage.FormatTime(20000));
  // The start marker shows the region's length, 30000 - 20000 = 10000, in the ruler's format; a
  // marker without a region leaves the cell empty.
  EXPECT_EQ(Data(verse, 4).toString(), m_montage.GetTimeRulerFormatRecord().LengthToString(10000));
  EXPECT_TRUE(Data(Row(m_generic), 4).toString().isEmpty());
  int const bound = Row(m_bound);
  EXPECT_EQ(Data(bound, 5).toString(), m_clip->GetDisplayName());
  EXPECT_EQ(Data(bound, 6, Qt::EditRole).toDouble(), double(58000 - 58000));
  EXPECT_TRUE(Data(verse, 5).toString().isEmpty());

  // Editor bounds: the time from the origin to the length with margin, the offset from before the
  // montage start.
  EXPECT_EQ(Data(verse, 3, TMarkerListModel::kLowestValueRole).toDouble(), 0.0);
  EXPECT_EQ(Data(verse, 3, TMarkerListModel::kHighestValueRole).toDouble(),
            double(m_montage.GetLengthWithMargin()));
  // The clip starts at 10000, so the lowest offset is -10000.
  EXPECT_EQ(Data(bound, 6, TMarkerListModel::kLowestValueRole).toDouble(), -10000.0);
  EXPECT_EQ(Data(bound, 6, TMarkerListModel::kHighestValueRole).toDouble(), 2147483646.0);
  // An unbound marker has no offset, so the role gives an invalid value and not a number such as
  // 0.
  EXPECT_FALSE(Data(verse, 6, TMarkerListModel::kLowestValueRole).isValid());

  EXPECT_TRUE(m_model.flags(m_model.index(bound, 6)) & Qt::ItemIsEditable);
  EXPECT_FALSE(m_model.flags(m_model.index(verse, 6)) & Qt::ItemIsEditable);
  // Compared for equality, not masked: the reference cell can be selected and has no other flag.
  EXPECT_EQ(m_model.flags(m_model.index(bound, 5)), Qt::ItemIsSelectable);
  // There are four rows, so row 9 has no index; flags, data and setData must all cope with that.
  EXPECT_EQ(m_model.flags(m_model.index(9, 2)), Qt::NoItemFlags);
  EXPECT_FALSE(Data(9, 2).isValid());
  EXPECT_FALSE(m_model.setData(m_model.index(9, 2), "x", Qt::EditRole));
  EXPECT_EQ(m_model.headerData(5, Qt::Horizontal).toString(), "Clip Reference");
}

TEST_F(MarkerListModelTest, TheRegionFilterHidesRegionRowsAndBringsThemBackSorted)
{
  m_model.sort(2, Qt::DescendingOrder);
  EXPECT_EQ(Names(), (std::vector<QString>{"verse end", "verse", "bound", "Alpha"}));
  TMontageMarkerSequence& markers = m_montage.GetMontageMarkers();
  // 6144 is 2048 + 4096, two bits of the type mask. Clearing both hides the start and the end
  // marker; the other types stay as they were.
  markers.SetVisibleTypes(markers.GetVisibleTypes() & ~6144u);
  m_model.Refresh();
  EXPECT_EQ(Names(), (std::vector<QString>{"bound", "Alpha"}));
  markers.SetVisibleTypes(markers.GetVisibleTypes() | 6144u);
  m_model.Refresh();
  // No sort call came in between, so the model itself has kept the column and the descending order
  // through both refreshes.
  EXPECT_EQ(Names(), (std::vector<QString>{"verse end", "verse", "bound", "Alpha"}));
}

TEST_F(MarkerListModelTest, SortingByLengthOrOffsetChangesNothing)
{
  m_model.sort(2, Qt::AscendingOrder);
  std::vector<QString> const byName = Names();
  // Created after the first sort, so the count covers only the calls that must change nothing.
  QSignalSpy layouts(&m_model, &QAbstractItemModel::layoutChanged);
  for (int column : {0, 4, 6})
    for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
      m_model.sort(column, order);
  EXPECT_EQ(Names(), byName);
  EXPECT_EQ(layouts.count(), 0);
  // The same column and direction as the sort in force, so no layout change is announced.
  m_model.sort(2, Qt::AscendingOrder);
  EXPECT_EQ(layouts.count(), 0) << "already in order";

  m_model.sort(5, Qt::AscendingOrder);
  EXPECT_EQ(Names().front(), "bound") << "bound markers first";
  m_model.sort(1, Qt::DescendingOrder);
  EXPECT_EQ(Names().front(), "verse end");
}

TEST_F(MarkerListModelTest, EditsAreMarkerStepsAndWhatNoFrameCanBeIsRefused)
{
  ASSERT_TRUE(Edit(m_generic, 2, "Renamed"));
  EXPECT_EQ(m_generic->GetName(), "Renamed");
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(), "Rename Marker");
  // The name is already "Renamed": the edit reports false because it would change nothing.
  EXPECT_FALSE(Edit(m_generic, 2, "Renamed"));

  ASSERT_TRUE(Edit(m_generic, 3, -250.0));
  EXPECT_EQ(m_generic->GetPosition(), 0) << "before the origin";
  ASSERT_TRUE(Edit(m_generic, 3, 7000.9));
  // The fraction is cut off, not rounded: 7000.9 gives 7000 and not 7001.
  EXPECT_EQ(m_generic->GetPosition(), 7000);
  int const steps = Steps();
  // Neither NaN, an infinity nor text that is no number can become a frame. Both the time and the
  // offset column must refuse them without adding a step.
  for (QVariant const& bad : {QVariant(std::nan("")), QVariant(std::numeric_limits<double>::infinity()),
                              QVariant(-std::numeric_limits<double>::infinity()), QVariant("soon")})
  {
    EXPECT_FALSE(Edit(m_generic, 3, bad));
    EXPECT_FALSE(Edit(m_bound, 6, bad));
  }
  EXPECT_EQ(Steps(), steps);
  EXPECT_EQ(m_generic->GetPosition(), 7000);

  // The offset of an end binding counts from one past the clip's end; the binding stays.
  ASSERT_TRUE(Edit(m_bound, 6, -500.0));
  // 57999 + 1 - 500 puts the marker at 57500.
  EXPECT_EQ(m_bound->GetPosition(), m_clip->m_end + 1 - 500);
  EXPECT_EQ(m_bound->GetClipReferenceKind(), 2);
  EXPECT_EQ(m_bound->GetClip(), m_clip);
  EXPECT_EQ(m_bound->GetClipOffset(), -500);
  // Beyond the editor's bounds (minus the clip start) an entry is limited there.
  ASSERT_TRUE(Edit(m_bound, 6, -1e12));
  // The entry is limited to -10000, so the marker lands at 58000 - 10000 = 48000.
  EXPECT_EQ(m_bound->GetPosition(), m_clip->m_end + 1 - 10000);
  EXPECT_FALSE(Edit(m_generic, 6, 5.0)) << "an unbound marker has no offset";
  EXPECT_FALSE(Edit(m_generic, 4, 5.0));

  // One undo must take back the limited entry and return to 57500. Had the two refused edits above
  // left steps behind, it would undo one of those instead.
  EXPECT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_bound->GetPosition(), m_clip->m_end + 1 - 500);
  EXPECT_NE(Row(m_bound), -1);
}

TEST_F(MarkerListModelTest, ClicksPlayMenuAndShowTheRegionThroughTheWindow)
{
  std::vector<frame_t> played;
  std::vector<std::pair<frame_t, frame_t>> shown;
  int menuAnswer = -1;
  int deletes = 0;
  TMarkerListWindowHooks hooks;
  hooks.play = [&](TMontage&, frame_t position) { played.push_back(position); };
  hooks.showRange = [&](TMontage&, frame_t start, frame_t end) { shown.emplace_back(start, end); };
  hooks.typeMenu = [&](TMarkerListModel const&, int) { return menuAnswer; };
  hooks.deleteSelected = [&](TMontage&) { ++deletes; };
  TMarkerListModel::SetWindowHooks(hooks);
  // The default click value 0.8 plays from the marker itself; 0.2 plays from the pre-roll before
  // it, held at 0 when the pre-roll is longer than the marker's position.
  auto click = [&](TMarker const* marker, int column, QVariant const& value = 0.8)
  { return m_model.setData(m_model.index(Row(marker), column), value, TMarkerListModel::kClickRole); };

  EXPECT_TRUE(click(m_start, 0));
  EXPECT_TRUE(click(m_start, 0, 0.2));
  EXPECT_EQ(played, (std::vector<frame_t>{
                        20000, std::max<frame_t>(0, 20000 - DocumentTransport::GetPreRollFrames(48000))}));

  EXPECT_TRUE(click(m_start, 4));
  // The end marker's own frame does not belong to the region, so the range ends at 30000 - 1.
  EXPECT_EQ(shown, (std::vector<std::pair<frame_t, frame_t>>{{20000, 29999}}));
  EXPECT_FALSE(click(m_generic, 4)) << "a marker that starts no region";

  // The menu hook still answers -1, which the model takes as no choice.
  EXPECT_FALSE(click(m_generic, 1)) << "the menu cancelled";
  menuAnswer = EMarkerGeneric;
  EXPECT_FALSE(click(m_generic, 1)) << "the same type";
  menuAnswer = EMarkerCdTrackIndex;
  EXPECT_TRUE(click(m_generic, 1));
  EXPECT_EQ(m_generic->GetType(), EMarkerCdTrackIndex);
  // This answer deletes the marker instead of changing its type. Start and end go together in one
  // step, so a single undo brings back both rows.
  menuAnswer = 31;
  int const steps = Steps();
  EXPECT_TRUE(click(m_start, 1));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(Names(), (std::vector<QString>{"Alpha", "bound"})) << "the region's partner went too";
  EXPECT_TRUE(m_montage.GetHistory().UndoOperation(1));
  EXPECT_EQ(m_model.rowCount(), 4);

  // The model removes no row itself: it calls the delete hook and returns false. The hook here
  // only counts, so the montage keeps its markers.
  EXPECT_FALSE(m_model.setData(m_model.index(0, 2), QVariant(), TTableModel::kRemoveRowRole));
  EXPECT_EQ(deletes, 1);
}

// Refresh is not called in this test; each change of the rows must come from the montage's own
// notifications.
TEST_F(MarkerListModelTest, RowsFollowTheMontagesNotifications)
{
  QSignalSpy selections(&m_model, &TMarkerListModel::SignalMarkerSelection);
  QSignalSpy resets(&m_model, &QAbstractItemModel::modelReset);
  QSignalSpy changes(&m_model, &QAbstractItemModel::dataChanged);
  ASSERT_NE(m_montage.CreateMarker(EMarkerGeneric, "new", 1000), nullptr);
  EXPECT_EQ(m_model.rowCount(), 5);
  EXPECT_EQ(Names().front(), "new");
  EXPECT_EQ(selections.count(), 1);
  EXPECT_GE(resets.count(), 1);

  // Moved past another row while sorted by time: the rows are sorted again.
  ASSERT_TRUE(m_montage.MoveMarker(m_generic->GetId(), 25000, false));
  // The move takes "Alpha" from 5000 to 25000, between the region's start at 20000 and its end at
  // 30000.
  EXPECT_EQ(Names(), (std::vector<QString>{"new", "verse", "Alpha", "verse end", "bound"}));
  // Drops the signals of the creation and the move, so that the front one below belongs to the
  // rename and names column 2.
  changes.clear();
  ASSERT_TRUE(m_montage.RenameMarker(m_end->GetId(), "chorus end"));
  ASSERT_GE(changes.count(), 1);
  EXPECT_EQ(changes.front().at(0).value<QModelIndex>().column(), 2);
  EXPECT_TRUE(m_montage.DeleteMarkers({m_generic->GetId()}));
  EXPECT_EQ(m_model.rowCount(), 4);
  EXPECT_EQ(Row(m_generic), -1);
}
} // namespace
