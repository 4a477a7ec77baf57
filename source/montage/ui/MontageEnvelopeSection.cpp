#include "source/montage/ui/MontageEnvelopeSection.h"

#include "core/runtime/TEventPublisher.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/workspace/TMainWorkspace.h"

#include <QComboBox>
#include <QCoreApplication>

namespace
{
int const kEnvelopeSectionKey = 21;
int const kFadeSectionKey = 19;
int32_t const kLevelKind = 0x20002;
// The EDocType bit of montages.
int const kMontageDocType = 2;
// In the order they are subscribed to.
int const kMontageEvents[] = {41, 105, 42, 54, 63};

QString SectionText(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}

TMontageEnvelopeRibbonData* DataOf(TRibbonControl& ribbon)
{
  return dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon.GetEnvelopeRibbonState());
}

bool UpdateMontageEnvelopeSection(TRibbonControl& ribbon, QObject* document)
{
  TRibbonSection* const section = ribbon.SectionOfKey(kEnvelopeSectionKey);
  auto* const montage = qobject_cast<TMontage*>(document);
  bool const shown = montage || (TRibbonControl::DocTypeOf(document) & kMontageDocType) != 0;
  if (section)
    section->SetShown(shown);
  TMontageEnvelopeRibbonData* const data = DataOf(ribbon);
  if (!montage)
  {
    if (data && data->GetSubscribedMontage())
      data->UnsubscribeSectionFromMontageEvents();
    return shown;
  }
  if (!data)
    return true;
  TClip const* const clip = montage->GetFocusedClip(false);
  if (clip && section && ribbon.CurrentSection() == section)
  {
    data->FillEnvelopeTypes(clip);
    data->EnableForClip(clip);
  }
  data->SubscribeSectionToMontageEvents(montage);
  return true;
}

