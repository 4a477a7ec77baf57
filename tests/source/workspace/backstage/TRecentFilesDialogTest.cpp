// The recent files dialog: the checked rows in the table's order are the result, a row the search
// hides is not, cancel gives nothing; the favourite list has its own title and no written-files
// filter.
#include "source/workspace/backstage/TRecentFilesDialog.h"

#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TTableView.h"
#include "source/filelists/TLruItemModel.h"

#include <QCheckBox>
#include <QDateTime>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace
{
class TRecentFilesDialogTest : public testing::Test
{
protected:
  void SetUp() override
  {
    TFileHistorian::Clear();
    QDateTime const base = QDateTime::fromSecsSinceEpoch(1700000000);
    // Newest first in the history: c, b, a; the table sorts by date ascending: a, b, c.
    int i = 0;
    for (char const* name : {"/music/a.wav", "/music/b.wav", "/music/c.wav"})
      TFileHistorian::AddRecentFile(TFileName(QString::fromLatin1(name)), 1, QDateTime(),
                                    base.addSecs(60 * i++), 0);
  }
  void TearDown() override { TFileHistorian::Clear(); }

  static QStringList Names(QList<TFileName> const& files)
  {
    QStringList names;
    for (TFileName const& file : files)
      names << file.qString();
    return names;
  }
  static int RowOf(TRecentFilesDialog& dialog, char const* name)
  {
    QAbstractItemModel* const model = dialog.m_lruItems->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString() == QLatin1String(name))
        return row;
    return -1;
  }
};
} // namespace

TEST_F(TRecentFilesDialogTest, CheckedRowsInDisplayOrderAndHiddenRowsLeftOut)
{
  TRecentFilesDialog dialog(nullptr, 0, 1, 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recently Used Files"));
  ASSERT_EQ(dialog.m_lruItems->model()->rowCount(), 3);
  dialog.m_lruItems->selectRow(RowOf(dialog, "c.wav"));
  dialog.m_lruItems->selectRow(RowOf(dialog, "a.wav"));
  QStringList expected;
  for (int row = 0; row < 3; ++row)
  {
    QString const name = dialog.m_lruItems->model()->index(row, 0).data().toString();
    if (name != QLatin1String("b.wav"))
      expected << QStringLiteral("/music/") + name;
  }
  dialog.accept();
  EXPECT_EQ(Names(dialog.GetResult()), expected);

  // A checked row that the search hides is not returned.
  TRecentFilesDialog searched(nullptr, 0, 1, 1);
  searched.m_lruItems->selectRow(RowOf(searched, "a.wav"));
  searched.m_lruItems->selectRow(RowOf(searched, "b.wav"));
  searched.m_searchField->setText(QStringLiteral("b.w"));
  searched.accept();
  EXPECT_EQ(Names(searched.GetResult()), QStringList{QStringLiteral("/music/b.wav")});

  // Cancel: nothing.
  TRecentFilesDialog cancelled(nullptr, 0, 1, 1);
  cancelled.m_lruItems->selectRow(0);
  cancelled.reject();
  EXPECT_TRUE(cancelled.GetResult().isEmpty());
}

TEST_F(TRecentFilesDialogTest, FavouritesHaveTheirTitleAndNoWrittenFilesFilter)
{
  TRecentFilesDialog dialog(nullptr, 1, 1, 1);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Favorite Files"));
  EXPECT_TRUE(dialog.m_onlyShowRecentlyCreatedFiles->isHidden());
  dialog.accept();
  EXPECT_TRUE(dialog.GetResult().isEmpty());
}
