// TMontageSamplePatternConfig: the audio properties of a new montage (rate, channels, resolution) and
// its channel-mode value as a preset of kind "AudioMontageProperties". A plain value; main thread for
// files.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"
#include "source/documents/base/TSamplePattern.h"

#include <cstdint>

class TMontageSamplePatternConfig : public TAbstractPreset
{
public:
  // Stereo (explicit stereo layout), 32-bit float, 44100 Hz, channel mode 0.
  TMontageSamplePatternConfig();
  ~TMontageSamplePatternConfig() override;

  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override { return new TMontageSamplePatternConfig(*this); }
  TAbstractPreset* CreateDefault() const override { return new TMontageSamplePatternConfig(); }
  bool ResetToDefaults() override;
  QString ContentsToTitle() const override;
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  // False, the preset unchanged, when the group is missing.
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;

  static TSamplePattern DefaultPattern();

  TSamplePattern m_pattern;
  // The value a montage keeps under the same tag.
  int32_t m_channelMode = 0;
};
