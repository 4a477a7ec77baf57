// The montage page of the Markers window: it shows the focused montage's marker table, the selected
// rows and the markers' selected flags follow each other without a loop, the current row becomes the
// focused marker, a row plays up to the next one (the last to the montage's length - 1) and the Delete
// key deletes the selected markers as one step.
#include "source/montage/ui/TMontageMarkerControl.h"

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TEventSubscriber.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenuBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Drives the marker page through Qt's selection model and the markers' own flags instead of mouse
// input. The fixture puts five markers into a montage, shows it by FocusedDocumentChanged and
// subscribes a TCounter to the montage. Each sync test changes one side, rows or flags, and checks
// that the other followed. The count of notification 44, which goes out when the marker selection
// changes, shows that one change does not set off a chain of further ones.
class TCounter : public TEventSubscriber
{
public:
  TCounter() : TEventSubscriber("TCounter") {}
  void OnNotification(int event, long, double, void*, TEventPublisher*, int) override
  {
    events.push_back(event);
  }
  int Count(int event) const { return int(std::count(events.begin(), events.end(), event)); }
  std::vector<int> events;
};

class MontageMarkerControlTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Gives m0 at 1000 up to m4 at 5000. Inserting in ascending order lets the tests use one index
    // for both the table row and m_markers.
    for (int i = 0; i < 5; ++i)
      m_markers.push_back(Put(1000 * (i + 1), QStringLiteral("m%1").arg(i)));
    m_control.resize(600, 200);
    m_control.show();
    m_control.FocusedDocumentChanged(nullptr, &m_montage);
    // Subscribed last, so notifications sent while the markers are inserted and the control is set
    // up are not counted.
    m_montage.SubscribeAll(m_events);
  }
  void TearDown() override { m_montage.UnsubscribeAll(m_events); }
  TMarker* Put(frame_t position, QString const& name)
  {
    auto* marker = new TMarker(position, name, QString(), EMarkerGeneric, 0, 0);
    m_montage.GetMontageMarkers().Insert(marker);
    return marker;
  }
  QItemSelectionModel* Selection() const { return m_control.GetTable()->selectionModel(); }
  std::vector<int> SelectedRows() const
  {
    std::vector<int> rows;
    // Qt reports a row here only when all its columns are selected, so a test that selects rows
    // must span columns 0 to 6. The order is not guaranteed, hence the sort.
    for (QModelIndex const& index : Selection()->selectedRows())
      rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  }

  TMontage m_montage;
  // Declared after the montage, so the control is destroyed first, while the montage whose model
  // it shows still exists.
  TMontageMarkerControl m_control;
  std::vector<TMarker*> m_markers;
  TCounter m_events;
};

TEST_F(MontageMarkerControlTest, ShowsTheFocusedMontagesTable)
{
  TTableView* const table = m_control.GetTable();
  EXPECT_EQ(m_control.objectName(), "MontageMarkerControl");
  EXPECT_EQ(m_control.GetActionRegistry().GetName(), TMontageMarkerControl::kRegistryName);
  EXPECT_NE(m_control.findChild<QMenuBar*>("MenuBarMontageMarkers"), nullptr);
  ASSERT_EQ(table->model(), m_montage.GetMarkerListModel());
  EXPECT_EQ(table->model()->rowCount(), 5);
  EXPECT_EQ(table->model()->columnCount(), 7);
  EXPECT_EQ(table->selectionModel(), m_montage.GetMarkerListModel()->GetOwnSelectionModel());
  // The play column's header shows the speaker itself, not its name.
  QVariant const icon = table->model()->headerData(0, Qt::Horizontal, Qt::DecorationRole);
  ASSERT_TRUE(icon.canConvert<QIcon>());
  EXPECT_FALSE(icon.value<QIcon>().isNull());
  // The arguments are the old and the new focused document. A null new one must detach the model
  // from the table.
  m_control.FocusedDocumentChanged(&m_montage, nullptr);
  EXPECT_EQ(table->model(), nullptr);
  m_control.FocusedDocumentChanged(nullptr, &m_montage);
  EXPECT_EQ(table->model(), m_montage.GetMarkerListModel());
}

