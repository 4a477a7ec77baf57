/*
 * Stores an object's attributes in an XML file and reads them back. A save resolves the file name,
 * asks before replacing if wanted, moves the existing file to a backup name, and writes the new
 * one; the backup is then deleted, or renamed back if the write failed. A load looks in two
 * folders in turn. ReadObject tells a file that does not open from one that cannot be read, and
 * only the former sends the load on to the second folder.
 */
#include "source/framework/filesystem/XmlAttributeFiles.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/files/FFileStream.h"
#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/objects/ApplicationContext.h"
#include "source/framework/translation/Translator.h"

namespace Tolvarine
{
namespace
{
constexpr int32 kWriteMode = 2;
constexpr int32 kReadMode = 5;
constexpr char16 const* kBackupSuffix = u"_old";

Translator::TransConstString const kReplaceQuestion(u"Do you want to replace ");

// Asks whether the existing file may be replaced; true only for "Replace".
bool MayReplace(String const& fileName)
{
  Alert::Request request;
  request.kind = 1;
  request.message = String(kReplaceQuestion.Translated());
  request.message.toWideString(kCP_Default);
  request.message.append(fileName);
  request.message.append(u'?');
  request.button1 = String(TranslatorLabels::kReplace.Translated());
  request.button2 = String(TranslatorLabels::kCancel.Translated());
  Alert::Answer const answer = GetAlertDialog()->ask(request);
  // The answer can carry an object, whose reference is given up here.
  if (answer.object)
    answer.object->release();
  return answer.code == 1;
}

// Writes the object's tree as a document; false when the store, the document or the disk fails.
bool WriteObject(FNFileSystem& system, FNPath const& path, char8 const* rootName, CmObject const* object)
{
  FStream* const stream = system.openForWrite(path, kWriteMode, nullptr);
  if (!stream)
    return false;
  auto* tree = new FAttributes;
  // The file is already open at this point, so a failed Store still leaves it on disk for the
  // caller to deal with.
  bool written = object->Store(tree);
  if (written)
  {
    // The inner block ends the archive while its stream is still open.
    FXmlArchive archive(stream);
    written = WriteDocument(&archive, rootName, tree);
  }
  tree->release();
  stream->flush();
  // A full disk shows only in the stream's error.
  if (auto* const file = dynamic_cast<FFileStream*>(stream))
    written = written && file->firstError() == 0;
  // Closing gives the stream away, so its error has to be read before this.
  system.closeStream(stream);
  return written;
}

// 1 read, 0 damaged or refused, -1 when the file does not open.
int ReadObject(FPath const& path, char8 const* rootName, CmObject* object, int32 mode)
{
  FStream* const stream = FNFileSystem::instance()->openForRead(path, mode, nullptr);
  if (!stream)
    return -1;
  bool const read = ReadAttributesFromXmlStream(stream, rootName, object);
  FNFileSystem::instance()->closeStream(stream);
  return read ? 1 : 0;
}
} // namespace

bool XmlAttributeFilePath(String const& fileName, int32 kind, String const& subFolder, bool create,
                          FNPath& path)
{
  String name(fileName);
  name.toWideString(kCP_Default);
  if (name.isEmpty())
    return false;
  // A leading slash marks a full native path, for which kind, subFolder and create play no part;
  // other names are placed in the special folder. A path without a last name, such as "/", is
  // refused.
  if (name.getChar16(0) == u'/')
  {
    String utf8(name);
    if (!utf8.toMultiByte(kCP_Utf8) || !path.setNativePath(utf8.text8()) || path.getName().isEmpty())
      return false;
  }
  else if (!path.specialFolder(name, kind, subFolder, create))
    return false;
  path.setKind(FPath::kFile);
  path.setFileType(&XmlAttributeFileType());
  path.adjustExtension(false);
  return true;
}

bool SaveAttributesToXmlFile(char16 const* fileName, char8 const* rootName, CmObject const* object, bool ask)
{
  FNPath path;
  if (!fileName || !rootName || !object ||
      !XmlAttributeFilePath(String(fileName), kXmlFilesFolder, String(), true, path))
    return false;
  FNFileSystem& system = *FNFileSystem::instance();
  // Asked before anything is moved, because the answer decides both the question to the user and
  // the backup.
  bool const existed = system.exists(path);
  if (ask && existed && !MayReplace(String(fileName)))
    return false;

  FNPath backup;
  bool backedUp = false;
  if (existed)
  {
    String backupName(fileName);
    backupName.toWideString(kCP_Default);
    // The suffix joins the name before the path is built, so "settings" is backed up under the
    // name "settings_old" and goes through the same extension step.
    backupName.append(kBackupSuffix);
    if (XmlAttributeFilePath(backupName, kXmlFilesFolder, String(), true, backup))
    {
      // A backup left by an earlier save would stand in the way of the rename.
      if (system.exists(backup))
        system.removeFile(backup);
      // The rename works on a copy, because path must keep the original name for the write that
      // follows.
      FNPath renamed(path);
      backedUp = system.rename(renamed, backup.getName());
    }
  }
  // True only after the stream reported no error, so the backup is not deleted before the new file
  // is complete.
  if (WriteObject(system, path, rootName, object))
  {
    if (backedUp)
      system.removeFile(backup);
    return true;
  }
  system.removeFile(path);
  if (backedUp)
  {
    // Again a copy is renamed, this time from the backup name to the original one.
    FNPath restored(backup);
    system.rename(restored, path.getName());
  }
  return false;
}

bool LoadAttributesFromXmlPath(FPath const& path, char8 const* rootName, CmObject* object, int32 mode)
{
  // Here a file that does not open and a damaged one both give false.
  return ReadObject(path, rootName, object, mode) > 0;
}

bool LoadAttributesFromXmlFile(char16 const* fileName, char8 const* rootName, CmObject* object)
{
  if (!fileName || !rootName)
    return false;
  for (int32 kind : {kXmlFilesFolder, kXmlFilesSecondFolder})
  {
    FNPath path;
    int const read = XmlAttributeFilePath(String(fileName), kind, String(), true, path)
                         ? ReadObject(path, rootName, object, kReadMode)
                         : -1;
    // A damaged file in the first folder ends the search with false, so a file of the same name in
    // the second folder does not silently take its place.
    if (read >= 0)
      return read > 0;
  }
  return false;
}
} // namespace Tolvarine
