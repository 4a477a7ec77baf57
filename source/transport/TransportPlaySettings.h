// What the audio documents and playback ask of the transport: its play mode and play settings, the
// transport configuration of each document type ("A_Wave", "A_Montage": anchor kind "nan", wrap
// "wra", play-range kind "ran", loop "loo", loop count "nlo", return to start "mcb"/"mbl") and the
// global setting "Transport" (pre- and post-roll lengths, display switches). Main thread, except
// that reading a value from another thread sees a whole int or bool.
#pragma once

#include "source/documents/TTransportPlaySettings.h"

#include <cstdint>

class TAudioObject;
class TTaggedInputStream;
class TTaggedOutputStream;

// Null without a transport bar; else the bar's current configuration as play settings, in a copy of
// the calling thread's own.
TTransportPlaySettings const* GetTransportPlaySettings();
int GetTransportPlayMode();

struct TTransportConfig
{
  int32_t anchorKind = 0;        // "nan": 0, 12, 16, 32, 64, 96, 128, 256, 384 (512 has no menu entry)
  bool wrapAnchors = false;      // "wra"
  int32_t rangeKind = 0;         // "ran": 0, 2, 4, 8
  bool loop = false;             // "loo"
  int32_t loopCount = 0;         // "nlo": 0 (endless), 2 .. 5
  bool returnAfterPlay = false;  // "mcb"
  bool returnAfterRange = false; // "mbl"

  bool operator==(TTransportConfig const& other) const;
  void WriteState(TTaggedOutputStream& stream, char const* tag) const;
  // Values outside their lists read as the defaults; a missing group leaves the record unchanged.
  bool RestoreState(TTaggedInputStream& stream, char const* tag);
};

struct TTransportSettings
{
  int32_t shortPreRoll = 1000;
  int32_t averagePreRoll = 3000;
  int32_t longPreRoll = 10000;
  int32_t shortPostRoll = 1000;
  int32_t averagePostRoll = 3000;
  int32_t longPostRoll = 10000;
  bool showPlaybackRange = true;
  bool showPlaybackAnchor = true;
  bool showPlaybackRollTimes = true;
  bool showTransportExtension = false;
  TTransportConfig waveConfig;
  TTransportConfig montageConfig;
};

TTransportSettings& GetTransportSettings();
// The transport bar announces where its current configuration pointer lives (it follows the focused
// document's type) and withdraws it when it goes; a withdrawal of another address does nothing.
void SetTransportBarConfig(TTransportConfig* const* current);
void ClearTransportBarConfig(TTransportConfig* const* current);
// The configuration of the document's type: montage or audio file.
TTransportConfig* GetTransportConfigFor(TAudioObject const* document);
// The "Transport" group's reader and writer (damaged or out-of-range values read as defaults).
void RestoreTransportSettings(TTaggedInputStream& stream, TTransportSettings& settings);
void SaveTransportSettings(TTaggedOutputStream& stream, TTransportSettings const& settings);
