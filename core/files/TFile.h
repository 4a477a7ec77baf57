// TFile: the byte-stream disk file of the whole system (one QFile plus open flags, a per-file lock,
// read-ahead through the shared "Parallel Reader" and write-behind through the shared "Parallel
// Writer"), and the static operations on files by name. One thread uses a TFile at a time; only the
// parts the two shared threads touch are guarded. Failures throw TException or return false.
#pragma once

#include "core/files/TFileName.h"
#include "core/files/TFileObject.h"
#include "core/files/TFolderProcessInfo.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TEventPublisher.h"
#include "core/runtime/TMemoryBlockCache.h"
#include "core/text/TString.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

#pragma GCC visibility push(default)

class QRecursiveMutex;
class QStringList;
class TFileNameList;
class TFileReadBuffer;
class TFileWriteBuffer;
class TFileCacheBuilder;
class TFileCacheInfo;
class TFileSearchPattern;
class TFileTime;
class TMultiFileSearchPattern;
class TThreadEvent;
template<typename T> class TFlexList;
template<typename T> class TVector;
template<class T> class LString;

// Whether AdjustSizeOfFile closes and reopens the file.
enum BForceCloseReopen : int
{
  BNoCloseReopen = 0,
  BForceCloseReopenYes = 1
};

// Handed unchanged to the overwrite callback.
enum EOverwriteQuery : int
{
  EOverwriteQueryAsk = 0,
  EOverwriteQueryNever = 1 // the callback is not asked at all
};
enum EOverwritePriority : int
{
  EOverwritePriorityNormal = 0
};
// The overwrite callback's answer; any value but these two overwrites.
enum EOverwriteAction : int
{
  EOverwriteActionOverwrite = 1,
  EOverwriteActionBackupAndOverwrite = 2,
  EOverwriteActionCancel = 3
};

struct TOverwritePolicy
{
  EOverwriteQuery query = EOverwriteQueryAsk;
  EOverwritePriority priority = EOverwritePriorityNormal;
};

// Byte-order-mark choice of the 8-bit line writers.
enum EUtf8Bom : int
{
  EUtf8BomWrite = 0,
  EUtf8BomNone = 1,
  EUtf8BomIfNeeded = 2
};

class TFile : public TFileObject
{
public:
  // Open flags. Bits not listed are kept and handed to the operation hook.
  enum : int
  {
    kReadWriteAlt = 0x1,
    kReadOnly = 0x2, // wins over kWriteOnly
    kWriteOnly = 0x4,
    kReadWrite = 0x8,     // the default of the 0xf group
    kCreate = 0x10,       // truncate on opening
    kShareDefault = 0x20, // the default of the 0x1e0 group, which changes nothing in the open
    kShareGroup = 0x1e0,
    kDeleteOnCloseAlways = 0x200,
    kDeleteOnClose = 0x400, // SetDeleteOnClose / UnsetDeleteOnClose
    kTempName = 0x800,      // the name is a folder; the file is created exclusively under a new name in it
    kKeepReadOnly = 0x1000, // clear an existing read-only mark while open, restore it at Close
    kOwnMutex = 0x2000,
    kReadAhead = 0x8000, // implies kOwnMutex
    kWriteBehind = 0x10000,
    kQuiet = 0x40000, // a failed open returns false
    kSectorBuffer = 0x100000,
    kSaveMark = 0x4000000, // marks only the flags handed to the hook
    kChecksumMark = 0x20000000,
    kNoHook = 0x40000000
  };

  enum ECacheMode : int
  {
    ENoCache = 0,
    EStoreInCache = 1, // keep a copy of what is read as a done read-ahead block
    EReadAhead = 2     // serve from read-ahead and program the next block
  };
  enum ESeekOrigin : int
  {
    ESeekBegin = 0,
    ESeekCurrent = 1,
    ESeekEnd = 2
  };
  // What the operation hook is told.
  enum EOperation : int
  {
    EOpened = 0,
    EClosed = 1,
    EDeleted = 2,
    ERenamed = 3
  };
  enum EType : int
  {
    ETypeFile = 0,
    ETypeFolder = 1,
    ETypeFileOrBundle = 2,
    ETypeFileOrFolder = 3
  };
  enum EDeleteReadOnly : int
  {
    EKeepReadOnly = 0,
    EDeleteReadOnlyToo = 1
  };

