// The ribbon section "MontageEnvelope" (key 21) of montages, and what the montage side keeps for the
// envelope and fade sections of each ribbon. Registered once, before the ribbon is made.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/TAudioClipEnvelopeConfig.h"

#include <QPointer>

#include <cstdint>

class QComboBox;
class TClip;
class TMontage;

// The three presets, the owner, the envelope section's widgets and the sections' subscription to the
// montage shown; the notifications keep both sections in step with the focused clip.
struct TMontageEnvelopeRibbonData : TRibbonControl::TEnvelopeState, TEventSubscriber
{
  explicit TMontageEnvelopeRibbonData(TRibbonControl* owner);
  ~TMontageEnvelopeRibbonData() override;

  // Events 41, 105, 42, 54 and 63 of the montage, once; a montage subscribed before is left first.
  void SubscribeSectionToMontageEvents(TMontage* montage);
  void UnsubscribeSectionFromMontageEvents();
  TMontage* GetSubscribedMontage() const { return m_subscribedObject ? m_subscribed : nullptr; }
  // Makes the kind (sub-kind 0) the visible and active envelope of every audio clip of the active
  // montage, when it has a focused clip.
  void SelectEditedEnvelopeKind(int32_t kind);
  // The zoom and level tools are usable for a clip with a level envelope or an active one.
  void EnableForClip(TClip const* clip);
  // The focused clip's envelope kinds, by name, in the type selector.
  void FillEnvelopeTypes(TClip const* clip);

  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  TAudioClipEnvelopeConfig m_fadeInPreset{TAudioClipEnvelopeConfig::kFadeInFolder};
  TAudioClipEnvelopeConfig m_fadeOutPreset{TAudioClipEnvelopeConfig::kFadeOutFolder};
  TRibbonControl* m_owner;
  TAudioClipEnvelopeConfig m_envelopePreset{TAudioClipEnvelopeConfig::kEnvelopeFolder};
  QPointer<QComboBox> m_typeSelector;
  QPointer<TRibbonPanel> m_zoomPanel;
  QPointer<TRibbonPanel> m_levelPanel;

private:
  // The montage, and a guard that is cleared when it is deleted.
  TMontage* m_subscribed = nullptr;
  QPointer<QObject> m_subscribedObject;
};

// The user started editing a part of a clip's envelope in the montage window (0 fade-in, 1 fade-out,
// 2 another part): while the fade or envelope section is the current one, the section and fade
// direction of that part come forward.
void EditEnvelopePart(TRibbonControl& ribbon, int part);

// The section's builder and the ribbons' envelope data.
void RegisterMontageEnvelopeSection();
