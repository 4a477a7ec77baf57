// The audio-file preferences that the audio file documents and their markers read, filled by the
// preferences' reader of the group "WavePref" ("ScrollOnPlay", "ProcessAllIfNoSelection",
// "SaveErrorMarkers", "WriteMrkMarkers", "SnapToZeroCrossing", "SnapScanRange",
// "BackgroundFileSaving", "AllowDualMonoOpen"), and the global preference "UndoRedoWithSnapshot2", filled by
// the reader of the general preferences. Written on the main thread only.
#pragma once

struct TWaveDocumentOptions
{
  // Bring the current position into view when playback stops; 0 is off.
  int scrollOnPlay = 1;
  // Without a selection, processing takes the whole file.
  bool processAllIfNoSelection = true;
  // Error and correction markers (types 13 to 16) are stored with the others.
  bool saveErrorMarkers = false;
  // Marker files (extension "mrk") are written beside the audio files.
  bool writeMrkMarkers = true;
  // Selections snap to zero crossings ...
  bool snapToZeroCrossing = true;
  // ... searched this many milliseconds back and forth.
  int snapScanRangeMs = 50;
  // Undo and redo of audio edits also put back the view of the step.
  bool undoRedoWithSnapshot = false;
  // Saves run in the background.
  bool backgroundFileSaving = false;
  // A pair of mono files may open as one stereo document; the reader turns it off on every load.
  bool allowDualMonoOpen = false;
};

extern TWaveDocumentOptions g_waveDocumentOptions;

// Playback must not scroll the view under the mouse while a gesture runs. Holds are counted, so that
// gestures that overlap in any order leave the user's value: the first hold puts "ScrollOnPlay"
// aside and playback reads 0, the last one gives it back. Main thread only.
class TScrollOnPlayHold
{
public:
  TScrollOnPlayHold();
  ~TScrollOnPlayHold();
  TScrollOnPlayHold(TScrollOnPlayHold const&) = delete;
  TScrollOnPlayHold& operator=(TScrollOnPlayHold const&) = delete;
};

// The user's "ScrollOnPlay", also while a hold lives (what the preferences store).
int UserScrollOnPlay();
// Sets the user's value; while a hold lives it takes effect when the last hold ends.
void SetUserScrollOnPlay(int value);
