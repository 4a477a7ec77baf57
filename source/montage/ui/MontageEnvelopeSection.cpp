/*
 * Builds the ribbon's envelope section and keeps it, and the fade section beside it, in step with
 * the focused clip of the active montage. RegisterMontageEnvelopeSection installs the section's
 * builder and a factory for each ribbon's record, and the builder stores its widgets in that
 * record. A document change then runs UpdateMontageEnvelopeSection, which subscribes the section
 * to the montage, whose events arrive in OnMontageEnvelopeEvent. A choice in the type selector
 * goes the other way and changes the clips. One table holds the subscriptions of both sections.
 */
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
#include <QHash>

namespace
{
int const kEnvelopeSectionKey = 21;
int const kFadeSectionKey = 19;
int32_t const kLevelKind = 0x20002;
// The EDocType bit of montages.
int const kMontageDocType = 2;
// In the order they are subscribed to.
int const kMontageEvents[] = {41, 105, 42, 54, 63};

// The position is the catalogue index, so index 2 gives "ActClipFadeInSqRoot". Both lists must
// keep the same order, because the two directions share one vector of icon indexes.
char const* const kFadeInShapes[] = {"ActClipFadeInLinear",   "ActClipFadeInSinus", "ActClipFadeInSqRoot",
                                     "ActClipFadeInSinusoid", "ActClipFadeInLog",   "ActClipFadeInExp",
                                     "ActClipFadeInExpPlus"};
char const* const kFadeOutShapes[] = {"ActClipFadeOutLinear",   "ActClipFadeOutSinus", "ActClipFadeOutSqRoot",
                                      "ActClipFadeOutSinusoid", "ActClipFadeOutLog",   "ActClipFadeOutExp",
                                      "ActClipFadeOutExpPlus"};

QString SectionText(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}

// Null when the ribbon's record is absent or of another type, so callers test the result.
TMontageEnvelopeRibbonData* DataOf(TRibbonControl& ribbon)
{
  return dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon.GetEnvelopeRibbonState());
}

// The montage each section takes the events of; the guard is cleared when the montage goes, whose
// subscriptions go with it.
QHash<TRibbonSection const*, QPointer<TMontage>>& Subscriptions()
{
  static QHash<TRibbonSection const*, QPointer<TMontage>> subscriptions;
  return subscriptions;
}

void SetupMontageEnvelopeSection(TRibbonControl& ribbon)
{
  // Without a record the section is still built, but its widgets are not remembered and later
  // updates cannot reach them.
  TMontageEnvelopeRibbonData* const data = DataOf(ribbon);
  if (data)
    data->m_envelopePreset.m_kind = 2;
  // A negative group number is raised to 0.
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
    data->m_selectorPanel = selector;
    data->m_zoomPanel = zoom;
    data->m_levelPanel = level;
  }
  // A choice of the user makes that kind the edited one.
  QObject::connect(types, QOverload<int>::of(&QComboBox::activated), section,
                   [&ribbon, types](int index)
                   {
                     // Looked up at the time of the choice, so the connection holds no pointer to
                     // the record.
                     if (TMontageEnvelopeRibbonData* const state = DataOf(ribbon))
                       state->SelectEditedEnvelopeKind(types->itemData(index).toInt());
                   });
  QObject::connect(section, &TRibbonSection::SignalGenericEvent, &ribbon,
                   &TRibbonControl::OnMontageEnvelopeEvent);
  // UpdateMontageEnvelopeSection leaves the selector and the tools alone while another section is
  // current, so they have to catch up when this one is activated.
  QObject::connect(section, &TRibbonSection::SignalActivated, section,
                   [&ribbon] { UpdateMontageEnvelopeSection(ribbon, g_montageSignaler.GetActiveMontage()); });
  if (TMainWorkspace* const workspace = GetMainWorkspace())
  {
    QObject::connect(workspace, &TMainWorkspace::SignalActiveClipChange, &ribbon,
                     &TRibbonControl::_ActiveClipChange);
    QObject::connect(workspace, &TMainWorkspace::SignalEditEnvelope, &ribbon, &TRibbonControl::_EditEnvelope);
  }
}

TRibbonFadeData MakeFadeData(TRibbonControl* owner, bool fadeOut)
{
  TRibbonFadeData data(fadeOut ? TAudioClipEnvelopeConfig::kFadeOutFolder
                               : TAudioClipEnvelopeConfig::kFadeInFolder,
                       fadeOut ? 1 : 0);
  // A missing action still takes its place as null, which keeps list positions equal to catalogue
  // indexes.
  for (int index = 0; index < 7; ++index)
    data.shapeActions << (owner ? owner->FindAction(FadeShapeActionKey(fadeOut, index)) : nullptr);
  return data;
}
} // namespace

