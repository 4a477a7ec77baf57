/*
 * Builds the main window: its dock factories, action registry, menus, central edit area and the
 * hooks through which documents reach it. Construction creates the commands and menus,
 * DoBeforeRestoreLayout makes the tool windows and connects the actions to their slots, and
 * DoAfterRestoreLayout starts the device support and releases the pending command line. Commands
 * run from the registry to a target chosen by WorkspaceTargets, or to a slot here that toggles a
 * panel, applies a layout or forwards to a view. The hooks and s_mainWorkspace are process-wide
 * state, set in the constructor and withdrawn in the destructor, which tears things down in a
 * fixed order.
 */
#include "source/workspace/TMainWorkspace.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "platform/ambrel/TPacedTimer.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TRibbonControl.h"
#include "platform/ambrel/TScopedWaitCursor.h"
#include "platform/ambrel/TTaskListWidget.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/TView.h"
#include "platform/ambrel/TWindowLayoutConfig.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroHostState.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TTimeRulerFormat.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/ui/TMarkersControl.h"
#include "source/mastersection/ui/TMasterSectionWindow.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/meters/ui/TMeterFrame.h"
#include "source/montage/ClipMatching.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/podcast/TPodcastDoc.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/vst/ui/TPluginMenuRegistry.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/Drops.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/CommandTargets.h"
#include "source/workspace/FileGroupMenu.h"
#include "source/workspace/MontageActionMaps.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TabPanelFactories.h"
#include "source/workspace/WorkspaceApplication.h"
#include "source/workspace/WorkspaceShortcuts.h"
#include "source/workspace/WorkspaceTransport.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSettings>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace
{
// Set early in the constructor and cleared by the destructor, so it is null before and after the
// window's life. The document hooks and the free functions at the end of the file test it before
// each use.
TMainWorkspace* s_mainWorkspace = nullptr;

// The interval between two calls of StepBlinkPhase. Each call flips the phase, so a full on and
// off cycle takes two intervals, about 600 ms.
constexpr int kBlinkMs = 300;

// The commands that show or hide one tool window each; a check mark tells the windows shown.
char const* const kToolWindowActions[] = {"ActShowMarkerControl",
                                          "ActShowClipList",
                                          "ActShowMontageFiles",
                                          "ActShowHistory",
                                          "ActShowClipEditor",
                                          "ActShowNavigator",
                                          "ActShowMontageWaveMatchingControl",
                                          "ActShowMontageEffects",
                                          "ActShowCdTracks",
                                          "ActShowGroups",
                                          "ActShowNotes",
                                          "ActShowErrorCorrection",
                                          "ActShowSpectrumEditor",
                                          "ActShowSampleAttributes",
                                          "ActShowFileBrowser",
                                          "ActShowLog",
                                          "ActShowBackgroundTasks",
                                          "ActShowProject",
                                          "ActShowMetaData",
                                          "ActShowMasterSection",
                                          "ActShowWatchFolders",
                                          "ActShowBatchPlugins"};
// A Qt resource path whose %1 is replaced by the layout's short name: "def" gives
// ":/Presets/WindowLayout/Bavo/def.dat".
char const kBuiltInLayoutPath[] = ":/Presets/WindowLayout/Bavo/%1.dat";

// The scoped start-up and quitting lines of the window's phases.
class TScopedLog
{
public:
  // Logs the start here and the end in the destructor, so early returns are covered too. It has to
  // be a named local: a temporary would log both lines at once.
  TScopedLog(QLoggingCategory const& category, char const* text) : m_category(category), m_text(text)
  {
    qCInfo(m_category).noquote() << "Begin:" << m_text;
  }
  ~TScopedLog() { qCInfo(m_category).noquote() << "End:" << m_text; }
  TScopedLog(TScopedLog const&) = delete;
  TScopedLog& operator=(TScopedLog const&) = delete;

private:
  // Only a reference and a bare pointer are kept, so the category and the text must outlive the
  // scope. The callers pass string literals.
  QLoggingCategory const& m_category;
  char const* m_text;
};

// Made at run time: the batch processor and data CDs are not here yet.
struct TRuntimeAction
{
  // The key under which the action is registered, and by which menus and other code find it.
  char const* name;
  // The untranslated source text. RegisterWorkspaceActions translates it in the context
  // "TMainWorkspace", which must stay the same as the one in the QT_TRANSLATE_NOOP marks, or the
  // lookup finds no translation.
  char const* text;
};

TRuntimeAction const kRuntimeActions[] = {
    {"ActAddToBatch", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Batch Processor")},
    {"ActAddToDataCd", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Data CD")},
};

// The slot of a document context's action is looked for on the active view of that kind first;
// commands of the Master Section and of the framework's own contexts go to the default targets.
QList<QObject*> WorkspaceTargets(TActionRegistry const& registry, int context)
{
  // The default list is the answer for other contexts. For a document's context it is edited
  // below, and its order matters, because it is the order in which a slot is looked for.
  QList<QObject*> targets = registry.DefaultTargets();
  // Clears the low byte, which leaves the document kind: a context of 0x10203 becomes 0x10200 and
  // is handled as that family, while 0x10503 becomes 0x10500 and gets the default targets.
  int const family = context & ~0xff;
  if (family != 0x10100 && family != 0x10200 && family != 0x10300 && family != 0x10400)
    return targets;
  // May be null when no view of this kind is active. The active view and its document are removed
  // all the same, so a command of one kind is not answered by a document of another.
  TView* const view = ActiveViewOfContextFamily(family);
  // Only the view of the action's kind and what follows it answer a document's command.
  targets.removeAll(GetActiveView());
  if (TView* active = GetActiveView())
    targets.removeAll(active->GetDocument());
  if (view)
  {
    // A tool panel at the head of the list keeps its place and the view goes in right after it, at
    // index 1. Otherwise, and with an empty list, the view becomes the first target at index 0.
    int const at = targets.isEmpty() || !qobject_cast<TToolPanel*>(targets.first()) ? 0 : 1;
    targets.insert(at, view);
    // Tracks the next free place. With a tool panel in front and an audio file view the list
    // starts panel, view, pane, document. Without a pane the document moves up by one.
    int next = at + 1;
    // The commands of an audio file's panes are slots of its main pane, after the window's own.
    if (auto* const wave = qobject_cast<TWaveView*>(view))
      if (QObject* const pane = AudioFileTarget(*wave, nullptr, QVariant()))
        targets.insert(next++, pane);
    if (TDocument* document = view->GetDocument())
      targets.insert(next, document);
  }
  return targets;
}

// The device library's wait cursor, shown and removed on the main thread.
void ShowKestroWaitCursor(bool on)
{
  // Static, so that the call that removes the cursor acts on the same object as the call that
  // showed it. A plain local would end with each call.
  static TScopedWaitCursor cursor(false);
  if (on)
    cursor.SetCursorNow();
  else
    cursor.UnsetCursorNow();
  // Read back from Qt after the change rather than copied from the argument: another part of the
  // program may still hold an override cursor when this one is removed.
  GetKestroHostWindowState().overrideCursor = QGuiApplication::overrideCursor() != nullptr;
}

// What a montage's action maps and connections use of the window.
TMontageWorkspaceParts MontageWorkspaceParts(TMainWorkspace& workspace)
{
  // Attaching and detaching a montage both build their parts here, so that what is connected on
  // one side is looked for on the same objects on the other.
  TMontageWorkspaceParts parts;
  parts.registry = &workspace.GetActionRegistry();
  parts.application = g_guiApp;
  parts.workspace = &workspace;
  parts.transportBar = FindTransportBar(&workspace);
  parts.timeFormats = &workspace;
  return parts;
}
} // namespace

TMainWorkspace::TMainWorkspace(QWidget* parent)
    : TAppMainWindow(parent), TEventSubscriber(QByteArrayLiteral("TMainWorkspace"))
{
  // The registry gets its name and is made known before anything else in the constructor, as the
  // hooks, actions and menus below all work on it.
  m_actionRegistry.SetName(QString::fromLatin1(kRegistryName));
  RegisterActionRegistry(&m_actionRegistry);
  TScopedLog const log(LogStartup(), "TMainWorkspace ctor");
  // Has to be set before the hooks are used: the audio file and podcast hooks capture nothing and
  // find the window through GetMainWorkspace.
  s_mainWorkspace = this;
  // The active montage's notifications and action maps keep the montage commands in step.
  TMontage::SetWorkspaceSubscriber(
      this, {[this](TMontage& montage)
             {
               // The framework's current view of the montage, else its first.
               TView* view = GetActiveView();
               // The active view counts only if it shows this very montage. When another document
               // has the focus, the first view of the montage stands in, and a montage without
               // views is attached with a null view.
               if (!view || view->GetDocument() != &montage)
               {
                 QList<TView*> const views = GetViewsOf(&montage);
                 view = views.isEmpty() ? nullptr : views.first();
               }
               AttachMontageToWorkspace(MontageWorkspaceParts(*this), montage, view);
             },
             [this](TMontage& montage, QObject* view)
             { DetachMontageFromWorkspace(MontageWorkspaceParts(*this), montage, view); }});
  // The active audio file's signals re-evaluate its commands on this window's registry.
  g_waveDocumentHooks.registerActionUpdates = [](TWave& document)
  {
    // The window is looked up at each call instead of being captured, so a call that arrives
    // without a main window does nothing.
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      RegisterWaveActionUpdates(workspace->GetActionRegistry(), document, g_guiApp);
  };
  g_waveDocumentHooks.unregisterActionUpdates = [](TWave& document, QObject* view)
  {
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      UnregisterWaveActionUpdates(workspace->GetActionRegistry(), document, view, g_guiApp);
  };
  // The active podcast's signals re-evaluate its commands on this window's registry.
  TPodcastDoc::SetActionHooks({[](TPodcastDoc& document)
                               {
                                 if (TMainWorkspace* const workspace = GetMainWorkspace())
                                   document.RegisterActionMaps(workspace->GetActionRegistry());
                               },
                               [](TPodcastDoc& document)
                               {
                                 if (TMainWorkspace* const workspace = GetMainWorkspace())
                                   document.UnregisterActionMaps(workspace->GetActionRegistry());
                               }});
  // A montage's focus changes reach the window's own signal in the order the montage gives.
  TMontage::SetActiveClipChangeRelay([this] { emit SignalActiveClipChange(); });
  // A clip move's waveform search shows the wait cursor.
  SetClipMatchingBusyHook(
      [](bool busy)
      {
        // Kept between calls, because showing and removing the cursor are two separate calls of
        // the hook. A reset when nothing is held does nothing.
        static std::unique_ptr<TScopedWaitCursor> cursor;
        if (busy)
          cursor = std::make_unique<TScopedWaitCursor>();
        else
          cursor.reset();
      });
  // Montages made from files join the project; one that no view kind can show stays there hidden, so
  // that what was made is not lost.
  SetMontageShowHook(
      [](TMontage& montage, int visibility, TFilePlacement const& placement)
      {
        // The requested visibility is tried first. If a visible insertion is refused, a hidden one
        // follows, and its result is returned. If hidden was requested and refused, the second
        // attempt is skipped and the result is false.
        return GetProject().InsertDoc(&montage, visibility, placement, 1) ||
               (visibility != TProject::kHidden &&
                GetProject().InsertDoc(&montage, TProject::kHidden, placement, 0));
      });
  // The title by which the user (and the window system) knows the program.
  setWindowTitle(QGuiApplication::applicationDisplayName());
  setObjectName(QStringLiteral("MainWorkspace"));
  SetIdentifier(QByteArrayLiteral("varnelo_main_workspace"));
  SetCaption(tr("Workspace"));
  // The room the desktop leaves free; the saved layout may change it.
  if (QRect const available = AvailableScreenGeometry(-1, 0); !available.isEmpty())
    setGeometry(available);
  IdentifyFileMenu(QByteArrayLiteral("MenuBarMain/MenuFile"));
  // Nobody else deletes the main window: it goes when it is closed, or when the event loop ends with
  // the window still open.
  setAttribute(Qt::WA_DeleteOnClose);
  // The window is the context object of this connection, so Qt drops it when the window has
  // already been closed and deleted, and the deletion below cannot run a second time. The layout
  // is stored first, while the docks still exist.
  if (QCoreApplication* application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this,
            [this]
            {
              StoreGeneralWindowLayout();
              delete this;
            });
  CreateDockSystemFactories();
  AddDockCategories();
  // All menu references have to be in the list before the loop below creates the actions of each
  // one and BuildMenus uses the same list.
  if (TWorkspaceApplication* application = GetWorkspaceApplication())
    application->AddAppMiscMenuReference(m_menuReferences);
  m_menuReferences.append(
      TMenuReference{QByteArrayLiteral("InvisibleMenuAudioActions"), kMenuReferenceInvisible});
  m_menuReferences.append(
      TMenuReference{QByteArrayLiteral("InvisibleMenuMontageActions"), kMenuReferenceInvisible});
  // The groups of actions come first. The menu builder then works on the filled registry and adds
  // the commands that the menus name besides.
  RegisterWorkspaceActions();
  RegisterToolPanelContents();
  GetProject().SetFileGroupContextMenuCallback(ShowFileGroupContextMenu);
  // Every command the window's menus name exists, disabled until its handler answers.
  TMenuCommandBarBuilder::CreateMenuActions("MenuBarMain", m_actionRegistry);
  for (TMenuReference const& reference : qAsConst(m_menuReferences))
    TMenuCommandBarBuilder::CreateMenuActions(reference.menuName, m_actionRegistry);
  TMenuCommandBarBuilder::BuildMenus(this, "MenuBarMain", m_menuReferences, m_actionRegistry);

  // The documents' tabs in the centre.
  m_editArea = TEditArea::Instance();
  // The edit area is told its window before it builds its contents. Its ribbon starts as null and
  // is dereferenced just below, so BuildContents must stay ahead of that use.
  m_editArea->SetWorkspace(this);
  setCentralWidget(m_editArea);
  m_editArea->BuildContents();
  // The backstage view waits for its first use; the File button's first click builds it.
  if (QToolButton* const file = m_editArea->GetRibbon()->GetMainButton())
    if (QAction* const action = file->defaultAction())
      m_buildBackstageConnection =
          connect(action, &QAction::triggered, this, [this] { GetBackstageView()->_Toggle(); });
  // Parented to the status bar, which owns it through Qt and deletes it with the window.
  m_taskList = new TTaskListWidget(statusBar());
  statusBar()->addPermanentWidget(m_taskList);

  // Paced by the application's beat where it runs: the blink adds no wakes of its own.
  m_blinkTimer = new TPacedTimer(
      kBlinkMs, [this] { StepBlinkPhase(); }, this);
  // The connection is queued, so the stop is handled later from the event loop and not inside the
  // engine's own emission. Without an engine there is nothing to connect.
  if (g_playbackEngine)
    connect(g_playbackEngine, &TPlaybackEngine::SignalPlaybackStop, this, &TMainWorkspace::_OnPlaybackStop,
            Qt::QueuedConnection);
  connect(&GetWindowManager(), &TWindowManager::SignalUpdatedControlWindowNames, this,
          &TMainWorkspace::_UpdatedControlWindowNames);
  // Called once by hand, because the signal reports later changes and the action texts need the
  // present names now.
  _UpdatedControlWindowNames();
  // Collects the names whose actions exist. The lambda below keeps its own copy of the list, so it
  // stays valid after the constructor returns.
  QByteArrayList toolWindowActions;
  for (char const* name : kToolWindowActions)
    if (QAction* const action = m_actionRegistry.GetAction(name))
    {
      // A command can only carry a check mark once it is checkable. ToggleToolWindow later passes
      // the state of that mark for the panel in question.
      action->setCheckable(true);
      toolWindowActions << name;
    }
  // A dock closed by its own button or by a layout changes the check marks too.
  connect(&GetWindowManager(), &TWindowManager::SignalPanelShownOrHidden, this,
          [this, toolWindowActions] { m_actionRegistry.UpdateActions(toolWindowActions); });
}

// Undoes the constructor in an order that matters: first what could still call into the window,
// then the active document's ties to the registry, then the process-wide hooks, and last the
// plug-in menus and the edit area. The members and the docks follow after this body.
TMainWorkspace::~TMainWorkspace()
{
  TScopedLog const log(LogQuitting(), "~TMainWorkspace");
  // The docks go after the action registry: their last hiding updates nothing here.
  disconnect(&GetWindowManager(), &TWindowManager::SignalPanelShownOrHidden, this, nullptr);
  // Goes early, so that no tick can ask for the active view while the window is being taken apart.
  delete m_blinkTimer;
  m_blinkTimer = nullptr;
  // The active document's commands stop asking this window's registry before it goes.
  if (TDocument* const document = ActiveDoc())
    DetachFromMainWindow(m_actionRegistry, *document, GetActiveView(), g_guiApp);
  // The hooks are emptied only by the window that is still the registered one. If another window
  // had taken the place, the hooks would be that window's, and clearing them would cut it off from
  // its documents.
  if (s_mainWorkspace == this)
  {
    // Several of the callbacks withdrawn below captured this window. Left in place they would be
    // called on a deleted object at the next montage focus change or preset menu. A hook added in
    // the constructor needs its counterpart here.
    s_mainWorkspace = nullptr;
    GetProject().SetFileGroupContextMenuCallback(nullptr);
    TRibbonPanel::SetPresetMenuProvider(nullptr);
    TMontage::SetWorkspaceSubscriber(nullptr);
    g_waveDocumentHooks.registerActionUpdates = nullptr;
    g_waveDocumentHooks.unregisterActionUpdates = nullptr;
    TPodcastDoc::SetActionHooks({});
    TMontage::SetActiveClipChangeRelay({});
    SetClipMatchingBusyHook(nullptr);
    SetMontageShowHook({});
  }
  // The host state outlives the window, so its native handle is cleared and nobody is given the
  // handle of a window that is gone.
  GetKestroHostWindowState().mainWindow = 0;
  // The plug-in menus are the window's children or point to it: the next window builds its own.
  MasterSection::ReleasePluginMenuBuilder();
  if (g_pluginMenuRegistry)
    g_pluginMenuRegistry->DeleteMenus();
  // The edit area is the process's one: it goes with this window.
  delete m_editArea.data();
}

// Creates one factory for each part of the dock system and hands them to the window manager. The
// window keeps its own pointers to the same objects in its members. The dock system makes its
// parts through these, so this runs before any tool panel is asked for.
void TMainWorkspace::CreateDockSystemFactories()
{
  m_tabPanelFactory.reset(new TTabPanelFactory);
  m_fileTabGroupFactory.reset(new TFileTabGroupFactory);
  m_splitterFactory.reset(new TDockSplitterFactory);
  m_panelFrameFactory.reset(new TPanelFrameFactory);
  m_editAreaFactory.reset(new TEditAreaFactory);
  TDockSystemFactory& factory = GetWindowManager().GetDockSystemFactory();
  factory.splitter = m_splitterFactory;
  factory.tabPanel = m_tabPanelFactory;
  factory.fileTabGroup = m_fileTabGroupFactory;
  factory.panelFrame = m_panelFrameFactory;
  factory.editArea = m_editAreaFactory;
}

// Tells the dock site which categories of panels it takes. The names must match the category
// strings used in RegisterToolPanelContents.
void TMainWorkspace::AddDockCategories()
{
  TDockSite& site = GetDockSite();
  site.AddCompatibleDockableCategory("Common", true);
  site.AddCompatibleDockableCategory("Center", false);
  site.AddCompatibleDockableCategory("Meter", true);
  site.AddCompatibleDockableCategory("Wave", true);
  site.AddCompatibleDockableCategory("AudioMontage", true);
  site.AddCompatibleDockableCategory("Batch", true);
}

// Fills the table that says which tool windows belong to which kinds of document.
// DoBeforeRestoreLayout walks it to create the panels, and ToggleToolWindow reads the categories
// to decide whether a panel makes sense for the active document.
void TMainWorkspace::RegisterToolPanelContents()
{
  struct TEntry
  {
    // Serves as the key in the registry and as the name inside the content. The _ActShow slots
    // pass the same strings, for example "MarkersWindow".
    char const* name;
    QList<QByteArray> categories;
  };
  TEntry const entries[] = {
      {"MasterSectionWindow", {"Common"}},
      {"FileBrowserWindow", {"Common"}},
      {"MetaDataWindow", {"Wave", "AudioMontage", "Batch"}},
      {"MarkersWindow", {"Wave", "AudioMontage"}},
      {"ClipListWindow", {"AudioMontage"}},
      {"NotesWindow", {"AudioMontage"}},
  };
  for (TEntry const& entry : entries)
  {
    // The entry's list becomes a set, so the order in which categories are written above has no
    // influence.
    QSet<QByteArray> categories;
    for (QByteArray const& category : entry.categories)
      categories.insert(category);
    g_tabPanelRegistry.insert(entry.name, TContent{entry.name, categories});
  }
  // The priorities are stored per combination of categories. TagSortKey turns a combination into
  // its key, while a single category is stored under its plain name.
  g_tabPanelSortPriority.insert(TagSortKey({"Common", "Meter"}), 900);
  g_tabPanelSortPriority.insert(TagSortKey({"Wave", "AudioMontage", "Batch"}), 800);
  g_tabPanelSortPriority.insert(TagSortKey({"Wave", "AudioMontage"}), 700);
  g_tabPanelSortPriority.insert("Wave", 100);
  g_tabPanelSortPriority.insert("AudioMontage", 90);
  g_tabPanelSortPriority.insert("Batch", 80);
}

// Fills the registry with the commands and gives some of them handlers. The slots are not
// connected yet: that waits for ConnectActions in DoBeforeRestoreLayout, when the tool windows
// that answer some commands exist.
void TMainWorkspace::RegisterWorkspaceActions()
{
  // The owner, the target finder and the context rule are set before the first action is created,
  // so that they hold for all of them.
  m_actionRegistry.SetOwner(this);
  m_actionRegistry.SetTargetFinder(&WorkspaceTargets);
  m_actionRegistry.SetContextRule(true);
  CreateTransportActions(m_actionRegistry);
  CreateWaveActions(m_actionRegistry);
  CreateMontageActions(m_actionRegistry);
  CreatePodcastActions(m_actionRegistry);
  CreateWorkspaceActions(m_actionRegistry);
  CreateAmbrelActions(m_actionRegistry);
  CreateSingleActions(m_actionRegistry);
  // These are made as plain disabled actions, so that menus can show them although no handler is
  // given to them here.
  for (TRuntimeAction const& entry : kRuntimeActions)
  {
    // The window is the parent and deletes the action. The translation is looked up now, so it
    // uses the language installed at this moment.
    auto* action = new QAction(QCoreApplication::translate("TMainWorkspace", entry.text), this);
    action->setEnabled(false);
    m_actionRegistry.Register(entry.name, action);
  }
  // The tool-window, control-window and layout commands, also where no menu names them (the split
  // commands' texts go to each tab group's own menu).
  for (char const* name :
       {"ActShowMarkerControl", "ActShowClipList", "ActShowMetaData", "ActShowFileBrowser", "ActShowNotes",
        "ActShowMasterSection", "ActControlWindow1", "ActControlWindow2", "ActControlWindow3",
        "ActControlWindow4", "ActLayoutDefault", "ActSplitVertically", "ActSplitHorizontally"})
    m_actionRegistry.CreateAction(name);
  // The window's own commands that no menu bar names: web pages.
  for (char const* name : {"ActUrlVarneloProductPage", "ActVstPlugInZone"})
    m_actionRegistry.CreateAction(name);
  // A handler can also be called just to bring the command's state up to date. IsExecuteContext
  // takes the condition under which the command is available, and the work is done only when it
  // returns true.
  m_actionRegistry.SetHandler("ActRecord",
                              [this](TActionRegistry& registry)
                              {
                                if (registry.IsExecuteContext(true))
                                  _ActRecord();
                              });
  m_actionRegistry.SetHandler(
      "ActSave",
      [this](TActionRegistry& registry)
      {
        // An audio file, a montage or any other document, each by its own save.
        TDocument* const document = GetActiveDocument();
        // Null for a montage, another kind of document or no document at all, in which case the
        // edit lock does not enter the condition below.
        auto* const wave = qobject_cast<TWave*>(document);
        // A changed montage can be saved. A changed audio file can be saved unless its editing is
        // locked. An unchanged document and a missing one both give false.
        if (registry.IsExecuteContext(document && document->IsChanged() && !(wave && wave->IsEditLocked())))
          document->SaveDocument(this, 0);
      });
  // The commands of the presets saved in the processing dialogs, answered by the window's slots.
  for (char const* name : {"ActExplicitGain", "ActExplicitNormalize", "ActExplicitSilence",
                           "ActExplicitLevelEnvelope", "ActExplicitNewWave"})
    m_actionRegistry.CreateAction(name);
  RegisterWorkspaceCustomActions();
  // The ribbon's preset arrows list the tools' saved presets, which run as the window's commands.
  TRibbonPanel::SetPresetMenuProvider([this](QByteArray const& name, QMenu& menu)
                                      { FillRibbonPresetMenu(m_actionRegistry, name, menu); });
  // The active document's changes reach undo, redo and saving at once.
  connect(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView, this,
          [this](TView* view)
          {
            // The previous document's connections go first. Otherwise its later changes would keep
            // updating the commands of a document that is no longer active. Disconnecting an empty
            // connection is harmless, which covers the first activation.
            disconnect(m_documentConnection);
            disconnect(m_statusConnection);
            // With no view, or a view without a document, both connections stay cut until the next
            // view becomes active.
            if (TDocument* document = view ? view->GetDocument() : nullptr)
            {
              auto const update = [this] {
                m_actionRegistry.UpdateActions({"ActUndo", "ActUndo2", "ActRedo", "ActRedo2", "ActSave"});
              };
              m_documentConnection = connect(document, &TDocument::SignalDataChanged, this, update);
              m_statusConnection = connect(document, &TDocument::SignalChangedStatus, this, update);
            }
          });
}

// The base class sets up the window first, then the numeric shortcuts are put on it.
void TMainWorkspace::InitApplicationWindow()
{
  TAppMainWindow::InitApplicationWindow();
  SetupWorkspaceNumericShortcuts(*this);
}

// Makes everything a layout can place, then brings the commands to life. The order is fixed:
// panels before their meter connections, both before ConnectActions, and the transport last, once
// the actions answer.
void TMainWorkspace::DoBeforeRestoreLayout()
{
  TScopedLog const log(LogStartup(), "TMainWorkspace::DoBeforeRestoreLayout");
  StartPlaybackMetering();
  // Every tool window exists before a layout places it; the Master Section's first.
  GetWindowManager().ToolPanel("MasterSectionWindow");
  // Asking for a panel by name is what creates it. "ProjectWindow" is left out of this round even
  // when it is registered.
  for (auto it = g_tabPanelRegistry.cbegin(); it != g_tabPanelRegistry.cend(); ++it)
    if (it.key() != "ProjectWindow")
      GetWindowManager().ToolPanel(it.key());
  ConnectMeterFramesToWorkspace();
  // The actions answer their slots from now on; connecting brings every one up to date, once the
  // tool windows that answer some of them exist.
  m_actionRegistry.ConnectActions();
  // The leading 2 is the mark that Qt's SIGNAL macro puts in front of a signature, so the string
  // must match the signal's declared parameters exactly.
  if (g_playbackEngine)
    m_actionRegistry.AddToActionMap(g_playbackEngine, "2SignalPlayStopChange(bool)", "ActJogAndShuttle",
                                    false);
  // Run after ConnectActions, so that the check marks answered by this window's slots show the
  // real state from the start.
  m_actionRegistry.UpdateCheckableActionsOf(this);
  // The transport bar and the "Playback Commands" thread.
  AttachWorkspaceTransport(*this);
}

// Finishes the start-up once the panels are in place. The base class and the Master Section
// complete their layout first, then the device and remote control support start, and the command
// line is released last, because files opened from it need a standing window.
void TMainWorkspace::DoAfterRestoreLayout()
{
  TScopedLog const log(LogStartup(), "TMainWorkspace::DoAfterRestoreLayout");
  TAppMainWindow::DoAfterRestoreLayout();
  MasterSection::TWindow::AfterRestoreLayout();
  // The flag lets a caller hold this signal back. It is also skipped when there is no GUI
  // application object to send it.
  if (!m_suppressGeneralWindowLayoutEnded && g_guiApp)
    emit g_guiApp->SignalGeneralWindowLayoutEnded();
  // Recordings a crashed session left are offered once the window stands.
  QTimer::singleShot(0, this, [] { RecoverLostRecordings(); });
  // A background process skips the wait cursor, the focus tracking, the engine thread and remote
  // control, but still runs the timer and the steps after it.
  if (!IsBackgroundProcess())
  {
    // What the device library may ask of the windows is kept here, on the main thread, so that its
    // own threads never touch a widget.
    SetKestroWaitCursorHandler(&ShowKestroWaitCursor);
    connect(qobject_cast<QGuiApplication*>(QCoreApplication::instance()),
            &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window)
            {
              // The handle is read again at each focus change, as a Qt widget can get a new native
              // window during its life.
              TKestroHostWindowState& state = GetKestroHostWindowState();
              state.mainWindow = static_cast<quintptr>(effectiveWinId());
              state.hasActiveWindow = window != nullptr;
              // False when no window of the program has the focus. With a focused window it is
              // true for window-modal and application-modal ones alike.
              state.activeWindowModal = window && window->modality() != Qt::NonModal;
            });
    // The device engine's thread loads the device library; the device itself is opened at first use
    // until the connection settings say otherwise.
    StartKestroEngineThread();
    if (HasGui())
      StartRemoteControlSupport();
  }
  if (TWorkspaceApplication* application = GetWorkspaceApplication())
    application->StartRegularTimer();
  // Listeners hear of the finished layout before pending events are worked off and before the
  // first file of the command line opens.
  emit SignalAfterRestoreLayout();
  ProcessApplicationEvents("virtual void TMainWorkspace::DoAfterRestoreLayout()");
  // Files and switches of the command line once the window is up; a later launch's command line is
  // taken from now on.
  if (g_app)
  {
    // The command line is marked ready before the call is posted, so that the pending files are
    // accepted by the time the slot runs.
    g_app->SetCommandLineReady(true);
    g_app->CallSlotAsync("_ProcessPendingCommandLine", 0);
    // The next start knows that this one got as far as a standing window.
    g_app->SetApplicationRunOnceOk();
  }
}

void TMainWorkspace::ConnectMeterFramesToWorkspace()
{
  for (TToolPanel* const panel : FloatingMeterList())
    if (auto* const frame = qobject_cast<TMeterFrame*>(panel))
      connect(
          frame, &TMeterFrame::SignalMeterVisibilityChange, this,
          [this] { m_actionRegistry.UpdateAction("ActToggleFloatingMeters"); }, Qt::UniqueConnection);
}

// Applies the layout "def" and then corrects the sizes of the docks that are present. It relies on
// the layout being applied first, since the sizes are set on docks that already have their place.
void TMainWorkspace::ApplyDefaultWindowLayout()
{
  ApplyBuiltInWindowLayout("def");
  // The built-in layout holds no sizes: the side windows get their minimum widths, which show them
  // whole, and the documents the rest.
  TWindowManager& manager = GetWindowManager();
  // The two lists run in parallel, as resizeDocks pairs the entries by index. Both grow inside the
  // same condition, so a panel without a dock is left out of both.
  QList<QDockWidget*> sides;
  QList<int> widths;
  for (char const* name : {"FileBrowserWindow", "MasterSectionWindow"})
    if (QDockWidget* const dock = manager.DockOf(name, false))
    {
      sides << dock;
      widths << dock->minimumSizeHint().width();
    }
  resizeDocks(sides, widths, Qt::Horizontal);
  if (QDockWidget* const bottom = manager.DockOf("MarkersWindow", false))
    resizeDocks({bottom}, {200}, Qt::Vertical);
}

// The only layout command here that asks before acting. Cancelling leaves the current layout as it
// is.
void TMainWorkspace::ResetWindowLayout()
{
  if (OkCancel(
          QCoreApplication::translate("TMainWorkspace", "Confirm that you want to reset the window layout."),
          0))
    ApplyBuiltInWindowLayout("def");
}

// Loads one of the layouts in the program's resources and applies it. When the file cannot be
// loaded, nothing is applied and the present layout stays.
void TMainWorkspace::ApplyBuiltInWindowLayout(char const* name)
{
  TWindowLayoutConfig config;
  if (config.LoadFile(QString::fromLatin1(kBuiltInLayoutPath).arg(QString::fromLatin1(name))))
    ApplyGeneralWindowLayout(*this, config, true);
}

// 0 stands for no active document, and is also the answer while there is no edit area.
int TMainWorkspace::GetActiveDocType() const
{
  return m_editArea ? m_editArea->m_currentDocType : 0;
}

// Handles action 1 for the files chosen by the user and leaves other actions to the base class.
// Audio files turn into clips of the active montage, other kinds are opened as documents. The
// result is true only on the path that opens documents.
bool TMainWorkspace::_WantedFiles(int action, int docType, TFileNameList const& files)
{
  if (action != 1)
    return TAppMainWindow::_WantedFiles(action, docType, files);
  // A document type that no factory serves ends the request before anything is hidden or opened.
  TDocFactory* const factory = TDocManager::FindFactory(docType);
  if (!factory)
    return false;
  if (docType == 1)
  {
    // Audio files become clips of the focused montage at its edit cursor.
    HideBackstageView(0);
    // With no montage active nothing is added. The clips go in at the edit cursor and follow the
    // montage's own ripple mode.
    if (TMontageView* const view = g_montageSignaler.GetActiveView())
      if (auto* const montage = qobject_cast<TMontage*>(view->GetDocument()))
        montage->AddFilesAt(files, montage->GetCursorPosition(), -1, montage->GetRippleMode());
    return false;
  }
  TDocFactory* const own = TDocManager::FindFactory(factory->GetKindName());
  if (!own || !g_app)
    return false;
  // Each file is opened on its own with the default placement, so the number of files decides how
  // many documents are asked for.
  for (int i = 0; i < files.GetCount(); ++i)
    OpenProperDocument(g_app->GetDocManager(), this, *files[i], TFilePlacement::DefaultValid(), nullptr,
                       nullptr, nullptr, EVisibilityNormal);
  HideBackstageView(1);
  return true;
}

namespace
{
// Finds the document through the signaler of its kind. With focused set, only the active view
// counts. Without it the last view of that kind is used, which may belong to a document that has
// lost the focus.
TDocument* DocumentOfKind(QByteArray const& kind, bool focused)
{
  TView* view = nullptr;
  switch (TDocManager::DocTypeOfKind(kind))
  {
  // The cases are document type codes: 1 is an audio file, 2 a montage and 32 a podcast. Other
  // kinds leave the view null and so give no document.
  case 1:
    view = focused ? g_waveSignaler.GetActiveView() : g_waveSignaler.GetLastView();
    break;
  case 2:
    view = focused ? g_montageSignaler.GetActiveView() : g_montageSignaler.GetLastView();
    break;
  case 32:
    view = focused ? g_podcastSignaler.GetActiveView() : g_podcastSignaler.GetLastView();
    break;
  default:
    // File groups have no document object of their own yet.
    break;
  }
  return view ? view->GetDocument() : nullptr;
}
} // namespace

TDocument* TMainWorkspace::GetFocusedDocumentOfKind(QByteArray const& kind) const
{
  return DocumentOfKind(kind, true);
}

TDocument* TMainWorkspace::GetLastDocumentOfKind(QByteArray const& kind) const
{
  return DocumentOfKind(kind, false);
}

// Also true when no document is active, because the cast of a null pointer gives null.
bool TMainWorkspace::IsActiveDocNotAudioFile() const
{
  return !qobject_cast<TWave*>(GetActiveDocument());
}

void TMainWorkspace::UpdatePasteActions()
{
  m_actionRegistry.UpdateActions({"ActPasteWave", "ActPasteInMontage"});
}

// Builds the backstage view at the first call and returns the same one afterwards. The result is
// null as long as there is no edit area.
TVarneloBackstageView* TMainWorkspace::GetBackstageView() const
{
  if (!m_backstageView && m_editArea)
  {
    auto* const self = const_cast<TMainWorkspace*>(this);
    // The constructor's handler on the File button exists only to bring the view into being. It is
    // cut here, so that later clicks do not toggle the view through it a second time.
    disconnect(m_buildBackstageConnection);
    self->m_backstageView = CreateBackstageView(m_editArea, self, m_editArea->GetRibbon());
    m_editArea->GetRibbon()->SetShowBackstageViewAction(m_backstageView);
  }
  return m_backstageView;
}

// Leaves a view that was never built unbuilt, since hiding it is no reason to create it. The
// argument has no effect: calls with 0 and with 1 do the same.
void TMainWorkspace::HideBackstageView(int)
{
  if (m_backstageView)
    m_backstageView->_Hide();
}

TRibbonControl* TMainWorkspace::GetRibbon() const
{
  return m_editArea ? m_editArea->GetRibbon() : nullptr;
}

QWidget* TMainWorkspace::GetWindowRibbon() const
{
  return GetRibbon();
}

TWaveControl* TMainWorkspace::GetActiveWaveView() const
{
  TWaveView* const view = g_waveSignaler.GetActiveView();
  return view ? view->GetMainControl() : nullptr;
}

TWaveControl* TMainWorkspace::GetActiveWaveOverviewPane() const
{
  TWaveView* const view = g_waveSignaler.GetActiveView();
  return view ? view->GetOverviewControl() : nullptr;
}

TMontageView* TMainWorkspace::GetActiveMontageView() const
{
  return g_montageSignaler.GetActiveView();
}

// An active audio file view comes before a montage view. Null when neither kind has an active
// view.
TAudioObjectWidget* TMainWorkspace::GetActiveAudioObjectWidget() const
{
  if (TWaveView* const view = g_waveSignaler.GetActiveView())
    return view;
  return GetActiveMontageView();
}

void TMainWorkspace::OnMainWindowActivationChange(bool active)
{
  TAppMainWindow::OnMainWindowActivationChange(active);
  QAction* const action = FindActivateAction();
  // The mark only follows the window: the action itself would activate it.
  QSignalBlocker const blocker(action);
  action->setChecked(active);
}

void TMainWorkspace::InstantiateTabGroups(bool reset)
{
  if (m_editArea)
    m_editArea->InstantiateActiveProjectTabGroups(nullptr, QUuid(), reset);
}

// Returns the id of a tab group that can host the document type. With inFileGroup the search stays
// within the given file group and is empty if that group has no dock site yet. Without it all file
// groups are candidates and the given key is ignored.
QByteArray TMainWorkspace::GetHostTabGroupKey(QUuid const& fileGroup, bool inFileGroup, int docType,
                                              bool force)
{
  if (!m_editArea)
    return QByteArray();
  if (inFileGroup)
  {
    TDockSite* const site = m_editArea->FindDockSite(fileGroup);
    return site ? m_editArea->FindHostTabGroupInDockSite(site, docType, force) : QByteArray();
  }
  // The search reports the file group here as well, but the caller receives just the tab group's
  // id.
  QUuid found;
  return m_editArea->FindHostTabGroup(docType, force, found);
}

// The tab groups are rebuilt for the new project first, then the backstage view is hidden, so that
// the new documents' places exist when they are uncovered.
void TMainWorkspace::OnActiveProjectChanged()
{
  InstantiateTabGroups(true);
  HideBackstageView(1);
  _UpdateTitle();
}

QTabBar* TMainWorkspace::GetActiveTabBar() const
{
  // The next/previous tab keys go to the plug-in window the user works in.
  if (QWidget* const pluginWindow = GetActivePluginWindow())
    if (auto* const bar = pluginWindow->findChild<QTabBar*>())
      return bar;
  return ActivePrevNextTabBar();
}

QSize TMainWorkspace::sizeHint() const
{
  return QSize(width(), 30);
}

// Gives the time format of the active audio object's ruler. On false both output values are left
// untouched. On true the format is also stored in this window through SetTimeFormat.
bool TMainWorkspace::QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject*)
{
  TAudioObject* const document = GetActiveAudioObject();
  TTimeRulerFormat ruler;
  if (!document || !document->GetViewTimeRulerFormat(ruler))
    return false;
  format = ETimeFormat(ruler.timeFormat);
  metrics = ruler.metrics;
  SetTimeFormat(format, metrics);
  return true;
}

