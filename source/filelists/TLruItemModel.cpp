#include "source/filelists/TLruItemModel.h"

#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TMimeData.h"
#include "source/filelists/FileColumns.h"

#include <QAbstractProxyModel>
#include <QFileInfo>
#include <QPersistentModelIndex>

#include <algorithm>
#include <numeric>

namespace
{
long long SecondsOf(QDateTime const& date)
{
  return date.isValid() ? date.toSecsSinceEpoch() : 0;
}

// -1, 0 or 1 as in a three-way comparison.
template<class T> int Sign(T const& a, T const& b)
{
  return a < b ? -1 : b < a ? 1 : 0;
}

int Folded(QString const& a, QString const& b)
{
  int const c = a.compare(b, Qt::CaseInsensitive);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
} // namespace

// ---- TLruFilterProxyModel ----

TLruFilterProxyModel::TLruFilterProxyModel(TLruItemModel* model) : TFilterProxyModel(model), m_model(model)
{
  setSourceModel(model);
}

void TLruFilterProxyModel::SetOnlyRecentlyWritten(bool on)
{
  m_onlyWritten = on;
  invalidateFilter();
}

bool TLruFilterProxyModel::filterAcceptsRow(int sourceRow, QModelIndex const& sourceParent) const
{
  if (m_onlyWritten && sourceRow >= 0 && sourceRow < m_model->GetEntries().size() &&
      !m_model->GetEntries()[sourceRow].written)
    return false;
  return TFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

// ---- TLruItemModel ----

TLruItemModel::TLruItemModel(QObject* parent, int historyKind, int checkable)
    : TTableModel(parent), m_historyKind(historyKind), m_checkable(checkable)
{
  m_proxy = new TLruFilterProxyModel(this);
  connect(this, &QAbstractItemModel::modelReset, this, [this] { m_checked.clear(); });
}

TLruItemModel::~TLruItemModel() = default;

void TLruItemModel::SetDocType(int docType)
{
  CommitChanges();
  m_docType = docType;
  TDocFactory const* const factory = TDocManager::FindFactory(docType);
  m_severalAtOnce = factory && factory->CanSelectSeveral();
  LoadEntries(TFileHistorian::ExtractSubSet(m_historyKind, docType));
  sort(EColumnDate, Qt::AscendingOrder);
}

void TLruItemModel::LoadEntries(QVector<TLruFile> const& entries)
{
  beginResetModel();
  m_entries = entries;
  m_keys.assign(size_t(m_entries.size()), TRowKeys());
  endResetModel();
}

void TLruItemModel::SetHistoryKind(int historyKind)
{
  if (historyKind == m_historyKind)
    return;
  m_historyKind = historyKind;
  SetDocType(m_docType);
}

void TLruItemModel::CommitChanges()
{
  if (!m_dirty)
    return;
  m_dirty = false;
  std::vector<int> order(size_t(m_entries.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return ComesBefore(EColumnDate, a, b); });
  QVector<TLruFile> copy;
  copy.reserve(m_entries.size());
  for (int row : order)
    copy.append(m_entries[row]);
  TFileHistorian::UpdateList(m_historyKind, copy, m_docType);
}

void TLruItemModel::EraseRow(int row)
{
  m_entries.removeAt(row);
  m_keys.erase(m_keys.begin() + row);
}

void TLruItemModel::RemoveSelectedEntries(QModelIndexList const& indexes, QAbstractProxyModel const* proxy)
{
  QList<QPersistentModelIndex> rows;
  for (QModelIndex const& index : indexes)
    if (index.column() == 0)
      rows.append(QPersistentModelIndex(index));
  for (QPersistentModelIndex const& index : rows)
  {
    if (!index.isValid())
      continue;
    int const row = proxy ? proxy->mapToSource(proxy->index(index.row(), 0)).row() : index.row();
    if (row < 0 || row >= m_entries.size())
      continue;
    beginRemoveRows(QModelIndex(), row, row);
    EraseRow(row);
    endRemoveRows();
    m_dirty = true;
  }
  m_checked.clear();
}

int TLruItemModel::RemoveNonExistingFiles()
{
  int removed = 0;
  for (int row = m_entries.size() - 1; row >= 0; --row)
  {
    TFileNameList names;
    ExplodeStringOfFileNames(TString<char16_t>(m_entries[row].names.toStdU16String().c_str()), names);
    bool missing = false;
    for (int i = 0; i < names.GetCount() && !missing; ++i)
    {
      TFileName const& name = *names[i];
      // A file whose folder is gone may lie on a volume that is not mounted now.
      missing = !TFile::Exist(name, TFile::ETypeFile) && TFile::Exist(name.GetPath(), TFile::ETypeFolder);
    }
    if (missing)
    {
      EraseRow(row);
      ++removed;
    }
  }
  if (removed > 0)
  {
    m_dirty = true;
    _Reset();
  }
  return removed;
}

int TLruItemModel::BoundColumn(int column)
{
  switch (column)
  {
  case EColumnName:
    return EFileColumnName;
  case EColumnPath:
    return -1;
  case EColumnDate:
    return EFileColumnDate;
  default:
    return column + 1;
  }
}

TLruItemModel::TRowKeys const& TLruItemModel::Keys(int row) const
{
  TRowKeys& keys = m_keys[size_t(row)];
  if (!keys.keyed)
  {
    keys.keyed = true;
    keys.title =
        m_entries[row].GetFileName().GetAsTitleExThenPath(&keys.folder, BWithExtension, false, false);
  }
  return keys;
}

TFileInfoRecord const& TLruItemModel::Record(int row) const
{
  TRowKeys& keys = m_keys[size_t(row)];
  if (!keys.probed)
  {
    keys.probed = true;
    keys.record = LookUpFileInfo(m_entries[row].FileInfo());
  }
  return keys.record;
}

bool TLruItemModel::ComesBefore(int column, int left, int right) const
{
  TLruFile const& a = m_entries[left];
  TLruFile const& b = m_entries[right];
  TRowKeys const& ka = Keys(left);
  TRowKeys const& kb = Keys(right);
  int const title = Folded(ka.title, kb.title);
  int const folder = Folded(ka.folder, kb.folder);
  int const flag = Sign(!a.written, !b.written);
  int const newer = Sign(-SecondsOf(a.date), -SecondsOf(b.date));
  int const byName[] = {title, flag, folder, newer};
  auto first = [](std::initializer_list<int> steps)
  {
    for (int step : steps)
      if (step != 0)
        return step < 0;
    return false;
  };
  switch (column)
  {
  case EColumnPath:
    return first({folder, flag, title, newer});
  case EColumnDate:
    return first({newer, title, flag, folder});
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  {
    // Entries without audio information first, then by value; equals by name. A total order, so
    // that the sort stays within its range.
    TFileInfoRecord const& ra = Record(left);
    TFileInfoRecord const& rb = Record(right);
    bool const infoA = ra->sampleRate != 0;
    bool const infoB = rb->sampleRate != 0;
    int const bound = BoundColumn(column);
    int const value = infoA && infoB
                          ? Sign(FileInfoColumnSortValue(ra, bound), FileInfoColumnSortValue(rb, bound))
                          : Sign(infoA, infoB);
    return first({value, byName[0], byName[1], byName[2], byName[3]});
  }
  default:
    return first({byName[0], byName[1], byName[2], byName[3]});
  }
}

int TLruItemModel::rowCount(QModelIndex const& parent) const
{
  return parent.isValid() ? 0 : m_entries.size();
}

int TLruItemModel::columnCount(QModelIndex const&) const
{
  return IsAudioDocType(m_docType) ? 8 : 3;
}

QVariant TLruItemModel::data(QModelIndex const& index, int role) const
{
  int const row = index.row();
  if (!index.isValid() || row < 0 || row >= m_entries.size())
    return QVariant();
  int const column = index.column();
  TLruFile const& entry = m_entries[row];
  switch (role)
  {
  case Qt::DisplayRole:
    if (column == EColumnName)
      return Keys(row).title;
    if (column == EColumnPath)
      return Keys(row).folder;
    if (column == EColumnDate)
      return entry.date.toString(QStringLiteral("dd.MM.yyyy / hh:mm:ss"));
    return FileInfoColumnTextOf(Record(row), entry.FileInfo().suffix(), BoundColumn(column));
  case Qt::DecorationRole:
    return column == EColumnName ? QVariant(entry.icon) : QVariant();
  case Qt::TextAlignmentRole:
    return column >= EColumnSampleRate ? FileInfoColumnAlignment(BoundColumn(column)) : int(Qt::AlignLeft);
  case Qt::ForegroundRole:
    return entry.written ? QVariant(ThemeTextColor(2)) : QVariant();
  case Qt::CheckStateRole:
    return column == EColumnName ? QVariant(IsChecked(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
  case Qt::UserRole:
    return true;
  default:
    return QVariant();
  }
}

bool TLruItemModel::setData(QModelIndex const& index, QVariant const& value, int role)
{
  int const row = index.row();
  if (!index.isValid() || row < 0 || row >= m_entries.size() || index.column() != 0 ||
      role != Qt::CheckStateRole)
    return false;
  m_checked[row] = value.toInt() == Qt::Checked;
  emit dataChanged(index, this->index(row, columnCount() - 1), {});
  return true;
}

QVariant TLruItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
  {
    if (section < 0 || section >= columnCount())
      return QString();
    if (section == EColumnPath)
      return tr("Path");
    int const bound = BoundColumn(section);
    return role == Qt::DisplayRole ? FileColumnTitle(bound) : FileColumnToolTip(bound);
  }
  return TTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TLruItemModel::flags(QModelIndex const& index) const
{
  if (!index.isValid() || index.row() < 0 || index.row() >= m_entries.size())
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
  if (index.column() == 0 && m_checkable == 1)
    flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QStringList TLruItemModel::mimeTypes() const
{
  return {QStringLiteral("text/uri-list")};
}

QMimeData* TLruItemModel::mimeData(QModelIndexList const& indexes) const
{
  TFileNameList list;
  for (QModelIndex const& index : indexes)
  {
    if (index.column() != 0 || index.row() < 0 || index.row() >= m_entries.size())
      continue;
    // One URL per file, also for an entry of several files.
    TFileNameList names;
    ExplodeStringOfFileNames(TString<char16_t>(m_entries[index.row()].names.toStdU16String().c_str()), names);
    for (int i = 0; i < names.GetCount(); ++i)
      list.Append(new TFileName(*names[i]));
  }
  if (list.GetCount() == 0)
    return nullptr;
  auto* const mime = new TMimeData;
  mime->setUrls(UrlListFrom(list));
  mime->setData(MimeDataOfPtr(this), QByteArray());
  return mime;
}

void TLruItemModel::sort(int column, Qt::SortOrder order)
{
  emit layoutAboutToBeChanged();
  std::vector<int> rows(size_t(m_entries.size()));
  std::iota(rows.begin(), rows.end(), 0);
  std::stable_sort(rows.begin(), rows.end(),
                   [this, column](int a, int b) { return ComesBefore(column, a, b); });
  if (order == Qt::DescendingOrder)
    std::reverse(rows.begin(), rows.end());
  QVector<TLruFile> entries;
  entries.reserve(m_entries.size());
  std::vector<TRowKeys> keys;
  keys.reserve(rows.size());
  for (int row : rows)
  {
    entries.append(std::move(m_entries[row]));
    keys.push_back(std::move(m_keys[size_t(row)]));
  }
  m_entries.swap(entries);
  m_keys.swap(keys);
  emit layoutChanged();
  emit SignalSorted(column);
}
