/*
 * Hosts the Master Section panel in a dockable tool window and answers the window's commands.
 * Commands arrive through the action registry, whose target finder asks the panel first, then this
 * window, then the application; most handlers let TActionRegistry::Executes decide whether to go
 * on, then change the model or the panel. The on/off state is worked out in _UpdateOnOffState from
 * the global route and the documents, and sent out by signal when it changes. The panel's look
 * outlives the window in s_storedState. Static functions reach the window through s_window and do
 * without it when it is null.
 */
#include "source/mastersection/ui/TMasterSectionWindow.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/OptionalMessages.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TScopedSignalBlocker.h"
#include "platform/ambrel/TScopedWaitCursor.h"
#include "platform/ambrel/TView.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPlugin.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TMasterSectionOptions.h"
#include "source/mastersection/ui/TMasterSectionForm.h"
#include "source/mastersection/ui/TMasterSectionFrame.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/render/ui/RenderStart.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/PlayActions.h"
#include "source/vst/ui/TGenericPluginUi.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TSlotCommandBar.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDockWidget>
#include <QMoveEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace MasterSection
{
namespace
{
// Set by the constructor and cleared by the destructor of the same window; null in between
// windows, so callers test it.
TWindow* s_window = nullptr;
// What the last run or the last window left; nothing before the settings are loaded or on a first run.
std::optional<TPanelState> s_storedState;

// Hooks the two static functions into the settings under this name. Both work with or without a
// window, so the settings may load before the window is built and be saved after it is gone.
TAutoSetting s_stateSetting("MasterSectionPanel", &TWindow::LoadStoredState, &TWindow::SaveStoredState);
} // namespace

// The order matters: the registry and its actions come before the panel, which binds its buttons
// to them, and the stored look is applied before the actions are updated. The bypass hooks come
// after the panel, because they read its button through Instance().
TWindow::TWindow(QWidget* parent) : TToolPanel(parent), m_registry(new TActionRegistry(this))
{
  SetTabPanelDescription({kPanelName,
                          QCoreApplication::translate("MasterSection::TWindow",
                                                      "<color1>MASTER</color1><color2>SECTION</color2>"),
                          Icon(QStringLiteral("master_section 12")), kDockFeatures});
  // Instance() answers from here on, but m_frame is set further down: nothing that runs in between
  // may call a static function that reaches into the panel.
  s_window = this;
  m_registry->SetName(QStringLiteral("MasterSection"));
  RegisterActionRegistry(m_registry.get());
  // The panel answers its own actions first, the window the rest.
  m_registry->SetTargetFinder(
      [this](TActionRegistry const&, int)
      {
        // While the panel binds its buttons it is not there yet, and the window answers nothing.
        if (!m_frame)
          return QList<QObject*>();
        return QList<QObject*>{m_frame, this, QCoreApplication::instance()};
      });
  CreateActions();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The panel scrolls in a window narrower or lower than it, so that the tool window never makes
  // the main window outgrow a small screen.
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("m_masterSectionScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  m_frame = new TFrame(nullptr, m_registry.get());
  scroll->setWidget(m_frame);
  layout->addWidget(scroll);
  // Kept for minimumSizeHint, which has to know whether the vertical bar takes width.
  m_scroll = scroll;
  // The vertical bar comes and goes with the window's height, and takes width from the panel.
  connect(scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { updateGeometry(); });
  if (g_masterSection)
    // Playback starting asks for metering: the peaks of the last run go.
    connect(g_masterSection, &TMasterSection::SignalTimerRequest, m_frame,
            [this](bool start)
            {
              if (start)
                m_frame->_ActMsMixResetPeaks(nullptr);
            });
  connect(this, &TWindow::SignalControlVisibilityChange, m_frame, &TFrame::_UpdateControls);
  connect(this, &TWindow::SignalMasterSectionOnOff, m_frame, &TFrame::_OnOff);
  if (s_storedState)
    m_frame->ApplyPanelState(*s_storedState);
  // The target finder has an answer only now that m_frame is set, so this is where the actions get
  // their first state.
  m_registry->UpdateAllActions();
  // The remote "MasterSectionBypass" ("Bypass all") is the bypass of the effect slots.
  SetMasterSectionBypassHooks(&TWindow::IsBypassAllOn, &TWindow::ToggleBypassAllFromRemote);

  setAttribute(Qt::WA_AlwaysShowToolTips);
  // The framework deletes the window; closing only hides it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Floating, the window still answers the main window's keys its controls leave.
  SetPropertyShortcutThru(this);
  setWindowIcon(GetAllSizeIcon(QStringLiteral("master_section")));

  // The document being played counts for the on state. (The peaks go when playback asks for
  // metering, above: the play/stop signal comes after the first buffers and would drop theirs.)
  if (g_playbackEngine)
    connect(g_playbackEngine, &TPlaybackEngine::SignalPlayStopChange, this, &TWindow::_UpdateOnOffState);
  if (auto* application = qobject_cast<TApplication*>(QCoreApplication::instance()))
    connect(application, &TApplication::SignalAboutToQuit_1, this, &TWindow::_AboutToQuit);
  connect(&g_waveSignaler, &TWaveSignaler::SignalUseMasterSection, this, &TWindow::_UpdateOnOffState);
  connect(&g_montageSignaler, &TMontageSignaler::SignalUseMasterSection, this, &TWindow::_UpdateOnOffState);
  connect(&GetViewNotifier(), &TViewNotifier::SignalNewActiveView, this, &TWindow::_UpdateOnOffState);
  // Starts m_on from what the button shows, so that the update below emits
  // SignalMasterSectionOnOff only if the documents and the route say otherwise.
  m_on = IsMasterSectionOn();
  _UpdateOnOffState();
}

// The array is handed over without its length, so the closing nullptr marks its end: new names go
// before it. Handlers in this class bear the action's name with a leading underscore, as
// ActMsReset and _ActMsReset.
void TWindow::CreateActions()
{
  // Slot focus, the current slot's commands and the master level first, then the rest of the
  // window's commands, then the panel's preset command; the panel binds its buttons and menus to
  // these and adds its own.
  // clang-format off
  static char const* const names[] = {
      "ActMsSelectSlotPrev", "ActMsSelectSlotNext", "ActMsCurrSlotBypass", "ActMsCurrSlotSolo",
      "ActMsCurrSlotShowPlug", "ActMsCurrSlotShadePlug", "ActMsCurrSlotActive", "ActMsCurrSlotClear",
      "ActMsCurrSlotPluginMenu", "ActMsCurrSlotPresetMenu",
      "ActMsLevelPlus01", "ActMsLevelPlus1", "ActMsLevelPlus6",
      "ActMsLevelMinus01", "ActMsLevelMinus1", "ActMsLevelMinus6", "ActMsLevelReset",
      "ActMsReset", "ActMsPlayback", "ActMsRearrange",
      "ActMsNoMix", "ActMsMixMono", "ActMsLeftChannel", "ActMsRightChannel", "ActMsMidChannel",
      "ActMsSideChannel", "ActMsMixMonoInvert", "ActMsMixStereo", "ActMsMixUnlink",
      "ActMsRender", "ActMsRenderDirect", "ActMsRenderInPlace", "ActAudioPluginSettings",
      "ActMsMovePluginsWithMs", "ActMsHidePluginsWithMs", "ActMsPluginControlsInWin", "ActMsPluginChainWindow",
      "ActMsSelectSlot01", "ActMsSelectSlot02", "ActMsSelectSlot03", "ActMsSelectSlot04",
      "ActMsSelectSlot05", "ActMsSelectSlot06", "ActMsSelectSlot07", "ActMsSelectSlot08",
      "ActMsSelectSlot09", "ActMsSelectSlot10", "ActMsSelectSlot11", "ActMsSelectSlot12",
      "ActMsSelectSlotF1", "ActMsSelectSlotP1", "ActMsSelectSlotF2", "ActMsSelectSlotP2",
      "ActExplicitAudioQueuePreset", nullptr};
  // clang-format on
  m_registry->CreateActionsFromArray(names);
}

// Saves the look while the panel still exists, lets go of the static hooks, then deletes the panel
// by hand. Qt takes a deleted child out of its parent, so the scroll area won't delete it a second
// time.
TWindow::~TWindow()
{
  // From here on the dock's events no longer reach a window that is being taken down.
  if (m_host)
    m_host->removeEventFilter(this);
  s_storedState = m_frame->GetPanelState();
  // A window created later has taken over s_window and the hooks; then they must stay as they are.
  if (s_window == this)
  {
    s_window = nullptr;
    SetMasterSectionBypassHooks(nullptr, nullptr);
  }
  // The panel goes before the registry its buttons call.
  delete m_frame;
  // The target finder tests this pointer, so a query that comes during the rest of the teardown
  // finds no targets instead of a deleted panel.
  m_frame = nullptr;
}

TWindow* TWindow::Instance()
{
  return s_window;
}

// The button is inverted: checked means the Master Section is off.
bool TWindow::IsMasterSectionOn() const
{
  return !m_frame->Form().m_ActMsPlayback->isChecked();
}

// Clicks the button, so the change takes the same path as one by the user. Because the button is
// inverted, equal values mean a change is due: asked for on with the button checked (off), it
// clicks; with the button unchecked it is on already and nothing happens.
void TWindow::SetMasterSectionOn(bool on)
{
  QToolButton* const button = m_frame->Form().m_ActMsPlayback;
  if (button->isChecked() == on)
    button->click();
}

// Calls the handler at once with the present state, so the receiver needs no separate first
// update. That call must come before the connect, which moves the handler away. The connection
// ends with the context object.
QMetaObject::Connection TWindow::ConnectOnOff(QObject* context, std::function<void(bool on)> handler)
{
  handler(IsMasterSectionOn());
  return connect(this, &TWindow::SignalMasterSectionOnOff, context, std::move(handler));
}

void TWindow::WriteWindowState(TTaggedOutputStream& stream) const
{
  TTaggedOutputStream::TScopedGroup group(stream, "pnl");
  m_frame->WritePanelState(stream);
}

void TWindow::WriteState(TTaggedOutputStream& stream, long, char const* tag, int index) const
{
  TTaggedOutputStream::TScopedGroup group(stream, tag, index);
  WriteWindowState(stream);
}

// Returns false and leaves the panel untouched when the group of this tag and index isn't there.
// When it is, RestoreWindowState decides between the stored panel and the defaults.
bool TWindow::RestoreState(TTaggedInputStream& stream, long, char const* tag, int index)
{
  TTaggedInputStream::TScopedGroup group(stream, tag, index);
  if (!group.Exists())
    return false;
  RestoreWindowState(stream);
  return true;
}

// The live window's state wins; without a window it writes what the last one left, and failing
// that the default state.
void TWindow::SaveStoredState(TTaggedOutputStream& stream)
{
  if (s_window)
  {
    s_window->WriteWindowState(stream);
    return;
  }
  TTaggedOutputStream::TScopedGroup group(stream, "pnl");
  WritePanelState(stream, s_storedState.value_or(TPanelState()));
}

void TWindow::LoadStoredState(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "pnl");
  // Nothing stored (a first run): the window keeps the look it is built with.
  s_storedState.reset();
  if (!group.Exists())
    return;
  // Without a window the state waits here for the next constructor; with one it is applied at once
  // as well.
  s_storedState = ReadPanelState(stream);
  if (s_window)
    s_window->m_frame->ApplyPanelState(*s_storedState);
}

// Unlike LoadStoredState, which leaves the look alone when nothing is stored, a missing "pnl"
// group puts the panel back to the defaults.
void TWindow::RestoreWindowState(TTaggedInputStream& stream)
{
  TTaggedInputStream::TScopedGroup group(stream, "pnl");
  if (group.Exists())
    m_frame->RestorePanelState(stream);
  else
    m_frame->ApplyPanelState(TPanelState());
}

// Works out the on state afresh from the route and the documents, brings the button in line and
// tells listeners of a change. It asks the sources each time, so it can be connected to any signal
// that may affect them.
void TWindow::_UpdateOnOffState()
{
  TAudioObject* const active = GetActiveAudioObject();
  TAudioObject* const playing =
      g_playbackEngine && g_playbackEngine->IsPlaying() ? g_playbackEngine->GetPlayingDocument() : nullptr;
  // With the global route off the result is off. With it on, no active document counts as on;
  // otherwise the active or the playing document has to use the Master Section. So an active
  // document that opts out still gives on while a document that opts in is playing.
  bool const on = g_playThroughMasterSection &&
                  (!active || active->GetUseMasterSection() || (playing && playing->GetUseMasterSection()));
  QToolButton* const button = m_frame->Form().m_ActMsPlayback;
  if (button->isChecked() == on)
  {
    // Without the blocker, setting the button here would send its signals as if the state had been
    // switched by hand.
    TScopedSignalBlocker const blocker(button);
    button->setChecked(!on);
  }
  m_frame->UpdateOnOffColor();
  // The button and its colour are refreshed in any case, but listeners hear only of real changes.
  if (m_on == on)
    return;
  m_on = on;
  Q_EMIT SignalMasterSectionOnOff(on);
}

// Reads the wish from the inverted button, stores it as the global route and lets
// _UpdateOnOffState settle the result. Switching off changes the route and leaves the documents'
// own flags alone; switching on also sets the active document's flag.
void TWindow::_ActMsPlayback(const TActionRegistry* registry)
{
  QToolButton* const button = m_frame->Form().m_ActMsPlayback;
  if (!TActionRegistry::Executes(registry, true, button->isChecked()))
    return;
  bool const on = !button->isChecked();
  // An unchanged route must not restart playback. This happens when the section showed off merely
  // because the document opted out: then the route is on already and the document's flag is what
  // changes.
  if (g_playThroughMasterSection != on)
  {
    g_playThroughMasterSection = on;
    // The route is chosen when playback starts: a document being played starts again where it is,
    // on its new route.
    if (g_playbackEngine && g_playbackEngine->IsPlaying())
      if (TAudioObject* playing = g_playbackEngine->GetPlayingDocument())
        playing->UpdatePlayingRegion();
  }
  // Switching it on is meant for what the user works on: the active document takes part too.
  if (on)
    if (TAudioObject* document = GetActiveAudioObject())
      document->SetUseMasterSection(true);
  // Must come last, after the route and the document's flag are set, as it derives the button and
  // the signal from both.
  _UpdateOnOffState();
}

// Resets without the question _ActMsReset asks.
void TWindow::_AboutToQuit()
{
  if (g_masterSection)
    g_masterSection->Reset();
}

// Takes the present state from the panel's button, not from the model. The button update at the
// end is therefore also what makes the next toggle go the other way.
void TWindow::ToggleBypassAllFromRemote()
{
  TWindow* const self = Instance();
  if (!self)
    return;
  if (g_masterSection)
    g_masterSection->BypassAllEffects(!IsBypassAllOn());
  // This sends the new value to the remote devices.
  self->m_frame->UpdateBypassButtons();
}

// False while there is no window, whatever the model's slots say.
bool TWindow::IsBypassAllOn()
{
  TWindow* const self = Instance();
  return self && self->m_frame->Form().m_ActMsBypassAll->isChecked();
}

// The action's signals are blocked because the window has already been shown or hidden; a signal
// here could run the show/hide command once more.
void TWindow::UpdateShowHideMasterSectionAction(bool shown)
{
  TMainWorkspace* const workspace = Instance() ? GetMainWorkspace() : nullptr;
  QAction* const action =
      workspace ? workspace->GetActionRegistry().GetAction("ActShowHideMasterSection") : nullptr;
  if (!action)
    return;
  QSignalBlocker const blocker(action);
  action->setChecked(shown);
}

void TWindow::AfterRestoreLayout() {}

// Prefers the least width that shows the whole panel and leaves the height to the base class.
QSize TWindow::sizeHint() const
{
  return QSize(minimumSizeHint().width(), TToolPanel::sizeHint().height());
}

QSize TWindow::minimumSizeHint() const
{
  // As wide as the panel with the vertical scroll bar it may have: only a lower window scrolls, and
  // only up and down, so that the panel's right edge always shows.
  QSize const base = TToolPanel::minimumSizeHint();
  // Layout code may ask before the constructor has set both, or after the destructor has deleted
  // the panel; the base's answer serves then.
  if (!m_frame || !m_scroll)
    return base;
  QScrollBar const* const bar = m_scroll->verticalScrollBar();
  // isVisibleTo tells whether the bar would show along with the scroll area, so the width is right
  // even while the window itself is hidden. For a panel 300 wide and a bar of 16 the result is at
  // least 316.
  int const barWidth = bar && bar->isVisibleTo(m_scroll) ? bar->sizeHint().width() : 0;
  return QSize(std::max(base.width(), m_frame->minimumSizeHint().width() + barWidth), base.height());
}

// Covers the effect slots alone; the editors of the other slots are left as they are.
void TWindow::HideEffectEditors()
{
  if (g_masterSection)
    for (slotIndex_t slot = 0; slot < TMasterSection::kEffectSlots; ++slot)
      g_masterSection->ShowSlotWindow(slot, false);
}

// Hiding the editors belongs to closing, not to hideEvent: a window merely hidden, say behind
// another tab, passes through hideEvent alone and this leaves the editors open.
void TWindow::closeEvent(QCloseEvent* event)
{
  HideEffectEditors();
  TToolPanel::closeEvent(event);
}

void TWindow::showEvent(QShowEvent* event)
{
  TToolPanel::showEvent(event);
  // The window may have been put into another dock since it was last shown, so the host is looked
  // up at each show.
  WatchHost();
  UpdateShowHideMasterSectionAction(true);
}

void TWindow::hideEvent(QHideEvent* event)
{
  TToolPanel::hideEvent(event);
  UpdateShowHideMasterSectionAction(false);
}

// Finds the nearest dock widget above the window and moves the event filter to it. With no dock
// above, m_host becomes null and nothing is watched.
void TWindow::WatchHost()
{
  // The dock that holds the window: closing it closes the window, and while it floats it is a
  // top-level window of its own whose moves the plug-in windows follow.
  QWidget* host = parentWidget();
  while (host && !qobject_cast<QDockWidget*>(host))
    host = host->parentWidget();
  // The same dock keeps its filter and, more to the point, its remembered floating state.
  if (host == m_host)
    return;
  if (m_host)
    m_host->removeEventFilter(this);
  m_host = host;
  // Read at the start, so the first move of a dock that already floats counts as a real move.
  m_hostFloating = host && static_cast<QDockWidget*>(host)->isFloating();
  if (host)
    host->installEventFilter(this);
}

// Watches the dock without swallowing anything: after the checks each event goes on to the base
// class.
bool TWindow::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == m_host && event->type() == QEvent::Close)
    HideEffectEditors();
  if (watched == m_host && event->type() == QEvent::Move)
  {
    auto const* const move = static_cast<QMoveEvent*>(event);
    bool const floating = static_cast<QDockWidget*>(m_host.data())->isFloating();
    // The move that floats or docks the window is no move of the window; Control inverts the option.
    if (floating && m_hostFloating && m_host->isVisible() && g_masterSection &&
        GetMasterSectionOptions()->MovesPluginWindows(IsControlPressed()))
      g_masterSection->MovePluginWindows(move->pos() - move->oldPos());
    // Stored after the test, so the move that undocks the window is skipped and the next one
    // counts.
    m_hostFloating = floating;
  }
  return TToolPanel::eventFilter(watched, event);
}

