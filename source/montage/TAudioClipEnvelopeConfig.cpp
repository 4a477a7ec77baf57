#include "source/montage/TAudioClipEnvelopeConfig.h"

char const TAudioClipEnvelopeConfig::kEnvelopeFolder[] = "Presets/Audio Clip Envelopes";
char const TAudioClipEnvelopeConfig::kFadeInFolder[] = "Presets/Audio Clip Fade-ins";
char const TAudioClipEnvelopeConfig::kFadeOutFolder[] = "Presets/Audio Clip Fade-outs";

TAudioClipEnvelopeConfig::TAudioClipEnvelopeConfig() : TAudioClipEnvelopeConfig(kEnvelopeFolder) {}

TAudioClipEnvelopeConfig::TAudioClipEnvelopeConfig(char const* folder)
    : TAbstractPreset("AudioClipEnvelope", folder, false, nullptr)
{
}

int TAudioClipEnvelopeConfig::Compare(TAbstractPreset const& other) const
{
  auto const* that = dynamic_cast<TAudioClipEnvelopeConfig const*>(&other);
  if (!that)
    return 1;
  // != is true for a NaN on either side.
  return m_fadeTime != that->m_fadeTime || m_kind != that->m_kind ? 1 : 0;
}

TAbstractPreset* TAudioClipEnvelopeConfig::Clone() const
{
  return new TAudioClipEnvelopeConfig(*this);
}

TAbstractPreset* TAudioClipEnvelopeConfig::CreateDefault() const
{
  return new TAudioClipEnvelopeConfig;
}

bool TAudioClipEnvelopeConfig::ResetToDefaults()
{
  TAudioClipEnvelopeConfig const defaults;
  m_fadeTime = defaults.m_fadeTime;
  m_kind = defaults.m_kind;
  return true;
}
