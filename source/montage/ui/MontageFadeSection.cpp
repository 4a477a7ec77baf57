/*
 * Builds the ribbon's fade section: the switch between fade-in and fade-out, and for each
 * direction a zoom tool, a gallery of seven shapes and a fade time, followed by the crossfade
 * options. Gallery clicks trigger registered actions, and the actions' updates set the check
 * marks. The icons follow the variant bits of the focused clip's level envelope, which arrive on
 * document changes, montage events and the fade change hint. SetupMontageFadeSection registers the
 * section first and then has the ribbon's record create the object that fills it. Every built
 * object joins a shared list through which the hint reaches it.
 */
#include "source/montage/ui/MontageFadeSection.h"

#include "platform/ambrel/ComboBox.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TRibbonGallery.h"
#include "platform/ambrel/ThemeFunctions.h"
#include "source/montage/ClipEnvelopeOperations.h"
#include "source/montage/FadeEditorSettings.h"
#include "source/montage/FadeShapes.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/FadePixmaps.h"
#include "source/montage/ui/MontageEnvelopeSection.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/preferences/ui/ValueEditControls.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QSizePolicy>
#include <QToolButton>

#include <algorithm>

namespace
{
int const kFadeSectionKey = 19;
// The EDocType bit of montages.
int const kMontageDocType = 2;
// The two bits of a shape value that select the variant. The gallery state is these bits alone,
// since it shows all seven curves in one variant.
uint32_t const kVariantMask = 0xc0000;
int32_t const kLevelKind = 0x20002;

QString SectionText(char const* text)
{
  return QCoreApplication::translate("TRibbonSection", text);
}

// The generated icon's name of a shape (its index in the gallery) with the variant's suffix.
QString FadeIconName(int index, bool fadeOut, uint32_t bits)
{
  // The result is what FadeShapeIconCurve takes apart again: index 0, fade-out and 0x80000 give
  // "@fade_out_linear_ep". Bits must already be masked, as any value but the three below gets no
  // suffix.
  QString name = QString::fromLatin1(fadeOut ? "@fade_out_" : "@fade_in_") +
                 QString::fromLatin1(FadeShapeIdentifier(index));
  if (bits == 0xc0000)
    name += QLatin1String("_mid");
  else if (bits == 0x80000)
    name += QLatin1String("_ep");
  else if (bits == 0x40000)
    name += QLatin1String("_ea");
  return name;
}

// The fade change hint reaches every built section; there is one per ribbon.
QList<QPointer<TMontageFadeSection>>& FadeSections()
{
  static QList<QPointer<TMontageFadeSection>> sections;
  return sections;
}

// Null when the ribbon's record is absent or of another type.
TRibbonFadeData* FadeDataOf(TRibbonControl& ribbon, bool fadeOut)
{
  auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon.GetEnvelopeRibbonState());
  return !data ? nullptr : fadeOut ? &data->m_fadeOut : &data->m_fadeIn;
}

void OnFadeChanged(TMontage& montage, int32_t clipUid, int kind)
{
  (void)kind;
  // The galleries show the focused clip of the active montage, so changes in another montage or to
  // another clip are dropped here.
  if (g_montageSignaler.GetActiveMontage() != &montage)
    return;
  TClip const* const clip = montage.GetFocusedClip(false);
  if (!clip || clip->m_uid != clipUid)
    return;
  for (QPointer<TMontageFadeSection> const& section : FadeSections())
    if (section)
      section->UpdateFadeShapeGalleries(clip);
}
} // namespace

// Modes without a case of their own fall back to the "ActNoAutoXFading" key.
QByteArray CrossfadeModeActionKey(int32_t mode)
{
  switch (mode)
  {
  case 3:
    return "ActNoXFadingFreeOverlap";
  case 5:
    return "ActNoXFadingFadeInConstraint";
  case 9:
    return "ActNoXFadingFadeOutConstraint";
  default:
    return "ActNoAutoXFading";
  }
}

