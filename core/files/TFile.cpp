/*
 * Opens, reads, writes, positions and closes a disk file through its POSIX descriptor, which a Qt
 * file object holds. Open turns the flags into a descriptor plus the helpers they ask for: a
 * mutex, a sector buffer, a write event. Reads meet in ReadLowLevel, which may take blocks from
 * the parallel reader and order the next one. Writes either go straight to the descriptor or are
 * gathered by WriteInCache, which hands full buffers to the parallel writer when kWriteBehind is
 * set. A negative m_pendingCount marks a failed background write, reported by a later call or by
 * Close. Buffered bytes reach the disk only through a full buffer, WaitEndOfCacheWriting or Close.
 */
#include "core/files/TFile.h"

#include "core/files/DescriptorWrites.h"
#include "core/files/FileErrors.h"
#include "core/files/TFileCacheInfo.h"
#include "core/files/TParallelReader.h"
#include "core/files/TParallelWriter.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TThreadEvent.h"
#include "core/runtime/TThreadGlobalData.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QStorageInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
TFile::TOperationHook g_fileOperationHook = nullptr;
// The per-thread counter of SkipThreadFileHook lives in the thread's core record.
bool HookSkippedOnThisThread()
{
  return CoreThreadData()->fileHookSkip != 0;
}

char const kInUseText[] =
    "%1\nThis file could not be accessed. It is already in use by this application or another.";
char const kReadText[] =
    "The program was unable to read %1 properly. If this problem persists, please check the "
    "integrity of the disk; it might be damaged.";
char const kWriteText[] = "The program was unable to write properly to this drive/partition. If this problem "
                          "persists, please check the integrity of the disk, it might be damaged.";
char const kSeekText[] =
    "The program was unable to seek properly in the file. If this problem persists, please "
    "check the integrity of the disk, it might be damaged.";
char const kResizeText[] = "An error occurred. The file could not be resized.";
char const kDiskFullText[] = "There is not enough disk space on partition \"%1\".";

// Holds the file's mutex, when it has one.
class TFileLock
{
public:
  explicit TFileLock(QRecursiveMutex* mutex) : m_mutex(mutex)
  {
    if (m_mutex)
      m_mutex->lock();
  }
  ~TFileLock()
  {
    if (m_mutex)
      m_mutex->unlock();
  }
  TFileLock(TFileLock const&) = delete;
  TFileLock& operator=(TFileLock const&) = delete;

private:
  QRecursiveMutex* m_mutex;
};

int PosixOpenFlags(int flags)
{
  int mode = TFile::TranslateToQtFlags(flags);
  int result = O_CLOEXEC;
  // QIODevice::ReadWrite is the ReadOnly and WriteOnly bits together, so both are compared before
  // WriteOnly is tested alone. In the other order a file opened for reading and writing would take
  // the truncating branch.
  if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
    result |= O_RDWR | O_CREAT;
  else if (mode & QIODevice::WriteOnly)
    result |= O_WRONLY | O_CREAT | O_TRUNC; // as Qt: write only without read truncates
  else
    result |= O_RDONLY;
  if (mode & QIODevice::Truncate)
    result |= O_TRUNC;
  return result;
}

QIODevice::OpenMode QtModeOf(int flags)
{
  // Truncation is settled when the descriptor is opened, so the Qt object is not asked for it
  // again.
  return QIODevice::OpenMode(TFile::TranslateToQtFlags(flags) & ~QIODevice::Truncate);
}
} // namespace

void SkipThreadFileHook(bool skip)
{
  // A count, not a switch: calls nest, and each true needs its own false on the same thread before
  // the hook runs there again.
  CoreThreadData()->fileHookSkip += skip ? 1 : -1;
}

// Construction and opening

TFile::TFile() : TFileObject(EDiskFile) {}

TFile::TFile(TFileName const& name, int flags) : TFileObject(EDiskFile)
{
  Open(name, flags);
}

TFile::TFile(TFileCacheInfo const& info, TFileCacheBuilder const& builder, int flags) : TFileObject(EDiskFile)
{
  Open(info, builder, flags);
}

bool TFile::Open(TFileCacheInfo const& info, TFileCacheBuilder const& builder, int flags)
{
  // A cache file lives on under its own name: never deleted on close, never renamed.
  return Open(builder.GetEncodedFileName(info), flags & ~(kDeleteOnCloseAlways | kDeleteOnClose | kTempName));
}

TFile::~TFile()
{
  // An exception leaving a destructor would end the process, so lost data can only be logged here.
  // Code that must learn of the loss calls Close itself beforehand.
  try
  {
    Close(false);
  }
  catch (TException const& e)
  {
    qCWarning(LogProcess()) << "Closing" << m_name.qString()
                            << "lost data:" << QString::fromUtf16(e.GetMessage());
  }
  catch (...)
  {
    qCWarning(LogProcess()) << "Closing" << m_name.qString() << "failed";
  }
  // Close returns at once for a file that is not open, for example after Close(true), so a kept
  // mutex can still be here.
  delete m_mutex;
}

