// The magnets of the audio file editor from the audio-file preferences ("Magnet-Mask",
// "UseWaveUserMagnets"); filled by the preferences' reader of the group "WavePref", toggled by the
// magnet actions. Main thread only.
#pragma once

// Bits of the mask, each toggled by one magnet action.
enum : int
{
  EWaveMagnetTimeRuler = 0x1,
  EWaveMagnetMarkers = 0x2,
  EWaveMagnetSelectionEdges = 0x4 | 0x8,
  EWaveMagnetCursor = 0x10,
  EWaveMagnetStart = 0x100,
  EWaveMagnetEnd = 0x800,
  // Every magnet but the time ruler's marks.
  EWaveMagnetDefaultMask = 2334
};

struct TMagnetOptions
{
  int magnetMask = EWaveMagnetDefaultMask;
  // Off: no magnet applies.
  bool useWaveUserMagnets = true;
};

extern TMagnetOptions g_magnetOptions;

// The magnets in force: the mask while the user's magnets are on, none otherwise.
int WaveMagnetsInForce();
