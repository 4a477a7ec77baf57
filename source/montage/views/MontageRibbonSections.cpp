/*
 * Builds the ribbon's montage sections and decides which of them show for a document. Registration
 * hands over one builder per key; the builders here add their section and enter it with a lambda
 * that calls the matching Configure function. The edit and insert ones look their section up again
 * by the same key and show or hide it. EditEndCuePointOffset changes the focused clip itself and
 * is reached from the "End Offset..." entry of the Clip panel.
 */
#include "source/montage/views/MontageRibbonSections.h"

#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TMenu.h"
#include "platform/ambrel/TPickedStuff.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/documents/TWave.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageFadeSection.h"
#include "source/montage/ui/TEndCuePointOffset.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/waveeditor/views/WaveEditorFunctions.h"
#include "source/waveeditor/views/WaveRibbonSections.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QPointer>
#include <QToolButton>

namespace
{
// The same key registers the builder, enters the section and finds it again later, so all three
// uses must agree.
int const kEditMontageKey = 7;
int const kInsertKey = 14;
int const kProcessKey = 17;
// EDocType bits of audio files and montages.
int const kWaveType = 1;
// A bit to be tested with &, not a plain number: a type of 3 would count as both audio file and
// montage.
int const kMontageType = 2;

QString PanelTitle(char const* text)
{
  return QCoreApplication::translate("TRibbonControl", text);
}

// Accepts the montage object itself as well as an object whose document type has the montage bit.
// The cast gives null for a null document, so the answer then rests on DocTypeOf alone.
bool IsMontage(QObject* document)
{
  return qobject_cast<TMontage*>(document) || (TRibbonControl::DocTypeOf(document) & kMontageType) != 0;
}

bool IsWave(QObject* document)
{
  return qobject_cast<TWave*>(document) || (TRibbonControl::DocTypeOf(document) & kWaveType) != 0;
}

// A null key makes a separator. A key without an action is left out silently, so the menu can be
// shorter than the list.
TMenu* ActionMenu(TRibbonControl& ribbon, QWidget* parent, std::initializer_list<char const*> keys)
{
  auto* menu = new TMenu(QString(), parent);
  for (char const* key : keys)
    if (!key)
      menu->AddSeparator();
    else if (QAction* action = ribbon.FindAction(key))
      menu->AddAction(action);
  return menu;
}

// The title comes in untranslated and is translated here, which is why callers mark it with
// QT_TRANSLATE_NOOP; whatsThis must already be translated.
QToolButton* AddMenuButton(TRibbonPanel* panel, QMenu* menu, char const* name, char const* title,
                           char const* icon, QString const& whatsThis)
{
  QToolButton* const button =
      panel->AddMenu(Icon(QString::fromLatin1(icon)), PanelTitle(title), menu, Qt::ToolButtonTextBesideIcon);
  button->setObjectName(QString::fromLatin1(name));
  menu->setWhatsThis(whatsThis);
  return button;
}

void AddSnappingPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* const panel = section->AddPanel(PanelTitle("Snapping"), 1);
  QAction* const snap = ribbon.FindAction("ActGlobalSnap");
  panel->AddCheckBox(snap);
  TMenu* const menu = ActionMenu(ribbon, panel,
                                 {"ActMonMagnetizeStart", "ActMonMagnetizeClipStart",
                                  "ActMonMagnetizeClipEnd", "ActMonMagnetizeCue", "ActMonMagnetizeEndCue",
                                  "ActMonMagnetizeTime", "ActMonMagnetizeMarkers", "ActMonMagnetizeCursor"});
  KeepMenuOpenWhileChoosing(menu);
  QToolButton* const magnets =
      AddMenuButton(panel, menu, "Magnets", QT_TRANSLATE_NOOP("TRibbonControl", "Magnets"), "magnet 16",
                    PanelTitle("Set what bounds can be snapped to."));
  // The magnets only matter while snapping is on.
  QPointer<QToolButton> const button(magnets);
  // The QPointer turns null once the button is deleted, so a late call does nothing. Without a
  // snap action the button is disabled.
  auto const follow = [button, snap]
  {
    if (button)
      button->setEnabled(snap && snap->isEnabled() && snap->isChecked());
  };
  if (snap)
  {
    // A TAction has an update signal of its own besides Qt's changed, and both lead to follow.
    // Running it twice does no harm, as it only sets the state that the snap action has now. With
    // the button as context, both connections end when it is deleted.
    if (auto* const seeded = qobject_cast<TAction*>(snap))
      QObject::connect(seeded, &TAction::SignalUpdated, magnets, follow);
    QObject::connect(snap, &QAction::changed, magnets, follow);
  }
  // No signal has arrived yet, so the first state is set by hand.
  follow();
}