void TWindow::_ActMsReset(const TActionRegistry* registry)
{
  // The pointer is tested again because a direct call without a registry may go ahead whatever the
  // enabled state given to Executes. The same double test guards the other commands that use the
  // model.
  if (!TActionRegistry::Executes(registry, g_masterSection != nullptr) || !g_masterSection)
    return;
  if (!OkCancel(QCoreApplication::translate("MasterSection::TFrame", "Reset the Master Section?"),
                TMessageOption(QStringLiteral("ActMsReset")), 0, this))
    return;
  g_masterSection->Reset();
  if (TPluginWindow* shared = TPluginWindow::GetSharedWindow(false))
    shared->close();
}

void TWindow::_ActMsRender(const TActionRegistry* registry)
{
  // The render dialog chooses what it renders.
  if (TActionRegistry::Executes(registry, true))
    StartRendering(1, nullptr);
}

void TWindow::_ActMsRenderDirect(const TActionRegistry* registry)
{
  TAudioObject* const document = GetActiveAudioObject();
  if (TActionRegistry::Executes(registry, document != nullptr))
    StartRendering(2, document);
}

void TWindow::_ActMsRenderInPlace(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, true))
    StartRendering(3, GetActiveAudioObject());
}

// Sets a channel mode if the channel count allows it, else mode 0. neededChannels 0 fits any
// count, 2 means exactly two, and other values ask for three or more. With six channels,
// _ActMsLeftChannel (mode 2, needs 2) ends in mode 0; _ActMsMixStereo (mode 6, needs 3) ends in
// mode 0 with two.
void TWindow::SetMixMode(const TActionRegistry* registry, int mode, int neededChannels)
{
  int const channels = g_masterSection ? g_masterSection->GetChannelCount() : 0;
  int const current = g_masterSection ? g_masterSection->GetMixMode() : 0;
  if (!TActionRegistry::Executes(registry, g_masterSection != nullptr, current == mode) || !g_masterSection)
    return;
  bool const fits = neededChannels == 0 || (neededChannels == 2 ? channels == 2 : channels >= 3);
  g_masterSection->SetMixMode(fits ? mode : 0);
  g_masterSection->ApplyMixMode();
  // The icon is taken from the model's mode, not from the requested one, as a request that doesn't
  // fit has become 0.
  m_frame->Form().m_mixButton->setIcon(ChannelProcessingIcon(g_masterSection->GetMixMode()));
  m_frame->_UpdateMixButtons();
}

