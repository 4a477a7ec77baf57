#include "source/waveeditor/views/WaveRibbonSections.h"

#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/montage/FadeShapes.h"
#include "source/waveeditor/AudioRangeNotices.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

namespace
{
QPointer<QToolButton> s_fadeInButton;
QPointer<QToolButton> s_fadeOutButton;

QString Tr(char const* text)
{
  return QCoreApplication::translate("TRibbon", text);
}

QIcon FadeIcon(int shape, bool fadeOut)
{
  QString const name = QStringLiteral("%1%2").arg(QLatin1String(fadeOut ? "@fade_out_" : "@fade_in_"),
                                                  QLatin1String(FadeShapeIdentifier(shape)));
  return QIcon(GetFadePixmap(name, 32));
}

void OnFadeShapeChosen(TRibbonControl& ribbon, int shape, bool fadeOut)
{
  TView* view = g_waveSignaler.GetActiveView();
  auto* document = view ? qobject_cast<TWave*>(view->GetDocument()) : nullptr;
  if (!document)
    return;
  bool whole = false;
  GetProcessRange(*document, &whole);
  if (whole && !document->HasSelection() && g_waveDocumentOptions.processAllIfNoSelection)
  {
    WarnNoAudioRange();
    return;
  }
  (fadeOut ? g_fadeOutShape : g_fadeInShape) = shape;
  if (QToolButton* button = fadeOut ? s_fadeOutButton.data() : s_fadeInButton.data())
    button->setIcon(FadeIcon(shape, fadeOut));
  if (TActionRegistry* registry = ribbon.GetActionRegistry())
    registry->TriggerAction(fadeOut ? "ActFadeOut" : "ActFadeIn");
}

QMenu* FadeMenu(TRibbonControl& ribbon, QWidget* parent, bool fadeOut)
{
  auto* menu = new QMenu(parent);
  for (int shape : g_fadeShapes)
  {
    QAction* entry = menu->addAction(FadeShapeName(shape));
    entry->setData(shape);
    QObject::connect(entry, &QAction::triggered, menu,
                     [&ribbon, shape, fadeOut] { OnFadeShapeChosen(ribbon, shape, fadeOut); });
  }
  // The curves are drawn when the menu first shows, not while the window starts.
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu, fadeOut]
                   {
                     for (QAction* const entry : menu->actions())
                       if (entry->icon().isNull())
                         entry->setIcon(FadeIcon(entry->data().toInt(), fadeOut));
                   });
  return menu;
}

void BuildWaveProcessSection(TRibbonControl& ribbon)
{
  TRibbonSection* section = ribbon.AddSectionByKey("WaveProcess", 3, 0);
  ribbon.EnterSection(16, section,
                      [section](QObject* document)
                      {
                        bool const shown = qobject_cast<TWave*>(document) != nullptr;
                        section->SetShown(shown);
                        return shown;
                      });
  TRibbonPanel* level = section->AddPanel(Tr("Level"), 0);
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope"})
    level->AddActionWithPresetMenu(ribbon.FindAction(name), 0, Qt::ToolButtonTextBesideIcon);
  level->AddActionKey(ribbon.FindAction("ActEliminateDcOffset"), 0, Qt::ToolButtonTextBesideIcon);
  section->AddPanel(Tr("Normalizing"), 0)
      ->AddActionWithPresetMenu(ribbon.FindAction("ActNormalizer"), 2, Qt::ToolButtonTextUnderIcon);
  TRibbonPanel* fading = section->AddPanel(Tr("Fading"), 0);
  for (bool const fadeOut : {false, true})
  {
    QMenu* menu = FadeMenu(ribbon, fading, fadeOut);
    menu->setObjectName(fadeOut ? "FadeOutShapes" : "FadeInShapes");
    QToolButton* button = fading->AddActionKey(ribbon.FindAction(fadeOut ? "ActFadeOut" : "ActFadeIn"), 2,
                                               Qt::ToolButtonTextUnderIcon);
    if (!button)
      // Without the action the menu still offers the shapes.
      button = fading->AddMenu(FadeIcon(0, fadeOut), QString(), nullptr, Qt::ToolButtonTextUnderIcon);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    (fadeOut ? s_fadeOutButton : s_fadeInButton) = button;
  }
  TRibbonPanel* other = section->AddPanel(Tr("Other"), 1);
  for (char const* name : {"ActInvertPhase", "ActReverseWave", "ActConvertSampleRate"})
    other->AddActionKey(ribbon.FindAction(name), 0, Qt::ToolButtonTextBesideIcon);
}
} // namespace

void RegisterWaveRibbonSections()
{
  TRibbonControl::RegisterSectionBuilder(6, [](TRibbonControl& ribbon)
                                         { ribbon.AddDocumentSection(6, "EditWave", 1); });
  TRibbonControl::RegisterSectionBuilder(16, &BuildWaveProcessSection);
}
