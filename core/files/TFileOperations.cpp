// The static operations of TFile on files and folders by name.
#include "core/files/DescriptorWrites.h"
#include "core/files/FileErrors.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TextEncodings.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
TFile::TOverwriteCallback g_overwriteCallback = nullptr;

QByteArray Path(TFileName const& name)
{
  return name.ToUtf8();
}

// Whether anything, a dangling link included, carries the name.
bool NameExists(TFileName const& name)
{
  struct stat info;
  return ::lstat(Path(name).constData(), &info) == 0;
}

bool HasNoWriteBit(TFileName const& name)
{
  struct stat info;
  return ::stat(Path(name).constData(), &info) == 0 && (info.st_mode & 0222) == 0;
}

TFileName WithoutTrailingSeparators(TFileName name)
{
  while (name.GetLength() > 1 && name.GetLastChar() == u'/')
    name.KeepLeft(static_cast<unsigned>(name.GetLength() - 1));
  return name;
}

// A folder of ours alone: a real folder (not a link), owned by us, mode 0700.
bool IsPrivateFolder(QByteArray const& path)
{
  struct stat info;
  if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
    return false;
  if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
    return false;
  return true;
}

TFileName MakePrivateTempFolder()
{
  QByteArray const shared = QDir::tempPath().toUtf8();
  QByteArray const own = shared + "/varnelo-" + QByteArray::number(static_cast<qulonglong>(::geteuid()));
  if (::mkdir(own.constData(), 0700) == 0 || errno == EEXIST)
    if (IsPrivateFolder(own))
      return TFileName(QString::fromUtf8(own));
  // Someone else holds the usual name: a fresh folder of our own.
  QByteArray pattern = own + "-XXXXXX";
  if (::mkdtemp(pattern.data()))
    return TFileName(QString::fromUtf8(pattern));
  return TFileName(QString::fromUtf8(shared));
}

struct TStat
{
  bool ok = false;
  struct stat info;
};

TStat StatOf(QByteArray const& path)
{
  TStat result;
  result.ok = ::stat(path.constData(), &result.info) == 0;
  return result;
}

// The device of the name, or of its nearest existing folder when it does not exist yet.
bool DeviceOf(TFileName const& name, dev_t* device)
{
  TFileName n = name;
  for (int i = 0; i < 64 && !n.IsEmpty(); ++i)
  {
    TStat const s = StatOf(Path(n));
    if (s.ok)
    {
      *device = s.info.st_dev;
      return true;
    }
    TFileName const parent = n.GetPath();
    if (parent.IsEqual(n, 1))
      break;
    n = parent;
  }
  return false;
}

TFileName FolderOf(TFileName const& name)
{
  TFileName const folder = name.GetPath();
  return folder.IsEmpty() ? TFileName(u".") : folder;
}

// Whether a new file can be created in the folder: the system's own answer, which root passes
// except on a read-only file system.
bool FolderTakesFiles(TFileName const& folder)
{
  return ::access(Path(folder).constData(), W_OK | X_OK) == 0;
}

bool CopyFailed(ECanException e, TFileName const& dst, int code)
{
  if (e != ENoException)
  {
    TFile::ThrowExceptionIfFullDisk(code, dst);
    ThrowFileError(TrFile("An error occurred. The file could not be copied."), static_cast<unsigned>(code));
  }
  return false;
}

// Copies the open source into a new file beside dst; the name of that file goes to tmp. A file that
// replaces dst takes dst's owner, group and mode, a new one the source's mode.
int CopyToTemporary(int in, struct stat const& source, TFileName const& dst, bool replacing, QByteArray& tmp,
                    TFile::TTemporaryNotice const& notice)
{
  static std::atomic<unsigned> counter{0};
  TFileName const folder = dst.GetPath();
  int out = -1;
  for (int attempt = 0; attempt < 100 && out < 0; ++attempt)
  {
    QString const title = QStringLiteral(".%1.%2-%3.tmp")
                              .arg(dst.GetTitleQ(BWithExtension))
                              .arg(::getpid())
                              .arg(counter.fetch_add(1));
    TFileName const candidate = folder.IsEmpty() ? TFileName(title) : TFileName(folder, title);
    tmp = Path(candidate);
    if (notice)
      notice(candidate, true);
    out = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (out < 0)
    {
      int const error = errno;
      if (notice)
        notice(candidate, false);
      if (error != EEXIST)
        return error;
    }
  }
  if (out < 0)
    return EEXIST;

  int error = 0;
  std::unique_ptr<char, void (*)(void*)> buffer(static_cast<char*>(malloc_ex(0x100000)), free_ex);
  for (;;)
  {
    ssize_t const r = ::read(in, buffer.get(), 0x100000);
    if (r < 0)
    {
      if (errno == EINTR)
        continue;
      error = errno;
      break;
    }
    if (r == 0)
      break;
    if (!WriteFully(out, buffer.get(), r))
    {
      error = errno;
      break;
    }
  }
  // On the disk before the name points at it, so that a crash leaves the old file or the new one.
  if (!error && replacing)
    TFile::TakeOverAttributes(out, dst);
  else if (!error && ::fchmod(out, source.st_mode & 07777) != 0)
    error = errno;
  if (!error && ::fsync(out) != 0)
    error = errno;
  if (::close(out) != 0 && !error)
    error = errno;
  if (error)
  {
    ::unlink(tmp.constData());
    if (notice)
      notice(TFileName(QString::fromUtf8(tmp)), false);
  }
  return error;
}
} // namespace

// Existence and attributes