// Gives an empty string when no audio object is active or when it has no ruler format to convert
// with.
QString TMainWorkspace::LengthToString(frame_t length)
{
  TAudioObject* const document = GetActiveAudioObject();
  TTimeRulerFormat ruler;
  return document && document->GetViewTimeRulerFormat(ruler) ? ruler.LengthToString(length) : QString();
}

QString TMainWorkspace::PositionToString(frame_t position, bool withOrigin)
{
  TAudioObject* const document = GetActiveAudioObject();
  TTimeRulerFormat ruler;
  return document && document->GetViewTimeRulerFormat(ruler) ? ruler.PositionToString(position, withOrigin, 0)
                                                             : QString();
}

// Shows, brings forward or closes a tool window, or just updates its command, depending on how the
// registry is calling. The panel's state is read first, because it feeds both the check mark and
// the choice between closing and revealing.
void TMainWorkspace::ToggleToolWindow(QByteArray const& name)
{
  TContent const content = FindContent(name);
  QByteArray const category = TDocManager::KindOfDocType(GetActiveDocType());
  // The panel must be known, and must fit the active document or be common to all. With "Wave"
  // active, "MarkersWindow" fits and "ClipListWindow" does not, while "MasterSectionWindow" fits
  // through "Common" even with no document.
  bool const meaningful =
      !content.IsEmpty() && ((!category.isEmpty() && content.categories.contains(category)) ||
                             content.categories.contains("Common"));
  int status = 0;
  int placement = 0;
  TWindowManager& manager = GetWindowManager();
  manager.GetTabPanelVisibilityStatus(name, &status, &placement);
  // The first argument makes the command available, the second sets its check mark. A panel hidden
  // behind another still counts as shown, as it is not closed. When this is only a state update
  // the method ends here.
  if (!m_actionRegistry.IsExecuteContext(meaningful, status != TWindowManager::EVisibilityClosed, nullptr,
                                         nullptr))
    return;
  bool const toggleFlag = false;
  // A panel in front is closed, and so is a covered floating one. The last condition is held off
  // by toggleFlag, so a docked panel lying behind another tab is not closed but goes on to be
  // revealed below.
  if (status == TWindowManager::EVisibilityFront ||
      (status == TWindowManager::EVisibilityCovered && placement == TWindowManager::EPlacementFloating) ||
      (status == TWindowManager::EVisibilityCovered && placement == TWindowManager::EPlacementDocked &&
       toggleFlag))
  {
    manager.ClosePanel(name);
    return;
  }
  // Revealing can give no panel, in which case the focus stays where it was.
  if (TAbstractTabPanel* const panel = manager.RevealToolPanel(name, true))
    panel->SetDefaultFocus();
}

