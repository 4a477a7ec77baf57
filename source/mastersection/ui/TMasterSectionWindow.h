// MasterSection::TWindow: the Master Section tool window. It holds the one panel (TFrame), owns the
// action registry every Master Section action lives in (made from the program's seed tables) and
// handles the actions the panel's buttons and menus carry but the panel does not: the bypass for
// playback ("MSPlay"), reset, render, mix modes, the options and the slot focus. At most one exists
// at a time (Instance). Main thread only.
#pragma once

#include "platform/ambrel/TToolPanel.h"

#include <QMetaObject>

#include <functional>
#include <memory>

class QWidget;
class TActionRegistry;
class TTaggedInputStream;
class TTaggedOutputStream;

namespace MasterSection
{
class TFrame;

class TWindow : public TToolPanel
{
  Q_OBJECT

public:
  explicit TWindow(QWidget* parent = nullptr);
  ~TWindow() override;

  // The window while it exists, else null.
  static TWindow* Instance();
  TActionRegistry& GetActionRegistry() const { return *m_registry; }
  TFrame* GetFrame() const { return m_frame; }

  // Whether the Master Section takes part in playback (the bypass button unchecked).
  bool IsMasterSectionOn() const;
  // Sets the bypass as the button's click does.
  void SetMasterSectionOn(bool on);
  // The handler hears every switch (true: on) and once now with the current state.
  QMetaObject::Connection ConnectOnOff(QObject* context, std::function<void(bool on)> handler);

  // The panel's state in a group "pnl" of the window's state.
  void WriteWindowState(TTaggedOutputStream& stream) const;
  void RestoreWindowState(TTaggedInputStream& stream);
  // The window's state kept across runs (the setting "MasterSectionPanel"): saved from the window
  // while it exists, else as the last window left it; a new window starts with what was loaded.
  static void SaveStoredState(TTaggedOutputStream& stream);
  static void LoadStoredState(TTaggedInputStream& stream);

Q_SIGNALS:
  void SignalMasterSectionOnOff(bool on);

public Q_SLOTS:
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
  void _ActMsSelectSlot01(const TActionRegistry* registry);
  void _ActMsSelectSlot02(const TActionRegistry* registry);
  void _ActMsSelectSlot03(const TActionRegistry* registry);
  void _ActMsSelectSlot04(const TActionRegistry* registry);

private:
  // Mode 0-11 of the mix; the modes for two channels only fall back to 0 otherwise.
  void SetMixMode(const TActionRegistry* registry, int mode, int neededChannels);
  void SelectSlot(const TActionRegistry* registry, int slot);

  std::unique_ptr<TActionRegistry> m_registry;
  TFrame* m_frame = nullptr;
};
} // namespace MasterSection

// The plug-in window that is the active window, or null.
QWidget* GetActivePluginWindow();