void TWindow::_ActMsNoMix(const TActionRegistry* registry)
{
  SetMixMode(registry, 0, 0);
}

void TWindow::_ActMsMixMono(const TActionRegistry* registry)
{
  SetMixMode(registry, 1, 0);
}

void TWindow::_ActMsMixStereo(const TActionRegistry* registry)
{
  SetMixMode(registry, 6, 3);
}

void TWindow::_ActMsLeftChannel(const TActionRegistry* registry)
{
  SetMixMode(registry, 2, 2);
}

void TWindow::_ActMsRightChannel(const TActionRegistry* registry)
{
  SetMixMode(registry, 3, 2);
}

void TWindow::_ActMsMidChannel(const TActionRegistry* registry)
{
  SetMixMode(registry, 4, 2);
}

void TWindow::_ActMsSideChannel(const TActionRegistry* registry)
{
  SetMixMode(registry, 5, 2);
}

void TWindow::_ActMsMixMonoInvert(const TActionRegistry* registry)
{
  SetMixMode(registry, 11, 2);
}

// The panel's button is itself the store of this setting: nothing is passed to the model here. The
// command is enabled from two channels on, as there is nothing to unlink below that.
void TWindow::_ActMsMixUnlink(const TActionRegistry* registry)
{
  QToolButton* const button = m_frame->Form().m_ActMsMixUnlink;
  bool const enabled = g_masterSection && g_masterSection->GetChannelCount() >= 2;
  if (!TActionRegistry::Executes(registry, enabled, button->isChecked()))
    return;
  // The click already switched the button; a call without one switches it here.
  if (!registry)
    button->setChecked(!button->isChecked());
}

