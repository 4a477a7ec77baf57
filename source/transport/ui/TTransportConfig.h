// TTransportConfig: the transport bar's configuration, a preset of kind "Transport" in
// "Presets/Transport": navigation anchors, the playback range kind, loop and loop count, the bar's time
// unit and where the cursor goes after playback. A value, copied freely; main thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <cstdint>

class TTransportConfig : public TAbstractPreset
{
public:
  TTransportConfig();
  TTransportConfig(TTransportConfig const&) = default;
  TTransportConfig& operator=(TTransportConfig const&) = default;
  ~TTransportConfig() override;

  // 0 when equal; "anc" is not compared while "aup" is set on both, "ran" not while "aur" is.
  int Compare(TAbstractPreset const& other) const override;
  TTransportConfig* Clone() const override;
  TTransportConfig* CreateDefault() const override;
  bool ResetToDefaults() override;
  QString ContentsToTitle() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is missing; a missing value keeps the current one.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  int32_t anchorValue = 0;          // "anc"
  int32_t navigationAnchors = 0;    // "nan"
  int32_t rangeKind = 0;            // "ran": 0 none, 2 time selection, 4 marked region, 8 clip
  int32_t priValue = 1;             // "pri"
  int32_t triValue = 1;             // "tri"
  int32_t loopCount = 0;            // "nlo": 0 endless, else 2 to 5
  int32_t timeUnit = -1;            // "tu": -1 the document's format, 1 clock, 2 time code, 3 samples, 4 bars
  bool preFlag = false;             // "pre"
  bool posFlag = false;             // "pos"
  bool wrapAnchors = false;         // "wra"
  bool anchorUnpinned = false;      // "aup"
  bool rangeUnpinned = false;       // "aur"
  bool cursorBack = false;          // "mcb": after a playback that was not a range playback
  bool cursorBackAfterRange = true; // "mbl": after a range playback
  bool skipFlag = false;            // "ski"
  bool jogFlag = false;             // "jog"
  bool loop = false;                // "loo"
  bool areFlag = false;             // "are"
  bool ausFlag = false;             // "aus"
  bool presetFlags[6] = {true, true, true, true, true, true}; // "p1" .. "p6"
  bool restoreOnStop = false;                                 // "ros"
  int32_t actionOnSelection = 0;                              // "apl"
};
