// The main window's custom actions (who answers them, the transport presets), the split commands of
// the file tab groups, the commands that go back to recently edited files and those that hand over
// to the CD import, the meta-data editor and rendering. Each command reports its state to the asking
// registry and acts only when executed.
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/ColorEditing.h"
#include "platform/ambrel/ExternalPixmaps.h"
#include "platform/ambrel/FileGroups.h"
#include "platform/ambrel/OpenSpecifiedFile.h"
#include "platform/ambrel/PresetCommands.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TPresetBox.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/cdgrabber/ui/TCdGrabberWindow.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/markers/ui/MarkerDialogs.h"
#include "source/metadata/ui/MetaDataEditing.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/MontageFromOpenAudioFiles.h"
#include "source/montage/views/DefaultInsertAction.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/ui/PodcastTemplates.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/render/ui/MontageMetaNormalizer.h"
#include "source/render/ui/RenderStart.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/vst/ui/TPluginTabs.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/CommandTargets.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/WorkspaceApplication.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QVariant>

#include <memory>

namespace
{
// The object of the active view of the family that answers a custom action; null without one.
QObject* FamilyTarget(int family, QAction const* action, QVariant const& data)
{
  // A wave view passes the question on to AudioFileTarget, which gets the action and its data; a
  // view of another type is the answer itself. The cast of a null view gives null, so having no
  // active view ends in a null result.
  TView* const view = ActiveViewOfContextFamily(family);
  if (auto* const wave = qobject_cast<TWaveView*>(view))
    return AudioFileTarget(*wave, action, data);
  return view;
}
} // namespace

void TMainWorkspace::RegisterWorkspaceCustomActions()
{
  // The numbers are contexts that GetCustomActionTarget knows by the same values: 1024 leads to
  // the window itself, 66304 and 65792 to the active view of that family. A context added here
  // needs a case there too, since its default returns null.
  m_actionRegistry.RegisterSpecificCustomActions("ActApplyTransportPreset", this);
  m_actionRegistry.RegisterCustomActions(this, 1024);
  m_actionRegistry.RegisterSpecificCustomActions("ActExplicitNewWave", this);
  m_actionRegistry.RegisterCustomActions(this, 66304);
  m_actionRegistry.RegisterCustomActions(this, 65792);
  for (char const* name : {"ActExplicitGain", "ActExplicitNormalize", "ActExplicitLevelEnvelope"})
    m_actionRegistry.RegisterSpecificCustomActions(name, this);
  // The presets delivered with the program have keys of their own.
  for (char const* name : {"ActApplyTransportPreset>0", "ActApplyTransportPreset>1",
                           "ActApplyTransportPreset>2", "ActApplyTransportPreset>4"})
    m_actionRegistry.CreateAction(name);
  // The hand-overs to the CD import and the meta-data editor, also where no menu names them.
  for (char const* name : {"ActEditMetaData", "ActImportFromAudioCd", "ActRenameControlWindows"})
    m_actionRegistry.CreateAction(name);
  // A command flips its simulated modifier; the remote control holds and releases it by the slots.
  char const* const modifiers[] = {"ActSimulShift", "ActSimulAlt", "ActSimulControl", "ActSimulMeta"};
  // The position in the list is the modifier's number in the remote control manager: Shift 0, Alt
  // 1, Control 2, Meta 3. The four _ActSimul slots use the same numbers, so the order must not
  // change on one side only.
  for (int bit = 0; bit < 4; ++bit)
  {
    if (!m_actionRegistry.CreateAction(modifiers[bit]))
      continue;
    m_actionRegistry.SetHandler(modifiers[bit],
                                [bit](TActionRegistry& registry)
                                {
                                  // Read anew on every call, as the slots may have changed the
                                  // modifier in between. The same value is reported as the
                                  // command's state, and execution sets its opposite.
                                  bool const on = g_remoteControlManager.IsSimulatedModifierSet(bit);
                                  if (registry.IsExecuteContext(true, on, nullptr, nullptr))
                                    g_remoteControlManager.SetSimulatedModifier(bit, !on);
                                });
  }
  // A command naming a file is the window's, whatever view is active.
  for (char const* name : {"ActOpenSpecifiedWave", "ActOpenSpecifiedMontage", "ActOpenSpecifiedPodcast"})
  {
    m_actionRegistry.RegisterSpecificCustomActions(name, this);
    m_actionRegistry.CreateAction(name);
  }
}