namespace
{
// Flips the option in place through the reference, so pass the stored option and not a copy. When
// Executes declines, the option keeps its value.
void ToggleOption(const TActionRegistry* registry, bool& option)
{
  if (TActionRegistry::Executes(registry, true, option))
    option = !option;
}
} // namespace

void TWindow::_ActMsHidePluginsWithMs(const TActionRegistry* registry)
{
  ToggleOption(registry, GetMasterSectionOptions()->HidePluginsWithMasterSection);
}

void TWindow::_ActMsPluginControlsInWin(const TActionRegistry* registry)
{
  // ToggleOption doesn't tell whether it flipped the option, so the value before is compared.
  // Without this, a call that changes nothing would still make the panel and the plug-in windows
  // rearrange their controls.
  bool const before = GetMasterSectionOptions()->pluginControlsInPluginWindow2;
  ToggleOption(registry, GetMasterSectionOptions()->pluginControlsInPluginWindow2);
  if (GetMasterSectionOptions()->pluginControlsInPluginWindow2 != before)
    emit SignalControlVisibilityChange();
}

void TWindow::_ActMsMovePluginsWithMs(const TActionRegistry* registry)
{
  ToggleOption(registry, GetMasterSectionOptions()->MovePluginsWithMasterSection);
}

// Switches between the shared chain window and separate windows. The selection is read first, as
// it serves both as the action's checked state and as the value to turn round.
void TWindow::_ActMsPluginChainWindow(const TActionRegistry* registry)
{
  bool const chain = GetPluginUiSelection() == EPluginUiSelectionChain;
  if (!TActionRegistry::Executes(registry, true, chain))
    return;
  // The open plug-ins' windows are made for one arrangement: it changes only over an empty chain.
  if (g_masterSection && g_masterSection->HasOpenEffectPlugin())
  {
    StopMessage(QCoreApplication::translate(
                    "MasterSection::TFrame",
                    "Before changing this option, you should remove all plug-ins from the Master Section."),
                QString(), this);
    // The click may have switched the action's check mark already; this puts it back to the
    // arrangement still in force.
    m_registry->SetChecked("ActMsPluginChainWindow", chain);
    return;
  }
  // The shared window belongs to the old arrangement, so it closes before the selection changes.
  if (TPluginWindow* shared = TPluginWindow::GetSharedWindow(false))
    shared->close();
  SetPluginUiSelection(chain ? EPluginUiSelectionWindows : EPluginUiSelectionChain);
  m_frame->_UpdateControls();
  m_registry->SetChecked("ActMsPluginChainWindow", !chain);
}