bool TFile::Exist(TFileName const& name, EType type)
{
  if (name.IsEmpty())
    return false;
  QFileInfo const info(name.qString());
  switch (type)
  {
  case ETypeFile:
    return info.isFile();
  case ETypeFolder:
    return info.isDir();
  case ETypeFileOrBundle:
    return info.isFile() || info.isBundle();
  default:
    return info.isFile() || info.isDir();
  }
}

bool TFile::IsFolder(TFileName const& name)
{
  return !name.IsEmpty() && QFileInfo(name.qString()).isDir();
}

bool TFile::IsHidden(TFileName const& name)
{
  return !name.IsEmpty() && QFileInfo(name.qString()).isHidden();
}

bool TFile::IsReadOnly(TFileName const& name)
{
  if (!Exist(name, ETypeFileOrFolder))
    return false;
  // Without a write bit it is marked read-only even for a user whom the system lets write anyway.
  return !QFileInfo(name.qString()).isWritable() || HasNoWriteBit(name);
}

bool TFile::SetReadOnly(TFileName const& name, bool readOnly, bool* changed)
{
  if (changed)
    *changed = false;
  QByteArray const path = Path(name);
  TStat const s = StatOf(path);
  if (name.IsEmpty() || !s.ok)
    return false;
  if (IsReadOnly(name) == readOnly)
    return true;
  mode_t mode = s.info.st_mode & 07777;
  // Writable for the owner only: group and others get no write access they did not have.
  mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
  bool const done = ::chmod(path.constData(), mode) == 0;
  if (changed)
    *changed = done;
  return done;
}

bool TFile::ExistDrive(TFileName const& name)
{
  return QDir(name.qString()).exists();
}

TFileName TFile::GetVolumeName(TFileName const& name)
{
  TFileName volume;
  if (IsUncFileName(name.c_str()))
    volume = TFileName(name.GetDrive(nullptr, false));
  else
  {
    volume = TFileName(name.GetDrive(nullptr, true));
    if (!IsFolder(volume))
      ThrowFileError(
          TrFile(
              "This disk partition could not be accessed. If it is a CD/DVD or a removable disk, make sure "
              "the "
              "disk is inserted or connected."),
          GetLastError());
  }
  volume.TrimInt(u"/", 5);
  return volume;
}

long long TFile::GetSize(TFileName const& name, ECanException e)
{
  QFileInfo const info(name.qString());
  if (!name.IsEmpty() && info.exists())
    return info.size();
  if (e != ENoException)
    ThrowFileError(TrFile("%1\nAn error occurred. This file could not be opened.").arg(name.qString()),
                   ENOENT);
  return -1;
}

QString TFile::GetFileTitleAsStored(TFileName const& name)
{
  return QFileInfo(name.qString()).fileName();
}

long long TFile::GetDiskSpace(char16_t const* path, long long* total, bool* ok)
{
  TFileName name(path ? path : u"");
  for (int i = 0; i < 3 && !IsFolder(name); ++i)
  {
    TFileName const parent = name.GetPath();
    if (parent.IsEqual(name, 1))
      break;
    name = parent;
  }
  long long freeBytes = 0;
  long long totalBytes = 0;
  bool const done = GetFreeBytesOnVolume(name.qString(), &freeBytes, &totalBytes);
  if (total)
    *total = totalBytes;
  if (ok)
    *ok = done;
  return freeBytes;
}

// Dates

bool TFile::GetDateTime(TFileName const& name, QDateTime* created, QDateTime* accessed, QDateTime* modified)
{
  QFileInfo const info(name.qString());
  if (name.IsEmpty() || !info.exists())
    return false;
  if (created)
    *created = info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime();
  if (accessed)
    *accessed = info.lastRead();
  if (modified)
    *modified = info.lastModified();
  return true;
}

bool TFile::GetDateTime(TFileName const& name, _FILETIME* created, _FILETIME* accessed, _FILETIME* modified)
{
  for (_FILETIME* t : {created, accessed, modified})
    if (t)
      *t = _FILETIME{0, 0};
  QDateTime c, a, m;
  if (!GetDateTime(name, created ? &c : nullptr, accessed ? &a : nullptr, modified ? &m : nullptr))
    return false;
  auto store = [](_FILETIME* out, QDateTime const& time)
  {
    if (!out)
      return;
    uint64_t const value = FileTimeFromQDateTime(time);
    out->dwLowDateTime = static_cast<uint32_t>(value);
    out->dwHighDateTime = static_cast<uint32_t>(value >> 32);
  };
  store(created, c);
  store(accessed, a);
  store(modified, m);
  return true;
}

QDateTime TFile::GetModifDateTime(TFileName const& name)
{
  QDateTime modified;
  if (!GetDateTime(name, nullptr, nullptr, &modified))
    return QDateTime();
  return modified;
}

namespace
{
// To the millisecond: a time cut to its second could lie before a write made a moment earlier, and
// a file touched now would then read older than one it must stay newer than.
struct timespec TimestampOf(QDateTime const& time)
{
  qint64 const ms = time.toMSecsSinceEpoch();
  qint64 const seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
  struct timespec stamp;
  stamp.tv_sec = static_cast<time_t>(seconds);
  stamp.tv_nsec = static_cast<long>((ms - seconds * 1000) * 1000000);
  return stamp;
}

bool SetTimes(TFileName const& name, QDateTime const& accessed, QDateTime const& modified)
{
  struct timespec const times[2] = {TimestampOf(accessed), TimestampOf(modified)};
  return ::utimensat(AT_FDCWD, Path(name).constData(), times, 0) == 0;
}
} // namespace

bool TFile::SetDateTime(TFileName const& name, QDateTime const* created, QDateTime const* accessed,
                        QDateTime const* modified)
{
  if (!Exist(name, ETypeFile))
    return false;
  QDateTime const* m = modified ? modified : (created ? created : accessed);
  QDateTime const* a = accessed ? accessed : m;
  if (!m || !a)
    return false;
  return SetTimes(name, *a, *m);
}