TMontageFadeSection::TMontageFadeSection(TRibbonControl& ribbon, TRibbonSection* section)
    : QObject(section), m_ribbon(ribbon), m_section(section)
{
  setObjectName("MontageFadeSection");
  TRibbonPanel* const edit = section->AddPanel(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Edit")), 1);
  // Exclusive, so checking one action unchecks the other. That is why listening to the fade-in
  // action alone covers both directions.
  auto* const parts = new QActionGroup(this);
  parts->setExclusive(true);
  auto const make = [&](char const* name, char const* text)
  {
    auto* action = new QAction(QCoreApplication::translate("TRibbonControl", text), section);
    action->setObjectName(name);
    action->setCheckable(true);
    parts->addAction(action);
    QToolButton* const button = edit->AddActionKey(action, 0, Qt::ToolButtonTextBesideIcon);
    button->setObjectName(name);
    return action;
  };
  m_editFadeIn = make("ActEditFadeIn", QT_TRANSLATE_NOOP("TRibbonControl", "Fade In"));
  m_editFadeOut = make("ActEditFadeOut", QT_TRANSLATE_NOOP("TRibbonControl", "Fade Out"));
  connect(m_editFadeIn, &QAction::toggled, this, &TMontageFadeSection::OnEditFadeInToggled);
  // Hands the ribbon the two actions made here, as they are created by this section and not looked
  // up with FindAction.
  ribbon.SetEnvelopePartActions(m_editFadeIn, m_editFadeOut);
  m_fadePanels << edit;

  // Set before anything is drawn: UpdateFadeShapeGallery reads the flag to choose the icon names
  // and the record of the direction.
  m_envelopeSection.fadeIn.fadeOut = false;
  m_envelopeSection.fadeOut.fadeOut = true;
  BuildDirection(false);
  BuildDirection(true);
  BuildOptions();

  // Through the ribbon, whose member the montage side answers.
  connect(&g_montageSignaler, &TMontageSignaler::SignalClipSelectionChanged, this,
          [this] { m_ribbon.EnableMontageFadePanels(); });
  connect(&g_montageSignaler, &TMontageSignaler::SignalNewActiveMontage, this,
          [this] { m_ribbon.EnableMontageFadePanels(); });
  connect(section, &TRibbonSection::SignalActivated, this, &TMontageFadeSection::OnActivated);
  // The variant is unchanged when the theme changes, so the update is forced; otherwise it would
  // return early and leave icons made for the old theme.
  RegisterFunctionCalledOnUpdatedTheme(
      [this]
      {
        UpdateFadeShapeGallery(FadeInPart(), FadeInPart().bits, true);
        UpdateFadeShapeGallery(FadeOutPart(), FadeOutPart().bits, true);
      },
      this);
  EnableMontageFadePanels();
  // Forced because the gallery items were added with empty icons, and bits that already equal 0
  // would skip the drawing.
  UpdateFadeShapeGallery(FadeInPart(), 0, true);
  UpdateFadeShapeGallery(FadeOutPart(), 0, true);
  // Comes after both directions are built, since the toggle runs OnEditFadeInToggled, which shows
  // the fade-in panels and hides the others.
  m_editFadeIn->setChecked(true);
  // Joined last, so a fade change hint reaches only a section whose galleries exist.
  FadeSections().append(this);
}

TMontageFadeSection::~TMontageFadeSection()
{
  // The guard still holds this address, because a QPointer is cleared in the QObject destructor,
  // which runs after this one. Entries already cleared are swept out as well.
  FadeSections().removeAll(this);
  FadeSections().removeAll(nullptr);
}

// Builds the zoom, shape and time panels of one direction. They start out allowed for fade-in
// only, matching the part that the constructor checks at its end.
void TMontageFadeSection::BuildDirection(bool fadeOut)
{
  TFadeShapePart& part = fadeOut ? FadeOutPart() : FadeInPart();
  QList<TRibbonPanel*>& panels = fadeOut ? m_fadeOutPanels : m_fadeInPanels;
  auto const panel = [&](char const* title, char const* name)
  {
    TRibbonPanel* const added = m_section->AddPanel(SectionText(title), 1);
    added->setObjectName(QString::fromLatin1(name) + (fadeOut ? "FadeOut" : "FadeIn"));
    added->SetAllowedVisibility(!fadeOut);
    panels << added;
    return added;
  };
  panel(QT_TRANSLATE_NOOP("TRibbonSection", "Zoom"), "Zoom")
      ->AddActionKey(m_ribbon.FindAction(fadeOut ? "ActZoomClipFadeOut" : "ActZoomClipFadeIn"), 2,
                     Qt::ToolButtonTextUnderIcon);

  TRibbonPanel* const shape = panel(QT_TRANSLATE_NOOP("TRibbonSection", "Shape"), "Shape");
  part.group = new TRibbonGalleryGroup(shape);
  part.group->SetSize(QSize(40, 40));
  // Lets the rest of the montage side reach the gallery through the ribbon's record.
  if (TRibbonFadeData* const data = FadeDataOf(m_ribbon, fadeOut))
    data->galleryGroup = part.group;
  // Action keys, icon indexes and gallery items are filled in step; clicks, check marks and icon
  // updates all rely on one position meaning the same shape in each.
  for (int index = 0; index < 7; ++index)
  {
    QAction* const action = m_ribbon.FindAction(FadeShapeActionKey(fadeOut, index));
    part.actions << QByteArray(FadeShapeActionKey(fadeOut, index));
    part.iconIndexes << index;
    // The icon stays empty until UpdateFadeShapeGallery sets it. Without a registered action the
    // text is the catalogue name, stripped of its " (*)" mark.
    part.group->AddItem(
        TGalleryItemColor(QIcon(), 32, action ? action->text() : GetFadeShapeName(index).remove(" (*)")));
  }
  part.gallery = new TRibbonGallery(shape);
  part.gallery->setObjectName(fadeOut ? "FadeOutShapes" : "FadeInShapes");
  part.gallery->SetBaseSize(QSize(280, 41));
  part.gallery->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  part.gallery->setContentsMargins(0, -1, 0, -1);
  part.gallery->SetAutoSizedItemsFromDesiredRowAndColumnCount(1, 7);
  part.gallery->SetGalleryGroup(part.group);
  shape->AddWidget(part.gallery);
  TRibbonGalleryGroup* const group = part.group;
  QList<QByteArray> const actions = part.actions;
  // A click only triggers the action; the check mark comes back through the connection below.
  // Without an active montage the click is ignored.
  connect(part.gallery, &TRibbonGallery::SignalItemClicked, this,
          [this, actions](int index)
          {
            if (!g_montageSignaler.GetActiveMontage())
              return;
            if (QAction* const action = m_ribbon.FindAction(actions.value(index)))
              action->trigger();
          });
  // The group is the receiver, so the connection ends with it. Actions that are not TAction
  // objects are left out, as they lack this signal.
  for (int index = 0; index < actions.size(); ++index)
    if (auto* const action = qobject_cast<TAction*>(m_ribbon.FindAction(actions.at(index))))
      connect(action, &TAction::SignalUpdated, group,
              [group, index, action] { group->SetItemChecked(index, action->isChecked()); });

  TRibbonPanel* const time = panel(QT_TRANSLATE_NOOP("TRibbonSection", "Time"), "Time");
  auto* const field = new TTimeEditControl(time);
  field->setObjectName(fadeOut ? "FadeOutTime" : "FadeInTime");
  field->SetFormat(TTimeEditControl::k_clock_ms);
  field->setToolTip(SectionText("Fade Time"));
  field->setWhatsThis(
      SectionText("Specify a time that you can later set with the <b>Apply</b> button, below."));
  field->SetMinMs(kMinFadeTimeMs);
  field->SetMaxMs(kMaxFadeTimeMs);
  field->SetValueKind(TTimeEditControl::k_audioRange);
  // Set before the connection below is made, so the initial value is not written back to the
  // settings.
  field->SetValueMs(fadeOut ? FadeEditorSettings().fadeOutTime : FadeEditorSettings().fadeInTime);
  connect(field, &TNumericEditControl::SignalNewValue, this,
          [field, fadeOut](double)
          {
            // Whole milliseconds, as the fade commands read them.
            int32_t const ms = std::clamp(field->GetValueMs(), kMinFadeTimeMs, kMaxFadeTimeMs);
            (fadeOut ? FadeEditorSettings().fadeOutTime : FadeEditorSettings().fadeInTime) = ms;
          });
  time->AddWidget(field);
  time->AddActionKey(m_ribbon.FindAction(fadeOut ? "ActSetFadeOutTime" : "ActSetFadeInTime"), 0,
                     Qt::ToolButtonTextBesideIcon);
  // Adds the direction's panels to those that EnableMontageFadePanels switches.
  m_fadePanels << panels;
}

// The options panel is not put into m_fadePanels, so it stays usable without a focused clip.
void TMontageFadeSection::BuildOptions()
{
  TRibbonPanel* const options =
      m_section->AddPanel(QCoreApplication::translate("TRibbonControl", "Options"), 1);
  options->setObjectName("Options");
  m_crossfadeMode = new QComboBox(options);
  m_crossfadeMode->setObjectName("CrossfadeMode");
  for (char const* key : {"ActNoAutoXFading", "ActNoXFadingFreeOverlap"})
    ComboBox::AddItemAction(m_crossfadeMode, m_ribbon.FindAction(key));
  ComboBox::SelectFromBA(m_crossfadeMode, CrossfadeModeActionKey(GlobalMontageOptions().autoCrossfadeMode),
                         BDoNotBlockSignals);
  options->AddWidget(m_crossfadeMode);
  // The signal activated comes from a choice of the user, so the initial selection above triggers
  // no action.
  connect(m_crossfadeMode, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index)
          {
            if (!g_montageSignaler.GetActiveMontage())
              return;
            // The item's data is read as the key of the action to trigger.
            if (QAction* const action = m_ribbon.FindAction(m_crossfadeMode->itemData(index).toByteArray()))
              action->trigger();
          });
  options->AddCheckBox(m_ribbon.FindAction("ActAutoCreateFades"));
}

