/*
 * Answers what an audio file contains without opening it again each time, by keeping records per
 * folder in memory and in a cache file in the folder's memento folder. A lookup first tries the
 * records, loading the folder's cache file at the first question about it, and only then probes
 * the file and stores the result. Storing marks the folder as dirty, and FlushFileInfoCaches
 * writes the dirty folders once changes have paused. The three globals are shared by these steps
 * without a lock, so calls must not overlap.
 */
#include "source/documents/FileInfoCache.h"

#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FilesBeingWritten.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"

#include <QDateTime>
#include <QFileInfo>

#include <memory>
#include <utility>

// Absolute folder path to the records by file name. An empty table also has a meaning: the folder
// was already looked up and had no usable cache file.
QHash<QString, TFileInfoTable> g_fileInfoFolders;
// Folders whose tables differ from their cache files, emptied by the flush.
QSet<QString> g_fileInfoDirtyFolders;
// Time of the latest change in Now() milliseconds, from which the quiet period is counted.
uint64_t g_fileInfoLastChange = 0;

namespace
{
char const kRootName[] = "FileInfoReg";
uint64_t const kQuietMilliseconds = 10000;

// A static inside the function exists from the first call on, so the clock can be set even while
// other statics are being initialised.
std::function<uint64_t()>& Clock()
{
  static std::function<uint64_t()> clock;
  return clock;
}

uint64_t Now()
{
  return Clock() ? Clock()() : GetMacMilliseconds();
}

TMontagePatternReader& MontageReader()
{
  static TMontagePatternReader reader;
  return reader;
}

int64_t ModifiedOf(QFileInfo const& file)
{
  return file.lastModified().toMSecsSinceEpoch();
}

// Each change restarts the quiet period, so a run of probes leads to one write at its end rather
// than to many.
void MarkDirty(QString const& folder)
{
  g_fileInfoDirtyFolders.insert(folder);
  g_fileInfoLastChange = Now();
}

// The tags and value types must match those in ReadRecord, or a value comes back as its default.
void WriteRecord(TTaggedOutputStream& stream, TFileInfoData const& record, int index)
{
  TTaggedOutputStream::TScopedGroup group(stream, "itm", index);
  stream.SetValue(record.title, "tit");
  stream.SetValue(static_cast<long long>(record.modified), "tm");
  stream.SetValue(record.type, "typ");
  stream.SetValue(static_cast<int>(record.channels), "cha");
  stream.SetValue(static_cast<int>(record.sampleRate), "st");
  stream.SetValue(static_cast<long long>(record.frames), "nfr");
  stream.SetValue(static_cast<int>(record.bitRate), "br");
  stream.SetValue(static_cast<int>(record.bitDepth), "bd");
  stream.SetValue(record.variableBitRate, "vbr");
  stream.SetValue(record.unrecognised, "unk");
}

// Each call names the value used when the tag is absent, so an incomplete record still loads, with
// zeros, empty texts and false.
void ReadRecord(TTaggedInputStream& stream, TFileInfoData& record)
{
  record.title = stream.GetValue(QString(), "tit");
  record.modified = stream.GetValue(0LL, "tm");
  record.type = stream.GetValue(QString(), "typ");
  record.channels = stream.GetValue(0, "cha");
  record.sampleRate = stream.GetValue(0, "st");
  record.frames = stream.GetValue(0LL, "nfr");
  record.bitRate = stream.GetValue(0, "br");
  record.bitDepth = stream.GetValue(0, "bd");
  record.variableBitRate = stream.GetValue(false, "vbr");
  record.unrecognised = stream.GetValue(false, "unk");
}

// False means the stream is not a list of this kind, and the caller's list is then untouched. A
// valid stream without the "sta" group is an empty list and returns true, as the writer leaves the
// group out when there are no records.
bool ReadList(QList<TFileInfoRecord>& list, TTaggedInputStream& stream, char const* rootName)
{
  if (!stream.HasData() || !stream.IsValid() || !rootName ||
      QByteArray(stream.m_rootName.c_str()) != QByteArray(rootName))
    return false;
  list.clear();
  TTaggedInputStream::TScopedGroup status(stream, "sta");
  if (!status.Exists())
    return true;
  int const count = stream.GetValue(0, "cnt");
  // The count is outside data: the records that are there decide.
  for (int i = 0; i < count; ++i)
  {
    TTaggedInputStream::TScopedGroup item(stream, "itm", i);
    // Stops at the first gap, so a count of 1000 with three records present gives three.
    if (!item.Exists())
      break;
    TFileInfoRecord record;
    ReadRecord(stream, record.Edit());
    list.append(record);
  }
  return true;
}

// A title names a file of the folder; anything else in a cache file is not ours.
bool IsPlainFileName(QString const& title)
{
  return !title.isEmpty() && !title.contains(QLatin1Char('/')) && title != QLatin1String(".") &&
         title != QLatin1String("..");
}

// The skipped extensions are tested before the known ones, so they are never probed even if the
// known list contains them.
bool IsProbedExtension(QString const& extension)
{
  if (extension.isEmpty())
    return false;
  for (char const* skipped : {"raw", "bin", "txt", "$$$"})
    if (extension.compare(QLatin1String(skipped), Qt::CaseInsensitive) == 0)
      return false;
  return GetKnownAudioExtensionsUtf16().contains(extension, Qt::CaseInsensitive);
}
} // namespace

