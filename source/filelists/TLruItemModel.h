// The table of one list of the file history (recently used or favourite files of one document type):
// sortable by every column, searchable through its proxy, checkable, cleaned of missing files and
// dragged out as file URLs; edits go back to the history on CommitChanges. Main thread only.
#pragma once

#include "platform/ambrel/TFileHistorian.h"
#include "platform/ambrel/TFilterProxyModel.h"
#include "platform/ambrel/TTableModel.h"
#include "source/documents/FileInfoCache.h"

#include <QHash>
#include <QModelIndexList>
#include <QVector>

#include <vector>

class QAbstractProxyModel;
class TLruItemModel;

class TLruFilterProxyModel : public TFilterProxyModel
{
  Q_OBJECT

public:
  explicit TLruFilterProxyModel(TLruItemModel* model);

  // Only the files the program wrote and that were not opened since.
  void SetOnlyRecentlyWritten(bool on);

protected:
  bool filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const override;

private:
  TLruItemModel* m_model;
  bool m_onlyWritten = false;
};

class TLruItemModel : public TTableModel
{
  Q_OBJECT

public:
  enum : int
  {
    EColumnName = 0,
    EColumnPath = 1,
    EColumnDate = 2,
    EColumnSampleRate = 3,
    EColumnChannels = 7
  };

  // checkable 1: the user toggles the check box of column 0.
  TLruItemModel(QObject* parent, int historyKind, int checkable);
  ~TLruItemModel() override;

  TLruFilterProxyModel* GetProxy() const { return m_proxy; }
  int GetDocType() const { return m_docType; }
  bool IsDirty() const { return m_dirty; }
  bool CanSelectSeveral() const { return m_severalAtOnce; }
  TLruFile const& Entry(int row) const { return m_entries[m_order[size_t(row)]]; }
  bool IsChecked(int row) const { return m_checked.value(row, false); }

  // Commits, then loads the list of (history kind, type) and sorts it newest first; also when the
  // type is unchanged.
  void SetDocType(int docType);
  void SetHistoryKind(int historyKind);
  // When edited: hands the rest back to the history, newest first.
  void CommitChanges();
  // The indexes are those of the view, on the proxy (or on the model when proxy is null).
  void RemoveSelectedEntries(QModelIndexList const& indexes, QAbstractProxyModel const* proxy);
  // Removes the entries of which a named file is missing from a folder that exists (a folder that is
  // not there, an unmounted volume, proves nothing); the count removed.
  int RemoveNonExistingFiles();

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(QModelIndexList const& indexes) const override;
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
  // Replaces the rows (a reset); SetDocType loads them from the history.
  void LoadEntries(QVector<TLruFile> const& entries);

private:
  // What the orderings read of an entry, computed once per entry.
  struct TRowKeys
  {
    bool keyed = false;
    bool probed = false;
    QString title;
    QString folder;
    TFileInfoRecord record;
  };

  // By entry (not row).
  TRowKeys const& Keys(int entry) const;
  TFileInfoRecord const& Record(int entry) const;
  bool EntryBefore(int column, int left, int right) const;
  void EraseRow(int row);
  // The file browser column that the column shows, -1 for Path.
  static int BoundColumn(int column);

  TLruFilterProxyModel* m_proxy = nullptr;
  // In the order they were loaded; m_order maps each row to its entry, so that sorting moves
  // numbers only.
  QVector<TLruFile> m_entries;
  mutable std::vector<TRowKeys> m_keys;
  std::vector<int> m_order;
  int m_docType = 0;
  int m_historyKind = 0;
  int m_checkable = 0;
  QHash<int, bool> m_checked;
  bool m_dirty = false;
  bool m_severalAtOnce = false;
};
