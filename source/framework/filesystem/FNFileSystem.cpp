#include "source/framework/filesystem/FNFileSystem.h"

#include "source/framework/attributes/FMessage.h"
#include "source/framework/attributes/FMessenger.h"
#include "source/framework/files/FFileStream.h"
#include "source/framework/files/FUrl.h"
#include "source/framework/files/FUrlHandler.h"
#include "source/framework/filesystem/FArchiveManager.h"
#include "source/framework/filesystem/FNFileIterator.h"
#include "source/framework/filesystem/FNFileSystemVolumes.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/objects/CmContainer.h"
#include "source/framework/objects/CmDate.h"
#include "source/framework/objects/CmLinkedList.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmTime.h"
#include "source/framework/objects/NativeDisk.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace Tolvarine
{
namespace
{
constexpr int32 kStreamBufferSize = 16384;
constexpr uint32 kArchiveVolumesBit = 0x40;

Translator::TransConstString const kSizeUnits[] = {u"Bytes", u"KB", u"MB", u"GB", u"TB"};
Translator::TransConstString const kHardDiskName(u"Harddisk");
Translator::TransConstString const kRemovableName(u"Removable Drive");
Translator::TransConstString const kCompactDiscName(u"Compact Disc");
Translator::TransConstString const kNetworkName(u"Network Drive");
Translator::TransConstString const kErrorTexts[FNFileSystem::kErrorTextCount] = {
    u"No error occurred.",
    u"A reading/writing error occurred. This disk is not working normaly.",
    u"The file/folder could not be found at this location.",
    u"This name is too long.",
    u"This disk is full.",
    u"This disk is read only.",
    u"This operation is not allowed.",
    u"An unexpected error occurred. The system's description is: "};
Translator::TransConstString const kCopyingResourceFork(u"Copying Resource Fork: ");

void LocalClock(int32& hour, int32& minute, int32& second)
{
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  hour = local.tm_hour;
  minute = local.tm_min;
  second = local.tm_sec;
}

FNFileSystem::ClockFunction g_clock = &LocalClock;

// A native path's text: an FNPath, or a "file" URL's unescaped file part; anything else gives none.
bool NativeText(FPath const& path, char8* buffer)
{
  buffer[0] = 0;
  if (path.isTypeOf("FUrl"))
  {
    FUrl const& url = static_cast<FUrl const&>(path);
    if (url.getProtocol().compare(String("file")) != 0)
      return false;
    String file(url.getFile());
    FUrl::unescape(file);
    // An 8-bit file part holds the UTF-8 bytes the escapes stood for.
    if (file.isWide())
      file.toMultiByte(kCP_Utf8);
    FNPath native(FPath::kFile);
    return native.setNativePath(file.text8() ? file.text8() : "") && native.getNativePath(buffer) &&
           buffer[0];
  }
  if (!path.isTypeOf("FNPath"))
    return false;
  return static_cast<FNPath const&>(path).getNativePath(buffer) && buffer[0];
}

FNPath NativePathOf(std::string const& native, int16 kind)
{
  FNPath path(kind);
  path.setNativePath(native.c_str());
  return path;
}

bool IsArchivePath(FPath const& path)
{
  return FArchiveManager::isArchiveUrl(path);
}

// The container's file system and the path inside it; false when the container cannot be mounted.
class ArchiveItem
{
public:
  explicit ArchiveItem(FPath const& path)
      : m_system(FArchiveManager::instance()->getFileSystem(const_cast<FPath*>(&path))),
        m_inner(m_system ? FArchiveManager::getInnerPath(path) : nullptr)
  {
  }
  ~ArchiveItem()
  {
    if (m_inner)
      m_inner->release();
  }
  ArchiveItem(ArchiveItem const&) = delete;
  ArchiveItem& operator=(ArchiveItem const&) = delete;

  explicit operator bool() const { return m_system && m_inner; }
  FFileSystem* system() const { return m_system; }
  FPath& inner() const { return *m_inner; }

private:
  FFileSystem* m_system;
  FPath* m_inner;
};

// Renames without ever replacing an entry of the new name. Where the file system refuses the flag,
// the name is looked at first.
bool RenameNoReplace(char8 const* from, char8 const* to, int& error)
{
  if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
    return true;
  error = errno;
  if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
    return false;
  struct stat info;
  if (lstat(to, &info) == 0)
  {
    error = EEXIST;
    return false;
  }
  if (::rename(from, to) == 0)
    return true;
  error = errno;
  return false;
}

// A name that stays inside its folder: no separator, not "." or "..".
bool IsPlainName(String const& name)
{
  String wide(name);
  wide.toWideString(kCP_Default);
  if (wide.isEmpty() || wide.findNext(0, u'/') >= 0)
    return false;
  return !(wide.compare(String(u".")) == 0 || wide.compare(String(u"..")) == 0);
}

void ToCmTime(std::time_t seconds, CmTime& time)
{
  std::tm local{};
  if (!localtime_r(&seconds, &local))
    return;
  CmDate const date(uint32(local.tm_mday), uint32(local.tm_mon + 1), uint32(local.tm_year + 1900));
  time.SetSeconds(CmTime(date, uint32(local.tm_hour), uint32(local.tm_min), uint32(local.tm_sec)).Seconds());
}

// freedesktop Trash: the path text escaped as a URL path.
std::string EscapedPath(std::string const& native)
{
  static char const* const hex = "0123456789ABCDEF";
  std::string text;
  for (unsigned char const c : native)
  {
    if (std::isalnum(c) || std::strchr("/-_.~!$&'()*+,;=:@", c))
      text.push_back(char(c));
    else
    {
      text.push_back('%');
      text.push_back(hex[c >> 4]);
      text.push_back(hex[c & 15]);
    }
  }
  return text;
}

bool MakeFolders(std::string const& folder, mode_t mode)
{
  struct stat info;
  if (stat(folder.c_str(), &info) == 0)
    return S_ISDIR(info.st_mode);
  size_t const slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0 && !MakeFolders(folder.substr(0, slash), mode))
    return false;
  return mkdir(folder.c_str(), mode) == 0 || errno == EEXIST;
}

// The Trash folder for an item on the given device: the home Trash when the home data folder lies
// on it, else ".Trash-<uid>" at the top of the item's volume.
bool TrashFolderFor(char8 const* native, std::string& trash)
{
  struct stat item;
  if (lstat(native, &item) != 0)
    return false;
  std::string home;
  if (char const* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
    home = data;
  else if (char const* folder = std::getenv("HOME"); folder && folder[0] == '/')
    home = std::string(folder) + "/.local/share";
  struct stat homeInfo;
  if (!home.empty() && MakeFolders(home, 0700) && stat(home.c_str(), &homeInfo) == 0 &&
      homeInfo.st_dev == item.st_dev)
  {
    trash = home + "/Trash";
    return true;
  }
  Volumes::MountEntry volume;
  if (!Volumes::FindVolume(native, volume))
    return false;
  trash = volume.mountPoint == "/" ? std::string() : volume.mountPoint;
  trash += "/.Trash-" + std::to_string(getuid());
  return true;
}

std::string TrashDate()
{
  std::time_t const now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

// Reserves the name in info/ (made exclusively, so two removals never share it), then moves the
// item under that name into files/. False leaves the item where it was.
bool TrashAs(char8 const* native, std::string const& trash, std::string const& name, int& error)
{
  std::string const info = trash + "/info/" + name + ".trashinfo";
  std::string const target = trash + "/files/" + name;
  struct stat there;
  if (lstat(target.c_str(), &there) == 0)
  {
    error = EEXIST;
    return false;
  }
  int const file = open(info.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file < 0)
  {
    error = errno;
    return false;
  }
  std::string const text =
      "[Trash Info]\nPath=" + EscapedPath(native) + "\nDeletionDate=" + TrashDate() + "\n";
  bool const written = write(file, text.data(), text.size()) == ssize_t(text.size());
  bool const closed = ::close(file) == 0;
  if (written && closed && RenameNoReplace(native, target.c_str(), error))
    return true;
  if (!written || !closed)
    error = EIO;
  unlink(info.c_str());
  return false;
}

FPath const* AsPath(CmObject const* object)
{
  return object && object->isTypeOf("FPath") ? static_cast<FPath const*>(object) : nullptr;
}

void WrittenStreamClosed(CmObject* path)
{
  if (FPath const* const written = AsPath(path))
    FNFileSystem::instance()->notifyChange(kChangeCreated, written, nullptr);
}

FUnknown* CreateFileSystemInterface()
{
  IFileSystem3* const answer = FNFileSystem::instance();
  return answer;
}

MetaClass g_fileSystemRecord;
MetaClass g_fileSystem2Record;
MetaClass g_fileSystem3Record;
bool const g_fileSystemRecordsRegistered =
    RegisterMetaClass(&g_fileSystemRecord, nullptr, &CreateFileSystemInterface, &IFileSystem3::kFileSystemID,
                      nullptr) &&
    RegisterMetaClass(&g_fileSystem2Record, nullptr, &CreateFileSystemInterface,
                      &IFileSystem3::kFileSystem2ID, nullptr) &&
    RegisterMetaClass(&g_fileSystem3Record, nullptr, &CreateFileSystemInterface, &IFileSystem3::iid, nullptr);

bool FileSystemInitProcedure()
{
  return true;
}

OneTimeProcedure g_fileSystemProcedure;
bool const g_fileSystemProcedureRegistered =
    RegisterOneTimeProcedure(&g_fileSystemProcedure, true, &FileSystemInitProcedure, "FNFileSystem", 50);

// Made at load, so every path finds it.
bool const g_instanceMade = FNFileSystem::instance() != nullptr;

// The framework path behind an interface argument, or null.
FNPath* PathArgument(FUnknown* argument)
{
  FObject* const object = argument ? AsFObject(argument) : nullptr;
  return object && object->isTypeOf("FNPath") ? static_cast<FNPath*>(object) : nullptr;
}
// A stream on the native file: unbuffered streams get a descriptor with the volume's block size and
// drop their pages behind them (there is no F_NOCACHE here), the others a buffered stdio handle.
FFileStream* OpenNativeStream(FPath const& path, char8 const* native, int32 mode, int openFlags,
                              char const* stdioMode, int32* error)
{
  FFileStream* const stream = new FFileStream(mode);
  FPath* const copy = path.Clone();
  stream->setPath(copy);
  copy->release();
  if (mode & FFileStream::kUnbuffered)
  {
    int const file = open(native, O_CLOEXEC | openFlags, 0666);
    if (file < 0)
    {
      if (error)
        *error = errno;
      stream->release();
      return nullptr;
    }
    posix_fadvise(file, 0, 0, POSIX_FADV_DONTNEED);
    struct statfs volume;
    stream->setFileDescriptor(file, fstatfs(file, &volume) == 0 ? int32(volume.f_bsize) : 0);
  }
  else
  {
    FILE* const handle = std::fopen(native, stdioMode);
    if (!handle)
    {
      if (error)
        *error = errno;
      stream->release();
      return nullptr;
    }
    setvbuf(handle, nullptr, _IOFBF, kStreamBufferSize);
    stream->setStdioHandle(handle);
  }
  return stream;
}
} // namespace

FNFileSystem::FNFileSystem() : m_observers(new CmLinkedList) {}

FNFileSystem::FNFileSystem(FNFileSystem const& other)
    : FFileSystem(other), IFileSystem3(), m_observers(new CmLinkedList), m_creatorCode(other.m_creatorCode),
      m_counted(true)
{
  for (int32 i = 0; i < other.m_observers->GetSize(); ++i)
    m_observers->Add(other.m_observers->At(i));
  if (other.m_listeners)
    m_listeners = new FileChangeListenerSet(*other.m_listeners);
}

FNFileSystem::~FNFileSystem()
{
  if (!m_counted)
  {
    FFileStream::setWrittenHook(nullptr);
    FArchiveManager::releaseInstance();
  }
  if (gMessenger)
    gMessenger->CancelMessages(static_cast<CmObject*>(this), nullptr);
  delete m_listeners;
  m_observers->RemoveAll();
  m_observers->release();
}

FNFileSystem* FNFileSystem::instance()
{
  static FNFileSystem fileSystem;
  static bool const hooked = (FFileStream::setWrittenHook(&WrittenStreamClosed), true);
  (void)hooked;
  return &fileSystem;
}

uint32 FNFileSystem::addRef()
{
  return m_counted ? FObject::addRef() : 1;
}

uint32 FNFileSystem::release()
{
  return m_counted ? FObject::release() : 1;
}

tresult FNFileSystem::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IFileSystem3::iid.Equals(iid) || IFileSystem3::kFileSystemID.Equals(iid) ||
      IFileSystem3::kFileSystem2ID.Equals(iid))
  {
    addRef();
    *object = static_cast<IFileSystem3*>(this);
    return kResultOk;
  }
  return FFileSystem::queryInterface(iid, object);
}

