#include "source/framework/objects/NativeDisk.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace Tolvarine
{
namespace Disk
{
namespace
{
constexpr char16 kSeparator = u'/';
} // namespace

bool IsRootPath(String const& text)
{
  String wide(text);
  wide.toWideString(kCP_Default);
  return wide.length() == 1 && wide.getChar16(0) == kSeparator;
}

bool ItemExists(char8 const* native)
{
  struct stat info;
  return native[0] && lstat(native, &info) == 0 && !S_ISDIR(info.st_mode);
}

bool FolderExists(char8 const* native)
{
  struct stat info;
  return native[0] && stat(native, &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsSymbolicLink(char8 const* native)
{
  struct stat info;
  return native[0] && lstat(native, &info) == 0 && S_ISLNK(info.st_mode);
}

bool CreateFolder(char8 const* native)
{
  if (!native[0])
    return false;
  std::string text(native);
  while (text.size() > 1 && text.back() == '/')
    text.pop_back();
  for (size_t slash = text.find('/', 1); slash != std::string::npos; slash = text.find('/', slash + 1))
  {
    std::string const parent = text.substr(0, slash);
    if (!FolderExists(parent.c_str()) && mkdir(parent.c_str(), 0777) != 0 && errno != EEXIST)
      return false;
  }
  return FolderExists(text.c_str()) || mkdir(text.c_str(), 0777) == 0 || FolderExists(text.c_str());
}

int64 ReadHead(char8 const* native, unsigned char* buffer, int32 size)
{
  if (!native[0])
    return -1;
  int const file = open(native, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (file < 0)
    return -1;
  struct stat info;
  int64 total = -1;
  if (fstat(file, &info) == 0 && S_ISREG(info.st_mode))
  {
    total = 0;
    while (total < size)
    {
      ssize_t const got = read(file, buffer + total, size_t(size - total));
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0)
        break;
      total += got;
    }
  }
  close(file);
  return total;
}

bool IsPackage(char8 const* native, String const& name)
{
  String wide(name);
  wide.toWideString(kCP_Default);
  int32 const dot = wide.findPrev(-1, u'.');
  if (dot <= 0 || dot + 1 >= wide.length())
    return false;
  std::string contents(native);
  contents.append("/Contents");
  return FolderExists(contents.c_str());
}

bool DetermineKind(FNPath& path)
{
  if (path.kind() >= 0)
    return true;
  char8 native[FNPath::kNativeBufferSize];
  if (!path.getNativePath(native) || !native[0])
    return false;
  struct stat info;
  struct stat linkInfo;
  bool const isLink = lstat(native, &linkInfo) == 0 && S_ISLNK(linkInfo.st_mode);
  if (stat(native, &info) == 0)
  {
    if (S_ISDIR(info.st_mode))
      path.setKind(FPath::kFolder);
    else if (S_ISREG(info.st_mode))
      path.setKind(FPath::kFile);
    else
      return false;
  }
  else if (!isLink)
    return false;
  if (isLink)
    path.setKind(FPath::kLink);
  else if (path.kind() == FPath::kFolder && IsPackage(native, path.getName()))
    path.setKind(FPath::kPackage);
  return true;
}

bool LegalizeName(String& text, char16 replacement, bool trim)
{
  text.toWideString(kCP_Default);
  bool changed = false;
  if (trim)
  {
    int32 const before = text.length();
    text.trim(String::kSpace);
    changed = text.length() != before;
  }
  if (text.length() > kMaxNameCharacters)
  {
    text.remove(uint32(kMaxNameCharacters));
    changed = true;
  }
  char16 const by = replacement ? replacement : u'_';
  for (int32 i = 0; i < text.length(); ++i)
  {
    char16 const c = text.getChar16(uint32(i));
    if (c == u'/' || c == u'*' || c == u'?')
    {
      text.setChar16(uint32(i), by);
      changed = true;
    }
  }
  return changed;
}

String TemporaryFolderText()
{
  char const* folder = std::getenv("TMPDIR");
  String text(folder && folder[0] ? folder : P_tmpdir);
  text.toWideString(kCP_Utf8);
  return text;
}
} // namespace Disk
} // namespace Tolvarine
