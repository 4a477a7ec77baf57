// TTableView: the framework's table: a QTableView that announces the start of a drag. Beside it
// TViewHorizontalHeader, whose sections follow a list of column records, TViewHelper, which ties
// a table to its model, proxy, search field and column records, TClickItemDelegate, which turns
// clicks on cells into the model's click roles, and TTableViewMememtoMap, the top row of a table
// per document. Main thread only; the helper and the header belong to the table.
#pragma once

#include <QHash>
#include <QHeaderView>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

class QAbstractItemModel;
class QAbstractProxyModel;
class QItemSelectionModel;
class QLineEdit;
class TFilterProxyModel;

// One column record: the model column (-1 ends a list), whether it is shown, its resize mode
// (0 interactive, 1 stretch, 2 fixed, 3 to contents), and two flags of the framework's own.
struct TViewColumnInfo
{
  int column = -1;
  int visible = 0;
  int resizeMode = 0;
  int flags = 0;
  int sortable = 0;
};
using TViewColumnInfoList = QList<TViewColumnInfo>;

class TTableView : public QTableView
{
  Q_OBJECT

public:
  explicit TTableView(QWidget* parent = nullptr);

  // Scrolls the row into view when it lies outside the shown rows (first shown column).
  void MakeRowVisible(int row);
  // A cell's editor is open.
  bool IsEditing() const { return state() == EditingState; }

signals:
  void SignalUserStartsDragging();

protected:
  void startDrag(Qt::DropActions supportedActions) override;
};

class TViewHorizontalHeader : public QHeaderView
{
  Q_OBJECT

public:
  TViewHorizontalHeader(TViewColumnInfoList const& columns, QWidget* parent);
  // Shows the columns the records name (in their order) and hides the others.
  void SetColumnInfo(TViewColumnInfoList const& columns);

private:
  void Apply();

  TViewColumnInfoList m_columns;
};

class TViewHelper : public QObject
{
  Q_OBJECT

public:
  explicit TViewHelper(TTableView* view);

  // The table shows the model through the proxy (its source the model) with that selection model.
  void SetModel(QByteArray const& key, QAbstractItemModel* model, QItemSelectionModel* selection,
                TViewColumnInfoList const& columns, TFilterProxyModel* proxy);
  void ResetColumnInfo(TViewColumnInfoList const& columns);
  // Typing in the field filters the rows; Return there activates the current row.
  void RegisterTypeAndSearchLineEdit(QLineEdit* field);
  int SourceRowFromFilteredRow(int row) const;
  void BeginChangeForcedFilter();
  void EndChangeForcedFilter(bool on);
  QByteArray const& GetKey() const { return m_key; }

public slots:
  void _ResizeOneColumnSmartly(int column);

signals:
  void SignalSelectionModelNeedsRefresh();

private:
  TTableView* m_view = nullptr;
  QPointer<TFilterProxyModel> m_proxy;
  QByteArray m_key;
};

// The helper of a table, made on first use.
TViewHelper* GetViewHelper(TTableView* view);

// Sends clicks on the cells of its columns to the model as setData with the click role (257), the
// value the click's place across the cell (0 left edge .. 1 right edge), for the cells whose model
// answers true to the clickable role (260). The input events say what counts as a click: 1 a press
// of the left button, 2 a double click, 16 Return or Enter on the current cell, which sends the
// activation role (256) instead when the cell answers true to it.
class TClickItemDelegate : public QStyledItemDelegate
{
  Q_OBJECT

public:
  static constexpr int kActivateRole = 256;
  static constexpr int kClickRole = 257;
  static constexpr int kClickableRole = 260;
  enum EInputEvents : int
  {
    EClickOnPress = 0x1,
    EClickOnDoubleClick = 0x2,
    EActivateOnReturn = 0x10
  };

  TClickItemDelegate(int inputEvents, QObject* parent);

  // The click's value lies in the left half of the cell.
  static bool ClickedCellLogicalOffsetInLeftPart(QVariant const& value);

protected:
  bool editorEvent(QEvent* event, QAbstractItemModel* model, QStyleOptionViewItem const& option,
                   QModelIndex const& index) override;

private:
  int m_inputEvents = 0;
};

// The top row of a table, kept per document (by address; the key is never followed), so that a
// table showing another document's rows comes back to where it was.
class TTableViewMememtoMap
{
public:
  void StoreTopIndexForTable(void const* document, QTableView const* table);
  // Scrolls the table to the stored row of the document; nothing when none is stored.
  void SetTopIndexForTable(void const* document, QTableView* table) const;
  void Forget(void const* document) { m_topRows.remove(document); }

private:
  QHash<void const*, int> m_topRows;
};

// Selects every row of the selection model's model (all columns), as Select All in the table does.
void SelectAllInModel(QItemSelectionModel* selection);