void AddClipPanel(TRibbonControl& ribbon, TRibbonSection* section)
{
  TRibbonPanel* const panel = section->AddPanel(PanelTitle("Clip"), 1);
  panel->AddCheckBox(ribbon.FindAction("ActMuteClip"));
  // The closing nullptr puts a separator between this command and the exclusive choices that
  // follow.
  TMenu* const menu = ActionMenu(ribbon, panel, {"ActCuePointAtCursor", nullptr});
  // Checking one of the three unchecks the others. The custom end cue point is added to the menu
  // but not to this group, so it can be on together with any of them. The group is a child of the
  // menu and is deleted with it.
  auto* const exclusive = new QActionGroup(menu);
  exclusive->setExclusive(true);
  for (char const* key : {"ActCuePointAtPreGap", "ActCuePointFadeIn", "ActCuePointFadeOut"})
    if (QAction* const action = ribbon.FindAction(key))
    {
      exclusive->addAction(action);
      menu->AddAction(action);
    }
  menu->AddSeparator();
  QAction* const custom = ribbon.FindAction("ActCustomEndCuePoint");
  if (custom)
    menu->AddAction(custom);
  // This action is made here and not taken from the ribbon, so its enabled state has to be kept up
  // to date below.
  auto* const endOffset = new QAction(Icon(QStringLiteral("Nil 16")),
                                      QCoreApplication::translate("TMontageView", "End Offset..."), panel);
  endOffset->setObjectName("EndCuePointOffset");
  menu->AddAction(endOffset);
  AddMenuButton(
      panel, menu, "CuePoint", QT_TRANSLATE_NOOP("TRibbonControl", "Cue Point"), "cue_point 16",
      PanelTitle("Changes the position of the cue point.\nA cue point is a custom position to snap to."));
  QObject::connect(endOffset, &QAction::triggered, endOffset, [] { EditEndCuePointOffset(); });
  // toggled reports changes only, so the starting state is set here; without the custom action the
  // entry stays disabled.
  endOffset->setEnabled(custom && custom->isChecked());
  if (!custom)
    return;
  // toggled also comes when code sets the check mark, so the entry follows every change. Qt sends
  // it before triggered, which means the entry is already enabled when the lambda below triggers
  // it; a disabled action would ignore that.
  QObject::connect(custom, &QAction::toggled, endOffset, &QAction::setEnabled);
  TActionRegistry* const registry = ribbon.GetActionRegistry();
  // Switching the custom end cue point on asks for its offset at once; the registry bringing the
  // action's check mark up to date does not.
  QObject::connect(custom, &QAction::triggered, endOffset,
                   [custom, endOffset, registry]
                   {
                     // When the custom point is switched off, isChecked is already false here and
                     // no dialog opens.
                     if (custom->isChecked() && (!registry || registry->IsExecuteContextRO()))
                       endOffset->trigger();
                   });
}

void CreateEditMontageSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section = ribbon.AddSectionByKey("EditMontage", 1, 0);
  // The lambda keeps a reference to the ribbon, so the ribbon must outlive the entry made here.
  ribbon.EnterSection(kEditMontageKey, section,
                      [&ribbon](QObject* document) { return ConfigureEditMontageSection(ribbon, document); });
  auto const key = [&ribbon](char const* name) { return ribbon.FindAction(name); };
  section->AddPanel(PanelTitle("Source"), 1)
      ->AddActionKey(key("ActEditClipSource"), 2, Qt::ToolButtonTextUnderIcon);
  TRibbonPanel* const clipboard = section->AddPanel(PanelTitle("Clipboard"), 0);
  for (char const* name : {"ActCutInMontage", "ActCopyInMontage", "ActPasteInMontage"})
    clipboard->AddActionKey(key(name), 0, Qt::ToolButtonTextBesideIcon);
  section->AddPanel(PanelTitle("Split"), 0)
      ->AddActionKey(key("ActSplitAtCursor"), 2, Qt::ToolButtonTextUnderIcon);
  section->AddPanel(PanelTitle("Removal"), 1)
      ->AddActionKey(key("ActDeleteInMontage"), 2, Qt::ToolButtonTextUnderIcon);
  AddSnappingPanel(ribbon, section);
  AddClipPanel(ribbon, section);
}

void CreateMontageProcessSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section = ribbon.AddSectionByKey("MontageProcess", 3, 0);
  // The section gets no panels; it is entered so that its key has an answer, which is false for
  // every document.
  ribbon.EnterSection(kProcessKey, section,
                      [&ribbon](QObject* document)
                      { return ConfigureMontageProcessSection(ribbon, document); });
}

// The menu of the open audio files; the chosen one is handed on once the menu has closed.
QMenu* WaveMenu(QWidget* parent, int selectionMode, std::function<void(TPickedStuff)> deliver)
{
  return CreateWaveSelectionMenu(
      parent, selectionMode, 2,
      TPickedStuffDelivery(parent,
                           [deliver = std::move(deliver)](TPickedStuff const& picked) { deliver(picked); }));
}

