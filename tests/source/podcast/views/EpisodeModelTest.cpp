/*
 * Exercises the table model that shows a podcast's feed and episodes, with a real podcast, window
 * and table behind it. Row 0 is the feed and the rows after it are the episodes, so a row is also
 * an item index. The tests read cells and flags, toggle the check box, and carry entries from
 * mimeData to dropMimeData as a drag would. Edits go through the model into the podcast, and the
 * window reports them by a signal. Pending events matter for the order of steps, because the
 * window saves its fields from the event loop.
 */
#include "source/podcast/views/TEpisodeModel.h"

#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastView.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// The tests never reach the user's own credential store.
bool const s_noUserBus = (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"), true);

// A podcast window with its model and table; the items are titled F, then E1, E2, ... from row 1.
struct TPodcastWindow
{
  explicit TPodcastWindow(int episodes, char const* prefix = "E")
  {
    // The save queued by the window's first load, before the items change under it.
    QCoreApplication::processEvents();
    // Item 0 is the feed, so n episodes need n + 1 items: three episodes end with four. Deleting
    // from the end keeps the feed.
    while (podcast.GetItemCount() < episodes + 1)
      podcast.AddItem(0);
    while (podcast.GetItemCount() > episodes + 1)
      podcast.DeleteItem(podcast.GetItemCount() - 1);
    podcast.GetItem(0)->m_title = "F";
    for (int i = 1; i < podcast.GetItemCount(); ++i)
      podcast.GetItem(i)->m_title = QStringLiteral("%1%2").arg(prefix).arg(i).toUtf8().constData();
    model = new TEpisodeModel(&podcast, &window, &table);
    table.setModel(model);
    // The window shows the feed as made here; the save its load queues writes back what it loaded.
    window._EpisodeSelected(window.m_episodeList->model()->index(0, 0), QModelIndex());
    // Runs the queued save now, so it can't overwrite a title that a test changes later.
    QCoreApplication::processEvents();
  }

  QStringList Titles() const
  {
    QStringList titles;
    for (int i = 0; i < podcast.GetItemCount(); ++i)
      titles << QString::fromUtf8(podcast.GetItem(i)->m_title.c_str());
    return titles;
  }

  std::unique_ptr<QMimeData> Drag(int row) const
  {
    // mimeData creates an object the caller has to delete, hence the unique_ptr.
    return std::unique_ptr<QMimeData>(model->mimeData({model->index(row, 3)}));
  }

  // The window is given a pointer to the podcast, so the podcast is declared first and destroyed
  // last.
  TPodcastDoc podcast;
  TPodcastView window{&podcast};
  QTableView table;
  TEpisodeModel* model = nullptr;
};
} // namespace

TEST(EpisodeModelTest, ColumnsFlagsAndHeadersFollowTheItems)
{
  TPodcastWindow w(3);
  TEpisodeModel& m = *w.model;
  w.podcast.GetItem(2)->m_flags |= TPodcastItem::EDisabled;
  ASSERT_EQ(m.rowCount(), 4);
  EXPECT_EQ(m.rowCount(m.index(0, 0)), 0);
  EXPECT_EQ(m.columnCount(), 4);

  struct Row
  {
    char const* item;
    QVariant check;
    int enabledFlags;
  };
  // 45 is selectable 1, drag 4, drop 8 and enabled 32; 61 adds 16 for the user check box, which
  // the feed lacks. Episode numbers run from the bottom up: with four items, row 1 is Episode 3
  // and row 3 is Episode 1. Row 2 is unchecked because it was disabled above.
  Row const rows[] = {{"Feed", QVariant(), 45},
                      {"Episode 3", int(Qt::Checked), 61},
                      {"Episode 2", int(Qt::Unchecked), 61},
                      {"Episode 1", int(Qt::Checked), 61}};
  for (int r = 0; r < 4; ++r)
  {
    SCOPED_TRACE(r);
    EXPECT_EQ(m.data(m.index(r, 0), Qt::DisplayRole).toString(), rows[r].item);
    EXPECT_EQ(m.data(m.index(r, 0), Qt::ForegroundRole).value<QColor>(), TTableModel::ThemeTextColor(1));
    EXPECT_EQ(m.data(m.index(r, 1), Qt::CheckStateRole), rows[r].check);
    // 132 is centred both ways: 4 horizontally plus 128 vertically.
    EXPECT_EQ(m.data(m.index(r, 1), Qt::TextAlignmentRole).toInt(), 132);
    EXPECT_FALSE(m.data(m.index(r, 1), Qt::DisplayRole).isValid());
    EXPECT_EQ(m.data(m.index(r, 2), Qt::DisplayRole).toString(), w.podcast.GetItemDateText(r));
    EXPECT_EQ(m.data(m.index(r, 3), Qt::DisplayRole).toString(), w.Titles()[r]);
    EXPECT_FALSE(m.data(m.index(r, 3), Qt::CheckStateRole).isValid());
    EXPECT_EQ(int(m.flags(m.index(r, 1))), rows[r].enabledFlags);
    for (int c : {0, 2, 3})
      EXPECT_EQ(int(m.flags(m.index(r, c))), 45) << c;
  }
  // The area outside the rows accepts drops too; without this flag nothing could be dropped below
  // the table.
  EXPECT_EQ(m.flags(QModelIndex()), Qt::ItemIsDropEnabled);
  EXPECT_FALSE(m.data(m.index(4, 0), Qt::DisplayRole).isValid());

  QStringList const headers = {"Item", "Enabled", "Date", "Title", ""};
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(m.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]) << c;
  EXPECT_EQ(m.headerData(3, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft));
  EXPECT_EQ(m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), int(Qt::AlignHCenter));
  EXPECT_EQ(m.supportedDragActions(), Qt::MoveAction);
  EXPECT_EQ(m.supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
}

