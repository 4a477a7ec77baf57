// The process-wide options of montage editing, kept for every montage in the setting group
// "AudioMontageMain" (loaded at start, saved at quit). Dialogs and actions change the values directly. Main
// thread only.
#pragma once

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

// The values a process has before the group is first read.
struct TGlobalMontageOptions
{
  bool displayFromCdTrack1 = false;
  bool displayAbsTimes = false;
  bool showCdFramesInTrackList = false;
  // Pregaps are measured against the clips of every track, not only the clip's own track.
  bool showPregapsGlobally = true;
  bool postPauseModel = true;
  // Time step of the nudge command, seconds.
  double nudgeTimeAsSeconds = 0.01;
  // Level step of the nudge command as a linear gain factor: that of 0.2 dB.
  double nudgeLevelStep = DefaultNudgeLevelStep();
  // A click on a clip selects its group; true when the group is read without the key.
  bool selectGroupOnClick = false;
  // Bit set of the crossfade behaviour of overlapping clips (0: none, 3 free overlap).
  int32_t autoCrossfadeMode = 3;
  bool interTrackCrossfading = false;
  bool multiCrossfading = false;
  bool autoCreateFades = false;
  bool snapXFadeToWaveform = true;
  bool snapXFadeToWaveformEx = false;
  bool snapXFade = false;
  bool fixedFadePointsOnResize = false;

  static double DefaultNudgeLevelStep();
};
TGlobalMontageOptions& GlobalMontageOptions();

// The sixteen keys in their stored order, each absent key keeping the current value (but
// "selectGroupOnClick", absent, reads as true).
void ReadGlobalMontageOptions(TTaggedInputStream& stream);
void WriteGlobalMontageOptions(TTaggedOutputStream& stream);
