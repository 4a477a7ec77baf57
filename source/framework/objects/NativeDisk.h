// The disk's answers that the native path and the native file system share: small POSIX calls on
// native UTF-8 texts. An empty native text fails every one of them. Links are never followed where a
// question is about the entry itself. Any thread; nothing is cached.
#pragma once

#include "source/framework/objects/FNPath.h"

namespace Tolvarine
{
namespace Disk
{
// The longest name a legal name keeps, in characters.
constexpr int32 kMaxNameCharacters = 1024;

// Exactly "/".
bool IsRootPath(String const& text);
// Any entry but a folder; a link counts as itself, whatever it points to.
bool ItemExists(char8 const* native);
// A folder, or a link to one.
bool FolderExists(char8 const* native);
// The entry itself is a symbolic link.
bool IsSymbolicLink(char8 const* native);
// Makes the missing parents first.
bool CreateFolder(char8 const* native);
// Up to size bytes from the start of a regular file, -1 when it cannot be read. A pipe or device is
// never opened for reading, so nothing waits on a writer.
int64 ReadHead(char8 const* native, unsigned char* buffer, int32 size);
// A folder with an extension that holds a folder "Contents".
bool IsPackage(char8 const* native, String const& name);
// Sets an unknown kind from the disk: folder, file, link (a dangling one too) or package; false when
// the item is missing or neither file nor folder. A known kind is left as it is.
bool DetermineKind(FNPath& path);
// Trims (when asked), cuts to kMaxNameCharacters and replaces "/", "*" and "?"; true when it changed.
bool LegalizeName(String& text, char16 replacement, bool trim);
// $TMPDIR, else the C library's temporary folder.
String TemporaryFolderText();
} // namespace Disk
} // namespace Tolvarine
