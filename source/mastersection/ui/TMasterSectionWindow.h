// MasterSection::TWindow: the Master Section tool window. It holds the one panel (TFrame), owns the
// action registry every Master Section action lives in (made from the program's seed tables) and
// handles the actions the panel's buttons and menus carry but the panel does not: the bypass for
// playback ("MSPlay"), reset, render, mix modes, the options, the master level steps, the plug-in
// insertion by key, the plug-in settings and the slot focus. It shows whether the active document
// goes through the Master Section, takes the remote bypass of all effect slots, hides the effect
// slots' editors when it closes and moves the plug-in windows along while it floats. At most one
// exists at a time (Instance). Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

class QRect;
class QScrollArea;
class QWidget;
class TActionRegistry;
class TPlugin;
class TPluginWindow;
class TTaggedInputStream;
class TTaggedOutputStream;

namespace MasterSection
{
class TFrame;

class TWindow : public TToolPanel
{
  Q_OBJECT

public:
  static constexpr char const* kPanelName = "MasterSectionWindow";
  // The framework's dock bits 2, 8, 16 and 512: movable and floatable, no close button of its own
  // (the main window's Show/Hide Master Section closes it).
  static constexpr int kDockFeatures = 538;

  explicit TWindow(QWidget* parent = nullptr);
  ~TWindow() override;

  // The window while it exists, else null.
  static TWindow* Instance();
  TActionRegistry& GetActionRegistry() const { return *m_registry; }

  // Whether the Master Section takes part in playback (the bypass button unchecked).
  bool IsMasterSectionOn() const;
  // Sets the bypass as the button's click does.
  void SetMasterSectionOn(bool on);
  // The handler hears every switch (true: on) and once now with the current state.
  QMetaObject::Connection ConnectOnOff(QObject* context, std::function<void(bool on)> handler);

  // The panel's state in a group "pnl" of the window's state.
  void WriteWindowState(TTaggedOutputStream& stream) const;
  void RestoreWindowState(TTaggedInputStream& stream);
  // The framework's content state: the window's state in the sub-group tag with index.
  bool HasContentState() const override { return true; }
  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const override;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index) override;
  // The window's state kept across runs (the setting "MasterSectionPanel"): saved from the window
  // while it exists, else as the last window left it; a new window starts with what was loaded.
  static void SaveStoredState(TTaggedOutputStream& stream);
  static void LoadStoredState(TTaggedInputStream& stream);

  // What the plug-in windows need of the window; each but UpdatePluginCommandBars does nothing while
  // no window exists.
  // A slot editor's window and the panel: the panel's tab requests reach the window, the window's
  // focused slot the panel. Once per editor; chainKind 1 for slots 0-3, 2 for slot 4.
  static void ConnectPluginWindow(TPluginWindow* window, TPlugin* element, int chainKind);
  // The Master Section's data changes and the window's control visibility reach the plug-in window
  // (a second call adds nothing).
  static void ConnectPluginWindowControls(TPluginWindow* window);
  // The windows of slots 0-3 place their command bars again, also while the panel's window is gone:
  // moving one window's bar moves the others'.
  static void UpdatePluginCommandBars();
  // The slot's plug-in menu (slots 0-3) and preset menu (slots 0-4) at the global rectangle; a
  // rectangle with no area leaves the place to the panel.
  static void OpenSlotPluginMenu(int slot, QRect const& rect);
  static void OpenSlotPresetMenu(int slot, QRect const& rect);
  // The remote "MasterSectionBypass": all effect slots bypassed when the panel's bypass-all button
  // is not checked, restored when it is; the new value goes back to the devices.
  static void ToggleBypassAllFromRemote();
  // The panel's bypass-all button is checked (false without a window).
  static bool IsBypassAllOn();
  // The main workspace's "ActShowHideMasterSection" shows whether the window is shown.
  static void UpdateShowHideMasterSectionAction(bool shown);
  // After the main workspace restored a window layout; nothing to do.
  static void AfterRestoreLayout();

