// MasterSection::TFrame: the Master Section panel, the content of the Master Section window. It shows
// the one Master Section (slots, resampling, master level with eight channel strips and their meters)
// in foldable panes, re-reads the model whenever it signals a change, sends every request through the
// model or the slot rows, and moves the channel levels on every display tick while metering runs.
// Its actions live in the window's registry. Main thread only.
#pragma once

#include "platform/ambrel/TDisplayNotifier.h"
#include "source/mastersection/MasterSectionPanelState.h"
#include "source/mastersection/TMasterSection.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>

#include <atomic>
#include <functional>
#include <memory>

class QActionGroup;
class TActionRegistry;
class TMenu;
class TTaggedInputStream;
class TTaggedOutputStream;

namespace MasterSection
{
class TChannel;
class TForm;
class TRuler;
class TSlot;
class TSubFrame;

class TFrame : public QFrame, public IDisplaySubscriber
{
  Q_OBJECT

public:
  // The display notifier's rate the ticks come at (every 40 ms).
  static constexpr int kTickRate = 1;
  static constexpr int kBlinkPeriod = 14;

  // The registry is the window's; without one (a test's panel) a private one is used.
  explicit TFrame(QWidget* parent, TActionRegistry* registry = nullptr);
  ~TFrame() override;

  TForm& Form() const { return *m_form; }
  TActionRegistry& Registry() const { return *m_registry; }
  TSlot* ResamplingRow() const;
  // Effect row 0-3 or the resampling row for 4; null for any other index.
  TSlot* RowOfSlot(slotIndex_t index) const;
  QList<TChannel*> const& Channels() const { return m_channels; }
  TSubFrame* Pane(EPane pane) const;
  slotIndex_t FocusedSlot() const { return m_focusedSlot; }

  // The slot the current-slot actions address; with output, that is set to 0.
  slotIndex_t GetCurrentSlot(int* output = nullptr) const;
  void SetResamplingSlotSampleRate(int rate);
  void ShowSlotPluginMenu(int slot, QRect const& rect);
  void ShowSlotPresetMenu(int slot, QRect const& rect);
  void WritePanelState(TTaggedOutputStream& stream) const;
  void RestorePanelState(TTaggedInputStream& stream);
  TPanelState GetPanelState() const;
  void ApplyPanelState(TPanelState const& state);
  // The colour of the bypass button from what is active.
  void UpdateOnOffColor();
  void UpdateBypassButtons();
  void UpdateVisibleSlots();

  // Opens a backstage page (kind, sub-page); the application sets it, none in tests.
  static std::function<void(int kind, int subPage)> s_backstageOpener;

  // The display tick (the notifier's code is its rate).
  void DisplayNotification(int code) override;
  void DisplayNotifierGone() override;

Q_SIGNALS:
  void SignalShowTab(slotIndex_t slot);

public Q_SLOTS:
  void _AfterReorderingSlot(bool changed, int iHotSlot);
  void _UpdateMixButtons();
  void _ChannelChange(bool contextRestoringGeneralWindowLayout);
  void _LevelChange();
  void _SetTimer(bool start);
  void _ActMsCollapseResamplingPanel(const TActionRegistry* registry);
  void _ActMsCollapseMasterPanel(const TActionRegistry* registry);
  void _ActMsCollapseEffectPanel(const TActionRegistry* registry);
  void _ActMsCurrSlotShadePlug(const TActionRegistry* registry);
  void _ActMsCurrSlotClear(const TActionRegistry* registry);
  void _ActMsCurrSlotBypass(const TActionRegistry* registry);
  void _ActMsCurrSlotSolo(const TActionRegistry* registry);
  void _ActMsCurrSlotMonitor(const TActionRegistry* registry);
  void _ActMsCurrSlotShowPlug(const TActionRegistry* registry);
  void _ActMsCurrSlotLock(const TActionRegistry* registry);
  void _ActMsCurrSlotActive(const TActionRegistry* registry);
  void _ActMsCurrSlotPluginMenu(const TActionRegistry* registry);
  void _ActMsCurrSlotPresetMenu(const TActionRegistry* registry);
  void _ActMsBypassAll(const TActionRegistry* registry);
  void _VstAudioConnections();
  void _ActMsMixResetPeaks(const TActionRegistry* registry);
  void _OnOff(bool enabledState);
  void _UpdateControls();
  void _SetFocusedSlot(slotIndex_t index);
  void _EnsureSlotVisible(slotIndex_t index);
  void _ActExplicitAudioQueuePreset(const TActionRegistry* registry);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  struct TPaneSetup;
  void SetUpPanes();
  void SetUpActions();
  void SetUpStrips();
  void ResetPeaks();
  void BlinkMixButton();
  void SetMasterStretch(bool unfolded);
  void TogglePane(EPane pane, TActionRegistry const* registry);
  void BuildResamplingIcon();
  // Current-slot handlers: the row of the current slot after the execution check, or null.
  TSlot* CurrentRow(TActionRegistry const* registry, slotIndex_t* slot) const;

  TMasterSection* m_masterSection;
  std::unique_ptr<TActionRegistry> m_ownRegistry;
  TActionRegistry* m_registry;
  std::unique_ptr<TForm> m_form;
  QActionGroup* m_mixGroup = nullptr;
  QList<TChannel*> m_channels;
  QList<TRuler*> m_rulers;
  QList<TSlot*> m_effectRows;
  QList<TSlot*> m_finalRows;
  QList<TSlot*> m_playbackRows;
  TMenu* m_paneMenu = nullptr;
  std::atomic<int> m_metering{0};
  slotIndex_t m_focusedSlot = 0;
  int m_blinkCounter = 0;
  int m_visibleRows = 2;
  int m_lastLayout = 0;
  int m_lastChannels = 0;
  bool m_subscribed = false;
};
} // namespace MasterSection