void TWindow::_ActMsRearrange(const TActionRegistry* registry)
{
  // A silent pass builds the playback chain again; nothing while something plays.
  if (TActionRegistry::Executes(registry, true))
    PlayHiddenPass(GetActiveOrLastAudioObject());
}

void TWindow::_ActHelpAboutWindow(const TActionRegistry* registry)
{
  bool const hasHelp = g_app && g_app->GetAssistant();
  if (TActionRegistry::Executes(registry, hasHelp) && hasHelp)
    TAssistant::ShowPage(QStringLiteral("master_section"), 0, this, true, tr("Master Section"));
}

// The opener is a hook that may not be set; the command is disabled then, and the second test
// keeps a direct call from using a null hook.
void TWindow::_ActAudioPluginSettings(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, TFrame::s_backstageOpener != nullptr) && TFrame::s_backstageOpener)
    TFrame::s_backstageOpener(8, 14);
}

// Serves a whole family of actions: the plug-in's key is the argument carried in the object name
// of the action being run. A call without a registry has no such action, hence an empty key, and
// inserts nothing.
void TWindow::_ActMsInsertPlugin(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, g_masterSection != nullptr) || !g_masterSection)
    return;
  QAction const* const action = registry ? registry->CurrentlyExecutedAction() : nullptr;
  QByteArray const key = action ? ActionArgument(action->objectName().toUtf8()) : QByteArray();
  if (key.isEmpty())
    return;
  TScopedWaitCursor const wait;
  // The target is the current slot, which may differ from the focused row while a plug-in window
  // is active.
  g_masterSection->InsertPluginByKey(m_frame->GetCurrentSlot(), key);
}

