#include "platform/ambrel/TTableView.h"

#include "platform/ambrel/TFilterProxyModel.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>

TTableView::TTableView(QWidget* parent) : QTableView(parent) {}

void TTableView::startDrag(Qt::DropActions supportedActions)
{
  emit SignalUserStartsDragging();
  QTableView::startDrag(supportedActions);
}

TViewHorizontalHeader::TViewHorizontalHeader(TViewColumnInfoList const& columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_columns(columns)
{
  connect(this, &QHeaderView::sectionCountChanged, this, [this]() { Apply(); });
}

void TViewHorizontalHeader::SetColumnInfo(TViewColumnInfoList const& columns)
{
  m_columns = columns;
  Apply();
}

void TViewHorizontalHeader::Apply()
{
  QList<int> shown;
  for (TViewColumnInfo const& info : qAsConst(m_columns))
    if (info.column >= 0 && info.visible && info.column < count())
      shown << info.column;
  for (int section = 0; section < count(); ++section)
    setSectionHidden(section, !shown.contains(section));
  for (int at = 0; at < shown.size(); ++at)
  {
    int const from = visualIndex(shown[at]);
    if (from != at)
      moveSection(from, at);
  }
  for (TViewColumnInfo const& info : qAsConst(m_columns))
    if (info.column >= 0 && info.column < count())
    {
      static QHeaderView::ResizeMode const modes[] = {Interactive, Stretch, Fixed, ResizeToContents};
      setSectionResizeMode(info.column,
                           modes[info.resizeMode >= 0 && info.resizeMode < 4 ? info.resizeMode : 0]);
    }
}

TViewHelper::TViewHelper(TTableView* view) : QObject(view), m_view(view) {}

void TViewHelper::SetModel(QByteArray const& key, QAbstractItemModel* model, QItemSelectionModel* selection,
                           TViewColumnInfoList const& columns, TFilterProxyModel* proxy)
{
  m_key = key;
  m_proxy = proxy;
  if (proxy && proxy->sourceModel() != model)
    proxy->setSourceModel(model);
  QAbstractItemModel* const shown = proxy ? static_cast<QAbstractItemModel*>(proxy) : model;
  m_view->setModel(shown);
  // The selection model must be of the model the table shows.
  if (selection && selection->model() == shown)
    m_view->setSelectionModel(selection);
  ResetColumnInfo(columns);
  emit SignalSelectionModelNeedsRefresh();
}

void TViewHelper::ResetColumnInfo(TViewColumnInfoList const& columns)
{
  if (auto* const header = qobject_cast<TViewHorizontalHeader*>(m_view->horizontalHeader()))
    header->SetColumnInfo(columns);
}

void TViewHelper::RegisterTypeAndSearchLineEdit(QLineEdit* field)
{
  if (!field)
    return;
  connect(field, &QLineEdit::textChanged, this,
          [this](QString const& text)
          {
            if (m_proxy)
              m_proxy->SetSearchText(text);
            emit SignalSelectionModelNeedsRefresh();
          });
  connect(field, &QLineEdit::returnPressed, this,
          [this]()
          {
            QModelIndex const current = m_view->currentIndex();
            if (current.isValid())
              emit m_view->activated(current);
          });
}

int TViewHelper::SourceRowFromFilteredRow(int row) const
{
  if (!m_proxy)
    return row;
  return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

void TViewHelper::BeginChangeForcedFilter()
{
  if (m_view->selectionModel())
    m_view->selectionModel()->clearSelection();
}

void TViewHelper::EndChangeForcedFilter(bool)
{
  if (m_proxy)
    m_proxy->invalidate();
  emit SignalSelectionModelNeedsRefresh();
}

void TViewHelper::_ResizeOneColumnSmartly(int column)
{
  m_view->resizeColumnToContents(column);
}

TViewHelper* GetViewHelper(TTableView* view)
{
  if (!view)
    return nullptr;
  if (auto* const helper = view->findChild<TViewHelper*>(QString(), Qt::FindDirectChildrenOnly))
    return helper;
  return new TViewHelper(view);
}