int32 FNFileSystem::HandleMessage(FMessage* message)
{
  if (!message || !message->IsMessageID(kPathChangedMessage))
    return 0;
  CmObject* const object = message->GetObject(kPathChangedAttribute);
  if (!object || !object->isTypeOf("FileSystemChange"))
    return 0;
  FileSysChange change(*static_cast<FileSystemChange*>(object));
  if (m_listeners && m_listeners->dispatch(&change))
  {
    delete m_listeners;
    m_listeners = nullptr;
  }
  return 1;
}

FStream* FNFileSystem::openForWrite(FPath const& path, int32 mode, int32* error)
{
  char8 native[FNPath::kNativeBufferSize];
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item && !(mode & FFileStream::kUnbuffered) ? item.system()->openForWrite(item.inner(), mode, error)
                                                      : nullptr;
  }
  if (!NativeText(path, native) || !createFolder(path))
    return nullptr;
  bool const readWrite = (mode & FFileStream::kWriteModes) != 0;
  return OpenNativeStream(path, native, mode, O_CREAT | (readWrite ? O_RDWR : O_WRONLY),
                          readWrite ? "wb+" : "wb", error);
}

FStream* FNFileSystem::openForRead(FPath const& path, int32 mode, int32* error)
{
  char8 native[FNPath::kNativeBufferSize];
  // The manager is asked first for every path: a "vfs" container is mounted here on first use.
  if (ArchiveItem item{path})
    return mode & FFileStream::kUnbuffered ? nullptr
                                           : item.system()->openForRead(item.inner(), kOpenForRead, error);
  if (IsArchivePath(path))
    return nullptr;
  if (!NativeText(path, native))
    return (mode & 0x01) ? openUrlStream(path) : nullptr;
  if (path.isFolder() || Disk::FolderExists(native))
    return nullptr;
  bool const readWrite = (mode & FFileStream::kWriteModes) != 0;
  return OpenNativeStream(path, native, mode, readWrite ? O_RDWR : O_RDONLY, readWrite ? "rb+" : "rb", error);
}

