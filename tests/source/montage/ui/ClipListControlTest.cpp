// The Clip List window: it follows the focused montage (top row kept per montage, emptied for other
// documents), the current row becomes the focused clip unless only selected clips are listed, row
// selection selects clips, Play plays the current clip or stops it, a row header click shows its clip
// (not with Alt held, nor a double click), and the window carries its bars and the play column's icon.
#include "source/montage/ui/TClipListControl.h"

#include "source/documents/WavePlayRequests.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageModels.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/transport/ui/PlayActions.h"
#include "source/workspace/ActionSeedTables.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QIcon>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Both ends are inclusive, so a clip covers 1000 frames: start 5000 gives 5000..5999, with the
// source ending at frame 999. The montage takes ownership, and the returned pointer holds only as
// long as the montage keeps the clip.
TClip* AddClip(TMontage& montage, frame_t start)
{
  auto clip = std::make_unique<TClip>();
  clip->m_start = start;
  clip->m_end = start + 999;
  clip->m_sourceEnd = 999;
  clip->m_name = QStringLiteral("clip %1").arg(start);
  return montage.AddClip(std::move(clip));
}

// Focus changes are fed in by calling the handler with the old and the new document. Both montages
// are declared before the window and so outlive it.
TEST(ClipListControl, FollowsTheFocusedMontageAndKeepsItsTopRow)
{
  TMontage first;
  TMontage second;
  for (int i = 0; i < 60; ++i)
    AddClip(first, i * 1000);
  AddClip(second, 0);
  TClipListControl window;
  window.resize(650, 200);
  window.show();
  EXPECT_EQ(window.sizeHint(), QSize(650, 200));
  EXPECT_GE(window.minimumSizeHint().width(), 400);

  window._OnNewFocusedDocument(nullptr, &first);
  TTableView* const table = window.GetTable();
  ASSERT_EQ(table->model(), first.GetClipListModel());
  EXPECT_EQ(table->model()->rowCount(), 60);
  // The table lays its rows out before it scrolls.
  QCoreApplication::sendPostedEvents();
  table->doItemsLayout();
  table->scrollTo(table->model()->index(30, 1), QAbstractItemView::PositionAtTop);
  // The row is read back from the table instead of being taken as 30. It has to be above 0, or
  // finding it again later would prove nothing.
  int const top = table->rowAt(0);
  EXPECT_GT(top, 0);

  window._OnNewFocusedDocument(&first, &second);
  EXPECT_EQ(table->model()->rowCount(), 1);
  // The list in between has a single row and cannot be scrolled that far, so the old top row can
  // only come from what was kept for the first montage.
  window._OnNewFocusedDocument(&second, &first);
  EXPECT_EQ(table->rowAt(0), top);

  // Another kind of document empties the table.
  window._OnNewFocusedDocument(&first, nullptr);
  EXPECT_EQ(table->model(), nullptr);
  EXPECT_EQ(window.GetShownMontage(), nullptr);
}