TEST(EpisodeModelTest, OnlyAnEpisodesCheckBoxChangesAndABurstSignalsOnce)
{
  TPodcastWindow w(2);
  TEpisodeModel& m = *w.model;
  QSignalSpy changes(&w.window, &TPodcastView::SignalChange);
  QSignalSpy cells(&m, &QAbstractItemModel::dataChanged);
  w.table.setCurrentIndex(m.index(2, 0));

  struct Case
  {
    int row, column, role;
    QVariant value;
    bool result;
    uint32_t flags; // of the row afterwards, when it changed
  };
  // The cases run in order on one window, each from the flags the one before left. Row 1 goes from
  // enabled to disabled, stays disabled, is enabled, and is disabled again by the value 1.
  Case const cases[] = {
      {1, 1, Qt::CheckStateRole, int(Qt::Unchecked), true, TPodcastItem::EDisabled},
      {1, 1, Qt::CheckStateRole, int(Qt::Unchecked), false, TPodcastItem::EDisabled}, // same state
      {1, 1, Qt::CheckStateRole, int(Qt::Checked), true, 0},
      {1, 1, Qt::CheckStateRole, 1, true, TPodcastItem::EDisabled}, // anything but 2 is unchecked
      {0, 1, Qt::CheckStateRole, int(Qt::Unchecked), false, 0},     // the feed has no check box
      {2, 0, Qt::CheckStateRole, int(Qt::Unchecked), false, 0},
      {2, 1, Qt::DisplayRole, int(Qt::Unchecked), false, 0},
      {3, 1, Qt::CheckStateRole, int(Qt::Unchecked), false, 0}, // beyond the items
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.row << "," << c.column << "," << c.role);
    cells.clear();
    // Row 3 is past the feed and two episodes, so its item must not be fetched.
    bool const inRange = c.row < w.podcast.GetItemCount();
    uint32_t const before = inRange ? w.podcast.GetItem(c.row)->m_flags : 0;
    EXPECT_EQ(m.setData(m.index(c.row, c.column), c.value, c.role), c.result);
    if (inRange)
    {
      EXPECT_EQ(w.podcast.GetItem(c.row)->m_flags, c.result ? c.flags : before);
    }
    if (c.result)
    {
      // The cell and the feed's date cell.
      ASSERT_EQ(cells.count(), 2);
      EXPECT_EQ(cells[0][0].toModelIndex(), m.index(c.row, 1));
      EXPECT_EQ(cells[1][0].toModelIndex(), m.index(0, 2));
    }
    else
    {
      EXPECT_EQ(cells.count(), 0);
    }
  }
  // Three changes, one signal while the window has not saved.
  ASSERT_EQ(changes.count(), 1);
  EXPECT_EQ(changes[0][0].toInt(), 2);
  EXPECT_EQ(changes[0][1].toInt(), 0);
  EXPECT_TRUE(w.window.IsMainChangePending());
  // Clearing the pending mark stands for a finished save; the next change is then signalled again
  // and the count goes from 1 to 2.
  w.window.SetMainChangePending(false);
  EXPECT_TRUE(m.setData(m.index(2, 1), int(Qt::Unchecked), Qt::CheckStateRole));
  EXPECT_EQ(changes.count(), 2);
}