// The registry argument is not used: the call works on this window's own registry.
void TMainWorkspace::ToggleToolWindowAction(TActionRegistry const*, char const* name)
{
  ToggleToolWindow(QByteArray(name));
}

// Reveals the markers window and then selects a marker in it. An id of 0 means that no marker is
// to be selected, so the window is just revealed.
void TMainWorkspace::ShowMarkerInMarkersWindow(bool eyeCatcher, int markerId)
{
  auto* const markers =
      qobject_cast<TMarkersControl*>(GetWindowManager().RevealToolPanel("MarkersWindow", eyeCatcher));
  if (!markers || markerId == 0)
    return;
  // The id belongs to the active document, so the kind of view decides which list is searched. An
  // active audio file is considered before a montage.
  if (g_waveSignaler.GetActiveView())
    markers->SelectWaveMarkerById(markerId);
  else if (g_montageSignaler.GetActiveView())
    markers->SelectMontageMarkerById(markerId);
}

void TMainWorkspace::StepBlinkPhase()
{
  // The Master Section button of the active view blinks while it is bypassed.
  if (TAudioObjectWidget* const view = GetActiveAudioObjectWidget())
  {
    // Alternates 1, 0, 1, 0 from the starting value 0. Without an active audio view the phase
    // stays put and goes on from there later.
    m_blinkPhase = m_blinkPhase == 0 ? 1 : 0;
    view->UpdateMasterSectionButton(m_blinkPhase == 0);
  }
}

