/*
 * Holds the file history in one map from history kind and document type to a list, which the
 * static methods read and change. AddRecentFile and UpdateList pass their list through Tidy and
 * then announce the change through the single instance, which is there to emit the signals. The
 * settings functions write the whole map or replace it; neither RestoreState nor Clear emits a
 * signal, so views must be refreshed separately after them.
 */
#include "platform/ambrel/TFileHistorian.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QDir>
#include <QMap>
#include <QSet>

namespace
{
// (history kind, document type) → entries, newest first.
using TKey = QPair<int, int>;

// Made on first use, so it is ready even when another static object asks for it during startup.
QMap<TKey, QVector<TLruFile>>& Lists()
{
  static QMap<TKey, QVector<TLruFile>> lists;
  return lists;
}

// "a.wav|b.wav" gives "a.wav"; a text without a bar is returned whole, trimmed.
QString FirstName(QString const& names)
{
  int const bar = names.indexOf(QLatin1Char('|'));
  return (bar < 0 ? names : names.left(bar)).trimmed();
}

// The first entry of each name stays, which in a list ordered newest first is the newest. Names
// are compared as whole texts, so "a|b" and "a" are different entries. Entries without names are
// dropped and do not count towards the limit.
void Tidy(QVector<TLruFile>& list)
{
  QSet<QString> seen;
  QVector<TLruFile> kept;
  for (TLruFile const& entry : list)
  {
    if (entry.names.isEmpty() || seen.contains(entry.names))
      continue;
    seen.insert(entry.names);
    kept.append(entry);
    if (kept.size() == TFileHistorian::kMaxEntries)
      break;
  }
  list.swap(kept);
}

void LoadHistory(TTaggedInputStream& stream)
{
  TFileHistorian::RestoreState(stream);
}

void SaveHistory(TTaggedOutputStream& stream)
{
  TFileHistorian::WriteState(stream);
}

TAutoSetting s_historySetting("FileHistorian", &LoadHistory, &SaveHistory);
} // namespace

QFileInfo TLruFile::FileInfo() const
{
  return QFileInfo(FirstName(names));
}

TFileHistorian& TFileHistorian::Get()
{
  static TFileHistorian historian;
  return historian;
}

void TFileHistorian::Announce(int historyKind)
{
  if (historyKind == EFileHistoryFavourites)
    emit SignalUpdatedFavouriteList();
  else
    emit SignalUpdatedFileHistory();
}

void TFileHistorian::AddRecentFile(TFileName const& name, int docType, QDateTime const&,
                                   QDateTime const& used, int context)
{
  QString const text = name.qString();
  if (text.isEmpty())
    return;
  QVector<TLruFile>& list = Lists()[TKey(EFileHistoryRecent, docType)];
  // An existing entry is taken out and reused so that its icon survives the move to the front;
  // date, names and written mark are set anew.
  TLruFile entry;
  for (int i = 0; i < list.size(); ++i)
    if (list[i].names == text)
    {
      entry = list.takeAt(i);
      break;
    }
  entry.names = text;
  entry.date = used.isValid() ? used : QDateTime::currentDateTime();
  entry.written = context == kContextWritten;
  list.prepend(entry);
  Tidy(list);
  Get().Announce(EFileHistoryRecent);
}

QVector<TLruFile> TFileHistorian::ExtractSubSet(int historyKind, int docType)
{
  // value() returns an empty list for an unknown key, where operator[] would add one to the map.
  return Lists().value(TKey(historyKind, docType));
}

void TFileHistorian::UpdateList(int historyKind, QVector<TLruFile> const& list, int docType)
{
  // The order is the caller's: nothing is sorted here, so the list must already be newest first.
  QVector<TLruFile> copy = list;
  Tidy(copy);
  Lists()[TKey(historyKind, docType)] = copy;
  Get().Announce(historyKind);
}

