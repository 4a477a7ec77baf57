// TRenderSettings: what the user chose for a render (formats, range, result, options, naming, output
// folder and title), in a tagged-stream section of its own; one stored record per document kind in the
// setting "RenderSettings" (GetRenderSettings). TRenderTaskInfo: how a job's queue runs. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/TAudioFileFormatSet.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TRenderTaskInfo
{
  // The EEditingType the user's document is barred with while the job runs.
  int32_t editingType = 7;
  // The queue's EAbstractThreadPriority.
  int32_t logicalPriority = 2;
  // The start of the queue stops playback.
  bool stopPlaybackAtStart = false;
  bool reserved = false;
};

// The task info the render options pass.
extern TRenderTaskInfo g_defaultRenderTaskInfo;

class TRenderSettings
{
public:
  // What a render covers ("Range2").
  enum ERangeKind : int32_t
  {
    ERangeSelection = 0,
    ERangeSelectedClips = 1,
    ERangeWhole = 2,
    ERangeRegions = 3,
    ERangeFileGroups = 4,
    ERangeEachClip = 5,
    ERangeCdTracks = 6,
    ERangeMarked = 7,
    ERangeCdTrackGroupMarked = 8,
    ERangeCdTrackGroupRegions = 9,
    ERangeOneClip = 10
  };

  TRenderSettings();

  // One section named by the caller; the caller's group is current again afterwards.
  void WriteTags(TTaggedOutputStream& stream, char const* section) const;
  // False, nothing changed, when the section is absent. montageDefaults: the formats start from a
  // default single format rather than the current ones. Missing values take the defaults of a new
  // record, so that a damaged section never turns a render into one that replaces its source.
  bool ReadTags(TTaggedInputStream& stream, bool montageDefaults, char const* section);
  // Where a result is opened, from the open and result options.
  void UpdateResultPlacement();

  // "In Place", "Unnamed File" or "Named File" from the two result flags.
  bool IsNamedFile() const { return !inPlace && namedFile; }

  TAudioFileFormatSet formats;
  int32_t rangeKind = ERangeWhole;
  // Marker type of the region starts of range kinds 3 and 9.
  int32_t regionKind = 11;
  // What the end of a CD-track render does with the montage (0 to 3).
  int32_t montageDestination = 0;
  bool inPlace = false;
  bool namedFile = true;
  bool upload = false;
  bool noTail = false;
  bool boundaryFades = false;
  bool skipExclusions = false;
  bool copyMarkers = false;
  bool cdLayout = false;
  bool cueSheetLayout = false;
  bool peakFiles = true;
  bool bypassMasterSection = false;
  bool bypassMasterSectionOnResult = true;
  bool jobBypassClipPlugins = false;
  bool bypassEnvelopes = false;
  bool excludeBypassedPlugins = true;
  bool reopenCueSheet = false;
  bool openResult = true;
  bool openInNewFileGroup = false;
  bool bypassClipPlugins = false;
  bool reserved1 = false;
  bool replaceClips = false;
  bool reserved2 = false;
  bool pauseBeforeTrack = false;
  bool pauseAfterTrack = false;
  // The naming scheme preset as stored ("nsh"), kept unread.
  QByteArray namingScheme;
  QString fileTitle;
  TFileName folder;
  // First and last frame (inclusive) of range kinds 7 and 8.
  int64_t markedStart = 0;
  int64_t markedEnd = -1;
  // The clip of range kind 10; not owned.
  void* clip = nullptr;
  int32_t trackFilter = -1;
  // The CD track group (1 to 10) of range kinds 8 and 9.
  int32_t cdTrackGroup = 0;
  TFilePlacement placement;
};

// Document kind 1: the audio file record, 2: the montage record, any other: one default record that
// is never saved. The stored records live from the loading of the settings to their saving.
TRenderSettings& GetRenderSettings(int documentKind);

// The two flags stored beside the records in "RenderSettings".
struct TRenderSettingsFlags
{
  // The output name follows the source.
  bool autoTitle = true;
  // The range follows the selection.
  bool autoSelectSource = false;
};
TRenderSettingsFlags& RenderSettingsFlags();

// The reader and writer of the setting "RenderSettings": the flags, then the sections "wave",
// "montage" (read with montage defaults) and "asio". Writing releases each record once written.
void ReadRenderSettingsSetting(TTaggedInputStream& stream);
void WriteRenderSettingsSetting(TTaggedOutputStream& stream);