void TMainWorkspace::UndoViewNavigation()
{
  StepViewNavigation(true);
}

void TMainWorkspace::RedoViewNavigation()
{
  StepViewNavigation(false);
}

// Steps through the zoom and scroll history of the active view. A montage view comes first and
// does the whole step itself, including its commands. An audio file's steps are taken on its main
// pane.
void TMainWorkspace::StepViewNavigation(bool undo)
{
  if (TMontageView* const montage = g_montageSignaler.GetActiveView())
  {
    if (undo)
      montage->UndoNavigation(&m_actionRegistry);
    else
      montage->RedoNavigation(&m_actionRegistry);
    return;
  }
  TWaveView* const view = g_waveSignaler.GetActiveView();
  TWaveControl* const pane = view ? view->GetMainControl() : nullptr;
  if (!pane)
    return;
  // The count is tested first, so an empty history is not asked to step. The result is true only
  // if the operation itself reports success, and only then is the navigation signal sent.
  bool const stepped = undo ? pane->GetNumUndoableOperations() > 0 && pane->UndoOperation()
                            : pane->GetNumRedoableOperations() > 0 && pane->RedoOperation();
  if (stepped)
    emit pane->SignalNavigationEvent();
}

void TMainWorkspace::OnKeyCommandKey(int key)
{
  if (key == Qt::Key_Alt)
    m_lastEditedViews.clear();
}