bool FNFileSystem::closeStream(FStream* stream)
{
  if (!stream)
    return false;
  if (stream->isTypeOf("FFileStream"))
  {
    FFileStream* const file = static_cast<FFileStream*>(stream);
    bool const written = file->isWritable() && file->isOpen();
    file->close();
    if (written && AsPath(file->path()))
      notifyChange(kChangeCreated, AsPath(file->path()), nullptr);
  }
  // URL streams go back to their handler once the URL handlers are registered here.
  stream->release();
  return true;
}

bool FNFileSystem::removeFile(FPath const& path)
{
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item && item.system()->removeFile(item.inner());
  }
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native) || unlink(native) != 0)
    return false;
  notifyChange(kChangeRemoved, &path, nullptr);
  return true;
}

bool FNFileSystem::exists(FPath const& path)
{
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item && !item.inner().isFolder() && item.system()->exists(item.inner());
  }
  char8 native[FNPath::kNativeBufferSize];
  return NativeText(path, native) && Disk::ItemExists(native);
}

bool FNFileSystem::rename(FPath const& path, String const& newName)
{
  char8 oldNative[FNPath::kNativeBufferSize];
  if (!NativeText(path, oldNative) || !IsPlainName(newName))
    return false;
  // The caller's path follows the item.
  FPath& renamed = const_cast<FPath&>(path);
  FPath* const old = path.Clone();
  renamed.setName(newName);
  char8 newNative[FNPath::kNativeBufferSize];
  int error = 0;
  if (!NativeText(renamed, newNative) || !RenameNoReplace(oldNative, newNative, error))
  {
    renamed.setName(old->getName());
    old->release();
    return false;
  }
  notifyChange(kChangeRenamed, &renamed, old);
  old->release();
  return true;
}