TFileInfoRecord::TFileInfoRecord() : m_data(new TFileInfoData) {}

bool CanPlayFileInfo(TFileInfoRecord const& record)
{
  if (record->sampleRate == 0)
    return false;
  QString const& title = record->title;
  // The last dot decides: "take.2.wav" gives "wav". A name without a dot cannot be played, nor can
  // a record without a sample rate.
  int const dot = title.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 && IsKnownAudioExtension(title.mid(dot + 1));
}

namespace
{
// The answer that needs no probe: true with the record for a file that is not a non-empty regular
// file, one of an extension that is never probed, or one the cache holds current.
bool AnswerWithoutProbe(TFileFacts const& file, TFileInfoRecord& record)
{
  // True with the record as the caller passed it, so callers hand in a blank one.
  if (!file.isFile || file.size == 0)
    return true;
  auto table = g_fileInfoFolders.constFind(file.folder);
  if (table == g_fileInfoFolders.constEnd())
  {
    // Loading enters the table into the global hash when it succeeds. The insert that follows
    // keeps that table, or adds an empty one after a failure, and gives a fresh iterator, as the
    // old one is not valid after a change to the hash.
    LoadFolderFileInfo(file.folder);
    // A folder without a cache file is not looked for again: its records come by probing.
    table = g_fileInfoFolders.insert(file.folder, g_fileInfoFolders.value(file.folder));
  }
  auto const found = table->constFind(file.name);
  // The times must be equal, not merely newer or older, so a file replaced by an older copy is
  // probed again too.
  if (found != table->constEnd() && found->IsUsable() && (*found)->modified == file.modified)
  {
    record = *found;
    return true;
  }
  QString const extension = QFileInfo(file.name).suffix();
  // False asks for a probe. "notes.txt" gets true and a blank record, while "take.wav" and any
  // "mon" file without a current record get false.
  return extension.compare(QLatin1String("mon"), Qt::CaseInsensitive) != 0 && !IsProbedExtension(extension);
}

TFileFacts FactsOf(QFileInfo const& file)
{
  TFileFacts facts;
  facts.isFile = file.exists() && file.isFile();
  if (!facts.isFile)
    return facts;
  facts.size = file.size();
  facts.folder = file.absolutePath();
  facts.name = file.fileName();
  facts.modified = ModifiedOf(file);
  return facts;
}
} // namespace

bool LookUpCachedFileInfo(TFileFacts const& file, TFileInfoRecord& record)
{
  // Clears what the caller's record held before, since several answers leave it as it is.
  record = TFileInfoRecord();
  return AnswerWithoutProbe(file, record);
}

