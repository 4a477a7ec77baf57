/*
 * Imports an older version's settings, lists where settings live, stores the diagnostic switches
 * and decides where audio views keep their state. The import has two passes: the files found below
 * the old folder are copied under names adjusted by MoveRenamingPresets, then CopyMakerVst3Presets
 * fills the gaps in the company's VST3 preset folder. Both passes work out names with RelativeName
 * and write through CopyCreatingFolder, whose result they ignore, so one failed copy does not end
 * the loop. The memento functions read the shared g_wavePref on each call, so a changed preference
 * counts from the next call on.
 */
#include "source/app/SettingsLocations.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/files/TFolderScanner.h"
#include "core/runtime/LogCategories.h"
#include "core/text/TStringEx.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TAssistant.h"
#include "source/app/AppLogging.h"
#include "source/app/ApplicationConstants.h"
#include "source/documents/TWave.h"
#include "source/preferences/TWavePref.h"
#include "source/vst/VstModules.h"

#include <QSettings>

#include <string>

namespace
{
char16_t const kOldRenamingRoot[] = u"Presets/Batch Renaming";
char16_t const kRenamingFolder[] = u"Presets/Renaming/";
// Each entry ends in a slash, so cutting its length leaves a name without a leading separator. No
// entry is the beginning of another, so their order does not matter.
char16_t const* const kOldRenamingFolders[] = {
    u"Presets/Batch Renaming/Clips/",
    u"Presets/Batch Renaming/FileRendering/",
    u"Presets/Batch Renaming/Files/",
    u"Presets/Batch Renaming/Markers/",
};

int const kLegacyScope = 1000;

// The name below folder, "" when it is not below it.
TFileName RelativeName(TFileName const& folder, TFileName const& name)
{
  // Only the relation ERelativeInside lets the result through; for any other the callers get an
  // empty name and skip the file.
  TFileName::ERelative relation = TFileName::ERelativeNoBase;
  TFileName const relative = TFileName::GetRelativeFileName(folder, name, 0, &relation);
  return relation == TFileName::ERelativeInside ? relative : TFileName();
}

// The old layout kept renaming presets in one folder per kind; they now share one.
void MoveRenamingPresets(TFileName& relative)
{
  // Files directly in the old root, or in a subfolder not listed, pass this test but match no
  // entry below and keep their old relative name.
  if (!relative.StartsWith(kOldRenamingRoot, false))
    return;
  for (char16_t const* oldFolder : kOldRenamingFolders)
  {
    if (relative.StartsWith(oldFolder, false))
    {
      // "Presets/Batch Renaming/Clips/My.xml" loses its first 29 characters, and "My.xml" becomes
      // "Presets/Renaming/My.xml". Subfolders below the kind folder are kept.
      relative.CutLeft(static_cast<unsigned>(std::char_traits<char16_t>::length(oldFolder)));
      relative.Prepend(kRenamingFolder);
      return;
    }
  }
}

bool CopyCreatingFolder(TFileName const& source, TFileName const& target)
{
  // The target's folder has to exist before the copy. ENoException makes a failure come back as
  // false.
  if (!TFile::EnsurePath(target.GetPath(), ENoException))
    return false;
  return TFile::Copy(source, target, TFile::EKeepReadOnly, ENoException);
}

// Presets of the maker used to lie below its short name; the company name is where they belong now.
void CopyMakerVst3Presets()
{
  TFileName const base = GetPluginPresetFolder(QString(), QString(), false, 5, true);
  TFileName const companyFolder(base, PluginPresetFolderElement(QString::fromUtf8(kMakerCompanyName)));
  TFileName const shortFolder(base, PluginPresetFolderElement(QString::fromUtf8(kMakerShortName)));
  // When both names lead to one folder, each file would be its own target.
  if (shortFolder.IsEqual(companyFolder, 1))
    return;
  TFileNameList files;
  FindFiles(files, shortFolder, true, u"*.*");
  for (TFileName const* file : files)
  {
    TFileName const relative = RelativeName(shortFolder, *file);
    if (relative.IsEmpty())
      continue;
    TFileName const target(companyFolder, relative);
    // What already lies in the company folder wins, even a folder of that name, so repeating the
    // import leaves earlier copies alone.
    if (!TFile::Exist(target, TFile::ETypeFileOrFolder))
      CopyCreatingFolder(*file, target);
  }
}
} // namespace

