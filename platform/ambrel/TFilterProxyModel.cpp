/*
 * Narrows a table to the rows that match a search text: SetSearchText has the rows tested again
 * through filterAcceptsRow, while sort requests bypass the proxy.
 */
#include "platform/ambrel/TFilterProxyModel.h"

TFilterProxyModel::TFilterProxyModel(QObject* parent) : QSortFilterProxyModel(parent)
{
  // The source's order stands: the proxy never sorts by itself.
  setDynamicSortFilter(false);
}

TFilterProxyModel::~TFilterProxyModel() = default;

void TFilterProxyModel::SetSearchText(QString const& text)
{
  if (text == m_searchText)
    return;
  m_searchText = text;
  // The base class keeps its accepted rows until told that the filter changed.
  invalidateFilter();
}

void TFilterProxyModel::sort(int column, Qt::SortOrder order)
{
  if (QAbstractItemModel* const source = sourceModel())
    source->sort(column, order);
}

bool TFilterProxyModel::filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const
{
  if (m_searchText.isEmpty())
    return true;
  QAbstractItemModel const* const source = sourceModel();
  if (!source)
    return true;
  QString const text = source->index(sourceRow, 0, sourceParent).data(Qt::DisplayRole).toString();
  // Searching "kick" keeps "Kick 01" and hides "Snare".
  return text.contains(m_searchText, Qt::CaseInsensitive);
}