// Makes a new document with the given one as its model, in a way that depends on its kind. Without
// a model it opens the page for new documents, and for a document of an unhandled kind it does
// nothing.
void TMainWorkspace::NewDocumentLike(QObject* document)
{
  if (!document)
  {
    // The sending command names the kind by its action data (a document type).
    auto const* const action = qobject_cast<QAction const*>(sender());
    TVarneloBackstageView const* const view = GetBackstageView();
    // Falls back to sub-page 0 when the call did not come from an action, since there is then no
    // document type to choose by.
    ShowBackstagePage(0, view && action ? view->GetSubPageOfDocType(action->data().toInt()) : 0);
    return;
  }
  if (auto* const wave = qobject_cast<TWave*>(document))
  {
    // The new document belongs to this pointer until the project has accepted it. After a
    // successful insertion it is released, and after a refused one it is deleted on leaving the
    // block.
    std::unique_ptr<TWave> created(NewWaveLike(*wave));
    if (created &&
        GetProject().InsertDoc(created.get(), TProject::kVisible, TFilePlacement::DefaultValid(), 1))
      created.release();
    return;
  }
  if (qobject_cast<TMontage*>(document))
  {
    // The active view is tried before the last one, and either may be null. The first one that
    // shows this very montage does the work; if neither does, nothing is made.
    for (TMontageView* const view : {g_montageSignaler.GetActiveView(), g_montageSignaler.GetLastView()})
      if (view && view->GetDocument() == document)
        return view->NewMontageLike(&m_actionRegistry);
    return;
  }
  auto const* const other = qobject_cast<TDocument const*>(document);
  // The kind is recognised by type code 32, the podcast. A document without a factory has no kind
  // name and is passed over.
  if (other && other->GetFactory() && TDocManager::DocTypeOfKind(other->GetFactory()->GetKindName()) == 32)
    ShowBackstagePage(0, 9);
}