void CopyOldVersionSettingsFiles(TFileName const& oldFolder, TFileName const& newFolder)
{
  TFileNameList files;
  // The list is filled before the first copy, so files written by the loop are not visited.
  FindFiles(files, oldFolder, true, u"*.*");
  for (TFileName const* file : files)
  {
    TFileName relative = RelativeName(oldFolder, *file);
    if (relative.IsEmpty())
      continue;
    // Must come before MoveRenamingPresets, whose folder constants are written with forward
    // slashes.
    relative.EnsurePortableSeparators();
    MoveRenamingPresets(relative);
    CopyCreatingFolder(*file, TFileName(newFolder, relative));
  }
  CopyMakerVst3Presets();
}

void AppendSettingsLocations(QStringList& names, QStringList& folders, QStringList& descriptions,
                             QString const& startupSwitchesFile, TAssistant const* assistant)
{
  // Appends to the three lists together, so one index means the same location in each, provided
  // they had equal lengths on entry.
  auto const add = [&](char const* name, QString const& folder, char const* description)
  {
    names.append(QString::fromUtf8(name));
    folders.append(folder);
    descriptions.append(QString::fromUtf8(description));
  };
  add("Active settings", GetSettingFile(QString(), ESettingScopeActive).qString(),
      "The location where most settings are currently stored.");
  add("User specific settings", GetSettingFile(QString(), ESettingScopeUser).qString(),
      "Settings restricted to the active account.");
  add("System wide settings", GetSettingFile(QString(), ESettingScopeSystem).qString(),
      "Settings shared by all users of this computer.");
  add("Startup switches", startupSwitchesFile,
      "Settings that needs to be known as soon as the program starts.");
  add("VST3 user presets", GetPluginPresetFolder(QString(), QString(), false, 5, true).qString(),
      "Settings where the user should normally store VST3 presets.");
  // Without an assistant the row still appears, with an empty folder, so the number of rows stays
  // the same.
  add("Assistant cache", assistant ? assistant->GetCacheFolder().qString() : QString(),
      "Location where the online help stores informations.");
  add("Factory Presets", TAppSettings::GetRootPath(ESettingScopeFactory).qString(),
      "Presets installed with the application. Should normally not be modified.");
}

void SaveAllDiagnosticSwitches(QSettings& settings)
{
  SaveCoreDiagnosticFlags(settings);
  SaveAmbrelDiagnosticFlags(settings);
  SaveAppDiagnosticFlags(settings);
  settings.setValue("diagCode1", g_diagCode1);
  settings.setValue("diagCode2", g_diagCode2);
  LogDiagnosticsSummary();
}

QString LegacyScopeNameOf(int scope)
{
  return scope == kLegacyScope ? QStringLiteral("Varnelo8") : QString();
}

TFileName MementoFolderOfKind(QByteArray const& kind, TFileName const& fileName)
{
  if (fileName.IsEmpty() || kind != "Wave")
    return TFileName();
  // Both switches must be on for the separate folder. With SaveWaveSettings off the file's own
  // folder is still returned; whether views keep anything is for KeepsViewMementoOf to say.
  if (g_wavePref.SaveWaveSettings && g_wavePref.SaveWaveSettingsInd)
    return GetMementoFolder(fileName.GetPath());
  return fileName.GetPath();
}

bool KeepsViewMementoOf(TDocument const* document)
{
  // Goes by the object's class, not by a kind name as MementoFolderOfKind does; a null document
  // gives false.
  return g_wavePref.SaveWaveSettings && dynamic_cast<TWave const*>(document) != nullptr;
}