  using TOperationHook = void (*)(TFileName const& name, EOperation operation, int flags);
  using TOverwriteCallback = EOverwriteAction (*)(TFileName const& name, EOverwriteQuery, EOverwritePriority);

  // The size of a write-behind buffer and of the read-ahead page unit.
  static constexpr int kWriteBufferSize = 0x400000;
  static constexpr int kPageSize = 4096;
  static constexpr int kDefaultCacheUnit = 0x10000;
  // The error code a background write failure is reported with when the system gave none.
  static constexpr unsigned kDiskFullCode = 112;

  TFile();
  // Throws on failure unless kQuiet is given (the object then stays closed).
  TFile(TFileName const& name, int flags);
  // The cache file that the builder names for the source, opened with the flags less the
  // delete-on-close and temporary-name bits.
  TFile(TFileCacheInfo const& info, TFileCacheBuilder const& builder, int flags);
  // Closes; a failure that Close would throw is logged instead.
  ~TFile() override;

  // True when open; false only for a quiet open that failed; otherwise a failure throws.
  bool Open(TFileName const& name, int flags);
  bool Open(TFileCacheInfo const& info, TFileCacheBuilder const& builder, int flags);
  void InitFile(bool all);
  // Throws the write-behind failure (the data did not reach the disk) after the file is closed and
  // released; a file that is deleted on close discards its data and reports nothing.
  void Close(bool keepMutex = false);

  bool IsOpen() const { return m_file.isOpen(); }
  // The open file's descriptor (-1 when closed), for code that maps or locks the very file this
  // object has open; it stays owned by this object.
  int GetHandle() const { return m_file.handle(); }
  TFileName const& GetName() const { return m_name; }
  int GetFlags() const { return m_flags; }
  long long GetPosition() const { return m_position; }
  // Null unless kOwnMutex (or kReadAhead) is in force. Whoever holds it must not close files or
  // flush read caches meanwhile: those wait for the read-ahead thread, which may wait for this lock.
  QRecursiveMutex* GetMutex() const { return m_mutex; }

  // TFileObject
  long long GetFileSize() const override { return GetSize(); }
  QString GetFileName() const override { return m_name.qString(); }

  // Reading. *got: bytes read (-1 until the read happened).
  bool ReadData(void* dst, int n, ECanException e, int* got);
  // Exactly n bytes, else a failure.
  bool ReadSecure(void* dst, int n, ECanException e);
  bool ReadEndSecure(void* dst, int n, ECanException e);
  // The one read primitive. With a cache mode the block must be memory of the shared block pool:
  // a read-ahead block may be handed over by exchanging the two memory pointers.
  bool ReadLowLevel(TMemoryBlock& block, int n, ECanException e, int* got, ECacheMode mode, bool backwards,
                    int overlap, bool noReadAhead, unsigned long key, int keepMs);
  // Locks, seeks (a failed seek always throws), reads. Read-ahead files are read only this way or
  // through ReadCache.
  bool ReadAligned(long long pos, TMemoryBlock& block, int n, ECanException e, int* got, ECacheMode mode,
                   bool backwards, int overlap, bool noReadAhead, unsigned long key, int keepMs);
  // Through the per-file sector buffer (kSectorBuffer).
  bool ReadCache(long long pos, void* dst, int n, ECanException e, int* got, unsigned long key);
  void SetCacheUnitSize(int size) { m_cacheUnit = size; }
  bool SuggestReadFromCacheState(long long* pos, int* n, unsigned long key);
  // Frees the read-ahead blocks of a key (pending and done).
  static void FlushReadCache(unsigned long key);
  // One 8-bit line (LF, CR LF, CR or NUL end it).
  TString<char> ReadLine();

  // Writing: failures always throw (the disk-full text when the system says so).
  void Write(void const* data, unsigned n, bool unused = false);
  // n bytes from data + offset at pos + offset (positioned unless write-behind without seekAlways);
  // size is the block's size: size 0 or n 0 writes nothing, n kWholeBlock the rest of the block.
  static constexpr int kWholeBlock = -1;
  void WriteEx(long long pos, void* data, unsigned size, int offset, int n, bool unused, bool seekAlways);
  void WriteString(char const* s, bool withNul);
  // eol2 0xFF: no second byte.
  void WriteLine(char const* s, char eol1, char eol2);
  // Copies n bytes of src from pos to the current position, 1 MiB at a time.
  void Write(TFile& src, long long pos, long long n);
  // Buffered writing in 4 MiB buffers; data null posts (write-behind) or writes the partial buffer.
  void WriteInCache(void const* data, int n);
  // Flushes and waits for the file's queued buffers; throws when a background write failed.
  void WaitEndOfCacheWriting();
  void FlushBuffers();

