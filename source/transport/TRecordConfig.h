// TRecordConfig: every persistent setting of the record window, kept as the "Recording" preset in
// "Presets/Recording" (the last-used one between runs). A plain value; the window owns one and hands
// its values to the recorder at each start.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TTime.h"
#include "platform/ambrel/TAbstractPreset.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/meters/TLevelMeterConfig.h"

#include <cstdint>

class TRecordConfig : public TAbstractPreset
{
public:
  TRecordConfig();
  TRecordConfig(TRecordConfig const& other);
  TRecordConfig& operator=(TRecordConfig const& other);
  ~TRecordConfig() override;

  // 0 when equal, 1 when different; thresholds closer than 0.0001 count as equal.
  int Compare(TAbstractPreset const& other) const override;
  TRecordConfig* Clone() const override;
  TRecordConfig* CreateDefault() const override;
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is absent. "sot" is never read, "can" becomes 0, "rcd" 0
  // when absent and the channel mask 3. A damaged group throws, this object unchanged.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TTimeSpan m_startTime;                    // "st6": seconds after midnight
  TTimeSpan m_duration;                     // "du7"
  int32_t m_meterType = 0;                  // "mty": 0 level, 1 spectrum
  float m_levelThreshold;                   // "Att": auto-start threshold, linear
  float m_silenceThreshold;                 // "ast": silence threshold, linear
  bool m_autoStartAtTime = false;           // "atm"
  bool m_autoStopAfterTime = false;         // "stm"
  bool m_autoStartOnSound = false;          // "ass"
  bool m_autoStopOnSilence = false;         // "asi"
  bool m_autoPauseOnSilence = false;        // "aps"
  bool m_markersAtPauses = false;           // "mpa"
  bool m_markersAtSilences = false;         // "msi"
  bool m_cdi = true;                        // "cdi"
  bool m_cst = false;                       // "cst"
  bool m_cmk = true;                        // "cmk"
  bool m_sdb = true;                        // "sdb"
  bool m_owa = true;                        // "owa"
  bool m_addMarkersOnInsert = true;         // "ama"
  bool m_stayOnTop = false;                 // "sot"
  bool m_addNumber = false;                 // "anb"
  bool m_monitorAtOpen = true;              // "amw"
  bool m_ame = false;                       // "ame"
  bool m_stopPlayback = false;              // "asp"
  bool m_getStartIds = false;               // "dsi"
  bool m_splitMode = false;                 // "spm"
  bool m_moveCursorToEnd = true;            // "mca"
  int32_t m_counter = 0;                    // "can": running number of the next file name
  bool m_monitor = true;                    // "mon"
  bool m_mixWithPlayback = true;            // "mmo"
  int32_t m_silenceMs = 1000;               // "mis"
  int32_t m_soundKeepMs = 500;              // "sde"
  int32_t m_pauseMemoryMs = 2000;           // "pbs"
  int32_t m_fileKind = 0;                   // "tof": 0 temporary, 1 named
  TFileName m_fileName;                     // "fnM"
  bool m_tomorrow = false;                  // "tom"
  bool m_sas = true;                        // "sas"
  bool m_phm = false;                       // "phm"
  int32_t m_sps = 100;                      // "sps"
  int32_t m_spT = 600;                      // "spT"
  int32_t m_lmp = 2;                        // "lmp"
  int32_t m_cursorOffsetMs = 0;             // "cof"
  TAudioFileFormatConfig m_temporaryFormat; // "ft0"
  TAudioFileFormatConfig m_namedFormat;     // "ft1"
  int32_t m_markerDelayMs = 1000;           // "del"
  uint64_t m_channelMask = 3;               // never stored
  int32_t m_rcd = 0;                        // "rcd"
  TLevelMeterConfig m_levelMeter;           // "lmc": the window's level meter

private:
  void AssignFields(TRecordConfig const& other);
};
