// The framework's table helpers: the top row kept per document comes back when the table shows that
// document's rows again, Select All in a model selects every cell, and a tool window bound to its
// parent's window hides and comes back with it (but not after the user closed it).
#include "platform/ambrel/TTableView.h"

#include "platform/ambrel/TAutoHideChildToolWindow.h"

#include <QApplication>
#include <QDialog>
#include <QItemSelectionModel>
#include <QStandardItemModel>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace
{
QStandardItemModel* Rows(QObject* parent, int count)
{
  auto* const model = new QStandardItemModel(count, 3, parent);
  for (int row = 0; row < count; ++row)
    model->setItem(row, 0, new QStandardItem(QString::number(row)));
  return model;
}
} // namespace

TEST(TableViewMemento, TheTopRowComesBackPerDocumentAndSelectAllTakesEveryCell)
{
  TTableView table;
  table.resize(300, 200);
  QStandardItemModel* const model = Rows(&table, 200);
  table.setModel(model);
  table.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
  int const documentA = 0;
  int const documentB = 0;
  TTableViewMememtoMap memory;

  table.MakeRowVisible(150);
  int const topA = table.rowAt(0);
  EXPECT_GT(topA, 100);
  memory.StoreTopIndexForTable(&documentA, &table);
  table.scrollToTop();
  memory.StoreTopIndexForTable(&documentB, &table);
  memory.SetTopIndexForTable(&documentA, &table);
  EXPECT_EQ(table.rowAt(0), topA);
  memory.SetTopIndexForTable(&documentB, &table);
  EXPECT_EQ(table.rowAt(0), 0);
  // A document never stored, or a row the table no longer has, leaves the table where it is.
  int const unknown = 0;
  memory.SetTopIndexForTable(&unknown, &table);
  EXPECT_EQ(table.rowAt(0), 0);
  memory.StoreTopIndexForTable(&documentA, &table);
  table.MakeRowVisible(199);
  model->setRowCount(10);
  memory.SetTopIndexForTable(&documentA, &table);
  EXPECT_EQ(table.rowAt(0), 0);
  table.MakeRowVisible(-1);
  table.MakeRowVisible(10);

  SelectAllInModel(table.selectionModel());
  EXPECT_EQ(table.selectionModel()->selectedIndexes().size(), 10 * 3);
  SelectAllInModel(nullptr);
}

TEST(AutoHideChildToolWindow, FollowsItsParentsWindowUntilTheUserClosesIt)
{
  QWidget parent;
  parent.resize(300, 200);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  auto* const tool = new QDialog(&parent, Qt::Tool);
  new TAutoHideChildToolWindow(tool); // owned by the tool window
  tool->show();
  parent.hide();
  EXPECT_FALSE(tool->isVisible());
  parent.show();
  EXPECT_TRUE(tool->isVisible());
  // Closed by the user, it stays closed when the window comes back.
  tool->close();
  parent.hide();
  parent.show();
  EXPECT_FALSE(tool->isVisible());
}