// Adds one entry per preset file of the dialog command. The preset made by the factory serves only
// to find the files and is deleted on return. An unknown dialog action, a link without a factory
// or a factory that gives null leaves the menu unchanged.
void TMainWorkspace::FillRibbonPresetMenu(TActionRegistry& registry, QByteArray const& dialogAction,
                                          QMenu& menu)
{
  TPresetLink const* const link = FindPresetLink(dialogAction);
  std::unique_ptr<TAbstractPreset> const preset = link && link->factory ? link->factory() : nullptr;
  if (!preset)
    return;
  for (QString const& file : TPresetBox::GetPresetFilesOf(*preset))
  {
    // The explicit command with the file as its argument, as a key or a remote control runs it.
    QByteArray const command = link->explicitAction + '>' + file.toUtf8();
    // The menu is the context of the connection, so the lambda goes when the menu does; the
    // registry is held by reference and must outlive it. Only the last suffix is cut from the
    // title: sub/Slow.v2.dat shows as Slow.v2, while the command keeps the full name.
    menu.addAction(QFileInfo(file).completeBaseName(), &menu,
                   [&registry, command]
                   {
                     // The action is created only when the entry is chosen; if the registry makes
                     // none, nothing is triggered.
                     if (registry.CreateAction(command))
                       registry.TriggerAction(command);
                   });
  }
}

// Chooses the object that carries out a custom action from the action's context. Null means that
// nobody answers: the action is no TAction, its context is not listed, or no suitable view is
// active.
QObject* TMainWorkspace::GetCustomActionTarget(QAction* action, QVariant const& data)
{
  auto const* const seedAction = qobject_cast<TAction const*>(action);
  // Dropping the low byte lets a whole block of 256 contexts share one case: 66310 becomes 66304.
  int const kind = seedAction ? seedAction->GetContext() & ~0xff : 0;
  switch (kind)
  {
  case 256:
  case 1024:
    return this;
  case 768:
  {
    // The action cannot be null here, since kind is 768 only if the cast above succeeded.
    if (!action->property(TActionRegistry::kViewActionProperty).toBool())
      return this;
    TView* const view = GetActiveView();
    // A wave view is not returned directly, because FamilyTarget lets AudioFileTarget choose the
    // object for it. The family 0x10100 is the 65792 of the next case.
    if (view && !qobject_cast<TWaveView*>(view))
      return view;
    return FamilyTarget(0x10100, action, data);
  }
  case 65792:
  case 66048:
  case 66304:
  case 66560:
    return FamilyTarget(kind, action, data);
  default:
    return nullptr;
  }
}

void TMainWorkspace::_ActApplyTransportPreset(TActionRegistry const* registry)
{
  TTransportBar* const bar = FindTransportBar(this);
  // Without a transport bar the command is disabled. The code below runs only for an execution
  // with a bar, so it uses the pointer without another test.
  if (!IsExecuteContext(registry, bar != nullptr))
    return;
  // The argument belongs to the action running in the registry that asked; a call without a
  // registry uses the window's own.
  TActionRegistry const& asking = registry ? *registry : m_actionRegistry;
  QString const preset = TActionRegistry::CustomActionData(asking.CurrentlyExecutedAction()).toString();
  TTransportConfig loaded = bar->GetCurrentConfig();
  // A missing or damaged preset leaves the bar as it was (the loader logs why).
  if (preset.isEmpty() || !loaded.LoadFromRawRelativeFileName(preset, 0, true))
    return;
  // The accessor gives a reference, so this writes into the bar. Until here only the copy was
  // changed, and Refresh has to follow to show the new values.
  bar->GetCurrentConfig() = loaded;
  // The range commands follow when the registry refreshes after the command.
  bar->Refresh();
}

// Finds the group to split by walking up from the widget whose signal is being handled to the
// nearest TFileTabGroup. It therefore works only inside a slot called by a signal: otherwise
// sender() is null and nothing happens.
void TMainWorkspace::SplitSenderTabGroup(bool vertically)
{
  QObject* const origin = sender();
  // The widget test has to come before the static_cast below, which is valid only for a QWidget.
  if (!origin || !origin->isWidgetType() || !m_editArea)
    return;
  TFileTabGroup* group = nullptr;
  for (QWidget* widget = static_cast<QWidget*>(origin); widget && !group; widget = widget->parentWidget())
    group = qobject_cast<TFileTabGroup*>(widget);
  if (!group)
    return;
  if (vertically)
    m_editArea->_SplitVertically(group);
  else
    m_editArea->_SplitHorizontally(group);
}

void TMainWorkspace::_ActSplitVertically()
{
  SplitSenderTabGroup(true);
}

void TMainWorkspace::_ActSplitHorizontally()
{
  SplitSenderTabGroup(false);
}

