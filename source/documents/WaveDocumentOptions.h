// The audio-file preferences that the audio file documents read, filled by the preferences' reader of
// the group "WavePref" ("ScrollOnPlay", "ProcessAllIfNoSelection",
// "BackgroundFileSaving"). Written on the main thread only.
#pragma once

struct TWaveDocumentOptions
{
  // Bring the current position into view when playback stops; 0 is off.
  int scrollOnPlay = 1;
  // Without a selection, processing takes the whole file.
  bool processAllIfNoSelection = true;
  // Saves run in the background.
  bool backgroundFileSaving = false;
};

extern TWaveDocumentOptions g_waveDocumentOptions;
