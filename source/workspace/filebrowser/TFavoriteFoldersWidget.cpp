/*
 * Keeps a list of favourite folders as file URLs and dresses each with the name, icon and tool tip
 * that a file-system model supplies. Additions from a drop or from the factory run through
 * AddUrls, which cleans the path, removes an equal entry and inserts the folder. The model also
 * remembers what it watches, so that a change in the file system refreshes the matching rows. In
 * the widget a change of the current row opens a folder, after which the selection is reset
 * without raising that signal again.
 */
#include "source/workspace/filebrowser/TFavoriteFoldersWidget.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TMimeData.h"
#include "platform/ambrel/TStyledFileSystemModel.h"
#include "platform/ambrel/ThemeFunctions.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace
{
// A local path that does not exist gives false here and so does not refuse a drag; AddUrls sorts
// it out on the drop.
bool IsPlainFile(QUrl const& url)
{
  if (!url.isLocalFile())
    return false;
  QFileInfo const info(url.toLocalFile());
  return info.exists() && !info.isDir();
}
} // namespace

// ---- the model ----

TUrlModel::TUrlModel(QObject* parent) : QStandardItemModel(parent)
{
  SetFileSystemModel(new TStyledFileSystemModel(this));
  // Names and icons again in the new theme; the registration ends with this model.
  QPointer<TUrlModel> const self(this);
  RegisterFunctionCalledOnUpdatedTheme(
      [self]
      {
        if (!self)
          return;
        // The list is read out before it is emptied, since the rows are the only place that holds
        // the URLs.
        QList<QUrl> const urls = self->Urls();
        self->SetUrls({});
        self->SetUrls(urls);
      },
      this);
}

TUrlModel::~TUrlModel() = default;

void TUrlModel::SetFileSystemModel(QFileSystemModel* model)
{
  if (model == m_fileSystemModel)
    return;
  // The previous model may live on, so its signals are cut; otherwise it would go on refreshing
  // rows that now belong to another model.
  if (m_fileSystemModel)
  {
    disconnect(m_fileSystemModel, &QFileSystemModel::dataChanged, this, &TUrlModel::_DataChanged);
    disconnect(m_fileSystemModel, &QFileSystemModel::layoutChanged, this, &TUrlModel::_LayoutChanged);
    disconnect(m_fileSystemModel, &QFileSystemModel::rowsRemoved, this, &TUrlModel::_LayoutChanged);
  }
  m_fileSystemModel = model;
  if (m_fileSystemModel)
  {
    connect(m_fileSystemModel, &QFileSystemModel::dataChanged, this, &TUrlModel::_DataChanged);
    connect(m_fileSystemModel, &QFileSystemModel::layoutChanged, this, &TUrlModel::_LayoutChanged);
    connect(m_fileSystemModel, &QFileSystemModel::rowsRemoved, this, &TUrlModel::_LayoutChanged);
  }
  // Clearing removes the columns too. One column is put back so that rows inserted later have a
  // cell to hold their data.
  clear();
  insertColumns(0, 1);
}

QStringList TUrlModel::mimeTypes() const
{
  return QStringList(QStringLiteral("text/uri-list"));
}

QMimeData* TUrlModel::mimeData(QModelIndexList const& indexes) const
{
  QList<QUrl> urls;
  // A row counts once, through its first column, however many of its cells are in the list.
  for (QModelIndex const& index : indexes)
    if (index.column() == 0)
      urls << index.data(kUrlRole).toUrl();
  auto* const data = new TMimeData;
  data->setUrls(urls);
  return data;
}

