// The files of the defaults pools: special folders under the application context's folder paths, the
// ".xml" extension rule, and objects saved to (with a backup) and loaded from XML attribute files.
// The framework's native file system is not here, so existence, folders, renames and removals are
// the plain POSIX calls. Paths are UTF-8; not locked.
#pragma once

#include "platform/tolvarine/SdkString.h"

#include <string>

namespace Tolvarine
{
class CmObject;

enum SpecialFolderKind : int32
{
  // Under the application context's third folder path.
  kSpecialFolderThirdPath = 1,
  // Under its second folder path.
  kSpecialFolderSecondPath = 3
};

// The folder (ending in "/") of that kind with the sub-folder (or none) below it; with create the
// missing levels are made. False when the context's path is empty, the kind is another or a folder
// is missing and not made.
bool SpecialFolder(int32 kind, char8 const* subFolder, bool create, std::string& folder);
// The name unchanged when its extension is "xml" in any case; else cut to 1020 bytes and ".xml"
// appended.
std::string WithXmlExtension(std::string const& name);
// A full path ("/...") stays where it is, anything else goes into the special folder of that kind;
// the suffix (or none) is appended and the last part gets the ".xml" rule. False for an empty or
// unconvertible name, or no folder.
bool XmlFilePath(char16 const* fileName, int32 kind, bool create, std::string& path,
                 char8 const* suffix = nullptr);
bool RegularFileExists(std::string const& path);

// Stores the object into a tree and writes it as a document with that root. An existing file is
// renamed to the backup path first and removed once the new file is written; when opening or writing
// fails the partial file is removed and the backup gets the file's name back.
bool SaveObjectToXmlFile(std::string const& path, std::string const& backupPath, char8 const* rootName,
                         CmObject const* object);
// Reads a document with that root and restores the object from it; a damaged file leaves the object
// as it was.
bool LoadObjectFromXmlFile(std::string const& path, char8 const* rootName, CmObject* object);
} // namespace Tolvarine
