// TLevelMeterConfig: every setting of the level meter (displayed range, peak and VU ballistics and
// zones, the panning meter, cursor-mode values and the pane's colours), kept as presets in
// "Presets/LevelMeter" and embedded in the record settings. A plain value without a lock; its owners
// copy it and change their copies on the user-interface thread.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

#include <QColor>

#include <cstdint>

class TLevelMeterConfig : public TAbstractPreset
{
public:
  TLevelMeterConfig();
  TLevelMeterConfig(TLevelMeterConfig const& other);
  TLevelMeterConfig& operator=(TLevelMeterConfig const& other);
  ~TLevelMeterConfig() override;

  // Every own field; the preset base (title, file) is not compared.
  bool operator==(TLevelMeterConfig const& other) const;
  bool operator!=(TLevelMeterConfig const& other) const { return !(*this == other); }
  int Compare(TAbstractPreset const& other) const override;
  TLevelMeterConfig* Clone() const override;
  TLevelMeterConfig* CreateDefault() const override;
  // Back to the defaults, base included.
  bool ResetToDefaults() override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, nothing changed, when the group is absent; a missing tag keeps its field. "Pk" is not
  // read: the spare value comes back 0. A damaged group throws and leaves this object unchanged.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  // The cursor-mode peak units ("pu").
  enum EPeakUnit : int32_t
  {
    EUnitDecibels = 1,
    EUnitPercent = 4,
    EUnit8Bit = 8,
    EUnit16Bit = 16,
    EUnit20Bit = 32,
    EUnit24Bit = 64,
    EUnitFloat32 = 128
  };

  int32_t m_scaleLow = -48;          // "min", dB
  int32_t m_scaleTop = 6;            // "max", dB
  int32_t m_peakMiddleZone = -6;     // "pyl", dB
  int32_t m_peakTopZone = -2;        // "prl", dB
  int32_t m_peakReleaseRate = 20;    // "prr", dB per second
  int32_t m_peakHoldMs = 1000;       // "pht"
  int32_t m_vuResolutionMs = 1000;   // "rat"
  int32_t m_vuRangeInertiaMs = 3000; // "rra"
  int32_t m_cursorScanMs = 10;       // "rmm"
  int32_t m_cursorPeakUnit = 1;      // "pu"
  QColor m_peakLowColour{0x00, 0xFF, 0x00};
  QColor m_peakMiddleColour{0xFF, 0xFF, 0x00};
  QColor m_peakTopColour{0xFF, 0x00, 0x00};
  QColor m_vuLowColour{0x00, 0xFF, 0xFF};
  QColor m_vuMiddleColour{0x00, 0xFF, 0xFF};
  QColor m_vuTopColour{0x00, 0xFF, 0xFF};
  int32_t m_vuMiddleZone = -20; // "Ryl", dB
  int32_t m_vuTopZone = -16;    // "Rrl", dB
  int32_t m_vuMode = 0;         // "Rmm": 0 standard, 1..3 K-12, K-14, K-20
  int32_t m_spare = 0;          // "Pk"
  QColor m_panPeakLeftColour{0xD9, 0x4A, 0x26};
  QColor m_panPeakRightColour{0x05, 0x9E, 0xFA};
  QColor m_panVuLeftColour{0xD7, 0x9A, 0x28};
  QColor m_panVuRightColour{0x07, 0xDA, 0xC5};
  QColor m_backgroundColour{0x00, 0x00, 0x00};
  QColor m_marksColour{0xC0, 0xC0, 0xC0};
  QColor m_gridColour{0x80, 0x80, 0x80};
  int32_t m_panRange = 6;         // "pdr", dB
  bool m_showPan = false;         // "Pan"
  bool m_showVu = true;           // "Rms"
  bool m_showSingleSample = true; // "sss"

  // The headroom in dB the VU mode adds to the scale labels: 12, 14, 20 for the K modes, else 0.
  int VuHeadroomDb() const;

private:
  void AssignFields(TLevelMeterConfig const& other);
};