char const* FadeShapeActionKey(bool fadeOut, int index)
{
  if (index < 0 || index >= 7)
    return nullptr;
  return fadeOut ? kFadeOutShapes[index] : kFadeInShapes[index];
}

TRibbonFadeData::TRibbonFadeData(char const* presetFolder, int32_t presetKind) : preset(presetFolder)
{
  preset.m_kind = presetKind;
}

void SubscribeSectionToMontage(TRibbonSection* section, TMontage* montage)
{
  if (!section || !montage)
    return;
  TMontage* const before = SubscribedMontageOf(section);
  // The first event stands for the whole set, since the events are subscribed and unsubscribed
  // together. Returning here keeps repeated updates from subscribing the section twice.
  if (before == montage && montage->Find(kMontageEvents[0], *section))
    return;
  // Also runs when the table names this same montage but its first event is gone: the rest are
  // dropped first, so none is doubled. With no earlier montage it does nothing.
  UnsubscribeSectionFromMontage(section, before);
  for (int const event : kMontageEvents)
    montage->Subscribe(nullptr, event, *section, true);
  Subscriptions().insert(section, montage);
}

void UnsubscribeSectionFromMontage(TRibbonSection* section, TMontage* montage)
{
  if (!section || !montage)
    return;
  for (int const event : kMontageEvents)
    montage->Unsubscribe(event, *section);
  // Releasing a montage other than the recorded one must not erase the record of the one still
  // followed.
  if (SubscribedMontageOf(section) == montage)
    Subscriptions().remove(section);
}

TMontage* SubscribedMontageOf(TRibbonSection const* section)
{
  // A section without an entry yields a default guard, hence null.
  return Subscriptions().value(section).data();
}

bool UpdateMontageEnvelopeSection(TRibbonControl& ribbon, QObject* document)
{
  TRibbonSection* const section = ribbon.SectionOfKey(kEnvelopeSectionKey);
  auto* const montage = qobject_cast<TMontage*>(document);
  // Montages of other document classes show the section too; only a montage model is followed.
  bool const shown = montage || (TRibbonControl::DocTypeOf(document) & kMontageDocType) != 0;
  if (section)
    section->SetShown(shown);
  TMontageEnvelopeRibbonData* const data = DataOf(ribbon);
  if (!montage || !data)
    return shown;
  TClip const* const clip = montage->GetFocusedClip(false);
  // Filling the selector is left out while the section is in the background; the subscription
  // below is made either way, so events arrive even then.
  if (clip && section && ribbon.CurrentSection() == section)
  {
    data->FillEnvelopeTypes(clip);
    data->EnableForClip(clip);
  }
  SubscribeSectionToMontage(section, montage);
  return true;
}

TMontageEnvelopeRibbonData::TMontageEnvelopeRibbonData(TRibbonControl* owner)
    : m_fadeIn(MakeFadeData(owner, false)), m_fadeOut(MakeFadeData(owner, true)), m_owner(owner)
{
  // Each action's icon index equals its position, and both directions hold the same vector: a
  // change through one shows in the other.
  m_fadeOut.shapeIndexes = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6});
  m_fadeIn.shapeIndexes = m_fadeOut.shapeIndexes;
}

TMontageEnvelopeRibbonData::~TMontageEnvelopeRibbonData()
{
  // The ribbon's sections outlive this record; none may stay subscribed once the ribbon goes.
  if (m_owner)
    for (int const key : {kEnvelopeSectionKey, kFadeSectionKey})
      if (TRibbonSection* const section = m_owner->SectionOfKey(key))
        UnsubscribeSectionFromMontage(section, SubscribedMontageOf(section));
}

// Changes the montage's options first, then each clip with media type 0, and finally the tools and
// galleries that depend on the active envelope. Without a focused clip nothing changes, not even
// the options.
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
    // Clearing all envelopes first leaves the chosen kind as the one activated, whatever was
    // active before.
    clip->DeactivateAllEnvelopes();
    clip->ActivateEnvelope(kind, 0);
    // 80 is not among kMontageEvents, so this notification does not come back to the ribbon
    // sections.
    montage->SendNotification(80, 0, 0, clip);
  }
  EnableForClip(focused);
  if (m_owner)
    if (TMontageFadeSection* const fade = FindMontageFadeSection(*m_owner))
      fade->UpdateFadeShapeGalleries(focused);
}