TEST(ClipListControl, TheCurrentRowFocusesItsClipAndSelectedRowsSelectClips)
{
  TMontage montage;
  TClip* a = AddClip(montage, 0);
  TClip* b = AddClip(montage, 5000);
  TClip* c = AddClip(montage, 9000);
  TClipListControl window;
  window._OnNewFocusedDocument(nullptr, &montage);
  QItemSelectionModel* const selection = window.GetTable()->selectionModel();
  QAbstractItemModel* const model = window.GetTable()->model();
  selection->setCurrentIndex(model->index(1, 1),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  EXPECT_EQ(montage.GetFocusedClip(false), b);
  EXPECT_TRUE(b->IsSelected());
  // This adds a row to the selection without moving the current index, so b stays selected beside
  // c.
  selection->select(model->index(2, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_EQ(std::vector<bool>({a->IsSelected(), b->IsSelected(), c->IsSelected()}),
            std::vector<bool>({false, true, true}));
  // A column other than the one used above: the clip depends on the row of the index.
  EXPECT_EQ(window.ClipOfIndex(model->index(0, 3)), a);

  // Listing only the selected clips, the current row leaves the focused clip.
  montage.GetOptions().m_ssc = true;
  // The option is set directly on the montage, so the model has to be reset before its rows follow
  // it.
  montage.GetClipListModel()->_Reset();
  // NoUpdate moves the current index and leaves the selection as it is, so the change of the
  // current row is the only thing that could move the focus here.
  selection->setCurrentIndex(model->index(0, 1), QItemSelectionModel::NoUpdate);
  EXPECT_EQ(montage.GetFocusedClip(false), b);
}

TEST(ClipListControl, PlayPlaysTheCurrentClipAndStopsItTheSecondTime)
{
  TMontage montage;
  AddClip(montage, 0);
  TClip* b = AddClip(montage, 4000);
  TClipListControl window;
  window._OnNewFocusedDocument(nullptr, &montage);
  // Without a current row there is no clip to play, and the answer is empty.
  EXPECT_EQ(window._Play(QString()), QString());
  window.GetTable()->setCurrentIndex(window.GetTable()->model()->index(1, 1));

  std::vector<frame_t> played;
  // Static so that the lambdas below can use these two without capturing anything.
  static bool playing = false;
  static int stops = 0;
  // The services and the transport hooks are global, and the new play function refers to local
  // variables. Both are therefore copied here and put back at the end of the test.
  TPlayActionServices const savedServices = GetPlayActionServices();
  GetPlayActionServices().play = [&](TAudioObject*, int kind, frame_t position)
  {
    EXPECT_EQ(kind, 4);
    played.push_back(position);
    playing = true;
  };
  TDocumentTransportHooks const saved = DocumentTransportHooks();
  DocumentTransportHooks().isPlaybackActive = [] { return playing; };
  DocumentTransportHooks().stopPlayback = []
  {
    ++stops;
    playing = false;
    return true;
  };
  QString const answer = window._Play(QString());
  EXPECT_EQ(answer, QString::number(b->m_uid));
  // Asking with the query hint while the clip plays gives its id again and neither starts nor
  // stops anything. Handing that id back, as the next call does, stops the playback; the counts
  // below confirm one start, at b's start frame, and one stop.
  EXPECT_EQ(window._Play(ks_playbackQueryHint), answer);
  EXPECT_EQ(window._Play(answer), answer);
  EXPECT_EQ(played, std::vector<frame_t>{4000});
  EXPECT_EQ(stops, 1);
  DocumentTransportHooks() = saved;
  GetPlayActionServices() = savedServices;
}
} // namespace

TEST(ClipListControl, ARowHeaderClickShowsItsClipInTheMontageWindow)
{
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  AddClip(montage, 0);
  // Ten minutes into the montage at 44100 frames a second, while the range set below shows only
  // the first ten seconds.
  TClip* const far = AddClip(montage, 600 * 44100);
  TMontageView view(&montage);
  view.resize(918, 805);
  view.show();
  QCoreApplication::processEvents();
  TTrackArea* const area = view.GetTrackArea();
  area->SetVisibleRange({0, 10 * 44100}, 0, false);
  ASSERT_LT(area->GetVisibleEnd(), far->m_start);

  TClipListControl window;
  window.show();
  window._OnNewFocusedDocument(nullptr, &montage);
  // The header signal carries a row, not a clip, so the row is looked up in the model; a negative
  // one would mean that the clip is not listed.
  int const row = montage.GetClipListModel()->RowOfClip(far);
  ASSERT_GE(row, 0);
  // The table's row header tells of the click as it does for the mouse.
  emit window.GetTable()->verticalHeader()->sectionClicked(row);
  // The clip has to lie wholly inside the visible range; where exactly the view puts it is left
  // open.
  EXPECT_LE(area->GetVisibleStart(), far->m_start);
  EXPECT_GE(area->GetVisibleEnd(), far->m_end);
}

TEST(ClipListControl, AnAltClickOnARowHeaderAndADoubleClickShowNoClip)
{
  TMontage montage;
  AddClip(montage, 0);
  AddClip(montage, 5000);
  // The hook is replaced by one that records the clip, so no montage view is needed to tell
  // whether a click asked for one.
  TClipListControl::TTrackAreaHooks const saved = TClipListControl::TrackAreaHooks();
  std::vector<TClip*> shown;
  TClipListControl::TrackAreaHooks().showClip = [&shown](TMontage&, TClip& clip) { shown.push_back(&clip); };

  TClipListControl window;
  window.resize(650, 200);
  window.show();
  window._OnNewFocusedDocument(nullptr, &montage);
  QHeaderView* const rows = window.GetTable()->verticalHeader();
  QCoreApplication::sendPostedEvents();
  window.GetTable()->doItemsLayout();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int const row = 1;
  // The middle of the row in the header's viewport coordinates. It is right only once the table is
  // laid out, hence the layout and the wait for the window above.
  QPoint const onRow(rows->width() / 2, rows->sectionViewportPosition(row) + rows->sectionSize(row) / 2);
  TClip* const clip = window.ClipOfIndex(window.GetTable()->model()->index(row, 1));
  ASSERT_NE(clip, nullptr);

  QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::AltModifier, onRow);
  EXPECT_TRUE(shown.empty());
  // The signal is emitted directly, so that no single click comes before it and shows the clip.
  emit rows->sectionDoubleClicked(row);
  EXPECT_TRUE(shown.empty());
  // The same click without Alt shows the clip: the click reached the header.
  QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, onRow);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown.front(), clip);
  TClipListControl::TrackAreaHooks() = saved;
}

