// The remote-control parameters of the context "Global" that the application answers, and the
// continuous cursor motion that a held remote button runs on an audio document.
#include "source/app/TVarneloApplication.h"

#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TControllableParameter.h"
#include "platform/ambrel/TControllableParameterProxy.h"
#include "source/app/ApplicationRemoteParameters.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TMasterSectionFaderControllableParameter.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAction>

namespace
{
// The context name sent with a value pushed back to the remote devices. MasterSectionFader()
// spells the same text out for its seed, so the two have to stay equal.
QByteArray const kGlobal = QByteArrayLiteral("Global");
// The "Modifier" buttons come after the simulated Shift, Alt, Control and Meta.
int const kFirstModifierButtonBit = 4;

double AsValue(bool on)
{
  return on ? 1.0 : 0.0;
}

// The application object as the remote-control proxy of handler kind 4 (and of the states only it
// knows): steps do nothing, values and feedback go to its remote-parameter interface.
class TApplicationParameterProxy : public TControllableParameterProxy
{
public:
  void OnParameterValue(TControllableParameter* parameter, double value) override
  {
    // The proxy is a static object, so its address can outlast the application object. That is why
    // g_guiApp is tested again on every call and not only in ApplicationProxy().
    if (g_guiApp && parameter)
      g_guiApp->SetRemoteParameterValue(TRemoteParameter{parameter->GetName(), parameter->GetIndex()}, value);
  }
  double GetParameterValue(TControllableParameter* parameter) override
  {
    // The && binds tighter than the ?:, so a missing application or a null parameter gives -1.0,
    // the same answer as for a name the application does not know.
    return g_guiApp && parameter ? g_guiApp->GetRemoteParameterValue(
                                       TRemoteParameter{parameter->GetName(), parameter->GetIndex()})
                                 : -1.0;
  }
};

TControllableParameterProxy* ApplicationProxy()
{
  // Built on the first call and shared by all callers, who therefore must not delete it. A null
  // result means that there is no application to answer.
  static TApplicationParameterProxy proxy;
  return g_guiApp ? &proxy : nullptr;
}

bool IsApplicationQuitting()
{
  return g_app && g_app->IsQuitting();
}

// The framework's own parameters run the main window's commands of their names.
TActionRegistry* CommandRegistry()
{
  TMainWorkspace* const workspace = g_guiApp ? GetMainWorkspace() : nullptr;
  return workspace ? &workspace->GetActionRegistry() : nullptr;
}

// A negative state means a plain press and triggers the command. Any other state is a wanted
// position, 0 for off and the rest for on, and goes to the window's bool slot if it has one, else
// to a checkable action. Without a main workspace, or with a command it does not know, nothing
// happens.
void RunParameterCommand(QByteArray const& command, int state)
{
  TActionRegistry* const registry = CommandRegistry();
  if (!registry || !registry->HasAction(command))
    return;
  if (state < 0)
  {
    registry->TriggerAction(command);
    return;
  }
  // A command held by a switch has a slot that takes the state ("_ActSimulShift(bool)").
  QObject* const window = GetMainWorkspace();
  // The command "ActSimulShift" becomes "_ActSimulShift" and is looked up as
  // "_ActSimulShift(bool)". The lookup compares normalized signatures, while the call below takes
  // the bare method name without its argument list.
  QByteArray const slot = "_" + command;
  if (window->metaObject()->indexOfSlot(QMetaObject::normalizedSignature(slot + "(bool)")) >= 0)
  {
    QMetaObject::invokeMethod(window, slot.constData(), Q_ARG(bool, state != 0));
    return;
  }
  // Triggering flips a checkable action, so it is done only when the check mark differs from the
  // wanted state. State 1 on an action that is already checked leaves it alone; on an unchecked
  // one it triggers once. An action that cannot be checked ignores states of 0 and above.
  QAction* const action = registry->UpdateAction(command);
  if (action && action->isCheckable() && action->isChecked() != (state != 0))
    registry->TriggerAction(command);
}

// Gives 1 or 0 for a checkable action and -1 where there is no on or off to report: no workspace,
// an unknown command or a plain action.
int ParameterCommandState(QByteArray const& command)
{
  TActionRegistry* const registry = CommandRegistry();
  QAction* const action =
      registry && registry->HasAction(command) ? registry->UpdateAction(command) : nullptr;
  if (!action || !action->isCheckable())
    return -1;
  return action->isChecked() ? 1 : 0;
}

// The comma operator runs the five registrations from left to right while static objects are
// initialized, and the closing true only gives the variable a value. No code here reads it; it
// exists for these side effects. Just functions are handed over, so the application object need
// not exist yet.
[[maybe_unused]] bool const s_remoteHooksInstalled =
    (SetParameterCommandHooks({&RunParameterCommand, &ParameterCommandState}),
     TRemoteControlManager::SetApplicationProxyQuery(&ApplicationProxy),
     TRemoteControlManager::SetQuittingQuery(&IsApplicationQuitting),
     TRemoteControlManager::SetIconQuery([](QString const& name) { return Icon(name); }),
     TRemoteControlManager::SetPhysicalKeysQuery(&TGuiApplication::TrueKeyboardModifiers), true);

// The Master Section window's fader of the parameter's channel.
TMasterSectionFaderControllableParameter MasterSectionFader(TRemoteParameter const& parameter)
{
  // A fresh parameter object is made for every read or write, and the index alone selects the
  // channel. Nothing is kept between calls.
  TControllableParameter::TSeed seed;
  seed.context = "Global";
  seed.name = "MasterSectionFader";
  seed.index = parameter.index;
  return TMasterSectionFaderControllableParameter(seed);
}

// Used for both the wave and the montage signaler. A view that has lost its audio object counts as
// not active.
template<typename TView> bool HasLiveActiveView(TView* view)
{
  return view && view->GetAudioObject();
}

// The document being played, else the document of the active view.
TAudioObject* LoopDocument()
{
  // Playback that reports no document falls through to the active one, so the result is null only
  // if that is missing too.
  if (g_playbackEngine && g_playbackEngine->IsPlaying())
    if (TAudioObject* playing = g_playbackEngine->GetPlayingDocument())
      return playing;
  return GetActiveAudioObject();
}
} // namespace

