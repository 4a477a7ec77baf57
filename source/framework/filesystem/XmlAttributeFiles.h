// Objects saved to and loaded from XML attribute files through the native file system. A bare name
// lives in a special folder (kind 1, or kind 3 as the second place to load from) and gets the ".xml"
// extension; a full path stays where it is. Saving over a file keeps it under a "_old" backup name
// until the new file is whole, and gives it back when writing fails. One thread at a time.
#pragma once

#include "source/framework/objects/FNPath.h"

namespace Tolvarine
{
enum XmlFileFolderKind : int32
{
  // Under the application context's third folder path.
  kXmlFilesFolder = 1,
  // Under its second folder path.
  kXmlFilesSecondFolder = 3
};

// The file's path: a full path ("/...") as it is, else the name in the special folder of the kind and
// its sub-folder (made when missing, with create); the name gets the XML type and the ".xml" extension
// unless it has it. False for an empty name or a folder that does not exist and is not made.
bool XmlAttributeFilePath(String const& fileName, int32 kind, String const& subFolder, bool create,
                          FNPath& path);
// With ask, an existing file is replaced only when the alert service answers "Replace" (1). False
// when the object does not store, the file cannot be written or the user cancelled; the file that was
// there is then as it was.
bool SaveAttributesToXmlFile(char16 const* fileName, char8 const* rootName, CmObject const* object, bool ask);
// From the first special folder, else from the second; false when neither opens or the document is
// damaged or has another root, and the object is then as it was.
bool LoadAttributesFromXmlFile(char16 const* fileName, char8 const* rootName, CmObject* object);
// The document at the path, opened with the mode, restores the object.
bool LoadAttributesFromXmlPath(FPath const& path, char8 const* rootName, CmObject* object, int32 mode);
} // namespace Tolvarine