// Brings the window to the front, focuses the row, scrolls to it and opens its plug-in's editor if
// it has one. The index is read back from the panel so that the last two steps act on the row that
// really has the focus.
void TWindow::SelectSlot(const TActionRegistry* registry, int slot)
{
  if (!TActionRegistry::Executes(registry, true))
    return;
  activateWindow();
  m_frame->_SetFocusedSlot(slot);
  // The panel has taken the index it accepts.
  slot = m_frame->FocusedSlot();
  m_frame->_EnsureSlotVisible(slot);
  if (g_masterSection && g_masterSection->GetSlotPlugin(slot))
    g_masterSection->ShowSlotWindow(slot, true);
}

// Steps forward through the effect slots 0 to 3 and wraps: 2 goes to 3, and 3 goes to 0. With no
// current slot (-1), or one outside the effects, it starts at 0.
void TWindow::_ActMsSelectSlotNext(const TActionRegistry* registry)
{
  int const current = m_frame->GetCurrentSlot();
  SelectSlot(registry, current >= 0 && current <= 2 ? current + 1 : 0);
}

// Steps back and wraps: 3 goes to 2, and 0 goes to 3. Any other current index, such as -1 or 4,
// leads to 0.
void TWindow::_ActMsSelectSlotPrev(const TActionRegistry* registry)
{
  int const current = m_frame->GetCurrentSlot();
  SelectSlot(registry, current >= 1 && current <= 3 ? current - 1 : (current == 0 ? 3 : 0));
}

