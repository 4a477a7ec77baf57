// The favourite folders: drops (order, moves, plain files, other schemes, relative paths, many
// entries), missing folders, removal, the factory's list across a restart, and the theme function
// of a list that is gone.
#include "source/workspace/filebrowser/TFavoriteFoldersWidget.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/ThemeFunctions.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
// A concrete factory that tests can create twice: one instance stores the favourites, a fresh one
// reads them back, as after a restart.
class TTestFactory : public TDocFactory
{
public:
  TTestFactory() : TDocFactory("Podcast", "Podcast", "pod") {}
};

// Gives each test a temporary tree with the folders a to e and one plain file, take.wav. Names
// such as "gone" are not created on purpose: they stand for missing folders. The lists are locals
// of the tests, so they go before the model they point to.
class FavoriteFoldersTest : public testing::Test
{
protected:
  void SetUp() override
  {
    for (char const* name : {"a", "b", "c", "d", "e"})
      QDir(m_tree.path()).mkpath(name);
    QFile file(Path("take.wav"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    m_model.setRootPath(m_tree.path());
  }
  // Cleaned, so that a path built here compares equal to the cleaned form the favourites hold.
  QString Path(QString const& name) const { return QDir::cleanPath(m_tree.path() + "/" + name); }
  QUrl Url(QString const& name) const { return QUrl::fromLocalFile(Path(name)); }
  // Gives the favourites in row order, relative to the tree, so expectations don't depend on the
  // temporary folder's name.
  QStringList Names(TUrlModel const& model) const
  {
    QStringList names;
    for (QUrl const& url : model.Urls())
      names << QDir(m_tree.path()).relativeFilePath(url.toLocalFile());
    return names;
  }
  // The row is the place to insert before, counted while a moved favourite is still in the list;
  // -1 appends. The invalid parent index makes it a drop between top-level rows.
  bool Drop(TUrlModel& model, QList<QUrl> const& urls, int row)
  {
    QMimeData data;
    data.setUrls(urls);
    return model.dropMimeData(&data, Qt::CopyAction, row, 0, QModelIndex());
  }

  // Declared before the model, so the model is destroyed first and the folder it is rooted at is
  // removed after it.
  QTemporaryDir m_tree;
  TFileSystemModel m_model;
};
} // namespace

TEST_F(FavoriteFoldersTest, DropsInsertMoveAndClean)
{
  TFavoriteFoldersWidget list(nullptr, &m_model);
  TUrlModel& model = *qobject_cast<TUrlModel*>(list.model());
  model.SetUrls({Url("a"), Url("b"), Url("a")});
  EXPECT_EQ((QStringList{"a", "b"}), Names(model)); // duplicates collapse at their first place

  // The cases run on one model without a reset, so each expectation starts from the list the case
  // before left; reordering them breaks the test. In the third, d sits at row 3 of b, a, c, d; it
  // is taken out and goes back in at row 2, above c.
  struct
  {
    char const* name;
    QList<QUrl> urls;
    int row;
    QStringList expected;
  } const cases[] = {
      {"two between the first and second", {Url("c"), Url("d")}, 1, {"a", "c", "d", "b"}},
      {"a favourite again moves", {Url("b")}, 0, {"b", "a", "c", "d"}},
      {"the last right above itself", {Url("d")}, 3, {"b", "a", "d", "c"}},
      {"cleaned paths are one favourite",
       {QUrl::fromLocalFile(Path("e") + "/../a//")},
       -1,
       {"b", "d", "c", "a"}},
      {"other schemes and relative paths",
       {QUrl("https://example.com/e"), QUrl::fromLocalFile("e"), QUrl("file:e"), Url("e")},
       0,
       {"e", "b", "d", "c", "a"}},
      {"a plain file is skipped", {Url("take.wav")}, 0, {"e", "b", "d", "c", "a"}},
  };
  for (auto const& c : cases)
  {
    // True even when every entry is skipped, as with the plain file; only data without URLs, tried
    // below, is refused.
    EXPECT_TRUE(Drop(model, c.urls, c.row)) << c.name;
    EXPECT_EQ(c.expected, Names(model)) << c.name;
  }
  QMimeData text;
  text.setText("no urls");
  EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, 0, 0, QModelIndex()));

  // Thousands of entries: the list takes a bounded part.
  QList<QUrl> many;
  // All paths differ, so none collapse as duplicates, and none exist: missing folders are still
  // accepted as favourites.
  for (int i = 0; i < 10000; ++i)
    many << QUrl::fromLocalFile(Path(QString("missing/%1").arg(i)));
  EXPECT_TRUE(Drop(model, many, 0));
  // The 5 are e, b, d, c and a from the last case; the rest of the 10000 beyond the limit is
  // dropped.
  EXPECT_EQ(5 + TUrlModel::kMaxDroppedUrls, model.rowCount());
}

