// The ribbon section "MontageEnvelope" (key 21) of montages, and what the montage side keeps for the
// envelope and fade sections of each ribbon. Registered once, before the ribbon is made.
#pragma once

#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/TAudioClipEnvelopeConfig.h"

#include <QList>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QComboBox;
class TClip;
class TMontage;
class TRibbonGalleryGroup;

// The key of the fade shape action at the catalogue position (0 to 6) of the direction:
// "ActClipFadeInLinear" ... "ActClipFadeOutExpPlus"; null outside 0 to 6.
char const* FadeShapeActionKey(bool fadeOut, int index);

// One fade direction of the sections' data: its gallery, the shape it shows, its preset and the
// seven fade shape actions in catalogue order (null where the registry has none).
struct TRibbonFadeData
{
  TRibbonFadeData(char const* presetFolder, int32_t presetKind);

  // Set by the fade section when it builds the gallery.
  TRibbonGalleryGroup* galleryGroup = nullptr;
  // The shape bits the gallery shows now, kept by the fade section.
  int32_t currentShape = 0;
  TAudioClipEnvelopeConfig preset;
  QList<QAction*> shapeActions;
  // The catalogue index of each action's icon, 0 to 6; one vector shared by both directions.
  std::shared_ptr<std::vector<int32_t>> shapeIndexes;
};

// The presets, the owner and the envelope section's widgets; the envelope section's notifications
// keep both sections in step with the focused clip.
struct TMontageEnvelopeRibbonData : TRibbonControl::TEnvelopeState
{
  explicit TMontageEnvelopeRibbonData(TRibbonControl* owner);
  ~TMontageEnvelopeRibbonData() override;

  // Makes the kind (sub-kind 0) the visible and active envelope of every audio clip of the active
  // montage, when it has a focused clip.
  void SelectEditedEnvelopeKind(int32_t kind);
  // The zoom and level tools are usable for a clip with a level envelope or an active one.
  void EnableForClip(TClip const* clip);
  // The focused clip's envelope kinds, by name, in the type selector.
  void FillEnvelopeTypes(TClip const* clip);

  void ActiveClipChange() override;
  void ReleaseMontageEnvelopeSection(QObject* document) override;
  void OnMontageEnvelopeEvent(TGenericEvent& event, TRibbonSection* section) override;
  void SetupMontageFadePanels(TRibbonSection* section) override;
  void ReleaseMontageFadeSection(QObject* document) override;
  void EnableMontageFadePanels() override;

  TRibbonFadeData m_fadeIn;
  TRibbonFadeData m_fadeOut;
  TRibbonControl* m_owner;
  QPointer<QComboBox> m_typeSelector;
  QPointer<TRibbonPanel> m_selectorPanel;
  QPointer<TRibbonPanel> m_zoomPanel;
  QPointer<TRibbonPanel> m_levelPanel;
  TAudioClipEnvelopeConfig m_envelopePreset{TAudioClipEnvelopeConfig::kEnvelopeFolder};
};

// The section takes the montage's events 41, 105, 42, 54 and 63 (in this order) as the subscriber it
// is, once; a montage it took them from before is left first.
void SubscribeSectionToMontage(TRibbonSection* section, TMontage* montage);
void UnsubscribeSectionFromMontage(TRibbonSection* section, TMontage* montage);
// The montage the section takes the events of; null when none (or it was deleted).
TMontage* SubscribedMontageOf(TRibbonSection const* section);

// Shows the section (key 21) exactly for a montage document, enables its tools for the focused clip
// while it is current and subscribes it to the montage. Whether the document is a montage.
bool UpdateMontageEnvelopeSection(TRibbonControl& ribbon, QObject* document);

// The section's builder and the ribbons' envelope data.
void RegisterMontageEnvelopeSection();