// Takes over drops of audio files and audio ranges and leaves the rest, including a drop without
// data, to the base class.
bool TMainWorkspace::OnDropEventEx(int dropAction, TFilePlacement const& placement, QMimeData const* data,
                                   Qt::KeyboardModifiers modifiers)
{
  if (!data || (!IsWaveMimeData(data, nullptr) && !HasAudioRangeMimeData(data)))
    return TAppMainWindow::OnDropEventEx(dropAction, placement, data, modifiers);
  // Alt asks for the other way of dropping (a document of its own rather than a reference).
  int const alternateMode = (modifiers & Qt::AltModifier) ? 1 : 0;
  DropOnWave(data, dropAction, nullptr, uint64_t(-1), -1, false, this, alternateMode, true, placement);
  return true;
}

// Has to stay in step with OnDropEventEx: data announced as supported here during a drag is what
// that method must be able to handle on the drop.
bool TMainWorkspace::IsSupportedMimeData(QMimeData const* data, bool acceptInsertable) const
{
  return TAppMainWindow::IsSupportedMimeData(data, acceptInsertable) || HasAudioRangeMimeData(data) ||
         IsWaveMimeData(data, nullptr);
}

// The base class asks first and may refuse by ignoring the event. In that case the layout is not
// stored and the project goes on.
void TMainWorkspace::closeEvent(QCloseEvent* event)
{
  qCInfo(LogQuitting()) << "Attempt: TMainWorkspace::closeEvent";
  TAppMainWindow::closeEvent(event);
  if (!event->isAccepted())
    return;
  // Stored before the project ends, while the panels and documents still stand as the user left
  // them.
  StoreGeneralWindowLayout();
  // The documents agreed to close: the session's project ends with the window.
  GetProject().EndProject();
}

