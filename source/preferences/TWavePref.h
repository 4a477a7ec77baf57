// TWavePref: the audio-file preferences, the setting group "WavePref" of the shared settings stream,
// read at start and written at quit. Holds the values read so far; written on the main thread only,
// read anywhere.
#pragma once

struct TWavePref
{
  // Values before the group has been read; an absent key reads as its default instead.
  // Tabs of audio file documents show the file name with its extension (default false).
  bool displayFileExtensions = false;
  // View settings of audio file documents are kept (default false) ...
  bool SaveWaveSettings = false;
  // ... in the application's memento folder rather than beside the file (default true). Starts as
  // its default: settings that could not be read leave the starting values, and they must be what a
  // first start reads.
  bool SaveWaveSettingsInd = true;

  // The audio file editor window: seconds shown by a new view of a longer file ("OpenWaveSec"), the
  // whole file instead ("DisplayWholeWave"), the overview pane ("OpenWaveWithOverView"), also in a
  // tab group shared with other files ("openWaveWithOverViewInExtraTabGroup"), the overview's range
  // box over the waveform too ("rangeIndicatorOnWaveform"), zoom wheel page in steps
  // ("horzZoomFactor").
  int OpenWaveSec = 10;
  bool DisplayWholeWave = false;
  bool OpenWaveWithOverView = true;
  bool openWaveWithOverViewInExtraTabGroup = false;
  bool rangeIndicatorOnWaveform = false;
  int horzZoomFactor = 2;

  // The values the audio file layer reads are in g_audioFileOptions (AudioFileOptions.h).
};

extern TWavePref g_wavePref;

class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer (registered as the setting "WavePref"); an absent key reads as its
// default.
void LoadWavePreferences(TTaggedInputStream& stream);
void SaveWavePreferences(TTaggedOutputStream& stream);