TEST(ClipListControl, CarriesItsMenuBarCommandBarAndThePlayColumnIcon)
{
  // Registered before the window is made, so that the tables are there when it builds its menu and
  // command bar.
  RegisterProgramActionSeedTables();
  RegisterProgramMenuSeedTables();
  TMontage montage;
  AddClip(montage, 0);
  TClipListControl window;
  EXPECT_EQ(window.GetActionRegistry().GetName(), "ClipListControlRegistry");
  auto* const bar = window.findChild<QMenuBar*>("MenuBarClips");
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->property("_ambrel_ToolMenuBar").toBool());
  ASSERT_EQ(bar->actions().size(), 1);
  QMenu* const functions = bar->actions().front()->menu();
  ASSERT_NE(functions, nullptr);
  EXPECT_EQ(functions->title(), "Functions");
  QAction* const customize = window.GetActionRegistry().GetAction("ActCustomizeClipListMenu");
  ASSERT_NE(customize, nullptr);
  EXPECT_TRUE(functions->actions().contains(customize));
  EXPECT_EQ(customize->text(), "Customize Command Bar...");
  // No expectation follows: the step only has to return and leave the window usable for the checks
  // below.
  customize->trigger();

  QToolBar* const commands = window.GetCommandBar();
  ASSERT_NE(commands, nullptr);
  EXPECT_FALSE(commands->isMovable());
  EXPECT_EQ(commands->iconSize(), QSize(16, 16));
  EXPECT_EQ(window.GetTable()->viewport()->property("_ambrel_BackgroundIcon").toString(), "clip 32");

  // The play column's header shows the speaker while the window is there.
  window._OnNewFocusedDocument(nullptr, &montage);
  QVariant const icon = montage.GetClipListModel()->headerData(0, Qt::Horizontal, Qt::DecorationRole);
  ASSERT_TRUE(icon.canConvert<QIcon>());
  EXPECT_FALSE(icon.value<QIcon>().isNull());
  // Column 0 alone is expected to have an icon; the next column answers with an invalid value
  // rather than an empty icon.
  EXPECT_FALSE(montage.GetClipListModel()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
}

TEST(ClipListControl, ItsBarsShareARowOrAreStacked)
{
  TClipListControl window;
  auto* const grid = qobject_cast<QGridLayout*>(window.layout());
  ASSERT_NE(grid, nullptr);
  auto place = [grid](QWidget* widget)
  {
    // These values stay when the widget is not in the grid, so a missing bar fails the comparison
    // instead of reading an unset position.
    int row = -1, column = -1, rows = 0, columns = 0;
    int const index = grid->indexOf(widget);
    if (index >= 0)
      grid->getItemPosition(index, &row, &column, &rows, &columns);
    return std::vector<int>{row, column, rows, columns};
  };
  using V = std::vector<int>;
  // Going back to the first arrangement shows that stacking can be undone, and the count of 3 that
  // no item is lost or added twice on the way.
  for (bool stacked : {false, true, false})
  {
    window.ArrangeBars(stacked);
    SCOPED_TRACE(stacked);
    EXPECT_EQ(grid->count(), 3);
    EXPECT_EQ(place(window.findChild<QMenuBar*>("MenuBarClips")), (V{0, 0, 1, 1}));
    EXPECT_EQ(place(window.GetCommandBar()), (stacked ? V{1, 0, 1, 1} : V{0, 1, 1, 1}));
    // Side by side the table spans both columns below the bars; stacked, everything sits in one
    // column and the table moves down to row 2.
    EXPECT_EQ(place(window.GetTable()), (stacked ? V{2, 0, 1, 1} : V{1, 0, 1, 2}));
  }
}

TEST(ClipListControl, ShownAgainItsColumnsFitTheirRows)
{
  TMontage montage;
  TClip* const clip = AddClip(montage, 0);
  TClipListControl window;
  window.resize(650, 200);
  window._OnNewFocusedDocument(nullptr, &montage);
  // The name changes while the window is still hidden, so the column keeps its old width until the
  // window is shown.
  clip->m_name = QStringLiteral("a clip name long enough to need a wider column than the title");
  montage.GetClipListModel()->_Reset();
  // Measured before the window is shown; that it is too small for the name proves that showing the
  // window widened the column.
  int const narrow = window.GetTable()->columnWidth(1);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int const needed = window.GetTable()->fontMetrics().horizontalAdvance(clip->m_name);
  EXPECT_LT(narrow, needed);
  EXPECT_GE(window.GetTable()->columnWidth(1), needed);
}