// Connects the play state once, at the first showing with an engine present. The flag is set only
// then, so a showing without an engine leaves the connection to a later one.
void TMainWorkspace::showEvent(QShowEvent* event)
{
  TAppMainWindow::showEvent(event);
  if (m_showConnected || !g_playbackEngine)
    return;
  m_showConnected = true;
  connect(g_playbackEngine, &TPlaybackEngine::SignalPlayStopChange, this, &TMainWorkspace::_PlayStopChange,
          Qt::QueuedConnection);
}

void TMainWorkspace::_SetBestFocus()
{
  if (TView* const view = GetActiveView())
    view->setFocus(Qt::OtherFocusReason);
}

// The focus is moved to the active view after the first restored layout only. Later layout changes
// leave it where the user put it, but the floating meters' command is brought up to date each
// time.
void TMainWorkspace::_RestoredGeneralWindowLayout()
{
  TAppMainWindow::_RestoredGeneralWindowLayout();
  if (!m_bestFocusSetOnce)
  {
    _SetBestFocus();
    m_bestFocusSetOnce = true;
  }
  m_actionRegistry.UpdateAction("ActToggleFloatingMeters");
}

// The new play state is not needed: the stop command evaluates its own condition again.
void TMainWorkspace::_PlayStopChange(bool)
{
  m_actionRegistry.UpdateAction("ActStop");
}

void TMainWorkspace::_OnPlaybackStop(int playSessionId, frame_t lastPlayPos)
{
  OnTrackedPlaybackStop(m_resumeMap, playSessionId, lastPlayPos);
}