bool LookUpCachedFileInfo(QFileInfo const& file, TFileInfoRecord& record)
{
  return LookUpCachedFileInfo(FactsOf(file), record);
}

TFileInfoRecord LookUpFileInfo(QFileInfo const& file)
{
  TFileInfoRecord record;
  if (AnswerWithoutProbe(FactsOf(file), record))
    return record;
  // Its samples are still coming: probed once it is complete, as its time changes then.
  if (IsFileBeingWritten(file.absoluteFilePath()))
    return record;

  QString const extension = file.suffix();
  TFileName const name(file.absoluteFilePath());
  // Montages are read by the installed reader, not as audio. A missing reader or a failed read is
  // stored as unrecognised, so the file is not tried again until its time changes.
  if (extension.compare(QLatin1String("mon"), Qt::CaseInsensitive) == 0)
  {
    TSamplePattern pattern;
    TFileInfoData& data = record.Edit();
    if (MontageReader() && MontageReader()(name, pattern))
    {
      data.channels = pattern.m_channelCount;
      data.sampleRate = pattern.m_sampleRate;
      data.bitDepth = -32;
    }
    else
      data.unrecognised = true;
    data.title = file.fileName();
    StoreFileInfo(file, record);
    return record;
  }

  TSamplePattern pattern;
  frame_t frames = 0;
  TAudioFileType type;
  bool failed = false;
  // The return value is not needed: on failure the outputs are reset and the flag is set, and the
  // flag is recorded below.
  GetAudioFileProperties(name, &pattern, &frames, &type, nullptr, nullptr, false, false, &failed);
  TFileInfoData& data = record.Edit();
  data.sampleRate = pattern.m_sampleRate;
  data.channels = pattern.m_channelCount;
  data.frames = frames;
  data.type = QString::fromLatin1(DefaultExtensionOf(type.kind));
  // The sign tells the sample kind: 32-bit float is stored as -32, 24-bit integer as 24. The
  // montage branch uses the same convention.
  data.bitDepth = (pattern.m_formatFlags & EFormatFloat) ? -pattern.m_bitsPerSample : pattern.m_bitsPerSample;
  data.bitRate = type.properties.bitRate;
  // For a type with a module the bit rate is divided by 1000, 320000 becoming 320, and the length
  // comes from the decoded frame count instead of the one probed.
  if (type.module)
  {
    data.bitRate = type.properties.bitRate / 1000;
    data.variableBitRate = type.properties.streamInfo1 == 1;
    data.frames = type.properties.decodedFrames;
  }
  if (failed)
    data.unrecognised = true;
  // The first answer carries the title too, as the cached ones do (CanPlayFileInfo reads it).
  data.title = file.fileName();
  // A result with neither a sample rate nor a failure is returned but not kept, so the next lookup
  // probes again.
  if (data.sampleRate != 0 || data.unrecognised)
    StoreFileInfo(file, record);
  return record;
}

// Sets the time and title from the file itself, so callers need not fill them in. The folder key
// is the absolute path, the same form that FactsOf uses for lookups.
void StoreFileInfo(QFileInfo const& file, TFileInfoRecord const& record)
{
  QString const folder = file.absolutePath();
  TFileInfoRecord copy = record;
  TFileInfoData& data = copy.Edit();
  data.modified = ModifiedOf(file);
  data.title = file.fileName();
  g_fileInfoFolders[folder].insert(data.title, copy);
  MarkDirty(folder);
}