// Pointers are overwritten without being freed, so whatever they held must have been released
// before, by Close or by the clean-up of a failed Open. With all false the mutex and the name
// survive, which lets Close(true) followed by Open go on with the same mutex.
void TFile::InitFile(bool all)
{
  m_flags = 0;
  m_pendingCount = 0;
  m_writeBehindError = 0;
  m_writeEvent = nullptr;
  m_position = 0;
  m_writeBuffer = nullptr;
  m_sectorBuffer = nullptr;
  m_cacheUnit = kDefaultCacheUnit;
  m_savedMode = -1;
  if (all)
  {
    m_mutex = nullptr;
    m_name.Clear();
  }
}

int TFile::TranslateToQtFlags(int flags)
{
  int mode;
  if (flags & kReadOnly)
    mode = QIODevice::ReadOnly;
  else if (flags & kWriteOnly)
    mode = QIODevice::WriteOnly;
  else
    mode = QIODevice::ReadWrite;
  if (flags & kCreate)
    mode |= QIODevice::Truncate;
  return mode | QIODevice::Unbuffered;
}

void TFile::CallHook(EOperation operation, int flags) const
{
  if (!(m_flags & kNoHook) && g_fileOperationHook && !HookSkippedOnThisThread())
    g_fileOperationHook(m_name, operation, flags);
}

void TFile::CallHookFor(TFileName const& name, EOperation operation)
{
  if (g_fileOperationHook && !HookSkippedOnThisThread())
    g_fileOperationHook(name, operation, 0);
}

void TFile::SetFileOperationHook(TOperationHook hook)
{
  g_fileOperationHook = hook;
}

// On failure the reason is left in errno, which Open reads right after. It is set as the last step
// because ::close and the sleeps may overwrite it.
bool TFile::OpenQtFile(int flags)
{
  QByteArray const path = m_name.ToUtf8();
  int posixFlags = PosixOpenFlags(flags);
  // A read-only open never waits: a named pipe would hold it until a writer comes. The reads after
  // it block as ever.
  bool const readOnly = (posixFlags & O_ACCMODE) == O_RDONLY;
  if (readOnly)
    posixFlags |= O_NONBLOCK;
  // Only EACCES and EPERM are tried again, three attempts in all with 100 ms after each, so a
  // lasting refusal costs about 300 ms. Other errors return at once.
  for (int attempt = 1;; ++attempt)
  {
    int const fd = ::open(path.constData(), posixFlags, 0666);
    if (fd >= 0)
    {
      struct stat info;
      // As Qt: a folder opened for reading is no file.
      if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
      {
        ::close(fd);
        errno = EISDIR;
        return false;
      }
      if (readOnly)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      if (m_file.open(fd, QtModeOf(flags), QFileDevice::AutoCloseHandle))
        return true;
      ::close(fd);
      errno = EIO;
      return false;
    }
    int const error = errno;
    if ((error != EACCES && error != EPERM) || attempt >= 3)
    {
      if (error == EACCES || error == EPERM)
        QThread::msleep(100);
      errno = error;
      return false;
    }
    QThread::msleep(100);
  }
}