bool FNFileSystem::moveFile(FPath const& source, FPath const& destination, int32 flag)
{
  char8 from[FNPath::kNativeBufferSize];
  char8 to[FNPath::kNativeBufferSize];
  if (!NativeText(source, from) || !NativeText(destination, to))
    return false;
  if (exists(destination) || !exists(source))
    return false;
  int error = 0;
  if (RenameNoReplace(from, to, error))
  {
    notifyChange(kChangeRemoved, &source, nullptr);
    notifyChange(kChangeCreated, &destination, nullptr);
  }
  else if (error == EXDEV)
  {
    FPath* const copy = copyFileWithInfo(source, destination, nullptr, 0);
    if (!copy)
      return false;
    copy->release();
    removeFile(source);
  }
  else
    return false;
  if (flag)
  {
    String text;
    destination.getFullPath(text);
    const_cast<FPath&>(source).setFullPath(text, destination.kind());
  }
  return true;
}

bool FNFileSystem::createFolder(FPath const& path)
{
  if (path.getFolder().isEmpty())
    return false;
  if (path.isFile() || path.isLink())
  {
    FPath* const parent = path.Clone();
    bool const made = parent->ascend() && createFolder(*parent);
    parent->release();
    return made;
  }
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native))
    return false;
  if (Disk::FolderExists(native))
    return true;
  if (!path.isRoot())
  {
    FPath* const parent = path.Clone();
    bool const made = parent->ascend() && createFolder(*parent);
    parent->release();
    if (!made)
      return false;
  }
  if (mkdir(native, 0777) != 0)
    return false;
  const_cast<FPath&>(path).setKind(FPath::kFolder);
  notifyChange(kChangeCreated, &path, nullptr);
  return true;
}

bool FNFileSystem::setCurrentFolder(FPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  return NativeText(path, native) && chdir(native) == 0;
}

bool FNFileSystem::getVolumeName(FPath const& path, String& name)
{
  if (IsArchivePath(path))
    return FArchiveManager::getRootUrl(path, name);
  char8 native[FNPath::kNativeBufferSize];
  Volumes::MountEntry volume;
  if (!NativeText(path, native) || !Volumes::FindVolume(native, volume))
    return false;
  name = Volumes::VolumeName(volume);
  return true;
}

bool FNFileSystem::removeFolder(FPath const& path, bool recursive)
{
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native))
    return false;
  // A link is removed as itself: what it points to is outside the folder.
  if (Disk::IsSymbolicLink(native))
    return recursive && removeFile(path);
  if (recursive)
  {
    DIR* const folder = opendir(native);
    if (!folder)
      return false;
    bool ok = true;
    std::string const base(native);
    while (dirent* entry = readdir(folder))
    {
      if (!std::strcmp(entry->d_name, ".") || !std::strcmp(entry->d_name, ".."))
        continue;
      std::string const child = (base == "/" ? std::string() : base) + "/" + entry->d_name;
      struct stat info;
      if (lstat(child.c_str(), &info) != 0)
      {
        ok = false;
        break;
      }
      bool const isFolder = S_ISDIR(info.st_mode);
      FNPath const childPath = NativePathOf(child, isFolder ? FPath::kFolder : FPath::kFile);
      if (!(isFolder ? removeFolder(childPath, true) : removeFile(childPath)))
      {
        ok = false;
        break;
      }
    }
    closedir(folder);
    if (!ok)
      return false;
  }
  return rmdir(native) == 0;
}

bool FNFileSystem::getFileTimes(FPath const& path, CmTime& modified, CmTime& created)
{
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item && item.system()->getFileTimes(item.inner(), modified, created);
  }
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native))
    return false;
  struct statx info;
  if (statx(AT_FDCWD, native, 0, STATX_MTIME | STATX_BTIME, &info) != 0)
    return false;
  ToCmTime(std::time_t(info.stx_mtime.tv_sec), modified);
  ToCmTime(std::time_t((info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec),
           created);
  return true;
}

int64 FNFileSystem::getFileSize(FPath const& path)
{
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item ? item.system()->getFileSize(item.inner()) : 0;
  }
  char8 native[FNPath::kNativeBufferSize];
  struct stat info;
  if (!NativeText(path, native) || stat(native, &info) != 0)
    return 0;
  return int64(info.st_size);
}

