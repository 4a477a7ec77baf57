/*
 * Builds the two ribbon sections for audio files and keeps them in step with the active document.
 * RegisterWaveRibbonSections hands over one builder per section key; each builder adds its
 * section, enters it under the same key with a callback that shows or hides it, then fills the
 * panels from actions looked up by name. Choosing a fade shape runs through one helper that stores
 * the shape, updates the button and triggers the fade action. The two fade buttons are shared
 * through file-wide pointers that the process section's builder sets, so a chosen shape can appear
 * on a button only after that builder has run.
 */
#include "source/waveeditor/views/WaveRibbonSections.h"

#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/markers/MagnetOptions.h"
#include "source/montage/FadeShapes.h"
#include "source/montage/ui/FadePixmaps.h"
#include "source/waveeditor/AudioRangeNotices.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace
{
// Guarded pointers: they turn null when the buttons are destroyed, so a shape chosen later skips
// the icon instead of touching a dead widget. Building the section again replaces both.
QPointer<QToolButton> s_fadeInButton;
QPointer<QToolButton> s_fadeOutButton;

// A translation is found by context and text together, and the helpers here use four contexts. A
// string moved from one helper to another shows its source text unless the other context has it
// too.
QString Tr(char const* text)
{
  return QCoreApplication::translate("TRibbon", text);
}

QIcon FadeIcon(int shape, bool fadeOut)
{
  // The name joins a direction prefix and the shape's identifier: an identifier "abc" with fadeOut
  // set gives "@fade_out_abc".
  QString const name = QStringLiteral("%1%2").arg(QLatin1String(fadeOut ? "@fade_out_" : "@fade_in_"),
                                                  QLatin1String(FadeShapeIdentifier(shape)));
  return QIcon(DrawFadeShapeIcon(name, 32));
}

void ApplyChosenFadeShape(TRibbonControl& ribbon, int shape, bool fadeOut)
{
  // Without an active view, or with one whose document is not a TWave, the choice ends here and
  // both the stored shape and the icon stay as they were.
  TView* view = g_waveSignaler.GetActiveView();
  auto* document = view ? qobject_cast<TWave*>(view->GetDocument()) : nullptr;
  if (!document)
    return;
  bool whole = false;
  GetProcessRange(*document, &whole);
  if (whole && !document->HasSelection() && g_waveDocumentOptions.processAllIfNoSelection)
  {
    ShowSelectAudioRangeInfo();
    return;
  }
  (fadeOut ? g_fadeOutShape : g_fadeInShape) = shape;
  if (QToolButton* button = fadeOut ? s_fadeOutButton.data() : s_fadeInButton.data())
    button->setIcon(FadeIcon(shape, fadeOut));
  // The shape reaches the fade through the global, not as an argument, so it has to be stored
  // before the action is triggered.
  if (TActionRegistry* registry = ribbon.GetActionRegistry())
    registry->TriggerAction(fadeOut ? "ActFadeOut" : "ActFadeIn");
}
} // namespace

void OnFadeInShapeChosen(TRibbonControl& ribbon, int shape)
{
  ApplyChosenFadeShape(ribbon, shape, false);
}

void OnFadeOutShapeChosen(TRibbonControl& ribbon, int shape)
{
  ApplyChosenFadeShape(ribbon, shape, true);
}

bool ShowWaveProcessSection(TRibbonControl& ribbon, QObject* document)
{
  // The cast gives null for a null document as well, so the section hides when there is none. Only
  // a TWave counts here, while the edit section also accepts a document by its type.
  bool const shown = qobject_cast<TWave*>(document) != nullptr;
  if (TRibbonSection* const section = ribbon.SectionOfKey(16))
    section->SetShown(shown);
  return shown;
}