bool TFile::SetDateTime(TFileName const& name, _FILETIME const* created, _FILETIME const* accessed,
                        _FILETIME const* modified)
{
  try
  {
    _FILETIME const* m = modified ? modified : (created ? created : accessed);
    _FILETIME const* a = accessed ? accessed : m;
    if (!m || !a)
      return false;
    return SetTimes(name, FileTimeToQDateTime(a), FileTimeToQDateTime(m));
  }
  catch (...)
  {
    return false;
  }
}

QDateTime TFile::Touch(TFileName const& name)
{
  QDateTime const now = QDateTime::currentDateTime();
  try
  {
    SetTimes(name, now, now);
  }
  catch (...)
  {
  }
  return now;
}

QDateTime TFile::Touch(TFileName const& name1, TFileName const& name2)
{
  QDateTime const now = QDateTime::currentDateTime();
  try
  {
    SetTimes(name1, now, now);
    SetTimes(name2, now, now);
  }
  catch (...)
  {
  }
  return now;
}

// Deleting, copying, renaming

bool TFile::Delete(TFileName const& name, ECanException e, EDeleteReadOnly deleteReadOnly)
{
  if (!Exist(name, ETypeFile))
    return true;
  int error = 0;
  // The system removes a read-only file like any other: "leave it alone" has to be asked here.
  if (deleteReadOnly == EKeepReadOnly && IsReadOnly(name))
    error = EACCES;
  else if (::unlink(Path(name).constData()) != 0)
    error = errno;
  if (error)
  {
    if (e != ENoException)
      ThrowFileError(TrFile("An error occurred. The file could not be deleted."),
                     static_cast<unsigned>(error));
    return false;
  }
  CallHookFor(name, EDeleted);
  return true;
}

bool TFile::Copy(TFileName const& src, TFileName const& dst, EDeleteReadOnly deleteReadOnly, ECanException e,
                 TTemporaryNotice const& notice)
{
  int const in = ::open(Path(src).constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0)
    return CopyFailed(e, dst, errno);
  struct stat source;
  if (::fstat(in, &source) != 0 || !S_ISREG(source.st_mode))
  {
    int const error = S_ISDIR(source.st_mode) ? EISDIR : EINVAL;
    ::close(in);
    return CopyFailed(e, dst, error);
  }
  // The file replaced is the one a link names: the copy goes beside it and the link stays a link.
  TFileName const place = GetReplacedName(dst, ENoException);
  if (place.IsEmpty())
  {
    ::close(in);
    GetReplacedName(dst, e);
    return false;
  }
  TStat const target = StatOf(Path(place));
  if (target.ok && target.info.st_dev == source.st_dev && target.info.st_ino == source.st_ino)
  {
    // Onto itself, under any name: nothing can be copied.
    ::close(in);
    return CopyFailed(e, dst, EINVAL);
  }
  bool const replacing = target.ok && S_ISREG(target.info.st_mode);
  // Refused before anything is written, as every replacement refuses: a folder under the name, a
  // write-protected file unless the caller lets it go, a folder that takes no new file.
  QString refusal;
  unsigned code = EACCES;
  if (target.ok && S_ISDIR(target.info.st_mode))
  {
    refusal = TrFile(kCreateText).arg(dst.qString());
    code = EISDIR;
  }
  else if (replacing && deleteReadOnly == EKeepReadOnly && IsWriteProtected(place))
    refusal = WriteProtectedText().arg(dst.qString());
  else if (IsFolder(FolderOf(place)) && !FolderTakesFiles(FolderOf(place)))
    refusal = FolderRefusesFilesText().arg(FolderOf(place).qString());
  if (!refusal.isEmpty())
  {
    ::close(in);
    if (e != ENoException)
      ThrowFileError(refusal, code);
    return false;
  }

  QByteArray tmp;
  int error = CopyToTemporary(in, source, place, replacing, tmp, notice);
  ::close(in);
  if (error)
    return CopyFailed(e, dst, error);
  TFileName const written(QString::fromUtf8(tmp));
  bool placed = false;
  try
  {
    placed = ReplaceQuietly(written, place, e, deleteReadOnly == EDeleteReadOnlyToo);
  }
  catch (...)
  {
    ::unlink(tmp.constData());
    if (notice)
      notice(written, false);
    throw;
  }
  if (!placed)
    ::unlink(tmp.constData());
  if (notice)
    notice(written, false);
  if (!placed)
    return false;
  if (target.ok)
    CallHookFor(dst, EDeleted);
  return true;
}

bool TFile::CopyEx(TFileName const& src, TFileName const& dst, EDeleteReadOnly deleteReadOnly,
                   ECanException e)
{
  if (!EnsurePath(dst.GetPath(), e))
    return false;
  return Copy(src, dst, deleteReadOnly, e);
}

bool TFile::CopyIfNewer(TFileName const& src, TFileName const& dst, ECanException e)
{
  if (Exist(dst, ETypeFile) && Compare(GetModifDateTime(dst), GetModifDateTime(src)) >= 0)
    return true;
  return Copy(src, dst, EKeepReadOnly, e);
}

