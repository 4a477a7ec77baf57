// The file browser's favourite folders: TUrlModel, the folders as file URLs (cleaned paths, each
// once), named and drawn by a file-system model of its own; TFavoriteFoldersWidget, the list that
// takes dropped folders (a drag holding a plain file is refused whole), moves, removes and shows
// them, and keeps them in the document type's factory. Main thread only.
#pragma once

#include <QListView>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QUrl>

class QFileSystemModel;
class TDocFactory;

class TUrlModel : public QStandardItemModel
{
  Q_OBJECT

public:
  static constexpr int kUrlRole = Qt::UserRole + 1;
  // More URLs than this in one drop are left out.
  static constexpr int kMaxDroppedUrls = 1000;

  struct WatchItem
  {
    QPersistentModelIndex index;
    QString path;
  };

  explicit TUrlModel(QObject* parent = nullptr);
  ~TUrlModel() override;

  void SetFileSystemModel(QFileSystemModel* model);
  void AddUrls(QList<QUrl> const& urls, int row, bool move);
  void SetUrls(QList<QUrl> const& urls);
  QList<QUrl> Urls() const;
  void SetUrl(QModelIndex const& index, QUrl const& url, QModelIndex const& dirIndex);
  bool CanDrop(QMimeData const* data) const;
  void Changed(QString const& path);

  QStringList mimeTypes() const override;
  QMimeData* mimeData(QModelIndexList const& indexes) const override;
  bool dropMimeData(QMimeData const* data, Qt::DropAction action, int row, int column,
                    QModelIndex const& parent) override;
  Qt::ItemFlags flags(QModelIndex const& index) const override;

private slots:
  void _DataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight);
  void _LayoutChanged();

private:
  QFileSystemModel* m_fileSystemModel = nullptr;
  QList<WatchItem> m_watching;
};

class TFavoriteFoldersWidget : public QListView
{
  Q_OBJECT

public:
  TFavoriteFoldersWidget(QWidget* browser, QFileSystemModel* fileSystemModel);
  ~TFavoriteFoldersWidget() override;

  void StoreInFactory(TDocFactory* factory) const;
  void LoadFromFactory(TDocFactory* factory);

  bool event(QEvent* event) override;
  QSize sizeHint() const override;

signals:
  void SignalGoToUrl(QUrl const& url);

public slots:
  void _Clicked(QModelIndex index);
  void _CustomMenuRequested(QPoint position);
  void _RemoveEntry();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;

private:
  void SelectUrlSilently(QUrl const& url);

  TUrlModel* m_urlModel;
  QFileSystemModel* m_fileSystemModel;
};