// Subscribes the section to a montage even while another section is in front, but refreshes the
// galleries only when this one is current. OnActivated calls this again, so the icons catch up
// then.
bool TMontageFadeSection::UpdateForDocument(QObject* document)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  // Montages of other document classes show the section too; only a montage model is followed.
  bool const shown = montage || (TRibbonControl::DocTypeOf(document) & kMontageDocType) != 0;
  m_section->SetShown(shown);
  if (!montage)
    return shown;
  SubscribeSectionToMontage(m_section, montage);
  if (m_ribbon.CurrentSection() == m_section)
    if (TClip const* const clip = montage->GetFocusedClip(false))
      UpdateFadeShapeGalleries(clip);
  return true;
}

void TMontageFadeSection::ReleaseMontageFadeSection(QObject* document)
{
  if (auto* const montage = qobject_cast<TMontage*>(document))
    UnsubscribeSectionFromMontage(m_section, montage);
}

void TMontageFadeSection::EnableMontageFadePanels()
{
  // The fade panels act on the focused clip of the active montage; without one they are all
  // disabled, whichever direction is showing.
  bool const enabled = g_montageSignaler.GetActiveMontageFocusedClip() != nullptr;
  for (TRibbonPanel* const panel : m_fadePanels)
    panel->setEnabled(enabled);
}