void TWindow::_ActMsSelectSlot05(const TActionRegistry* registry)
{
  SelectSlot(registry, 4);
}

void TWindow::_ActMsSelectSlot06(const TActionRegistry* registry)
{
  SelectSlot(registry, 5);
}

void TWindow::_ActMsSelectSlot07(const TActionRegistry* registry)
{
  SelectSlot(registry, 6);
}

void TWindow::_ActMsSelectSlot08(const TActionRegistry* registry)
{
  SelectSlot(registry, 7);
}

void TWindow::_ActMsSelectSlot09(const TActionRegistry* registry)
{
  SelectSlot(registry, 8);
}

void TWindow::_ActMsSelectSlot10(const TActionRegistry* registry)
{
  SelectSlot(registry, 9);
}

void TWindow::_ActMsSelectSlot11(const TActionRegistry* registry)
{
  SelectSlot(registry, 10);
}

void TWindow::_ActMsSelectSlot12(const TActionRegistry* registry)
{
  SelectSlot(registry, 11);
}

void TWindow::_ActMsSelectSlotF1(const TActionRegistry* registry)
{
  SelectSlot(registry, 5);
}

void TWindow::_ActMsSelectSlotP1(const TActionRegistry* registry)
{
  SelectSlot(registry, 5);
}

void TWindow::_ActMsSelectSlotF2(const TActionRegistry* registry)
{
  SelectSlot(registry, 6);
}

void TWindow::_ActMsSelectSlotP2(const TActionRegistry* registry)
{
  SelectSlot(registry, 6);
}

// The step is relative and in decibels, negative to lower: the level commands pass 0.1, 1 or 6
// with either sign.
void TWindow::ChangeLevel(const TActionRegistry* registry, double dB)
{
  if (TActionRegistry::Executes(registry, g_masterSection != nullptr) && g_masterSection)
    g_masterSection->TrimGains(dB);
}

void TWindow::_ActMsLevelPlus01(const TActionRegistry* registry)
{
  ChangeLevel(registry, 0.1);
}

void TWindow::_ActMsLevelPlus1(const TActionRegistry* registry)
{
  ChangeLevel(registry, 1.0);
}

void TWindow::_ActMsLevelPlus6(const TActionRegistry* registry)
{
  ChangeLevel(registry, 6.0);
}

void TWindow::_ActMsLevelMinus01(const TActionRegistry* registry)
{
  ChangeLevel(registry, -0.1);
}

void TWindow::_ActMsLevelMinus1(const TActionRegistry* registry)
{
  ChangeLevel(registry, -1.0);
}

void TWindow::_ActMsLevelMinus6(const TActionRegistry* registry)
{
  ChangeLevel(registry, -6.0);
}

void TWindow::_ActMsLevelReset(const TActionRegistry* registry)
{
  if (TActionRegistry::Executes(registry, g_masterSection != nullptr) && g_masterSection)
    g_masterSection->ResetGains();
}

void TWindow::_ActMsSelectSlot01(const TActionRegistry* registry)
{
  SelectSlot(registry, 0);
}

void TWindow::_ActMsSelectSlot02(const TActionRegistry* registry)
{
  SelectSlot(registry, 1);
}

void TWindow::_ActMsSelectSlot03(const TActionRegistry* registry)
{
  SelectSlot(registry, 2);
}

void TWindow::_ActMsSelectSlot04(const TActionRegistry* registry)
{
  SelectSlot(registry, 3);
}

