#include "source/framework/defaults/DefaultsFiles.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/files/FFileStream.h"
#include "source/framework/objects/ApplicationContext.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace Tolvarine
{
namespace
{
constexpr int32 kReadMode = 1;
constexpr int32 kWriteMode = 2;
// A name with its extension stays shorter than the path limit of 1024.
constexpr size_t kMaxNameLength = 1023 - 3;

bool Utf8Of(char16 const* text, std::string& utf8)
{
  String converted(text ? text : u"");
  if (!converted.isEmpty() && !converted.toMultiByte(kCP_Utf8))
    return false;
  utf8 = converted.text8();
  return true;
}

bool FolderExists(std::string const& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool EnsureFolder(std::string const& path, bool create)
{
  return FolderExists(path) || (create && mkdir(path.c_str(), 0777) == 0) || FolderExists(path);
}

bool IsXmlExtension(std::string const& name)
{
  size_t const dot = name.rfind('.');
  if (dot == std::string::npos || name.size() - dot != 4)
    return false;
  for (size_t i = 0; i < 3; ++i)
    if ((name[dot + 1 + i] | 0x20) != "xml"[i])
      return false;
  return true;
}
} // namespace

bool SpecialFolder(int32 kind, char8 const* subFolder, bool create, std::string& folder)
{
  int const slot = kind == kSpecialFolderThirdPath ? 2 : kind == kSpecialFolderSecondPath ? 1 : -1;
  if (slot < 0)
    return false;
  std::string base;
  String full;
  GetApplicationContext().folders[slot].getFullPath(full);
  if (full.isEmpty() || !Utf8Of(full.text16(), base) || base.empty())
    return false;
  while (base.size() > 1 && base.back() == '/')
    base.pop_back();
  if (!EnsureFolder(base, create))
    return false;
  folder = base == "/" ? base : base + "/";
  if (subFolder && *subFolder)
  {
    folder += subFolder;
    if (create && !EnsureFolder(folder, true))
      return false;
    folder += "/";
  }
  return true;
}

std::string WithXmlExtension(std::string const& name)
{
  if (IsXmlExtension(name))
    return name;
  return name.substr(0, kMaxNameLength) + ".xml";
}

bool XmlFilePath(char16 const* fileName, int32 kind, bool create, std::string& path, char8 const* suffix)
{
  std::string name;
  if (!fileName || !Utf8Of(fileName, name) || name.empty())
    return false;
  if (suffix)
    name += suffix;
  std::string folder;
  size_t const slash = name.rfind('/');
  if (name[0] == '/')
  {
    folder = name.substr(0, slash + 1);
    name = name.substr(slash + 1);
    if (name.empty())
      return false;
  }
  else if (!SpecialFolder(kind, nullptr, create, folder))
    return false;
  path = folder + WithXmlExtension(name);
  return true;
}

bool RegularFileExists(std::string const& path)
{
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool SaveObjectToXmlFile(std::string const& path, std::string const& backupPath, char8 const* rootName,
                         CmObject const* object)
{
  if (path.empty() || !rootName || !object)
    return false;
  bool backedUp = false;
  if (RegularFileExists(path) && !backupPath.empty() && backupPath != path)
  {
    unlink(backupPath.c_str());
    backedUp = rename(path.c_str(), backupPath.c_str()) == 0;
  }
  // Whatever fails below, the file that was there keeps its name.
  auto const giveBack = [&]
  {
    if (backedUp)
      rename(backupPath.c_str(), path.c_str());
  };
  FILE* handle = std::fopen(path.c_str(), "wb");
  if (!handle)
  {
    giveBack();
    return false;
  }
  auto* stream = new FFileStream(kWriteMode);
  stream->setStdioHandle(handle);
  auto* tree = new FAttributes;
  bool written = object->Store(tree);
  if (written)
  {
    FXmlArchive archive(stream);
    written = WriteDocument(&archive, rootName, tree);
  }
  tree->release();
  stream->flush();
  written = written && stream->firstError() == 0;
  stream->release();
  if (written)
  {
    if (backedUp)
      unlink(backupPath.c_str());
    return true;
  }
  unlink(path.c_str());
  giveBack();
  return false;
}

bool LoadObjectFromXmlFile(std::string const& path, char8 const* rootName, CmObject* object)
{
  if (path.empty() || !rootName || !object)
    return false;
  FILE* handle = std::fopen(path.c_str(), "rb");
  if (!handle)
    return false;
  auto* stream = new FFileStream(kReadMode);
  stream->setStdioHandle(handle);
  bool const read = ReadAttributesFromXmlStream(stream, rootName, object);
  stream->release();
  return read;
}
} // namespace Tolvarine