// Entries are told apart by object name, so the names here must match those of the menu's actions.
// The split commands are called directly because that leaves sender() as it is; a null or other
// command does nothing.
void TMainWorkspace::_TabGroupCommand(QAction* command)
{
  // Called by the group's menu, which stays the sender the split commands look at.
  QString const name = command ? command->objectName() : QString();
  if (name == QLatin1String("ActSplitVertically"))
    _ActSplitVertically();
  else if (name == QLatin1String("ActSplitHorizontally"))
    _ActSplitHorizontally();
}

// Goes back to another file by the first way that works: the view before the active one in the
// edit area, the last activated tab of the current group, and finally the project's own choice.
void TMainWorkspace::_ActToggleEditedFile(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, m_editArea != nullptr))
    return;
  TView* const active = GetActiveView();
  TView* const previous = m_editArea->PreviousView(active);
  if (previous && previous != active && previous->GetDocument())
  {
    GetProject().ActivateViewOf(previous->GetDocument());
    return;
  }
  TFileTabGroup* const group = ActiveFileTabGroup();
  if (group)
  {
    int const last = group->IndexLastActivatedTab();
    // A negative index means that the group has no such tab.
    if (last >= 0)
    {
      group->setCurrentIndex(last);
      return;
    }
  }
  TFileItem const* const item =
      active ? GetProject().FindFirstFileItemReferringTo(active->GetDocument()) : nullptr;
  // The key is a null id if there is no active view or no file item refers to its document.
  GetProject().EnsureSomeActiveFileItem(false, item ? item->GetKey() : QUuid());
}

// The nearest group around the active view wins. With no active view, or one outside any group,
// the edit area's active group is taken; without an edit area the result is null, so callers have
// to test it.
TFileTabGroup* TMainWorkspace::ActiveFileTabGroup() const
{
  TFileTabGroup* group = nullptr;
  for (QWidget* widget = GetActiveView(); widget && !group; widget = widget->parentWidget())
    group = qobject_cast<TFileTabGroup*>(widget);
  return group || !m_editArea ? group : m_editArea->ActiveTabGroup();
}

void TMainWorkspace::StepTab(TActionRegistry const* registry, int step)
{
  TFileTabGroup* const group = ActiveFileTabGroup();
  int const count = group ? group->TabCount() : 0;
  // The count is 0 without a group, so asking for more than one tab also guards the use of the
  // pointer below.
  if (!IsExecuteContext(registry, count > 1))
    return;
  // Adding count keeps the sum from going negative, since % keeps the sign. With 3 tabs, a step
  // back from 0 gives (0 - 1 + 3) % 3 = 2, and a step on from 2 gives (2 + 1 + 3) % 3 = 0.
  group->setCurrentIndex((group->CurrentTab() + step + count) % count);
}

void TMainWorkspace::_ActNextTab(TActionRegistry const* registry)
{
  StepTab(registry, 1);
}

void TMainWorkspace::_ActPrevTab(TActionRegistry const* registry)
{
  StepTab(registry, -1);
}

// Steps through the visible groups that have tabs, in the order findChildren meets them in the
// object tree, which need not be their order on screen. The list is built on each call, so
// splitting or closing groups needs no bookkeeping.
void TMainWorkspace::StepTabGroup(TActionRegistry const* registry, int step)
{
  QList<TFileTabGroup*> groups;
  if (m_editArea)
    for (TFileTabGroup* const group : m_editArea->findChildren<TFileTabGroup*>())
      if (group->isVisible() && group->TabCount() > 0)
        groups << group;
  int const at = groups.indexOf(ActiveFileTabGroup());
  // indexOf gives -1 if the active group is not in the list, for instance because it has no tabs;
  // there is then no place to step from.
  if (!IsExecuteContext(registry, groups.size() > 1 && at >= 0))
    return;
  TFileTabGroup* const next = groups[(at + step + groups.size()) % groups.size()];
  // The other group is reached through the document of its current tab; without one, the active
  // view stays.
  TView* const view = next->TabView(next->CurrentTab());
  if (view && view->GetDocument())
    GetProject().ActivateViewOf(view->GetDocument());
}

void TMainWorkspace::_ActNextTabWin(TActionRegistry const* registry)
{
  StepTabGroup(registry, 1);
}

void TMainWorkspace::_ActPrevTabWin(TActionRegistry const* registry)
{
  StepTabGroup(registry, -1);
}

