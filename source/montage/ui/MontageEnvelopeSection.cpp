#include "source/montage/ui/MontageEnvelopeSection.h"

TMontageEnvelopeRibbonData::TMontageEnvelopeRibbonData(TRibbonControl* owner) : m_owner(owner)
{
  m_fadeInPreset.m_kind = 0;
  m_fadeOutPreset.m_kind = 1;
}

void RegisterMontageEnvelopeSection()
{
  TRibbonControl::SetEnvelopeStateFactory([](TRibbonControl* owner)
                                          { return std::make_unique<TMontageEnvelopeRibbonData>(owner); });
  TRibbonControl::RegisterSectionBuilder(
      21,
      [](TRibbonControl& ribbon)
      {
        ribbon.AddDocumentSection(21, "MontageEnvelope", 2);
        if (auto* data = dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon.GetEnvelopeRibbonState()))
          data->m_envelopePreset.m_kind = 2;
      });
}
