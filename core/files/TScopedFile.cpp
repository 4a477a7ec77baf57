#include "core/files/TScopedFile.h"

#include "core/files/TFile.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
char const kWriteText[] = "The program was unable to write properly to this drive/partition. If this problem "
                          "persists, please check the integrity of the disk, it might be damaged.";

[[noreturn]] void ThrowWriteFailure(int error, TFileName const& name)
{
  TFile::ThrowExceptionIfFullDisk(error, name);
  QString const text = QCoreApplication::translate("QFile", kWriteText);
  TExceptionThrower(false).SetAndThrow(text, static_cast<unsigned>(error));
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()), static_cast<unsigned>(error));
}

// Flushes the file's bytes to the disk and gives it the mode and owner of the file it replaces.
void SyncReplacement(TFileName const& temp, TFileName const& target, struct stat const& old)
{
  int const fd = ::open(temp.ToUtf8().constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    ThrowWriteFailure(errno, target);
  // Keeps the owner and group of the file it replaces (the caller owns it or is the superuser).
  bool const owned = ::fchown(fd, old.st_uid, old.st_gid) == 0;
  static_cast<void>(owned);
  int error = 0;
  if (::fchmod(fd, old.st_mode & 07777) != 0 || ::fsync(fd) != 0)
    error = errno;
  ::close(fd);
  if (error)
    ThrowWriteFailure(error, target);
}

// The rename itself is on the disk only once its folder is.
void SyncFolder(TFileName const& folder)
{
  int const fd = ::open(folder.ToUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}
} // namespace

TScopedFile::TScopedFile(TFileName const& name, int size, bool load, bool saveOnClose)
    : m_name(name), m_saveOnClose(saveOnClose)
{
  if (!load)
  {
    Allocate(size);
    m_dataSize = data ? size : 0;
    return;
  }
  // Sized and read through one open file: a file growing in between cannot overrun the buffer.
  TFile file(name, TFile::kReadOnly);
  LoadFrom(file, size);
}

TScopedFile::TScopedFile(TFile& file, int size, bool load, bool saveOnClose) : m_saveOnClose(saveOnClose)
{
  if (!load)
  {
    Allocate(size);
    m_dataSize = data ? size : 0;
    return;
  }
  file.Seek(0, TFile::ESeekBegin, ECanThrow);
  LoadFrom(file, size);
}

TScopedFile::~TScopedFile()
{
  if (!m_saveOnClose || m_name.IsEmpty())
    return;
  try
  {
    Save();
  }
  catch (TException const& e)
  {
    qCWarning(LogProcess()) << "Saving" << m_name.qString()
                            << "failed:" << QString::fromUtf16(e.GetMessage());
    TExceptionThrower(true).SetAndThrow(e);
  }
  catch (...)
  {
    qCWarning(LogProcess()) << "Saving" << m_name.qString() << "failed";
  }
}

void TScopedFile::SetDataSize(int n)
{
  m_dataSize = std::max(0, std::min(n, size));
}

void TScopedFile::Save()
{
  m_saveOnClose = false;
  if (m_allocationFailed)
  {
    // The content was never built: writing the empty buffer would destroy the file.
    TExceptionThrower(false).SetAndThrow(u"Out of memory");
    throw TException(u"Out of memory");
  }
  SaveWholeFile(m_name, data, static_cast<unsigned>(m_dataSize));
}

void TScopedFile::SaveWholeFile(TFileName const& name, void const* bytes, unsigned n)
{
  TFileName target = name;
  QFileInfo const info(name.qString());
  if (info.isSymLink())
  {
    QString const resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
      target = TFileName(resolved);
  }
  TFileName const folder = target.GetPath();
  QByteArray const path = target.ToUtf8();
  struct stat old;
  // A file of another owner or with other links stays the same file, and a folder that takes no new
  // file leaves no other way: the file is then written in place.
  bool const replaceable = ::stat(path.constData(), &old) == 0 && S_ISREG(old.st_mode) && old.st_nlink == 1 &&
                           (old.st_uid == ::geteuid() || ::geteuid() == 0) &&
                           ::access(path.constData(), W_OK) == 0 && !folder.IsEmpty() &&
                           ::access(folder.ToUtf8().constData(), W_OK | X_OK) == 0;
  if (!replaceable)
  {
    // Nothing to keep (a new file), or a file only a direct write may touch (or fail on, as such).
    TFile::SaveFile(target, bytes, n, nullptr, false, true);
    return;
  }

  TFile temp(folder, TFile::kTempName | TFile::kWriteOnly);
  TFileName const tempName = temp.GetName();
  // Until the new bytes are safe the new file goes again on any failure.
  temp.SetDeleteOnClose();
  temp.Write(bytes, n);
  SyncReplacement(tempName, target, old);
  temp.UnsetDeleteOnClose();
  temp.Close();
  try
  {
    TFile::Rename(tempName, target, true, ECanThrow);
  }
  catch (...)
  {
    TFile::Delete(tempName, ENoException, TFile::EDeleteReadOnlyToo);
    throw;
  }
  SyncFolder(folder);
}

void TScopedFile::Allocate(long long n)
{
  m_allocationFailed = false;
  if (n <= 0)
    return;
  if (n > INT_MAX)
  {
    m_allocationFailed = true;
    return;
  }
  data = new (std::nothrow) char[static_cast<size_t>(n)];
  if (!data)
  {
    m_allocationFailed = true;
    return;
  }
  size = static_cast<int>(n);
}

void TScopedFile::LoadFrom(TFile& file, int requested)
{
  long long const fileSize = file.GetSize();
  Allocate(std::max<long long>(fileSize, requested));
  if (!data)
    return;
  int got = 0;
  if (fileSize > 0)
    file.ReadData(data, static_cast<int>(fileSize), ECanThrow, &got);
  m_dataSize = requested > 0 ? requested : got;
}
