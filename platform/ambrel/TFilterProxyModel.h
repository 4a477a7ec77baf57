// TFilterProxyModel: the framework's proxy of its tables: rows whose column 0 text holds the search
// text (case-insensitive) pass; sorting is the source model's own, so the proxy keeps its order.
// Main thread, like every item model.
#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class TFilterProxyModel : public QSortFilterProxyModel
{
  Q_OBJECT

public:
  explicit TFilterProxyModel(QObject* parent = nullptr);
  ~TFilterProxyModel() override;

  void SetSearchText(QString const& text);

  // Hands the request to the source model.
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
  bool filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const override;

private:
  QString m_searchText;
};