// Ties a plug-in's editor and its window to the panel. It does nothing without a Master Section
// window or for an element whose observer isn't an editor, and skips an editor that is closing or
// already tied.
void TWindow::ConnectPluginWindow(TPluginWindow* window, TPlugin* element, int chainKind)
{
  TWindow* const self = Instance();
  auto* const editor = element ? qobject_cast<TPluginUi*>(element->observer.data()) : nullptr;
  if (!self || !window || !editor || editor->IsClosing() || editor->property("msPluginConnection").isValid())
    return;
  // Marks the editor as tied. Qt can't recognise a repeated connection to a lambda, so
  // Qt::UniqueConnection is no help for the two below; without the mark a second call would double
  // them.
  editor->setProperty("msPluginConnection", true);
  TFrame* const frame = self->m_frame;
  // The resampler's editor and the panel's resampling row show the same output rate (parameter 0).
  auto* const resampler = qobject_cast<TGenericPluginUi*>(editor);
  if (chainKind == 2 && resampler && element->ref.GetName() == QLatin1String("Resampler"))
  {
    connect(resampler, &TGenericPluginUi::SignalParameterChange, frame,
            [frame](TRefOpcodes* block)
            {
              // The block may come without values, so index 0 is checked before it is read. The
              // rate is cut to a whole number: 44100.0 becomes 44100.
              if (block && block->opcodes && block->opcodes->IsValidIndex(0))
                frame->SetResamplingSlotSampleRate(int(block->opcodes->GetParameter(0)));
            });
    if (g_masterSection)
      connect(g_masterSection, &TMasterSection::SignalSampleRateSettingChange, resampler,
              [resampler]
              {
                // The plug-in is asked for at each signal instead of being captured, since the
                // editor may no longer have one by then.
                if (TPlugin* const shown = resampler->GetPlugin())
                  resampler->_UpdateControls(shown->params);
              });
  }
  // In chain mode several editors share one window, and each passes here once; the unique flag
  // keeps the window from being connected again for each of them.
  connect(frame, &TFrame::SignalShowTab, window, &TPluginWindow::_SetCurrentTab, Qt::UniqueConnection);
  connect(window, &TPluginWindow::SignalFocusedSlot2, frame, &TFrame::_SetFocusedSlot, Qt::UniqueConnection);
}

// May be called repeatedly for the same window, as both connections are unique. The model's part
// is set up even when there is no Master Section window.
void TWindow::ConnectPluginWindowControls(TPluginWindow* window)
{
  TWindow* const self = Instance();
  if (!window)
    return;
  if (g_masterSection)
    connect(g_masterSection, &TMasterSection::SignalDataChange, window,
            &TPluginWindow::_UpdateCommandBarControls, Qt::UniqueConnection);
  if (self)
    connect(self, &TWindow::SignalControlVisibilityChange, window, &TPluginWindow::_ShowHideControls,
            Qt::UniqueConnection);
}

void TWindow::UpdatePluginCommandBars()
{
  PlaceCommandBars(OpenEffectSlotCommandBars());
}

// Limited to the effect slots, while OpenSlotPresetMenu takes every slot.
void TWindow::OpenSlotPluginMenu(int slot, QRect const& rect)
{
  if (TWindow* self = Instance(); self && slot >= 0 && slot < TMasterSection::kEffectSlots)
    self->m_frame->ShowSlotPluginMenu(slot, rect);
}

void TWindow::OpenSlotPresetMenu(int slot, QRect const& rect)
{
  TWindow* const self = Instance();
  if (!self || !g_masterSection || slot < 0 || slot >= TMasterSection::kSlotCount)
    return;
  // An empty rect, such as the (0, 0, -1, -1) the panel uses, gives no place to open at, so the
  // row places the menu itself.
  if (rect.isEmpty())
  {
    self->m_frame->ShowSlotPresetMenu(slot, rect);
    return;
  }
  // The slot's plug-in window shows the loaded preset's name in its preset box.
  TPluginUi* const editor = g_masterSection->GetSlotEditor(slot);
  // The editor may be missing or sit in another kind of window. The cast gives null then, the menu
  // gets the Master Section window as its parent, and no preset box is passed.
  auto* const window = editor ? dynamic_cast<TPluginWindow*>(editor->GetWindow()) : nullptr;
  TSlotCommandBar* const bar = window ? window->GetCommandBar() : nullptr;
  QWidget* const parent = window ? static_cast<QWidget*>(window) : self;
  ::OpenSlotPresetMenu(parent, *g_masterSection, slot, rect, bar ? bar->PresetBox() : nullptr);
}
} // namespace MasterSection

// Null when the active window is of another kind or the application has none.
QWidget* GetActivePluginWindow()
{
  return qobject_cast<TPluginWindow*>(QApplication::activeWindow());
}