TEST(EpisodeModelTest, ADragCarriesACopyOfTheEntryAndItsTitle)
{
  TPodcastWindow w(2);
  EXPECT_EQ(w.model->mimeTypes(), (QStringList{"PodcastEpisodeIndex", "text/plain"}));
  EXPECT_EQ(w.model->mimeData({}), nullptr);
  auto const data = w.Drag(2);
  auto const* const entry = qobject_cast<TPodcastItemMimeData const*>(data.get());
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->hasFormat("PodcastEpisodeIndex"));
  // The format is a mark without bytes. The entry itself travels inside the object.
  EXPECT_TRUE(entry->data("PodcastEpisodeIndex").isEmpty());
  EXPECT_EQ(entry->text(), "E2");
  EXPECT_EQ(entry->GetRow(), 2);
  EXPECT_EQ(entry->GetSource(), &w.window);
  EXPECT_STREQ(entry->GetItem().m_title.c_str(), "E2");
  // The dragged copy gets a guid of its own, so it can become a separate entry in another podcast.
  EXPECT_STRNE(entry->GetItem().m_guid.c_str(), w.podcast.GetItem(2)->m_guid.c_str());

  // The two-pass drop keeps a copy that is still an entry.
  std::unique_ptr<TMimeData> const copy = entry->Clone();
  // Clone returns the base type; the cast checks that the copy kept the derived class and with it
  // the entry.
  auto const* const copied = qobject_cast<TPodcastItemMimeData const*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetRow(), 2);
  EXPECT_EQ(copied->text(), "E2");
  EXPECT_TRUE(copied->hasFormat("PodcastEpisodeIndex"));
}

TEST(EpisodeModelTest, DropsWithinOneWindowNeverMoveTheFeed)
{
  struct Case
  {
    char const* name;
    int episodes, source, row, parentRow;
    bool result;
    char const* titles;
    int current;
  };
  // A row of -1 with a parent row is a drop onto that row; with no parent either, it is a drop
  // below the table. E3 dropped at 1 goes before E1 and becomes row 1. A drop at 0 is moved down
  // to 1 because the feed keeps its place, and row 7 counts as the end. A refused drop leaves no
  // current row, -1.
  Case const cases[] = {
      {"episode up between rows", 3, 3, 1, -1, true, "F E3 E1 E2", 1},
      {"episode onto a row", 3, 1, -1, 2, true, "F E2 E1 E3", 2},
      {"episode above the feed", 3, 3, 0, -1, true, "F E3 E1 E2", 1},
      {"episode below the table", 3, 1, -1, -1, true, "F E2 E3 E1", 3},
      {"episode past the last row", 3, 1, 7, -1, true, "F E2 E3 E1", 3},
      {"feed onto an episode", 3, 0, -1, 2, false, "F E1 E2 E3", -1},
      {"feed above the feed", 3, 0, 0, -1, false, "F E1 E2 E3", -1},
      {"feed below the table", 3, 0, -1, -1, false, "F E1 E2 E3", -1},
      {"feed alone below itself", 0, 0, 1, -1, true, "F", 0},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TPodcastWindow w(c.episodes);
    auto const data = w.Drag(c.source);
    QModelIndex const parent = c.parentRow >= 0 ? w.model->index(c.parentRow, 0) : QModelIndex();
    // Taken from the podcast before the drop, since the dragged copy has a different guid.
    QString const guid = QString::fromUtf8(w.podcast.GetItem(c.source)->m_guid.c_str());
    EXPECT_EQ(w.model->dropMimeData(data.get(), Qt::MoveAction, c.row, 0, parent), c.result);
    EXPECT_EQ(w.Titles().join(' '), c.titles);
    EXPECT_EQ(w.table.currentIndex().row(), c.current);
    if (c.result)
    {
      // The moved entry keeps its guid.
      EXPECT_EQ(QString::fromUtf8(w.podcast.GetItem(c.current)->m_guid.c_str()), guid);
      // No load is left open: the entry the window shows next takes what is typed.
      w.window.SetCurrentRow(-1);
      w.window.SetCurrentRow(c.current);
      w.window.m_title->setText(QStringLiteral("typed"));
      QCoreApplication::processEvents();
      EXPECT_STREQ(w.podcast.GetItem(c.current)->m_title.c_str(), "typed");
    }
  }
}