void TMontageFadeSection::OnEditFadeInToggled(bool checked)
{
  // Both sets are switched before the layout is rebuilt, so it is computed once for the final
  // choice of panels.
  for (TRibbonPanel* const panel : m_fadeInPanels)
    panel->SetAllowedVisibility(checked);
  for (TRibbonPanel* const panel : m_fadeOutPanels)
    panel->SetAllowedVisibility(!checked);
  m_section->ResetLayoutFully();
  // The buttons moved under a still mouse: none keeps the hover of the place it left.
  for (TRibbonPanel* const panel : checked ? m_fadeInPanels : m_fadeOutPanels)
    for (QAbstractButton* const button : panel->findChildren<QAbstractButton*>())
      FixButtonNotUnderMouse(button);
}

void TMontageFadeSection::UpdateFadeShapeGalleries(TClip const* clip)
{
  // Without a clip or a level envelope the galleries keep the variant they showed last.
  TClipEnvelope const* const level = clip ? clip->m_envelopes.FindLevelEnvelope(true) : nullptr;
  if (!level)
    return;
  // The mask drops the curve itself: 0x280000 leaves 0x80000, which selects the "_ep" icons. The
  // two directions can show different variants.
  UpdateFadeShapeGallery(FadeInPart(), level->GetFadeInShape() & kVariantMask, false);
  UpdateFadeShapeGallery(FadeOutPart(), level->GetFadeOutShape() & kVariantMask, false);
}