Qt::ItemFlags TUrlModel::flags(QModelIndex const& index) const
{
  Qt::ItemFlags flags = QStandardItemModel::flags(index);
  if (index.isValid())
  {
    // Entries do not take drops themselves, so a dropped folder lands between rows and not on one.
    // Names follow the file system and cannot be edited.
    flags &= ~(Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
    if (index.data(Qt::DecorationRole).isNull())
      flags &= ~Qt::ItemIsEnabled;
  }
  return flags;
}

bool TUrlModel::CanDrop(QMimeData const* data) const
{
  return data && data->formats().contains(mimeTypes().first(), Qt::CaseSensitive);
}

bool TUrlModel::dropMimeData(QMimeData const* data, Qt::DropAction, int row, int, QModelIndex const&)
{
  if (!CanDrop(data))
    return false;
  // The row passes through as given; -1, a drop outside the rows, becomes the end of the list. The
  // move flag makes dropping a listed folder shift it rather than list it twice.
  AddUrls(data->urls(), row, true);
  return true;
}

void TUrlModel::AddUrls(QList<QUrl> const& given, int row, bool move)
{
  if (row == -1)
    row = rowCount();
  if (given.isEmpty())
    return;
  row = qMin(row, rowCount());
  // A drop of thousands of entries is not a list of favourites.
  QList<QUrl> const urls = given.mid(0, kMaxDroppedUrls);
  // Each folder goes in at the same row, so the loop runs backwards to keep the given order: for
  // A, B, C at row 0, C goes in first, then B above it, then A.
  for (int i = urls.size() - 1; i >= 0; --i)
  {
    QUrl url = urls[i];
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
      continue;
    QString const local = url.toLocalFile();
    // A relative path would name a folder by the program's working folder.
    if (!QDir::isAbsolutePath(local))
      continue;
    // Cleaning makes different spellings comparable, for instance "/a/../b/" and "/b".
    QString const cleanPath = QDir::cleanPath(local);
    url = QUrl::fromLocalFile(cleanPath);
    if (move)
    {
      for (int j = 0; j < rowCount(); ++j)
        if (QDir::cleanPath(index(j, 0).data(kUrlRole).toUrl().toLocalFile()) == cleanPath)
        {
          removeRow(j);
          // Removing a row above the target shifts the target up. With A, B, C, D and A dropped at
          // row 2, the removal leaves B, C, D and row 1, and the result is B, A, C, D.
          if (j <= row)
            --row;
          break;
        }
      // Removing the first row while inserting at row 0 would leave -1.
      row = qMax(row, 0);
    }
    QModelIndex const dirIndex = m_fileSystemModel->index(cleanPath);
    if (!m_fileSystemModel->isDir(dirIndex))
      continue;
    insertRows(row, 1);
    SetUrl(index(row, 0), url, dirIndex);
    // The persistent index lets _DataChanged test for a hit cheaply, and the path lets
    // _LayoutChanged find the folder again when the index no longer holds.
    m_watching.append({QPersistentModelIndex(dirIndex), cleanPath});
  }
}

// Covers three cases: a URL without a path shows the computer, a folder unknown to the file-system
// model shows a general folder icon and the last part of its path, and a known folder takes its
// data from that model.
void TUrlModel::SetUrl(QModelIndex const& index, QUrl const& url, QModelIndex const& dirIndex)
{
  setData(index, url, kUrlRole);
  if (url.path().isEmpty())
  {
    setData(index, m_fileSystemModel->myComputer());
    setData(index, m_fileSystemModel->myComputer(Qt::DecorationRole), Qt::DecorationRole);
    return;
  }
  if (!dirIndex.isValid())
  {
    QIcon const icon = m_fileSystemModel->iconProvider()
                           ? m_fileSystemModel->iconProvider()->icon(QFileIconProvider::Folder)
                           : QIcon();
    setData(index, icon, Qt::DecorationRole);
    QStringList const parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For "/music/Sets" the text is "Sets"; a path made of slashes alone has no parts and is shown
    // as it is.
    setData(index, parts.isEmpty() ? url.path() : parts.last());
    return;
  }
  setData(index, m_fileSystemModel->filePath(dirIndex), Qt::ToolTipRole);
  setData(index, m_fileSystemModel->fileIcon(dirIndex), Qt::DecorationRole);
  // Without a role setData writes the edit role, which a standard item shares with the display
  // role.
  setData(index, m_fileSystemModel->data(dirIndex, Qt::DisplayRole));
}

void TUrlModel::SetUrls(QList<QUrl> const& urls)
{
  removeRows(0, rowCount());
  m_watching.clear();
  // The move flag also removes duplicates from the given list. For A, B, A the loop adds the last
  // A, puts B above it, then takes that A out and inserts it at the top, which leaves A, B.
  AddUrls(urls, 0, true);
}

QList<QUrl> TUrlModel::Urls() const
{
  QList<QUrl> urls;
  for (int row = 0; row < rowCount(); ++row)
    urls << index(row, 0).data(kUrlRole).toUrl();
  return urls;
}

void TUrlModel::_DataChanged(QModelIndex const& topLeft, QModelIndex const& bottomRight)
{
  QModelIndex const parent = topLeft.parent();
  QStringList paths;
  for (WatchItem const& item : qAsConst(m_watching))
  {
    QModelIndex const index = item.index;
    // A watched folder is hit when it lies under the same parent and inside the changed rectangle;
    // a change of rows 2 to 4 reaches the folder at row 3.
    if (index.isValid() && index.parent() == parent && index.row() >= topLeft.row() &&
        index.row() <= bottomRight.row() && index.column() >= topLeft.column() &&
        index.column() <= bottomRight.column())
      paths << item.path;
  }
  for (QString const& path : paths)
    Changed(path);
}

void TUrlModel::_LayoutChanged()
{
  QStringList paths;
  for (WatchItem& item : m_watching)
  {
    // Indexes are looked up afresh by path. A folder that can no longer be found is not refreshed,
    // so its row keeps its last name and icon.
    item.index = m_fileSystemModel->index(item.path);
    if (item.index.isValid())
      paths << item.path;
  }
  for (QString const& path : paths)
    Changed(path);
}

void TUrlModel::Changed(QString const& path)
{
  for (int row = 0; row < rowCount(); ++row)
  {
    QModelIndex const entry = index(row, 0);
    QUrl const url = entry.data(kUrlRole).toUrl();
    // Plain text comparison is enough because AddUrls stored the cleaned path both in the URL and
    // in the watch item.
    if (url.toLocalFile() == path)
      SetUrl(entry, url, m_fileSystemModel->index(path));
  }
}

// ---- the list ----

TFavoriteFoldersWidget::TFavoriteFoldersWidget(QWidget* browser, QFileSystemModel* fileSystemModel)
    : QListView(browser), m_urlModel(new TUrlModel(this)), m_fileSystemModel(fileSystemModel)
{
  setModel(m_urlModel);
  setIconSize(QSize(16, 16));
  setUniformItemSizes(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setCurrentIndex(m_urlModel->index(0, 0));
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TFavoriteFoldersWidget::_Clicked);
  connect(this, &QWidget::customContextMenuRequested, this, &TFavoriteFoldersWidget::_CustomMenuRequested);
}

TFavoriteFoldersWidget::~TFavoriteFoldersWidget() = default;

// Writes the current order as plain paths. Without a factory nothing is stored.
void TFavoriteFoldersWidget::StoreInFactory(TDocFactory* factory) const
{
  if (!factory)
    return;
  QStringList paths;
  for (QUrl const& url : m_urlModel->Urls())
    paths << url.toLocalFile();
  TFileNameList list;
  StringListToFileNameList(paths, list, false);
  factory->SetFavoriteFolders(list);
}

void TFavoriteFoldersWidget::LoadFromFactory(TDocFactory* factory)
{
  if (!factory)
    return;
  QList<QUrl> urls;
  for (QString const& path : factory->GetFavoriteFolders().ToQStringList())
    urls << QUrl::fromLocalFile(path);
  m_urlModel->SetUrls(urls);
}

// Runs on a change of the current row, so arrow keys open folders just as clicks do. A folder the
// file-system model cannot find is passed over.
void TFavoriteFoldersWidget::_Clicked(QModelIndex index)
{
  QUrl const url = m_urlModel->index(index.row(), 0).data(TUrlModel::kUrlRole).toUrl();
  if (!m_fileSystemModel || !m_fileSystemModel->index(url.toLocalFile()).isValid())
    return;
  emit SignalGoToUrl(url);
  SelectUrlSilently(url);
}

void TFavoriteFoldersWidget::SelectUrlSilently(QUrl const& url)
{
  // Clearing the selection model also clears the current row and signals it, which would call
  // _Clicked again from within itself. With no current row left, a second click on the same
  // favourite counts as a change and opens the folder again.
  disconnect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TFavoriteFoldersWidget::_Clicked);
  selectionModel()->clear();
  for (int row = 0; row < m_urlModel->rowCount(); ++row)
  {
    QModelIndex const entry = m_urlModel->index(row, 0);
    if (entry.data(TUrlModel::kUrlRole).toUrl() == url)
    {
      selectionModel()->select(entry, QItemSelectionModel::Select);
      break;
    }
  }
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TFavoriteFoldersWidget::_Clicked);
}