// Walks back through the view history over several calls, with m_lastEditedViews holding the rest
// of the walk. For a history A, B, C with C active the list starts as C, B, A: the first call
// skips C and activates B, the second activates A, and the empty list is then filled again.
void TMainWorkspace::_ActLastEditedFile(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, m_editArea != nullptr))
    return;
  // Most recent first: each press while the key is held goes one file further back.
  if (m_lastEditedViews.isEmpty())
  {
    QList<TView*> const history = m_editArea->LiveViewHistory();
    for (auto view = history.crbegin(); view != history.crend(); ++view)
      m_lastEditedViews.append(*view);
  }
  TView* const active = GetActiveView();
  while (!m_lastEditedViews.isEmpty())
  {
    // takeFirst removes every entry it looks at, so skipped views are not tried again and the loop
    // ends.
    QPointer<TView> const view = m_lastEditedViews.takeFirst();
    if (view && view != active && view->GetDocument())
    {
      GetProject().ActivateViewOf(view->GetDocument());
      return;
    }
  }
}

// The slot is named by a string, so renaming _ActImportFromAudioCdEx without changing it here is
// not noticed by the compiler.
void TMainWorkspace::_ActImportFromAudioCd(TActionRegistry const* registry)
{
  // After the menu that triggered it has closed.
  if (IsExecuteContext(registry, true))
    CallSlotAsync(this, "_ActImportFromAudioCdEx", 4);
}

void TMainWorkspace::_ActImportFromAudioCdEx()
{
  OpenCdImportWindow();
}

// A wave goes first if views of both kinds are active. The casts give null for a document of
// another class, which then counts as absent when the state is reported.
void TMainWorkspace::_ActEditMetaData(TActionRegistry const* registry)
{
  TWaveView* const waveView = g_waveSignaler.GetActiveView();
  auto* const wave = waveView ? qobject_cast<TWave*>(waveView->GetDocument()) : nullptr;
  TMontageView* const montageView = g_montageSignaler.GetActiveView();
  auto* const montage = montageView ? qobject_cast<TMontage*>(montageView->GetDocument()) : nullptr;
  if (!IsExecuteContext(registry, wave || montage))
    return;
  if (wave)
    EditMetaDataOfDocument(this, wave);
  else
    EditMetaDataOfMontage(this, montage);
}

void TMainWorkspace::_ActStartRender(TActionRegistry const* registry)
{
  TAudioObject* const document = GetActiveAudioObject();
  if (!IsExecuteContext(registry, document != nullptr))
    return;
  // The render panel's Start, with the settings it shows for the document.
  TActionRegistry const& asking = registry ? *registry : m_actionRegistry;
  StartRender(document, TActionRegistry::CustomActionData(asking.CurrentlyExecutedAction()).toString());
}

// Passes the given state on, unlike the command's handler, which flips it.
void TMainWorkspace::_ActSimulShift(bool on)
{
  g_remoteControlManager.SetSimulatedModifier(0, on);
}

void TMainWorkspace::_ActSimulAlt(bool on)
{
  g_remoteControlManager.SetSimulatedModifier(1, on);
}

void TMainWorkspace::_ActSimulControl(bool on)
{
  g_remoteControlManager.SetSimulatedModifier(2, on);
}

void TMainWorkspace::_ActSimulMeta(bool on)
{
  g_remoteControlManager.SetSimulatedModifier(3, on);
}

void TMainWorkspace::_ActMarkerNaming(TActionRegistry const* registry)
{
  TAudioObject* const document = GetActiveAudioObject();
  if (IsExecuteContext(registry, document != nullptr))
    ShowMarkerNamingDialog(this, document);
}

void TMainWorkspace::_ActSwitchToPluginWindow()
{
  SwitchToPluginWindow(0);
}

void TMainWorkspace::_ActNewPodcast()
{
  NewPodcastFromTemplate(this, this, true, false);
}

// Without an active montage view whose document is a TMontage the command is disabled.
void TMainWorkspace::_ActMontageMetaNormalizer(TActionRegistry const* registry)
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  auto* const montage = view ? qobject_cast<TMontage*>(view->GetDocument()) : nullptr;
  if (IsExecuteContext(registry, montage != nullptr))
    RunMontageMetaNormalizer(this, montage, nullptr);
}

void TMainWorkspace::_ActLockParamAtMouse()
{
  g_remoteControlManager.ToggleParameterLock();
}

// Without an installed application nothing happens. The result is ignored, so a switch that
// activates nothing gives no message here.
void TMainWorkspace::_ActSwitchToWaveWorkspace()
{
  if (TWorkspaceApplication* const application = GetWorkspaceApplication())
    application->SwitchToDocumentKind("Wave");
}

void TMainWorkspace::_ActSwitchToMontageWorkspace()
{
  if (TWorkspaceApplication* const application = GetWorkspaceApplication())
    application->SwitchToDocumentKind("AudioMontage");
}

