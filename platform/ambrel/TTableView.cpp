/*
 * Equips a table view with column layout, filtering, clickable cells and a remembered scroll
 * position. TViewHelper joins the parts: SetModel puts the proxy or the bare model into the view
 * and passes the column list to the header, which hides, orders and sizes its sections by it. Text
 * typed in a registered field goes to the proxy, and after each change of model or filter
 * SignalSelectionModelNeedsRefresh is emitted. The delegate works apart from this and turns mouse
 * and key events into setData calls with special roles.
 */
#include "platform/ambrel/TTableView.h"

#include "platform/ambrel/ItemClickValues.h"
#include "platform/ambrel/TFilterProxyModel.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

TTableView::TTableView(QWidget* parent) : QTableView(parent) {}

void TTableView::MakeRowVisible(int row)
{
  QAbstractItemModel const* const shown = model();
  if (!shown || row < 0 || row >= shown->rowCount())
    return;
  // scrollTo ignores an index in a hidden column, so the first shown column is used; with all
  // columns hidden nothing scrolls.
  int column = 0;
  while (column < shown->columnCount() && isColumnHidden(column))
    ++column;
  if (column < shown->columnCount())
    scrollTo(shown->index(row, column), QAbstractItemView::EnsureVisible);
}

void TTableView::startDrag(Qt::DropActions supportedActions)
{
  // Sent first, because the base call returns only when the drag is over.
  emit SignalUserStartsDragging();
  QTableView::startDrag(supportedActions);
}

TViewHorizontalHeader::TViewHorizontalHeader(TViewColumnInfoList const& columns, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_columns(columns)
{
  // The list may be set before the model brings its columns; applying it again at each change of
  // the section count makes it take effect then.
  connect(this, &QHeaderView::sectionCountChanged, this, [this]() { Apply(); });
}

void TViewHorizontalHeader::SetColumnInfo(TViewColumnInfoList const& columns)
{
  m_columns = columns;
  Apply();
}

void TViewHorizontalHeader::Apply()
{
  // Logical columns in the order they are to appear; a column the model does not have yet is left
  // out.
  QList<int> shown;
  for (TViewColumnInfo const& info : qAsConst(m_columns))
    if (info.column >= 0 && info.visible && info.column < count())
      shown << info.column;
  for (int section = 0; section < count(); ++section)
    setSectionHidden(section, !shown.contains(section));
  // Places are filled from the left, so a move does not disturb those already settled. With
  // columns 0, 1, 2 and a list of 2, 0, column 2 moves to the front, column 0 is then already
  // second, and the hidden column 1 ends last.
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
      // A mode outside 0 to 3 falls back to Interactive.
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
  // Setting a source resets the proxy, so it is skipped when the source is the same.
  if (proxy && proxy->sourceModel() != model)
    proxy->setSourceModel(model);
  QAbstractItemModel* const shown = proxy ? static_cast<QAbstractItemModel*>(proxy) : model;
  // The model goes in before the selection model, because setModel gives the view a new selection
  // model of its own.
  m_view->setModel(shown);
  // The selection model must be of the model the table shows.
  if (selection && selection->model() == shown)
    m_view->setSelectionModel(selection);
  ResetColumnInfo(columns);
  emit SignalSelectionModelNeedsRefresh();
}

void TViewHelper::ResetColumnInfo(TViewColumnInfoList const& columns)
{
  // A view with another kind of header keeps its columns as they are.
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
            // Return in the search field acts like activating the view's current row, so the user
            // need not leave the field.
            QModelIndex const current = m_view->currentIndex();
            if (current.isValid())
              emit m_view->activated(current);
          });
}

int TViewHelper::SourceRowFromFilteredRow(int row) const
{
  if (!m_proxy)
    return row;
  // Callers count rows as shown; the proxy maps them to the model's own, with column 0 standing
  // for the row.
  return m_proxy->mapToSource(m_proxy->index(row, 0)).row();
}

void TViewHelper::BeginChangeForcedFilter()
{
  // The selection is dropped before the filter's conditions change; EndChangeForcedFilter then
  // filters anew, so the two calls belong around the change.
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
  // The helper is a direct child of its view, so repeated calls return the same one and it is
  // deleted with the view.
  if (auto* const helper = view->findChild<TViewHelper*>(QString(), Qt::FindDirectChildrenOnly))
    return helper;
  return new TViewHelper(view);
}

TClickItemDelegate::TClickItemDelegate(int inputEvents, QObject* parent)
    : QStyledItemDelegate(parent), m_inputEvents(inputEvents)
{
}

bool TClickItemDelegate::ClickedCellLogicalOffsetInLeftPart(QVariant const& value)
{
  return IsClickInLeftHalfOfCell(value);
}

bool TClickItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                     QStyleOptionViewItem const& option, QModelIndex const& index)
{
  if (!model || !index.isValid())
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  QEvent::Type const type = event->type();
  bool const press = type == QEvent::MouseButtonPress && (m_inputEvents & EClickOnPress);
  bool const doubleClick = type == QEvent::MouseButtonDblClick && (m_inputEvents & EClickOnDoubleClick);
  if ((press || doubleClick) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
  {
    if (!index.data(kClickableRole).toBool())
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    QRect const cell = option.rect;
    double const x = static_cast<QMouseEvent*>(event)->pos().x() - cell.left();
    // The click's place as a fraction of the cell's width: in a cell 80 wide starting at 100, a
    // click at 120 gives 0.25. A cell without width gives 0, which avoids a division by zero.
    double const offset = cell.width() > 0 ? std::clamp(x / cell.width(), 0.0, 1.0) : 0.0;
    model->setData(index, offset, kClickRole);
    // A press also selects the row as any press does; the click has been handled.
    return doubleClick;
  }
  if (type == QEvent::KeyPress && (m_inputEvents & EActivateOnReturn))
  {
    int const key = static_cast<QKeyEvent*>(event)->key();
    // The key counts as handled only if the model accepts the value.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && index.data(kActivateRole).toBool())
      return model->setData(index, true, kActivateRole);
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}

void TTableViewMememtoMap::StoreTopIndexForTable(void const* document, QTableView const* table)
{
  if (!document || !table)
    return;
  // The document's address serves only as a key. A table without rows stores -1, which
  // SetTopIndexForTable ignores.
  m_topRows.insert(document, table->rowAt(0));
}

void TTableViewMememtoMap::SetTopIndexForTable(void const* document, QTableView* table) const
{
  auto const found = m_topRows.constFind(document);
  // The table may have fewer rows now than when the row was stored, so a row past the end is
  // ignored.
  if (!table || !table->model() || found == m_topRows.constEnd() || found.value() < 0 ||
      found.value() >= table->model()->rowCount())
    return;
  table->scrollTo(table->model()->index(found.value(), 0), QAbstractItemView::PositionAtTop);
}

void SelectAllInModel(QItemSelectionModel* selection)
{
  QAbstractItemModel const* const model = selection ? selection->model() : nullptr;
  if (!model || model->rowCount() == 0 || model->columnCount() == 0)
    return;
  // One range from corner to corner covers all cells without a selection call per row.
  QItemSelection const all(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
  selection->select(all, QItemSelectionModel::ClearAndSelect);
}