bool TFile::Rename(TFileName const& oldName, TFileName const& newName, bool sameVolumeOnly, ECanException e)
{
  if (TString<char16_t>(oldName) == TString<char16_t>(newName))
    return true;
  char const* const otherVolumeText =
      "The file could not be renamed because the new location is on a different "
      "volume.";
  auto fail = [e](char const* text, int code)
  {
    if (e != ENoException)
      ThrowFileError(TrFile(text), static_cast<unsigned>(code));
    return false;
  };
  if (sameVolumeOnly)
  {
    dev_t from = 0;
    dev_t to = 0;
    if (DeviceOf(oldName, &from) && DeviceOf(newName.GetPath(), &to) && from != to)
      return fail(otherVolumeText, EXDEV);
  }
  if (::rename(Path(oldName).constData(), Path(newName).constData()) != 0)
  {
    // Also when only the case differs: on this system such names may be two different files.
    int const error = errno;
    if (error == EXDEV && sameVolumeOnly)
      return fail(otherVolumeText, error);
    return fail(
        "The file could not be renamed. Please make sure that the disk is not write-protected nor the file "
        "already opened.",
        error);
  }
  CallHookFor(newName, ERenamed);
  return true;
}

bool TFile::RenameWithoutReplacing(TFileName const& oldName, TFileName const& newName)
{
  QByteArray const from = Path(oldName);
  QByteArray const to = Path(newName);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
    return true;
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  // A file system without the no-replace rename: a hard link claims the name just as exclusively.
  if (::link(from.constData(), to.constData()) != 0)
    return false;
  if (::unlink(from.constData()) == 0)
    return true;
  int const error = errno;
  ::unlink(to.constData());
  errno = error;
  return false;
}

bool TFile::MoveInsidePartition(TFileName const& oldName, TFileName const& newName)
{
  if (::rename(Path(oldName).constData(), Path(newName).constData()) == 0)
    return true;
  int const error = errno;
  ThrowExceptionIfFullDisk(error, newName);
  ThrowFileError(TrFile("An unknown error occurred. The file could not be moved."),
                 static_cast<unsigned>(error));
}

TFileName TFile::RenameForBackup(TFileName const& name, char const* backupExt)
{
  TFileName backup(name);
  backup.SetBackupExtension(backupExt);
  Delete(backup, ECanThrow, EDeleteReadOnlyToo);
  Rename(name, backup, true, ECanThrow);
  return backup;
}

TFileName TFile::RenameToPreventOverwriting(TFileName const& name)
{
  if (!Exist(name, ETypeFileOrFolder))
    return name;
  TFileName const folder = name.GetPath();
  TString<char16_t> extension;
  TString<char16_t> const title = name.GetTitle(BWithoutExtension, &extension);
  return GetTempName(&folder, title.c_str(), extension.c_str());
}

// Folders

bool TFile::EnsurePath(TFileName const& folder, ECanException e)
{
  if (folder.IsEmpty())
  {
    if (e != ENoException)
      ThrowFileError(
          TrFile("An error occurred. The directory could not be created.\n\n\"%1\"").arg(QString()), ENOENT);
    return false;
  }
  if (IsFolder(folder))
    return true;
  if (QDir().mkpath(folder.qString()))
    return true;
  if (e != ENoException)
    ThrowFileError(
        TrFile("An error occurred. The directory could not be created.\n\n\"%1\"").arg(folder.qString()),
        GetLastError());
  return false;
}

bool TFile::IsWritablePath(TFileName const& folder)
{
  if (!IsFolder(folder))
    return false;
  try
  {
    TFile probe(folder, kTempName | kDeleteOnCloseAlways);
  }
  catch (TException const&)
  {
    return false;
  }
  return true;
}

bool TFile::EnsureWritablePath(TFileName const& folder, ECanException e)
{
  return EnsurePath(folder, e) && IsWritablePath(folder);
}

bool TFile::FindBestExistingPath(char16_t const* path, TFileName& found)
{
  if (!path)
    return false;
  TFileName name(path);
  while (!name.IsEmpty())
  {
    if (IsFolder(name))
    {
      found = name;
      return true;
    }
    TFileName const parent = name.GetPath();
    if (parent.IsEqual(name, 1))
      return false;
    name = parent;
  }
  return false;
}

// Temporary and free names

TFileName FindAnyValidTempDirectory()
{
  TFileName const provided(EPresetUserTempFolder);
  TFileName const shared(EPresetSystemTempFolder);
  if (!provided.IsEmpty() &&
      !WithoutTrailingSeparators(provided).IsEqual(WithoutTrailingSeparators(shared), 1))
  {
    TFile::EnsurePath(provided, ENoException);
    return WithoutTrailingSeparators(provided);
  }
  // The shared folder lets anyone guess and plant names: ours is a folder only we can enter.
  static std::mutex mutex;
  static TFileName folder;
  static TFileName folderShared;
  std::lock_guard<std::mutex> lock(mutex);
  if (folder.IsEmpty() || !folderShared.IsEqual(shared, 1) || !IsPrivateFolder(Path(folder)))
  {
    folder = MakePrivateTempFolder();
    folderShared = shared;
  }
  return folder;
}

TFileName TFile::GetTempName(TFileName const* folder, char16_t const* prefix, char16_t const* extension)
{
  TFileName const dir = WithoutTrailingSeparators(
      (folder && !folder->IsEmpty() && EnsurePath(*folder, ENoException)) ? *folder
                                                                          : FindAnyValidTempDirectory());
  TString<char16_t> base;
  if (prefix && *prefix)
    base = prefix;
  else
    // The process id keeps two running programs (or test processes) that ask in the same millisecond
    // from choosing one name: the existence check alone does not, as neither has created it yet.
    base = WStr(TFileName::GetAppUniqueHexKey(false) +
                QStringLiteral("-%1-%2").arg(QCoreApplication::applicationPid()).arg(GetMacMilliseconds()));
  TString<char16_t> const ext = extension ? TString<char16_t>(extension) : TString<char16_t>(u"$$$");
  for (unsigned i = 0;; ++i)
  {
    TString<char16_t> title = base;
    if (i > 0)
    {
      title.Append(u'-', 1);
      title.Append(WStr(QString::number(i)));
    }
    if (!ext.IsEmpty())
    {
      title.Append(u'.', 1);
      title.Append(ext);
    }
    TFileName candidate(dir, title);
    if (!NameExists(candidate))
      return candidate;
  }
}