TEST_F(FavoriteFoldersTest, DragWithAPlainFileIsRefusedWhole)
{
  TFavoriteFoldersWidget list(nullptr, &m_model);
  // Stricter than the drop, which merely skips a plain file: here one refuses the whole drag. A
  // URL of another scheme does not, as long as folders come with it.
  struct
  {
    QList<QUrl> urls;
    bool accepted;
  } const cases[] = {{{Url("a"), Url("take.wav")}, false},
                     {{Url("a"), QUrl("https://example.com/x"), Url("b")}, true}};
  for (auto const& c : cases)
  {
    QMimeData data;
    data.setUrls(c.urls);
    QDragEnterEvent event(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Cleared first, so that an accepted event can only come from the list's handler.
    event.setAccepted(false);
    // Item views receive drag events through their viewport, not through the list widget itself.
    QCoreApplication::sendEvent(list.viewport(), &event);
    EXPECT_EQ(c.accepted, event.isAccepted());
  }
}

TEST_F(FavoriteFoldersTest, FactoryKeepsTheListAcrossARestartAndMissingFoldersStay)
{
  TTestFactory factory;
  QByteArray bytes;
  {
    TFavoriteFoldersWidget list(nullptr, &m_model);
    qobject_cast<TUrlModel*>(list.model())->SetUrls({Url("c"), Url("a"), Url("gone")});
    list.StoreInFactory(&factory);
    // No factory is a valid argument: the call does nothing, and the list stored just before must
    // survive it.
    list.StoreInFactory(nullptr);
    TTaggedOutputStream out(EStreamMode(0), "Factories", EAutoDeleteItems);
    factory.WriteState(out, "Podcast");
    bytes = out.GetAsByteArray();
  }
  // Shares nothing with the first factory, so the list can reach it only through the bytes.
  TTestFactory restarted;
  {
    TTaggedInputStream in(EStreamMode(0), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    restarted.RestoreState(in, "Podcast");
  }
  EXPECT_EQ((QStringList{Path("c"), Path("a"), Path("gone")}),
            restarted.GetFavoriteFolders().ToQStringList());

  TFavoriteFoldersWidget list(nullptr, &m_model);
  list.LoadFromFactory(&restarted);
  ASSERT_EQ(3, qobject_cast<TUrlModel*>(list.model())->rowCount());
  // Still used for the last selection below; it stays valid because no row is added or removed in
  // between.
  QModelIndex const gone = qobject_cast<TUrlModel*>(list.model())->index(2, 0);
  EXPECT_EQ("gone", gone.data().toString());
  // A missing folder still gets an icon.
  EXPECT_FALSE(gone.data(Qt::DecorationRole).isNull());
  list.LoadFromFactory(nullptr); // no factory: the entries stay
  EXPECT_EQ(3, qobject_cast<TUrlModel*>(list.model())->rowCount());

  // Selecting a known folder goes there; the missing one goes nowhere.
  QSignalSpy go(&list, &TFavoriteFoldersWidget::SignalGoToUrl);
  list.setCurrentIndex(qobject_cast<TUrlModel*>(list.model())->index(1, 0));
  ASSERT_EQ(1, go.count());
  EXPECT_EQ(Url("a"), go[0][0].toUrl());
  EXPECT_TRUE(list.selectionModel()->isSelected(qobject_cast<TUrlModel*>(list.model())->index(1, 0)));
  list.setCurrentIndex(gone);
  // Still the one signal from folder a.
  EXPECT_EQ(1, go.count());
}

// Delete acts on the selected rows, while the menu action acts on the entry at the position it
// carries, selected or not.
TEST_F(FavoriteFoldersTest, RemovingTakesTheSelectionOrTheMenuEntry)
{
  TFavoriteFoldersWidget list(nullptr, &m_model);
  TUrlModel& model = *qobject_cast<TUrlModel*>(list.model());
  model.SetUrls({Url("a"), Url("b"), Url("c")});
  // Makes sure the key finds no selection, whatever filling the model left.
  list.selectionModel()->clear();
  QTest::keyRelease(&list, Qt::Key_Delete);
  EXPECT_EQ(3, model.rowCount()); // nothing selected: nothing removed

  QAction menuEntry;
  QObject::connect(&menuEntry, &QAction::triggered, &list, &TFavoriteFoldersWidget::_RemoveEntry);
  // The rows need a laid-out area, since the entry is found again by its position.
  list.resize(200, 200);
  // The data is a point in the list, not a row: the centre of row 1 leads to b.
  menuEntry.setData(list.visualRect(model.index(1, 0)).center());
  menuEntry.trigger();
  EXPECT_EQ((QStringList{"a", "c"}), Names(model));

  list.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select);
  // Two rows at once: when a goes, c moves from row 1 to row 0, so the removal has to cope with
  // shifting rows.
  list.selectionModel()->select(model.index(1, 0), QItemSelectionModel::Select);
  QTest::keyRelease(&list, Qt::Key_Delete);
  EXPECT_EQ(0, model.rowCount());
}

TEST_F(FavoriteFoldersTest, ThemeChangeAfterTheListIsGone)
{
  auto list = std::make_unique<TFavoriteFoldersWidget>(nullptr, &m_model);
  qobject_cast<TUrlModel*>(list->model())->SetUrls({Url("a")});
  RunFunctionsCalledOnUpdatedTheme();
  // With the list alive, the theme function runs and leaves its entries alone.
  EXPECT_EQ(1, qobject_cast<TUrlModel*>(list->model())->rowCount());
  // Only the list and its URL model go; the file system model belongs to the fixture and stays.
  list.reset();
  RunFunctionsCalledOnUpdatedTheme(); // under ASan: nothing runs for the freed model
}
