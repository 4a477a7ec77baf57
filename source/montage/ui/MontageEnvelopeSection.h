// The ribbon section "MontageEnvelope" (key 21) of montages, and what the montage side keeps for the
// envelope and fade sections of each ribbon. Registered once, before the ribbon is made.
#pragma once

#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/TAudioClipEnvelopeConfig.h"

// Least form: the three presets and the owner; the sections' widgets join it with their panels.
struct TMontageEnvelopeRibbonData : TRibbonControl::TEnvelopeState
{
  explicit TMontageEnvelopeRibbonData(TRibbonControl* owner);

  TAudioClipEnvelopeConfig m_fadeInPreset{TAudioClipEnvelopeConfig::kFadeInFolder};
  TAudioClipEnvelopeConfig m_fadeOutPreset{TAudioClipEnvelopeConfig::kFadeOutFolder};
  TRibbonControl* m_owner;
  TAudioClipEnvelopeConfig m_envelopePreset{TAudioClipEnvelopeConfig::kEnvelopeFolder};
};

// The section's builder and the ribbons' envelope data.
void RegisterMontageEnvelopeSection();
