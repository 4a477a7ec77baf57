// The file-information cache: sample format, length and type of audio files, one table per folder
// keyed by the file's name and made valid by its modification time, so the file browser need not
// open them. Each folder's table is also kept in a small cache file, read the first time the folder
// is asked about and written back in batches. Main thread only; the tables have no lock.
#pragma once

#include "core/files/TFileName.h"
#include "source/documents/base/FrameTypes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QString>
#include <QVector>

#include <cstdint>
#include <functional>

class QFileInfo;
class TMarkerRegion;
class TAudioFileType;
class TSamplePattern;
class TWave;

// The values of one record, in the order they are stored.
struct TFileInfoData : QSharedData
{
  QString title;                // "tit": the file's name with its extension, in its own case
  int64_t modified = 0;         // "tm": last modification, ms since 1970-01-01 UTC
  QString type;                 // "typ": the default extension of the file's format kind
  int32_t channels = 0;         // "cha"
  int32_t sampleRate = 0;       // "st": 0 = not known
  int64_t frames = 0;           // "nfr"
  int32_t bitRate = 0;          // "br": kbit/s for files read by a codec module
  int32_t bitDepth = 0;         // "bd": negative for float; -32 for an audio montage
  bool variableBitRate = false; // "vbr"
  bool unrecognised = false;    // "unk": probed, and not audio
};

// An implicitly shared record: copies share it, a write gives the writer its own copy.
class TFileInfoRecord
{
public:
  TFileInfoRecord();

  TFileInfoData const& Get() const { return *m_data; }
  TFileInfoData const* operator->() const { return m_data.constData(); }
  // Detaches first when the record is shared.
  TFileInfoData& Edit() { return *m_data; }
  // Sample rate known, or marked unrecognised.
  bool IsUsable() const { return m_data->sampleRate != 0 || m_data->unrecognised; }

private:
  QSharedDataPointer<TFileInfoData> m_data;
};

using TFileInfoTable = QHash<QString, TFileInfoRecord>;

// Folder key → the folder's file table (file key → record). Keys keep the case of the names: two
// files whose names differ only in case are two files here.
extern QHash<QString, TFileInfoTable> g_fileInfoFolders;
// Folders whose cache file must be written.
extern QSet<QString> g_fileInfoDirtyFolders;
// The clock at the last change or the last flush; 0 at start.
extern uint64_t g_fileInfoLastChange;

// The record of a file: from the cache when it is usable and as new as the file, else probed and
// stored. A missing file, a folder or an empty file gives a default record and stores nothing.
TFileInfoRecord LookUpFileInfo(QFileInfo const& file);
// Whether the file browser may play the file of the record: it has a sample rate and its title's
// extension is one of the known audio extensions (compared whole, without regard to case).
bool CanPlayFileInfo(TFileInfoRecord const& record);
// The same without probing: false (and a default record) when only a probe could answer.
bool LookUpCachedFileInfo(QFileInfo const& file, TFileInfoRecord& record);
// What the lookup reads of a file, for a caller that knows it already (a file-system model).
struct TFileFacts
{
  bool isFile = false; // an existing regular file
  int64_t size = 0;
  QString folder;       // absolute, as QFileInfo::absolutePath
  QString name;         // with its extension
  int64_t modified = 0; // ms since 1970-01-01 UTC
};
bool LookUpCachedFileInfo(TFileFacts const& file, TFileInfoRecord& record);
// Stores a copy of the record, with the file's title and modification time, as the file's entry.
void StoreFileInfo(QFileInfo const& file, TFileInfoRecord const& record);
// Reads the folder's cache file into g_fileInfoFolders, dropping records of files that are gone. An
// unreadable or foreign cache file gives an empty table and leaves g_fileInfoFolders as it was.
TFileInfoTable LoadFolderFileInfo(QString const& folder);
// Writes the cache files of the changed folders: without force only after 10000 ms of quiet. A failed
// write is ignored.
void FlushFileInfoCaches(bool force);
// The name the application's regular tasks know.
void WriteFileInfoCache(bool force);

// "FileInfoCache.dat" in the folder's memento folder; empty when there is none.
TFileName GetFileInfoCacheFileName(QString const& folder);
bool WriteFileInfoList(QList<TFileInfoRecord> const& list, TFileName const& fileName, char const* rootName,
                       int streamMode);
// False for a missing file, one that is not a tagged stream or one of another root name. Reading
// stops at the first missing record, whatever count the file claims.
bool ReadFileInfoList(QList<TFileInfoRecord>& list, TFileName const& fileName, char const* rootName,
                      int streamMode);
// The same over bytes already in memory; the stream's checksum is checked unless told otherwise.
bool ReadFileInfoListFromBytes(QList<TFileInfoRecord>& list, QByteArray const& bytes, char const* rootName,
                               int streamMode, bool verifyChecksum = true);

// The probe behind the lookup: an open audio file document of the name answers (and stops being a
// preview), else the file is opened as a temporary audio file. Every output may be null. False, with
// the failed flag set and default outputs, when the file does not open.
bool GetAudioFileProperties(TFileName const& name, TSamplePattern* pattern, frame_t* frames,
                            TAudioFileType* type, QByteArray* waveFormat, TWave** document, bool strictSizes,
                            bool withMessage, bool* failed);

// The marker regions of every kind of an audio file, for the browser's region list: of its open
// document, else of a hidden document opened for the call and deleted again. Empty when the file
// is not a regular file or does not open.
QVector<TMarkerRegion> GetMarkerRegionsOfFile(QFileInfo const& file);

// Reads an audio montage file's sample pattern; installed by the montage files. Without one every
// montage file counts as unrecognised.
using TMontagePatternReader = std::function<bool(TFileName const& name, TSamplePattern& pattern)>;
void SetMontageSamplePatternReader(TMontagePatternReader reader);

// The millisecond clock of the flush; null restores GetMacMilliseconds. For tests.
void SetFileInfoCacheClock(std::function<uint64_t()> clock);