void TMontageEnvelopeRibbonData::EnableForClip(TClip const* clip)
{
  // With no clip the panels keep the state they had; they are not disabled.
  if (!clip)
    return;
  TClipEnvelope const* first = nullptr;
  TClipEnvelope const* second = nullptr;
  // A positive count of level envelopes is enough; the active envelope is looked for only when
  // there is none.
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
  // Clearing and refilling moves the current index several times; listeners should not see those
  // steps.
  QSignalBlocker const quiet(m_typeSelector.data());
  // Read before the clear, so the same kind can be selected again for the new clip. An empty
  // selector starts from the level kind.
  int32_t const shown =
      m_typeSelector->currentData().isValid() ? m_typeSelector->currentData().toInt() : kLevelKind;
  m_typeSelector->clear();
  // Kinds without a name are one channel half of a pair, edited with it.
  for (TClipEnvelope const& envelope : clip->m_envelopes.m_envelopes)
    if (QString const name = EnvelopeKindName(envelope.m_kind);
        !name.isEmpty() && m_typeSelector->findData(int(envelope.m_kind)) < 0)
      m_typeSelector->addItem(name, int(envelope.m_kind));
  // When the new clip lacks the kind shown before, the first entry is selected.
  int const index = m_typeSelector->findData(int(shown));
  m_typeSelector->setCurrentIndex(index >= 0 ? index : 0);
}

void TMontageEnvelopeRibbonData::ActiveClipChange()
{
  if (m_owner)
    UpdateMontageEnvelopeSection(*m_owner, g_montageSignaler.GetActiveMontage());
}

void TMontageEnvelopeRibbonData::ReleaseMontageEnvelopeSection(QObject* document)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  if (montage && m_owner)
    UnsubscribeSectionFromMontage(m_owner->SectionOfKey(kEnvelopeSectionKey), montage);
}

void TMontageEnvelopeRibbonData::OnMontageEnvelopeEvent(TGenericEvent& event, TRibbonSection*)
{
  // The pointer is used as a clip in cases 41, 42 and 105 alone; the other cases do not touch it.
  auto* const clip = static_cast<TClip*>(event.data);
  switch (event.eventId)
  {
  case 41:
  case 42:
    EnableForClip(clip);
    break;
  case 54:
    // A zero number is ignored. Otherwise both edit actions are refreshed, and a fade section in
    // front makes the level kind the edited one again.
    if (event.number == 0)
      break;
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      for (char const* name : {"ActEditFadeIn", "ActEditFadeOut"})
        workspace->GetActionRegistry().UpdateAction(name);
    if (m_owner && m_owner->SectionOfKey(kFadeSectionKey) &&
        m_owner->CurrentSection() == m_owner->SectionOfKey(kFadeSectionKey))
      SelectFadeEnvelopeKind(*m_owner);
    break;
  case 63:
    // The event's own data is not used here: the focused clip is asked for afresh, and a null one
    // leaves the panels as they are.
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

void TMontageEnvelopeRibbonData::SetupMontageFadePanels(TRibbonSection* section)
{
  // The section becomes the QObject parent and so deletes the new object. FindMontageFadeSection
  // finds it there later, which is why no pointer is kept.
  if (m_owner)
    new TMontageFadeSection(*m_owner, section);
}

void TMontageEnvelopeRibbonData::ReleaseMontageFadeSection(QObject* document)
{
  if (m_owner)
    if (TMontageFadeSection* const fade = FindMontageFadeSection(*m_owner))
      fade->ReleaseMontageFadeSection(document);
}

void TMontageEnvelopeRibbonData::EnableMontageFadePanels()
{
  if (m_owner)
    if (TMontageFadeSection* const fade = FindMontageFadeSection(*m_owner))
      fade->EnableMontageFadePanels();
}

void RegisterMontageEnvelopeSection()
{
  // The factory has to be in place before a ribbon asks for its record, because the section
  // builder reads that record.
  TRibbonControl::SetEnvelopeStateFactory([](TRibbonControl* owner)
                                          { return std::make_unique<TMontageEnvelopeRibbonData>(owner); });
  TRibbonControl::RegisterSectionBuilder(kEnvelopeSectionKey, &SetupMontageEnvelopeSection);
  TAudioClipEnvelopeConfig::SetActiveMontageSource([] { return g_montageSignaler.GetActiveMontage(); });
}
