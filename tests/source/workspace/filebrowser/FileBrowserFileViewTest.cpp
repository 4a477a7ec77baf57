// The file browser's list: its settings, the width samples, the header menu per column set and the
// drag signal.
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

namespace
{
// Reads the actions in the order the header holds them. Under the ActionsContextMenu policy Qt
// builds the popup from these same actions, so the texts stand for what a right click on the
// header shows.
QStringList MenuTexts(TFileBrowserFileView const& view)
{
  QStringList texts;
  for (QAction* const action : view.header()->actions())
    texts << action->text();
  return texts;
}
} // namespace

TEST(FileBrowserFileViewTest, IsAFlatSortableListEditedByKeyOnly)
{
  TFileBrowserFileView view;
  EXPECT_EQ(QAbstractItemView::SelectRows, view.selectionBehavior());
  EXPECT_EQ(QAbstractItemView::ExtendedSelection, view.selectionMode());
  EXPECT_FALSE(view.rootIsDecorated());
  EXPECT_TRUE(view.isSortingEnabled());
  // The whole trigger set is compared, so adding a double click or a click on a selected row as a
  // trigger fails here.
  EXPECT_EQ(QAbstractItemView::EditTriggers(QAbstractItemView::EditKeyPressed), view.editTriggers());
  EXPECT_EQ(QAbstractItemView::DragOnly, view.dragDropMode());
  EXPECT_EQ(Qt::CustomContextMenu, view.contextMenuPolicy());
  EXPECT_EQ(Qt::ActionsContextMenu, view.header()->contextMenuPolicy());
  EXPECT_EQ(0, view.header()->sortIndicatorSection());
  EXPECT_EQ(Qt::AscendingOrder, view.header()->sortIndicatorOrder());
}

TEST(FileBrowserFileViewTest, ColumnsGetAtLeastTheirSampleWidth)
{
  // Column 5 holds the one item of this model, so no row content can widen the other columns.
  QStandardItemModel model(1, 10);
  QString const wide(60, QLatin1Char('W'));
  model.setItem(0, 5, new QStandardItem(wide));
  TFileBrowserFileView view;
  view.setModel(&model);
  QFontMetrics const metrics(view.font());
  struct
  {
    int column;
    char const* sample;
  } const cases[] = {{0, "wwwwwwwwwwwwwwwwwwwwwwwwww"},
                     {1, "128.88wGB"},
                     {2, "Typew"},
                     {3, "10/29/81w02:02PM"},
                     {4, "44w000w"},
                     {6, "BwRatew"},
                     {7, "140 mn 25 s"},
                     {8, "Chw"}};
  for (auto const& c : cases)
  {
    EXPECT_GE(view.sizeHintForColumn(c.column), metrics.horizontalAdvance(c.sample)) << c.column;
    // Asking for a hint does not resize a section, so equal numbers mean that the view has already
    // applied its hints.
    EXPECT_EQ(view.sizeHintForColumn(c.column), view.header()->sectionSize(c.column)) << c.column;
  }
  // Contents wider than the sample win; a column without a sample keeps the base hint.
  EXPECT_GE(view.sizeHintForColumn(5), metrics.horizontalAdvance(wide));
  EXPECT_GT(view.sizeHintForColumn(5), metrics.horizontalAdvance("Bitsww"));
  // Column 9 lies past the sampled ones. A hint narrower than "Chw" shows that no sample was
  // applied to it.
  EXPECT_LT(view.sizeHintForColumn(9), metrics.horizontalAdvance("Chw"));
}

TEST(FileBrowserFileViewTest, HeaderMenuFollowsTheColumnSetAndHidesOneColumn)
{
  QTemporaryDir folder;
  TFileSystemModel model;
  model.setRootPath(folder.path());
  TFileBrowserFileView view;
  view.setModel(&model);
  view.setRootIndex(model.index(folder.path()));
  // The sort indicator moves to another section at every step of this test (1, then 0, then 2),
  // which gives the header a change to rebuild its menu on.
  view.header()->setSortIndicator(1, Qt::AscendingOrder);
  EXPECT_EQ((QStringList{"Show Size", "Show Type", "Show Date Modified"}), MenuTexts(view));

  model.SetDocType(1);
  view.ResetHeader();
  view.header()->setSortIndicator(0, Qt::AscendingOrder);
  QStringList const audio = MenuTexts(view);
  ASSERT_EQ(8, audio.size()) << audio.join('|').toStdString();
  EXPECT_EQ("Show Size", audio[0]);
  EXPECT_EQ("Show Bits", audio[4]);
  EXPECT_EQ("Show Channels", audio[7]);

  // Column 0 has no entry, so entry i stands for column i + 1: entry 4, "Show Bits", hides column
  // 5.
  QAction* const bits = view.header()->actions()[4];
  bits->trigger();
  for (int column = 0; column < 9; ++column)
    EXPECT_EQ(column == 5, view.header()->isSectionHidden(column)) << column;
  // A rebuild keeps the state: the entry of the hidden column is unchecked.
  view.header()->setSortIndicator(2, Qt::AscendingOrder);
  // The action is fetched from the header again, since a rebuild may have replaced the one that
  // bits points to.
  EXPECT_FALSE(view.header()->actions()[4]->isChecked());
  view.header()->actions()[4]->trigger();
  EXPECT_FALSE(view.header()->isSectionHidden(5));
}

TEST(FileBrowserFileViewTest, DragStartIsSignalledFirst)
{
  // startDrag is protected in Qt's item views. The using-declaration makes it callable here
  // without simulating mouse moves.
  struct TView : TFileBrowserFileView
  {
    using TFileBrowserFileView::startDrag;
  } view;
  QSignalSpy spy(&view, &TFileBrowserFileView::SignalUserStartsDragging);
  view.startDrag(Qt::CopyAction); // nothing selected: the base drag does nothing
  EXPECT_EQ(1, spy.count());
}
