/*
 * Filters the rows of a file-system model and decides where a sort takes place. A change of the
 * model's name filters reaches invalidateFilter() through a signal, and filterAcceptsRow() then
 * judges the rows again. sort() passes the first four columns to the source; for a later column it
 * has the model probe the folder first, then lets the base class order the rows through
 * lessThan(). A source of another type has its rows accepted unfiltered and is sorted without
 * probing.
 */
#include "source/workspace/filebrowser/TFileSystemSortFilterProxy.h"

#include "core/runtime/LogCategories.h"
#include "core/text/QStringUtilities.h"
#include "platform/ambrel/TScopedWaitCursor.h"
#include "source/filelists/FileColumns.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include <QFileSystemModel>
#include <QLoggingCategory>

TFileSystemSortFilterProxy::TFileSystemSortFilterProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
  // lessThan() reads this role, under which the model gives audio columns as numbers instead of
  // display text.
  setSortRole(kFileSortRole);
}

TFileSystemSortFilterProxy::~TFileSystemSortFilterProxy() = default;

void TFileSystemSortFilterProxy::setSourceModel(QAbstractItemModel* model)
{
  // Must come before the base call, after which sourceModel() is already the new model and the old
  // one would stay connected.
  if (auto* const old = qobject_cast<TFileSystemModel*>(sourceModel()))
    disconnect(old, &TFileSystemModel::SignalNameFiltersChanged, this, nullptr);
  QSortFilterProxyModel::setSourceModel(model);
  if (auto* const files = qobject_cast<TFileSystemModel*>(model))
    connect(files, &TFileSystemModel::SignalNameFiltersChanged, this,
            &TFileSystemSortFilterProxy::invalidateFilter);
}

void TFileSystemSortFilterProxy::sort(int column, Qt::SortOrder order)
{
  // A column the model does not have (a damaged saved header names any) sorts nothing.
  if (column < -1 || column >= columnCount())
    return;
  // A folder whose entries have not come yet sorts at once: the list's first sort, while the window
  // is still being built, loaded the cursor theme for a cursor nobody sees.
  TScopedWaitCursor const wait(HasEntriesToSort());
  // The cast turns -1 into the largest unsigned value, so -1 skips this branch and reaches the
  // base class, which restores the source's order.
  if (static_cast<unsigned>(column) <= 3u)
  {
    if (QAbstractItemModel* const source = sourceModel())
      source->sort(column, order);
    return;
  }
  // The values of every file of the folder, before they are compared.
  if (auto* const model = qobject_cast<TFileSystemModel*>(sourceModel()); model && column > 3)
    model->ProbeRootFolder();
  QSortFilterProxyModel::sort(column, order);
}

bool TFileSystemSortFilterProxy::HasEntriesToSort() const
{
  QAbstractItemModel const* const source = sourceModel();
  if (!source)
    return false;
  auto const* const files = qobject_cast<QFileSystemModel const*>(source);
  QModelIndex const root = files ? files->index(files->rootPath()) : QModelIndex();
  int const rows = source->rowCount(root);
  // The files the name filters hide are no entries to sort.
  auto const* const filtered = qobject_cast<TFileSystemModel const*>(source);
  if (!filtered || filtered->nameFilters().isEmpty())
    return rows > 0;
  for (int row = 0; row < rows; ++row)
    if (filtered->PassesNameFilters(filtered->index(row, 0, root)))
      return true;
  return false;
}

bool TFileSystemSortFilterProxy::filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const
{
  // Counts nested calls; the destructor lowers the count on every return path.
  struct TDepth
  {
    int& depth;
    ~TDepth() { --depth; }
  } const depth{++m_depth};
  // A depth of 2 means that a model call made below has started filtering again; the inner row is
  // refused rather than recursing further.
  if (m_depth > 1)
  {
    qCWarning(LogPaths) << "filterAcceptsRow recursion";
    return false;
  }
  auto const* const model = qobject_cast<TFileSystemModel const*>(sourceModel());
  if (!model)
    return true;
  QModelIndex const row = model->index(sourceRow, 0, sourceParent);
  if (!model->PassesNameFilters(row))
    return false;
  QModelIndex const root = model->index(model->rootPath(), 0);
  // The search pattern judges only direct children of the shown folder. Refusing a folder above it
  // would remove the shown folder from the proxy along with its parent.
  if (!row.isValid() || !sourceParent.isValid() || sourceParent != root || row == sourceParent)
    return true;
  QString const name = model->data(row, Qt::DisplayRole).toString();
  return filterRegExp().indexIn(name) != -1;
}

bool TFileSystemSortFilterProxy::lessThan(QModelIndex const& left, QModelIndex const& right) const
{
  QVariant const a = left.model() ? left.data(sortRole()) : QVariant();
  QVariant const b = right.model() ? right.data(sortRole()) : QVariant();
  // Unknown values arrive as -1 and so come first in ascending order.
  if (a.type() == QVariant::LongLong && b.type() == QVariant::LongLong)
    return a.toLongLong() < b.toLongLong();
  if (a.type() == QVariant::String)
  {
    QString x = a.toString();
    QString y = b.toString();
    // Missing units are filled in so that hours, minutes and seconds line up: "50 s" becomes "0 h0
    // mn50 s" and "3 mn 5 s" becomes "0 h3 mn 5 s", which puts the 50 seconds first. Minutes are
    // added before hours, so the hours end up in front.
    if (sortColumn() == EFileColumnLength)
      for (QString* text : {&x, &y})
      {
        if (!text->contains(QLatin1String("mn")))
          text->prepend(QLatin1String("0 mn"));
        if (!text->contains(QLatin1Char('h')))
          text->prepend(QLatin1String("0 h"));
      }
    return NaturalCompare(x, y, Qt::CaseInsensitive) < 0;
  }
  return QSortFilterProxyModel::lessThan(left, right);
}