  // Positioning and size.
  long long Seek(long long offset, ESeekOrigin origin, ECanException e);
  long long GetSize() const;
  void SetSize(long long size, bool unused = false);
  // flags: 0 keeps the current flags for the reopening; -1 leaves the file closed.
  bool AdjustSizeOfFile(long long size, int flags, BForceCloseReopen reopen);

  void SetDeleteOnClose() { m_flags |= kDeleteOnClose; }
  bool UnsetDeleteOnClose();
  bool ShouldBeDeletedOnClose() const { return (m_flags & (kDeleteOnCloseAlways | kDeleteOnClose)) != 0; }

  bool GetDateTime(QDateTime* created, QDateTime* accessed, QDateTime* modified) const;
  bool GetDateTime(_FILETIME* created, _FILETIME* accessed, _FILETIME* modified) const;
  bool SetDateTime(QDateTime const* created, QDateTime const* accessed, QDateTime const* modified);
  bool SetDateTime(_FILETIME const* created, _FILETIME const* accessed, _FILETIME const* modified);
  // Closes, replaces the file on disk by replacement and opens the name again (without truncating).
  bool DeleteAndReplaceUnderlyingFile(TFileName const& replacement);

  // Process-wide services.
  // Throws "There is not enough disk space ..." for a disk-full code (ENOSPC, EDQUOT, 112), carrying the
  // system's code (ENOSPC for 112); else returns.
  static void ThrowExceptionIfFullDisk(int code, TFileName const& name);
  static bool IsDiskFullCode(int code);
  // Installed once at start-up, read without a lock.
  static void SetFileOperationHook(TOperationHook hook);
  static void SubscribeToFileCloseEvent(TNotificationCallback callback, void* userData);
  static void UnsubscribeToFileCloseEvent(TNotificationCallback callback, void* userData);
  static int TranslateToQtFlags(int flags);
  // The unit of unbuffered access: the page size.
  static int GetRawAccessGranularity() { return kPageSize; }

  // ---- Operations by name (TFileOperations.cpp) ----
  static bool Exist(TFileName const& name, EType type = ETypeFile);
  static bool IsFolder(TFileName const& name);
  static bool IsHidden(TFileName const& name);
  // Exists and cannot be written, or carries no write permission bit at all.
  static bool IsReadOnly(TFileName const& name);
  static bool IsWriteProtected(TFileName const& name) { return IsReadOnly(name); }
  // Making writable adds only the owner's write bit; making read-only removes every write bit.
  static bool SetReadOnly(TFileName const& name, bool readOnly, bool* changed = nullptr);
  static bool ExistDrive(TFileName const& name);
  static bool IsFastPhysicalDrive(TFileName const&) { return true; }
  static TFileName GetVolumeName(TFileName const& name);
  static long long GetSize(TFileName const& name, ECanException e);
  static QString GetFileTitleAsStored(TFileName const& name);
  static long long GetDiskSpace(char16_t const* path, long long* total, bool* ok);

  static bool GetDateTime(TFileName const& name, QDateTime* created, QDateTime* accessed,
                          QDateTime* modified);
  static bool GetDateTime(TFileName const& name, _FILETIME* created, _FILETIME* accessed,
                          _FILETIME* modified);
  static QDateTime GetModifDateTime(TFileName const& name);
  static bool SetDateTime(TFileName const& name, QDateTime const* created, QDateTime const* accessed,
                          QDateTime const* modified);
  static bool SetDateTime(TFileName const& name, _FILETIME const* created, _FILETIME const* accessed,
                          _FILETIME const* modified);
  static QDateTime Touch(TFileName const& name);
  static QDateTime Touch(TFileName const& name1, TFileName const& name2);

  static bool Delete(TFileName const& name, ECanException e, EDeleteReadOnly deleteReadOnly);
  // Told the name of the temporary file a copy or a save writes beside its target: with true before
  // the file is created, with false once it is renamed or removed (or was never created). A caller
  // that must find it after a crash keeps its own record; this layer keeps none. Calling thread.
  using TTemporaryNotice = std::function<void(TFileName const& temporary, bool inUse)>;