void SetupMontageEnvelopeSection(TRibbonControl& ribbon)
{
  TMontageEnvelopeRibbonData* const data = DataOf(ribbon);
  if (data)
    data->m_envelopePreset.m_kind = 2;
  TRibbonSection* const section = ribbon.AddSectionByKey(
      "MontageEnvelope", std::max(TRibbonControl::GroupOfKey(kEnvelopeSectionKey), 0), 0);
  ribbon.EnterSection(kEnvelopeSectionKey, section,
                      [&ribbon](QObject* document)
                      { return UpdateMontageEnvelopeSection(ribbon, document); });

  TRibbonPanel* const selector =
      section->AddPanel(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Selector")), 1);
  auto* const types = new QComboBox(selector);
  types->setObjectName("EnvelopeType");
  types->setToolTip(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Envelope Type")));
  types->setWhatsThis(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Selects the envelope to edit")));
  selector->AddWidget(types);
  TRibbonPanel* const zoom = section->AddPanel(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Zoom")), 1);
  zoom->AddActionKey(ribbon.FindAction("ActZoomEnvelope"), 2, Qt::ToolButtonTextUnderIcon);
  TRibbonPanel* const level = section->AddPanel(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Level")), 1);
  for (char const* name : {"ActEnvResetAll", "ActEnvSustain0"})
    level->AddActionKey(ribbon.FindAction(name), 0, Qt::ToolButtonTextBesideIcon);
  if (data)
  {
    data->m_typeSelector = types;
    data->m_zoomPanel = zoom;
    data->m_levelPanel = level;
  }
  // A choice of the user makes that kind the edited one.
  QObject::connect(types, QOverload<int>::of(&QComboBox::activated), section,
                   [&ribbon, types](int index)
                   {
                     if (TMontageEnvelopeRibbonData* const state = DataOf(ribbon))
                       state->SelectEditedEnvelopeKind(types->itemData(index).toInt());
                   });
  QObject::connect(&ribbon, &TRibbon::SignalCurrentSectionChanged, section,
                   [&ribbon, section](int index)
                   {
                     if (ribbon.SectionAt(index) == section)
                       UpdateMontageEnvelopeSection(ribbon, g_montageSignaler.GetActiveMontage());
                   });
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    QObject::connect(workspace, &TMainWorkspace::SignalActiveClipChange, section,
                     [&ribbon]
                     { UpdateMontageEnvelopeSection(ribbon, g_montageSignaler.GetActiveMontage()); });
    QObject::connect(workspace, &TMainWorkspace::SignalEditEnvelope, section,
                     [&ribbon](TClip*, int, int, int part, frame_t) { EditEnvelopePart(ribbon, part); });
  }
}
} // namespace

TMontageEnvelopeRibbonData::TMontageEnvelopeRibbonData(TRibbonControl* owner)
    : TEventSubscriber("MontageEnvelopeSection"), m_owner(owner)
{
  m_fadeInPreset.m_kind = 0;
  m_fadeOutPreset.m_kind = 1;
}

TMontageEnvelopeRibbonData::~TMontageEnvelopeRibbonData()
{
  UnsubscribeSectionFromMontageEvents();
}

void TMontageEnvelopeRibbonData::SubscribeSectionToMontageEvents(TMontage* montage)
{
  if (!montage)
    return;
  if (GetSubscribedMontage() == montage && montage->Find(kMontageEvents[0], *this))
    return;
  UnsubscribeSectionFromMontageEvents();
  for (int const event : kMontageEvents)
    montage->Subscribe(nullptr, event, *this, true);
  m_subscribed = montage;
  m_subscribedObject = montage;
}

void TMontageEnvelopeRibbonData::UnsubscribeSectionFromMontageEvents()
{
  if (TMontage* const montage = GetSubscribedMontage())
    for (int const event : kMontageEvents)
      montage->Unsubscribe(event, *this);
  m_subscribed = nullptr;
  m_subscribedObject = nullptr;
}

void TMontageEnvelopeRibbonData::SelectEditedEnvelopeKind(int32_t kind)
{
  TMontage* const montage = g_montageSignaler.GetActiveMontage();
  TClip* const focused = montage ? montage->GetFocusedClip(false) : nullptr;
  if (!focused)
    return;
  montage->GetOptions().m_vet = kind;
  montage->GetOptions().m_ves = 0;
  for (TClip* const clip : montage->GetClips())
  {
    if (clip->m_mediaType != 0)
      continue;
    clip->DeactivateEnvelopes();
    clip->SetEnvelopeActive(kind, 0, 0);
    montage->SendNotification(80, 0, 0, clip);
  }
  EnableForClip(focused);
  if (m_owner)
    if (TMontageFadeSection* const fade = FindMontageFadeSection(*m_owner))
      fade->UpdateFadeShapeGalleries(focused);
}

void TMontageEnvelopeRibbonData::EnableForClip(TClip const* clip)
{
  if (!clip)
    return;
  TClipEnvelope const* first = nullptr;
  TClipEnvelope const* second = nullptr;
  bool const usable =
      clip->m_envelopes.FindByKind(kLevelKind, &first, &second) > 0 || clip->m_envelopes.FindActiveEnvelope();
  for (TRibbonPanel* const panel : {m_zoomPanel.data(), m_levelPanel.data()})
    if (panel)
      panel->setEnabled(usable);
}

void TMontageEnvelopeRibbonData::FillEnvelopeTypes(TClip const* clip)
{
  if (!m_typeSelector || !clip)
    return;
  QSignalBlocker const quiet(m_typeSelector.data());
  int32_t const shown =
      m_typeSelector->currentData().isValid() ? m_typeSelector->currentData().toInt() : kLevelKind;
  m_typeSelector->clear();
  // Kinds without a name are one channel half of a pair, edited with it.
  for (TClipEnvelope const& envelope : clip->m_envelopes.m_envelopes)
    if (QString const name = EnvelopeKindName(envelope.m_kind);
        !name.isEmpty() && m_typeSelector->findData(int(envelope.m_kind)) < 0)
      m_typeSelector->addItem(name, int(envelope.m_kind));
  int const index = m_typeSelector->findData(int(shown));
  m_typeSelector->setCurrentIndex(index >= 0 ? index : 0);
}

void TMontageEnvelopeRibbonData::OnNotification(int event, long value, double number, void* data,
                                                TEventPublisher* publisher, int extra)
{
  (void)value;
  (void)publisher;
  (void)extra;
  auto* const clip = static_cast<TClip*>(data);
  switch (event)
  {
  case 41:
  case 42:
    EnableForClip(clip);
    break;
  case 54:
    if (number == 0)
      break;
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      for (char const* name : {"ActEditFadeIn", "ActEditFadeOut"})
        workspace->GetActionRegistry().UpdateAction(name);
    if (m_owner && m_owner->SectionOfKey(kFadeSectionKey) &&
        m_owner->CurrentSection() == m_owner->SectionOfKey(kFadeSectionKey))
    {
      if (m_typeSelector)
        m_typeSelector->setCurrentIndex(m_typeSelector->findData(int(kLevelKind)));
      SelectEditedEnvelopeKind(kLevelKind);
    }
    break;
  case 63:
    if (m_owner && m_owner->SectionOfKey(kEnvelopeSectionKey) &&
        m_owner->SectionOfKey(kEnvelopeSectionKey)->IsShown())
      EnableForClip(g_montageSignaler.GetActiveMontageFocusedClip());
    break;
  case 105:
    if (m_owner && clip)
      if (TMontageFadeSection* const fade = FindMontageFadeSection(*m_owner))
        fade->UpdateFadeShapeGalleries(clip);
    break;
  default:
    break;
  }
}

void EditEnvelopePart(TRibbonControl& ribbon, int part)
{
  TRibbonSection* const current = ribbon.CurrentSection();
  if (!current || (current != ribbon.SectionOfKey(kEnvelopeSectionKey) &&
                   current != ribbon.SectionOfKey(kFadeSectionKey)))
    return;
  if (part == 0)
    ribbon.ShowEnvelopeSectionFirstPart(false);
  else if (part == 1)
    ribbon.ShowEnvelopeSectionSecondPart(false);
  else if (part == 2)
    ribbon.ActivateSectionByKey(kEnvelopeSectionKey, false, false);
}

void RegisterMontageEnvelopeSection()
{
  TRibbonControl::SetEnvelopeStateFactory([](TRibbonControl* owner)
                                          { return std::make_unique<TMontageEnvelopeRibbonData>(owner); });
  TRibbonControl::RegisterSectionBuilder(kEnvelopeSectionKey, &SetupMontageEnvelopeSection);
  TAudioClipEnvelopeConfig::SetActiveMontageSource([] { return g_montageSignaler.GetActiveMontage(); });
}
