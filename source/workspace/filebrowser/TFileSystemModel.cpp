/*
 * Supplies the file list with audio facts without opening a file while a cell is drawn. data()
 * asks CachedRecord(), which answers from the file-information cache or queues the path; the
 * zero-interval timer then runs RunProbePass(), whose Probe() fills the cache and reports the row
 * as changed, so the view asks again and gets its answer. The const read path therefore writes to
 * mutable members: the facts of the last entry, the queue and the timer. Name filters are stored
 * and judged here, but rows are hidden by a proxy that listens to SignalNameFiltersChanged.
 */
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include "core/files/TFileName.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/FilesBeingWritten.h"
#include "source/documents/FileInfoCache.h"
#include "source/filelists/FileColumns.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>

namespace
{
// The range test relies on the enumerators from EFileColumnSampleRate to EFileColumnChannels
// staying contiguous; an unrelated column placed between them would be treated as an audio column.
bool IsInfoColumn(int column)
{
  return column == EFileColumnType || (column >= EFileColumnSampleRate && column <= EFileColumnChannels);
}
} // namespace

TFileSystemModel::TFileSystemModel(QObject* parent) : TStyledFileSystemModel(parent)
{
  connect(this, &QFileSystemModel::rootPathChanged, this, &TFileSystemModel::OnRootPathChanged);
  // Any change the model reports may concern the file whose facts are kept.
  auto const forget = [this] { m_factsEntry = nullptr; };
  // CachedRecord() recognises an entry by its node pointer alone, so without these connections a
  // changed file would keep being looked up with its old size and time.
  connect(this, &QAbstractItemModel::dataChanged, this, forget);
  connect(this, &QAbstractItemModel::layoutChanged, this, forget);
  connect(this, &QAbstractItemModel::modelReset, this, forget);
  connect(this, &QAbstractItemModel::rowsInserted, this, forget);
  connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
  connect(this, &QFileSystemModel::fileRenamed, this, forget);
  connect(this, &QFileSystemModel::directoryLoaded, this, forget);
  // An interval of 0 lets the pass run as soon as the event loop gets back to its timers;
  // RunProbePass() arms it again itself while files are left.
  m_probeTimer.setSingleShot(true);
  m_probeTimer.setInterval(0);
  connect(&m_probeTimer, &QTimer::timeout, this, &TFileSystemModel::RunProbePass);
}

TFileSystemModel::~TFileSystemModel() = default;

void TFileSystemModel::SetDocType(int docType)
{
  if (IsAudioDocType(docType) != IsAudioDocType(m_docType))
  {
    // columnCount() depends on m_docType, so the type may change only between begin and end: views
    // must not see a new column count outside a reset.
    beginResetModel();
    m_docType = docType;
    endResetModel();
  }
  else
    m_docType = docType;
}

void TFileSystemModel::AddOpenedFile(QString const& path)
{
  m_openFiles.insert(path);
}

void TFileSystemModel::RemoveOpenedFile(QString const& path)
{
  m_openFiles.remove(path);
}

void TFileSystemModel::RefreshFileSize(QString const& path, bool notify)
{
  if (!notify)
  {
    m_sizeRefresh.insert(path);
    return;
  }
  QModelIndex const cell = index(path, EFileColumnSize);
  // A file the name filters hide is not listed.
  if (!cell.isValid() || !PassesNameFilters(cell))
    return;
  // Entered before the signal, because a view may read the cell while handling dataChanged, and
  // data() looks in this set.
  m_sizeRefresh.insert(path);
  emit dataChanged(cell, cell, {});
}

void TFileSystemModel::OnRootPathChanged(QString const& path)
{
  if (path.isEmpty() || m_sizeRefresh.isEmpty())
    return;
  QString const root = QDir::fromNativeSeparators(path);
  QSet<QString> kept;
  // Keeps only entries whose folder text equals the new root, ignoring case, so the set does not
  // grow with every folder visited.
  for (QString const& entry : qAsConst(m_sizeRefresh))
    if (TFileName(entry).GetPath().qString().compare(root, Qt::CaseInsensitive) == 0)
      kept.insert(entry);
  m_sizeRefresh = kept;
}

int TFileSystemModel::columnCount(QModelIndex const& parent) const
{
  // In Qt's tree models only column 0 has children. The invalid top-level index has column -1 and
  // passes this test.
  if (parent.column() > 0)
    return 0;
  return IsAudioDocType(m_docType) ? EFileColumnCount : 4;
}