// Replaces the folder's table in memory when its cache file can be read. If not, it returns an
// empty table and leaves the global hash alone.
TFileInfoTable LoadFolderFileInfo(QString const& folder)
{
  TFileInfoTable table;
  TFileName const cacheFile = GetFileInfoCacheFileName(folder);
  if (cacheFile.IsEmpty())
    return table;
  QList<TFileInfoRecord> list;
  if (!ReadFileInfoList(list, cacheFile, kRootName, ETaggedMode))
    return table;
  bool dropped = false;
  TFileName const folderName(folder);
  for (TFileInfoRecord const& record : list)
  {
    QString const& title = record->title;
    // A record is kept only while its file still exists in the folder. The name is checked first,
    // so that a title with a path cannot lead outside it.
    if (IsPlainFileName(title) && TFile::Exist(TFileName(folderName, title)))
      table.insert(title, record);
    else
      dropped = true;
  }
  g_fileInfoFolders.insert(folder, table);
  // The cache file still holds the dropped records, so the folder has to be written once more.
  if (dropped)
    MarkDirty(folder);
  return table;
}

void FlushFileInfoCaches(bool force)
{
  if (g_fileInfoDirtyFolders.isEmpty())
    return;
  uint64_t const now = Now();
  // The pause must be longer than the limit: after exactly 10000 ms nothing is written, after
  // 10001 ms it is. With force the wait is skipped.
  if (!force && now - g_fileInfoLastChange <= kQuietMilliseconds)
    return;
  for (QString const& folder : qAsConst(g_fileInfoDirtyFolders))
  {
    TFileName const cacheFile = GetFileInfoCacheFileName(folder);
    // A folder without a place for a cache file keeps its records in memory only.
    if (cacheFile.IsEmpty())
      continue;
    QList<TFileInfoRecord> list;
    auto const table = g_fileInfoFolders.constFind(folder);
    if (table != g_fileInfoFolders.constEnd())
      list = table->values();
    WriteFileInfoList(list, cacheFile, kRootName, ETaggedMode);
  }
  // Cleared after the loop, because the loop runs over this very set.
  g_fileInfoDirtyFolders.clear();
  g_fileInfoLastChange = now;
}

void WriteFileInfoCache(bool force)
{
  FlushFileInfoCaches(force);
}

// An empty name means that the folder has no memento folder; loading and flushing both take it as
// having no cache file.
TFileName GetFileInfoCacheFileName(QString const& folder)
{
  TFileName const mementos = GetMementoFolder(TFileName(folder));
  if (mementos.IsEmpty())
    return TFileName();
  return TFileName(mementos, QStringLiteral("FileInfoCache.dat"));
}

bool WriteFileInfoList(QList<TFileInfoRecord> const& list, TFileName const& fileName, char const* rootName,
                       int streamMode)
{
  try
  {
    if (!TFile::EnsurePath(fileName.GetPath(), ENoException))
      return false;
    TTaggedOutputStream stream(static_cast<EStreamMode>(streamMode), rootName, fileName, EAutoDeleteItems);
    // The inner block closes the "sta" group before CloseWriting ends the stream. An empty list
    // writes just the root, which ReadList accepts as a list without records.
    if (!list.isEmpty())
    {
      TTaggedOutputStream::TScopedGroup status(stream, "sta");
      stream.SetValue(list.size(), "cnt");
      for (int i = 0; i < list.size(); ++i)
        WriteRecord(stream, list[i].Get(), i);
    }
    stream.CloseWriting();
    return stream.SaveAs(fileName, false, false, false);
  }
  catch (...)
  {
    return false;
  }
}