  // Copies to a temporary name beside dst, then renames it over dst: a failed copy leaves dst as
  // it was. A source and destination that are the same file are refused. An existing dst is replaced
  // as ReplaceWith replaces (links followed, owner, group and mode kept); a write-protected one only
  // with EDeleteReadOnlyToo.
  static bool Copy(TFileName const& src, TFileName const& dst, EDeleteReadOnly deleteReadOnly,
                   ECanException e, TTemporaryNotice const& notice = TTemporaryNotice());
  static bool CopyEx(TFileName const& src, TFileName const& dst, EDeleteReadOnly deleteReadOnly,
                     ECanException e);
  static bool CopyIfNewer(TFileName const& src, TFileName const& dst, ECanException e);
  // sameVolumeOnly: refused when the two lie on different devices.
  static bool Rename(TFileName const& oldName, TFileName const& newName, bool sameVolumeOnly,
                     ECanException e);
  static bool MoveInsidePartition(TFileName const& oldName, TFileName const& newName);
  // Renames only while newName does not exist, in one step: a file that appears under newName after a
  // caller's check is never replaced. On failure errno tells why (EEXIST: the name is taken).
  static bool RenameWithoutReplacing(TFileName const& oldName, TFileName const& newName);
  static TFileName RenameForBackup(TFileName const& name, char const* backupExt);
  static TFileName RenameToPreventOverwriting(TFileName const& name);

  // Replacing a file by one written beside it, the one way every save, render and recording puts a
  // new file under a user's name. Links are followed to the final file, which the new file replaces
  // by one rename in that file's own folder (never across file systems), so a link stays a link. The
  // new file takes the old one's owner (where the system allows), group and mode. Only the given name
  // gets the new file: the other names of a hard link keep the old one.
  // The final file that name stands for (it need not exist); a link loop is refused with the open
  // error naming name.
  static TFileName GetReplacedName(TFileName const& name, ECanException e = ECanThrow);
  // Why writing name must not even start, or an empty text: a link loop, a name that is a folder, a
  // write-protected file (no write bit counts, also for root) and, for a file written as a stream
  // beside it, a folder that takes no new file. Links are followed.
  static QString GetReplaceRefusal(TFileName const& name, bool streamed);
  // Gives the open file fd the owner, group and mode of the final file of name, when there is one;
  // the owner first, since a change of owner clears the set-id bits the mode then restores.
  static void TakeOverAttributes(int fd, TFileName const& name);
  // Puts the finished, synced file written (in the final file's folder) under name: refused when the
  // final file became write-protected meanwhile; the folder reaches the disk with the rename. Without
  // syncFolder the caller syncs the final file's folder once, after its other renames there.
  static bool ReplaceWith(TFileName const& written, TFileName const& name, ECanException e,
                          bool syncFolder = true);
  // "The file \"%1\" is write-protected. ..." and the refusal of a folder that takes no new file.
  static QString WriteProtectedText();
  static QString FolderRefusesFilesText();

  static bool EnsurePath(TFileName const& folder, ECanException e);
  static bool IsWritablePath(TFileName const& folder);
  static bool EnsureWritablePath(TFileName const& folder, ECanException e);
  static bool FindBestExistingPath(char16_t const* path, TFileName& found);

  // A name that exists neither as a file nor as a folder. Without a folder: the user's own temporary
  // folder (mode 0700). Only Open with kTempName creates a file under such a name, exclusively.
  static TFileName GetTempName(TFileName const* folder, char16_t const* prefix, char16_t const* extension);
  static TFileName GetTempName(TFileName const* folder);
  static TFileName GetTempName(TFileName const* folder, char const* prefix, char const* extension);
  static void DeleteAutoTempFiles(TFileName const& folder);
  // Deletes the folder's temporary files named by GetTempName without prefix or extension
  // ("<hash>-<pid>-<ms>[-<n>].$$$", of this program or another build of it) whose process no longer
  // runs: what a save killed midway left. A live process's files stay. Failures are ignored.
  static void DeleteTempFilesOfEndedProcesses(TFileName const& folder);
  static TFileName GetNonExistingName(TFileName const& folder, char16_t const* name,
                                      char16_t const* separator, char16_t const* extensions,
                                      TFileNameList const* taken, bool numbered);