namespace
{

// The entries hold the ribbon by reference, so it has to outlive the menu, which belongs to the
// parent widget.
QMenu* FadeMenu(TRibbonControl& ribbon, QWidget* parent, bool fadeOut)
{
  auto* menu = new QMenu(parent);
  for (int shape : g_fadeShapes)
  {
    QAction* entry = menu->addAction(FadeShapeName(shape));
    // The shape number travels with the entry, so the handler that draws the icons later needs
    // nothing but the menu and the direction.
    entry->setData(shape);
    QObject::connect(entry, &QAction::triggered, menu,
                     [&ribbon, shape, fadeOut]
                     { fadeOut ? OnFadeOutShapeChosen(ribbon, shape) : OnFadeInShapeChosen(ribbon, shape); });
  }
  // The curves are drawn when the menu first shows, not while the window starts.
  QObject::connect(menu, &QMenu::aboutToShow, menu,
                   [menu, fadeOut]
                   {
                     // Entries that already have an icon are skipped, so the drawing happens at
                     // the first opening and later openings reuse it.
                     for (QAction* const entry : menu->actions())
                       if (entry->icon().isNull())
                         entry->setIcon(FadeIcon(entry->data().toInt(), fadeOut));
                   });
  return menu;
}

// A menu of the actions of the keys; null keys are separators, keys without an action are left out.
TMenu* ActionMenu(TRibbonControl& ribbon, QWidget* parent, QByteArray const& name,
                  std::initializer_list<char const*> keys)
{
  auto* menu = new TMenu(QString(), parent);
  menu->setObjectName(QString::fromLatin1(name));
  for (char const* key : keys)
  {
    // The null test comes first because a null key stands for a separator and must not reach
    // FindAction.
    if (!key)
      menu->AddSeparator();
    else if (QAction* action = ribbon.FindAction(key))
      menu->AddAction(action);
  }
  return menu;
}

QToolButton* AddMenuButton(TRibbonControl& ribbon, TRibbonPanel* panel, QByteArray const& name,
                           char const* title, QIcon const& icon, char const* help,
                           std::initializer_list<char const*> keys)
{
  QMenu* menu = ActionMenu(ribbon, panel, name, keys);
  QToolButton* button = panel->AddMenu(icon, QCoreApplication::translate("TRibbonPanel", title), menu,
                                       Qt::ToolButtonTextBesideIcon);
  // The button carries the same object name as its menu, so a search by name has to ask for the
  // widget type too.
  button->setObjectName(QString::fromLatin1(name));
  button->setWhatsThis(QCoreApplication::translate("TRibbonSection", help));
  return button;
}

// Keeps a menu open while its entries are clicked or chosen by key: the entry triggers and the menu
// stays, so that several options are set in one go.
class TStickyMenuFilter : public QObject
{
public:
  using QObject::QObject;

protected:
  // Returning true swallows the event: QMenu then doesn't see the release or key that would close
  // it, which is why the entry has to be triggered by hand. Returning false leaves the event to
  // the menu's normal handling.
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    auto* const menu = qobject_cast<QMenu*>(watched);
    if (!menu)
      return false;
    QAction* action = nullptr;
    // Only the release is taken over; the press still reaches QMenu. A release outside the entries
    // yields no action and passes through, so the menu can still be dismissed.
    if (event->type() == QEvent::MouseButtonRelease)
      action = menu->actionAt(static_cast<QMouseEvent*>(event)->pos());
    else if (event->type() == QEvent::KeyPress)
    {
      int const key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        action = menu->activeAction();
    }
    // Separators, disabled entries and entries that open a submenu keep the standard behaviour;
    // triggering the last kind here would keep its submenu from being handled by QMenu.
    if (!action || action->isSeparator() || !action->isEnabled() || action->menu())
      return false;
    // This also flips the check mark of a checkable entry, so no separate toggling is needed.
    action->trigger();
    return true;
  }
};

QString PanelTitle(char const* text)
{
  return QCoreApplication::translate("TRibbonControl", text);
}

} // namespace

void KeepMenuOpenWhileChoosing(QMenu* menu)
{
  // The filter is a child of the menu and is deleted with it. If it is installed twice an entry
  // still triggers once, because Qt asks the newest filter first and stops when that one returns
  // true.
  if (menu)
    menu->installEventFilter(new TStickyMenuFilter(menu));
}