int64 FNFileSystem::getStreamFileSize(FStream* stream)
{
  if (!stream || !stream->isTypeOf("FFileStream"))
    return 0;
  FFileStream* const file = static_cast<FFileStream*>(stream);
  int descriptor = file->fileDescriptor();
  if (descriptor < 0 && file->stdioHandle())
  {
    // What the buffer still holds belongs to the size.
    std::fflush(file->stdioHandle());
    descriptor = fileno(file->stdioHandle());
  }
  struct stat info;
  if (descriptor < 0 || fstat(descriptor, &info) != 0)
    return 0;
  return int64(info.st_size);
}

bool FNFileSystem::isVirtual(FPath const& path)
{
  return IsArchivePath(path) && FArchiveManager::instance()->isVirtual(const_cast<FPath*>(&path));
}

bool FNFileSystem::legalizeName(String& name, char16 replacement, bool trim)
{
  return Disk::LegalizeName(name, replacement, trim);
}

bool FNFileSystem::isWritable(FPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  struct stat info;
  if (IsArchivePath(path) || !NativeText(path, native) || stat(native, &info) != 0)
    return false;
  if (info.st_mode & S_IWOTH)
    return true;
  if ((info.st_mode & S_IWGRP) && getgid() == info.st_gid)
    return true;
  return (info.st_mode & S_IWUSR) && getuid() == info.st_uid;
}

bool FNFileSystem::setWritable(FPath const& path, bool writable)
{
  char8 native[FNPath::kNativeBufferSize];
  struct stat info;
  if (IsArchivePath(path) || !NativeText(path, native) || stat(native, &info) != 0)
    return false;
  mode_t const mode = writable ? (info.st_mode | S_IWUSR) : (info.st_mode & ~mode_t(S_IWUSR));
  return chmod(native, mode & 07777) == 0;
}

FFileIterator* FNFileSystem::newIterator(FPath const& folder, bool resolveAliases)
{
  if (FFileIterator* archived = FArchiveManager::instance()->newIterator(const_cast<FPath*>(&folder)))
    return archived;
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(folder, native))
    return nullptr;
  // The native text is UTF-8: read as it is, a name beyond ASCII stays the folder's own.
  auto* const listed = new FNPath(FPath::kFolder);
  listed->setNativePath(native);
  listed->setKind(FPath::kFolder);
  FFileIterator* const iterator = new FNFileIterator(listed, resolveAliases, false);
  listed->release();
  return iterator;
}

FPath* FNFileSystem::copyFileWithInfo(FPath const& source, FPath const& destination, FCopyProgress* progress,
                                      int32)
{
  char8 from[FNPath::kNativeBufferSize];
  char8 to[FNPath::kNativeBufferSize];
  if (!NativeText(source, from) || !NativeText(destination, to))
    return nullptr;
  if (source.isFolder() || Disk::FolderExists(from))
    return nullptr;
  FNPath target(static_cast<FNPath const&>(destination));
  if (Disk::FolderExists(to))
  {
    FNPath folder(static_cast<FNPath const&>(destination));
    folder.setKind(FPath::kFolder);
    target = FNPath(source.getName(), folder, FPath::kFile);
  }
  else if (destination.isFolder())
    return nullptr;
  int32 error = 0;
  if (!copyAcross(source, this, target, progress, false, &error))
    return nullptr;
  return target.Clone();
}

bool FNFileSystem::moveToTrash(FPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  std::string trash;
  if (!NativeText(path, native) || !TrashFolderFor(native, trash))
    return false;
  if (!MakeFolders(trash + "/files", 0700) || !MakeFolders(trash + "/info", 0700))
    return false;
  String name(path.getName());
  name.toMultiByte(kCP_Utf8);
  int error = 0;
  bool moved = TrashAs(native, trash, name.text8() ? name.text8() : "", error);
  if (!moved && error == EEXIST)
  {
    String base;
    path.getNameWithoutExtension(base, false);
    String extension;
    bool const hasExtension = path.extensionIndex(false) > 0 && path.getExtension(extension);
    int32 hour = 0, minute = 0, second = 0;
    g_clock(hour, minute, second);
    String stamped(base);
    String time;
    time.printf(" %d-%d-%d", int(hour), int(minute), int(second));
    stamped.append(time);
    if (hasExtension)
    {
      stamped.append(u'.');
      stamped.append(extension);
    }
    stamped.toMultiByte(kCP_Utf8);
    moved = TrashAs(native, trash, stamped.text8() ? stamped.text8() : "", error);
  }
  if (!moved)
    return false;
  notifyChange(kChangeRemoved, &path, nullptr);
  return true;
}

bool FNFileSystem::changeFileType(FPath& path, FFileType const& type)
{
  FPath* const old = path.Clone();
  path.setFileType(&type);
  path.adjustExtension(true);
  bool renamed = true;
  if (old->getName().compare(path.getName()) != 0)
  {
    String const newName(path.getName());
    renamed = rename(*old, newName);
  }
  old->release();
  return renamed;
}

