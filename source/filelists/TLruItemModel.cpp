/*
 * Shows one history list as a table whose rows are an indirection: the entries stay in load order,
 * and m_order says which entry each row displays. Titles, folders and audio information are
 * computed on demand and cached by entry, so sorting moves only numbers and keeps the caches
 * valid. Removing entries marks the model dirty, and CommitChanges passes what is left to the
 * history, as SetDocType does before it loads another list. Check marks are kept by row instead,
 * and are dropped when the model is reset or selected rows are removed.
 */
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
#include <limits>
#include <numeric>

namespace
{
long long SecondsOf(QDateTime const& date)
{
  // An invalid date counts as 1970, so such an entry sorts as older than one with any later date.
  return date.isValid() ? date.toSecsSinceEpoch() : 0;
}

// -1, 0 or 1 as in a three-way comparison.
template<class T> int Sign(T const& a, T const& b)
{
  return a < b ? -1 : b < a ? 1 : 0;
}

// Ignores case, so "Song.wav" and "song.wav" tie and the next key decides. The result is reduced
// to -1, 0 or 1 like that of Sign.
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
  // The range is tested first because Entry indexes m_order without a check of its own.
  if (m_onlyWritten && sourceRow >= 0 && sourceRow < m_model->rowCount() &&
      !m_model->Entry(sourceRow).written)
    return false;
  return TFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}

// ---- TLruItemModel ----

TLruItemModel::TLruItemModel(QObject* parent, int historyKind, int checkable)
    : TTableModel(parent), m_historyKind(historyKind), m_checkable(checkable)
{
  m_proxy = new TLruFilterProxyModel(this);
  // After a reset a row number may stand for a different file, so marks kept from before would
  // land on the wrong entries.
  connect(this, &QAbstractItemModel::modelReset, this, [this] { m_checked.clear(); });
}

TLruItemModel::~TLruItemModel() = default;

void TLruItemModel::SetDocType(int docType)
{
  // Has to come before m_docType changes, since the commit files the edited list under the type
  // held at that moment.
  CommitChanges();
  m_docType = docType;
  TDocFactory const* const factory = TDocManager::FindFactory(docType);
  m_severalAtOnce = factory && factory->CanSelectSeveral();
  LoadEntries(TFileHistorian::ExtractSubSet(m_historyKind, docType));
  // Ascending means newest first here, because EntryBefore compares the dates negated.
  sort(EColumnDate, Qt::AscendingOrder);
}

// The three containers must keep the same length: one cache slot per entry and one row per entry.
// Fresh slots have both flags off, so nothing cached for the previous list survives, and the rows
// start in load order.
void TLruItemModel::LoadEntries(QVector<TLruFile> const& entries)
{
  beginResetModel();
  m_entries = entries;
  m_keys.assign(size_t(m_entries.size()), TRowKeys());
  m_order.resize(size_t(m_entries.size()));
  std::iota(m_order.begin(), m_order.end(), 0);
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
  // Sorts a copy of the row order, so the history gets its list by date whichever column the user
  // sorted by, while the visible rows stay where they are.
  std::vector<int> order = m_order;
  std::stable_sort(order.begin(), order.end(),
                   [this](int a, int b) { return EntryBefore(EColumnDate, a, b); });
  QVector<TLruFile> copy;
  copy.reserve(m_entries.size());
  for (int entry : order)
    copy.append(m_entries[entry]);
  TFileHistorian::UpdateList(m_historyKind, copy, m_docType);
}

// Removes the entry behind a row and closes the gap in the numbering. With m_order {2, 0, 1},
// erasing row 1 removes entry 0 and leaves {2, 1}, which must become {1, 0} to match the shortened
// m_entries. It sends no model signals, so the caller has to announce the change.
void TLruItemModel::EraseRow(int row)
{
  int const entry = m_order[size_t(row)];
  m_entries.removeAt(entry);
  m_keys.erase(m_keys.begin() + entry);
  m_order.erase(m_order.begin() + row);
  for (int& other : m_order)
    if (other > entry)
      --other;
}

