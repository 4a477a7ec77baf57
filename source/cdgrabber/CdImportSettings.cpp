/*
 * Holds the CD import options in one process-wide object and moves them to and from the stored
 * settings. The static TAutoSetting objects tie each section name to its callbacks. The key
 * strings in the read and write functions of CdGrabbing must match, or an option would be stored
 * under one name and looked up under another. Writing does more than save: it also empties the
 * output folder in memory and shuts down the CD access.
 */
#include "source/cdgrabber/CdImportSettings.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TempFolders.h"
#include "source/cdgrabber/CdTrackReader.h"

#include <QCoreApplication>

QString g_cdTrackWord;
bool g_cdPanelOpen = false;
bool g_cdSettingsWrittenWhileOpen = false;

namespace
{
void ReadNothing(TTaggedInputStream&) {}
void WriteNothing(TTaggedOutputStream&) {}

// CdImport passes null for writing, since its read callback only prepares a text and has no value
// to store.
TAutoSetting s_cdGrabbingSetting("CdGrabbing", &ReadCdGrabbingSettings, &WriteCdGrabbingSettings);
TAutoSetting s_cdImportSetting("CdImport", &InitCdImportTexts, nullptr);
TAutoSetting s_cdGrabberSetting("CdGrabber", &ReadNothing, &WriteNothing);
} // namespace

// The object is created on the first call, so code that runs during static initialisation can use
// it too.
TCdGrabbingSettings& CdGrabbingSettings()
{
  static TCdGrabbingSettings settings;
  return settings;
}

void ReadCdGrabbingSettings(TTaggedInputStream& stream)
{
  // Fresh defaults, not the current values: a key missing from the stream resets its option,
  // whatever was set before.
  TCdGrabbingSettings const d;
  TCdGrabbingSettings& s = CdGrabbingSettings();
  s.audioOnEndImport = stream.GetValue(d.audioOnEndImport, "AudioOnEndImp");
  s.openImportedTracks = stream.GetValue(d.openImportedTracks, "OpenImpTracks");
  s.cdReader = stream.GetValueA("", "CdReader");
  s.trimSilence = stream.GetValue(d.trimSilence, "TrimSil");
  s.playThroughMasterSection = stream.GetValue(d.playThroughMasterSection, "PlayMs");
  s.timeDisplayStyle = stream.GetValue(d.timeDisplayStyle, "CddaTmD");
  s.autoRefresh = stream.GetValue(d.autoRefresh, "AutoCddaRefresh");
  s.ultraSafe = stream.GetValue(d.ultraSafe, "ParanMod");
  s.ultraSafeLevel = stream.GetValue(d.ultraSafeLevel, "ParanLev");
  s.prerollMs = stream.GetValue(d.prerollMs, "Preroll");
  s.postrollMs = stream.GetValue(d.postrollMs, "Postroll");
  s.channelMask = stream.GetValue(d.channelMask, "CddaMask");
  s.createPeakFile = stream.GetValue(d.createPeakFile, "CreatePeakFile");
  s.extractPause0 = stream.GetValue(d.extractPause0, "ExtractPause0");
  s.convertToAttributes = stream.GetValue(d.convertToAttributes, "ConvertToAttr");
  s.sourcePath = TFileName(stream.GetValue(QString(), "SourcePath"));
  s.trackPath = TFileName(stream.GetValue(GetCommonTempPath().qString(), "CdTrackPath"));
}

void WriteCdGrabbingSettings(TTaggedOutputStream& stream)
{
  TCdGrabbingSettings& s = CdGrabbingSettings();
  stream.SetValue(s.audioOnEndImport, "AudioOnEndImp");
  stream.SetValue(s.openImportedTracks, "OpenImpTracks");
  // Covers a null c_str(), for which an empty text is written.
  stream.SetValue(s.cdReader.c_str() ? s.cdReader.c_str() : "", "CdReader");
  stream.SetValue(s.trimSilence, "TrimSil");
  stream.SetValue(s.playThroughMasterSection, "PlayMs");
  stream.SetValue(s.timeDisplayStyle, "CddaTmD");
  stream.SetValue(s.autoRefresh, "AutoCddaRefresh");
  stream.SetValue(s.ultraSafe, "ParanMod");
  stream.SetValue(s.ultraSafeLevel, "ParanLev");
  stream.SetValue(s.prerollMs, "Preroll");
  stream.SetValue(s.postrollMs, "Postroll");
  stream.SetValue(s.channelMask, "CddaMask");
  stream.SetValue(s.createPeakFile, "CreatePeakFile");
  stream.SetValue(s.extractPause0, "ExtractPause0");
  stream.SetValue(s.convertToAttributes, "ConvertToAttr");
  stream.SetValue(s.sourcePath.qString(), "SourcePath");
  stream.SetValue(s.trackPath.qString(), "CdTrackPath");
  // Must come after the SetValue above, or the emptied path would be stored.
  s.trackPath = TFileName();
  if (g_cdPanelOpen)
    g_cdSettingsWrittenWhileOpen = true;
  ShutDownCdAccess();
}

// Translates once per call: a translator has to be installed before, else the English word is
// kept, and a later language change needs another call.
void InitCdImportTexts()
{
  g_cdTrackWord = QCoreApplication::translate("Cd", "Track");
}
