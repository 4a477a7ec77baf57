// TFileSystemSortFilterProxy: between the file browser's TFileSystemModel and its list: files pass
// the model's name filters, the shown folder's entries also the search pattern (a case-insensitive
// wildcard), the folders above it always; the first four columns sort in the file-system model, the audio
// columns here by their values. Main thread only.
#pragma once

#include <QSortFilterProxyModel>

class TFileSystemSortFilterProxy : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  explicit TFileSystemSortFilterProxy(QObject* parent = nullptr);
  ~TFileSystemSortFilterProxy() override;

  // A TFileSystemModel's change of name filters filters the rows again.
  void setSourceModel(QAbstractItemModel* model) override;

  // Under the wait cursor while the shown folder holds entries.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
  // The source's shown folder (a plain model's top level) holds rows.
  bool HasEntriesToSort() const;

protected:
  bool filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const override;
  bool lessThan(QModelIndex const& left, QModelIndex const& right) const override;

private:
  mutable int m_depth = 0;
};