void TLruItemModel::RemoveSelectedEntries(QModelIndexList const& indexes, QAbstractProxyModel const* proxy)
{
  // Each removal shifts the rows below it, and persistent indexes follow that shift where plain
  // ones would go stale. Taking column 0 alone counts a fully selected row once.
  QList<QPersistentModelIndex> rows;
  for (QModelIndex const& index : indexes)
    if (index.column() == 0)
      rows.append(QPersistentModelIndex(index));
  for (QPersistentModelIndex const& index : rows)
  {
    // An index whose row is already gone has become invalid, for example when the same row was
    // passed twice.
    if (!index.isValid())
      continue;
    // Mapped only now, one row at a time, because earlier removals have changed the proxy's rows
    // as well.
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
  // Runs from the last row up, so that erasing a row does not move the ones still to be visited.
  for (int row = m_entries.size() - 1; row >= 0; --row)
  {
    TFileNameList names;
    ExplodeStringOfFileNames(TFileName(Entry(row).names), names);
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
    // EraseRow told the views nothing about the removals above, so one reset covers them together.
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
    // This table has Path where the browser has Size and Type, so the audio columns lie one lower:
    // 3 becomes 4 (sample rate) and 7 becomes 8 (channels).
    return column + 1;
  }
}

// Fills the cache slot on first use, which is why m_keys is mutable. The result refers into m_keys
// and must not be held across LoadEntries or EraseRow. Names have a flag separate from the audio
// record's, so showing or sorting by name needs no file-information lookup.
TLruItemModel::TRowKeys const& TLruItemModel::Keys(int entry) const
{
  TRowKeys& keys = m_keys[size_t(entry)];
  if (!keys.keyed)
  {
    keys.keyed = true;
    keys.title =
        m_entries[entry].GetFileName().GetAsTitleExThenPath(&keys.folder, BWithExtension, false, false);
  }
  return keys;
}

TFileInfoRecord const& TLruItemModel::Record(int entry) const
{
  TRowKeys& keys = m_keys[size_t(entry)];
  if (!keys.probed)
  {
    // Set whatever the lookup yields, so a file without audio information is not looked up again
    // until the list is reloaded.
    keys.probed = true;
    keys.record = LookUpFileInfo(m_entries[entry].FileInfo());
  }
  return keys.record;
}

namespace
{
// The sort key of an audio column: entries without audio information before every value.
int64_t AudioKey(TFileInfoRecord const& record, int column)
{
  // The minimum lies below the -1 of an empty cell. A file with a sample rate but no bit rate
  // therefore sorts after files without any audio information.
  return record->sampleRate == 0 ? std::numeric_limits<int64_t>::min()
                                 : FileInfoColumnSortValue(record, column);
}
} // namespace

bool TLruItemModel::EntryBefore(int column, int left, int right) const
{
  TLruFile const& a = m_entries[left];
  TLruFile const& b = m_entries[right];
  // The keys in their order, each computed only when the ones before it tie.
  enum EKey
  {
    ETitle,
    EFolder,
    EFlag,
    ENewer
  };
  auto compare = [&](EKey key)
  {
    switch (key)
    {
    case ETitle:
      return Folded(Keys(left).title, Keys(right).title);
    case EFolder:
      return Folded(Keys(left).folder, Keys(right).folder);
    case EFlag:
      // Negated so that written files come first: for a written against an unwritten one, false <
      // true gives -1.
      return Sign(!a.written, !b.written);
    default:
      return Sign(-SecondsOf(a.date), -SecondsOf(b.date));
    }
  };
  auto first = [&](std::initializer_list<EKey> keys)
  {
    for (EKey key : keys)
      if (int const step = compare(key))
        return step < 0;
    // Entries that tie on all the keys are in neither order; a standard sort requires "not before"
    // for equals.
    return false;
  };
  switch (column)
  {
  case EColumnPath:
    return first({EFolder, EFlag, ETitle, ENewer});
  case EColumnDate:
    return first({ENewer, ETitle, EFlag, EFolder});
  case 3:
  case 4:
  case 5:
  case 6:
  case 7:
  {
    // Entries without audio information first, then by value; equals by name. A total order, so
    // that the sort stays within its range.
    int const bound = BoundColumn(column);
    if (int const value = Sign(AudioKey(Record(left), bound), AudioKey(Record(right), bound)))
      return value < 0;
    return first({ETitle, EFlag, EFolder, ENewer});
  }
  default:
    return first({ETitle, EFlag, EFolder, ENewer});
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
  // Rows are display positions, and the entries and their caches are indexed by entry number.
  // Using the row directly would show the wrong file as soon as the list is sorted.
  int const at = m_order[size_t(row)];
  TLruFile const& entry = m_entries[at];
  switch (role)
  {
  case Qt::DisplayRole:
    if (column == EColumnName)
      return Keys(at).title;
    if (column == EColumnPath)
      return Keys(at).folder;
    if (column == EColumnDate)
      return entry.date.toString(QStringLiteral("dd.MM.yyyy / hh:mm:ss"));
    return FileInfoColumnTextOf(Record(at), entry.FileInfo().suffix(), BoundColumn(column));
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
  // The signal spans the whole row, and the empty role list means that any role may have changed.
  emit dataChanged(index, this->index(row, columnCount() - 1), {});
  return true;
}

QVariant TLruItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
  {
    if (section < 0 || section >= columnCount())
      return QString();
    // Answered before the binding, since Path has no browser column: BoundColumn gives -1, for
    // which the shared title is empty.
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
    // A selected row arrives as one index per column; keeping column 0 alone adds its files once.
    if (index.column() != 0 || index.row() < 0 || index.row() >= m_entries.size())
      continue;
    // One URL per file, also for an entry of several files.
    TFileNameList names;
    ExplodeStringOfFileNames(TFileName(Entry(index.row()).names), names);
    for (int i = 0; i < names.GetCount(); ++i)
      list.Append(new TFileName(*names[i]));
  }
  // A null result tells the view that there is nothing to drag.
  if (list.GetCount() == 0)
    return nullptr;
  auto* const mime = new TMimeData;
  mime->setUrls(UrlListFrom(list));
  // The payload is empty: only the format name, formed from this model's pointer, carries
  // information.
  mime->setData(MimeDataOfPtr(this), QByteArray());
  return mime;
}

void TLruItemModel::sort(int column, Qt::SortOrder order)
{
  emit layoutAboutToBeChanged({}, VerticalSortHint);
  if (column >= EColumnSampleRate && column <= EColumnChannels)
  {
    // Each entry's value read once; names decide only between equal values.
    int const bound = BoundColumn(column);
    struct TKeyed
    {
      int64_t key;
      int entry;
    };
    // Reading the keys up front keeps the record lookups out of the comparisons, which run far
    // more often than once per entry.
    std::vector<TKeyed> keyed;
    keyed.reserve(m_order.size());
    for (int entry : m_order)
      keyed.push_back({AudioKey(Record(entry), bound), entry});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [this, column](TKeyed const& a, TKeyed const& b)
                     { return a.key != b.key ? a.key < b.key : EntryBefore(column, a.entry, b.entry); });
    for (size_t i = 0; i < keyed.size(); ++i)
      m_order[i] = keyed[i].entry;
  }
  else
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this, column](int a, int b) { return EntryBefore(column, a, b); });
  // Reverses the finished order, ties included: equal values then run by name from Z to A, and
  // files without audio information move to the end.
  if (order == Qt::DescendingOrder)
    std::reverse(m_order.begin(), m_order.end());
  emit layoutChanged({}, VerticalSortHint);
  emit SignalSorted(column);
}