TFileNameList TFileHistorian::RecentFolders()
{
  // Newest first over all types.
  QVector<TLruFile> all;
  for (auto it = Lists().cbegin(); it != Lists().cend(); ++it)
    if (it.key().first == EFileHistoryRecent)
      all += it.value();
  // The sort is stable, so entries of equal date keep the map's order, the lower document type
  // first.
  std::stable_sort(all.begin(), all.end(),
                   [](TLruFile const& a, TLruFile const& b) { return a.date > b.date; });
  TFileNameList folders;
  QSet<QString> seen;
  for (TLruFile const& entry : all)
  {
    // Only the first file of a document of several files counts for its folder.
    QString const folder = QDir::fromNativeSeparators(entry.FileInfo().absolutePath());
    // Names such as "|b.wav" have an empty first part and give no folder.
    if (entry.FileInfo().filePath().isEmpty() || seen.contains(folder))
      continue;
    seen.insert(folder);
    folders.Append(new TFileName(folder));
  }
  return folders;
}

void TFileHistorian::Clear()
{
  Lists().clear();
}

// "Siz" lists, each a group "L"/i with "knd", "typ", "Siz" and the entries "E"/j ("nam", "dat" in ms
// since 1970 UTC, "wri").
void TFileHistorian::WriteState(TTaggedOutputStream& stream)
{
  stream.SetValue(int(Lists().size()), "Siz");
  int i = 0;
  for (auto it = Lists().cbegin(); it != Lists().cend(); ++it, ++i)
  {
    TTaggedOutputStream::TScopedGroup const group(stream, "L", i);
    stream.SetValue(it.key().first, "knd");
    stream.SetValue(it.key().second, "typ");
    stream.SetValue(int(it.value().size()), "Siz");
    for (int j = 0; j < it.value().size(); ++j)
    {
      TLruFile const& entry = it.value()[j];
      TTaggedOutputStream::TScopedGroup const item(stream, "E", j);
      stream.SetValue(entry.names, "nam");
      // 0 stands for an entry without a date; RestoreState leaves the date invalid when it reads
      // 0.
      stream.SetValue(static_cast<long long>(entry.date.isValid() ? entry.date.toMSecsSinceEpoch() : 0),
                      "dat");
      stream.SetValue(entry.written, "wri");
    }
  }
}

void TFileHistorian::RestoreState(TTaggedInputStream& stream)
{
  // The old lists go before anything is read, so input without any groups leaves an empty history.
  Lists().clear();
  int const lists = stream.GetValue(0, "Siz");
  // Reading stops at the first missing group, whatever count the stream claims.
  for (int i = 0; i < lists; ++i)
  {
    TTaggedInputStream::TScopedGroup const group(stream, "L", i);
    if (!group.Exists())
      break;
    int const kind = stream.GetValue(-1, "knd");
    int const type = stream.GetValue(0, "typ");
    // A missing kind reads as -1 and is skipped like an unknown one. Reading goes on with the next
    // group, but the skipped list is gone from the next save.
    if (kind != EFileHistoryRecent && kind != EFileHistoryFavourites)
      continue;
    QVector<TLruFile> list;
    int const entries = stream.GetValue(0, "Siz");
    // The limit here counts entries before Tidy, so a stored list with duplicates or empty names
    // can end up shorter than 32.
    for (int j = 0; j < entries && list.size() < kMaxEntries; ++j)
    {
      TTaggedInputStream::TScopedGroup const item(stream, "E", j);
      if (!item.Exists())
        break;
      TLruFile entry;
      entry.names = stream.GetValue(QString(), "nam");
      long long const ms = stream.GetValue(0LL, "dat");
      if (ms != 0)
        entry.date = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toLocalTime();
      entry.written = stream.GetValue(false, "wri");
      list.append(entry);
    }
    // Stored lists get the same treatment as new ones, since the input may hold duplicates. Empty
    // lists are not kept, and of two groups with the same kind and type the later non-empty one
    // wins.
    Tidy(list);
    if (!list.isEmpty())
      Lists()[TKey(kind, type)] = list;
  }
}
