#include "source/workspace/TMainWorkspace.h"

#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TMenuCommandBarBuilder.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/TView.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroHostState.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/documents/TWave.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/podcast/views/TPodcastSignaler.h"
#include "source/remote/RemoteControl.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/ActionArrays.h"
#include "source/workspace/WorkspaceApplication.h"
#include "source/workspace/WorkspaceTransport.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>

namespace
{
TMainWorkspace* s_mainWorkspace = nullptr;

// Made at run time: the batch processor and data CDs are not here yet.
struct TRuntimeAction
{
  char const* name;
  char const* text;
};

TRuntimeAction const kRuntimeActions[] = {
    {"ActAddToBatch", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Batch Processor")},
    {"ActAddToDataCd", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Data CD")},
};

// The slot of a document context's action is looked for on the active view of that kind first.
QList<QObject*> WorkspaceTargets(TActionRegistry const& registry, int context)
{
  QList<QObject*> targets = registry.DefaultTargets();
  QObject* view = nullptr;
  switch (context & ~0xff)
  {
  case 0x10100:
    view = g_waveSignaler.GetActiveView();
    break;
  case 0x10200:
    view = g_montageSignaler.GetActiveView();
    break;
  case 0x10400:
    view = g_podcastSignaler.GetActiveView();
    break;
  default:
    return targets;
  }
  // Only the view of the action's kind and what follows it answer a document's command.
  targets.removeAll(GetActiveView());
  if (TView* active = GetActiveView())
    targets.removeAll(active->GetDocument());
  if (view)
  {
    int const at = targets.isEmpty() || !qobject_cast<TToolPanel*>(targets.first()) ? 0 : 1;
    targets.insert(at, view);
    if (TDocument* document = static_cast<TView*>(view)->GetDocument())
      targets.insert(at + 1, document);
  }
  return targets;
}

// The device library's wait cursor, shown and removed on the main thread.
void ShowKestroWaitCursor(bool on)
{
  static bool shown = false;
  if (on == shown)
    return;
  shown = on;
  if (on)
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QGuiApplication::restoreOverrideCursor();
  GetKestroHostWindowState().overrideCursor = QGuiApplication::overrideCursor() != nullptr;
}
} // namespace

TMainWorkspace::TMainWorkspace(QWidget* parent) : TAppMainWindow(parent)
{
  s_mainWorkspace = this;
  // The title by which the user (and the window system) knows the program.
  setWindowTitle(QGuiApplication::applicationDisplayName());
  // Nobody else deletes the main window: it goes when it is closed, or when the event loop ends with
  // the window still open.
  setAttribute(Qt::WA_DeleteOnClose);
  if (QCoreApplication* application = QCoreApplication::instance())
    connect(application, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
  if (TWorkspaceApplication* application = GetWorkspaceApplication())
    application->AddAppMiscMenuReference(m_menuReferences);
  m_menuReferences.append(
      TMenuReference{QByteArrayLiteral("InvisibleMenuAudioActions"), kMenuReferenceInvisible});
  m_menuReferences.append(
      TMenuReference{QByteArrayLiteral("InvisibleMenuMontageActions"), kMenuReferenceInvisible});
  RegisterWorkspaceActions();
  // Every command the window's menus name exists, disabled until its handler answers.
  TMenuCommandBarBuilder::CreateMenuActions("MenuBarMain", m_actionRegistry);
  for (TMenuReference const& reference : qAsConst(m_menuReferences))
    TMenuCommandBarBuilder::CreateMenuActions(reference.menuName, m_actionRegistry);
  TMenuCommandBarBuilder::BuildMenus(this, "MenuBarMain", m_menuReferences, m_actionRegistry);
  m_actionRegistry.ConnectActions();
}

TMainWorkspace::~TMainWorkspace()
{
  if (s_mainWorkspace == this)
    s_mainWorkspace = nullptr;
  GetKestroHostWindowState().mainWindow = 0;
}

void TMainWorkspace::RegisterWorkspaceActions()
{
  m_actionRegistry.SetOwner(this);
  m_actionRegistry.SetTargetFinder(&WorkspaceTargets);
  m_actionRegistry.SetContextRule(true);
  CreateWaveActions(m_actionRegistry);
  CreateMontageActions(m_actionRegistry);
  CreatePodcastActions(m_actionRegistry);
  CreateWorkspaceActions(m_actionRegistry);
  CreateAmbrelActions(m_actionRegistry);
  CreateSingleActions(m_actionRegistry);
  for (TRuntimeAction const& entry : kRuntimeActions)
  {
    auto* action = new QAction(QCoreApplication::translate("TMainWorkspace", entry.text), this);
    action->setEnabled(false);
    m_actionRegistry.Register(entry.name, action);
  }
  m_actionRegistry.CreateAction("ActRecord");
  m_actionRegistry.SetHandler("ActRecord",
                              [this](TActionRegistry& registry)
                              {
                                if (registry.IsExecuteContext(true))
                                  _ActRecord();
                              });
  m_actionRegistry.SetHandler("ActAudioStreamingSettings",
                              [this](TActionRegistry& registry)
                              {
                                if (registry.IsExecuteContext(true))
                                  OpenAudioSettingsDialog(this);
                              });
  m_actionRegistry.SetHandler(
      "ActSave",
      [this](TActionRegistry& registry)
      {
        auto* const wave = qobject_cast<TWave*>(GetActiveDocument());
        if (registry.IsExecuteContext(wave && wave->IsChanged() && !wave->IsEditLocked()))
          wave->SaveUnderCurrentNameElseSelect(this, QString(), false, true, 0);
      });
  // The active document's changes reach undo, redo and saving at once.
  connect(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView, this,
          [this](TView* view)
          {
            disconnect(m_documentConnection);
            disconnect(m_statusConnection);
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

void TMainWorkspace::InitApplicationWindow()
{
  AttachWorkspaceTransport(*this);
  // No stored layouts yet: the default layout stands as restored.
  DoAfterRestoreLayout();
  // The user needs the window to work in and to quit from.
  show();
}

void TMainWorkspace::DoAfterRestoreLayout()
{
  if (TWorkspaceApplication* application = GetWorkspaceApplication())
    application->StartRegularTimer();
  // What the device library may ask of the windows is kept here, on the main thread, so that its
  // own threads never touch a widget.
  SetKestroWaitCursorHandler(&ShowKestroWaitCursor);
  connect(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), &QGuiApplication::focusWindowChanged,
          this,
          [this](QWindow* window)
          {
            TKestroHostWindowState& state = GetKestroHostWindowState();
            state.mainWindow = static_cast<quintptr>(effectiveWinId());
            state.hasActiveWindow = window != nullptr;
            state.activeWindowModal = window && window->modality() != Qt::NonModal;
          });
  // The device engine's thread loads the device library (nothing in a background process); the
  // device itself is opened at first use until the connection settings say otherwise.
  StartKestroEngineThread();
  if (HasGui())
    StartRemoteControlSupport();
}

QWidget* TMainWorkspace::GetControlWindow() const
{
  return nullptr;
}

void TMainWorkspace::_ActGlobalPlay(int options)
{
  WorkspaceGlobalPlay(*this, options);
}

void TMainWorkspace::_ActGlobalPlayStart()
{
  WorkspaceGlobalPlay(*this, 0);
}

void TMainWorkspace::_ActGlobalPlayStop()
{
  WorkspaceGlobalStop(*this);
}

void TMainWorkspace::_ActRecord()
{
  WorkspaceRecord(*this);
}

TMainWorkspace* GetMainWorkspace()
{
  return s_mainWorkspace;
}
