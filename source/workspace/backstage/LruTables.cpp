/*
 * Sets up the tables of recently used files and reads the user's choice back from them. After
 * SetupLruTable, table->model() holds the rows as displayed while TLruItemModel holds the entries,
 * so a row number has to go through the view helper before it is used on the entries.
 * CheckedLruFiles looks at the check boxes and not at the selection, so MirrorSelectionIntoChecks
 * must have run for a selection to count.
 */
#include "source/workspace/backstage/LruTables.h"

#include "source/filelists/TLruItemModel.h"

#include <QItemSelectionModel>
#include <QLineEdit>

TViewColumnInfoList LruBasicColumns()
{
  return {{0, 1, 0, 0, 1}, {1, 1, 1, 0, 1}, {2, 1, 3, 0, 0}, {-1, 0, 2, 0, 0}};
}

TViewColumnInfoList LruAudioColumns()
{
  TViewColumnInfoList columns = LruBasicColumns();
  // The closing record with -1 is kept last: it is taken off, columns 3 to 7 are added and it is
  // appended again, so four records become nine.
  columns.removeLast();
  for (int column = 3; column <= 7; ++column)
    columns.append({column, 1, 3, 0, 0});
  columns.append({-1, 0, 2, 0, 0});
  return columns;
}

TViewHorizontalHeader* SetupLruTable(TTableView* table, TLruItemModel* model, QLineEdit* search,
                                     QByteArray const& key)
{
  auto* const header = new TViewHorizontalHeader(LruBasicColumns(), table);
  table->setHorizontalHeader(header);
  header->setSortIndicatorShown(true);
  header->setSectionsClickable(true);
  header->setHighlightSections(false);
  header->setStretchLastSection(true);
  table->verticalHeader()->setDefaultSectionSize(table->verticalHeader()->minimumSectionSize());
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSortingEnabled(true);
  table->setTabKeyNavigation(false);
  table->setSelectionMode(QAbstractItemView::MultiSelection);
  table->setDragEnabled(true);
  table->setDragDropMode(QAbstractItemView::DragDrop);
  TViewHelper* const helper = GetViewHelper(table);
  helper->RegisterTypeAndSearchLineEdit(search);
  helper->SetModel(key, model, nullptr, LruBasicColumns(), model->GetProxy());
  // Sorting follows SetModel because the view sorts the model it holds at that moment.
  table->sortByColumn(2, Qt::AscendingOrder);
  return header;
}

void MirrorSelectionIntoChecks(TTableView* table, QItemSelection const& selected,
                               QItemSelection const& deselected)
{
  QAbstractItemModel* const model = table->model();
  for (QModelIndex const& index : deselected.indexes())
    model->setData(index, Qt::Unchecked, Qt::CheckStateRole);
  for (QModelIndex const& index : selected.indexes())
    model->setData(index, Qt::Checked, Qt::CheckStateRole);
}

QList<TFileName> CheckedLruFiles(TTableView* table, TLruItemModel const* model)
{
  QList<TFileName> names;
  QAbstractItemModel* const shown = table->model();
  if (!shown || !model)
    return names;
  TViewHelper* const helper = GetViewHelper(table);
  // The loop counts displayed rows. If sorting puts source row 5 at the top, row 0 here reads
  // Entry(5).
  for (int row = 0; row < shown->rowCount(); ++row)
    if (shown->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
      names << model->Entry(helper->SourceRowFromFilteredRow(row)).GetFileName();
  return names;
}

bool CanOpenLruSelection(TTableView const* table, TLruItemModel const* model)
{
  QItemSelectionModel const* const selection = table->selectionModel();
  bool const any = selection && selection->hasSelection();
  // any is tested first, so a table without a selection model gives false before selection is
  // dereferenced.
  return any && (model->CanSelectSeveral() || selection->selection().size() == 1);
}