bool UpdateWaveEditSection(TRibbonControl& ribbon, QObject* document)
{
  // An audio file document, or a document the audio file factory made.
  bool const shown =
      qobject_cast<TWave*>(document) != nullptr || (TRibbonControl::DocTypeOf(document) & 1) != 0;
  // For a document that is not a TWave the lowest type bit alone decides: a type of 3 shows the
  // section, a type of 2 hides it. The answer is returned even if the section does not exist yet.
  if (TRibbonSection* const section = ribbon.SectionOfKey(6))
    section->SetShown(shown);
  return shown;
}

void SetupWaveEditSection(TRibbonControl& ribbon)
{
  TRibbonSection* section = ribbon.AddSectionByKey("EditWave", 1, 0);
  // The key has to match the one UpdateWaveEditSection looks up, or the callback would not find
  // this section. The callback holds the ribbon by reference, so the ribbon must outlive it.
  ribbon.EnterSection(6, section,
                      [&ribbon](QObject* document) { return UpdateWaveEditSection(ribbon, document); });
  auto const key = [&ribbon](char const* name) { return ribbon.FindAction(name); };

  TRibbonPanel* tools = section->AddPanel(PanelTitle("Tools"), 2);
  tools->AddActionKey(key("ActWaveToolTimeSelection"), 0, Qt::ToolButtonIconOnly);
  tools->AddSeparator();
  tools->AddActionKey(key("ActWaveToolPlay"), 0, Qt::ToolButtonIconOnly);

  TRibbonPanel* selection = section->AddPanel(PanelTitle("Time Selection"), 0);
  AddMenuButton(ribbon, selection, "Extend", "Extend", Icon(QStringLiteral("wave_selection_extend 16")),
                "Various ways to create or extend the time selection.",
                {"ActSelectWaveExtendTillStart", "ActSelectWaveExtendTillEnd",
                 "ActSelectWaveExtendTillPrevEdge", "ActSelectWaveExtendTillNextEdge",
                 "ActSelectWaveExtendTillCursor", nullptr, "ActSelectWaveFromCursorTillStart",
                 "ActSelectWaveFromCursorTillEnd", "ActSelectWaveFromCursorTillPrevEdge",
                 "ActSelectWaveFromCursorTillNextEdge", nullptr, "ActSelectionStartAtPlayback",
                 "ActSelectionEndAtPlayback", nullptr, "ActDoubleWaveSelection", "ActHalveWaveSelection"});
  selection->AddActionKey(key("ActToggleWaveSelection"), 0, Qt::ToolButtonTextBesideIcon);
  selection->AddActionKey(key("ActSelectAllWave"), 0, Qt::ToolButtonTextBesideIcon);
  AddMenuButton(ribbon, selection, "Channels", "Channels", QIcon(), "Change channel selection.",
                {"ActSelectAllWaveChannels", "ActSelectLeftChannelOnly", "ActSelectRightChannelOnly"});
  AddMenuButton(ribbon, selection, "Regions", "Regions", QIcon(),
                "Select the marked region that is located at the mouse position.",
                {"ActSelectWaveGenericRegion"});

  TRibbonPanel* clipboard = section->AddPanel(PanelTitle("Clipboard"), 1);
  clipboard->AddActionKey(key("ActCutWave"), 0, Qt::ToolButtonTextBesideIcon);
  clipboard->AddActionKeyWithMenu(key("ActCopyWave"), 0, Qt::ToolButtonTextBesideIcon, nullptr, 1);
  clipboard->AddActionKeyWithMenu(key("ActPasteWave"), 2, Qt::ToolButtonTextUnderIcon,
                                  ActionMenu(ribbon, clipboard, "PasteMenu",
                                             {"ActPasteOverwrite", "ActPasteAppend", "ActPastePrepend",
                                              "ActPasteMultipleCopies", "ActPasteMix"}),
                                  1);
  // Kept in a variable because the shape actions are connected to the button below, once the
  // button exists.
  TMenu* const shapes = ActionMenu(ribbon, clipboard, "CrossfadeMenu",
                                   {"ActXFadeLinear", "ActXFadeSinus", "ActXFadeSquareRoot"});
  if (QToolButton* crossfade =
          clipboard->AddActionKeyWithMenu(key("ActXFade"), 2, Qt::ToolButtonTextUnderIcon, shapes, 1))
  {
    crossfade->setObjectName(QStringLiteral("CrossfadeButton"));
    // This property holds the key that a click runs. It starts with the linear shape, so a click
    // before any shape was chosen triggers "ActXFadeLinear".
    crossfade->setProperty("_ambrel_ActionKey", QByteArray("ActXFadeLinear"));
    // The button remembers the shape chosen last: its icon and the action its main part runs. A
    // registry that only asks the shapes for their state changes nothing.
    QPointer<QToolButton> const button(crossfade);
    for (QAction* shape : shapes->actions())
      QObject::connect(shape, &QAction::triggered, crossfade,
                       [button, shape, &ribbon]
                       {
                         // The registry is fetched anew at each trigger instead of being captured.
                         // If there is none, the shape is still remembered.
                         TActionRegistry const* const registry = ribbon.GetActionRegistry();
                         if (!button || (registry && !registry->IsExecuteContextRO()))
                           return;
                         button->setIcon(shape->icon());
                         // The action's object name becomes the key to run, so it has to be the
                         // name the registry knows. After "ActXFadeSinus" was chosen, the next
                         // click on the main part triggers that one.
                         button->setProperty("_ambrel_ActionKey", shape->objectName().toLatin1());
                       });
    QObject::connect(crossfade, &QToolButton::clicked, crossfade,
                     [button, &ribbon]
                     {
                       TActionRegistry* registry = ribbon.GetActionRegistry();
                       if (button && registry)
                         registry->TriggerAction(button->property("_ambrel_ActionKey").toByteArray());
                     });
    // The main part runs the remembered shape, not "ActXFade" itself; the button follows its state.
    QAction* paste = key("ActXFade");
    // A tool button triggers its default action when clicked, so leaving "ActXFade" in place would
    // run it in addition to the handler above. Without a default action the button no longer takes
    // over text, icon and state, hence the lines that copy them once by hand.
    crossfade->removeAction(paste);
    crossfade->setDefaultAction(nullptr);
    crossfade->setText(paste->text());
    crossfade->setIcon(paste->icon());
    crossfade->setEnabled(paste->isEnabled());
    // Just the enabled state is followed. Copying the icon here too would overwrite the remembered
    // shape's icon at the action's next change.
    QObject::connect(paste, &QAction::changed, crossfade,
                     [button, paste]
                     {
                       if (button)
                         button->setEnabled(paste->isEnabled());
                     });
  }

  TRibbonPanel* cutting = section->AddPanel(PanelTitle("Cutting"), 0);
  for (char const* name :
       {"ActTrimWave", "ActRemoveWaveRange", "ActFastMute", "ActSilence", "ActSwapChannels"})
    cutting->AddActionKey(key(name), 0, Qt::ToolButtonTextBesideIcon);

  TRibbonPanel* nudge = section->AddPanel(PanelTitle("Nudge"), 1);
  for (char const* name : {"ActWaveNudgeLeft", "ActWaveNudgeRight"})
    nudge->AddActionKey(key(name), 0, Qt::ToolButtonIconOnly);

  TRibbonPanel* snapping = section->AddPanel(PanelTitle("Snapping"), 1);
  snapping->AddCheckBox(key("ActSnapToZeroCrossing"));
  QAction* userMagnets = key("ActSnapToUserMagnets");
  snapping->AddCheckBox(userMagnets);
  QToolButton* magnets =
      AddMenuButton(ribbon, snapping, "Magnets", "Magnets", Icon(QStringLiteral("magnet 16")),
                    "Set what bounds can be snapped to.",
                    {"ActMagnetizeStart", "ActMagnetizeEnd", "ActMagnetizeTime", "ActMagnetizeMarkers",
                     "ActMagnetizeSelectionEdges", "ActMagnetizeCursor"});
  // The cast holds because ActionMenu creates a TMenu for each button made by AddMenuButton; the
  // signal connected below needs that type.
  auto* const magnetMenu = static_cast<TMenu*>(magnets->menu());
  KeepMenuOpenWhileChoosing(magnetMenu);
  // Two handlers set this menu's enabled state: this one reads the stored option, the one below
  // reads the action's check mark.
  QObject::connect(magnetMenu, &TMenu::SignalAboutToBeAutoEnabled, magnetMenu,
                   [magnetMenu] { magnetMenu->setEnabled(g_magnetOptions.useWaveUserMagnets); });
  if (userMagnets)
  {
    // The menu (its own action with it) and its button follow the user magnets' check mark: each
    // time the registry brings the action up to date, and when its check mark changes otherwise.
    QPointer<QToolButton> const button(magnets);
    // The menu can be a plain pointer because it is the receiver of both connections, which end
    // when it is destroyed. The button is guarded since it may go first.
    auto const follow = [button, magnetMenu, userMagnets]
    {
      magnetMenu->setEnabled(userMagnets->isChecked());
      if (button)
        button->setEnabled(userMagnets->isChecked());
    };
    if (auto* const snap = qobject_cast<TAction*>(userMagnets))
      QObject::connect(snap, &TAction::SignalUpdated, magnetMenu, follow);
    QObject::connect(userMagnets, &QAction::changed, magnetMenu, follow);
    // Called once directly because the signals report later changes, not the present state. The
    // connections are made before UpdateAction so that a refresh it causes reaches the handler.
    follow();
    if (TActionRegistry* registry = ribbon.GetActionRegistry())
      registry->UpdateAction("ActSnapToUserMagnets");
  }
}

