// TWavePref: the audio-file preferences, the setting group "WavePref" of the shared settings stream,
// read at start and written at quit. Holds the values that the audio file editor's views read; the
// others live beside their readers (g_audioFileOptions, g_waveDocumentOptions, g_fadeDefaults,
// g_magnetOptions, g_wavePaintOptions). Written on the main thread only.
#pragma once

struct TWavePref
{
  // Every value starts at the default its absent key reads as: settings that could not be read leave
  // the starting values, and they must be what a first start reads.
  // Tabs of audio file documents show the file name with its extension.
  bool displayFileExtensions = false;
  // View settings of audio file documents are kept ...
  bool SaveWaveSettings = false;
  // ... in the application's memento folder rather than beside the file.
  bool SaveWaveSettingsInd = true;
  // A mouse selection in a multi-channel file covers all channels unless only Shift is held.
  bool forceStereoSelection = false;
  // Scrubbing on the time ruler only with the play tool.
  bool ScrubberOnlyForPlayTool = false;
  // The scrub loop's length (the scrubbing timer's period), milliseconds.
  int ScrubberDelay = 300;
  // No snapping below half a frame per pixel.
  bool NoSnapIfHyperZoom = true;
  // Seconds shown when a file opens for the first time (below 1 counts as 1) ...
  int OpenWaveSec = 10;
  // ... or the whole file.
  bool DisplayWholeWave = false;
  // The overview's passive range indicator also covers the waveform.
  bool rangeIndicatorOnWaveform = false;
  // A newly opened file shows its overview ...
  bool OpenWaveWithOverView = true;
  // ... also in a window area of two or more tab groups.
  bool openWaveWithOverViewInExtraTabGroup = false;
  bool AutoZoomOverview = true;
  // The end of a play-tool scrub stops playback and puts the cursor back.
  bool StopAfterPlaybackScrub = false;
};

extern TWavePref g_wavePref;

class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer (registered as the setting "WavePref"); an absent key reads as its
// default, "SampleRateQuality", "InterpolatedWaveZoomedCurve" and "UseWaveUserMagnets" as their
// current values. A stored "ScrollOnPlay" 2 reads as 3; "AllowDualMonoOpen" is never read and always
// written false.
void LoadWavePreferences(TTaggedInputStream& stream);
void SaveWavePreferences(TTaggedOutputStream& stream);
