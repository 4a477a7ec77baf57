// What the audio documents and playback ask of the transport: its play mode and play settings, the
// transport configuration of each document type ("A_Wave", "A_Montage": anchor kind "nan", wrap
// "wra", play-range kind "ran", loop "loo", loop count "nlo", return to start "mcb"/"mbl") and the
// global setting "Transport" (pre- and post-roll lengths, display switches). Main thread, except
// that reading a value from another thread sees a whole int or bool.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/TTransportPlaySettings.h"

#include <cstdint>

class TAudioObject;
class TTaggedInputStream;
class TTaggedOutputStream;

// Null without a transport bar; else the bar's current configuration as play settings, in a copy of
// the calling thread's own.
TTransportPlaySettings const* GetTransportPlaySettings();
int GetTransportPlayMode();

// The transport bar's configuration, a preset of the kind "Transport" ("Presets/Transport"). Fields
// marked "kept" have no reader but persistence, comparison and copying.
class TTransportConfig : public TAbstractPreset
{
public:
  TTransportConfig();
  TTransportConfig(TTransportConfig const&) = default;
  TTransportConfig& operator=(TTransportConfig const&) = default;
  ~TTransportConfig() override;

  int32_t ancValue = 0;         // "anc", kept; not compared while "aup" is on
  int32_t anchorKind = 0;       // "nan": 0, 12, 16, 32, 64, 96, 128, 256, 384, 512
  int32_t rangeKind = 0;        // "ran": 0, 2, 4, 8; not compared while "aur" is on
  int32_t priValue = 1;         // "pri", kept
  int32_t triValue = 1;         // "tri", kept
  int32_t loopCount = 0;        // "nlo": 0 (endless), 2 .. 5
  int32_t timeUnit = -1;        // "tu": -1 the time ruler's format, 1 clock, 2 timecode, 3 samples, 4 bars
  bool preFlag = false;         // "pre", kept
  bool posFlag = false;         // "pos", kept
  bool wrapAnchors = false;     // "wra"
  bool aupFlag = false;         // "aup"
  bool aurFlag = false;         // "aur"
  bool returnAfterPlay = false; // "mcb"
  bool returnAfterRange = true; // "mbl"
  bool skipFlag = false;        // "ski": without a selection the play mode's range option is 2
  bool jogFlag = false;         // "jog", kept
  bool loop = false;            // "loo"
  bool areFlag = false;         // "are", kept
  bool ausFlag = false;         // "aus", kept
  bool presetFlags[6] = {true, true, true, true, true, true}; // "p1" .. "p6", kept
  bool restoreOnStop = false;                                 // "ros"
  int32_t actionOnSelection = 0; // "apl": 0 nothing, 1 play from cursor, 4 region, 2 from, 3 until anchor

  // The comparison rules of presets: "anc" and "ran" count only while their flags are both off.
  bool IsDifferent(TTransportConfig const& other) const;
  bool operator==(TTransportConfig const& other) const { return !IsDifferent(other); }
  // Factory values; the base part becomes a default one.
  void SetDefaultValues();

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TTransportConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TTransportConfig(); }
  bool ResetToDefaults() override;
  QString ContentsToTitle() const override;
  QString NameOfDefaultSettings() const;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // Missing tags keep their value; values outside their lists read as the factory values. A missing
  // group changes nothing and answers false.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  void WriteState(TTaggedOutputStream& stream, char const* tag) const { WriteState(stream, 0, tag, 0); }
  bool RestoreState(TTaggedInputStream& stream, char const* tag) { return RestoreState(stream, 0, tag, 0); }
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