// A missing file and an unreadable one both give false, so the caller cannot tell them apart and
// simply starts without records.
bool ReadFileInfoList(QList<TFileInfoRecord>& list, TFileName const& fileName, char const* rootName,
                      int streamMode)
{
  try
  {
    if (!TFile::Exist(fileName))
      return false;
    TTaggedInputStream stream(static_cast<EStreamMode>(streamMode), fileName, EAutoDeleteItems, ENoException);
    return ReadList(list, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

bool ReadFileInfoListFromBytes(QList<TFileInfoRecord>& list, QByteArray const& bytes, char const* rootName,
                               int streamMode, bool verifyChecksum)
{
  try
  {
    // Reads from memory through the same ReadList as the file version; the checksum is verified
    // only on request.
    TTaggedInputStream stream(static_cast<EStreamMode>(streamMode), bytes,
                              verifyChecksum ? EVerifyChecksum : ENoChecksum, ENoAutoDelete, ENoException);
    return ReadList(list, stream, rootName);
  }
  catch (...)
  {
    return false;
  }
}

// A file open as a wave document is answered from that document, including its present length, and
// any other file through a temporary TAudioFile. Each output pointer may be null. The document is
// returned only in the first case, and failed is not touched there, so callers set it to false
// beforehand.
bool GetAudioFileProperties(TFileName const& name, TSamplePattern* pattern, frame_t* frames,
                            TAudioFileType* type, QByteArray* waveFormat, TWave** document, bool strictSizes,
                            bool withMessage, bool* failed)
{
  if (document)
    *document = nullptr;
  TDocManager* const manager = GetApplicationDocManager();
  // A document of another class fails the cast, and the file is then probed from disk.
  if (auto* const open = manager ? qobject_cast<TWave*>(manager->FindDocument(nullptr, name)) : nullptr)
  {
    // The browser asked about it: the user works with it now.
    open->SetPreviewOnly(0);
    open->SetHasLimitedLife(false);
    // The document may have no audio file; the type and format record are then returned empty.
    TAudioFile const* const file = open->GetAudioFile(0);
    if (pattern)
      *pattern = *open;
    if (frames)
      *frames = open->GetLength();
    if (type)
      *type = file ? file->GetTypeRecord() : TAudioFileType();
    if (waveFormat)
      *waveFormat = file ? file->GetWaveFormatRecord() : QByteArray();
    if (document)
      *document = open;
    return true;
  }
  auto probe = std::make_unique<TAudioFile>();
  try
  {
    probe->Open(name, withMessage, nullptr, strictSizes, failed);
    if (pattern)
      *pattern = *probe;
    if (frames)
      *frames = probe->GetLength();
    if (type)
      *type = probe->GetTypeRecord();
    if (waveFormat)
      *waveFormat = probe->GetWaveFormatRecord();
    return true;
  }
  catch (...)
  {
    // Some outputs may hold old values when Open throws, so each one is reset and no caller works
    // with half an answer.
    if (pattern)
      *pattern = TSamplePattern();
    if (frames)
      *frames = 0;
    if (type)
      *type = TAudioFileType();
    if (waveFormat)
      waveFormat->clear();
    if (failed)
      *failed = true;
    return false;
  }
}

// Uses the open document when there is one, so its current markers count. Otherwise a temporary
// document is built over the audio file and its markers are loaded into it before they are read.
QVector<TMarkerRegion> GetMarkerRegionsOfFile(QFileInfo const& file)
{
  if (!file.isFile())
    return {};
  TFileName const name(file.absoluteFilePath());
  TDocManager* const manager = GetApplicationDocManager();
  TWave* document = manager ? qobject_cast<TWave*>(manager->FindDocument(nullptr, name)) : nullptr;
  std::unique_ptr<TWave> hidden;
  if (!document)
  {
    bool isNew = false;
    TAudioFile* const audio = GetOrOpenAudioFile(name, &isNew, false);
    if (!audio)
      return {};
    // Owned here until the function returns, which is long enough: the marker sequence below is a
    // reference into it, while the regions are returned by value.
    hidden = std::make_unique<TWave>(audio, name, true, TWaveMementoRef());
    LoadOpenedFileMarkers(*hidden);
    document = hidden.get();
  }
  // Looking at a file's regions does not make it a recent file, even when it is open.
  document->AddToMenuHistory(false);
  TWaveMarkerSequence const& markers = document->GetWaveMarkers();
  if (markers.IsEmpty())
    return {};
  return markers.GetRegions(~uint32_t(0), int64_t(document->m_channelMask));
}

// An empty reader is allowed; montage files are then recorded as unrecognised.
void SetMontageSamplePatternReader(TMontagePatternReader reader)
{
  MontageReader() = std::move(reader);
}

// Passing an empty function brings back the system's millisecond clock.
void SetFileInfoCacheClock(std::function<uint64_t()> clock)
{
  Clock() = std::move(clock);
}