TFileName TFile::GetTempName(TFileName const* folder)
{
  return GetTempName(folder, static_cast<char16_t const*>(nullptr), static_cast<char16_t const*>(nullptr));
}

TFileName TFile::GetTempName(TFileName const* folder, char const* prefix, char const* extension)
{
  TString<char16_t> const p = prefix ? TString<char16_t>(prefix) : TString<char16_t>();
  TString<char16_t> const x = extension ? TString<char16_t>(extension) : TString<char16_t>();
  return GetTempName(folder, prefix ? p.c_str() : nullptr, extension ? x.c_str() : nullptr);
}

void TFile::DeleteAutoTempFiles(TFileName const& folder)
{
  try
  {
    QDir const dir(folder.qString());
    QStringList const filters{TFileName::GetAppUniqueHexKey(false) + QStringLiteral("*.*")};
    for (QFileInfo const& info : dir.entryInfoList(filters, QDir::Files | QDir::Hidden | QDir::System))
      Delete(TFileName(info.absoluteFilePath()), ENoException, EKeepReadOnly);
  }
  catch (...)
  {
  }
}

void TFile::DeleteTempFilesOfEndedProcesses(TFileName const& folder)
{
  static QRegularExpression const pattern(
      QStringLiteral("^[0-9a-f]+-([0-9]{1,9})-[0-9]+(-[0-9]+)?\\.\\$\\$\\$$"));
  try
  {
    QDir const dir(folder.qString());
    for (QFileInfo const& info : dir.entryInfoList(
             {QStringLiteral("*.$$$")}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks))
    {
      QRegularExpressionMatch const match = pattern.match(info.fileName());
      if (!match.hasMatch())
        continue;
      pid_t const pid = pid_t(match.captured(1).toLong());
      // Without permission to signal it, the process still runs (another user's, on a shared root).
      if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH)
        continue;
      Delete(TFileName(info.absoluteFilePath()), ENoException, EKeepReadOnly);
    }
  }
  catch (...)
  {
  }
}

TFileName TFile::GetNonExistingName(TFileName const& folder, char16_t const* name, char16_t const* separator,
                                    char16_t const* extensions, TFileNameList const* taken, bool numbered)
{
  EnsurePath(folder, ENoException);
  if (!IsFolder(folder))
    return TFileName();
  if (!numbered)
  {
    TFileName const candidate(folder, name);
    if (!Exist(candidate, ETypeFile))
      return candidate;
  }
  TString<char16_t> base(name ? name : u"");
  TString<char16_t> const extension = base.GetExtension();
  base.RemoveExtension(extensions);
  if (separator && *separator)
  {
    int const at = base.Find(separator);
    if (at > 0)
      base.KeepLeft(static_cast<unsigned>(at));
  }
  for (unsigned n = 1;; ++n)
  {
    TString<char16_t> title = base;
    if (separator)
      title.Append(separator);
    title.Append(WStr(QString::number(n)));
    if (!extension.IsEmpty())
      title.SetExtension(extension.c_str(), extensions);
    TFileName const candidate(folder, title);
    bool isTaken = false;
    if (taken)
      for (TFileName* t = taken->GetHead(); t && !isTaken; t = TFileNameList::GetNext(t))
        isTaken = t->IsEqual(candidate, 1);
    if (!isTaken && !Exist(candidate, ETypeFileOrFolder))
      return candidate;
  }
}

// Overwrite decision

void TFile::SetMessageOnOverwriteCallback(TOverwriteCallback callback)
{
  g_overwriteCallback = callback;
}

bool TFile::CanWrite(TFileName const& name)
{
  if (!Exist(name, ETypeFile))
    return true;
  TFile probe;
  return probe.Open(name, kQuiet | 0x100 | kReadOnly);
}

bool TFile::CanWrite(TFileName const& name, bool checkInUse, TOverwritePolicy const& policy,
                     char const* backupExt, bool backupByCopy)
{
  if (!Exist(name, ETypeFileOrFolder))
    return true;
  bool inUse = false;
  {
    TFile probe;
    inUse = !probe.Open(name, kQuiet | 0x100 | kReadOnly);
  }
  if (inUse && checkInUse)
  {
    MessOk(TrFile("This file cannot be overwritten because it is already in use. Please use another name."),
           TrFile("Error"));
    return false;
  }
  if (!backupExt || policy.query == EOverwriteQueryNever || !g_overwriteCallback)
    return true;
  EOverwriteAction const action = g_overwriteCallback(name, policy.query, policy.priority);
  if (action == EOverwriteActionCancel)
    return false;
  if (action != EOverwriteActionBackupAndOverwrite)
    return true;
  TFileName backup(name);
  backup.SetBackupExtension(backupExt);
  try
  {
    if (inUse || backupByCopy)
      Copy(name, backup, EDeleteReadOnlyToo, ECanThrow);
    else
    {
      Delete(backup, ENoException, EDeleteReadOnlyToo);
      Rename(name, backup, true, ECanThrow);
    }
  }
  catch (TException const&)
  {
    MessOk(
        TrFile("The backup file could not be created. The operation has been cancelled and your file has not "
               "been "
               "saved."),
        TrFile("Error"));
    return false;
  }
  return true;
}

// Whole files