  static void SetMessageOnOverwriteCallback(TOverwriteCallback callback);
  static bool CanWrite(TFileName const& name);
  static bool CanWrite(TFileName const& name, bool checkInUse, TOverwritePolicy const& policy,
                       char const* backupExt, bool backupByCopy);

  // The file's bytes and extra zero bytes; *size receives their count. Without memory the result is
  // new (the caller frees it with free_ex); with memory, *size must give its capacity, and a file
  // that does not fit throws before anything is written there.
  static char* LoadFile(TFileName const& name, unsigned* size, void* memory, int extra);
  static QByteArray LoadFileBA(TFileName const& name, int maxBytes = 0);
  static void LoadTextFile(TFileName const& name, TString<char>& text);
  static void LoadTextFile(TFileName const& name, TString<char16_t>& text);
  // The n bytes become the whole file: written beside it, flushed to the disk, then renamed over it,
  // so that a failure or a crash leaves the old file whole. The old mode (and owner where allowed)
  // is kept, and a link stays a link to the new file. What cannot be replaced so (a device, a pipe,
  // a folder that takes no new file) is written directly. With backupExt the old file is kept under
  // that extension. Failures throw. notice hears of the temporary file.
  static void SaveFile(TFileName const& name, void const* data, unsigned n, char const* backupExt, bool mark,
                       bool ensurePath, TTemporaryNotice const& notice = TTemporaryNotice());

  static QByteArray ComputerMd5Checksum(TFileName const& name, QString* line);
  static unsigned int ComputerCrc32Checksum(TFileName const& name, bool* failed);

  // ---- Text line files (defined with the text line files) ----
  static void ReadLines(TFileName const& name, TVector<TString<char>>& lines, bool trim, bool skipEmpty);
  static void ReadLines(TFileName const& name, TFlexList<LString<char>>& lines, bool trim, bool skipEmpty);
  static void ReadLines(TFileName const& name, TFileNameList& names);
  static void ReadLines(TFileName const& name, TVector<TString<char16_t>>& lines, bool trim, bool skipEmpty,
                        bool utf16);
  static void ReadLines(TFileName const& name, TFlexList<LString<char16_t>>& lines, bool trim,
                        bool skipEmpty);
  static void WriteLines(TFileName const& name, TVector<TString<char>> const& lines, EUtf8Bom bom,
                         bool append, bool onlyIfChanged);
  static void WriteLines(TFileName const& name, TFlexList<LString<char>> const& lines, EUtf8Bom bom,
                         bool append, bool onlyIfChanged);
  static void WriteLines(TFileName const& name, TVector<TString<char16_t>> const& lines, bool append,
                         bool onlyIfChanged);
  static void WriteLines(TFileName const& name, QStringList const& lines, bool append, bool onlyIfChanged);
  static void WriteLines(TFileName const& name, TFlexList<LString<char16_t>> const& lines, bool append,
                         bool onlyIfChanged);

