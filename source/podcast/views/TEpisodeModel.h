// TEpisodeModel: the episode list of a podcast window: row 0 the feed, then the episodes, four
// columns, an "Enabled" check box per episode, and drag and drop within one window and between the
// windows of two podcasts. TPodcastItemMimeData carries one dragged entry inside the process. Main
// thread only.
#pragma once

#include "platform/ambrel/TMimeData.h"
#include "platform/ambrel/TTableModel.h"
#include "source/podcast/TPodcast.h"
#include "source/podcast/TPodcastItem.h"

#include <QPointer>

class QTableView;
class TPodcastDoc;
class TPodcastView;

class TPodcastItemMimeData : public TMimeData
{
  Q_OBJECT

public:
  // The entry is copied (with a new guid); row is where it was dragged from (0 the feed).
  TPodcastItemMimeData(QObject* source, TPodcastItem const& item, int row);
  TPodcastItemMimeData(TPodcastItemMimeData const& other);
  ~TPodcastItemMimeData() override;

  TPodcastItemMimeData* CreateClone() const { return new TPodcastItemMimeData(*this); }
  std::unique_ptr<TMimeData> Clone() const override;

  // The window the drag started from; null once it is gone.
  QObject* GetSource() const { return m_source.data(); }
  TPodcastItem const& GetItem() const { return m_item; }
  int GetRow() const { return m_row; }

private:
  QPointer<QObject> m_source;
  TPodcastItem m_item;
  int m_row;
};

class TEpisodeModel : public TTableModel, public IPodcastRowInsertion
{
public:
  // Nothing owned; the window is the parent.
  TEpisodeModel(TPodcastDoc* podcast, TPodcastView* window, QTableView* table);
  ~TEpisodeModel() override;

  int rowCount(QModelIndex const& parent = QModelIndex()) const override;
  int columnCount(QModelIndex const& parent = QModelIndex()) const override;
  QVariant data(QModelIndex const& index, int role) const override;
  bool setData(QModelIndex const& index, QVariant const& value, int role) override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(QModelIndexList const& indexes) const override;
  bool dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int column,
                    QModelIndex const& parent) override;
  Qt::DropActions supportedDragActions() const override;
  Qt::DropActions supportedDropActions() const override;

  void BeginInsertRow(int row) override;
  void EndInsertRow() override;
  // Around the removal of one row by the window.
  void BeginRemoveRow(int row);
  void EndRemoveRow();

private:
  TPodcastDoc* m_podcast;
  TPodcastView* m_window;
  QTableView* m_table;
};