namespace
{
char const kLoadText[] =
    "The program was unable to read %1 properly. If this problem persists, please check the "
    "integrity of the disk; it might be damaged.";

void ReadWhole(TFile& file, char* data, long long size)
{
  while (size > 0)
  {
    int const piece = static_cast<int>(std::min<long long>(size, 1 << 30));
    file.ReadSecure(data, piece, ECanThrow);
    data += piece;
    size -= piece;
  }
}

// The file that a save through name replaces: links are followed to the file they name (which need
// not exist yet), so that the link itself stays a link. False for a loop or a chain too long to end.
bool FollowLinks(TFileName const& name, TFileName& target)
{
  target = name;
  for (int depth = 0; depth < 40; ++depth)
  {
    QFileInfo const info(target.qString());
    if (!info.isSymLink())
      return true;
    QString const next = info.symLinkTarget();
    if (next.isEmpty())
      return true;
    target = TFileName(next);
  }
  return !QFileInfo(target.qString()).isSymLink();
}

// The process's file-creation mask, read without changing it (umask() would change it for every
// thread for a moment).
mode_t CurrentUmask()
{
  int const fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0)
  {
    char text[4096];
    ssize_t const n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n > 0)
    {
      text[n] = 0;
      if (char const* line = std::strstr(text, "\nUmask:"))
        return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
    }
  }
  return 022;
}