QString TFileSystemModel::SizeText(qint64 bytes)
{
  // The translation context is the framework model's, not this class's, so these texts share its
  // translations.
  auto tr = [](char const* text) { return QCoreApplication::translate("QFileSystemModel", text); };
  QLocale const locale;
  qint64 const kb = 1024, mb = kb * 1024, gb = mb * 1024, tb = gb * 1024;
  if (bytes >= tb)
    return tr("%1 TB").arg(locale.toString(double(bytes) / double(tb), 'f', 3));
  if (bytes >= gb)
    return tr("%1 GB").arg(locale.toString(double(bytes) / double(gb), 'f', 2));
  if (bytes >= mb)
    return tr("%1 MB").arg(locale.toString(double(bytes) / double(mb), 'f', 1));
  if (bytes < kb)
    return tr("%1 bytes").arg(locale.toString(bytes));
  // Whole kilobytes, the remainder dropped: 1535 bytes give 1 KB, while 1023 bytes stay in bytes
  // and 1572864 bytes give 1.5 MB.
  return tr("%1 KB").arg(locale.toString(bytes / kb));
}

// True means the record can be shown as it stands, even when it is still the caller's default one;
// false means the file now waits in the queue and its row will be reported later.
bool TFileSystemModel::CachedRecord(QModelIndex const& index, TFileInfoRecord& record) const
{
  // Each question to the base model about a file reads the disk again: the cells of one row share
  // one reading until the model reports a change.
  if (m_factsEntry != index.internalPointer() || m_factsEntry == nullptr)
  {
    m_factsEntry = index.internalPointer();
    m_factsPath = filePath(index);
    m_facts = TFileFacts();
    m_facts.isFile = !isDir(index);
    if (m_facts.isFile)
    {
      int const slash = m_factsPath.lastIndexOf(QLatin1Char('/'));
      // A file directly under "/" has its only slash at 0, where left(0) would give an empty
      // folder. "/music/a.wav" splits into "/music" and "a.wav".
      m_facts.folder = slash == 0 ? QStringLiteral("/") : m_factsPath.left(slash);
      m_facts.name = m_factsPath.mid(slash + 1);
      m_facts.size = size(index);
      m_facts.modified = lastModified(index).toMSecsSinceEpoch();
    }
  }
  TFileFacts const& facts = m_facts;
  QString const& path = m_factsPath;
  if (LookUpCachedFileInfo(facts, record))
    return true;
  // Still being written: nothing to show until it is complete, when its time changes.
  if (facts.isFile && IsFileBeingWritten(path))
    return true;
  // The note holds only for the modification time it was made with; once the file is written
  // again, the times differ and it is queued anew.
  auto const unanswered = m_unanswered.constFind(path);
  if (unanswered != m_unanswered.constEnd() && *unanswered == facts.modified)
    return true; // a default record: nothing to show
  if (!m_pendingSet.contains(path))
  {
    // The set mirrors the list, so the several cells of one row queue their file once without a
    // search through the list. Both must change together.
    m_pendingSet.insert(path);
    m_pending.append(path);
    if (!m_probeTimer.isActive())
      m_probeTimer.start();
  }
  return false;
}

QVariant TFileSystemModel::data(QModelIndex const& index, int role) const
{
  if (!index.isValid() || index.row() < 0 || index.column() < 0 || index.model() != this)
    return QVariant();
  int const column = index.column();
  if (role == Qt::TextAlignmentRole)
    return FileInfoColumnAlignment(column);
  bool const display = role == Qt::DisplayRole;
  if ((display || role == kFileSortRole) && IsInfoColumn(column))
  {
    // Returns before CachedRecord(), which would queue the file. The -1 is a qlonglong like the
    // known values, so the proxy still compares numbers and puts such files below any non-negative
    // value.
    if (!m_openFiles.isEmpty() && !isDir(index) && m_openFiles.contains(filePath(index)))
      return display ? QVariant() : QVariant(qlonglong(-1));
    TFileInfoRecord record;
    if (!CachedRecord(index, record))
      return display ? QVariant(QString()) : QVariant(qlonglong(-1));
    if (display)
      return FileInfoColumnTextOf(record, QFileInfo(filePath(index)).suffix(), column);
    return qlonglong(FileInfoColumnSortValue(record, column));
  }
  if (display && column == EFileColumnSize && !m_sizeRefresh.isEmpty())
  {
    QString const path = filePath(index);
    if (m_sizeRefresh.contains(path))
      return SizeText(QFileInfo(path).size());
  }
  if (role == kFileSortRole)
    return TStyledFileSystemModel::data(index, Qt::DisplayRole);
  return TStyledFileSystemModel::data(index, role);
}