void TMainWorkspace::_ActInternalPixmaps(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, true, !UsingExternalPixmaps()))
    return;
  UseExternalPixmaps(false);
  // Both commands are updated, and only after the switch, because their states are opposite
  // readings of the same flag.
  m_actionRegistry.UpdateActions({"ActInternalPixmaps", "ActExternalPixmaps"});
}

void TMainWorkspace::_ActExternalPixmaps(TActionRegistry const* registry)
{
  if (!IsExecuteContext(registry, true, UsingExternalPixmaps()))
    return;
  UseExternalPixmaps(true);
  m_actionRegistry.UpdateActions({"ActInternalPixmaps", "ActExternalPixmaps"});
}

void TMainWorkspace::_ActEditExternalPixmapsPath()
{
  EditExternalPixmapPath(this);
}

void TMainWorkspace::_ActEditColors()
{
  LetUserEditColors(this);
}

// Enabled while the stored insert action is neither 0 nor 14; executing puts it back to 0, after
// which the update shows the command as disabled.
void TMainWorkspace::_ActCancelDefaultInsertAction(TActionRegistry const* registry)
{
  int const pending = g_montageDefaultInsertAction;
  if (!IsExecuteContext(registry, pending != 0 && pending != 14))
    return;
  g_montageDefaultInsertAction = 0;
  m_actionRegistry.UpdateAction("ActCancelDefaultInsertAction");
}

void TMainWorkspace::_ActRenameControlWindows()
{
  GetWindowManager().RenameControlWindows(this);
}

// Adds saved files to the montage of the active montage view. All names are gathered before the
// montage is touched, so one document without a user file name stops the whole command with a
// warning and nothing is added.
void TMainWorkspace::_ActAddToMontage(TActionRegistry const* registry)
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  if (!IsExecuteContext(registry, view != nullptr))
    return;
  auto* const montage = qobject_cast<TMontage*>(view->GetDocument());
  TFileItem* const target = GetProject().FileItemAsFunctionTarget();
  if (!montage || !target || !target->GetDocument())
    return;
  // A selection of tabs goes whole, but only when the user chose the command on one of its files.
  QList<TFileItem*> targets{target};
  // With files A and B selected and the command called on C, only C is added.
  if (TFileTabGroup* const group = m_editArea ? m_editArea->TabGroupOfFileItem(target->GetKey()) : nullptr)
    if (group->CurrentTabSelection().contains(target->GetKey()))
      targets = GetProject().FileItemsFromTabSelection(*group);
  QList<TFileName> names;
  for (TFileItem const* item : targets)
  {
    TDocument const* const document = item->GetDocument();
    if (!document)
      continue;
    if (!document->HasUserFileName())
    {
      QAction const* const action = m_actionRegistry.GetAction("ActAddToMontage");
      // The warning names the command by its menu text, without the & that marks the mnemonic.
      WarnDocNeedToBeSavedBeforeCallingFunction(*document, action ? action->text().remove('&') : QString(),
                                                this);
      return;
    }
    names << document->GetFileName();
  }
  if (names.isEmpty())
    return;
  TFileNameList files;
  QFileNameListToTFileNameList(names, &files);
  montage->AddFilesAt(files, montage->GetCursorPosition(), -1, montage->GetRippleMode());
  montage->ActivateAnyViewAsync();
}

// Shared by the three commands below, which differ only in docType: 1 for wave, 2 for montage, 32
// for podcast. The file comes with the action running in the asking registry.
void TMainWorkspace::OpenSpecifiedFileAction(TActionRegistry const* registry, int docType)
{
  if (!IsExecuteContext(registry, true))
    return;
  TActionRegistry const& asking = registry ? *registry : m_actionRegistry;
  OpenSpecifiedFile(asking.CurrentlyExecutedAction(), docType, this);
}

void TMainWorkspace::_ActOpenSpecifiedWave(TActionRegistry const* registry)
{
  OpenSpecifiedFileAction(registry, 1);
}

void TMainWorkspace::_ActOpenSpecifiedMontage(TActionRegistry const* registry)
{
  OpenSpecifiedFileAction(registry, 2);
}

// No podcast factory answers the command yet: the window does.
void TMainWorkspace::_ActOpenSpecifiedPodcast(TActionRegistry const* registry)
{
  OpenSpecifiedFileAction(registry, 32);
}

// Enabled even if no audio file is open; that case is left to the called function.
void TMainWorkspace::_ActCreateAudioMontageFromOpenWaves(TActionRegistry const* registry)
{
  if (IsExecuteContext(registry, true))
    CreateMontageFromOpenAudioFiles();
}