  // ---- Folder operations and traversal (TFolderOperations.cpp) ----
  // Symbolic links inside a tree are entries, never entered: deleting one removes the link alone,
  // copying one copies the file it names, or else (a folder, nothing) the link itself.
  enum EFolderOperation : int
  {
    EFolderCopy = 0,
    EFolderSync = 1,   // copies unless the destination is at least as new
    EFolderCount = 2,  // changes no file; removes the folder when nothing remains
    EFolderDelete = 3, // files, then the folders left empty
    EFolderDeleteFiles = 4,
    EFolderRemoveEmpty = 5
  };
  // True when something was left behind: a file not taken, a kept read-only file, a failure, a
  // folder not removed, a walk ended early. Never throws: an error that throws ends the folder in
  // which it happens, which then counts as left behind. The file time is only handed on.
  static bool ProcessFolder(EFolderOperation operation, TFileName const& folder, TFolderProcessInfo* info,
                            bool removeFolder, TFileName const& destination, bool recursive,
                            TVector<TString<char16_t>> const& patterns, bool patternsExclude,
                            EDeleteReadOnly readOnly, _FILETIME const* time);
  // patterns: wildcard names split at "|;,"; exclude tells that they name the files to leave.
  // intoSubfolder copies the folder itself into dst. Results as ProcessFolder.
  static bool CopyFolder(TFileName const& src, TFolderProcessInfo* info, bool intoSubfolder,
                         TFileName const& dst, bool recursive, char16_t const* patterns, bool patternsExclude,
                         EDeleteReadOnly readOnly);
  static bool SyncFolders(TFileName const& src, TFolderProcessInfo* info, bool intoSubfolder,
                          TFileName const& dst, bool recursive, char16_t const* patterns,
                          bool patternsExclude, EDeleteReadOnly readOnly);
  // The patterns name the files to delete: an empty text deletes nothing. False for a name that is
  // not a folder; otherwise as ProcessFolder.
  static bool DeleteFolder(TFileName const& folder, TFolderProcessInfo* info, bool removeFolder,
                           bool recursive, char16_t const* patterns, EDeleteReadOnly readOnly,
                           bool removeFolders);
  // True when nothing remained.
  static bool DeleteEmptyFolders(TFileName const& folder, TFolderProcessInfo* info, bool removeFolder);
  // Reports the files and folders the pattern describes; a null update reads folder description
  // files (updateData a TBackupInfoFile, or null). date: files modified at or before it are left
  // out (0: none); counter, when given, counts every file seen, atomically. False when a callback
  // stopped the walk.
  static bool TraverseFolder(TFileSearchPattern const& pattern, TFoundFileCallback report, void* reportData,
                             TUpdateSearchPatternCallback update, void* updateData, TFileTime const& date,
                             int* counter, TFileSearchPattern const* basePattern);
  // Every pattern, or every folder (all files, recursively), is walked whatever the others gave.
  static void TraverseDirectories(TMultiFileSearchPattern const& patterns, TFoundFileCallback report,
                                  void* reportData, TUpdateSearchPatternCallback update, void* updateData,
                                  TFileTime const& date, int* counter, TFileSearchPattern const* basePattern);
  static void TraverseDirectories(TFileNameList const& folders, TFoundFileCallback report, void* reportData,
                                  TUpdateSearchPatternCallback update, void* updateData,
                                  TFileTime const& date, int* counter, TFileSearchPattern const* basePattern);

private:
  friend class TParallelReader;
  friend class TParallelWriter;

  void CallHook(EOperation operation, int flags) const;
  static void CallHookFor(TFileName const& name, EOperation operation);
  // protectedToo: a write-protected file is replaced too (a copy told to replace read-only files).
  static bool ReplaceQuietly(TFileName const& written, TFileName const& name, ECanException e,
                             bool protectedToo = false, bool syncFolder = true);
  bool OpenQtFile(int flags);
  bool OpenExclusiveTemp(TFileName const& folder, int flags);
  void ReleaseOpenResources();
  [[noreturn]] void ThrowReadError(int code) const;
  [[noreturn]] void ThrowWriteError(int code) const;
  [[noreturn]] void ThrowWriteBehindError() const;
  bool ReadFailed(ECanException e, int code) const;
  // Writes at the Qt file's current position; the errno of a failure goes to *error.
  bool RawWrite(void const* data, long long n, int* error);
  // Reads until n bytes or the end, retrying interrupted reads: the count, or -1 with errno set.
  static long long ReadFully(int fd, void* data, int n);

  QFile m_file;
  TFileName m_name;
  QRecursiveMutex* m_mutex = nullptr;
  int32_t m_flags = 0;
  long long m_position = 0;
  TThreadEvent* m_writeEvent = nullptr;
  std::atomic<int32_t> m_pendingCount{0};
  int32_t m_cacheUnit = kDefaultCacheUnit;
  TFileWriteBuffer* m_writeBuffer = nullptr;
  TFileReadBuffer* m_sectorBuffer = nullptr;
  // The errno of the failed background write (valid while the pending count is -1).
  std::atomic<int32_t> m_writeBehindError{0};
  // The permission bits before kKeepReadOnly made the file writable; -1 when nothing to restore.
  int32_t m_savedMode = -1;
  // Told of the temporary name before an open with kTempName creates it; null: nobody.
  TTemporaryNotice const* m_tempNotice = nullptr;
};

// A usable temporary folder: the one TFile::GetTempName uses when none is given (the user's own,
// made when needed).
TFileName FindAnyValidTempDirectory();

// The calling thread's hook counter: the operation hook runs only while it is 0. Callers pair the calls.
void SkipThreadFileHook(bool skip);

// Announces every close (event 0, the closed TFile's address as the long value), synchronously on
// the closing thread. One instance, named "GlobalFileNotifier".
class TGlobalFileNotifier : public TEventPublisher
{
public:
  TGlobalFileNotifier();
  static TGlobalFileNotifier& Get();
};

#pragma GCC visibility pop