bool TFile::OpenExclusiveTemp(TFileName const& folder, int flags)
{
  // Chosen and created in one step: nobody can slip a file or a link in under the name between.
  int posixFlags = (PosixOpenFlags(flags) & ~O_TRUNC) | O_CREAT | O_EXCL | O_NOFOLLOW;
  // The descriptor is writable even when the flags ask for reading only, since the new file starts
  // out empty. The mode of the Qt object still follows the flags.
  if ((posixFlags & O_ACCMODE) == O_RDONLY)
    posixFlags = (posixFlags & ~O_ACCMODE) | O_RDWR;
  // A name that is already taken leads to the next candidate, up to 100 of them; other errors end
  // the search, with m_name set to the candidate so that the error text can name it. The listener
  // hears true before the file can exist and false when the attempt leaves none. As the listener
  // may change errno, the value is kept aside and put back.
  for (int attempt = 0; attempt < 100; ++attempt)
  {
    TFileName const candidate = GetTempName(folder.IsEmpty() ? nullptr : &folder);
    if (m_tempNotice && *m_tempNotice)
      (*m_tempNotice)(candidate, true);
    int const fd = ::open(candidate.ToUtf8().constData(), posixFlags, 0600);
    if (fd >= 0)
    {
      m_name = candidate;
      if (m_file.open(fd, QtModeOf(flags), QFileDevice::AutoCloseHandle))
        return true;
      ::close(fd);
      ::unlink(candidate.ToUtf8().constData());
      if (m_tempNotice && *m_tempNotice)
        (*m_tempNotice)(candidate, false);
      errno = EIO;
      return false;
    }
    int const error = errno;
    if (m_tempNotice && *m_tempNotice)
      (*m_tempNotice)(candidate, false);
    errno = error;
    if (errno != EEXIST)
    {
      m_name = candidate;
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

// Short reads are joined and interrupted ones repeated, so a result below n means that the end of
// the file was met. With n = 10 and reads giving 4, 3 and 0 bytes the result is 7. An error gives
// -1, whatever was read before it.
long long TFile::ReadFully(int fd, void* data, int n)
{
  char* p = static_cast<char*>(data);
  long long total = 0;
  while (total < n)
  {
    ssize_t const r = ::read(fd, p + total, static_cast<size_t>(n - total));
    if (r < 0)
    {
      if (errno == EINTR)
        continue;
      return -1;
    }
    if (r == 0)
      break;
    total += r;
  }
  return total;
}

void TFile::ReleaseOpenResources()
{
  delete m_sectorBuffer;
  m_sectorBuffer = nullptr;
  delete m_writeEvent;
  m_writeEvent = nullptr;
}

bool TFile::Open(TFileName const& name, int flags)
{
  InitFile(false);

  int stored = flags;
  // The read-ahead thread works on the same file, so kReadAhead brings the mutex with it even when
  // the caller did not ask for one.
  if (stored & kReadAhead)
    stored |= kOwnMutex;
  bool const temp = (stored & kTempName) != 0;
  TFileName folder;
  if (temp)
  {
    stored |= kCreate;
    folder = name;
  }
  else
    m_name = name;

  // Remembers whether the mutex is new: a failed open deletes only one made here, never one kept
  // from an earlier Close(true).
  bool const createdMutex = (stored & kOwnMutex) && !m_mutex;
  if (createdMutex)
    m_mutex = new QRecursiveMutex;
  if (stored & kSectorBuffer)
    m_sectorBuffer = new TFileReadBuffer;
  if (stored & kWriteBehind)
    m_writeEvent = new TThreadEvent(true);

  // The flag is dropped and set again only when this call really removed the read-only mark, so
  // Close does not mark a file that was writable before. A file of mode 0440 is made writable,
  // m_savedMode keeps 0440, and Close gives exactly that mode back.
  if (stored & kKeepReadOnly)
  {
    stored &= ~kKeepReadOnly;
    struct stat info;
    if (!temp && ::stat(m_name.ToUtf8().constData(), &info) == 0 && IsReadOnly(m_name))
    {
      bool changed = false;
      SetReadOnly(m_name, false, &changed);
      if (changed)
      {
        stored |= kKeepReadOnly;
        m_savedMode = static_cast<int32_t>(info.st_mode & 07777);
      }
    }
  }
  if (!(stored & 0xf))
    stored |= kReadWrite;
  if (!(stored & kShareGroup))
    stored |= kShareDefault;
  m_flags = stored;

  bool const opened = temp ? OpenExclusiveTemp(folder, stored) : OpenQtFile(stored);
  if (opened)
  {
    CallHook(EOpened, m_flags);
    // Done only after a successful open, because Close, which unregisters from the reader, does
    // nothing for a file that is not open.
    if (m_flags & kReadAhead)
      TParallelReader::Get().RegisterNewUser();
    if (m_flags & kWriteBehind)
      TParallelWriter::Get().RegisterNewUser();
    return true;
  }

  // Taken before the clean-up, whose calls may change errno; the choice of the text and the thrown
  // code both rest on it.
  int const error = errno;
  if (createdMutex)
  {
    delete m_mutex;
    m_mutex = nullptr;
  }
  ReleaseOpenResources();
  if (m_savedMode >= 0)
  {
    // The file was not opened: its read-only mark goes back at once.
    ::chmod(m_name.ToUtf8().constData(), static_cast<mode_t>(m_savedMode));
    m_savedMode = -1;
  }
  // Without kQuiet a failed open does not return false but throws, so callers that test the result
  // need the flag.
  if (flags & kQuiet)
    return false;
  char const* text = (stored & kCreate) ? kCreateText : kOpenText;
  if (error == ETXTBSY || error == EBUSY)
    text = kInUseText;
  ThrowFileError(TrFile(text).arg(m_name.qString()), static_cast<unsigned>(error));
}

// The order matters: read-ahead is stopped, buffered bytes are written and waited for, buffers and
// descriptor are released, and only then is the file deleted or its mode restored by name. Lost
// data is thrown last, so even a failed Close leaves the object closed and a second call returns
// at the first test. Name and flags stay, and the reopening methods use them afterwards.
void TFile::Close(bool keepMutex)
{
  if (!m_file.isOpen())
    return;
  int const fd = m_file.handle();
  bool const deleteOnClose = ShouldBeDeletedOnClose();
  int lostError = 0;

  if (deleteOnClose && ::ftruncate(fd, 0) != 0)
  {
    // Emptying is only a courtesy before the delete.
  }

  if (m_flags & kReadAhead)
  {
    // The semaphore before the file's mutex, as the read-ahead thread takes them; once the file's
    // blocks are gone the thread has nothing left to do with this file.
    TParallelReader& reader = TParallelReader::Get();
    reader.FreeAllBuffersRelatedTo(this);
    reader.UnregisterUser();
  }

  // Buffered bytes not yet written go to the disk now; a failure is reported once the file is
  // released, since otherwise nobody would learn that the data is lost.
  try
  {
    WriteInCache(nullptr, 0);
    if (m_flags & kWriteBehind)
      TParallelWriter::Get().WaitForFile(*this);
  }
  catch (TException const& e)
  {
    // A code of 0 is replaced by ENOSPC, because 0 in lostError means that nothing was lost.
    lostError = e.GetCode() ? static_cast<int>(e.GetCode()) : ENOSPC;
  }
  catch (...)
  {
    lostError = ENOMEM;
  }
  // An error recorded by the background writer takes precedence over what the handlers above
  // noted. It is looked at after the wait, when the file's posted buffers are dealt with.
  if (m_pendingCount.load() < 0)
    lostError = m_writeBehindError.load() ? m_writeBehindError.load() : ENOSPC;
  delete m_writeEvent;
  m_writeEvent = nullptr;

  m_pendingCount = 0;
  delete m_writeBuffer;
  m_writeBuffer = nullptr;
  delete m_sectorBuffer;
  m_sectorBuffer = nullptr;
  m_file.close();

  CallHook(EClosed, m_flags);

  if (deleteOnClose)
    Delete(m_name, ENoException, EDeleteReadOnlyToo);
  else if ((m_flags & kKeepReadOnly) && Exist(m_name, ETypeFile))
  {
    if (m_savedMode >= 0)
      ::chmod(m_name.ToUtf8().constData(), static_cast<mode_t>(m_savedMode));
    else
      SetReadOnly(m_name, true);
  }
  m_savedMode = -1;

  if (!keepMutex)
  {
    delete m_mutex;
    m_mutex = nullptr;
  }

  // Subscribers receive the object's address as a number. The descriptor is already closed by
  // then, and without keepMutex the mutex is gone too, so the address serves to recognise the
  // file, not to read from it.
  TGlobalFileNotifier::Get().SendNotification(0, reinterpret_cast<long>(this), 0, nullptr, nullptr, 0);

  // Data lost from a file that is deleted anyway matters to nobody, so it is not reported.
  if (lostError && !deleteOnClose)
  {
    m_writeBehindError = lostError;
    ThrowWriteBehindError();
  }
}

// Errors

void TFile::ThrowReadError(int code) const
{
  ThrowFileError(TrFile(kReadText).arg(m_name.qString()), static_cast<unsigned>(code));
}

// Gives false back when it does not throw, so that read methods can end with one return statement
// for both ways of reporting.
bool TFile::ReadFailed(ECanException e, int code) const
{
  if (e != ENoException)
    ThrowReadError(code);
  return false;
}

void TFile::ThrowWriteError(int code) const
{
  // Returns only when the code does not mean a full disk; otherwise the more precise message has
  // already been thrown.
  ThrowExceptionIfFullDisk(code, m_name);
  ThrowFileError(TrFile(kWriteText), static_cast<unsigned>(code));
}

void TFile::ThrowWriteBehindError() const
{
  int const code = m_writeBehindError.load();
  ThrowWriteError(code ? code : ENOSPC);
}

bool TFile::IsDiskFullCode(int code)
{
  return code == ENOSPC || code == EDQUOT || code == static_cast<int>(kDiskFullCode);
}

namespace
{
// The mount point of the file system that holds path (or would hold it, for a file not yet made):
// what a user frees space on. "/" when nothing of the path exists.
QString MountPointOf(QString const& path)
{
  QFileInfo info(path.isEmpty() ? QStringLiteral(".") : path);
  QString existing = info.absoluteFilePath();
  // Climbs to the nearest folder that exists, since a file not yet made has no file system to ask
  // about. For /data/new/a.txt with only /data present it passes /data/new and stops at /data.
  while (!QFileInfo::exists(existing) && existing != QLatin1String("/"))
    existing = QFileInfo(existing).absolutePath();
  QStorageInfo const storage(existing);
  return storage.isValid() ? storage.rootPath() : QStringLiteral("/");
}
} // namespace

void TFile::ThrowExceptionIfFullDisk(int code, TFileName const& name)
{
  if (!IsDiskFullCode(code))
    return;
  // The system's code goes along, so a caller can add the system's own words for it.
  ThrowFileError(TrFile(kDiskFullText).arg(MountPointOf(name.qString())),
                 code == static_cast<int>(kDiskFullCode) ? unsigned(ENOSPC) : unsigned(code));
}

// Reading

bool TFile::ReadLowLevel(TMemoryBlock& block, int n, ECanException e, int* got, ECacheMode mode,
                         bool backwards, int overlap, bool noReadAhead, unsigned long key, int keepMs)
{
  // On success got holds the bytes read, and a count below n is still a success: the file ended.
  // It is 0 for an empty request and -1 on failure. Callers that need all n bytes compare the
  // count, as ReadSecure does.
  int dummy;
  if (!got)
    got = &dummy;
  if (n == 0)
  {
    *got = 0;
    return true;
  }
  *got = -1;
  if (n < 0 || !block.data || n > block.size)
    return ReadFailed(e, EINVAL);

  bool const readAhead = (m_flags & kReadAhead) != 0;
  if (mode != ENoCache && readAhead)
  {
    bool const consume = mode == EReadAhead && !noReadAhead;
    if (TParallelReader::Get().ReadPrefetchedData(*this, block, m_position, n, backwards, consume, overlap,
                                                  key, keepMs))
    {
      *got = n;
      return true;
    }
  }

  long long const before = m_position;
  long long const d = ReadFully(m_file.handle(), block.data, n);
  if (d < 0)
    return ReadFailed(e, errno);
  m_position += d;
  *got = static_cast<int>(d);

  // Storing is a bonus: when no buffer is to be had, the read has still succeeded. The d < n
  // argument records that the block ends with the file.
  if (readAhead && mode == EStoreInCache && d > 0)
  {
    TParallelReader& reader = TParallelReader::Get();
    if (TFileReadBuffer* buffer = reader.AllocFileBuffer(n))
      reader.StoreDoneBuffer(*buffer, *this, block.data, before, static_cast<int>(d), n, d < n, key, keepMs);
  }
  else if (readAhead && mode == EReadAhead && !noReadAhead)
  {
    // A forward read is followed up only when it was full, since a short one met the end, and when
    // n is a multiple of the page size.
    if (backwards || (d == n && n % kPageSize == 0))
    {
      TParallelReader& reader = TParallelReader::Get();
      // For n = 65536 read at 131072 with an overlap of 4096, the next block starts at 192512
      // going forwards and at 69632 going backwards. Going backwards from the file's start gives a
      // negative position, and the buffer is handed back unused.
      long long const next = backwards ? before - n + overlap : before + d - overlap;
      if (TFileReadBuffer* buffer = reader.AllocFileBuffer(n))
      {
        if (next < 0)
          reader.FreeBuffer(*buffer);
        else
          reader.ProgramReadTask(*buffer, *this, next, n, key, keepMs);
      }
    }
  }
  return true;
}

bool TFile::ReadData(void* dst, int n, ECanException e, int* got)
{
  TMemoryBlock block;
  block.data = static_cast<char*>(dst);
  block.size = n;
  int count = -1;
  bool const ok = ReadLowLevel(block, n, e, &count, ENoCache, false, 0, true, 0, 0);
  if (got)
    *got = count;
  return ok;
}

bool TFile::ReadSecure(void* dst, int n, ECanException e)
{
  int got = -1;
  if (!ReadData(dst, n, e, &got))
    return false;
  // Code 0 goes along because a short read is no system error: the file simply ended too early.
  if (got != n)
    return ReadFailed(e, 0);
  return true;
}

bool TFile::ReadEndSecure(void* dst, int n, ECanException e)
{
  // Seek stops at the start of the file, so a request for 16 bytes from a file of 10 reads 10 and
  // then fails in ReadSecure instead of returning a part.
  if (Seek(-static_cast<long long>(n), ESeekEnd, e) < 0)
    return false;
  return ReadSecure(dst, n, e);
}

bool TFile::ReadAligned(long long pos, TMemoryBlock& block, int n, ECanException e, int* got, ECacheMode mode,
                        bool backwards, int overlap, bool noReadAhead, unsigned long key, int keepMs)
{
  // The position is shared by all users of the file, so seek and read stay under one lock;
  // otherwise another thread could move it in between.
  TFileLock lock(m_mutex);
  Seek(pos, ESeekBegin, ECanThrow);
  return ReadLowLevel(block, n, e, got, mode, backwards, overlap, noReadAhead, key, keepMs);
}

// Serves small reads from one buffered stretch of the file and refills it whenever pos lies
// outside. The end of the file is no failure: 20 bytes asked for at 90 in a file of 100 give true
// with got at 10. It needs a file opened with kSectorBuffer, else the call fails with EINVAL.
bool TFile::ReadCache(long long pos, void* dst, int n, ECanException e, int* got, unsigned long key)
{
  int dummy;
  if (!got)
    got = &dummy;
  *got = 0;
  if (n == 0)
    return true;
  if (n < 0 || !m_sectorBuffer)
    return ReadFailed(e, EINVAL);
  char* out = static_cast<char*>(dst);
  TFileReadBuffer& sector = *m_sectorBuffer;
  while (n > 0)
  {
    if (sector.block.data && sector.length > 0 && sector.start <= pos && pos < sector.start + sector.length)
    {
      int const take = static_cast<int>(std::min<long long>(n, sector.start + sector.length - pos));
      std::memcpy(out, sector.block.data + (pos - sector.start), static_cast<size_t>(take));
      out += take;
      pos += take;
      n -= take;
      *got += take;
      continue;
    }
    // Past the end of a short last fill: the file ends there. Any other position is read again.
    if (sector.block.data && sector.endOfFile && pos >= sector.start)
      return true;
    if (sector.block.data && sector.block.size != m_cacheUnit)
      FreeCachedPageAlignedMemory(sector.block);
    if (!sector.block.data)
    {
      sector.block = GetGlobalMemoryBlockCache().Alloc(m_cacheUnit, e, 0);
      if (!sector.block.data)
        return false;
    }
    // Rounds down to a page start, which needs kPageSize to be a power of two. With pages of 4096
    // bytes, pos 5000 fills from 4096 and the copy begins 904 bytes into the block.
    sector.start = pos & ~static_cast<long long>(kPageSize - 1);
    // Emptied before the read: if that fails or throws, the old length must not pass for valid
    // bytes at the new start.
    sector.length = 0;
    sector.endOfFile = false;
    int filled = 0;
    {
      TFileLock lock(m_mutex);
      Seek(sector.start, ESeekBegin, ECanThrow);
      if (!ReadLowLevel(sector.block, m_cacheUnit, e, &filled, EReadAhead, false, 0, false, key, 0))
        return false;
    }
    sector.length = filled;
    sector.endOfFile = filled < m_cacheUnit;
  }
  return true;
}

bool TFile::SuggestReadFromCacheState(long long* pos, int* n, unsigned long key)
{
  if (!(m_flags & kReadAhead))
    return false;
  return TParallelReader::Get().SuggestReadFromCacheState(*this, pos, n, key);
}

// Only the key is passed on, so the blocks to free are chosen by it and not by this file.
void TFile::FlushReadCache(unsigned long key)
{
  TParallelReader::Get().FreeAllBuffersOfPartition(key);
}

// A line ends at NUL, LF, CR or CR LF; the ending is consumed but not returned. From "ab", CR, LF,
// "cd" the call returns "ab" and leaves the position at 4. After a lone CR the byte looked at is
// given back by seeking. At the end of the file the result is empty, just as for an empty line, so
// callers tell the two apart by the position.
TString<char> TFile::ReadLine()
{
  TString<char> line;
  long long const end = GetSize();
  while (m_position < end)
  {
    char c = 0;
    int got = 0;
    if (!ReadData(&c, 1, ECanThrow, &got) || got < 1)
      break;
    if (c == 0 || c == '\n')
      break;
    if (c == '\r')
    {
      // A CR at the very end has nothing after it to look at.
      if (m_position < end)
      {
        char next = 0;
        ReadSecure(&next, 1, ECanThrow);
        if (next != '\n')
          Seek(-1, ESeekCurrent, ECanThrow);
      }
      break;
    }
    line.Append(c, 1);
  }
  return line;
}

// Writing

bool TFile::RawWrite(void const* data, long long n, int* error)
{
  long long written = 0;
  bool const ok = WriteFully(m_file.handle(), data, n, &written);
  // Bytes written before a failure count as well, so m_position keeps step with the descriptor.
  m_position += written;
  if (!ok)
    *error = errno;
  return ok;
}

void TFile::Write(void const* data, unsigned n, bool)
{
  if (n == 0)
    return;
  int error = 0;
  if (!RawWrite(data, n, &error))
    ThrowWriteError(error);
}

// A count of 0 is nothing to write: a caller that gathered nothing must not write a whole block of
// whatever the buffer holds. The whole block is asked for by name.
void TFile::WriteEx(long long pos, void* data, unsigned size, int offset, int n, bool, bool seekAlways)
{
  if (size == 0 || n == 0 || (n < 0 && n != kWholeBlock) || offset < 0 ||
      static_cast<unsigned>(offset) >= size)
    return;
  // Never past the block's end, which the caller's buffer ends with.
  unsigned const rest = size - static_cast<unsigned>(offset);
  // With size 4096, offset 1024 and n 5000 the rest is 3072, and that is what gets written.
  unsigned const count = n == kWholeBlock ? rest : std::min(static_cast<unsigned>(n), rest);
  // With kWriteBehind and no seekAlways, pos is not used: the bytes go to the current position, so
  // the caller must write its blocks in file order.
  if (!(m_flags & kWriteBehind) || seekAlways)
    Seek(pos + offset, ESeekBegin, ECanThrow);
  Write(static_cast<char const*>(data) + offset, count);
}

void TFile::WriteString(char const* s, bool withNul)
{
  Write(s, static_cast<unsigned>(std::strlen(s) + (withNul ? 1 : 0)));
}

// An eol2 of 0xFF means no second end character. Text and ending are joined first so that the line
// goes out in a single Write.
void TFile::WriteLine(char const* s, char eol1, char eol2)
{
  size_t const length = std::strlen(s);
  std::unique_ptr<char[]> line(new char[length + 2]);
  std::memcpy(line.get(), s, length);
  size_t total = length;
  line[total++] = eol1;
  if (static_cast<unsigned char>(eol2) != 0xFF)
    line[total++] = eol2;
  Write(line.get(), static_cast<unsigned>(total));
}

// Copies from pos in src to the current position here, in pieces of 1 MiB: 2.5 MiB go as two full
// pieces and one of 524288 bytes. A source that ends early throws, and the pieces already written
// stay.
void TFile::Write(TFile& src, long long pos, long long n)
{
  constexpr int kPiece = 0x100000;
  std::unique_ptr<char, void (*)(void*)> buffer(static_cast<char*>(malloc_ex(kPiece)), free_ex);
  src.Seek(pos, ESeekBegin, ECanThrow);
  while (n > 0)
  {
    int const piece = static_cast<int>(std::min<long long>(n, kPiece));
    src.ReadSecure(buffer.get(), piece, ECanThrow);
    Write(buffer.get(), static_cast<unsigned>(piece));
    n -= piece;
  }
}

namespace
{
TFileWriteBuffer* NewWriteBuffer(TFile& file)
{
  // Eleven attempts with ten pauses of 500 ms between them: a shortage of memory has about five
  // seconds to pass before the exception goes to the caller.
  for (int attempt = 1;; ++attempt)
  {
    try
    {
      return new TFileWriteBuffer(file);
    }
    catch (...)
    {
      if (attempt >= 11)
        throw;
    }
    QThread::msleep(500);
  }
}
} // namespace

// Gathers bytes into blocks of kWriteBufferSize; null data sends out a partly filled block. Write
// does not look at this buffer, so a caller that mixes both needs WaitEndOfCacheWriting in
// between, or the bytes land out of order.
void TFile::WriteInCache(void const* data, int n)
{
  // After a failed background write nothing more is accepted: the gathered bytes are dropped and
  // the stored error is thrown on each call until the file is opened anew.
  if (m_pendingCount.load() < 0)
  {
    delete m_writeBuffer;
    m_writeBuffer = nullptr;
    ThrowWriteBehindError();
  }
  bool const writeBehind = (m_flags & kWriteBehind) != 0;
  if (!data)
  {
    if (!m_writeBuffer)
      return;
    TFileWriteBuffer* const buffer = m_writeBuffer;
    // Cleared before the hand-over, so that this object neither fills nor frees a block that has
    // gone to the writer.
    m_writeBuffer = nullptr;
    if (writeBehind)
    {
      if (!TParallelWriter::Get().Post(buffer))
        ThrowWriteBehindError();
    }
    else
    {
      std::unique_ptr<TFileWriteBuffer> owned(buffer);
      Write(buffer->block.data, static_cast<unsigned>(buffer->fill));
    }
    return;
  }

  char const* p = static_cast<char const*>(data);
  while (n > 0)
  {
    if (!m_writeBuffer)
      m_writeBuffer = NewWriteBuffer(*this);
    // Takes what still fits. With 100 bytes free and n = 250, 100 are copied, the full block goes
    // out, and the next round starts on the other 150.
    int const piece = std::min(n, kWriteBufferSize - m_writeBuffer->fill);
    std::memcpy(m_writeBuffer->block.data + m_writeBuffer->fill, p, static_cast<size_t>(piece));
    m_writeBuffer->fill += piece;
    p += piece;
    n -= piece;
    if (m_writeBuffer->fill == kWriteBufferSize)
    {
      if (writeBehind)
      {
        TFileWriteBuffer* const buffer = m_writeBuffer;
        m_writeBuffer = nullptr;
        if (!TParallelWriter::Get().Post(buffer))
          ThrowWriteBehindError();
      }
      else
      {
        // Emptied first: after a failed write the buffer must not stay full.
        m_writeBuffer->fill = 0;
        Write(m_writeBuffer->block.data, static_cast<unsigned>(kWriteBufferSize));
      }
    }
  }
}

void TFile::WaitEndOfCacheWriting()
{
  WriteInCache(nullptr, 0);
  if (m_flags & kWriteBehind)
  {
    TParallelWriter::Get().WaitForFile(*this);
    // Looked at again after the wait, because a write may have failed during it.
    if (m_pendingCount.load() < 0)
      ThrowWriteBehindError();
  }
}

void TFile::FlushBuffers()
{
  // Reaches only the Qt object; bytes still held in m_writeBuffer are not sent by this call.
  m_file.flush();
}

// Positioning and size

long long TFile::Seek(long long offset, ESeekOrigin origin, ECanException e)
{
  int const fd = m_file.handle();
  off_t result = -1;
  if (fd >= 0)
  {
    if (origin == ESeekEnd)
    {
      // The target is computed from the size, so an offset reaching before the start ends at 0
      // instead of failing: size 10 with offset -16 gives 0.
      struct stat info;
      if (::fstat(fd, &info) == 0)
        result = ::lseek(fd, std::max<long long>(0, info.st_size + offset), SEEK_SET);
    }
    else
      result = ::lseek(fd, offset, origin == ESeekCurrent ? SEEK_CUR : SEEK_SET);
  }
  else
    errno = EBADF;
  if (result < 0)
  {
    if (e != ENoException)
      ThrowFileError(TrFile(kSeekText), static_cast<unsigned>(errno));
    // A failed seek leaves m_position as it was.
    return -1;
  }
  m_position = result;
  return result;
}

// Also 0 when the file is not open or cannot be queried, so 0 does not prove an empty file. Bytes
// still waiting in the write buffer are not counted.
long long TFile::GetSize() const
{
  struct stat info;
  int const fd = m_file.handle();
  if (fd < 0 || ::fstat(fd, &info) != 0)
    return 0;
  return info.st_size;
}

void TFile::SetSize(long long size, bool)
{
  int const fd = m_file.handle();
  int error = 0;
  if (fd < 0)
    error = EBADF;
  else if (::ftruncate(fd, size) != 0)
    error = errno;
  // Success is judged by the size the file now has, not by the result of the call. The stored code
  // only explains a mismatch.
  if (GetSize() != size)
  {
    ThrowExceptionIfFullDisk(error, m_name);
    ThrowFileError(TrFile(kResizeText), static_cast<unsigned>(error));
  }
}

bool TFile::AdjustSizeOfFile(long long size, int flags, BForceCloseReopen reopen)
{
  // Gathered bytes must land first; written after the resize, they could make the file longer
  // again.
  WaitEndOfCacheWriting();
  // A flags value of 0 reopens with the present flags, while -1 leaves the file closed after the
  // resize.
  int const reopenFlags = flags != 0 ? flags : m_flags;
  if (GetSize() != size)
    SetSize(size);
  if (!reopen)
    return true;
  // Without this the Close below could delete the very file that was just resized. The flag is
  // also masked out of the reopening, so it does not come back.
  m_flags &= ~kDeleteOnClose;
  Close(false);
  if (flags == -1)
    return true;
  // Neither truncated nor renamed again: the file is reopened as it now is.
  TFileName const name = m_name;
  return Open(name, reopenFlags & ~(kCreate | kTempName | kDeleteOnClose));
}

// Other operations on the open file

bool TFile::UnsetDeleteOnClose()
{
  // Clears kDeleteOnClose alone; kDeleteOnCloseAlways is left as it is. The old state is returned
  // so that a caller can tell whether anything changed.
  bool const was = (m_flags & kDeleteOnClose) != 0;
  m_flags &= ~kDeleteOnClose;
  return was;
}

bool TFile::GetDateTime(QDateTime* created, QDateTime* accessed, QDateTime* modified) const
{
  return GetDateTime(m_name, created, accessed, modified);
}

bool TFile::GetDateTime(_FILETIME* created, _FILETIME* accessed, _FILETIME* modified) const
{
  return GetDateTime(m_name, created, accessed, modified);
}

bool TFile::SetDateTime(QDateTime const* created, QDateTime const* accessed, QDateTime const* modified)
{
  return SetDateTime(m_name, created, accessed, modified);
}

bool TFile::SetDateTime(_FILETIME const* created, _FILETIME const* accessed, _FILETIME const* modified)
{
  return SetDateTime(m_name, created, accessed, modified);
}

bool TFile::DeleteAndReplaceUnderlyingFile(TFileName const& replacement)
{
  // Reopened without truncating and under the same name: the replacement is what is opened.
  int const flags = m_flags & ~(kCreate | kTempName | kDeleteOnClose | kDeleteOnCloseAlways);
  // The name is copied because Open assigns to m_name, and the mutex is kept by Close(true) for
  // the reopened file. When a later step returns false this object stays closed, and once Delete
  // has succeeded the old content is gone even if Rename fails.
  TFileName const name = m_name;
  try
  {
    // The old content is being thrown away: a lost background write does not matter here.
    Close(true);
  }
  catch (TException const&)
  {
  }
  if (!Delete(name, ENoException, EDeleteReadOnlyToo))
    return false;
  if (!Rename(replacement, name, false, ENoException))
    return false;
  // kQuiet makes a failed reopening come back as false, like the failures of the two steps before
  // it.
  return Open(name, flags | kQuiet);
}

// Notifications

TGlobalFileNotifier::TGlobalFileNotifier() : TEventPublisher("GlobalFileNotifier", 0, true) {}

TGlobalFileNotifier& TGlobalFileNotifier::Get()
{
  // Never destroyed: files may close during the process's end.
  static TGlobalFileNotifier* const notifier = new TGlobalFileNotifier;
  return *notifier;
}

// One notifier serves the whole process, so the callback hears of every TFile that closes; the
// address sent by Close tells which one it was.
void TFile::SubscribeToFileCloseEvent(TNotificationCallback callback, void* userData)
{
  TGlobalFileNotifier::Get().Subscribe(nullptr, 0, callback, userData);
}

void TFile::UnsubscribeToFileCloseEvent(TNotificationCallback callback, void* userData)
{
  TGlobalFileNotifier::Get().Unsubscribe(0, callback, userData);
}