void TFavoriteFoldersWidget::_CustomMenuRequested(QPoint position)
{
  QModelIndex const entry = indexAt(position);
  if (!entry.isValid())
    return;
  auto* const action = new QAction(tr("Remove"), this);
  action->setEnabled(!entry.data(TUrlModel::kUrlRole).toUrl().path().isEmpty());
  // The position lets _RemoveEntry find the row under the mouse when nothing is selected, as is
  // usual after SelectUrlSilently found no match.
  action->setData(position);
  connect(action, &QAction::triggered, this, &TFavoriteFoldersWidget::_RemoveEntry);
  QMenu menu;
  menu.addAction(action);
  menu.exec(viewport()->mapToGlobal(position));
  delete action;
}

void TFavoriteFoldersWidget::_RemoveEntry()
{
  QModelIndexList indexes = selectionModel()->selectedIndexes();
  if (indexes.isEmpty())
    if (auto* const action = qobject_cast<QAction*>(sender()))
    {
      QModelIndex const entry = indexAt(action->data().toPoint());
      if (entry.isValid())
        indexes << entry;
    }
  // Each removal shifts the rows below it. After row 1 is gone, the former row 3 is row 2, and a
  // persistent index follows that move where a plain row number would not.
  QList<QPersistentModelIndex> persistent;
  for (QModelIndex const& index : indexes)
    persistent << QPersistentModelIndex(index);
  for (QPersistentModelIndex const& index : persistent)
    if (index.isValid() && !index.data(TUrlModel::kUrlRole).toUrl().path().isEmpty())
      m_urlModel->removeRow(index.row());
}

bool TFavoriteFoldersWidget::event(QEvent* event)
{
  if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
  {
    _RemoveEntry();
    return true;
  }
  return QListView::event(event);
}

QSize TFavoriteFoldersWidget::sizeHint() const
{
  if (!model())
    return QAbstractScrollArea::sizeHint();
  // The hint is the size of the first row plus the frame on both sides, so the list can be
  // squeezed to about one line.
  return sizeHintForIndex(model()->index(0, 0)) + QSize(2 * frameWidth(), 2 * frameWidth());
}

void TFavoriteFoldersWidget::focusInEvent(QFocusEvent* event)
{
  // QAbstractItemView's own handler is skipped on purpose of effect: on keyboard focus it can make
  // the first row current, which would open that folder through _Clicked.
  QWidget::focusInEvent(event);
  viewport()->update();
}

void TFavoriteFoldersWidget::dragEnterEvent(QDragEnterEvent* event)
{
  if (event->mimeData())
    for (QUrl const& url : event->mimeData()->urls())
      if (IsPlainFile(url))
        return; // left unaccepted: the whole drag is refused
  QAbstractItemView::dragEnterEvent(event);
}