TEST(EpisodeModelTest, DropsFromAnotherPodcastCopyAndLeaveTheSourceAlone)
{
  struct Case
  {
    char const* name;
    int source, row, parentRow;
    bool result;
    char const* titles;
    int current;
  };
  // An episode is inserted: O2 dropped at 3 lands between E2 and E3, giving five items. A feed
  // replaces the target's feed when dropped onto row 0, so the count stays four, and is refused
  // elsewhere. An episode at row 0 is refused here, whereas a move within one window shifts it to
  // 1.
  Case const cases[] = {
      {"episode between rows 2 and 3", 2, 3, -1, true, "F E1 E2 O2 E3", 3},
      {"episode below the table", 1, -1, -1, true, "F E1 E2 E3 O1", 4},
      {"episode onto the feed row", 1, 0, -1, false, "F E1 E2 E3", -1},
      {"feed onto row 0", 0, -1, 0, true, "OF E1 E2 E3", 0},
      {"feed onto an episode", 0, -1, 2, false, "F E1 E2 E3", -1},
      {"feed below the table", 0, -1, -1, false, "F E1 E2 E3", -1},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TPodcastWindow target(3);
    TPodcastWindow source(2, "O");
    // Both windows title their feed F, so this one is renamed to show which feed the target holds
    // afterwards. The link and flags show that more than the title is copied.
    source.podcast.GetItem(0)->m_title = "OF";
    source.podcast.GetItem(0)->m_link = "https://example.org/show";
    source.podcast.GetItem(0)->m_flags = TPodcastItem::EDateOfMostRecentEpisode;
    QStringList const sourceTitles = source.Titles();
    QString const sourceGuid = QString::fromUtf8(source.podcast.GetItem(c.source)->m_guid.c_str());
    auto const data = source.Drag(c.source);
    QModelIndex const parent = c.parentRow >= 0 ? target.model->index(c.parentRow, 0) : QModelIndex();
    EXPECT_EQ(target.model->dropMimeData(data.get(), Qt::CopyAction, c.row, 0, parent), c.result);
    EXPECT_EQ(target.Titles().join(' '), c.titles);
    EXPECT_EQ(target.model->rowCount(), target.podcast.GetItemCount());
    EXPECT_EQ(target.table.currentIndex().row(), c.current);
    EXPECT_EQ(source.Titles(), sourceTitles);
    if (!c.result)
      continue;
    TPodcastItem const& dropped = *target.podcast.GetItem(c.current);
    EXPECT_NE(QString::fromUtf8(dropped.m_guid.c_str()), sourceGuid);
    EXPECT_FALSE(QString::fromUtf8(dropped.m_guid.c_str()).isEmpty());
    EXPECT_EQ(dropped.m_flags, source.podcast.GetItem(c.source)->m_flags);
    EXPECT_STREQ(dropped.m_link.c_str(), source.podcast.GetItem(c.source)->m_link.c_str());
  }
}

TEST(EpisodeModelTest, OnlyAnEntryOfThisProcessDrops)
{
  TPodcastWindow w(2);
  QMimeData text;
  text.setText("Not an episode");
  // Has the right format name but is not a TPodcastItemMimeData, so it holds no entry to drop.
  TMimeData marked;
  marked.setData("PodcastEpisodeIndex", QByteArray());
  marked.setText("Not an episode either");
  for (QMimeData const* data : {static_cast<QMimeData const*>(&text), static_cast<QMimeData const*>(&marked)})
  {
    EXPECT_FALSE(w.model->dropMimeData(data, Qt::CopyAction, 1, 0, QModelIndex()));
    EXPECT_EQ(w.Titles().join(' '), "F E1 E2");
  }
  // An ignored drop reports success even for data that holds no entry, and changes nothing.
  EXPECT_TRUE(w.model->dropMimeData(&text, Qt::IgnoreAction, 1, 0, QModelIndex()));
  EXPECT_EQ(w.Titles().join(' '), "F E1 E2");
}