void CreateInsertSection(TRibbonControl& ribbon)
{
  TRibbonSection* const section = ribbon.AddSectionByKey("MontageInsert", 2, 0);
  ribbon.EnterSection(kInsertKey, section,
                      [&ribbon](QObject* document) { return ConfigureInsertSection(ribbon, document); });
  ribbon.CreateMarkersPanel(section);

  TRibbonPanel* const audioFile = section->AddPanel(PanelTitle("Audio File"), 0);
  // ConfigureInsertSection finds the panel by this object name, so the two strings must stay
  // equal. The same holds for the import panel.
  audioFile->setObjectName("AudioFilePanel");
  // Counts along with the names: 0 start, 1 end, 2 cursor. Reordering the list without the numbers
  // would insert files at the wrong place.
  int where = 0;
  for (char const* name : {"ActInsertWaveAtStart", "ActInsertWaveAtEnd", "ActInsertWaveAtCursor"})
  {
    // where is captured by value, so each menu keeps its own number. A reference would point to a
    // local that is gone when the user chooses.
    QMenu* const menu =
        WaveMenu(audioFile, 0, [where](TPickedStuff picked) { InsertPickedAudioFile(picked, where); });
    audioFile->AddActionKeyWithMenu(ribbon.FindAction(name), 0, Qt::ToolButtonTextBesideIcon, menu, 2);
    ++where;
  }

  TRibbonPanel* const import = section->AddPanel(PanelTitle("Import"), 0);
  import->setObjectName("ImportPanel");
  // The open audio files, the chosen ones added to the active montage at its cursor.
  import->AddActionKeyWithMenu(ribbon.FindAction("ActAddAudioFilesAtCursor"), 2, Qt::ToolButtonTextUnderIcon,
                               WaveMenu(import, 1, InsertPickedFilesIntoActiveMontage), 2);
}
} // namespace

bool ConfigureEditMontageSection(TRibbonControl& ribbon, QObject* document)
{
  bool const montage = IsMontage(document);
  // The section may not have been built yet; the answer about the document is given all the same.
  if (TRibbonSection* const section = ribbon.SectionOfKey(kEditMontageKey))
    section->SetShown(montage);
  return montage;
}

bool ConfigureMontageProcessSection(TRibbonControl&, QObject*)
{
  // Nothing of a montage is processed here: the section never shows.
  return false;
}

bool ConfigureInsertSection(TRibbonControl& ribbon, QObject* document)
{
  TRibbonSection* const section = ribbon.SectionOfKey(kInsertKey);
  if (!section)
    return false;
  bool const wave = IsWave(document);
  // The audio file wins when a document counts as both, so wave and montage are never true
  // together and only one of the two panels below shows.
  bool const montage = !wave && IsMontage(document);
  // Done before the early return, so that the section is hidden for any other document.
  section->SetShown(wave || montage);
  if (!wave && !montage)
    return false;
  // Panels with neither name are left as they are and so serve both kinds of document.
  for (TRibbonPanel* const panel : section->Panels())
    if (panel->objectName() == QLatin1String("AudioFilePanel"))
      panel->setVisible(wave);
    else if (panel->objectName() == QLatin1String("ImportPanel"))
      panel->setVisible(montage);
  return true;
}

void EditEndCuePointOffset()
{
  // A missing view, montage or focused clip leaves clip null, and the edit ends without a message,
  // as it does for a clip whose media type isn't 0.
  TMontageView* const view = g_montageSignaler.GetActiveMontageView();
  TMontage* const montage = view ? view->GetMontage() : nullptr;
  TClip* const clip = montage ? montage->GetClipForAction(montage->GetFocusedClip(false)) : nullptr;
  if (!clip || clip->m_mediaType != 0)
    return;
  int const rate = montage->m_sampleRate;
  TMainWorkspace* const workspace = GetMainWorkspace();
  // The clip keeps milliseconds while the dialog works in frames, so the value is converted on the
  // way in and out with the same rate: 500 ms at 48000 frames per second are 24000 frames. The
  // view is the parent only when there is no workspace.
  TEndCuePointOffset dialog(workspace ? static_cast<QWidget*>(workspace) : view,
                            TEndCuePointOffset::MsToFrames(clip->m_gapMs, rate), rate, workspace);
  // Leaving the dialog any other way keeps the clip and the montage untouched.
  if (dialog.exec() != QDialog::Accepted)
    return;
  // A view setting of the clip like the custom end cue itself, not an undoable step; the montage's
  // end includes the gap.
  clip->m_gapMs = TEndCuePointOffset::FramesToMs(dialog.GetFrames(), rate);
  // Has to follow the assignment, since the end is worked out from the new gap.
  montage->UpdateEndPosition();
  montage->ResetUnmodifiedClosingMode();
  // Without a track area the new offset is kept all the same; only the display steps are left out.
  if (TTrackArea* const area = view->GetTrackArea())
  {
    area->OnEndCuePointsChanged();
    area->GetClipRect(clip, true);
    area->Redraw(true);
  }
}

// Only function pointers are handed over, so no ribbon is needed yet; each builder gets it as its
// argument.
void RegisterMontageRibbonSections()
{
  TRibbonControl::RegisterSectionBuilder(kEditMontageKey, &CreateEditMontageSection);
  TRibbonControl::RegisterSectionBuilder(kInsertKey, &CreateInsertSection);
  TRibbonControl::RegisterSectionBuilder(kProcessKey, &CreateMontageProcessSection);
  TRibbonControl::RegisterSectionBuilder(19, &SetupMontageFadeSection);
}