namespace
{

void BuildWaveProcessSection(TRibbonControl& ribbon)
{
  TRibbonSection* section = ribbon.AddSectionByKey("WaveProcess", 3, 0);
  // Key 16 must be the same here, in ShowWaveProcessSection and in the registration, or showing
  // and hiding would miss this section.
  ribbon.EnterSection(16, section,
                      [&ribbon](QObject* document) { return ShowWaveProcessSection(ribbon, document); });
  TRibbonPanel* level = section->AddPanel(Tr("Level"), 0);
  for (char const* name : {"ActGain", "ActWaveLevelEnvelope"})
    level->AddActionWithPresetMenu(ribbon.FindAction(name), 0, Qt::ToolButtonTextBesideIcon);
  level->AddActionKey(ribbon.FindAction("ActEliminateDcOffset"), 0, Qt::ToolButtonTextBesideIcon);
  section->AddPanel(Tr("Normalizing"), 0)
      ->AddActionWithPresetMenu(ribbon.FindAction("ActNormalizer"), 2, Qt::ToolButtonTextUnderIcon);
  TRibbonPanel* fading = section->AddPanel(Tr("Fading"), 0);
  // The loop starts with false, so the fade-in button is added before the fade-out button.
  for (bool const fadeOut : {false, true})
  {
    QMenu* menu = FadeMenu(ribbon, fading, fadeOut);
    menu->setObjectName(fadeOut ? "FadeOutShapes" : "FadeInShapes");
    QToolButton* button = fading->AddActionKey(ribbon.FindAction(fadeOut ? "ActFadeOut" : "ActFadeIn"), 2,
                                               Qt::ToolButtonTextUnderIcon);
    if (!button)
      // Without the action the menu still offers the shapes.
      button = fading->AddMenu(FadeIcon(0, fadeOut), QString(), nullptr, Qt::ToolButtonTextUnderIcon);
    // Both ways of getting a button meet here. The fallback was created with a null menu, so the
    // shapes are attached in this one place.
    button->setMenu(menu);
    // Splits the button: the arrow opens the shapes, while the main part stays free to run the
    // fade action with the shape stored last.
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
  TRibbonControl::RegisterSectionBuilder(6, &SetupWaveEditSection);
  TRibbonControl::RegisterSectionBuilder(16, &BuildWaveProcessSection);
}
