/*
 * Works out the names and folders of new files made from a montage's clips, and keeps two groups
 * of cloning settings. MakeClipFileName joins the parts: ClipMediaFileName can supply the title
 * and GetNewFilesFolder supplies the folder. The settings live in two function-level statics,
 * which the registered callbacks read from and write to tagged streams.
 */
#include "source/montage/MontageCloning.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TAutoSetting.h"
#include "core/files/TFile.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocument.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace
{
TAutoSetting s_montageCloningSetting("MontageCloning", &ReadMontageCloningSetting,
                                     &WriteMontageCloningSetting);
TAutoSetting s_monCloningSetting("MonCloning", &ReadMonCloningSetting, &WriteMonCloningSetting);
} // namespace

// Finds the media entry by the clip's media uid; the name is empty when no entry matches or the
// matching one has neither media nor a stored record.
TFileName ClipMediaFileName(TMontage const& montage, TClip const& clip)
{
  for (TMediaFileEntry const* entry : montage.GetMediaFiles())
  {
    TMediaReference const& reference = entry->m_reference;
    if (reference.m_uid != clip.m_mediaUid)
      continue;
    TMediaFileSpec const* const record = reference.GetFileSpec();
    if (reference.GetMedia())
    {
      TFileName name;
      montage.ResolveMediaFile(reference, 0, &name, nullptr, nullptr, nullptr);
      return name;
    }
    // A missing media: its stored name, a placeholder resolved beside the montage.
    if (record)
      return ResolvePlaceholderFileName(record->m_fileName, montage.GetFileName(0),
                                        montage.GetOptions().m_newFilesFolder);
    break;
  }
  return TFileName();
}

// The object is built on the first call, so static initialisers in other files can use it too;
// callers share and change this one instance.
TMontageCloningSettings& MontageCloningSettings()
{
  static TMontageCloningSettings settings;
  return settings;
}

TMonCloningSettings& MonCloningSettings()
{
  static TMonCloningSettings settings;
  return settings;
}

void ReadMontageCloningSetting(TTaggedInputStream& stream)
{
  // The first three values fall back on fresh defaults when their key is absent, the other three
  // on what the settings hold already.
  TMontageCloningSettings const defaults;
  TMontageCloningSettings& s = MontageCloningSettings();
  s.importMontageMode = stream.GetValue(defaults.importMontageMode, "importMontageMode");
  s.importMarkers = stream.GetValue(defaults.importMarkers, "importMarkers");
  s.importEffects = stream.GetValue(defaults.importEffects, "importEffects");
  s.folderOfNewFiles = TFileName(stream.GetValue(s.folderOfNewFiles.qString(), "folderOfNewFiles"));
  s.oldLabelToIgnore = stream.GetValue(s.oldLabelToIgnore, "oldLabelToIgnore");
  s.newLabelToIgnore = stream.GetValue(s.newLabelToIgnore, "newLabelToIgnore");
}

void WriteMontageCloningSetting(TTaggedOutputStream& stream)
{
  TMontageCloningSettings const& s = MontageCloningSettings();
  stream.SetValue(s.importMontageMode, "importMontageMode");
  stream.SetValue(s.importMarkers, "importMarkers");
  stream.SetValue(s.importEffects, "importEffects");
  stream.SetValue(s.folderOfNewFiles.qString(), "folderOfNewFiles");
  stream.SetValue(s.oldLabelToIgnore, "oldLabelToIgnore");
  stream.SetValue(s.newLabelToIgnore, "newLabelToIgnore");
}

void ReadMonCloningSetting(TTaggedInputStream& stream)
{
  TMonCloningSettings& s = MonCloningSettings();
  // An absent path becomes empty, while the other fields keep their current values. The key "pat"
  // has to stay the same here and in the writer, or stored paths are lost.
  s.path = TFileName(stream.GetValue(QString(), "pat"));
  s.mode = stream.GetValue(s.mode, "Mode");
  s.margin = stream.GetValue(s.margin, "Margin");
  s.clipName = stream.GetValue(s.clipName, "ClipName");
  s.markers = stream.GetValue(s.markers, "Markers");
}

void WriteMonCloningSetting(TTaggedOutputStream& stream)
{
  TMonCloningSettings const& s = MonCloningSettings();
  stream.SetValue(s.path.qString(), "pat");
  stream.SetValue(s.mode, "Mode");
  stream.SetValue(s.margin, "Margin");
  stream.SetValue(s.clipName, "ClipName");
  stream.SetValue(s.markers, "Markers");
}

TFileName GetDocumentFileName(TDocument const& document)
{
  QString const name = document.GetFileName(0).qString();
  return name.isEmpty() ? TFileName() : TFileName(QFileInfo(name).absoluteFilePath());
}

// A given folder wins; a montage without a user file has no folder to start from and gets a
// temporary one.
TFileName GetNewFilesFolder(TMontage const& montage, TFileName const& folder)
{
  if (!folder.IsEmpty())
    return folder;
  if (!montage.HasUserFileName())
    return FindAnyValidTempDirectory();
  // A relative folder is taken from the montage's own, an absolute one stays as it is: with the
  // montage in /a/b, "../new" gives /a/new.
  QDir const montageFolder = QFileInfo(GetDocumentFileName(montage).qString()).dir();
  return TFileName(
      QDir::cleanPath(montageFolder.filePath(CheckedNewFilesFolder(montage.GetOptions().m_newFilesFolder))));
}

// False leaves the result empty and has already told the user. The namesInUse list counts only
// with makeUnique; without it the name may be that of an existing file.
bool MakeClipFileName(TMontage const& montage, TClip const& clip, TFileNameList const* namesInUse,
                      TFileName const& folder, bool useClipName, bool makeUnique, TFileName& result)
{
  result = TFileName();
  TFileName const mediaFile = ClipMediaFileName(montage, clip);
  TFileName const newFolder = GetNewFilesFolder(montage, folder);
  QString title = useClipName ? clip.GetDisplayName() : QString();
  if (title.isEmpty())
    title = QFileInfo(mediaFile.qString()).completeBaseName();
  // The display name is tried here even without useClipName, as a clip may have no media file name
  // to borrow.
  if (title.isEmpty())
    title = clip.GetDisplayName();
  if (title.isEmpty())
    title = QCoreApplication::translate("TMontage", "Clip");
  // A clip named after its file carries that file's extension, which the new file's replaces.
  QString const mediaExtension = QFileInfo(mediaFile.qString()).suffix();
  // The size test keeps a title that is nothing but the extension: for a wav file "Kick.WAV"
  // becomes "Kick", but ".wav", 4 characters and not more than 4, stays.
  if (!mediaExtension.isEmpty() && title.size() > mediaExtension.size() + 1 &&
      title.endsWith(QLatin1Char('.') + mediaExtension, Qt::CaseInsensitive))
    title.chop(mediaExtension.size() + 1);
  TFileName::ImposeGoodElementFormat(title, true, true, '-');
  title += QStringLiteral(".wav");
  if (makeUnique)
    result = TFile::GetNonExistingName(newFolder, TFileName(title).c_str(), u"_", nullptr, namesInUse, true);
  else if (!newFolder.IsEmpty())
    result = TFileName(newFolder, title);
  // Without makeUnique, an empty folder is what leaves the result empty and leads to the message.
  if (!result.IsEmpty())
    return true;
  MessOk(QCoreApplication::translate("File", "The file \"%1\" could not be created!")
             .arg(TFileName(newFolder, title).qString()),
         QString());
  return false;
}
