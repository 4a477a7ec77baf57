// TAudioClipEnvelopeConfig: a clip envelope preset (a fade-in, a fade-out or an envelope shape with
// its fade time), kept in its own preset folder per kind. Least form: the kind and the fade time;
// the envelope shape and its stored form come with the clip envelopes.
#pragma once

#include "platform/ambrel/TAbstractPreset.h"

class TAudioClipEnvelopeConfig : public TAbstractPreset
{
public:
  static char const kEnvelopeFolder[];
  static char const kFadeInFolder[];
  static char const kFadeOutFolder[];

  TAudioClipEnvelopeConfig();
  explicit TAudioClipEnvelopeConfig(char const* folder);

  // 0 equal; a NaN fade time never equals.
  int Compare(TAbstractPreset const& other) const override;
  TAbstractPreset* Clone() const override;
  TAbstractPreset* CreateDefault() const override;
  bool ResetToDefaults() override;

  // Milliseconds; 0 for an envelope preset.
  float m_fadeTime = 20.0f;
  // 0 fade-in, 1 fade-out, 2 envelope, -1 not set; set by the owner, never stored.
  int32_t m_kind = -1;
};
