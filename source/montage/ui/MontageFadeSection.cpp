#include "source/montage/ui/MontageFadeSection.h"

#include "platform/ambrel/TAction.h"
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

#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QSizePolicy>
#include <QToolButton>

#include <algorithm>

namespace
{
int const kFadeSectionKey = 19;
// The EDocType bit of montages.
int const kMontageDocType = 2;
uint32_t const kVariantMask = 0xc0000;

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

// The generated icon's name of a shape (its index in the gallery) with the variant's suffix.
QString FadeIconName(int index, bool fadeOut, uint32_t bits)
{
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

void OnFadeChanged(TMontage& montage, int32_t clipUid, int kind)
{
  (void)kind;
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
  TRibbonPanel* const edit = section->Panels().value(0);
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
  ribbon.SetEnvelopePartActions(m_editFadeIn, m_editFadeOut);
  m_fadePanels << edit;

  m_fadeIn.fadeOut = false;
  m_fadeOut.fadeOut = true;
  BuildDirection(false);
  BuildDirection(true);
  BuildOptions();

  connect(&g_montageSignaler, &TMontageSignaler::SignalClipSelectionChanged, this,
          &TMontageFadeSection::EnableFadePanels);
  connect(&g_montageSignaler, &TMontageSignaler::SignalNewActiveMontage, this,
          &TMontageFadeSection::EnableFadePanels);
  connect(&ribbon, &TRibbon::SignalCurrentSectionChanged, this,
          [this](int index)
          {
            if (m_ribbon.SectionAt(index) == m_section)
              OnActivated();
          });
  RegisterFunctionCalledOnUpdatedTheme(
      [this]
      {
        UpdateFadeShapeGallery(m_fadeIn, m_fadeIn.bits, true);
        UpdateFadeShapeGallery(m_fadeOut, m_fadeOut.bits, true);
      },
      this);
  EnableFadePanels();
  UpdateFadeShapeGallery(m_fadeIn, 0, true);
  UpdateFadeShapeGallery(m_fadeOut, 0, true);
  m_editFadeIn->setChecked(true);
  FadeSections().append(this);
}

TMontageFadeSection::~TMontageFadeSection()
{
  FadeSections().removeAll(this);
  FadeSections().removeAll(nullptr);
}

void TMontageFadeSection::BuildDirection(bool fadeOut)
{
  TFadeShapePart& part = fadeOut ? m_fadeOut : m_fadeIn;
  QList<TRibbonPanel*>& panels = fadeOut ? m_fadeOutPanels : m_fadeInPanels;
  auto const panel = [&](char const* title, char const* name)
  {
    TRibbonPanel* const added = m_section->AddPanel(SectionText(title), 1);
    added->setObjectName(QString::fromLatin1(name) + (fadeOut ? "FadeOut" : "FadeIn"));
    added->setVisible(!fadeOut);
    panels << added;
    return added;
  };
  panel(QT_TRANSLATE_NOOP("TRibbonSection", "Zoom"), "Zoom")
      ->AddActionKey(m_ribbon.FindAction(fadeOut ? "ActZoomClipFadeOut" : "ActZoomClipFadeIn"), 2,
                     Qt::ToolButtonTextUnderIcon);

  TRibbonPanel* const shape = panel(QT_TRANSLATE_NOOP("TRibbonSection", "Shape"), "Shape");
  part.group = new TRibbonGalleryGroup(shape);
  part.group->SetSize(QSize(40, 40));
  char const* const* keys = fadeOut ? kFadeOutShapes : kFadeInShapes;
  for (int index = 0; index < 7; ++index)
  {
    QAction* const action = m_ribbon.FindAction(keys[index]);
    part.actions << QByteArray(keys[index]);
    part.iconIndexes << index;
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
  connect(part.gallery, &TRibbonGallery::SignalItemClicked, this,
          [this, actions](int index)
          {
            if (!g_montageSignaler.GetActiveMontage())
              return;
            if (QAction* const action = m_ribbon.FindAction(actions.value(index)))
              action->trigger();
          });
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
  field->SetValueMs(fadeOut ? FadeEditorSettings().fadeOutTime : FadeEditorSettings().fadeInTime);
  connect(field, &TNumericEditControl::SignalNewValue, this,
          [field, fadeOut](double)
          {
            // Whole milliseconds, as the fade commands read them.
            int32_t const ms = std::clamp(field->GetValueMs(), kMinFadeTimeMs, kMaxFadeTimeMs);
            (fadeOut ? FadeEditorSettings().fadeOutTime : FadeEditorSettings().fadeInTime) = ms;
          });
  time->AddWidget(field);
  (fadeOut ? m_fadeOutTime : m_fadeInTime) = field;
  time->AddActionKey(m_ribbon.FindAction(fadeOut ? "ActSetFadeOutTime" : "ActSetFadeInTime"), 0,
                     Qt::ToolButtonTextBesideIcon);
  m_fadePanels << panels;
}

void TMontageFadeSection::BuildOptions()
{
  TRibbonPanel* const options =
      m_section->AddPanel(QCoreApplication::translate("TRibbonControl", "Options"), 1);
  options->setObjectName("Options");
  m_crossfadeMode = new QComboBox(options);
  m_crossfadeMode->setObjectName("CrossfadeMode");
  for (char const* key : {"ActNoAutoXFading", "ActNoXFadingFreeOverlap"})
    if (QAction* const action = m_ribbon.FindAction(key))
      m_crossfadeMode->addItem(action->icon(), action->text(), QByteArray(key));
  int const selected =
      m_crossfadeMode->findData(CrossfadeModeActionKey(GlobalMontageOptions().autoCrossfadeMode));
  if (selected >= 0)
    m_crossfadeMode->setCurrentIndex(selected);
  options->AddWidget(m_crossfadeMode);
  connect(m_crossfadeMode, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index)
          {
            if (!g_montageSignaler.GetActiveMontage())
              return;
            if (QAction* const action = m_ribbon.FindAction(m_crossfadeMode->itemData(index).toByteArray()))
              action->trigger();
          });
  options->AddCheckBox(m_ribbon.FindAction("ActAutoCreateFades"));
}

bool TMontageFadeSection::UpdateForDocument(QObject* document)
{
  auto* const montage = qobject_cast<TMontage*>(document);
  // Montages of other document classes show the section too; only a montage model is followed.
  bool const shown = montage || (TRibbonControl::DocTypeOf(document) & kMontageDocType) != 0;
  m_section->SetShown(shown);
  if (!montage)
    return shown;
  if (auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(m_ribbon.GetEnvelopeRibbonState()))
    data->SubscribeSectionToMontageEvents(montage);
  if (m_ribbon.CurrentSection() == m_section)
    if (TClip const* const clip = montage->GetFocusedClip(false))
      UpdateFadeShapeGalleries(clip);
  return true;
}

void TMontageFadeSection::ReleaseMontage()
{
  if (auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(m_ribbon.GetEnvelopeRibbonState()))
    data->UnsubscribeSectionFromMontageEvents();
}

void TMontageFadeSection::EnableFadePanels()
{
  bool const enabled = g_montageSignaler.GetActiveMontageFocusedClip() != nullptr;
  for (TRibbonPanel* const panel : m_fadePanels)
    panel->setEnabled(enabled);
}

void TMontageFadeSection::OnEditFadeInToggled(bool checked)
{
  for (TRibbonPanel* const panel : m_fadeInPanels)
    panel->setVisible(checked);
  for (TRibbonPanel* const panel : m_fadeOutPanels)
    panel->setVisible(!checked);
}

void TMontageFadeSection::UpdateFadeShapeGalleries(TClip const* clip)
{
  TClipEnvelope const* const level = clip ? clip->m_envelopes.FindLevelEnvelope(true) : nullptr;
  if (!level)
    return;
  UpdateFadeShapeGallery(m_fadeIn, level->GetFadeInShape() & kVariantMask, false);
  UpdateFadeShapeGallery(m_fadeOut, level->GetFadeOutShape() & kVariantMask, false);
}

void TMontageFadeSection::UpdateFadeShapeGallery(TFadeShapePart& part, uint32_t bits, bool force)
{
  if (!force && bits == part.bits)
    return;
  part.bits = bits;
  for (int index = 0; index < part.actions.size(); ++index)
  {
    QIcon const icon(DrawFadeShapeIcon(FadeIconName(part.iconIndexes.at(index), part.fadeOut, bits), 32));
    part.group->SetItemIcon(index, icon);
    if (QAction* const action = m_ribbon.FindAction(part.actions.at(index)))
      action->setIcon(icon);
  }
  ++m_redraws;
}

void TMontageFadeSection::OnActivated()
{
  TMontage* const montage = g_montageSignaler.GetActiveMontage();
  if (auto* const data = dynamic_cast<TMontageEnvelopeRibbonData*>(m_ribbon.GetEnvelopeRibbonState()))
  {
    if (data->m_typeSelector)
      data->m_typeSelector->setCurrentIndex(data->m_typeSelector->findData(0x20002));
    data->SelectEditedEnvelopeKind(0x20002);
  }
  UpdateForDocument(montage);
  EnableFadePanels();
}

void SetupMontageFadeSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section =
      ribbon.AddSectionByKey("MontageFade", std::max(TRibbonControl::GroupOfKey(kFadeSectionKey), 0), 0);
  section->AddPanel(SectionText(QT_TRANSLATE_NOOP("TRibbonSection", "Edit")), 1);
  auto* const fade = new TMontageFadeSection(ribbon, section);
  QPointer<TMontageFadeSection> const guard(fade);
  ribbon.EnterSection(kFadeSectionKey, section,
                      [guard](QObject* document)
                      {
                        if (!guard)
                          return false;
                        if (!qobject_cast<TMontage*>(document))
                          guard->ReleaseMontage();
                        return guard->UpdateForDocument(document);
                      });
  SetFadeChangeHint(&OnFadeChanged);
}

TMontageFadeSection* FindMontageFadeSection(TRibbonControl const& ribbon)
{
  TRibbonSection* const section = ribbon.SectionOfKey(kFadeSectionKey);
  return section ? section->findChild<TMontageFadeSection*>("MontageFadeSection", Qt::FindDirectChildrenOnly)
                 : nullptr;
}