bool FNFileSystem::folderExists(FPath const& path)
{
  if (IsArchivePath(path))
  {
    ArchiveItem item(path);
    return item && item.inner().isFolder() && item.system()->exists(item.inner());
  }
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native) || !Disk::FolderExists(native))
    return false;
  const_cast<FPath&>(path).setKind(FPath::kFolder);
  return true;
}

bool FNFileSystem::getFileSizeText(FPath const& path, String& text, int32 largestUnit)
{
  int64 const size = getFileSize(path);
  if (size <= 0)
    return false;
  int32 const largest = largestUnit >= kUnitBytes && largestUnit <= kUnitGB ? largestUnit : kUnitGB;
  if (largest == kUnitBytes || size <= 1024)
  {
    String number;
    number.printf("%lld ", static_cast<long long>(size));
    text = number;
    text.append(sizeUnitText(kUnitBytes));
    return true;
  }
  double x = double(size);
  int32 unit = kUnitBytes;
  while (unit < largest && x > 1024.0)
  {
    x /= 1024.0;
    ++unit;
  }
  String number;
  number.printf("%.3f ", x);
  text = number;
  text.append(sizeUnitText(unit));
  return true;
}

void FNFileSystem::addObserver(CmObject* observer)
{
  if (observer)
    m_observers->Add(observer);
}

void FNFileSystem::removeObserver(CmObject* observer)
{
  if (observer)
    m_observers->Remove(observer);
}

void FNFileSystem::collectVolumes(CmContainer* container, uint32 typeMask)
{
  if (!container)
    return;
  if (typeMask != kHiddenVolumesMask && (typeMask & kArchiveVolumesBit))
    FArchiveManager::instance()->listArchives(container);
  for (Volumes::MountEntry const& entry : Volumes::ReadMountTable())
  {
    int32 const type = Volumes::VolumeTypeOf(entry);
    bool const keep = typeMask == kHiddenVolumesMask ? type == kHiddenVolume : (typeMask & uint32(type)) != 0;
    if (!keep)
      continue;
    FNPath* const root = new FNPath(FPath::kFolder);
    root->setNativePath(entry.mountPoint.c_str());
    root->setKind(FPath::kFolder);
    if (!container->Add(root))
      root->release();
  }
}

int32 FNFileSystem::getVolumeType(FPath const& path)
{
  if (IsArchivePath(path))
    return kArchiveVolume;
  char8 native[FNPath::kNativeBufferSize];
  Volumes::MountEntry volume;
  if (!NativeText(path, native) || !Volumes::FindVolume(native, volume))
    return kHiddenVolume;
  return Volumes::VolumeTypeOf(volume);
}

char16 const* FNFileSystem::getVolumeTypeName(int32 type)
{
  switch (type)
  {
  case kHardDisk:
    return kHardDiskName.Translated();
  case kRemovableDrive:
    return kRemovableName.Translated();
  case kCompactDisc:
    return kCompactDiscName.Translated();
  case kNetworkDrive:
    return kNetworkName.Translated();
  default:
    return nullptr;
  }
}

FPath* FNFileSystem::getVolumeRoot(FPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  Volumes::MountEntry volume;
  if (!NativeText(path, native) || !Volumes::FindVolume(native, volume))
    return nullptr;
  FNPath* const root = new FNPath(FPath::kFolder);
  root->setNativePath(volume.mountPoint.c_str());
  root->setKind(FPath::kFolder);
  return root;
}

bool FNFileSystem::getVolumeSpace(FPath const& path, uint64& free, uint64* total)
{
  if (IsArchivePath(path))
  {
    free = 0;
    return true;
  }
  char8 native[FNPath::kNativeBufferSize];
  uint64 volumeTotal = 0;
  if (!NativeText(path, native) || !Volumes::VolumeSpace(native, free, volumeTotal))
  {
    free = 2147483647u;
    return false;
  }
  if (total)
    *total = volumeTotal;
  return true;
}

bool FNFileSystem::isHidden(FPath const* path)
{
  if (!path)
    return true;
  if (!path->isVisible())
    return true;
  if (IsArchivePath(*path))
    return false;
  if (!path->isTypeOf("FNPath"))
    return false;
  String const& name = path->getName();
  return !name.isEmpty() && name.getChar16(0) == u'.';
}

FStream* FNFileSystem::openUrlStream(FPath const& path)
{
  if (!path.isTypeOf("FUrl"))
    return nullptr;
  // The handler belongs to the caller's URL and keeps the stream's other reference.
  FUrl& url = const_cast<FUrl&>(static_cast<FUrl const&>(path));
  FUrlHandler* const handler = url.getHandler() || url.resolveHandler() ? url.getHandler() : nullptr;
  return handler && handler->open() ? handler->getStream() : nullptr;
}

bool FNFileSystem::isAbsolutePath(FPath const& path)
{
  if (IsArchivePath(path))
    return true;
  String const& folder = path.getFolder();
  return !folder.isEmpty() && folder.getChar16(0) == u'/';
}

bool FNFileSystem::isRootPath(char16 const* text)
{
  if (!text)
    return false;
  String const root(text);
  return FArchiveManager::isArchiveUrl(root) ? FArchiveManager::isArchiveRoot(root) : Disk::IsRootPath(root);
}

bool FNFileSystem::isOrdinaryFile(FPath const& path)
{
  return FArchiveManager::isOrdinaryFile(&path);
}

