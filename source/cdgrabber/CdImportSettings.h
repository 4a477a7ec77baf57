// The options of the audio CD import: the setting section "CdGrabbing" with every option, the group
// "CdImport" that prepares the translated word for a track, the empty section "CdGrabber", and the
// flags of an open import panel. Process-wide; main thread only, except that a running import task
// reads the values, which nothing changes while it runs.
#pragma once

#include "core/files/TFileName.h"
#include "core/text/TString.h"

#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

// The section "CdGrabbing", in its stored order, with the defaults of a first start.
struct TCdGrabbingSettings
{
  bool audioOnEndImport = true;          // "AudioOnEndImp"
  bool openImportedTracks = true;        // "OpenImpTracks"
  TString<char> cdReader;                // "CdReader": kept and written back unchanged
  bool trimSilence = true;               // "TrimSil"
  bool playThroughMasterSection = false; // "PlayMs"
  int timeDisplayStyle = 2;              // "CddaTmD": 0 CD frames, 2 ordinary time
  bool autoRefresh = true;               // "AutoCddaRefresh"
  bool ultraSafe = false;                // "ParanMod"
  int ultraSafeLevel = 2;                // "ParanLev": agreeing reads required
  int prerollMs = 0;                     // "Preroll"
  int postrollMs = 0;                    // "Postroll"
  int channelMask = 3;                   // "CddaMask"
  bool createPeakFile = true;            // "CreatePeakFile"
  bool extractPause0 = false;            // "ExtractPause0"
  bool convertToAttributes = false;      // "ConvertToAttr": CD-Text as meta-data of the saved files
  TFileName sourcePath;                  // "SourcePath"
  TFileName trackPath;                   // "CdTrackPath": the output folder
};
TCdGrabbingSettings& CdGrabbingSettings();

// The translated "Track" (context "Cd"); empty until the settings are loaded.
extern QString g_cdTrackWord;
// True from the building of an import panel until its destruction.
extern bool g_cdPanelOpen;
// Set when "CdGrabbing" is written while a panel is open; never cleared.
extern bool g_cdSettingsWrittenWhileOpen;

// Every key of the section; a missing key takes its default, and a missing output folder the
// application's common temporary folder.
void ReadCdGrabbingSettings(TTaggedInputStream& stream);
// Every key in the same order; then the in-memory output folder is emptied (a panel built later
// starts without one), the written-while-open flag is set when a panel is open, and the CD access
// is shut down.
void WriteCdGrabbingSettings(TTaggedOutputStream& stream);
// Stores the translated word for a track.
void InitCdImportTexts();