TEST_F(MontageMarkerControlTest, SelectedRowsAndSelectedFlagsFollowEachOtherWithoutALoop)
{
  TMarkerListModel* const model = m_montage.GetMarkerListModel();
  QItemSelection rows;
  for (int row : {0, 2, 3})
    rows.select(model->index(row, 0), model->index(row, 6));
  // Three rows change in a single select call, and the count below expects one notification for
  // the whole call, not one per row.
  Selection()->select(rows, QItemSelectionModel::ClearAndSelect);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(m_markers[size_t(i)]->IsSelected(), i == 0 || i == 2 || i == 3) << i;
  EXPECT_EQ(m_events.Count(44), 1);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{0, 2, 3})) << "the notification changed no row";

  // The track area selects markers: the rows follow, and no flag is written back.
  m_events.events.clear();
  // The flags are changed directly on the markers, which sends no 44: the count further down is 1,
  // from the explicit SendNotification alone. Until that call the table has not been told of the
  // change.
  m_montage.GetMontageMarkers().DeselectAll();
  m_markers[4]->AddFlags(EMarkerSelected);
  QSignalSpy wished(&m_control, &TMontageMarkerControl::SignalWishRowVisible);
  m_montage.SendNotification(44);
  EXPECT_EQ(SelectedRows(), (std::vector<int>{4}));
  ASSERT_EQ(wished.count(), 1);
  EXPECT_EQ(wished.front().front().toInt(), 4) << "the table is asked to show the first selected row";
  EXPECT_EQ(m_events.Count(44), 1);
  EXPECT_TRUE(m_markers[4]->IsSelected());
  // Qt returns an invalid QVariant for a dynamic property that is not set, so this proves the sync
  // mark was taken off the model again. Left behind, it would outlast the update it belongs to.
  EXPECT_FALSE(model->property(TMontageMarkerControl::kSyncingProperty).isValid());

  // Delete deletes the selected markers as one step.
  EXPECT_FALSE(model->setData(model->index(4, 2), QVariant(), TTableModel::kRemoveRowRole));
  // Marker 4 was the only one selected, so five rows become four. The false returned by setData is
  // therefore no sign that the deletion failed.
  EXPECT_EQ(model->rowCount(), 4);
  EXPECT_EQ(m_montage.GetHistory().FirstUndoableOperation()->GetShortDescription(), "Delete Marker");
}

TEST_F(MontageMarkerControlTest, TheCurrentRowIsTheFocusedMarkerAndRowsPlayToTheNext)
{
  TMarkerListModel* const model = m_montage.GetMarkerListModel();
  // NoUpdate moves the current row without selecting it, so the focused marker is shown to follow
  // the current row and not the selection.
  Selection()->setCurrentIndex(model->index(1, 2), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(m_montage.GetFocusedMarker(), m_markers[1]);
  // Both ends are inclusive: row 1 starts at 2000 and stops at 2999, one frame before the marker
  // at 3000.
  EXPECT_EQ(m_control.PlayRangeOfRow(1), (std::pair<frame_t, frame_t>{2000, 2999}));
  EXPECT_EQ(m_control.PlayRangeOfRow(4), (std::pair<frame_t, frame_t>{5000, m_montage.GetLength() - 1}));
  // Row 5 is one past the last; a start of -1 means there is no range to play.
  EXPECT_EQ(m_control.PlayRangeOfRow(5).first, -1);

  EXPECT_TRUE(m_control.SelectMarkerById(m_markers[3]->GetId()));
  EXPECT_EQ(SelectedRows(), (std::vector<int>{3}));
  EXPECT_TRUE(m_markers[3]->IsSelected());
  // A new id belongs to none of the markers, so the lookup has to fail.
  EXPECT_FALSE(m_control.SelectMarkerById(TMarker::NewId()));
}
} // namespace
