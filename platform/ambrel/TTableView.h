// TTableView: the framework's table: a QTableView that announces the start of a drag. Beside it
// TViewHorizontalHeader, whose sections follow a list of column records, and TViewHelper, which ties
// a table to its model, proxy, search field and column records. Main thread only; the helper and
// the header belong to the table.
#pragma once

#include <QHeaderView>
#include <QList>
#include <QObject>
#include <QPointer>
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
  TViewColumnInfoList const& GetColumnInfo() const { return m_columns; }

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