// A rename is on the disk only once its folder is.
void SyncFolder(TFileName const& folder)
{
  int const fd = ::open(Path(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

bool IsFolderRefusal(unsigned code)
{
  return code == EACCES || code == EPERM || code == EROFS;
}
} // namespace

QString TFile::WriteProtectedText()
{
  return TrFile("The file \"%1\" is write-protected. You can therefore not save the changes. Try saving the "
                "file under another name.");
}

QString TFile::FolderRefusesFilesText()
{
  return TrFile("The folder \"%1\" does not allow new files. You can therefore not save the file there. Try "
                "saving the file in another folder.");
}

TFileName TFile::GetReplacedName(TFileName const& name, ECanException e)
{
  TFileName target;
  if (FollowLinks(name, target))
    return target;
  if (e != ENoException)
    ThrowFileError(TrFile(kOpenText).arg(name.qString()), ELOOP);
  return TFileName();
}

QString TFile::GetReplaceRefusal(TFileName const& name, bool streamed)
{
  TFileName const target = GetReplacedName(name, ENoException);
  if (target.IsEmpty())
    return TrFile(kOpenText).arg(name.qString());
  // A folder is never replaced by a file: refused with the create error the open would give.
  if (IsFolder(target))
    return TrFile(kCreateText).arg(name.qString());
  if (IsWriteProtected(target))
    return WriteProtectedText().arg(name.qString());
  TFileName const folder = FolderOf(target);
  if (streamed && IsFolder(folder) && !FolderTakesFiles(folder))
    return FolderRefusesFilesText().arg(folder.qString());
  return QString();
}

void TFile::TakeOverAttributes(int fd, TFileName const& name)
{
  TFileName const target = GetReplacedName(name, ENoException);
  struct stat old;
  if (target.IsEmpty() || ::stat(Path(target).constData(), &old) != 0 || !S_ISREG(old.st_mode))
    return;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
  {
    // Another user's file becomes ours, in its group where we belong to it; its mode stays.
  }
  ::fchmod(fd, old.st_mode & 07777);
}

bool TFile::ReplaceWith(TFileName const& written, TFileName const& name, ECanException e, bool syncFolder)
{
  if (!ReplaceQuietly(written, name, e, false, syncFolder))
    return false;
  CallHookFor(name, ERenamed);
  return true;
}

// The rename of ReplaceWith without telling the hook: a save announces its file itself.
bool TFile::ReplaceQuietly(TFileName const& written, TFileName const& name, ECanException e,
                           bool protectedToo, bool syncFolder)
{
  TFileName const target = GetReplacedName(name, e);
  if (target.IsEmpty())
    return false;
  if (!protectedToo && IsWriteProtected(target))
  {
    if (e != ENoException)
      ThrowFileError(WriteProtectedText().arg(name.qString()), EACCES);
    return false;
  }
  QByteArray const writtenPath = Path(written);
  int const fd = ::open(writtenPath.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0)
  {
    TakeOverAttributes(fd, target);
    ::close(fd);
  }
  if (::rename(writtenPath.constData(), Path(target).constData()) != 0)
  {
    int const error = errno;
    if (e == ENoException)
      return false;
    ThrowExceptionIfFullDisk(error, target);
    ThrowFileError(
        TrFile("The file could not be renamed. Please make sure that the disk is not write-protected nor the "
               "file already opened."),
        static_cast<unsigned>(error));
  }
  if (syncFolder)
    SyncFolder(FolderOf(target));
  return true;
}

char* TFile::LoadFile(TFileName const& name, unsigned* size, void* memory, int extra)
{
  TFile file(name, kReadOnly | 0x80);
  long long const length = file.GetSize();
  long long const total = length + extra;
  if (length < 0 || extra < 0 || total > static_cast<long long>(UINT_MAX) || (memory && !size))
    ThrowFileError(TrFile(kLoadText).arg(name.qString()), EFBIG);
  // The caller's memory holds *size bytes: a file that grew since the caller sized it is refused
  // before anything is written into it.
  if (memory && total > static_cast<long long>(*size))
    ThrowFileError(TrFile(kLoadText).arg(name.qString()), EOVERFLOW);
  if (size)
    *size = static_cast<unsigned>(total);
  char* data =
      static_cast<char*>(memory ? memory : malloc_ex(static_cast<unsigned long>(std::max(1LL, total))));
  try
  {
    // Exactly the size taken above, however the file changes meanwhile.
    ReadWhole(file, data, length);
  }
  catch (...)
  {
    if (!memory)
      free_ex(data);
    throw;
  }
  if (extra > 0)
    std::memset(data + length, 0, static_cast<size_t>(extra));
  return data;
}

QByteArray TFile::LoadFileBA(TFileName const& name, int maxBytes)
{
  try
  {
    TFile file;
    if (!file.Open(name, kQuiet | kReadOnly | 0x80))
      return QByteArray();
    long long const size = file.GetSize();
    long long const n = (maxBytes > 0 && maxBytes < size) ? maxBytes : size;
    if (n <= 0 || n > INT_MAX)
      return QByteArray();
    QByteArray bytes(static_cast<int>(n), Qt::Uninitialized);
    file.ReadSecure(bytes.data(), static_cast<int>(n), ECanThrow);
    return bytes;
  }
  catch (...)
  {
    return QByteArray();
  }
}

void TFile::LoadTextFile(TFileName const& name, TString<char>& text)
{
  text.Clear();
  if (!Exist(name, ETypeFile))
    return;
  unsigned size = 0;
  std::unique_ptr<char, void (*)(void*)> data(LoadFile(name, &size, nullptr, 0), free_ex);
  text.Set(data.get(), static_cast<int>(size));
}

void TFile::LoadTextFile(TFileName const& name, TString<char16_t>& text)
{
  text.Clear();
  if (!Exist(name, ETypeFile))
    return;
  unsigned size = 0;
  std::unique_ptr<char, void (*)(void*)> data(LoadFile(name, &size, nullptr, 0), free_ex);
  int const units = static_cast<int>(size / 2);
  std::unique_ptr<char16_t[]> wide(new char16_t[static_cast<size_t>(units) + 1]);
  std::memcpy(wide.get(), data.get(), static_cast<size_t>(units) * 2);
  text.Set(wide.get(), units);
}

namespace
{
// Rewrites an existing regular file in place without ever leaving it truncated or half written:
// the new size is reserved before any old byte is touched (a full disk fails there), and a write
// that fails anyway puts the old bytes back. Only what the new bytes cover is kept aside, since
// nothing beyond it changes before the final truncation.
[[noreturn]] void ThrowInPlaceWriteError(TFileName const& name, int code)
{
  TFile::ThrowExceptionIfFullDisk(code, name);
  ThrowFileError(TrFile("The program was unable to write properly to this drive/partition. If this problem "
                        "persists, please check the integrity of the disk, it might be damaged."),
                 static_cast<unsigned>(code));
}

void OverwriteInPlace(TFileName const& name, void const* data, unsigned n, int flags)
{
  TFile file(name, (flags & ~TFile::kCreate) | TFile::kReadWrite);
  int const fd = file.GetHandle();
  auto fail = [&name](int code) { ThrowInPlaceWriteError(name, code); };
  struct stat info;
  if (::fstat(fd, &info) != 0)
    ThrowInPlaceWriteError(name, errno);
  long long const oldSize = info.st_size;
  long long const kept = std::min<long long>(oldSize, n);
  std::vector<char> old(static_cast<size_t>(kept));
  for (long long got = 0; got < kept;)
  {
    ssize_t const r = ::pread(fd, old.data() + got, static_cast<size_t>(kept - got), static_cast<off_t>(got));
    if (r < 0 && errno == EINTR)
      continue;
    if (r <= 0)
      fail(r < 0 ? errno : EIO);
    got += r;
  }

  // Holes in the old file need blocks too, so the whole new range is reserved. A file system
  // without reservation leaves it to the write and its undo.
  if (n > 0)
  {
    int const reserved = ::posix_fallocate(fd, 0, static_cast<off_t>(n));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
    {
      // An emulated reservation may have grown the file before it failed.
      if (::ftruncate(fd, static_cast<off_t>(oldSize)) != 0)
      {
        // The old bytes are untouched; only the length could not be put back.
      }
      fail(reserved);
    }
  }

  int error = 0;
  if (::lseek(fd, 0, SEEK_SET) != 0 || !WriteFully(fd, data, n))
    error = errno ? errno : EIO;
  else if (oldSize > n && ::ftruncate(fd, static_cast<off_t>(n)) != 0)
    error = errno;
  else if (::fsync(fd) != 0 && errno != EINVAL)
    error = errno;
  if (error)
  {
    // The old length and bytes back: they fit, since they were there before.
    if (::ftruncate(fd, static_cast<off_t>(oldSize)) == 0 && ::lseek(fd, 0, SEEK_SET) == 0 &&
        WriteFully(fd, old.data(), kept))
      ::fsync(fd);
    fail(error);
  }
  file.Close();
}

// The direct write, for what cannot be replaced by a new file: a device or a pipe, a folder or a
// file that the open refuses with its own message, a folder that takes no new file.
void SaveInPlace(TFileName const& name, void const* data, unsigned n, char const* backupExt, int flags)
{
  struct stat info;
  if (!backupExt && ::stat(name.ToUtf8().constData(), &info) == 0 && S_ISREG(info.st_mode))
  {
    OverwriteInPlace(name, data, n, flags);
    return;
  }
  TFileName backup;
  bool backedUp = false;
  if (backupExt)
  {
    backup = name;
    backup.SetBackupExtension(backupExt);
    TFile::Delete(backup, ECanThrow, TFile::EDeleteReadOnlyToo);
    TFile::Rename(name, backup, true, ECanThrow);
    backedUp = true;
  }
  try
  {
    TFile file(name, flags);
    file.Write(data, n);
    file.Close();
  }
  catch (...)
  {
    if (backedUp)
      TFile::Rename(backup, name, false, ENoException);
    throw;
  }
}
} // namespace

void TFile::SaveFile(TFileName const& name, void const* data, unsigned n, char const* backupExt, bool mark,
                     bool ensurePath, TTemporaryNotice const& notice)
{
  int const flags = kCreate | (mark ? kSaveMark : 0);
  TFileName const target = GetReplacedName(name, ECanThrow);
  // Refused before anything is written; the system would let root write it all the same.
  if (IsWriteProtected(target))
    ThrowFileError(WriteProtectedText().arg(name.qString()), EACCES);
  TFileName folder = target.GetPath();
  if (ensurePath && !folder.IsEmpty())
    EnsurePath(folder, ECanThrow);
  if (folder.IsEmpty())
    folder = TFileName(u".");

  QByteArray const targetPath = Path(target);
  struct stat old;
  bool const exists = ::stat(targetPath.constData(), &old) == 0;
  // Without its folder the direct open reports the missing folder, as it always did.
  bool replace = IsFolder(folder) && (!exists || S_ISREG(old.st_mode));
  TFile temp;
  if (replace)
  {
    try
    {
      // The observers hear of the file under its own name, not of the temporary one.
      temp.m_tempNotice = &notice;
      temp.Open(folder, kTempName | kWriteOnly | kNoHook);
      temp.m_tempNotice = nullptr;
    }
    catch (TException const& e)
    {
      temp.m_tempNotice = nullptr;
      if (!IsFolderRefusal(e.GetCode()))
        throw;
      replace = false;
    }
  }
  if (!replace)
  {
    SaveInPlace(target, data, n, backupExt, flags);
    return;
  }

  // The new bytes go to a file beside the old one and reach the disk before the rename puts them
  // under the name: a crash or a full disk leaves the old file whole, and after the rename the new
  // one is.
  int const hookFlags = flags | kReadWrite | kShareDefault;
  auto announce = [&target, hookFlags](EOperation operation)
  {
    TFile observer;
    observer.m_name = target;
    observer.m_flags = hookFlags;
    observer.CallHook(operation, hookFlags);
  };
  QByteArray const tempPath = Path(temp.GetName());
  TFileName backup;
  bool linkedBackup = false;
  bool movedBackup = false;
  announce(EOpened);
  try
  {
    temp.Write(data, n);
    int const fd = temp.m_file.handle();
    if (exists)
      TakeOverAttributes(fd, target);
    else
      ::fchmod(fd, 0666 & ~CurrentUmask());
    if (::fsync(fd) != 0 && errno != EINVAL)
      temp.ThrowWriteError(errno);
    temp.Close();

    if (backupExt)
    {
      backup = target;
      backup.SetBackupExtension(backupExt);
      Delete(backup, ECanThrow, EDeleteReadOnlyToo);
      // A second name for the old file keeps the name taken until the new file replaces it.
      if (::link(targetPath.constData(), Path(backup).constData()) == 0)
      {
        linkedBackup = true;
        CallHookFor(backup, ERenamed);
      }
      else
      {
        Rename(target, backup, true, ECanThrow);
        movedBackup = true;
      }
    }
    ReplaceQuietly(temp.GetName(), target, ECanThrow);
  }
  catch (...)
  {
    try
    {
      temp.Close();
    }
    catch (...)
    {
    }
    ::unlink(tempPath.constData());
    if (notice)
      notice(temp.GetName(), false);
    if (linkedBackup)
      Delete(backup, ENoException, EDeleteReadOnlyToo);
    else if (movedBackup)
      Rename(backup, target, false, ENoException);
    announce(EClosed);
    throw;
  }
  if (notice)
    notice(temp.GetName(), false);
  announce(EClosed);
}

// Checksums

namespace
{
// Feeds the whole file to sink piece by piece; false when any piece is not read completely.
template<class TSink> bool ReadPieces(TFileName const& name, long long* size, TSink sink)
{
  TFile file(name, 0x20000022);
  *size = file.GetSize();
  if (*size < 1)
    return true;
  int const piece = static_cast<int>(std::min<long long>(*size, LargestReadCacheBuffer()));
  TMemoryBlock block = GetGlobalMemoryBlockCache().Alloc(piece, ECanThrow, 0);
  struct TRelease
  {
    TMemoryBlock& block;
    ~TRelease() { FreeCachedPageAlignedMemory(block); }
  } release{block};
  int const unit = std::min(piece, static_cast<int>(block.size));
  for (long long left = *size; left > 0;)
  {
    int const k = static_cast<int>(std::min<long long>(left, unit));
    int got = 0;
    if (!file.ReadData(block.data, k, ENoException, &got) || got != k)
      return false;
    sink(block.data, k);
    left -= k;
  }
  return true;
}
} // namespace

QByteArray TFile::ComputerMd5Checksum(TFileName const& name, QString* line)
{
  try
  {
    QCryptographicHash hash(QCryptographicHash::Md5);
    long long size = 0;
    if (!ReadPieces(name, &size, [&hash](char const* data, int n) { hash.addData(data, n); }) || size < 1)
      return QByteArray();
    QByteArray const digest = hash.result();
    if (line)
      line->append(QString::fromLatin1(digest.toHex()) + QStringLiteral(" *") +
                   name.GetTitleQ(BWithExtension));
    return digest;
  }
  catch (...)
  {
    return QByteArray();
  }
}

unsigned int TFile::ComputerCrc32Checksum(TFileName const& name, bool* failed)
{
  bool dummy;
  if (!failed)
    failed = &dummy;
  *failed = false;
  try
  {
    TOfficialCrc32 crc;
    long long size = 0;
    if (!ReadPieces(name, &size, [&crc](char const* data, int n) { crc.ComputeNextBuffer(data, n); }))
    {
      *failed = true;
      return 0;
    }
    return size < 1 ? 0 : crc.GetResult();
  }
  catch (...)
  {
    *failed = true;
    return 0;
  }
}