// LookUpFileInfo() does the slow reading; whether the cache now holds an answer decides what is
// noted.
void TFileSystemModel::Probe(QString const& path)
{
  QFileInfo const file(path);
  TFileInfoRecord const record = LookUpFileInfo(file);
  TFileInfoRecord cached;
  // Without this note the signal below would make the view ask, miss the cache and queue the same
  // file again, without end. A file still being written gets no note, as it must be probed once
  // complete.
  if (!LookUpCachedFileInfo(file, cached) && !IsFileBeingWritten(path))
    m_unanswered.insert(path, file.lastModified().toMSecsSinceEpoch());
  QModelIndex const first = index(path, EFileColumnType);
  if (first.isValid())
    emit dataChanged(first, first.sibling(first.row(), columnCount(first.parent()) - 1), {});
}

void TFileSystemModel::RunProbePass()
{
  QElapsedTimer pass;
  pass.start();
  // The time is checked before each file, not during one: of three files taking 5 ms each, two run
  // in this pass and the third in the next.
  while (!m_pending.isEmpty() && pass.elapsed() < kProbePassMs)
  {
    QString const path = m_pending.takeFirst();
    // Leaves the queue before the probe, so that a question raised by Probe()'s signal can queue
    // the path again.
    m_pendingSet.remove(path);
    Probe(path);
  }
  if (!m_pending.isEmpty())
    m_probeTimer.start();
}

void TFileSystemModel::setNameFilters(QStringList const& filters)
{
  m_nameFilters = filters;
  m_suffixes.clear();
  m_wildcards.clear();
  // A regular expression compiles at its first match only: a plain suffix never costs one.
  for (QString const& filter : filters)
  {
    // "*.wav" leaves ".wav" and counts as plain; "*.w?v", "take*" and a bare "*." go to the
    // regular expressions.
    QStringView const suffix = QStringView(filter).mid(1);
    bool const plain =
        filter.startsWith(QLatin1String("*.")) && suffix.size() > 1 &&
        std::none_of(suffix.begin(), suffix.end(),
                     [](QChar c) { return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'\\'; });
    if (plain)
      m_suffixes.append(suffix.toString());
    else
      m_wildcards.append(QRegularExpression(QRegularExpression::wildcardToRegularExpression(filter),
                                            QRegularExpression::CaseInsensitiveOption));
  }
  // Sent last, since listeners filter at once and need the new suffixes and expressions.
  emit SignalNameFiltersChanged();
}

bool TFileSystemModel::MatchesNameFilters(QString const& name) const
{
  if (m_nameFilters.isEmpty())
    return true;
  // hasMatch() is enough for a whole-name test because wildcardToRegularExpression() anchors its
  // pattern at both ends.
  auto const matches = [&name](QRegularExpression const& wildcard)
  { return wildcard.match(name).hasMatch(); };
  for (QString const& suffix : m_suffixes)
    if (name.endsWith(suffix, Qt::CaseInsensitive))
      return true;
  return std::any_of(m_wildcards.begin(), m_wildcards.end(), matches);
}

bool TFileSystemModel::PassesNameFilters(QModelIndex const& index) const
{
  // An invalid index passes too, so callers that must have a listed file check validity
  // themselves.
  return m_nameFilters.isEmpty() || !index.isValid() || isDir(index) ||
         MatchesNameFilters(fileInfo(index).fileName());
}

void TFileSystemModel::ProbeRootFolder()
{
  QModelIndex const root = index(rootPath(), 0);
  if (!root.isValid())
    return;
  int const rows = rowCount(root);
  for (int row = 0; row < rows; ++row)
  {
    QModelIndex const entry = index(row, 0, root);
    QString const path = filePath(entry);
    if (isDir(entry) || (!m_openFiles.isEmpty() && m_openFiles.contains(path)) || !PassesNameFilters(entry))
      continue;
    TFileInfoRecord record;
    // CachedRecord() has just queued the file it could not answer; it is taken out again and
    // probed here, so the timer does not probe it a second time.
    if (!CachedRecord(entry, record))
    {
      m_pending.removeOne(path);
      m_pendingSet.remove(path);
      Probe(path);
    }
  }
}

QVariant TFileSystemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  switch (role)
  {
  case Qt::DisplayRole:
  {
    // A section without a title of its own keeps the base model's header.
    QString const title = FileColumnTitle(section);
    return title.isEmpty() ? TStyledFileSystemModel::headerData(section, orientation, role) : QVariant(title);
  }
  case Qt::ToolTipRole:
    return FileColumnToolTip(section);
  case Qt::TextAlignmentRole:
    return FileInfoColumnAlignment(section);
  default:
    return TStyledFileSystemModel::headerData(section, orientation, role);
  }
}

Qt::ItemFlags TFileSystemModel::flags(QModelIndex const& index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  return TStyledFileSystemModel::flags(index);
}
