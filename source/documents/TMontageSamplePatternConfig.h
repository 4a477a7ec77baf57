// Least form until the processing dialogs grow it: the audio properties of a new montage, a preset
// of its sample pattern (rate and channel set) and media mode ("mmo"). A plain value.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/TSamplePattern.h"

class TMontageSamplePatternConfig : public TAbstractPreset
{
public:
  TMontageSamplePatternConfig();
  ~TMontageSamplePatternConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // A stored rate outside 1..3840000 Hz or a channel count outside 1..8 keeps the value held.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  TSamplePattern m_samplePattern;
  int m_mediaMode = 0;
};