void TMontageFadeSection::UpdateFadeShapeGallery(TFadeShapePart& part, uint32_t bits, bool force)
{
  // This runs on each document change and hint, so an unchanged variant costs nothing unless the
  // caller forces a redraw.
  if (!force && bits == part.bits)
    return;
  part.bits = bits;
  // Keeps the record's copy equal to part.bits, which the comparison above uses.
  if (TRibbonFadeData* const data = FadeDataOf(m_ribbon, part.fadeOut))
    data->currentShape = int32_t(bits);
  for (int index = 0; index < part.actions.size(); ++index)
  {
    // Drawn when first shown: the section is hidden until a montage is active.
    QIcon const icon =
        DeferredIcon([name = FadeIconName(part.iconIndexes.at(index), part.fadeOut, bits),
                      gallery = QPointer<QObject>(part.gallery)]
                     { return BuildThemeAwareIcon(QIcon(DrawFadeShapeIcon(name, 32)), gallery); });
    // The gallery item and its action get the same icon, so the shape looks alike wherever the
    // action is shown.
    part.group->SetItemIcon(index, icon);
    if (QAction* const action = m_ribbon.FindAction(part.actions.at(index)))
      action->setIcon(icon);
  }
}

void TMontageFadeSection::OnActivated()
{
  // The level kind is made the edited one first, so the update that follows reads clips whose
  // active envelope is already settled.
  SelectFadeEnvelopeKind(m_ribbon);
  UpdateForDocument(g_montageSignaler.GetActiveMontage());
  EnableMontageFadePanels();
}

void SelectFadeEnvelopeKind(TRibbonControl& ribbon)
{
  auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(ribbon.GetEnvelopeRibbonState());
  if (!data)
    return;
  // If the selector lacks the level kind, findData returns -1 and the selection is cleared;
  // FillEnvelopeTypes then starts from the level kind again.
  if (data->m_typeSelector)
    data->m_typeSelector->setCurrentIndex(data->m_typeSelector->findData(kLevelKind));
  // Called directly, because setting the index in code does not emit the activated signal that a
  // choice of the user does.
  data->SelectEditedEnvelopeKind(kLevelKind);
}

void SetupMontageFadeSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section =
      ribbon.AddSectionByKey("MontageFade", std::max(TRibbonControl::GroupOfKey(kFadeSectionKey), 0), 0);
  // The fade object is looked up on every update instead of captured, since it is created only
  // after this registration. Until it exists the section stays hidden.
  ribbon.EnterSection(kFadeSectionKey, section,
                      [section](QObject* document)
                      {
                        TMontageFadeSection* const fade = section->findChild<TMontageFadeSection*>(
                            "MontageFadeSection", Qt::FindDirectChildrenOnly);
                        if (!fade)
                        {
                          section->SetShown(false);
                          return false;
                        }
                        return fade->UpdateForDocument(document);
                      });
  // Goes through the ribbon to its record, which creates the TMontageFadeSection as a child of the
  // section.
  ribbon.SetupMontageFadePanels(section);
  // One function serves every ribbon, because it walks the shared list of sections.
  SetFadeChangeHint(&OnFadeChanged);
}

TMontageFadeSection* FindMontageFadeSection(TRibbonControl const& ribbon)
{
  TRibbonSection* const section = ribbon.SectionOfKey(kFadeSectionKey);
  // The name must match the object name set in the constructor; a mismatch would make this return
  // null and the callers skip their work silently. Null also when the ribbon has no fade section.
  return section ? section->findChild<TMontageFadeSection*>("MontageFadeSection", Qt::FindDirectChildrenOnly)
                 : nullptr;
}