void FNFileSystem::notifyChange(int32 kind, FPath const* path, FPath const* other)
{
  if (!gMessenger)
    return;
  auto copyOf = [](FPath const* source) -> FNPath*
  {
    if (!source || !source->isTypeOf("FNPath"))
      return nullptr;
    return static_cast<FNPath*>(source->Clone());
  };
  FNPath* const changed = copyOf(path);
  FNPath* const second = copyOf(other);
  FNPath* primary = changed ? copyOf(path) : copyOf(other);
  FileSystemChange* const record = new FileSystemChange(kind, primary, changed, second);
  FMessage* const message = new FMessage(kPathChangedMessage);
  message->SetObject(kPathChangedAttribute, record, 1);
  gMessenger->Post(static_cast<CmObject*>(this), message, false, 0);
}

bool FNFileSystem::resolveLink(FPath& path)
{
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native) || !Disk::IsSymbolicLink(native))
    return false;
  String text;
  if (!readLink(path, text))
    return false;
  text.toMultiByte(kCP_Utf8);
  std::string target(text.text8() ? text.text8() : "");
  if (target.empty())
    return false;
  if (target[0] != '/')
  {
    std::string const link(native);
    size_t const slash = link.rfind('/');
    target = (slash == std::string::npos ? std::string() : link.substr(0, slash + 1)) + target;
  }
  FNPath resolved = NativePathOf(target, FPath::kFile);
  if (!exists(resolved))
    return false;
  resolved.detectFileType(false);
  static_cast<FNPath&>(path) = resolved;
  return true;
}

bool FNFileSystem::determineKind(FPath& path)
{
  if (path.kind() >= 0)
    return true;
  if (!path.isTypeOf("FNPath"))
    return false;
  return Disk::DetermineKind(static_cast<FNPath&>(path));
}

bool FNFileSystem::isSymbolicLink(FPath const& path)
{
  char8 native[FNPath::kNativeBufferSize];
  return NativeText(path, native) && Disk::IsSymbolicLink(native);
}

bool FNFileSystem::readLink(FPath const& path, String& text)
{
  char8 native[FNPath::kNativeBufferSize];
  if (!NativeText(path, native))
    return false;
  char8 buffer[FNPath::kNativeBufferSize];
  ssize_t const length = readlink(native, buffer, sizeof buffer - 1);
  if (length < 0)
    return false;
  buffer[length] = 0;
  text.assign(buffer);
  text.toWideString(kCP_Utf8);
  return true;
}

void FNFileSystem::addChangeListener(FileChangeListener* listener)
{
  if (!listener)
    return;
  if (!m_listeners)
    m_listeners = new FileChangeListenerSet;
  m_listeners->add(listener);
}

bool FNFileSystem::removeChangeListener(FileChangeListener* listener)
{
  return m_listeners && m_listeners->remove(listener);
}

void FNFileSystem::setAllowReentry(bool allow)
{
  if (!m_listeners)
    m_listeners = new FileChangeListenerSet;
  m_listeners->setAllowReentry(allow);
}

void FNFileSystem::setDeleteWhenDone(bool deleteWhenDone)
{
  if (!m_listeners)
    m_listeners = new FileChangeListenerSet;
  m_listeners->setDeleteWhenDone(deleteWhenDone);
}

int32 FNFileSystem::countChangeListeners() const
{
  return m_listeners ? m_listeners->count() : 0;
}

void FNFileSystem::setClock(ClockFunction clock)
{
  g_clock = clock ? clock : &LocalClock;
}

char16 const* FNFileSystem::sizeUnitText(int32 unit)
{
  if (unit < kUnitBytes || unit > kUnitGB + 1)
    return nullptr;
  return kSizeUnits[unit - 1].Translated();
}

char16 const* FNFileSystem::errorText(int32 index)
{
  return index >= 0 && index < kErrorTextCount ? kErrorTexts[index].Translated() : nullptr;
}

char16 const* FNFileSystem::copyingResourceForkText()
{
  return kCopyingResourceFork.Translated();
}

tresult FNFileSystem::createFile(FUnknown* path, int32 mode, FUnknown** stream)
{
  FNPath* const native = PathArgument(path);
  if (!native || !stream)
    return kInvalidArgument;
  FStream* const opened = openForWrite(*native, mode & 0x0F, nullptr);
  *stream = opened ? static_cast<IBStream*>(opened) : nullptr;
  return opened ? kResultOk : kResultFalse;
}

tresult FNFileSystem::openFile(FUnknown* path, int32 mode, FUnknown** stream)
{
  FNPath* const native = PathArgument(path);
  if (!native || !stream)
    return kInvalidArgument;
  FStream* const opened = openForRead(*native, mode & 0x0F, nullptr);
  *stream = opened ? static_cast<IBStream*>(opened) : nullptr;
  return opened ? kResultOk : kResultFalse;
}