  QSize sizeHint() const override;
  // The panel's minimum width, and its vertical scroll bar's while it shows.
  QSize minimumSizeHint() const override;
  bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
  void SignalMasterSectionOnOff(bool on);
  // The plug-in controls moved in or out of the plug-in windows.
  void SignalControlVisibilityChange();

public Q_SLOTS:
  // The Master Section holds no plug-ins when the application quits.
  void _AboutToQuit();
  // On: the switch is set and the active document (or the one playing) goes through the Master
  // Section, or there is no active document. The power button shows it; listeners hear changes.
  void _UpdateOnOffState();
  void _ActMsPlayback(const TActionRegistry* registry);
  void _ActMsReset(const TActionRegistry* registry);
  void _ActMsRender(const TActionRegistry* registry);
  void _ActMsRenderDirect(const TActionRegistry* registry);
  void _ActMsRenderInPlace(const TActionRegistry* registry);
  void _ActMsNoMix(const TActionRegistry* registry);
  void _ActMsMixMono(const TActionRegistry* registry);
  void _ActMsMixStereo(const TActionRegistry* registry);
  void _ActMsLeftChannel(const TActionRegistry* registry);
  void _ActMsRightChannel(const TActionRegistry* registry);
  void _ActMsMidChannel(const TActionRegistry* registry);
  void _ActMsSideChannel(const TActionRegistry* registry);
  void _ActMsMixMonoInvert(const TActionRegistry* registry);
  void _ActMsMixUnlink(const TActionRegistry* registry);
  void _ActMsHidePluginsWithMs(const TActionRegistry* registry);
  void _ActMsPluginControlsInWin(const TActionRegistry* registry);
  void _ActMsMovePluginsWithMs(const TActionRegistry* registry);
  void _ActMsPluginChainWindow(const TActionRegistry* registry);
  void _ActMsRearrange(const TActionRegistry* registry);
  // The help page of the Master Section, when the application has a help assistant.
  void _ActHelpAboutWindow(const TActionRegistry* registry);
  void _ActAudioPluginSettings(const TActionRegistry* registry);
  // With the plug-in key as the action's argument ("ActMsInsertPlugin>key"): into the current slot.
  void _ActMsInsertPlugin(const TActionRegistry* registry);
  void _ActMsSelectSlot01(const TActionRegistry* registry);
  void _ActMsSelectSlot02(const TActionRegistry* registry);
  void _ActMsSelectSlot03(const TActionRegistry* registry);
  void _ActMsSelectSlot04(const TActionRegistry* registry);
  void _ActMsSelectSlot05(const TActionRegistry* registry);
  void _ActMsSelectSlot06(const TActionRegistry* registry);
  void _ActMsSelectSlot07(const TActionRegistry* registry);
  void _ActMsSelectSlot08(const TActionRegistry* registry);
  void _ActMsSelectSlot09(const TActionRegistry* registry);
  void _ActMsSelectSlot10(const TActionRegistry* registry);
  void _ActMsSelectSlot11(const TActionRegistry* registry);
  void _ActMsSelectSlot12(const TActionRegistry* registry);
  void _ActMsSelectSlotF1(const TActionRegistry* registry);
  void _ActMsSelectSlotF2(const TActionRegistry* registry);
  void _ActMsSelectSlotP1(const TActionRegistry* registry);
  void _ActMsSelectSlotP2(const TActionRegistry* registry);
  // Next: 0-2 one on, else 0. Previous: 1-3 one back, 0 to 3, else 0.
  void _ActMsSelectSlotNext(const TActionRegistry* registry);
  void _ActMsSelectSlotPrev(const TActionRegistry* registry);
  void _ActMsLevelPlus01(const TActionRegistry* registry);
  void _ActMsLevelPlus1(const TActionRegistry* registry);
  void _ActMsLevelPlus6(const TActionRegistry* registry);
  void _ActMsLevelMinus01(const TActionRegistry* registry);
  void _ActMsLevelMinus1(const TActionRegistry* registry);
  void _ActMsLevelMinus6(const TActionRegistry* registry);
  void _ActMsLevelReset(const TActionRegistry* registry);

protected:
  // Hides the editors of the effect slots (not the resampler's).
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  // The window's actions, before the panel binds its buttons and menus to them.
  void CreateActions();
  // Mode 0-11 of the mix; the modes for two channels only fall back to 0 otherwise.
  void SetMixMode(const TActionRegistry* registry, int mode, int neededChannels);
  // The panel decides which indexes it takes (above 4 it warns and takes 4).
  void SelectSlot(const TActionRegistry* registry, int slot);
  void ChangeLevel(const TActionRegistry* registry, double dB);

  void HideEffectEditors();
  // Follows the floating dock that holds the window, so that its moves reach the plug-in windows.
  void WatchHost();

  std::unique_ptr<TActionRegistry> m_registry;
  TFrame* m_frame = nullptr;
  QScrollArea* m_scroll = nullptr;
  // The on state listeners heard last.
  bool m_on = true;
  QPointer<QWidget> m_host;
  bool m_hostFloating = false;
};
} // namespace MasterSection

// The plug-in window that is the active window, or null.
QWidget* GetActivePluginWindow();