// Removes the tab group that holds the button which sent the signal. It works only as a slot,
// since the group is found from the sender.
void TMainWorkspace::_RemoveTabGroup()
{
  QObject* const origin = sender();
  if (!origin || !origin->isWidgetType())
    return;
  TFileTabGroup* group = nullptr;
  // Climbs from the sender through its parents to the nearest tab group. The cast is sound because
  // isWidgetType was tested above. Reaching the top without a match leaves group null.
  for (QWidget* widget = static_cast<QWidget*>(origin); widget && !group; widget = widget->parentWidget())
    group = qobject_cast<TFileTabGroup*>(widget);
  if (!group || !m_editArea)
    return;
  // A maximized group is set back to normal before it may go, so that the window does not remain
  // in the maximized state of a group that no longer exists.
  if (GetWindowManager().IsAreaMaximized(group))
    GetWindowManager().ToggleMaximizedState(group);
  // Only a group without tabs is removed, so no open document loses its place. A group that still
  // has tabs is merely restored to its normal size.
  if (group->count() == 0)
    m_editArea->RemoveTabGroup(group);
}

void TMainWorkspace::_UpdatedControlWindowNames()
{
  QStringList const names = GetWindowManager().GetControlWindowNames();
  // The names count from 0 and the actions from 1, so names[0] becomes the text of
  // "ActControlWindow1". The loop stops at the shorter of the list and the fixed number of
  // windows.
  for (int i = 0; i < names.size() && i < TWindowManager::kControlWindows; ++i)
    if (QAction* const action =
            m_actionRegistry.GetAction(QByteArray("ActControlWindow") + QByteArray::number(i + 1)))
      action->setText(names.at(i));
}

// Returns the visible control window with the lowest index, so with the second and the third open
// it is the second. Null when none is visible.
QWidget* TMainWorkspace::GetControlWindow() const
{
  TWindowManager& manager = GetWindowManager();
  for (int i = 0; i < TWindowManager::kControlWindows; ++i)
    if (manager.IsControlWindowVisible(i))
      return manager.GetControlWindow(i);
  return nullptr;
}

// The slots from here to _ActShowBatchPlugins each bind one command to its panel's name. That name
// must match the one the panel is registered under, or the panel counts as unknown and the command
// does nothing.
void TMainWorkspace::_ActShowMarkerControl(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MarkersWindow");
}

void TMainWorkspace::_ActShowClipList(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "ClipListWindow");
}

void TMainWorkspace::_ActShowMontageFiles(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MontageFilesWindow");
}

void TMainWorkspace::_ActShowHistory(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "HistoryWindow");
}

void TMainWorkspace::_ActShowClipEditor(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "ClipEditorWindow");
}

void TMainWorkspace::_ActShowNavigator(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "NavigatorWindow");
}

// The command and its panel have unrelated names here, so a search for one does not lead to the
// other.
void TMainWorkspace::_ActShowMontageWaveMatchingControl(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "XFadeWindow");
}

void TMainWorkspace::_ActShowMontageEffects(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MontageEffectsWindow");
}

void TMainWorkspace::_ActShowCdTracks(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "CdTracksWindow");
}

void TMainWorkspace::_ActShowGroups(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MontageGroupWindow");
}

void TMainWorkspace::_ActShowNotes(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "NotesWindow");
}

void TMainWorkspace::_ActShowErrorCorrection(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "ErrorCorrectionWindow");
}

void TMainWorkspace::_ActShowSpectrumEditor(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "SpectrumEditorWindow");
}

void TMainWorkspace::_ActShowSampleAttributes(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "SampleAttributesWindow");
}

void TMainWorkspace::_ActShowFileBrowser(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "FileBrowserWindow");
}

void TMainWorkspace::_ActShowLog(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "LogWindow");
}

void TMainWorkspace::_ActShowBackgroundTasks(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "BackgroundTaskWindow");
}

void TMainWorkspace::_ActShowProject(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "ProjectWindow");
}

void TMainWorkspace::_ActShowMetaData(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MetaDataWindow");
}

void TMainWorkspace::_ActShowMasterSection(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "MasterSectionWindow");
}

void TMainWorkspace::_ActShowWatchFolders(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "WatchFoldersWindow");
}

void TMainWorkspace::_ActShowBatchPlugins(TActionRegistry const* registry)
{
  ToggleToolWindowAction(registry, "PluginsWindow");
}

// The commands count from 1, the window manager from 0: command 1 toggles window 0 and command 4
// toggles window 3.
void TMainWorkspace::_ActControlWindow1()
{
  GetWindowManager().ToggleControlWindow(0);
}

void TMainWorkspace::_ActControlWindow2()
{
  GetWindowManager().ToggleControlWindow(1);
}

void TMainWorkspace::_ActControlWindow3()
{
  GetWindowManager().ToggleControlWindow(2);
}

void TMainWorkspace::_ActControlWindow4()
{
  GetWindowManager().ToggleControlWindow(3);
}

void TMainWorkspace::_ActLayoutDefault()
{
  ResetWindowLayout();
}

void TMainWorkspace::_ActLayoutComplete()
{
  ApplyBuiltInWindowLayout("complete");
}

void TMainWorkspace::_ActLayoutSmallLaptop()
{
  ApplyBuiltInWindowLayout("laptop");
}

void TMainWorkspace::_ActLayoutMiniLaptop()
{
  ApplyBuiltInWindowLayout("mini_laptop");
}

void TMainWorkspace::_ActLayoutNoToolWindow()
{
  // Has to be a named object that lives until the end of the method, so that closing the panels
  // happens inside its scope as one layout change.
  TScopedInitEnd_RestoreWindowLayout const restoring(true);
  GetWindowManager().CloseAllPanels();
}

void TMainWorkspace::_ActLayoutCd() {}

void TMainWorkspace::_ActLayoutAudioEditing() {}

void TMainWorkspace::_ActLayoutAudioAnalysis() {}

void TMainWorkspace::_ActLayoutRadioWorks() {}

void TMainWorkspace::_ActLayoutHugeSceen() {}

void TMainWorkspace::_ActLayout2Screens() {}

void TMainWorkspace::_ActLayout3Screens() {}

void TMainWorkspace::_ActGlobalPlay(int options)
{
  WorkspaceGlobalPlay(*this, options);
}

void TMainWorkspace::_ActGlobalPlayStart()
{
  WorkspaceGlobalPlayStart(*this);
}

void TMainWorkspace::_ActGlobalPlayStop()
{
  WorkspaceGlobalStop(*this);
}

void TMainWorkspace::_ActRecord()
{
  WorkspaceOpenRecordWindow(*this);
}

// Null while no main window exists, so callers have to test the result.
TMainWorkspace* GetMainWorkspace()
{
  return s_mainWorkspace;
}

// Does not go through GetBackstageView, which would build the view just to answer the question. A
// view not built yet covers nothing, so the answer is false.
bool IsMainWindowCoveredByBackstage()
{
  TBackstageView const* const backstage = s_mainWorkspace ? s_mainWorkspace->BuiltBackstageView() : nullptr;
  return backstage && backstage->IsVisibleAndCovering();
}

namespace
{
// The main workspace is the main window of remote control's context.
TControllableParameterProxy* RemoteMainWindow(QByteArray* contextName)
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  // The name is optional for the caller, and is left unchanged when there is no window.
  if (workspace && contextName)
    *contextName = workspace->GetIdentifier();
  // Null without a window. The query runs anew at each call, so remote control follows the window
  // as it comes and goes.
  return workspace;
}

// The comma expression makes the registration run while the program's static objects are
// initialised, and gives true as the variable's value. Just a function is registered, so this
// works long before a window exists.
[[maybe_unused]] bool const s_remoteMainWindowInstalled =
    (TRemoteControlManager::SetMainWindowQuery(&RemoteMainWindow), true);
} // namespace