// Each name reads the value in its own way: the fader takes it as an absolute position, "Modifier"
// as pressed when not zero, and the two mode buttons flip on every call whatever the value is.
// Names that only GetRemoteParameterValue() knows, such as "StartPlayback", are ignored here.
void TVarneloApplication::SetRemoteParameterValue(TRemoteParameter const& parameter, double value)
{
  QByteArray const& name = parameter.name;
  if (name == "MasterSectionBypass")
  {
    // A button press: the value does not tell the state. Without panel this does nothing.
    ToggleMasterSectionBypass();
  }
  else if (name == "MasterSectionFader")
  {
    // Without the Master Section window there is no fader, and nothing moves.
    MasterSectionFader(parameter).OnAbsoluteChange(value);
  }
  else if (name == "Modifier")
  {
    // Index 0 sets bit 4 and index 1 sets bit 5, clear of the four simulated keys in bits 0 to 3.
    // The getter has to add the same offset.
    g_remoteControlManager.SetSimulatedModifier(parameter.index + kFirstModifierButtonBit, value != 0);
  }
  else if (name == "CorvaneEqMode")
  {
    // Flipped before the devices are updated, so that a read of this parameter during the update
    // already gets the new mode.
    g_corvaneEqMode = !g_corvaneEqMode;
    g_remoteControlManager.SendParameterValue(kGlobal, QByteArrayLiteral("CorvaneEqMode"), 0);
    if (g_corvaneEqMode)
      g_remoteControlManager.UpdateDevices(QByteArrayLiteral("CorvaneEqContext"), CorvaneEqParameterNames());
    else
      g_remoteControlManager.UpdateDevicesForActiveDocument();
  }
}

// Switches answer 0.0 or 1.0, and -1.0 stands for a name that is not handled here. Callers must
// therefore test for the negative value before taking the result as a state.
double TVarneloApplication::GetRemoteParameterValue(TRemoteParameter const& parameter)
{
  QByteArray const& name = parameter.name;
  if (name == "MasterSectionBypass")
    return AsValue(IsMasterSectionBypassed());
  if (name == "MasterSectionFader")
    return MasterSectionFader(parameter).GetValue();
  if (name == "Modifier")
    return AsValue(g_remoteControlManager.IsSimulatedModifierSet(parameter.index + kFirstModifierButtonBit));
  if (name == "CorvaneEqMode")
    return AsValue(g_corvaneEqMode);
  if (name == "StartPlayback")
    return AsValue(IsPlaybackActive());
  if (name == "StopPlayback")
    return AsValue(!IsPlaybackActive());
  if (name == "LoopPlayback")
  {
    TAudioObject* document = LoopDocument();
    return AsValue(document && GetTransportLoop(document));
  }
  // Monitoring alone does not count as recording, the same rule that CanQuitCurrentActivities()
  // applies.
  if (name == "RecordButton")
    return AsValue(g_recorderRunning.load() && !g_recorderMonitoringOnly.load());
  if (name == "SwitchToWaveWorkspace")
    return AsValue(HasLiveActiveView(g_waveSignaler.GetActiveView()));
  if (name == "SwitchToMontageWorkspace")
    return AsValue(HasLiveActiveView(g_montageSignaler.GetActiveView()));
  if (name == "SwitchToControlWindow")
  {
    TMainWorkspace* workspace = GetMainWorkspace();
    QWidget* controlWindow = workspace ? workspace->GetControlWindow() : nullptr;
    // The null test matters: activeWindow() is null while another program has the focus, and two
    // null pointers would compare equal and report the control window as active.
    return AsValue(controlWindow && activeWindow() == controlWindow);
  }
  return -1.0;
}

// Only stores the request. DoRegularTasks() moves the cursor on each of its passes while the
// direction is not 0 and the document has a main widget, so the motion goes on until it is reset.
void TVarneloApplication::SetRemoteCursorMotion(TAudioObject* document, int direction)
{
  m_remoteCursorDocument = document;
  m_remoteCursorDirection = direction;
}

void TVarneloApplication::ResetRemoteCursorMotion()
{
  m_remoteCursorDocument = nullptr;
  m_remoteCursorDirection = 0;
}

// Yields 0 for Shift, 2 for Alt and 1 when neither test matches. Simulated modifiers are merged in
// first, so a button held on a remote device counts like the real key. DoRegularTasks() reads this
// on every pass, so a change takes effect during a running cursor motion.
int TVarneloApplication::GetParameterChangeModifier() const
{
  Qt::KeyboardModifiers const held = AddSimulatedModifiers(keyboardModifiers());
  if (IsShiftPressedOnly(held))
    return 0;
  if (IsAltPressedOnly(held))
    return 2;
  return 1;
}

Qt::KeyboardModifiers TVarneloApplication::AddSimulatedModifiers(Qt::KeyboardModifiers modifiers) const
{
  return g_remoteControlManager.AddSimulatedModifiers(modifiers);
}