tresult FNFileSystem::closeFileStream(FUnknown* stream)
{
  FObject* const object = stream ? AsFObject(stream) : nullptr;
  if (!object || !object->isTypeOf("FStream"))
    return kInvalidArgument;
  return closeStream(static_cast<FStream*>(object)) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::removeItem(FUnknown* path)
{
  FNPath* const native = PathArgument(path);
  if (!native)
    return kInvalidArgument;
  char8 text[FNPath::kNativeBufferSize];
  bool const isFolder = NativeText(*native, text) && !Disk::IsSymbolicLink(text) && Disk::FolderExists(text);
  return (isFolder ? removeFolder(*native, true) : removeFile(*native)) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::itemExists(FUnknown* path, TBool* result)
{
  FNPath* const native = PathArgument(path);
  if (!native)
    return kInvalidArgument;
  bool const there = exists(*native);
  if (result)
    *result = there;
  return there ? kResultOk : kResultFalse;
}

tresult FNFileSystem::renameItem(FUnknown* path, char16 const* newName)
{
  FNPath* const native = PathArgument(path);
  if (!native || !newName)
    return kInvalidArgument;
  return rename(*native, String(newName)) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::moveItem(FUnknown* source, FUnknown* destination, TBool updateSource)
{
  FNPath* const from = PathArgument(source);
  FNPath* const to = PathArgument(destination);
  if (!from || !to)
    return kInvalidArgument;
  return moveFile(*from, *to, updateSource ? 1 : 0) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::legalizeNameText(char16* name)
{
  if (!name)
    return kInvalidArgument;
  String text(name);
  legalizeName(text, u'_', true);
  return CopyToPathBuffer(text, name) == kResultOk ? kResultOk : kResultFalse;
}

tresult FNFileSystem::pathFromText(char16 const* text, FUnknown** path)
{
  if (!text || !path)
    return kInvalidArgument;
  FUrl const url{String(text)};
  String file(url.getFile());
  FUrl::unescape(file);
  FNPath* const made = new FNPath(file.isEmpty() ? String(text) : file, FPath::kFile);
  *path = static_cast<IPath2*>(made);
  return kResultOk;
}

tresult FNFileSystem::selectFile(TBool, char16 const*, FileTypeRecord const* type, FUnknown** path)
{
  if (!type || !path)
    return kInvalidArgument;
  *path = nullptr;
  // The framework installs no file-selection service: nothing is selected.
  return kResultFalse;
}

tresult FNFileSystem::folderExistsAt(FUnknown* path)
{
  FNPath* const native = PathArgument(path);
  if (!native)
    return kInvalidArgument;
  return folderExists(*native) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::createFolderAt(FUnknown* path)
{
  FNPath* const native = PathArgument(path);
  if (!native)
    return kInvalidArgument;
  return createFolder(*native) ? kResultOk : kResultFalse;
}

tresult FNFileSystem::getVolumeFormat(FUnknown* path, int32* format)
{
  FNPath* const native = PathArgument(path);
  if (!native || !format)
    return kInvalidArgument;
  *format = 0;
  char8 text[FNPath::kNativeBufferSize];
  struct statfs volume;
  if (NativeText(*native, text) && statfs(text, &volume) == 0)
    *format = int32(uint32(volume.f_type) & 0xFFFF);
  return kResultOk;
}

tresult FNFileSystem::selectFolder(char16 const*, FUnknown*, FUnknown** path)
{
  if (!path)
    return kInvalidArgument;
  *path = nullptr;
  return kResultFalse;
}

tresult FNFileSystem::getFileDate(FUnknown* path, int32 which, FUnknown* time)
{
  FNPath* const native = PathArgument(path);
  FObject* const object = time ? AsFObject(time) : nullptr;
  if (!native || !object || !object->isTypeOf("CmTime") || (which != 0 && which != 1))
    return kInvalidArgument;
  CmTime& asked = *static_cast<CmTime*>(object);
  CmTime scratch;
  bool const got = which == 1 ? getFileTimes(*native, asked, scratch) : getFileTimes(*native, scratch, asked);
  return got ? kResultOk : kResultFalse;
}

tresult FNFileSystem::selectFiles(char16 const*, FileTypeRecord const* types, int32, FUnknown*, int32,
                                  FUnknown** list)
{
  if (!types || !list)
    return kInvalidArgument;
  *list = nullptr;
  return kResultFalse;
}

tresult FNFileSystem::getAttributes(FUnknown* path, int32* attributes)
{
  FNPath* const native = PathArgument(path);
  if (!native || !attributes)
    return kInvalidArgument;
  FNPath probe(*native);
  if (!exists(probe) && !folderExists(probe))
    return kResultFalse;
  *attributes = (isHidden(native) ? 1 : 0) | (isWritable(*native) ? 0 : 2);
  return kResultOk;
}

tresult FNFileSystem::getMimeType(FUnknown* path, FUnknown** text)
{
  FNPath* const native = PathArgument(path);
  if (!native || !text)
    return kInvalidArgument;
  *text = nullptr;
  String const mime(native->getFileType().mimeType);
  if (mime.isEmpty())
    return kResultFalse;
  *text = static_cast<IString*>(new CmString(mime));
  return kResultOk;
}

tresult FNFileSystem::getContentType(FUnknown* path, FUnknown** text)
{
  FNPath* const native = PathArgument(path);
  if (!native || !text)
    return kInvalidArgument;
  *text = nullptr;
  String const content(native->getFileType().contentType);
  if (content.isEmpty())
    return kResultFalse;
  *text = static_cast<IString*>(new CmString(content));
  return kResultOk;
}
} // namespace Tolvarine
