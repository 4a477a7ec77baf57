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

  // Audio files and their headers.
  // New Wave files align their first sample with a "PAD " chunk (default false).
  bool PadAudioFiles = false;
  // Files of 4 GiB or more are written as RF64 (default true).
  bool riff64 = true;
  // A tolerated malformed Wave header is shown to the user (default true).
  bool WarnOnMalformedHeader = true;
  // The post-write pass writes the marker chunks into Wave files (default true).
  bool WriteRiffMarkers = true;
  // Peak files are deleted when their audio files are closed (default false).
  bool DeletePeakFiles = false;
  // The extra sample rate offered for the telephony formats (default 8000).
  int DefSampleRate = 8000;
};

extern TWavePref g_wavePref;

class TTaggedInputStream;
class TTaggedOutputStream;
// The group's reader and writer (registered as the setting "WavePref"); an absent key reads as its
// default.
void LoadWavePreferences(TTaggedInputStream& stream);
void SaveWavePreferences(TTaggedOutputStream& stream);
