#include "source/workspace/TMainWorkspace.h"

#include "source/devices/KestroEngine.h"
#include "source/devices/KestroHostState.h"
#include "source/devices/ui/TAudioSettingsDialog.h"
#include "source/transport/Playback.h"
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

struct TWorkspaceActionSeed
{
  char const* name;
  char const* text;
};

TWorkspaceActionSeed const kWorkspaceActions[] = {
    {"ActPasteWave", QT_TRANSLATE_NOOP("TMainWorkspace", "Paste")},
    {"ActPasteInMontage", QT_TRANSLATE_NOOP("TMainWorkspace", "Paste in Audio Montage")},
    {"ActAddToMontage", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Audio Montage")},
    {"ActAddToBatch", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Batch Processor")},
    {"ActAddToDataCd", QT_TRANSLATE_NOOP("TMainWorkspace", "Add to Data CD")},
    {"ActAudioStreamingSettings", QT_TRANSLATE_NOOP("TMainWorkspace", "Audio Connections...")},
};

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
  RegisterWorkspaceActions();
}

TMainWorkspace::~TMainWorkspace()
{
  if (s_mainWorkspace == this)
    s_mainWorkspace = nullptr;
  GetKestroHostWindowState().mainWindow = 0;
}

void TMainWorkspace::RegisterWorkspaceActions()
{
  for (TWorkspaceActionSeed const& seed : kWorkspaceActions)
  {
    auto* action = new QAction(QCoreApplication::translate("TMainWorkspace", seed.text), this);
    // Pasting, the batch processor and data CDs are not here yet.
    action->setEnabled(false);
    m_actionRegistry.Register(seed.name, action);
  }
  auto* record = new QAction(QCoreApplication::translate("TMainWorkspace", "Record"), this);
  record->setObjectName(QStringLiteral("ActRecord"));
  record->setShortcut(QKeySequence(Qt::Key_Asterisk));
  record->setWhatsThis(QCoreApplication::translate("TMainWorkspace", "Open the dedicated Recording window."));
  connect(record, &QAction::triggered, this, &TMainWorkspace::_ActRecord);
  // The shortcut works wherever the main window has the focus.
  addAction(record);
  m_actionRegistry.Register("ActRecord", record);
  if (QAction* connections = m_actionRegistry.GetAction("ActAudioStreamingSettings"))
  {
    connections->setEnabled(true);
    connect(connections, &QAction::triggered, this, [this] { OpenAudioSettingsDialog(this); });
  }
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
